// The KML files of the data module: the selected planification's tours and the last positions.
#include <algorithm>
#include <exception>

#include "data/d_data.h"
#include "data/kml_files.h"
#include "data/planif_export.h"
#include "data/workstation_settings.h"
#include "platform/ini_file.h"
#include "services/u_zyl_records.h"

namespace tarnivo {

namespace {

// Each label's own initial value is passed as the fallback, so a module with no translations
// loaded keeps the text TKmlLabels starts with.
TKmlLabels Labels(const TdmData& dm) {
  TKmlLabels l;
  l.sCity = dm.GetLangLabel("STR_CITY", l.sCity);
  l.sAddress = dm.GetLangLabel("STR_ADDRESS", l.sAddress);
  l.sLocationOf = dm.GetLangLabel("STR_LOCATION_OF", l.sLocationOf);
  l.sLastLocation = dm.GetLangLabel("STR_LAST_LOCATION", l.sLastLocation);
  l.sSpeed = dm.GetLangLabel("STR_SPEED", l.sSpeed);
  l.sSpeedUnit = dm.GetLangLabel("dmData.STR_SPEED_UNIT", l.sSpeedUnit);
  return l;
}

// The marker icons of the server's settings; the depot's for the planification's document only.
TKmlIcons Icons(TdmData& dm, bool bDepot) {
  const auto gs = dm.GetZylGeneralServ();
  return {gs->GetConfigValue("KML_STATUS0_IMG"), gs->GetConfigValue("KML_STATUS1_IMG"),
          bDepot ? gs->GetConfigValue("KML_DEPOT_IMG") : std::string()};
}

}  // namespace

// The path comes back whether or not the file was written: a failure is only logged, so a returned
// name is no proof of a new file.
std::string TdmData::sGetKMLFileFromSelectedPlanifSimu(TDateTime dtFrom, TDateTime dtTo, const std::string&,
                                                       int iLineWidth, const std::string& sOutputFileName) {
  // The default lies in the temporary folder, which DataModuleDestroy removes; a file meant to
  // outlast the session needs a name from the caller.
  std::string sFile = sOutputFileName.empty() ? FsTempDir + "planif_locations.kml" : sOutputFileName;
  try {
    TPlanifKmlInput in;
    in.steps = WorkingSet.PDLSelected();
    in.resources = WorkingSet.ResourcesSelected();
    // With no planification selected, the description keeps its initial value and the export goes
    // on.
    if (const TPlanifSimu* planif = WorkingSet.PSSelected()) in.sDescr1 = planif->sDescr1;
    in.dtFrom = dtFrom;
    in.dtTo = dtTo;
    in.iLineWidth = iLineWidth;
    // Only the value 1 shows the depots; a missing key reads as 0 and hides them.
    in.bShowDepots = TIniFile(ProgramSettingsFile()).ReadInteger(ini::kDisplay, ini::kFirstLastRoute, 0) == 1;
    SaveKmlLines(sFile, PlanifKmlLines(in, Icons(*this, true), Labels(*this)));
    // Reached only once the file is saved, since an exception above skips it.
    if (in.steps) LogStepsWithoutPosition("sGetKMLFileFromSelectedPlanifSimu", KmlStepsWithoutPosition(*in.steps));
  } catch (const std::exception& e) {
    LogDataModuleError("sGetKMLFileFromSelectedPlanifSimu", e);
  }
  return sFile;
}

std::string TdmData::sGetKMLFileFromLastLocation(const std::vector<int>& unitsId) {
  std::string sFile = FsTempDir + "kv_locations.kml";
  try {
    const TKmlIcons icons = Icons(*this, false);
    // Handles keep each cached record alive while the lines are built.
    std::vector<std::shared_ptr<const zyl::TZYLUnitLocationData>> held;
    // The result follows the cache's order, not the caller's: for unitsId {4, 7} and cached units
    // 7, 9, 4, held receives 7 then 4. A null handle is skipped, and an empty unitsId selects
    // nothing.
    for (int i = 0, n = GetCountLocations(); i < n; ++i) {
      auto p = GetUnitAndLocationByIndex(i);
      if (p && std::find(unitsId.begin(), unitsId.end(), p->iUnitID) != unitsId.end()) held.push_back(std::move(p));
    }
    // These pointers own nothing and are valid only while held exists.
    std::vector<const zyl::TZYLUnitLocationData*> positions;
    positions.reserve(held.size());
    for (const auto& p : held) positions.push_back(p.get());
    SaveKmlLines(sFile, LastLocationKmlLines(positions, icons, Labels(*this), Date()));
  } catch (const std::exception& e) {
    LogDataModuleError("sGetKMLFileFromLastLocation", e);
  }
  return sFile;
}

}  // namespace tarnivo
