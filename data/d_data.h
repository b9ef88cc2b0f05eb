#pragma once
// The data module: the one object that holds, for the program's life, the working set of the
// selected planification and the services that every window shares.
#include <memory>
#include <string>
#include <vector>

namespace tarnivo {

class TdmData {
public:
  TdmData();
  ~TdmData();
  TdmData(const TdmData&) = delete;
  TdmData& operator=(const TdmData&) = delete;

  // ---- Vehicle profiles ----
  // Fills slProfils from TBPROFIL, one line "name|description|profile id|code|toll" per row in
  // order of name. An error stops the loading; the lines read so far stay.
  void LoadProfil();
  // Field 0..4 of the profile whose name matches sProfilName (both trimmed, compared in upper
  // case); field 0 comes back in upper case. Empty text when no profile matches or the field
  // number is outside 0..4.
  std::string GetProfilField(const std::string& sProfilName, int numberField) const;
  // The driving profile code handed to the distance provider.
  std::string GetProfilCode(const std::string& sProfilName) const;
  // True when the profile's toll field is "1"; false for a name that matches no profile.
  bool GetProfilAllowToll(const std::string& sProfilName) const;

  // ---- Database maintenance ----
  // Empties the distance cache; false when the statement fails.
  bool ClearMatrix();

  std::vector<std::string> slProfils;
};

// The one instance, created by the program entry (tests create their own).
extern std::unique_ptr<TdmData> dmData;

}  // namespace tarnivo
