/*
 * Sets up and tears down the data module's shared objects, and answers questions about vehicle
 * profiles from memory. LoadProfil turns the TBPROFIL rows into text lines, and the profile
 * getters go through GetProfilField, which splits those lines again at each call; until LoadProfil
 * has run they give empty text, false or the default id. Database errors in LoadProfil and
 * ClearMatrix end in the event log and don't reach the caller.
 */
#include "data/d_data.h"

#include "Commun/connection_strings.h"
#include "Commun/position.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"

namespace tarnivo {

std::unique_ptr<TdmData> dmData;

namespace {
// Must match the number of parts LoadProfil joins into a line; the getters below address them as 1
// to 4.
inline constexpr int kProfilFieldCount = 5;
// The tour-optimisation service's profile when the resource names none it knows.
inline constexpr int kDefaultDimaId = 2000;
}  // namespace

TdmData::TdmData() {
  // HTTPRIO_ORL and HTTPRIO_XTOUR are not in this list and stay null after construction.
  for (std::shared_ptr<TSoapProxy>* proxy :
       {&HTTPRIOGeneralServ, &HTTPRIOConnect, &HTTPRIOUser, &HTTPRIOMResource, &HTTPRIOHResource, &HTTPRIOOrganization,
        &HTTPRIOUnit, &HTTPRIOOperation, &HTTPRIOScenario, &HTTPRIOClient, &HTTPRIOPlanning, &HTTPRIOJob, &HTTPRIOMap,
        &HTTPRIOAdmin, &HTTPRIOTracking, &HTTPRIOAlert, &HTTPRIOCalling, &HTTPRIOControl})
    *proxy = std::make_shared<TSoapProxy>();
}

TdmData::~TdmData() {
  if (bCreated) DataModuleDestroy();
}

TPlanifDb TdmData::MainDb() const { return {MainConnectionString}; }
std::string TdmData::MatrixConnection() const { return MatrixConnectionString; }
std::string TdmData::InseeConnection() const { return InseeConnectionString; }

void TdmData::LoadProfil() {
  // Cleared before the query is tried, so a failed opening leaves no profiles rather than the
  // previous ones.
  slProfils.clear();
  try {
    TDbQuery q(MainConnectionString, "SELECT * FROM TBPROFIL ORDER BY PRFNAME");
    for (q.Open(); !q.Eof(); q.Next()) {
      slProfils.push_back(q.FieldByName("PRFNAME").AsString() + "|" + q.FieldByName("PRFDESCRIPTION").AsString() + "|" +
                          q.FieldByName("PRFDIMAID").AsString() + "|" + q.FieldByName("PRFCODE").AsString() + "|" +
                          q.FieldByName("PRFALLOWTOLL").AsString());
    }
  } catch (const std::exception& e) {
    LogDataModuleError("LoadProfil", e);
  }
}

std::string TdmData::GetProfilField(const std::string& sProfilName, int numberField) const {
  if (numberField < 0 || numberField >= kProfilFieldCount) return {};
  const std::string sWanted = UpperCase(Trim(sProfilName));
  for (const std::string& line : slProfils) {
    // Four "|" cut the first four fields; the fifth is the rest of the line.
    std::string fields[kProfilFieldCount];
    std::size_t start = 0;
    for (int i = 0; i < kProfilFieldCount; ++i) {
      const std::size_t bar = i < kProfilFieldCount - 1 ? line.find('|', start) : std::string::npos;
      // A short line leaves its last fields empty: with "A|B", field 1 ends the text and start
      // becomes 4, past the size of 3, so fields 2 to 4 skip a substr that would throw. A line
      // ending in a bar has start equal to its size, which substr accepts.
      if (start <= line.size()) fields[i] = Trim(line.substr(start, bar == std::string::npos ? bar : bar - start));
      start = bar == std::string::npos ? line.size() + 1 : bar + 1;
    }
    fields[0] = UpperCase(fields[0]);
    // The first matching line wins when names differ only in case or outer spaces.
    if (fields[0] == sWanted) return fields[numberField];
  }
  return {};
}

std::string TdmData::GetProfilDescription(const std::string& sProfilName) const {
  return GetProfilField(sProfilName, 1);
}

TVehicleProfiles TdmData::VehicleProfiles() const {
  TVehicleProfiles profiles;
  for (const std::string& line : slProfils) {
    // Cut here rather than taken from GetProfilField, whose field 0 would come back in upper case.
    const std::string sName = Trim(line.substr(0, line.find('|')));
    profiles.push_back({sName, GetProfilDescription(sName)});
  }
  return profiles;
}

int TdmData::GetProfilDimaId(const std::string& sProfilName) const {
  // An unknown profile gives empty text, which is no number and so also takes the default.
  return StrToIntDef(GetProfilField(sProfilName, 2), kDefaultDimaId);
}

std::string TdmData::GetProfilCode(const std::string& sProfilName) const { return GetProfilField(sProfilName, 3); }

bool TdmData::GetProfilAllowToll(const std::string& sProfilName) const { return GetProfilField(sProfilName, 4) == "1"; }

bool TdmData::ClearMatrix() {
  try {
    TDbQuery q(MatrixConnectionString, "DELETE FROM TBMATRIX");
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    LogDataModuleError("ClearMatrix", e);
    return false;
  }
}

void TdmData::CenterMap(double dLati, double dLongi, int zoom) {
  // Tested before Show, so a record without a position doesn't bring the map window up.
  if (!HasPosition(dLati, dLongi) || !CartoGMV3) return;
  CartoGMV3->Show();
  CartoGMV3->CenterLL(dLati, dLongi, zoom);
}

void LogDataModuleError(const char* sRoutine, const std::exception& e, const char* sUnit) {
  WriteEventLog(nullptr, tlError, 0, std::string(sUnit) + "." + sRoutine + "/ERROR: " + e.what());
}

void LogDataModuleWarning(const char* sRoutine, const std::string& sText, const char* sUnit) {
  WriteEventLog(nullptr, tlWarning, 0, std::string(sUnit) + "." + sRoutine + ": " + sText);
}

}  // namespace tarnivo
