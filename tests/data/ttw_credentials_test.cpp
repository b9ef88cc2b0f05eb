#include "data/ttw_credentials.h"

#include <gtest/gtest.h>

#include "data/d_data.h"

namespace tarnivo {
namespace {

TEST(TTWCredentials, PassedAsConfiguredAndCompleteOnlyWithMoreThanBlanks) {
  struct Case {
    const char *sAccount, *sLogin, *sPassword;
    bool bComplete;
  } cases[] = {
      {"acc", "user", "pwd", true},
      {" acc ", "user\t", " p w d ", true},
      {"", "user", "pwd", false},
      {"acc", "  ", "pwd", false},
      {"acc", "user", " \r\n", false},
  };
  TdmData dm;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.sAccount + "|" + c.sLogin + "|" + c.sPassword + "]");
    dm.sTTWAccount = c.sAccount;
    dm.sTTWLogin = c.sLogin;
    dm.sTTWPwd = c.sPassword;
    const TTTWCredentials account(dm);
    EXPECT_EQ(account.sAccount, c.sAccount);
    EXPECT_EQ(account.sLogin, c.sLogin);
    EXPECT_EQ(account.sPassword, c.sPassword);
    EXPECT_EQ(account.Complete(), c.bComplete);
  }
}

}  // namespace
}  // namespace tarnivo
