#pragma once
// The scheduler export without widgets: the rows of the step list, and the writing of the
// checked planned steps back into their operations on the ZYL server (planned start, unit and
// first time window), followed by the recomputation of each unit's itinerary for each day
// concerned. Only a planification that the scheduler import created is exported: its steps are
// numbered by their server operations.
#include <memory>
#include <string>
#include <vector>

#include "data/scheduler_import.h"
#include "planning/u_planif_basis_step.h"
#include "services/zyl_services.h"

namespace tarnivo {

class TdmData;
class TPlanifSimu;
class TResourceList;

inline constexpr const char* kExportSuccess = "Les données ont été correctement exportées.";
inline constexpr const char* kExportNothing = "Aucune étape planifiée et cochée : rien n'a été exporté.";
inline constexpr const char* kExportNotFromScheduler =
    "La planification sélectionnée ne vient pas du planning ORVANE : rien n'a été exporté.";
inline constexpr const char* kStepStatusExported = "Exporté";

// The export changes the status of the steps it wrote.
struct TStepRow {
  TPlanifDetail* item = nullptr;
  bool bChecked = false;
};
using TStepRows = std::vector<TStepRow>;

// The 18 texts after the check-box column of a step's row.
std::vector<std::string> ExportStepRowTexts(const TPlanifDetail& s, const TPlanifSimu* ps,
                                            const TResourceList* resources);
// Whether the planification was created by the scheduler import.
bool IsSchedulerPlanif(const TPlanifSimu* ps);

class TSchedulerExport {
public:
  TSchedulerExport(TdmData& dm, const std::string& sSchedulerIniFile);

  struct TOutcome {
    bool bSucceeded = false;
    std::string sMessage;  // the success text, or the error to show in the error box
    int iWritten = 0;      // operations written
  };
  // Writes the checked planned steps in the order shown, then recomputes the itineraries. A
  // server error stops the writing; the itineraries of what was written are still recomputed.
  // The exported steps take the status "Exporté" in memory.
  TOutcome Export(const TStepRows& rows);

  std::string sUrlBase;
  std::shared_ptr<zyl::IZYLOPERATION> OperationProxy;
  std::shared_ptr<zyl::IZYLCalling> CallingProxy;

private:
  TdmData& dm_;
};

}  // namespace tarnivo
