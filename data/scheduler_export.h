#pragma once
// The scheduler export without widgets: the rows of the step list, and the writing of the
// checked planned steps that are the server's operations (recorded by the import) back into
// those operations on the ZYL server (planned start, unit when the step's resource is one of the
// server's units, first time window), followed by the recomputation of each unit's itinerary for
// each day concerned. The planner's own steps are left out and counted.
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
inline constexpr const char* kExportNothing =
    "Aucune intervention du planning ORVANE planifiée et cochée : rien n'a été exporté.";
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
// The operation status of a planned operation, as the export writes it.
inline constexpr int kOperationStatusPlanned = 3;

// What the export's box says: the operations the server accepted planned on one of its units,
// those planned without a unit of the server's (their numbers), those sent back unplanned, and
// the planned checked steps left out because they are not the server's.
std::string ExportCountsText(int iAccepted, int iLeftOut, const std::vector<int>& aWithoutUnit = {},
                             int iUnplanned = 0);

class TSchedulerExport {
public:
  TSchedulerExport(TdmData& dm, const std::string& sSchedulerIniFile);

  struct TOutcome {
    bool bSucceeded = false;
    std::string sMessage;           // the success text, or the error to show in the error box
    int iWritten = 0;               // operations the server accepted, planned on one of its units
    std::vector<int> aWithoutUnit;  // operations planned on a vehicle that is none of its units
    int iUnplanned = 0;             // operations sent back unplanned (to what they were before)
    int iLeftOut = 0;               // planned checked steps that are not the server's operations
    // Every operation written, however.
    int Sent() const { return iWritten + static_cast<int>(aWithoutUnit.size()) + iUnplanned; }
  };
  // Writes the checked planned steps that are the server's operations, in the order shown, then
  // recomputes the itineraries; a checked order unplanned since an export planned it goes back to
  // the status and unit it had on the server. A server error stops the writing; the itineraries
  // of what was written are still recomputed. The exported steps take the status "Exporté" in
  // memory.
  TOutcome Export(const TStepRows& rows);

  std::string sUrlBase;
  std::shared_ptr<zyl::IZYLOPERATION> OperationProxy;
  std::shared_ptr<zyl::IZYLCalling> CallingProxy;

private:
  TdmData& dm_;
};

}  // namespace tarnivo
