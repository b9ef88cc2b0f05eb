#pragma once
// The WEBFLEET account of the settings, as every call to WEBFLEET passes it.
#include <string>

namespace tarnivo {

class TdmData;

// The data module's WEBFLEET account, login and password as configured: the calls pass them as
// they stand. A call needs all three, each with more than blanks.
struct TTTWCredentials {
  explicit TTTWCredentials(const TdmData& dm);
  TTTWCredentials(std::string account, std::string login, std::string password);
  bool Complete() const;
  // The three without the blanks around them, as the message-queue synchronisation sends them.
  TTTWCredentials Trimmed() const;
  std::string sAccount, sLogin, sPassword;
};

}  // namespace tarnivo
