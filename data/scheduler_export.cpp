#include "data/scheduler_export.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/scheduler_items.h"
#include "data/scheduler_origin.h"
#include "data/working_set_refresh.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

std::string VirtualResourceText(const std::string& sResCode) {
  return sResCode == kUnplannedCode ? std::string() : "Ressource" + sResCode;
}

}  // namespace

std::string ExportCountsText(int iAccepted, int iLeftOut, const std::vector<int>& aWithoutUnit, int iUnplanned) {
  // A sentence, translated by its label: "%d" the count, "%s" the list.
  const auto sentence = [](const char* sId, const char* sDefault, int n, const std::string& sList = {}) {
    const std::string sLabel = dmData ? dmData->GetLangLabel(sId, sDefault) : sDefault;
    return ReplaceAll(ReplaceAll(sLabel, "%d", IntToStr(n)), "%s", sList);
  };
  std::string s = sentence("STR_SCHEDULER_ACCEPTED", "%d intervention(s) acceptée(s) par le serveur.", iAccepted);
  if (!aWithoutUnit.empty()) {
    std::string sList;
    for (int iOperation : aWithoutUnit) sList += (sList.empty() ? "" : ", ") + IntToStr(iOperation);
    s += "\n" + sentence("STR_SCHEDULER_WITHOUT_UNIT",
                         "%d intervention(s) planifiée(s) sans unité du serveur, leur véhicule n'étant pas une unité "
                         "du planning ORVANE : %s.",
                         static_cast<int>(aWithoutUnit.size()), sList);
  }
  if (iUnplanned > 0)
    s += "\n" + sentence("STR_SCHEDULER_UNPLANNED", "%d intervention(s) renvoyée(s) non planifiée(s).", iUnplanned);
  if (iLeftOut > 0)
    s += "\n" + sentence("STR_SCHEDULER_LEFT_OUT",
                         "%d étape(s) planifiée(s) laissée(s) de côté : elles ne viennent pas du planning ORVANE.",
                         iLeftOut);
  return s;
}

std::vector<std::string> ExportStepRowTexts(const TPlanifDetail& s, const TPlanifSimu* ps,
                                            const TResourceList* resources) {
  std::string sResource;
  if (ps && ps->iVirtualResources == 1) {  // NOLINT(bugprone-branch-clone): an unknown resource is shown as virtual
    sResource = VirtualResourceText(s.sResCode);
  } else if (const TResourceDetail* r = ResourceOfCode(resources, s.sResCode)) {
    sResource = r->sLabel;
  } else {
    sResource = VirtualResourceText(s.sResCode);
  }
  return {IntToStr(s.iId),
          sResource,
          s.sTourCode == kUnplannedCode ? std::string() : s.sTourCode.str(),
          s.iStepOrder == kUnplannedOrder ? std::string() : IntToStr(s.iStepOrder),
          ItemDateText(s.dtStart),
          s.dDuration == 0 ? "-" : ItemLengthText(s.dDuration / 1440),
          s.sLabel,
          FormatFloat("0.0", s.dKMBefore),
          s.sCodePays,
          s.sCodePostal,
          s.sCodeInsee,
          s.sCity,
          Trim(s.sNumAddress + " " + s.sAddress),
          FormatFloat("0.00000", s.dLati),
          FormatFloat("0.00000", s.dLongi),
          IntToStr(s.iGeocoded),
          TranslateText(s.sLastStatus),  // as the steps' list says it
          s.dtLastStatusChange == 0 || !std::isfinite(s.dtLastStatusChange)
              ? std::string()
              : FormatDateTime("dd/mm/yyyy hh:nn:ss", s.dtLastStatusChange)};
}

TSchedulerExport::TSchedulerExport(TdmData& dm, const std::string& sSchedulerIniFile)
    : sUrlBase(SchedulerBaseAddress(sSchedulerIniFile, "TFrmExportScheduler")), dm_(dm) {
  OperationProxy = zyl::GetIZYLOPERATION(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Operation));
  CallingProxy = zyl::GetIZYLCalling(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Calling));
}

TSchedulerExport::TOutcome TSchedulerExport::Export(const TStepRows& rows) {
  TOutcome outcome;
  THourglass hourglass;
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  std::map<int, int> orders;  // step -> operation
  std::set<int> units;
  try {
    orders = SchedulerOrders(kWorkingTicketId, dm_.MainDb());
    units = SchedulerItemIds(TSchedulerOrigin::soUnit, kWorkingTicketId, dm_.MainDb());
  } catch (const std::exception& e) {
    LogDataModuleError("Export", e, "TFrmExportScheduler");
    outcome.sMessage = std::string("Les interventions du planning ORVANE ne peuvent être lues : ") + e.what();
    return outcome;
  }
  std::vector<std::pair<int, int>> itineraries;  // (unit, day), first seen first
  std::string sError;
  try {
    for (const TStepRow& row : rows) {
      if (!row.bChecked) continue;
      TPlanifDetail& s = *row.item;
      const bool bPlanned = s.iStepOrder != kUnplannedOrder;
      // Only an operation of the server is written back: a step of the planner's own could share
      // the number of an unrelated operation.
      const auto order = orders.find(s.iId);
      if (order == orders.end()) {
        if (bPlanned) ++outcome.iLeftOut;
        continue;
      }
      const int iOperation = order->second;
      // An order unplanned since an export planned it goes back to what it was on the server;
      // one no export planned has nothing to undo.
      std::optional<TOperationBefore> before;
      if (!bPlanned && !(before = OperationBefore(kWorkingTicketId, s.iId, dm_.MainDb()))) continue;
      std::unique_ptr<zyl::TZYLOperationData> o = OperationProxy->GetOperationEx(&dm_.Session, iOperation);
      if (!o) throw Exception("Intervention " + IntToStr(iOperation) + " introuvable");
      if (!o->OperationStatus) o->OperationStatus = std::make_unique<zyl::TZYLOperationStatusData>();
      if (!bPlanned) {
        o->OperationStatus->iID = before->iStatus;
        o->UnittId = before->iUnit;
        OperationProxy->SetOperationAndPlanningitem(&dm_.Session, o.get(), "");
        ForgetOperationBefore(kWorkingTicketId, s.iId, dm_.MainDb());
        ++outcome.iUnplanned;
        s.sLastStatus = kStepStatusExported;
        continue;
      }
      KeepOperationBefore(kWorkingTicketId, s.iId, iOperation, {o->OperationStatus->iID, o->UnittId}, dm_.MainDb());
      o->dtBegin = s.dtStart;
      o->dtEnd = o->dtBegin + o->dtLength;
      const double dDay = static_cast<double>(Trunc(o->dtBegin));
      o->dtBeginTh1 = dDay;
      o->dtEndTh1 = dDay + 1;
      o->OperationStatus->iID = kOperationStatusPlanned;
      // A vehicle of the planner's own (or none the working set holds) is no unit of the server:
      // the operation goes without one, never with the unit it had, and the box says so.
      const TResourceDetail* r = ResourceOfCode(resources, s.sResCode);
      if (r && units.count(r->iId) == 0) r = nullptr;
      o->UnittId = r ? r->iId : 0;
      if (r) {
        o->dtBeginTh1 = dDay + r->iBegin / 1440.0;
        o->dtEndTh1 = dDay + r->iEnd / 1440.0;
      }
      OperationProxy->SetOperationAndPlanningitem(&dm_.Session, o.get(), "");
      if (r) {
        ++outcome.iWritten;
        const std::pair<int, int> pair{r->iId, static_cast<int>(dDay)};
        if (std::find(itineraries.begin(), itineraries.end(), pair) == itineraries.end()) itineraries.push_back(pair);
      } else {
        outcome.aWithoutUnit.push_back(iOperation);
      }
      // The status is shown, not stored.
      s.sLastStatus = kStepStatusExported;
    }
  } catch (const std::exception& e) {
    sError = e.what();
  }
  // Also after an error: what was written must not keep a stale itinerary.
  for (const auto& [iUnit, iDay] : itineraries) {
    try {
      CallingProxy->RecalculateItinerary(&dm_.Session, iUnit, iDay);
    } catch (const std::exception& e) {
      if (sError.empty()) sError = e.what();
      LogDataModuleError("RecalculateItinerary", e, "TFrmExportScheduler");
    }
  }
  // A success says what was done: nothing written is no success.
  if (sError.empty() && outcome.Sent() == 0) sError = dm_.GetLangLabel("STR_SCHEDULER_EXPORT_NOTHING", kExportNothing);
  outcome.bSucceeded = sError.empty();
  const std::string sCounts =
      ExportCountsText(outcome.iWritten, outcome.iLeftOut, outcome.aWithoutUnit, outcome.iUnplanned);
  outcome.sMessage = (outcome.bSucceeded ? std::string(kExportSuccess) : sError) + "\n" + sCounts;
  return outcome;
}

}  // namespace tarnivo
