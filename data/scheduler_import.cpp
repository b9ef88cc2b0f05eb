#include "data/scheduler_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "data/d_data.h"
#include "data/import_files.h"
#include "data/import_resources.h"
#include "data/u_planif_geocode.h"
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

bool PositionKnown(double dLati, double dLongi) { return dLati != -91 && dLongi != -181; }

// The ticket of a new planification: the working run's while no row holds it, so that a first
// import is the working run; else one past every ticket ever given, so that the import never
// writes into a run that exists.
int TicketOfItsOwn(int iPreferred, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT (SELECT COUNT(*) FROM TBPLANIFSIMU WHERE PLNSTICKETID=:p)"
             " + (SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:p)"
             " + (SELECT COUNT(*) FROM TBRESOURCE WHERE RESTICKETID=:p) AS TAKEN,"
             " MAX(COALESCE((SELECT MAX(PLNSTICKETID) FROM TBPLANIFSIMU), 0),"
             " COALESCE((SELECT seq FROM sqlite_sequence WHERE name='TBPLANIFSIMU'), 0),"
             " COALESCE((SELECT MAX(PLNDTICKETID) FROM TBPLANIFDETAIL), 0),"
             " COALESCE((SELECT MAX(RESTICKETID) FROM TBRESOURCE), 0)) AS LAST");
  q.SetParam("p", iPreferred).Open();
  if (q.FieldByName("TAKEN").AsInteger() == 0) return iPreferred;
  return std::max(q.FieldByName("LAST").AsInteger(), iPreferred) + 1;
}

TResourceDetail ResourceOfUnit(const zyl::TZYLUnitData& u, int iTicketId) {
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
    r.dLati = a->dLati;
    r.dLongi = a->dLongi;
  }
  r.sCodeInsee.clear();
  r.sNumAddress = std::string();
  r.iGeocoded = PositionKnown(r.dLati, r.dLongi) ? 100 : 0;
  r.iBegin = u.iDayBegin;
  r.iEnd = u.iDayEnd;
  r.iCapacity = static_cast<int>(Round(u.dCapacity));
  r.sDataUser.clear();
  SameDepotEveryDay(r);
  return r;
}

TPlanifDetail StepOfItem(const TZYLPlanningItemConsoRecord& c, int iRow, int iTicketId) {
  const TZYLPlanningItemRecordV2& m = c.plnItemMaster;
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
  s.dLati = m.LatiIn;
  s.dLongi = m.LongiIn;
  s.iGeocoded = PositionKnown(s.dLati, s.dLongi) ? 100 : 0;
  s.dDuration = c.dLength * 24 * 60;
  if (s.dDuration == 0) s.dDuration = 2;
  s.iQuantity = static_cast<int>(Round(m.OperationQuantity));
  s.dtStart = 0;
  s.iBeginSooner = 0;
  s.iBeginLater = 1440;
  s.sDataUser.clear();
  s.sLastStatus = kStepStatusImported;
  // The planning window of the item, so that the unplanned step shows in the date ranges it
  // may be planned in.
  s.dtFrom = std::isfinite(m.dReplanSooner) ? m.dReplanSooner : 0;
  s.dtTo = std::isfinite(m.dReplanLater) && m.dReplanLater != 0 ? m.dReplanLater : kNoLatestDate;
  return s;
}

// The frame both imports share: state, progress, counts and the final state.
template <class T, class Store>
bool ImportRows(TPlanifSimu& PS, const std::vector<TCheckedRow<T>>& rows, std::string& sError,
                TSchedulerImportView* view, const TPlanifDb& db, const Store& store) {
  SetDecimalSeparator('.');
  sError.clear();
  PS.iState = pssImporting;
  PS.UpdateToDB(db);
  int iStored = 0, iGeocoded = 0, iLastPercent = 0;
  bool bAllPositions = true;
  const int iRows = static_cast<int>(rows.size());
  // The rows in one transaction: a row that fails is reported and the others still stored, but
  // an import that ends half way leaves none of its rows.
  std::string sNoTransaction;
  std::optional<TDbTransaction> transaction = TryBeginTransaction(db.sConnection, sNoTransaction);
  if (!transaction) sError += " " + sNoTransaction;
  for (int k = 0; k < iRows; ++k) {
    if (!rows[k].bChecked) continue;
    try {
      bool bPosition = false;
      if (store(*rows[k].item, k, bPosition)) {
        ++iStored;
        if (bPosition) ++iGeocoded;
      }
      bAllPositions = bAllPositions && bPosition;
    } catch (const std::exception& e) {
      sError += " ";
      sError += e.what();
    }
    const int iPercent = static_cast<int>(static_cast<long long>(k) * 100 / iRows);
    if (iPercent != iLastPercent) {
      iLastPercent = iPercent;
      PS.iInProgress = iPercent;
      PS.iNbReaded = iStored;
      PS.UpdateToDB(db);
      if (view) view->ShowProgress(iPercent);
      ProcessMessages();
    }
  }
  if (transaction) transaction->Commit();
  PS.iNbReaded = iStored;
  PS.iNbGeocoded = iGeocoded;
  PS.iInProgress = 100;
  PS.iState = bAllPositions ? pssDataGeocoded : pssToGeocode;
  PS.sError = sError;
  PS.UpdateToDB(db);
  if (view) view->ShowProgress(100);
  return sError.empty();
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

bool ImportSchedulerResources(TPlanifSimu& PS, const TUnitRows& rows, std::string& sError,
                              TSchedulerImportView* view, const TPlanifDb& db) {
  return ImportRows(PS, rows, sError, view, db, [&](const zyl::TZYLUnitData& u, int, bool& bPosition) {
    TResourceDetail r = ResourceOfUnit(u, PS.iTicketId);
    bPosition = r.iGeocoded == 100;
    if (r.InsertToDB(db)) return true;
    // Most often the unit is already a resource of the run: say so.
    sError += " Ressource " + IntToStr(u.iID) + " non enregistrée.";
    return false;
  });
}

bool ImportSchedulerSteps(TPlanifSimu& PS, const TItemRows& rows, std::string& sError, TSchedulerImportView* view,
                          const TPlanifDb& db) {
  return ImportRows(PS, rows, sError, view, db, [&](const TZYLPlanningItemConsoRecord& c, int k, bool& bPosition) {
    TPlanifDetail s = StepOfItem(c, k, PS.iTicketId);
    bPosition = s.iGeocoded == 100;
    if (s.InsertToDB(db)) return true;
    sError += " Etape " + IntToStr(c.plnItemMaster.OperationId) + " non enregistrée.";
    return false;
  });
}

TSchedulerImport::TSchedulerImport(TdmData& dm, const std::string& sSchedulerIniFile, const TPlanifDb& db)
    : sUrlBase(SchedulerBaseAddress(sSchedulerIniFile, "TFrmImportScheduler")),
      PS(std::make_unique<TPlanifSimu>()),
      dm_(dm),
      db_(db) {
  UnitProxy = zyl::GetIZYLUNIT(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Unit));
  PlanningProxy = zyl::GetIZYLPlanning(zyl::ZYLEndpoint(sUrlBase, zyl::TZYLInterface::Planning));
  Geocode = [this](TPlanifSimu& ps) {
    const bool bDone = GeocodePlanifSimu(dm_, ps, false, db_);
    ps.LoadFromDB(ps.iTicketId, db_);
    return bDone;
  };
}

TSchedulerImport::~TSchedulerImport() {
  // A planification that was never handed over must not stay selected once it is freed.
  if (dm_.WorkingSet.PSSelected() == PS.get() && PS) dm_.WorkingSet.SetPSSelected(nullptr);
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

  if (PS->iTicketId == -1) {
    try {
      PS->iTicketId = TicketOfItsOwn(dm_.GetNextTicketId(), db_);
    } catch (const std::exception& e) {
      LogDataModuleError("GetNextTicketId", e, "TFrmImportScheduler");
      PS->iTicketId = dm_.GetNextTicketId();
    }
  }
  PS->sName = sName;
  PS->sSrcFileName = PS->sDstFileName = PS->sSrcResourceFileName = PS->sDstResourceFileName = kSchedulerSource;
  PS->iNbResource = 0;
  PS->iQuantityMax = 1000;
  PS->iNbTourVisiteMax = 100;
  PS->iTourDurationMax = 720;
  PS->iQualityMin = 80;
  PS->iState = pssCreated;
  PS->sSeparator = ";";
  PS->sDataUser.clear();

  view.ShowInfo("Insertion en base de données");
  const bool bInserted = PS->InsertIntoDB(db_);
  phase(bInserted, "Insertion en base réussie", "Insertion en base échouée");
  if (!bInserted) {
    // Without its own row every later write would land on the run that holds the ticket.
    iResult = 0;
    PS->iTicketId = -1;
    outcome.sMessage = std::string(kImportFailed) + "\n" + failures.front();
    return outcome;
  }
  outcome.bStored = true;

  std::string sError;
  view.ShowInfo("Ressources : importation en cours");
  const bool bResources = ImportSchedulerResources(*PS, units, sError, &view, db_);
  phase(bResources, "Ressources : importation réussie", "Ressources : importation échouée - " + sError);

  view.ShowInfo("Etapes : importation en cours");
  const bool bSteps = ImportSchedulerSteps(*PS, items, sError, &view, db_);
  phase(bSteps, "Etapes : importation réussie", "Etapes : importation échouée - " + sError);

  view.ShowInfo("Géocodage en cours");
  bool bGeocoded = false;
  try {
    bGeocoded = Geocode(*PS);
  } catch (const std::exception& e) {
    LogDataModuleError("GeocodePlanifSimu", e, "TFrmImportScheduler");
  }
  phase(bGeocoded, "Géocodage terminé", "Géocodage terminé avec échec");

  dm_.WorkingSet.SetPSSelected(PS.get());

  outcome.bSucceeded = failures.empty();
  if (outcome.bSucceeded) {
    outcome.sMessage = kImportSuccess;
  } else {
    outcome.sMessage = kImportPartly;
    for (const std::string& s : failures) outcome.sMessage += "\n" + s;
  }
  return outcome;
}

}  // namespace tarnivo
