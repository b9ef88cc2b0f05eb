#include "data/scheduler_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "data/import_resources.h"
#include "data/scheduler_origin.h"
#include "data/u_planif_geocode.h"
#include "data/working_set_refresh.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/soap/multipart.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// The last day the calendar writes: an item without a latest date stays in every date range.
constexpr TDateTime kNoLatestDate = 2958465;

// A value of the server's record that its field cannot hold refuses the row, naming the value
// as the server does (label "STR_SCHEDULER_VALUE_REFUSED", "%s" the field, "%v" the value, "%a"
// and "%b" the limits): a quantity past an int wrapped, a length of 1e308 became an endless duration.
[[noreturn]] void RefuseValue(const std::string& sRow, const char* sField, double dValue, const std::string& sMin,
                              const std::string& sMax) {
  const std::string sDefault = " non enregistrée : %s vaut %v, hors des limites (%a à %b).";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_SCHEDULER_VALUE_REFUSED", sDefault) : sDefault;
  throw Exception(sRow +
                  FillPlaceholders(sLabel, {{'s', sField}, {'v', FloatToStr(dValue, '.')}, {'a', sMin}, {'b', sMax}}));
}

// The value when it lies within the limits (NaN does not), else the row is refused.
double Checked(const std::string& sRow, const char* sField, double dValue, double dMin, double dMax) {
  if (!(dValue >= dMin && dValue <= dMax))
    RefuseValue(sRow, sField, dValue, FloatToStr(dMin, '.'), FloatToStr(dMax, '.'));
  return dValue;
}

// A date of the record: none (0, or the latest day) when it is not a number, else one the dates
// hold.
TDateTime CheckedDate(const std::string& sRow, const char* sField, double dValue, TDateTime dtNone) {
  if (!std::isfinite(dValue)) return dtNone;
  if (!IsDateTimeInRange(dValue)) RefuseValue(sRow, sField, dValue, "01/01/0001", "31/12/9999");
  return dValue;
}

TResourceDetail ResourceOfUnit(const zyl::TZYLUnitData& u, int iTicketId) {
  const std::string sRow = "Ressource " + IntToStr(u.iID);
  TResourceDetail r;
  r.iTicketId = iTicketId;
  r.iId = u.iID;
  r.sLabel = CleanImportValue(u.sName);
  r.sCode = CleanImportValue(u.sCode);
  if (const zyl::TZYLAddressData* a = u.Address.Get()) {
    r.sCodePays = a->sCountry;
    r.sCodePostal = a->sZipCode;
    r.sCity = a->sLocality;
    r.sAddress = a->sAddress1;
    const TCoord at = PositionOrNone(a->dLati, a->dLongi);
    r.dLati = at.dLati;
    r.dLongi = at.dLongi;
  }
  r.sCodeInsee.clear();
  r.sNumAddress = std::string();
  r.iGeocoded = HasPosition(r.dLati, r.dLongi) ? 100 : 0;
  r.iBegin = static_cast<int>(Checked(sRow, "iDayBegin", u.iDayBegin, 0, kImportMaxMinuteOfDay));
  r.iEnd = static_cast<int>(Checked(sRow, "iDayEnd", u.iDayEnd, 0, kImportMaxMinuteOfDay));
  r.iCapacity = static_cast<int>(Round(Checked(sRow, "dCapacity", u.dCapacity, 0, INT32_MAX)));
  r.sDataUser.clear();
  SameDepotEveryDay(r);
  return r;
}

TPlanifDetail StepOfItem(const TZYLPlanningItemConsoRecord& c, int iRow, int iTicketId) {
  const TZYLPlanningItemRecordV2& m = c.plnItemMaster;
  const std::string sRow = "Etape " + IntToStr(m.OperationId);
  TPlanifDetail s;
  s.iTicketId = iTicketId;
  s.iId = m.OperationId;
  s.sLabel = CleanImportValue(m.ClientName);
  if (Trim(s.sLabel).empty()) {
    const std::string sRow = IntToStr(iRow);
    s.sLabel = "Etape" + std::string(sRow.size() < 3 ? 3 - sRow.size() : 0, '0') + sRow;
  }
  s.sCodeInsee.clear();
  s.sNumAddress = std::string();
  s.sCodePays = CleanImportValue(m.sCountry);
  s.sCodePostal = CleanImportValue(m.sZipCode);
  s.sCity = CleanImportValue(m.sLocality);
  s.sAddress = CleanImportValue(m.sAddress);
  // A server that sends the address in one text only: it is the street line, which the
  // geocoding reads whole, never a city.
  if (s.sAddress.empty() && s.sCodePostal.empty() && s.sCity.empty()) s.sAddress = CleanImportValue(m.FullLocality);
  const TCoord at = PositionOrNone(m.LatiIn, m.LongiIn);
  s.dLati = at.dLati;
  s.dLongi = at.dLongi;
  s.iGeocoded = HasPosition(s.dLati, s.dLongi) ? 100 : 0;
  s.dDuration = Checked(sRow, "dLength", c.dLength, 0, kImportMaxDurationMinutes / kMinsPerDay) * kMinsPerDay;
  if (s.dDuration == 0) s.dDuration = 2;
  s.iQuantity = static_cast<int>(
      Round(Checked(sRow, "OperationQuantity", m.OperationQuantity, kImportMinQuantity, kImportMaxQuantity)));
  s.dtStart = 0;
  s.iBeginSooner = 0;
  s.iBeginLater = 1440;
  s.sDataUser.clear();
  s.sLastStatus = kStepStatusImported;
  // The planning window of the item, so that the unplanned step shows in the date ranges it
  // may be planned in.
  s.dtFrom = CheckedDate(sRow, "dReplanSooner", m.dReplanSooner, 0);
  s.dtTo = CheckedDate(sRow, "dReplanLater", m.dReplanLater, kNoLatestDate);
  if (s.dtTo == 0) s.dtTo = kNoLatestDate;
  return s;
}

// The ticket of the step numbered iId, 0 when there is none: a step's number is unique over
// every run.
int TicketOfStep(int iId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT PLNDTICKETID FROM TBPLANIFDETAIL WHERE PLNDID=:id");
  q.SetParam("id", iId).Open();
  return q.Eof() ? 0 : q.FieldByName("PLNDTICKETID").AsInteger();
}

// What the store of one row did; a row that cannot be stored raises its reason.
enum class TRowStored { rsStored, rsAlreadyThere };

// The frame both imports share: state, progress, what each row became and the final state.
template <class T, class Store>
TSchedulerRowsReport ImportRows(TPlanifSimu& PS, const std::vector<TCheckedRow<T>>& rows, TSchedulerImportView* view,
                                const TPlanifDb& db, const Store& store) {
  SetDecimalSeparator('.');
  TSchedulerRowsReport report;
  PS.iState = pssImporting;
  (void)PS.UpdateToDB(db);  // the state shown while importing; a failure is logged by the run
  int iLastPercent = 0;
  bool bAllPositions = true;
  const int iRows = static_cast<int>(rows.size());
  for (int k = 0; k < iRows; ++k) {
    if (!rows[k].bChecked) continue;
    try {
      bool bPosition = false;
      int iId = 0;
      if (store(*rows[k].item, k, iId, bPosition) == TRowStored::rsStored) {
        ++report.iStored;
        bAllPositions = bAllPositions && bPosition;
      } else {
        report.aAlreadyThere.push_back(iId);
      }
    } catch (const std::exception& e) {
      report.sError += " ";
      report.sError += e.what();
    }
    const int iPercent = static_cast<int>(static_cast<long long>(k) * 100 / iRows);
    if (iPercent != iLastPercent) {
      iLastPercent = iPercent;
      PS.iInProgress = iPercent;
      (void)PS.UpdateToDB(db);  // progress only; a failure is logged by the run
      if (view) view->ShowProgress(iPercent);
      ProcessMessages();
    }
  }
  PS.iInProgress = 100;
  PS.iState = bAllPositions ? pssDataGeocoded : pssToGeocode;
  (void)PS.UpdateToDB(db);  // stored again with the counts before the commit, checked there
  if (view) view->ShowProgress(100);
  return report;
}

std::string IdList(const std::vector<int>& ids) {
  std::string s;
  for (int iId : ids) s += (s.empty() ? "" : ", ") + IntToStr(iId);
  return s;
}

// A sentence of the language file by its label, "%s" standing for sValue.
std::string Sentence(const char* sId, const char* sDefault, const std::string& sValue = {}) {
  const std::string sLabel = dmData ? dmData->GetLangLabel(sId, sDefault) : sDefault;
  return ReplaceAll(sLabel, "%s", sValue);
}

// The units and operations the planification held already, for the final message.
std::string AlreadyThereText(const TSchedulerRowsReport& resources, const TSchedulerRowsReport& steps) {
  std::vector<std::string> parts;
  if (!resources.aAlreadyThere.empty())
    parts.push_back(Sentence("STR_SCHEDULER_UNITS", "les ressources %s", IdList(resources.aAlreadyThere)));
  if (!steps.aAlreadyThere.empty())
    parts.push_back(Sentence("STR_SCHEDULER_ORDERS", "les interventions %s", IdList(steps.aAlreadyThere)));
  if (parts.empty()) return {};
  return Sentence("STR_SCHEDULER_ALREADY_THERE", "Déjà dans la planification, laissées telles quelles : %s.",
                  parts.size() > 1 ? parts[0] + " ; " + parts[1] : parts[0]);
}

// The planification's counters as its rows have them.
void CountPlanifSteps(TPlanifSimu& PS, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT COUNT(*) AS N, COALESCE(SUM(CASE WHEN PLNDISGEOCODED>0 THEN 1 ELSE 0 END), 0) AS G,"
             " COALESCE(SUM(CASE WHEN PLNDRESOURCECODE<>'' AND PLNDRESOURCECODE<>'-1' THEN 1 ELSE 0 END), 0) AS P"
             " FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:t");
  q.SetParam("t", PS.iTicketId).Open();
  PS.iNbReaded = q.FieldByName("N").AsInteger();
  PS.iNbGeocoded = q.FieldByName("G").AsInteger();
  PS.iNbSecto1 = q.FieldByName("P").AsInteger();
}

}  // namespace

std::string SchedulerBaseAddress(const std::string& sSchedulerIniFile, const char* sUnit) {
  try {
    return zyl::ZYLBaseAddress(true, sSchedulerIniFile, zyl::ZYLConfiguredBaseAddress(ProgramSettingsFile()));
  } catch (const std::exception& e) {
    LogDataModuleError("FormCreate", e, sUnit);
    return zyl::kZYLDefaultBaseAddress;
  }
}

TSchedulerRowsReport ImportSchedulerResources(TPlanifSimu& PS, const TUnitRows& rows, TSchedulerImportView* view,
                                              const TPlanifDb& db) {
  return ImportRows(PS, rows, view, db, [&](const zyl::TZYLUnitData& u, int, int& iId, bool& bPosition) {
    iId = u.iID;
    TResourceDetail existing;
    if (existing.LoadFromDB(PS.iTicketId, u.iID, db)) return TRowStored::rsAlreadyThere;
    TResourceDetail r = ResourceOfUnit(u, PS.iTicketId);
    bPosition = r.iGeocoded == 100;
    if (!r.InsertToDB(db)) throw Exception("Ressource " + IntToStr(u.iID) + " non enregistrée.");
    RecordSchedulerItem(TSchedulerOrigin::soUnit, PS.iTicketId, u.iID, db);
    return TRowStored::rsStored;
  });
}

TSchedulerRowsReport ImportSchedulerSteps(TPlanifSimu& PS, const TItemRows& rows, TSchedulerImportView* view,
                                          const TPlanifDb& db) {
  return ImportRows(PS, rows, view, db, [&](const TZYLPlanningItemConsoRecord& c, int k, int& iId, bool& bPosition) {
    iId = c.plnItemMaster.OperationId;
    const std::string sStep = "Etape " + IntToStr(iId);
    if (StepOfOperation(PS.iTicketId, iId, db) != 0) return TRowStored::rsAlreadyThere;
    TPlanifDetail s = StepOfItem(c, k, PS.iTicketId);
    // The step takes the operation's number while no step holds it (a step's number is unique
    // over every run), else one of ours: the link, not the number, says which operation it is.
    if (TicketOfStep(iId, db) != 0) s.iId = NextStepId(db);
    bPosition = s.iGeocoded == 100;
    if (!s.InsertToDB(db)) throw Exception(sStep + " non enregistrée.");
    RecordSchedulerItem(TSchedulerOrigin::soOperation, PS.iTicketId, s.iId, db);
    RecordSchedulerOrder(PS.iTicketId, s.iId, iId, db);
    return TRowStored::rsStored;
  });
}

TSchedulerImport::TSchedulerImport(TdmData& dm, const std::string& sSchedulerIniFile, const TPlanifDb& db)
    : sUrlBase(SchedulerBaseAddress(sSchedulerIniFile, "TFrmImportScheduler")), dm_(dm), db_(db) {
  UnitProxy = zyl::GetIZYLUNIT(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Unit));
  PlanningProxy = zyl::GetIZYLPlanning(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Planning));
  Geocode = [this](TPlanifSimu& ps) {
    const bool bDone = GeocodePlanifSimu(dm_, ps, false, db_);
    ps.LoadFromDB(ps.iTicketId, db_);
    return bDone;
  };
}

TSchedulerImport::~TSchedulerImport() = default;

TPlanifSimu& TSchedulerImport::WorkingPlanif(bool& bRowExists) {
  TPlanifSimu* selected = dm_.WorkingSet.PSSelected();
  if (selected && selected->iTicketId == kWorkingTicketId) {
    TPlanifSimu stored;
    bRowExists = stored.LoadFromDB(kWorkingTicketId, db_);
    return *selected;
  }
  own_ = std::make_unique<TPlanifSimu>();
  bRowExists = own_->LoadFromDB(kWorkingTicketId, db_);
  if (!bRowExists) {
    own_->iTicketId = kWorkingTicketId;
    own_->sSrcFileName = own_->sDstFileName = own_->sSrcResourceFileName = own_->sDstResourceFileName =
        kSchedulerSource;
    own_->iQuantityMax = 1000;
    own_->iNbTourVisiteMax = 100;
    own_->iTourDurationMax = 720;
    own_->iQualityMin = 80;
    own_->sSeparator = ";";
  }
  return *own_;
}

bool TSchedulerImport::LoadUnits() {
  FUnits.clear();
  try {
    UnitProxy->GetUnits(&dm_.Session, FUnits);
    return true;
  } catch (const std::exception& e) {
    FUnits.clear();
    LogDataModuleError("LoadUnits", e, "TFrmImportScheduler");
    return false;
  }
}

bool TSchedulerImport::LoadItems(std::string& sMessage) {
  try {
    if (!dm_.Account) throw Exception("aucun compte");
    std::unique_ptr<TSOAPAttachment> attachment;
    PlanningProxy->XGetPlanningItemsNoDispatched(&dm_.Session, dm_.Account->iGroupId, attachment);
    std::vector<TZYLPlanningItemRecordV2> records;
    if (attachment) records = DecodePlanningItems(attachment->sData);
    opeConsoNonDispatched = JoinPlanningItems(records);
    operationNonDispatched = std::move(records);
    return true;
  } catch (const std::exception& e) {
    sMessage = std::string(kItemsLoadError) + e.what();
    return false;
  }
}

TSchedulerImport::TOutcome TSchedulerImport::Validate(const std::string& sName, const TUnitRows& units,
                                                      const TItemRows& items, TSchedulerImportView& view) {
  TOutcome outcome;
  iResult = 0;
  if (sName.empty()) {
    outcome.sMessage = kImportNoName;
    return outcome;
  }
  outcome.bStarted = true;
  THourglass hourglass;
  iResult = 1;
  view.ShowProgress(0);
  std::vector<std::string> failures;
  const auto phase = [&](bool bOk, const std::string& sOk, const std::string& sFailed) {
    view.ShowInfo(bOk ? sOk : sFailed);
    if (!bOk) failures.push_back(sFailed);
  };

  bool bRowExists = false;
  TPlanifSimu& PS = WorkingPlanif(bRowExists);
  PS_ = &PS;
  // A failed import leaves the planification as it was, in memory too: the row rolled back is
  // read again.
  const std::string sNameBefore = PS.sName;
  const auto restore = [&] {
    iResult = 0;
    PS.sName = sNameBefore;
    if (bRowExists) PS.LoadFromDB(kWorkingTicketId, db_);
  };
  TSchedulerRowsReport resources, steps;
  {
    std::optional<TDbTransaction> transaction;
    try {
      transaction.emplace(db_.sConnection);
    } catch (const std::exception& e) {
      LogDataModuleError("Validate", e, "TFrmImportScheduler");
      failures.push_back(std::string("Insertion en base échouée - ") + e.what());
    }
    bool bStored = false;
    if (transaction) {
      view.ShowInfo("Insertion en base de données");
      PS.sName = sName;
      // The working run's row exists most often: it takes the name typed.
      bStored = bRowExists ? PS.UpdateToDB(db_) : PS.InsertIntoDB(db_);
      phase(bStored, "Insertion en base réussie", "Insertion en base échouée");
    }
    if (bStored) {
      view.ShowInfo("Ressources : importation en cours");
      resources = ImportSchedulerResources(PS, units, &view, db_);
      phase(resources.Ok(), "Ressources : importation réussie",
            "Ressources : importation échouée - " + resources.sError);
      view.ShowInfo("Etapes : importation en cours");
      steps = ImportSchedulerSteps(PS, items, &view, db_);
      phase(steps.Ok(), "Etapes : importation réussie", "Etapes : importation échouée - " + steps.sError);
    }
    if (!failures.empty()) {
      if (transaction) transaction->Rollback();
      restore();
      outcome.sMessage = kImportFailed;
      for (const std::string& s : failures) outcome.sMessage += "\n" + s;
      return outcome;
    }
    // Everything checked is there already: nothing is written, not even the name.
    if (resources.iStored == 0 && steps.iStored == 0 &&
        (!resources.aAlreadyThere.empty() || !steps.aAlreadyThere.empty())) {
      transaction->Rollback();
      restore();
      iResult = 1;
      outcome.bStored = outcome.bSucceeded = true;
      outcome.sMessage =
          Sentence("STR_SCHEDULER_NOTHING_NEW", kImportNothingNew) + "\n" + AlreadyThereText(resources, steps);
      return outcome;
    }
    try {
      CountPlanifSteps(PS, db_);
      if (!PS.UpdateToDB(db_)) throw Exception(kRunNotStored);
      transaction->Commit();
    } catch (const std::exception& e) {
      LogDataModuleError("Validate", e, "TFrmImportScheduler");
      transaction.reset();
      restore();
      outcome.sMessage = std::string(kImportFailed) + "\n" + e.what();
      return outcome;
    }
  }
  outcome.bStored = true;

  view.ShowInfo("Géocodage en cours");
  bool bGeocoded = false;
  try {
    bGeocoded = Geocode(PS);
  } catch (const std::exception& e) {
    LogDataModuleError("GeocodePlanifSimu", e, "TFrmImportScheduler");
  }
  phase(bGeocoded, "Géocodage terminé", "Géocodage terminé avec échec");
  dm_.WorkingSet.Changed(TWorkingSetPart::wspPlanif);

  outcome.bSucceeded = failures.empty();
  outcome.sMessage = outcome.bSucceeded ? kImportSuccess : kImportPartly;
  for (const std::string& s : failures) outcome.sMessage += "\n" + s;
  if (const std::string sThere = AlreadyThereText(resources, steps); !sThere.empty()) outcome.sMessage += "\n" + sThere;
  return outcome;
}

}  // namespace tarnivo
