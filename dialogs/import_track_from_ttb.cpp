/*
 * Turns the recorded tracks of vehicles into planned steps, one tour per vehicle, through a
 * three-step wizard: tour name, vehicles, then the run itself. For each checked vehicle,
 * LoadVehicleData fetches positions, standstills and idle times, and MergeTrackRows joins them by
 * time into lvTracks, whose checked rows ImportVehicle stores as steps. lvTracks and the FiNb
 * counters hold one vehicle at a time, so loading, counting and storing must follow each other for
 * one vehicle before the next begins. The whole import runs in one transaction, and the working
 * set is read back from the database once it has ended, whether it succeeded or failed.
 */
#include "dialogs/import_track_from_ttb.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_utc.h"
#include "data/ttw_reports.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_string10.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// Indexed by the filter's drop-down position: the value n means that one position in n is checked
// for import.
constexpr std::array<int, 7> kFilterSteps = {1, 2, 5, 10, 20, 30, 50};
// The period list and the report request number the same choices differently: today is 0 in the
// first and 1 in the second. TrackPeriodRequest converts between them, so an index of one must not
// be used as the other.
constexpr int kPeriodToday = 0, kPeriodYesterday = 1, kPeriodCustom = 2;
constexpr int kRangeCustom = 0, kRangeToday = 1, kRangeYesterday = 2;
// Longest span, in days, of one position request when the period is a custom one; TrackSlices cuts
// by it.
constexpr double kSliceDays = 2;
// The answer of a period without records; nothing to tell the user.
constexpr const char* kTTWNoData = "63";
constexpr int kProcessEveryRows = 10;

// The report's counts, each in the chosen language.
std::string Plural(int n, const char* sOne, const char* sMany) {
  // Zero takes the singular, as French does: 0 and 1 give " étape créée sur ", 2 gives the plural.
  // The number is part of the text handed to the translation.
  return TranslateText(std::to_string(n) + (n > 1 ? sMany : sOne));
}

// An answer's error other than "0" and "63": the box, and the import goes on.
template <class List>
void ReportFetchError(const List* list, const char* sText) {
  if (list && list->ErrorId != "0" && list->ErrorId != kTTWNoData)
    DisplayErrorBox(sText, fmt::format("[{}] {}", list->ErrorId, list->ErrorString));
}

// Leaves iNumber and bChecked to MergeTrackRows, which alone knows the row's place in the merged
// list. iIndex is the record's slot in its own source list, not its row.
TTrackRow RowOf(TTrackKind eKind, int iIndex, TDateTime dtTime, int iDuration, double dLati, double dLongi,
                const std::string& sPosText) {
  TTrackRow row;
  row.eKind = eKind;
  row.iIndex = iIndex;
  row.dtTime = dtTime;
  row.iDuration = iDuration;
  row.dLati = dLati;
  row.dLongi = dLongi;
  if (eKind != tkPosition) row.sPosText = sPosText;
  return row;
}

// The next slot holding a record, from i on.
template <class T>
std::size_t NextRecord(const std::vector<std::unique_ptr<T>>& items, std::size_t i) {
  while (i < items.size() && !items[i]) ++i;
  return i;
}

}  // namespace

namespace {

using TTrackTable = TColumnTable<TTrackColumn, TTrackRow>;

const TTrackTable& TrackTable() {
  using C = TTrackColumn;
  using R = TTrackRow;
  using K = TCompareKind;
  // Built once, on first use. Date and duration sort on the number given by their second function,
  // because the shown text would sort wrongly: "02/01" comes before "31/12" whatever the year.
  // Times are held in UTC and turned to local time only for display.
  static const TTrackTable table({
      {C::trcNumber, "N°", K::ckSmart, [](const R& r) { return std::to_string(r.iNumber); }},
      {C::trcTime, "Date", K::ckKey,
       [](const R& r) { return FormatDateTime("dd/mm/yyyy hh:nn:ss", UtcToLocalTime(r.dtTime)); },
       [](const R& r) { return r.dtTime; }},
      {C::trcDuration, "Durée", K::ckKey,
       [](const R& r) { return r.eKind == tkPosition ? std::string() : TrackDurationText(r.iDuration); },
       [](const R& r) { return static_cast<double>(r.iDuration); }},
      {C::trcPlace, "Adresse", K::ckText, [](const R& r) { return r.sPosText; }},
      {C::trcLati, "Latitude", K::ckSmart, [](const R& r) { return fmt::format("{:.6f}", r.dLati); }},
      {C::trcLongi, "Longitude", K::ckSmart, [](const R& r) { return fmt::format("{:.6f}", r.dLongi); }},
  });
  return table;
}

}  // namespace

const TListColumns& TrackColumns() { return TrackTable().Columns(); }

TListRows TrackListRows(const std::vector<TTrackRow>& rows) {
  TListRows list = TrackTable().Rows(rows);
  // Relies on the table giving one list row per track row in the same order, as both are walked
  // with one index. A standstill takes image 0, an idle time image 1.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TTrackRow& r = rows[i];
    list[i].iImage = r.eKind == tkPosition ? kNoImage : r.eKind == tkStandStill ? 0 : 1;
    list[i].iCheck = r.bChecked ? 1 : 0;
  }
  return list;
}

const TListColumns& VehicleColumns() {
  // VehicleListRows fills its cells in this order, number then name; a column added here needs its
  // cell there.
  static const TListColumns columns = {{"Id."}, {"Nom", TCompareKind::ckText}};
  return columns;
}

const TListColumns& ReportColumns() {
  static const TListColumns columns = {{"", TCompareKind::ckText}};
  return columns;
}

// An index outside the list, such as -1 when nothing is chosen, gives 1, so that every position is
// kept. Index 3 gives 10.
int PositionFilterStep(int iFilterIndex) {
  return iFilterIndex >= 0 && iFilterIndex < static_cast<int>(kFilterSteps.size())
             ? kFilterSteps[static_cast<std::size_t>(iFilterIndex)]
             : 1;
}

// Today and yesterday are sent as a pattern with zero dates. Any other index is a custom range of
// whole local days, sent in UTC and ending at the midnight after the last day: from 3 May to 3 May
// covers 3 May 00:00 to 4 May 00:00.
TTrackPeriod TrackPeriodRequest(int iPeriodIndex, TDateTime dtDayFrom, TDateTime dtDayTo) {
  if (iPeriodIndex == kPeriodToday) return {kRangeToday, 0, 0};
  if (iPeriodIndex == kPeriodYesterday) return {kRangeYesterday, 0, 0};
  return {kRangeCustom, LocalTimeToUtc(Trunc(dtDayFrom)), LocalTimeToUtc(Trunc(dtDayTo) + 1.0)};
}

std::vector<std::pair<TDateTime, TDateTime>> TrackSlices(TDateTime dtFrom, TDateTime dtTo) {
  // A span of two days or less is returned as it stands, even an empty or reversed one, so the
  // caller gets at least one slice.
  if (dtTo - dtFrom <= kSliceDays) return {{dtFrom, dtTo}};
  std::vector<std::pair<TDateTime, TDateTime>> slices;
  for (TDateTime s = dtFrom; s < dtTo;) {
    // Each slice starts where the one before ended and the last is cut at dtTo: five days give two
    // slices of two days and one of one day.
    const TDateTime e = std::min(s + kSliceDays, dtTo);
    slices.emplace_back(s, e);
    s = e;
  }
  return slices;
}

// Parts that are zero are left out and spare seconds are dropped: 86700 gives "1 jour 5 min", 3600
// gives "1 h", and 59 gives "< 1 min".
std::string TrackDurationText(int iSeconds) {
  const int iDays = iSeconds / 86400, iHours = (iSeconds % 86400) / 3600, iMinutes = (iSeconds % 3600) / 60;
  if (iDays == 0 && iHours == 0 && iMinutes == 0) return "< 1 min";
  std::vector<std::string> parts;
  if (iDays > 0) parts.push_back(iDays == 1 ? "1 jour" : fmt::format("{} jours", iDays));
  if (iHours > 0) parts.push_back(fmt::format("{} h", iHours));
  if (iMinutes > 0) parts.push_back(fmt::format("{} min", iMinutes));
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
  return s;
}

// A three-way merge that compares only the next record of each list, so each list must already be
// in time order. A null list counts as empty. Each record that gets a row has its Tag set to that
// row's number, counted from 1, which links the source lists back to the merged one.
std::vector<TTrackRow> MergeTrackRows(TTTWTracksList* tracks, TTTWStandStillsList* stops, TTTWIdleExceptionsList* immo,
                                      bool bImportPos, int iFilterStep) {
  static const std::vector<std::unique_ptr<TTTWTracks>> kNoTracks;
  static const std::vector<std::unique_ptr<TTTWStandStills>> kNoStops;
  static const std::vector<std::unique_ptr<TTTWIdleException>> kNoImmo;
  const auto& t = tracks ? tracks->Items() : kNoTracks;
  const auto& s = stops ? stops->Items() : kNoStops;
  const auto& m = immo ? immo->Items() : kNoImmo;
  const int iStep = std::max(iFilterStep, 1);
  std::vector<TTrackRow> rows;
  rows.reserve((bImportPos ? t.size() : 0) + s.size() + m.size());
  // The three cursors always rest on a slot that holds a record or on the end of their list, which
  // is why the comparisons below can read through them without a null test.
  std::size_t it = NextRecord(t, 0), is = NextRecord(s, 0), im = NextRecord(m, 0);
  int iTrackPlace = 0;
  while (it < t.size() || is < s.size() || im < m.size()) {
    // On equal times a position goes before a standstill, and a standstill before an idle time:
    // with all three at 10:00 the rows come out in that order.
    const bool bTrack = it < t.size() && (is >= s.size() || t[it]->dtPosTime <= s[is]->dtStartTime) &&
                        (im >= m.size() || t[it]->dtPosTime <= m[im]->dtStartTime);
    const bool bStop = !bTrack && is < s.size() && (im >= m.size() || s[is]->dtStartTime <= m[im]->dtStartTime);
    if (bTrack) {
      TTTWTracks& r = *t[it];
      if (bImportPos) {
        rows.push_back(RowOf(tkPosition, static_cast<int>(it), r.dtPosTime, 0, r.dLatitude, r.dLongitude, {}));
        // The filter only unchecks positions, it does not remove them. With a step of 5, the
        // positions at places 0, 5 and 10 are checked; standstills and idle times are always
        // checked and do not count as places.
        rows.back().bChecked = iTrackPlace % iStep == 0;
        r.Tag = static_cast<int>(rows.size());
      }
      ++iTrackPlace;
      it = NextRecord(t, it + 1);
      // Without positions the cursor still moves past the record, but no row was added: going on
      // would number the previous row again, or read the back of an empty list.
      if (!bImportPos) continue;
    } else if (bStop) {
      TTTWStandStills& r = *s[is];
      rows.push_back(
          RowOf(tkStandStill, static_cast<int>(is), r.dtStartTime, r.iDuration, r.dLatitude, r.dLongitude, r.sPosText));
      rows.back().bChecked = true;
      r.Tag = static_cast<int>(rows.size());
      is = NextRecord(s, is + 1);
    } else {
      TTTWIdleException& r = *m[im];
      rows.push_back(
          RowOf(tkIdle, static_cast<int>(im), r.dtStartTime, r.iDuration, r.dLatitude, r.dLongitude, r.sPosText));
      rows.back().bChecked = true;
      r.Tag = static_cast<int>(rows.size());
      im = NextRecord(m, im + 1);
    }
    // Same number as the record's Tag. It is the one named in the report when a step fails.
    rows.back().iNumber = static_cast<int>(rows.size());
  }
  return rows;
}

std::string TrackSelectionDetail(int iNbData, int iNbPos, int iNbStop, int iNbImmo) {
  // Each fragment is translated on its own, with its number in it. Counts of 12, 10, 2 and 0 give
  // "12 étapes dont 10 positions, 2 arrêts, aucune immobilisation".
  const auto count = [](int n, const char* sNone, const char* sOne, const char* sMany) {
    return TranslateText(n == 0 ? std::string(sNone) : n == 1 ? std::string(sOne) : std::to_string(n) + sMany);
  };
  return TranslateText(iNbData == 1 ? std::string("1 étape dont ") : std::to_string(iNbData) + " étapes dont ") +
         count(iNbPos, "aucune position, ", "1 position, ", " positions, ") +
         count(iNbStop, "aucun arrêt, ", "1 arrêt, ", " arrêts, ") +
         count(iNbImmo, "aucune immobilisation", "1 immobilisation", " immobilisations");
}

std::string TourCreatedDetail(int iCreated, int iSelected) {
  // 3 created out of 5 selected gives "3 étapes créées sur 5 étapes sélectionnées".
  return Plural(iCreated, " étape créée sur ", " étapes créées sur ") +
         Plural(iSelected, " étape sélectionnée", " étapes sélectionnées");
}

std::string ToursCreatedDetail(int iTours) {
  return Plural(iTours, " tournée a été créée", " tournées ont été créées");
}

// The order in brackets is the step's order in its tour, not the row's number in the track list:
// the two differ as soon as a row is unchecked or the tour already has steps.
std::string TrackStepLabel(int iOrder, const TTrackRow& row) {
  const std::string sKind = row.eKind == tkPosition     ? std::string("Position")
                            : row.eKind == tkStandStill ? "Arrêt " + row.sPosText
                                                        : "Immo " + row.sPosText;
  return "[" + std::to_string(iOrder) + "] " + sKind;
}

// ---- The wizard ----

TImportTrackTTBPresenter::TImportTrackTTBPresenter(TTrackImportRoles roles, TTrackImportNotices notices)
    : roles_(std::move(roles)), notices_(std::move(notices)) {}

void TImportTrackTTBPresenter::FormCreate() {
  iResult = 0;
  FiCurrentAgentStep = 0;
  dtpTrackFrom = Date();
  dtpTrackTo = dtpTrackFrom;
  // The buttons are set before the vehicles are fetched, as LoadVehicles may stop on an error box.
  ShowStep();
  LoadVehicles();
}

const TTTWObject* TImportTrackTTBPresenter::Vehicle(int iRow) const {
  // Goes from the row to its slot in FObjects, and gives null for a row out of range or when no
  // list was loaded. The record belongs to FObjects, so the pointer must not be kept across
  // LoadVehicles, which replaces that list.
  if (!FObjects || iRow < 0 || iRow >= static_cast<int>(lvVehiTrack.size())) return nullptr;
  return FObjects->GetItem(lvVehiTrack[static_cast<std::size_t>(iRow)].iObject);
}

TListRows TImportTrackTTBPresenter::VehicleListRows() const {
  TListRows list;
  for (std::size_t i = 0; i < lvVehiTrack.size(); ++i) {
    // Not tested for null: LoadVehicles makes rows only for slots that hold a record.
    const TTTWObject* v = Vehicle(static_cast<int>(i));
    list.push_back(
        {static_cast<int>(i), kNoImage, lvVehiTrack[i].bChecked ? 1 : 0, {v->sObjectNo, v->sObjectName}, {}, {}});
  }
  return list;
}

TListRows TImportTrackTTBPresenter::ReportListRows() const {
  TListRows list;
  for (std::size_t i = 0; i < lvReport.size(); ++i)
    list.push_back({static_cast<int>(i), lvReport[i].iIcon, kNoCheck, {lvReport[i].sText}, {}, {}});
  return list;
}

void TImportTrackTTBPresenter::LoadVehicles() {
  // The rows hold indexes into FObjects, so they go before that list is replaced. If no answer
  // comes, the list stays empty.
  lvVehiTrack.clear();
  FObjects = TTTWReports(roles_.account).Vehicles();
  if (!FObjects) return;
  if (FObjects->ErrorId != "0")
    DisplayErrorBox("Erreur lors du chargement des véhicules TomTom",
                    fmt::format("[{}] {}", FObjects->ErrorId, FObjects->ErrorString));
  // Keeps the slot's index rather than the row's, so that an empty slot does not shift the
  // vehicles after it. Every vehicle starts checked.
  for (int i = 0; i < FObjects->Count(); ++i)
    if (FObjects->GetItem(i)) lvVehiTrack.push_back({i, true});
}

void TImportTrackTTBPresenter::ShowStep() {
  btnPreviousEnabled = FiCurrentAgentStep > 0;
  btnNextEnabled = FiCurrentAgentStep < 2;
  // On the last step the button is left as it was: btnNextClick turns it on once it has checked
  // the vehicles.
  if (FiCurrentAgentStep < 2) btnValidEnabled = false;
  if (FiCurrentAgentStep == 2) {
    // The report starts afresh each time the last step is shown, otherwise going back and forth
    // would repeat its heading.
    lvReport.clear();
    const auto checked =
        std::count_if(lvVehiTrack.begin(), lvVehiTrack.end(), [](const TVehicleRow& v) { return v.bChecked; });
    AddReport(checked > 1 ? "Prêt à créer les tournées !" : "Prêt à créer la tournée !", "", 0);
    AddReport("----", "", -1);
  }
}

// Each step is left only when its input is complete: a tour name that is not blank, then at least
// one checked vehicle. The name is kept trimmed because it becomes the start of each tour code.
void TImportTrackTTBPresenter::btnNextClick() {
  if (FiCurrentAgentStep == 0) {
    edNewTour = Trim(edNewTour);
    if (edNewTour.empty()) {
      DisplayErrorBox("Vous devez renseigner l'identifiant de la tournée");
      return;
    }
    FiCurrentAgentStep = 1;
  } else if (FiCurrentAgentStep == 1) {
    const bool bAny =
        std::any_of(lvVehiTrack.begin(), lvVehiTrack.end(), [](const TVehicleRow& v) { return v.bChecked; });
    if (!bAny) {
      btnValidEnabled = false;
      DisplayErrorBox("Vous devez sélectionner au moins un véhicule.");
      return;
    }
    FiCurrentAgentStep = 2;
    ShowStep();
    // Set after ShowStep, which does not enable it, and followed by a return so that the report is
    // not built a second time.
    btnValidEnabled = true;
    return;
  }
  ShowStep();
}

void TImportTrackTTBPresenter::btnPreviousClick() {
  if (FiCurrentAgentStep > 0) --FiCurrentAgentStep;
  ShowStep();
}

void TImportTrackTTBPresenter::btnSelectAllTracksClick() {
  for (TVehicleRow& v : lvVehiTrack) v.bChecked = true;
}

void TImportTrackTTBPresenter::btnUnselectAllTracksClick() {
  for (TVehicleRow& v : lvVehiTrack) v.bChecked = false;
}

void TImportTrackTTBPresenter::cbDSPeriodExChange() {
  bCustomRangeVisible = cbDSPeriodEx == kPeriodCustom;
  // TrackPeriodRequest ignores the two dates for these choices, but btnValidClick still checks
  // their order, so they are kept consistent here.
  if (cbDSPeriodEx == kPeriodToday || cbDSPeriodEx == kPeriodYesterday) {
    dtpTrackFrom = Date() - (cbDSPeriodEx == kPeriodYesterday ? 1 : 0);
    dtpTrackTo = dtpTrackFrom + 1;
  }
}

void TImportTrackTTBPresenter::cbPositionFilterChange() {
  // Choosing a filter implies that positions are wanted. The list is merged again from the records
  // already loaded; nothing is fetched.
  cbImportPos = true;
  FillTrackList();
}

// Replaces the lists of the previous vehicle and ends by filling lvTracks. An error on one of the
// requests is shown and the others are still made, so the result can be partial.
void TImportTrackTTBPresenter::LoadVehicleData(int iVehicle) {
  const TTTWObject* vehicle = Vehicle(iVehicle);
  if (!vehicle) return;
  const THourglass hourglass;
  lvTracks.clear();
  FTracks.reset();
  FStops.reset();
  FImmo.reset();
  const TTrackPeriod period = TrackPeriodRequest(cbDSPeriodEx, dtpTrackFrom, dtpTrackTo);
  const TTTWReports reports(roles_.account);
  const std::string& sNo = vehicle->sObjectNo;
  int iTotal = 0;
  if (cbImportPos) {
    // Only a custom range has real dates to cut; the other patterns go out as one request with
    // their zero dates.
    const auto slices = period.iRangePattern == kRangeCustom
                            ? TrackSlices(period.dtFrom, period.dtTo)
                            : std::vector<std::pair<TDateTime, TDateTime>>{{period.dtFrom, period.dtTo}};
    FTracks = std::make_unique<TTTWTracksList>();
    for (const auto& [dtFrom, dtTo] : slices) {
      std::unique_ptr<TTTWTracksList> slice = reports.Tracks(sNo, period.iRangePattern, dtFrom, dtTo);
      // A slice without an answer or with an error does not stop the following ones.
      if (!slice) continue;
      ReportFetchError(slice.get(), "Erreur lors du chargement des trajets");
      // A longer track is not held: what the list and the import take has its bound.
      bool bCut = false;
      for (auto& record : slice->Tracks()) {
        if (!record) continue;
        // The assignment is intended. The flag is set only when a further record arrives while the
        // list is full, so a track of exactly the maximum brings no box.
        if ((bCut = FTracks->Count() == kTTWMaxTrackPoints)) break;
        FTracks->Tracks().push_back(std::move(record));
      }
      if (bCut) {
        DisplayErrorBox(
            fmt::format("Le trajet compte plus de {} positions : seules les {} premières sont lues, "
                        "choisissez une période plus courte.",
                        kTTWMaxTrackPoints, kTTWMaxTrackPoints));
        // The slices run forward in time, so once the list is full the later ones could add
        // nothing and are not requested.
        break;
      }
    }
    iTotal += FTracks->Count();
  }
  // Standstills and idle times are asked for the whole period at once; only positions are sliced.
  FStops = reports.StandStills(sNo, period.iRangePattern, period.dtFrom, period.dtTo);
  ReportFetchError(FStops.get(), "Erreur lors du chargement des arrêts");
  if (FStops) iTotal += FStops->Count();
  FImmo = reports.IdleExceptions(sNo, period.iRangePattern, period.dtFrom, period.dtTo);
  ReportFetchError(FImmo.get(), "Erreur lors du chargement des immobilisations");
  if (FImmo) iTotal += FImmo->Count();
  if (iTotal == 0) DisplayErrorBox("Il n'y a aucun trajet disponible");
  FillTrackList();
}

void TImportTrackTTBPresenter::FillTrackList() {
  const THourglass hourglass;
  // Builds new rows with their default checks, so any change made by hand to the checks of the
  // former rows is lost.
  lvTracks =
      MergeTrackRows(FTracks.get(), FStops.get(), FImmo.get(), cbImportPos, PositionFilterStep(cbPositionFilter));
  notices_.TrackListFilled();
}

void TImportTrackTTBPresenter::AddReport(const std::string& sText, const std::string& sDetail, int iIcon) {
  // The detail comes in the chosen language: a count of its own or a label of the language file.
  const std::string sLine = TranslateText(sText);
  lvReport.push_back({sDetail.empty() ? sLine : sLine + " (" + sDetail + ")", iIcon});
}

void TImportTrackTTBPresenter::ValidateSelection(const TTTWObject& vehicle) {
  // The counters are reset for each vehicle. ImportVehicle uses FiNbData afterwards to reserve the
  // step orders and to size the progress bar.
  FiNbData = FiNbPos = FiNbStop = FiNbImmo = 0;
  AddReport("Import des trajets du véhicule " + vehicle.sObjectName + " (" + vehicle.sObjectNo + ")", "", -1);
  for (const TTrackRow& row : lvTracks) {
    if (!row.bChecked) continue;
    ++FiNbData;
    ++(row.eKind == tkPosition ? FiNbPos : row.eKind == tkStandStill ? FiNbStop : FiNbImmo);
  }
  AddReport("Validation des données terminée !", "", -1);
  if (FiNbData == 0)
    AddReport("La tournée ne peut pas être créée", TranslateText("Aucun point n'est sélectionné pour créer les étapes"),
              1);
  else
    AddReport("Prêt à créer la tournée", TrackSelectionDetail(FiNbData, FiNbPos, FiNbStop, FiNbImmo), -1);
}

namespace {

// The whole minutes of the day of a time, counted in milliseconds so that 08:00 is 480, not 479.
int MinuteOfDay(TDateTime dt) { return static_cast<int>(Round(TimeOf(dt) * kMSecsPerDay) / 60000); }

}  // namespace

// Gives the number of the vehicle's resource as text, or an empty string when none could be made,
// the reason being already in the report. The resource is searched by the vehicle's number among
// those of the working set, and inserted in the database when it is not there.
std::string TImportTrackTTBPresenter::GetOrCreateResource(const TTTWObject& vehicle, int iTicket) {
  std::string sCode;
  if (const TResourceList* resources = roles_.editor.views.WorkingSet.ResourcesSelected())
    if (const TResourceDetail* r = resources->GetItemByCode(vehicle.sObjectNo)) sCode = std::to_string(r->iId);
  if (sCode.empty()) {
    // The run's numbers as stored, whatever the main window has loaded.
    const std::int64_t iNext = NextResourceId(iTicket, roles_.db);
    // Tested on the 64-bit value, before the cast to int could change it.
    if (iNext > INT32_MAX) {
      AddReport("Echec lors de la création de la ressource " + vehicle.sObjectNo, "", 1);
      return {};
    }
    const int iNextId = static_cast<int>(iNext);
    TResourceDetail res;
    res.iTicketId = iTicket;
    res.iId = iNextId;
    res.sLabel = vehicle.sObjectName;
    res.sCode = vehicle.sObjectNo;
    res.sCodePays = "F";
    // The place comes from the first row whether checked or not, while the opening time below
    // comes from the first checked one. A zero position falls back on the default coordinates.
    const bool bFirstPoint = !lvTracks.empty() && HasNonZeroPosition(lvTracks.front().dLati, lvTracks.front().dLongi);
    res.dLati = bFirstPoint ? lvTracks.front().dLati : kTrackDefaultLati;
    res.dLongi = bFirstPoint ? lvTracks.front().dLongi : kTrackDefaultLongi;
    // The track's own day, from its first point to the day's end, so that the tour of its track
    // keeps its day and its hours when it is timed (from 00:00 it started before the track did);
    // the weekday hours are the ones the timing reads.
    const auto first = std::find_if(lvTracks.begin(), lvTracks.end(), [](const TTrackRow& r) { return r.bChecked; });
    // A first checked point at 07:42 local time gives 462; with no checked row the day opens at 0.
    res.iBegin = first == lvTracks.end() ? 0 : MinuteOfDay(UtcToLocalTime(first->dtTime));
    res.iEnd = 1439;
    for (int* b : {&res.iBegin1, &res.iBegin2, &res.iBegin3, &res.iBegin4, &res.iBegin5, &res.iBegin6, &res.iBegin7})
      *b = res.iBegin;
    for (int* e : {&res.iEnd1, &res.iEnd2, &res.iEnd3, &res.iEnd4, &res.iEnd5, &res.iEnd6, &res.iEnd7}) *e = res.iEnd;
    res.iCapacity = 0;
    if (!res.InsertToDB(roles_.db)) {
      AddReport("Echec lors de la création de la ressource " + vehicle.sObjectNo, "", 1);
      return {};
    }
    sCode = std::to_string(iNextId);
  }
  return sCode;
}

// Replaces both the resources and the steps of the working set, so pointers taken from the former
// lists must not be used after it.
void TImportTrackTTBPresenter::ReloadRun(int iTicket) {
  auto resources = std::make_unique<TResourceList>();
  resources->LoadFromDB(iTicket, 0, false, roles_.db);
  roles_.editor.views.WorkingSet.SetResourcesSelected(std::move(resources));
  auto steps = std::make_unique<TPlanifDetailList>();
  steps->LoadFromDB(iTicket, 0, 0, 0, roles_.db);
  roles_.editor.views.WorkingSet.SetPDLSelected(std::move(steps));
}

void TImportTrackTTBPresenter::Progress() const { notices_.Progress(); }

// Expects lvTracks to hold this vehicle's rows, so LoadVehicleData must run first. The tour is
// counted early and taken back if its steps cannot be numbered.
void TImportTrackTTBPresenter::ImportVehicle(const TTTWObject& vehicle, int iTicket, int& iTours) {
  const std::string sResCode = GetOrCreateResource(vehicle, iTicket);
  if (sResCode.empty()) return;
  ++iTours;
  const TString10 sTourCode = edNewTour + "_" + vehicle.sObjectNo;
  // Must come before the orders are asked for, since it sets FiNbData.
  ValidateSelection(vehicle);
  // Both numbers as stored: the main window's list holds its date range only.
  int iNextId = NextStepId(roles_.db);
  // Reserves FiNbData orders in a row after the highest one stored for this resource and tour, so
  // importing into an existing tour adds to its end. The result is empty when they do not all fit.
  const std::optional<int> iFirstOrder =
      NextStepOrders(HighestStepOrder(iTicket, TString10(sResCode).str(), sTourCode.str(), roles_.db), FiNbData);
  if (!iFirstOrder) {
    // The tour's orders would pass the largest one: nothing is added to it.
    --iTours;
    AddReport("La tournée ne peut pas être créée",
              roles_.editor.views.GetLangLabel(kTourOrdersFullLabel, kTourOrdersFullText), 1);
    AddReport("----", "", -1);
    return;
  }
  int iNextOrder = *iFirstOrder;
  pbMax = FiNbData;
  pbPosition = 0;
  Progress();
  int iCreated = 0, iRows = 0;
  for (const TTrackRow& row : lvTracks) {
    if (!row.bChecked) continue;
    // Every tenth checked row lets the window handle its messages. The user can click meanwhile,
    // which is why btnValidClick disables the buttons and sets bRunning.
    if (++iRows % kProcessEveryRows == 0) ProcessMessages();
    TPlanifDetail step;
    step.iId = iNextId;
    step.iTicketId = iTicket;
    step.sResCode = sResCode;
    step.sTourCode = sTourCode;
    step.iStepOrder = iNextOrder;
    step.sLabel = TrackStepLabel(iNextOrder, row);
    step.sCodePays = "F";
    step.sCodePostal.clear();
    step.sCity.clear();
    step.sAddress.clear();
    step.sNumAddress = "";
    // The step may begin at any minute of the day, from 0 to 1440.
    step.iBeginSooner = 0;
    step.iBeginLater = 1440;
    step.dtStart = UtcToLocalTime(row.dtTime);
    // Valid on the day of its track: a step without validity dates is timed on no day.
    step.dtFrom = step.dtTo = DateOf(step.dtStart);
    step.iQuantity = 0;
    // Seconds become minutes: a standstill of 900 s gives 15, and a position, which has no
    // duration, counts as one second.
    step.dDuration = (row.eKind == tkPosition ? 1 : row.iDuration) / 60.0;
    // A point WEBFLEET gave without a valid position is a step without one, left to be
    // geocoded, never a place stored as exact.
    const bool bPosition = HasPosition(row.dLati, row.dLongi);
    const TCoord position = PositionOrNone(row.dLati, row.dLongi);
    step.dLati = position.dLati;
    step.dLongi = position.dLongi;
    step.iGeocoded = bPosition ? 100 : 0;
    if (!bPosition)
      AddReport("Etape N°" + std::to_string(row.iNumber) + " sans position valide",
                fmt::format("{:.6f}, {:.6f}", row.dLati, row.dLongi), 1);
    // An address found replaces the country and the label, which becomes the city. When the lookup
    // fails, the step keeps the label from TrackStepLabel and the country "F".
    if (cbGeocodeTracks && bPosition) {
      std::string sCountry, sCP, sCity, sStreet;
      int iQuality = 0;
      if (roles_.editor.services.ReverseGeocode(row.dLati, row.dLongi, sCountry, sCP, sCity, sStreet, iQuality)) {
        step.sCodePays = sCountry;
        step.sCodePostal = sCP;
        step.sCity = sCity;
        step.sAddress = sStreet;
        step.sNumAddress = "";
        step.sLabel = sCity;
      }
    }
    if (step.InsertToDB(roles_.db))
      ++iCreated;
    else
      AddReport("Echec lors de la création de l'étape N°" + std::to_string(row.iNumber), "", 1);
    ++pbPosition;
    // The number and the order move on even when the insert failed. This leaves a gap, but the
    // steps that follow keep their order in the track.
    ++iNextId;
    ++iNextOrder;
    Progress();
  }
  AddReport("La tournée a été créée", TourCreatedDetail(iCreated, FiNbData), 0);
  AddReport("----", "", -1);
  pbPosition = pbMax;
  Progress();
}

void TImportTrackTTBPresenter::btnValidClick() {
  // The import runs once: not again while it runs, nor once it ran.
  if (bRunning || !btnValidVisible) return;
  iResult = 0;
  // Checked before anything is disabled, so the user can correct the dates and start again.
  if (dtpTrackTo < dtpTrackFrom) {
    DisplayErrorBox("Erreur dans la sélection des dates", "Vérifiez les dates sélectionnées");
    return;
  }
  const THourglass hourglass;
  // Nothing can start the import again while it runs, nor leave the wizard.
  bRunning = true;
  btnValidEnabled = btnPreviousEnabled = btnNextEnabled = btnCancelEnabled = false;
  labImportVisible = true;
  Progress();
  const TPlanifSimu* run = roles_.editor.views.WorkingSet.PSSelected();
  // Without a selected run the steps go to the ticket supplied with the roles.
  const int iTicket = run ? run->iTicketId : roles_.iNewTicket;
  int iTours = 0;
  try {
    // One transaction for all the vehicles, so an exception undoes the tours already made as well.
    // A step whose insert merely returns failure is reported and the rest is still committed.
    // Being declared inside the try, the transaction has ended before the handler below reads the
    // database again.
    TDbTransaction transaction(roles_.db.sConnection);
    for (int i = 0; i < static_cast<int>(lvVehiTrack.size()); ++i) {
      ProcessMessages();
      if (!lvVehiTrack[static_cast<std::size_t>(i)].bChecked) continue;
      const TTTWObject* vehicle = Vehicle(i);
      if (!vehicle) continue;
      // Fetches the track again for each vehicle, so what is imported are the rows as
      // FillTrackList has just made them for the period and filter chosen.
      LoadVehicleData(i);
      ImportVehicle(*vehicle, iTicket, iTours);
    }
    transaction.Commit();
  } catch (...) {
    // Nothing of the import stays, in the database nor in the working set; the wizard can try
    // again or be left.
    ReloadRun(iTicket);
    bRunning = false;
    labImportVisible = false;
    // The Next button stays disabled, since the import starts from the last step.
    btnValidEnabled = btnPreviousEnabled = btnCancelEnabled = true;
    throw;
  }
  // Once, after the commit: the ids and orders of each vehicle come from the database.
  ReloadRun(iTicket);
  bRunning = false;
  labImportVisible = false;
  // Set only once the commit has gone through; after a failure it remains 0.
  iResult = 1;
  AddReport("Traitement terminé", ToursCreatedDetail(iTours), 0);
  // Hiding the button is also what stops a second run, through the test at the top of this method.
  btnValidVisible = false;
  btnCloseVisible = true;
  Progress();
}

}  // namespace tarnivo
