#include "data/import_steps.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "data/select_client.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

int TResourceTourList::AddItem(const std::string& sResCode, const std::string& sTourCode) {
  if (sResCode.empty() || sTourCode.empty() || ItemExist(sResCode, sTourCode) != nullptr) return -1;
  items_.push_back(std::make_unique<TResourceTour>(TResourceTour{sResCode, sTourCode}));
  return Count() - 1;
}

const TResourceTour* TResourceTourList::ItemExist(const std::string& sResCode, const std::string& sTourCode) const {
  for (const auto& item : items_)
    if (item->sResCode == sResCode && item->sTourCode == sTourCode) return item.get();
  return nullptr;
}

const TResourceTour* TResourceTourList::GetItem(int iIndex) const {
  return iIndex >= 0 && iIndex < Count() ? items_[static_cast<std::size_t>(iIndex)].get() : nullptr;
}

namespace {

int WholeDay(TDateTime dt) { return static_cast<int>(Trunc(dt)); }

// What the next line compares itself with. iDecision is the client the line ended with (a
// CLIID or kSelectNoClient), 0 when the line never got through the attachment.
struct TPreviousLine {
  bool bSet = false;
  std::string sLabel, sCodePays, sCodePostal, sCity;
  int iClientId = -1;
  int iDecision = 0;
};

bool SameClientData(const TPlanifDetail& s, const TPreviousLine& p) {
  return p.bSet && s.sLabel == p.sLabel && s.sCity == p.sCity && s.sCodePostal == p.sCodePostal &&
         s.sCodePays == p.sCodePays;
}

// The quantity of a step made of two: the same flux adds up; opposite fluxes keep the net
// quantity, its sign in the flux. Counted on 64 bits; false, the target untouched, when the
// result lies outside what a quantity may be.
bool MergeQuantity(TPlanifDetail& target, const TPlanifDetail& line, std::int64_t& iMerged) {
  const std::int64_t iTarget = target.iQuantity, iLine = line.iQuantity;
  int iFlux = target.iFlux;
  if (target.iFlux == line.iFlux) {
    iMerged = iTarget + iLine;
  } else {
    const std::int64_t iNet = iTarget * target.iFlux + iLine * line.iFlux;
    if (iNet != 0) iFlux = iNet < 0 ? -1 : 1;
    iMerged = iNet < 0 ? -iNet : iNet;
  }
  if (iMerged < kImportMinQuantity || iMerged > kImportMaxQuantity) return false;
  target.iFlux = iFlux;
  target.iQuantity = static_cast<int>(iMerged);
  return true;
}

class TStepImport {
public:
  TStepImport(const TPlanifDb& db, TInseeLookup insee, TPlanifSimu& PS, int iFirstDay, int iLastDay, bool bLink,
              bool bUpdateDuration, bool bUpdateHours, bool bGroup, bool bAddDuration, double dDefaultDuration,
              std::vector<std::string>* lIds, TResourceTourList* lResTour, TUnattendedImport* unattended)
      : db_(db), insee_(std::move(insee)), PS_(PS), iFirstDay_(iFirstDay), iLastDay_(iLastDay), bLink_(bLink),
        bUpdateDuration_(bUpdateDuration), bUpdateHours_(bUpdateHours), bGroup_(bGroup), bAddDuration_(bAddDuration),
        dDefaultDuration_(dDefaultDuration), lIds_(lIds), lResTour_(lResTour), unattended_(unattended),
        cSep_(PS.sSeparator.empty() ? ';' : PS.sSeparator[0]) {}

  // The records of the file, the header first, with the header's names and where each record
  // stands in the file.
  void Run(const std::vector<std::string>& lines, const std::vector<TStepFileColumn>& aKinds,
           const std::vector<std::string>& names, const TImportLineReport& lineReport);

  // The steps whose start was moved, by day, to follow the import's error text.
  std::string MovedText() const;

  std::string sError;
  int iSmallestDay = INT_MAX;
  int iLargestDay = INT_MIN + 1;
  int iReaded = 0;
  int iGeocoded = 0;
  bool bAllPositions = true;

private:
  void ResetStep(int k);
  void ReadColumns(const std::string& sLine, const std::vector<TStepFileColumn>& aKinds,
                   const std::vector<std::string>& names, TImportValueReader& read);
  // False, the line refused in read, when its validity ends before it begins.
  bool PrepareStep(int k, TImportValueReader& read);
  void AttachClient();
  bool LoadClient(int iId);
  void UpdateClient();
  void Complete();
  void LookForMergeTarget();
  // False when the user stops the import at an unknown resource; an unattended import keeps the
  // step unplanned and notes why.
  bool CheckResource();
  void SetStatus();
  // The last order of the stored tour of those codes on that day; 0 without one.
  static int StoredLastOrder(const TPlanifDetail& step, TDateTime dtDay, const TPlanifDb& db);
  bool Store();
  void AddLineNote(const std::string& sNote) { sLineNote_ += (sLineNote_.empty() ? "" : " ") + sNote; }
  // What the line's start became, for the software that dropped the file, in the answer's
  // language.
  std::string MovedNote() const;
  // The outcome of one data line: its step's id or "-1", and for an unattended import its note.
  void AddId(const std::string& sId, const std::string& sNote = {}) {
    if (lIds_) lIds_->push_back(sId);
    if (unattended_) unattended_->aNotes.push_back(sNote);
  }

  const TPlanifDb db_;
  const TInseeLookup insee_;
  TPlanifSimu& PS_;
  const int iFirstDay_, iLastDay_;
  const bool bLink_, bUpdateDuration_, bUpdateHours_, bGroup_, bAddDuration_;
  const double dDefaultDuration_;
  std::vector<std::string>* lIds_;
  TResourceTourList* lResTour_;
  TUnattendedImport* unattended_;
  const char cSep_;
  const std::string sDateFormat_ = ImportShortDateFormat();

  TPlanifDetail step_;
  TClientDetail client_;
  bool bClientLoaded_ = false;
  int iDecision_ = 0;
  std::unique_ptr<TPlanifDetail> mergeTarget_;
  TPreviousLine previous_;
  std::string sLastResCode_;
  bool bLastResExists_ = true;
  // What the line's step was given that its line did not say (an unattended import's note).
  std::string sLineNote_;
  std::unique_ptr<TDbQuery> insert_;
  // The file line of the record being read, and the names of the quantity and duration columns,
  // for a merge refused.
  std::size_t iLine_ = 0;
  std::string sQuantityColumn_ = "QUANTITE", sDurationColumn_ = "DUREE";
  // The start column's name when the line gave a start; the day its start was moved to (-1
  // when it stays) and the start the line gave; per day, the steps stored with a start moved
  // there, and the column's name.
  std::string sStartColumn_;
  int iMovedTo_ = -1;
  TDateTime dtGivenStart_ = 0;
  std::map<int, int> moved_;
  std::string sMovedColumn_;
  // Per tour and day, the last order its steps hold so far.
  std::map<std::tuple<std::string, std::string, TDateTime>, int> lastOrder_;
};

std::string TStepImport::MovedText() const {
  const std::string sDefault =
      "%d étape(s) déplacée(s) au %s : la date de leur colonne %c tombait hors de leurs jours de validité.";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_STEPS_MOVED", sDefault) : sDefault;
  std::string sText;
  for (const auto& [iDay, iCount] : moved_)
    sText += " " + FillPlaceholders(sLabel, {{'d', IntToStr(iCount)}, {'s', DateToStr(iDay)}, {'c', sMovedColumn_}});
  return sText;
}

std::string TStepImport::MovedNote() const {
  constexpr const char* kFormat = "dd/mm/yyyy hh:nn";
  return fmt::format(
      "La date {} de la colonne {} tombait hors des jours de validité de l'étape, du {} au {} : "
      "l'étape est placée le {}.",
      FormatDateTime(kFormat, dtGivenStart_), sStartColumn_, DateToStr(DateOf(step_.dtFrom)),
      DateToStr(DateOf(step_.dtTo)), FormatDateTime(kFormat, step_.dtStart));
}

void TStepImport::ResetStep(int k) {
  step_ = TPlanifDetail();
  step_.iTicketId = PS_.iTicketId;
  step_.iId = k;
  step_.sCodePays = "F";
  step_.dLati = kNoLatitude;
  step_.dLongi = kNoLongitude;
  step_.iGeocoded = 0;
  step_.dDuration = -1;
  step_.iQuantity = 0;
  step_.dtStart = 0;
  step_.iBeginSooner = -1;
  step_.iBeginLater = -1;
  step_.dtFrom = iFirstDay_;
  step_.dtTo = iLastDay_;
  step_.iClientId = -1;
  step_.iFlux = -1;
  step_.sLastStatus = kStepStatusCreated;
  client_ = TClientDetail();
  bClientLoaded_ = false;
  iDecision_ = 0;
  mergeTarget_.reset();
}

void TStepImport::ReadColumns(const std::string& sLine, const std::vector<TStepFileColumn>& aKinds,
                              const std::vector<std::string>& names, TImportValueReader& read) {
  sStartColumn_.clear();
  TLambertPairs lambert;
  const std::vector<std::string> values = SplitImportLine(sLine, cSep_, static_cast<int>(aKinds.size()), true);
  const auto codeOrUnplanned = [](const std::string& sValue) {
    return sValue.empty() ? TString10(kUnplannedCode) : TString10(sValue);
  };
  for (std::size_t i = 0; i < aKinds.size(); ++i) {
    const std::string sValue = CleanImportValue(values[i]);
    switch (aKinds[i]) {
      case scIgnored: break;
      case scName:
      case scCode: step_.sCode = sValue; break;
      case scLabel: step_.sLabel = sValue; break;
      case scCodePays: step_.sCodePays = sValue.empty() ? "F" : sValue; break;
      case scCodePostal: step_.sCodePostal = sValue; break;
      case scCodeInsee: step_.sCodeInsee = sValue; break;
      case scCity: step_.sCity = sValue; break;
      case scAddress: step_.sAddress = sValue; break;
      case scNumAddress: step_.sNumAddress = sValue; break;
      case scLati: step_.dLati = read.Latitude(i, sValue); break;
      case scLongi: step_.dLongi = read.Longitude(i, sValue); break;
      case scDuration: step_.dDuration = read.Duration(i, sValue, -1); break;
      case scQuantity: step_.iQuantity = read.Whole(i, sValue, kImportMinQuantity, kImportMaxQuantity, 0); break;
      case scDateStart:
        step_.dtStart = read.Date(i, sValue, sDateFormat_, iFirstDay_);
        if (!Trim(sValue).empty()) sStartColumn_ = i < names.size() ? names[i] : "DATE_DEBUT";
        break;
      case scDateFrom: step_.dtFrom = read.Date(i, sValue, sDateFormat_, iFirstDay_); break;
      case scDateTo: step_.dtTo = read.Date(i, sValue, sDateFormat_, iLastDay_); break;
      case scBeginSooner: step_.iBeginSooner = read.MinuteOfDay(i, sValue, -1); break;
      case scBeginLater: step_.iBeginLater = read.MinuteOfDay(i, sValue, -1); break;
      case scResCode:
        // A resource is named by its number, the line of the resource file.
        step_.sResCode = codeOrUnplanned(sValue);
        if (step_.sResCode != kUnplannedCode) read.Whole(i, sValue, 0, INT32_MAX, -1);
        break;
      case scTourCode: step_.sTourCode = codeOrUnplanned(sValue); break;
      case scStepOrder: step_.iStepOrder = read.Whole(i, sValue, kUnplannedOrder, kImportMaxStepOrder, -1); break;
      case scFlux: step_.iFlux = read.Flux(i, sValue); break;
      case scMasterTour: step_.sMasterTour = sValue; break;
      case scContactName: step_.sContactName = sValue; break;
      case scContactTel: step_.sContactTel = sValue; break;
      case scContactEmail: step_.sContactEmail = sValue; break;
      case scDataUser: step_.sDataUser = Trim(Utf8Left(sValue, 255)); break;
      case scXLambert93:
        lambert.dX93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case scYLambert93:
        lambert.dY93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case scXLambert2E:
        lambert.dX2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case scYLambert2E:
        lambert.dY2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
    }
  }
  ApplyInseeCode(step_.sCodePostal, step_.sCodeInsee, step_.sCity, insee_);
  ApplyLambertPairs(lambert, step_.dLati, step_.dLongi);
}

// Label, dates and position once the columns are read.
bool TStepImport::PrepareStep(int k, TImportValueReader& read) {
  if (step_.sLabel.empty()) step_.sLabel = step_.sCode;
  step_.sCode = Utf8Left(step_.sCode, 20);
  if (step_.dtFrom == 0) step_.dtFrom = iFirstDay_;
  if (step_.dtTo == 0) step_.dtTo = iLastDay_;
  iMovedTo_ = -1;
  // A step valid on no day is no step: its start would be moved to a day after its last one.
  if (step_.dtTo != 0 && WholeDay(step_.dtFrom) > WholeDay(step_.dtTo)) {
    read.RefuseRecord(ImportValidityReversedText(read.LineIndex(), step_.dtFrom, step_.dtTo));
    return false;
  }
  if (step_.dtStart < step_.dtFrom || step_.dtStart > step_.dtTo) {
    // A start the file gave is moved to a day it did not say: the report tells.
    if (!sStartColumn_.empty() && WholeDay(step_.dtStart) != WholeDay(step_.dtFrom)) {
      iMovedTo_ = WholeDay(step_.dtFrom);
      dtGivenStart_ = step_.dtStart;
    }
    step_.dtStart = DateOf(step_.dtFrom) + TimeOf(step_.dtStart);
  }
  iSmallestDay = std::min(iSmallestDay, WholeDay(step_.dtFrom));
  iLargestDay = std::max(iLargestDay, WholeDay(step_.dtTo));
  if (HasPosition(step_.dLati, step_.dLongi)) {
    step_.iGeocoded = 100;
    ++iGeocoded;
  } else {
    bAllPositions = false;
  }
  if (step_.dtFrom == 0) step_.dtFrom = DateOf(step_.dtStart);
  if (step_.dtTo == 0) step_.dtTo = DateOf(step_.dtStart) + 1;
  step_.sLabel = Trim(step_.sLabel);
  if (step_.sLabel.empty()) {
    step_.sLabel = fmt::format("Etape{:03d}", k);
    iDecision_ = kSelectNoClient;
  }
  return true;
}

bool TStepImport::LoadClient(int iId) {
  client_ = TClientDetail();
  client_.LoadFromDB(iId, db_);
  bClientLoaded_ = client_.iId > 0;
  return bClientLoaded_;
}

// The chosen client takes the step's duration and hours when asked to.
void TStepImport::UpdateClient() {
  bool bChanged = false;
  if (bUpdateDuration_ && step_.dDuration > -1) {
    client_.dDuration = step_.dDuration;
    bChanged = true;
  }
  if (bUpdateHours_) {
    // A week covers every weekday: a longer range changes nothing more.
    const int iFirst = WholeDay(step_.dtFrom);
    const int iLast = std::min(WholeDay(step_.dtTo), iFirst + 6);
    for (int iDay = iFirst; iDay <= iLast; ++iDay) {
      const int w = DayOfTheWeek(iDay);
      if (ClientOpenMinute(client_, w) != 0 && step_.iBeginSooner >= 0)
        ClientOpenMinute(client_, w) = step_.iBeginSooner;
      if (ClientCloseMinute(client_, w) != 1440 && step_.iBeginLater >= 0)
        ClientCloseMinute(client_, w) = step_.iBeginLater;
    }
    bChanged = true;
  }
  if (bChanged) (void)client_.UpdateToDB(db_);  // the step keeps its client; a failure is logged by the client
}

void TStepImport::AttachClient() {
  int iId = 0;
  if (SameClientData(step_, previous_) && previous_.iDecision != 0) {
    iId = previous_.iDecision;
  } else {
    bool bUnique = false;
    TZYLArrayOfId ids;
    FindClientIds(step_.sLabel, step_.sAddress, step_.sCodePostal, step_.sCity, bUnique, ids, db_);
    iId = bUnique && !ids.empty() ? ids.front()
                                  : SelectClient(step_.sLabel, step_.sCodePays, step_.sCity, true, ids, step_.sAddress,
                                                 step_.sCodePostal, db_);
  }
  if (iId > 0 && !LoadClient(iId)) iId = kSelectNewClient;
  if (iId > 0) {
    step_.iClientId = iId;
    step_.sLabel = client_.sName;
    UpdateClient();
    Complete();
    if (bGroup_) LookForMergeTarget();
  } else if (iId == kSelectNewClient) {
    // A client made from a step without duration would keep the "not given" -1.
    TPlanifDetail source = step_;
    if (source.dDuration == -1) source.dDuration = dDefaultDuration_;
    iId = CreateClientFromStep(source, db_);
    if (iId > 0) {
      step_.iClientId = iId;
      LoadClient(iId);
    }
  }
  iDecision_ = iId > 0 ? iId : kSelectNoClient;
}

void TStepImport::Complete() {
  const TClientDetail* client = bClientLoaded_ ? &client_ : nullptr;
  if (step_.dDuration == -1 && bLink_ && client) step_.dDuration = client->dDuration;
  if (step_.dDuration == -1) step_.dDuration = dDefaultDuration_;
  const int w = DayOfTheWeek(step_.dtFrom);
  if (step_.iBeginSooner == -1 && client) step_.iBeginSooner = client->GetDayOpen(w);
  if (step_.iBeginSooner == -1) step_.iBeginSooner = 0;
  if (step_.iBeginLater == -1 && client) step_.iBeginLater = client->GetDayClose(w);
  if (step_.iBeginLater == -1) step_.iBeginLater = 1440;
  if (client && !HasPosition(step_.dLati, step_.dLongi)) {
    step_.dLati = client->dLati;
    step_.dLongi = client->dLongi;
    step_.iGeocoded = client->iGeocoded;
  }
}

// The step of that client and days that the line joins. One connection serves the inserts and
// the look-up, so the previous line's step is found at once.
void TStepImport::LookForMergeTarget() {
  auto target = LoadStepOfClient(step_.iClientId, WholeDay(step_.dtFrom), WholeDay(step_.dtTo), db_);
  if (target->iId > 0) {
    mergeTarget_ = std::move(target);
    return;
  }
  if (previous_.bSet && (previous_.iClientId == step_.iClientId || SameClientData(step_, previous_)))
    WriteImportLog(db_.sConnection, 0, 0, 1, step_.sLabel + " Id non trouvé" + IntToStr(step_.iClientId));
}

bool TStepImport::CheckResource() {
  if (step_.sResCode == kUnplannedCode) return true;
  const std::string sCode = step_.sResCode;
  const int iResource = StrToInt(sCode);
  if (sCode != sLastResCode_) {
    sLastResCode_ = sCode;
    TResourceDetail resource;
    bLastResExists_ = resource.LoadFromDB(1, iResource, db_);
    // Nobody answers an unattended import: it goes on, as the dispatcher's "Oui" does.
    if (!bLastResExists_ && !unattended_ &&
        !AskConfirmation("Erreur",
                         fmt::format("La ressource \"{}\" n'existe pas. Voulez-vous continuer l'importation ?", sCode)))
      return false;
  }
  if (!bLastResExists_) {
    step_.UnPlan();
    // The note answers the software that dropped the file, in the answer's language.
    AddLineNote(fmt::format("La ressource \"{}\" n'existe pas : l'étape est importée non planifiée.", sCode));
  }
  return true;
}

void TStepImport::SetStatus() {
  if (step_.IsUnPlanned()) {
    step_.sLastStatus = kStepStatusCreated;
    step_.sResCode = kUnplannedCode;
    step_.sTourCode = kUnplannedCode;
    step_.iStepOrder = kUnplannedOrder;
  } else {
    step_.sLastStatus = kStepStatusPlanned;
    // A line without its place follows the tour of its day, as stored and as this file has
    // filled it so far: its line number would be an order of no use to the tour.
    const TDateTime dtDay = DateOf(step_.dtStart != 0 ? step_.dtStart : step_.dtFrom);
    const auto key = std::make_tuple(step_.sResCode.str(), step_.sTourCode.str(), dtDay);
    auto it = lastOrder_.find(key);
    if (it == lastOrder_.end()) it = lastOrder_.emplace(key, StoredLastOrder(step_, dtDay, db_)).first;
    if (mergeTarget_) return;
    if (step_.iStepOrder == kUnplannedOrder)
      step_.iStepOrder = ++it->second;
    else
      it->second = std::max(it->second, step_.iStepOrder);
  }
}

int TStepImport::StoredLastOrder(const TPlanifDetail& step, TDateTime dtDay, const TPlanifDb& db) {
  TPlanifDetailList tour;
  if (!tour.LoadFromDB(kWorkingTicketId, 0, 0, -1, step.sResCode.str(), step.sTourCode.str(), db)) return 0;
  tour.KeepToursOf(dtDay, dtDay + 1);
  int iLast = 0;
  for (const auto& s : tour) iLast = std::max(iLast, s->iStepOrder);
  return iLast;
}

bool TStepImport::Store() {
  if (!mergeTarget_) return step_.InsertToDB2(insert_.get());
  TPlanifDetail& target = *mergeTarget_;
  std::int64_t iMerged = 0;
  if (!MergeQuantity(target, step_, iMerged))
    throw Exception(Trim(ImportValueRefusedText(iLine_, sQuantityColumn_, IntToStr(iMerged),
                                                IntToStr(kImportMinQuantity), IntToStr(kImportMaxQuantity))));
  target.iBeginSooner = std::max(target.iBeginSooner, step_.iBeginSooner);
  target.iBeginLater = std::min(target.iBeginLater, step_.iBeginLater);
  if (bAddDuration_) {
    const double dDuration = target.dDuration + step_.dDuration;
    if (!(dDuration <= kImportMaxDurationMinutes))
      throw Exception(Trim(ImportValueRefusedText(iLine_, sDurationColumn_, FloatToStr(dDuration, '.'), "0",
                                                  FloatToStr(kImportMaxDurationMinutes, '.'))));
    target.dDuration = dDuration;
  }
  if (!target.UpdateToDB(db_)) return false;
  step_.iId = target.iId;
  return true;
}

void TStepImport::Run(const std::vector<std::string>& lines, const std::vector<TStepFileColumn>& aKinds,
                      const std::vector<std::string>& names, const TImportLineReport& lineReport) {
  for (std::size_t i = 0; i < aKinds.size() && i < names.size(); ++i) {
    if (aKinds[i] == scQuantity) sQuantityColumn_ = names[i];
    if (aKinds[i] == scDuration) sDurationColumn_ = names[i];
  }
  insert_ = std::make_unique<TDbQuery>(db_.sConnection, PlanifDetailInsertSQL(false));
  insert_->Prepare();
  const int iLines = static_cast<int>(lines.size());
  int iLastPercent = -1;
  for (int k = 1; k < iLines; ++k) {
    const std::string sLine = PrepareImportLine(lines[static_cast<std::size_t>(k)], cSep_, false);
    if (IsBlankImportRecord(sLine, cSep_)) {
      AddId("-1");
      continue;
    }
    ResetStep(k);
    sLineNote_.clear();
    std::string sFileLabel, sId = "-1";
    // What this line adds to the error text is its own note.
    const std::size_t iErrorsBefore = sError.size();
    bool bStop = false;
    try {
      const std::size_t iLine = static_cast<std::size_t>(k) < lineReport.aFirstLine.size()
                                    ? lineReport.aFirstLine[static_cast<std::size_t>(k)]
                                    : static_cast<std::size_t>(k);
      iLine_ = iLine;
      TImportValueReader read(iLine, names, sError);
      ReadColumns(sLine, aKinds, names, read);
      // A line with a value refused creates nothing: its note says why.
      if (!read.Refused() && PrepareStep(k, read)) {
        sFileLabel = step_.sLabel;
        if (bLink_ && iDecision_ == 0) AttachClient();
        Complete();
        bStop = !CheckResource();
        if (!bStop) {
          SetStatus();
          if (Store()) {
            ++iReaded;
            if (iMovedTo_ != -1) {
              ++moved_[iMovedTo_];
              sMovedColumn_ = sStartColumn_;
              AddLineNote(MovedNote());
            }
            if (lResTour_) lResTour_->AddItem(step_.sResCode, step_.sTourCode);
            sId = IntToStr(step_.iId);
          }
        }
      }
    } catch (const std::exception& e) {
      sError += " ";
      sError += e.what();
    }
    if (!bStop) {
      std::string sNote = Trim(sError.substr(iErrorsBefore));
      if (sId == "-1" && sNote.empty()) sNote = "La ligne n'a pas pu être enregistrée.";
      if (!sLineNote_.empty()) sNote += (sNote.empty() ? "" : " ") + sLineNote_;
      AddId(sId, sNote);
    }
    previous_ = {true,
                 sFileLabel.empty() ? step_.sLabel : sFileLabel,
                 step_.sCodePays,
                 step_.sCodePostal,
                 step_.sCity,
                 step_.iClientId,
                 iDecision_};
    if (bStop) break;
    const int iPercent = static_cast<int>(static_cast<long long>(k) * 100 / iLines);
    if (iPercent != iLastPercent) {
      iLastPercent = iPercent;
      PS_.iInProgress = iPercent;
      PS_.iNbReaded = iReaded;
      (void)PS_.UpdateToDB(db_);  // progress only; a failure is logged by the run
      ProcessMessages();
    }
  }
  insert_.reset();
}

// The client chooser set aside while it lives, when asked to.
class TChooserAside {
public:
  explicit TChooserAside(bool bAside) : bAside_(bAside), chooser_(bAside ? SetClientChooser(nullptr) : nullptr) {}
  ~TChooserAside() {
    if (bAside_) SetClientChooser(chooser_);
  }
  TChooserAside(const TChooserAside&) = delete;
  TChooserAside& operator=(const TChooserAside&) = delete;

private:
  bool bAside_;
  TClientChooser* chooser_;
};

}  // namespace

bool ImportStepFile(TPlanifSimu& PS, int& iFirstDay, int& iLastDay, bool bCheckOnly, bool bLinkToClient,
                    bool bUpdateClientDuration, bool bUpdateClientOpenHours, bool bGroupStep,
                    bool bAddDurationGroupStep, double dDefaultDuration, std::string& sErrorOut,
                    const std::string& sInseeConnection, const TPlanifDb& db, std::vector<std::string>* lIds,
                    TResourceTourList* lResTour, const std::vector<std::string>* pLines,
                    TUnattendedImport* unattended) {
  sErrorOut.clear();
  SetDecimalSeparator('.');
  std::vector<std::string> lines;
  try {
    // The file may lie in the watched folder, where others write: a link there is not followed.
    lines = pLines ? *pLines : ReadImportLines(PS.sSrcFileName, false);
  } catch (const std::exception& e) {
    sErrorOut = e.what();
    return false;
  }
  if (lines.empty()) {
    PS.sError = fmt::format("Le fichier \"{}\" est vide", PS.sSrcFileName);
    PS.iState = pssError;
    if (!bCheckOnly) (void)PS.UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    sErrorOut = PS.sError;
    return false;
  }

  const char cSep = PS.sSeparator.empty() ? ';' : PS.sSeparator[0];
  TImportLineReport lineReport;
  lines = JoinQuotedLines(std::move(lines), cSep, &lineReport);
  std::vector<TStepFileColumn> aKinds;
  std::vector<std::string> names;
  std::string sHeaderError;
  const bool bHeaderOk = ReadStepHeader(lines[0], cSep, aKinds, sHeaderError, &names);
  PS.sDataUser.clear();
  if (bCheckOnly) {
    sErrorOut = sHeaderError;
    return bHeaderOk;
  }

  TDbTransaction transaction(db.sConnection);
  std::vector<std::string> ownIds;
  TResourceTourList ownPairs;
  if (unattended && !lIds) lIds = &ownIds;
  if (unattended && !lResTour) lResTour = &ownPairs;
  TStepImport import(db, InseeLookupOf(sInseeConnection, db), PS, iFirstDay, iLastDay, bLinkToClient,
                     bUpdateClientDuration, bUpdateClientOpenHours, bGroupStep, bAddDurationGroupStep, dDefaultDuration,
                     lIds, lResTour, unattended);
  if (bHeaderOk) {
    PS.iState = pssImporting;
    (void)PS.UpdateToDB(db);  // the state shown while importing; the end's write is checked
    // Nobody would answer the client choice of an unattended import.
    const TChooserAside aside(unattended != nullptr);
    import.Run(lines, aKinds, names, lineReport);
  }
  PS.iNbReaded = import.iReaded;
  PS.iNbGeocoded = import.iGeocoded;
  PS.iInProgress = 100;
  PS.iState = !bHeaderOk ? pssError : import.bAllPositions ? pssDataGeocoded : pssToGeocode;
  PS.sError =
      sHeaderError + (bHeaderOk ? StrayQuotesText(lineReport) : std::string()) + import.sError + import.MovedText();
  // Not stored, the run would keep its importing state over steps it no longer names.
  if (!PS.UpdateToDB(db)) {
    sErrorOut = kRunNotStored;
    return false;
  }
  if (import.iSmallestDay != INT_MAX) iFirstDay = import.iSmallestDay;
  if (import.iLargestDay != INT_MIN + 1) iLastDay = import.iLargestDay;
  if (unattended) unattended->Taken(*lIds, *lResTour, unattended->aNotes, iFirstDay, iLastDay);
  transaction.Commit();
  return true;
}

}  // namespace tarnivo
