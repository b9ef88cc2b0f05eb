/*
 * Carries the account, login and password, taken from the data module or from three given texts,
 * to the calls unchanged; Trimmed and Complete strip blanks from copies, so the stored texts stay
 * as configured.
 */
#include "data/ttw_credentials.h"

#include "data/d_data.h"
#include "platform/sysutils.h"

#include <utility>

namespace tarnivo {

TTTWCredentials::TTTWCredentials(const TdmData& dm)
    : sAccount(dm.sTTWAccount), sLogin(dm.sTTWLogin), sPassword(dm.sTTWPwd) {}

TTTWCredentials::TTTWCredentials(std::string account, std::string login, std::string password)
    : sAccount(std::move(account)), sLogin(std::move(login)), sPassword(std::move(password)) {}

TTTWCredentials TTTWCredentials::Trimmed() const { return {Trim(sAccount), Trim(sLogin), Trim(sPassword)}; }

bool TTTWCredentials::Complete() const {
  return !Trim(sAccount).empty() && !Trim(sLogin).empty() && !Trim(sPassword).empty();
}

}  // namespace tarnivo
