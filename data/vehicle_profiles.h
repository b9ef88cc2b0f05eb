#pragma once
// The vehicle profiles as the resource editor offers them, copied from the data module's list.
#include <string>
#include <vector>

namespace tarnivo {

struct TVehicleProfile {
  std::string sName;         // trimmed, as a resource stores it
  std::string sDescription;  // as GetProfilDescription gives it for that name
};

using TVehicleProfiles = std::vector<TVehicleProfile>;

}  // namespace tarnivo
