/*
 * Checks that credentials are copied from the data module unchanged, that trimming gives a
 * separate copy, and that both agree on being complete.
 */
#include "data/ttw_credentials.h"

#include <gtest/gtest.h>

#include "data/d_data.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

TEST(TTWCredentials, PassedAsConfiguredOrTrimmedAndCompleteOnlyWithMoreThanBlanks) {
  // Each of the three fields needs a character that is not blank: a password of space, CR and LF
  // fails. Trimming keeps inner blanks, so the second case's password becomes "p w d".
  struct Case {
    const char *sAccount, *sLogin, *sPassword;
    bool bComplete;
  } cases[] = {
      {"acc", "user", "pwd", true}, {" acc ", "user\t", " p w d ", true}, {"", "user", "pwd", false},
      {"acc", "  ", "pwd", false},  {"acc", "user", " \r\n", false},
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
    const TTTWCredentials trimmed = account.Trimmed();
    EXPECT_EQ(trimmed.sAccount, Trim(c.sAccount));
    EXPECT_EQ(trimmed.sLogin, Trim(c.sLogin));
    EXPECT_EQ(trimmed.sPassword, Trim(c.sPassword));
    EXPECT_EQ(trimmed.Complete(), c.bComplete);
  }
}

}  // namespace
}  // namespace tarnivo
