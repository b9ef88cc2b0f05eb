#include "data/ttw_credentials.h"

#include "data/d_data.h"
#include "platform/sysutils.h"

namespace tarnivo {

TTTWCredentials::TTTWCredentials(const TdmData& dm)
    : sAccount(dm.sTTWAccount), sLogin(dm.sTTWLogin), sPassword(dm.sTTWPwd) {}

bool TTTWCredentials::Complete() const {
  return !Trim(sAccount).empty() && !Trim(sLogin).empty() && !Trim(sPassword).empty();
}

}  // namespace tarnivo
