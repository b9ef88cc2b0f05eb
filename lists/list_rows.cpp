/*
 * Turns the loaded steps, tours, resources, clients and points into list rows, and sums the steps
 * and tours into the totals behind the pie and the labels. Column tables pair a column with the
 * function that formats its cell; a view picks and orders part of the step table, so a list's
 * columns and its rows must come from the same view. Step rows share a private copy of their step
 * and format cells on demand, while the other rows are formatted at once. BuildToursAndSteps
 * drives the main fill: it indexes resources, groups steps by tour, then makes the rows and totals
 * together.
 */
#include "lists/list_rows.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "lists/list_formats.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

using K = TCompareKind;

// Street number, a blank and street, trimmed.
std::string AddressCell(const std::string& sNum, const std::string& sStreet) { return Trim(sNum + " " + sStreet); }

// The text is an argument, so it is built even when it is then dropped: a hidden travel time of -1
// day still goes through FormatHM as -1440 minutes. Formatters used here must accept such values.
std::string OrEmpty(bool bShown, std::string s) { return bShown ? std::move(s) : std::string(); }

// With virtual resources the code itself makes the cell, so "7" reads "Ressource7" and the index
// is not consulted. Otherwise a loaded resource gives its label, and a code that finds none falls
// back to the same "Ressource7" form. The unplanned code ends up empty unless a loaded resource
// answers to it.
std::string ResourceCell(const TPlanifDetail& s, const TStepRowContext& ctx) {
  const std::string sCode = s.sResCode.str();
  const bool bHasCode = sCode != kUnplannedCode;
  if (ctx.bVirtualResources) return bHasCode ? "Ressource" + sCode : std::string();
  const TResourceDetail* res = ctx.resources ? FindResource(*ctx.resources, sCode) : nullptr;
  if (res) return res->sLabel;
  return bHasCode ? "Ressource" + sCode : std::string();
}

// "FR" and "75001" give "FR-75001". The dash stays when either part is empty.
std::string CountryAndPostCode(const std::string& sCountry, const std::string& sPostCode) {
  return sCountry + "-" + sPostCode;
}

// The unit makes the cell text, so a column using it compares through a kind that has to cope with
// "12,5 km" rather than a bare number.
std::string KMWithUnit(double d) { return FormatKM(d) + " km"; }

// A span in whole hours and minutes: a tour of two days reads 48:00, not the 00:00 of a time of day.
std::string HoursMinutes(TDateTime dt) { return FormatTotalHM(dt * kMinsPerDay); }

// One row per item of an owning list, none without a list.
template <class List, class Make>
TListRows MapRows(const List* list, Make make) {
  // The items are dereferenced without a test, so the list must hold no null entry. Rows keep the
  // list's order.
  TListRows rows;
  if (!list) return rows;
  rows.reserve(static_cast<std::size_t>(list->Count()));
  for (const auto& item : *list) rows.push_back(make(*item));
  return rows;
}

// Codes hold no control characters.
std::string TourKey(const std::string& sRes, const std::string& sTour) { return sRes + '\x1f' + sTour; }

// Fills the row's texts at once, so x may be a temporary or an item that is freed later. iId is
// what RowIdentity falls back on while the caller sets no sKey.
template <class Table, class Source>
TListRow FilledRow(const Table& table, const Source& x, int iId, int iImage, int iCheck) {
  TListRow row = table.Row(x, iId);
  row.iImage = iImage;
  row.iCheck = iCheck;
  return row;
}

using SC = TStepColumn;
using SS = TStepSource;

// The lists of steps besides the step list.
const TStepView& UnplannedStepView() {
  // The static is built on the first call and lives to the end of the program, which the step rows
  // rely on: they keep a reference to the view, not a copy. The label column carries its own title
  // here, "Nom étape" in place of the table's "Nom".
  static const TStepView view = {
      SC::scMark,     SC::scPriority,     SC::scId,    {SC::scLabel, "Nom étape"},
      SC::scCountry,  SC::scPostCode,     SC::scCity,  SC::scAddress,
      SC::scQuantity, SC::scFrom,         SC::scTo,    SC::scWindow,
      SC::scDuration, SC::scLati,         SC::scLongi, SC::scGeocoded,
      SC::scStatus,   SC::scStatusChange,
  };
  return view;
}

// A row finds its cells by position in this view, so moving or adding an entry shifts the titles
// and the cells together as long as TourStepColumns and TourStepRow both use it.
const TStepView& TourStepView() {
  static const TStepView view = {
      SC::scMark,     SC::scId,      SC::scCode,         SC::scLabel,    SC::scCountry,   SC::scPostCode,
      SC::scCity,     SC::scAddress, SC::scQuantity,     SC::scFrom,     SC::scTo,        SC::scWindow,
      SC::scOrder,    SC::scStart,   SC::scTimeBefore,   SC::scDuration, SC::scTimeAfter, SC::scPause,
      SC::scWaiting,  SC::scDelay,   SC::scKMBefore,     SC::scKMAfter,  SC::scLati,      SC::scLongi,
      SC::scGeocoded, SC::scStatus,  SC::scStatusChange, SC::scDataUser,
  };
  return view;
}

// The merge dialog's list: tour, resource and order first; equal tour codes keep the order
// they were listed in.
const TStepView& MergeStepView() {
  // The tour entry passes no title of its own and changes only the comparison, to ckText where the
  // step table has ckSmart.
  static const TStepView view = {
      SC::scMark,     {SC::scTour, nullptr, K::ckText},
      SC::scResource, SC::scOrder,
      SC::scId,       SC::scCode,
      SC::scLabel,    SC::scCountry,
      SC::scPostCode, SC::scCity,
      SC::scAddress,  SC::scQuantity,
      SC::scFrom,     SC::scTo,
      SC::scStart,    SC::scDuration,
      SC::scLati,     SC::scLongi,
      SC::scGeocoded, SC::scStatus,
  };
  return view;
}

}  // namespace

// The prefixes keep keys and ids apart: id 12 gives "#12", while a key "12" gives "k12", so the
// two can't be taken for the same row.
std::string RowIdentity(const TListRow& row) { return row.sKey.empty() ? "#" + IntToStr(row.iId) : "k" + row.sKey; }

// Marks are only added, never removed: a row that the refill already checked stays checked even if
// it was unchecked before. Rows without a check box are left alone, and identities that no longer
// exist are ignored.
void KeepChecks(const TListRows& before, TListRows& rows) {
  std::unordered_set<std::string> checked;
  for (const TListRow& r : before)
    if (r.iCheck == 1) checked.insert(RowIdentity(r));
  // With nothing checked before, the refill is left as built and no identity string is made for
  // its rows.
  if (checked.empty()) return;
  for (TListRow& r : rows)
    if (r.iCheck != kNoCheck && checked.count(RowIdentity(r))) r.iCheck = 1;
}

// The step and the context are held by reference and must outlive the source; a context built
// inside the constructor call would be gone before a later read. The figures are computed once
// here, so the pause, waiting and delay cells of a row agree.
TStepSource::TStepSource(const TPlanifDetail& step, const TStepRowContext& context)
    : s(step), ctx(context), f(StepFigures(step)) {}

// The one definition of the step columns, which the views draw on: a change to a cell here shows
// in each list of steps that has the column.
const TStepTable& StepTable() {
  // Units differ between neighbours: travel times are in days and are multiplied up to minutes, so
  // 0.0625 reads "01:30", while the duration is already in minutes. A travel time or distance of
  // -1 or less leaves its cell empty, but 0 is a real value and shows. The mark column has no text
  // function, and the resource cell is taken from here only by callers that read the table
  // directly, since TStepCells answers it from its copy.
  static const TStepTable table({
      {SC::scMark, "", K::ckText},
      {SC::scPriority, "!", K::ckSmart, [](const SS& x) { return std::string(x.s.iPriority == 1 ? "!" : ""); }},
      {SC::scClientId, "ID Client", K::ckSmart, [](const SS& x) { return IntToStr(x.s.iClientId); }},
      {SC::scId, "Ident.", K::ckSmart, [](const SS& x) { return IntToStr(x.s.iId); }},
      {SC::scCode, "Code", K::ckSmart, [](const SS& x) { return x.s.sCode; }},
      {SC::scLabel, "Nom", K::ckSmart, [](const SS& x) { return x.s.sLabel; }},
      {SC::scCountry, "Pays", K::ckSmart, [](const SS& x) { return x.s.sCodePays; }},
      {SC::scPostCode, "Code postal", K::ckSmart, [](const SS& x) { return x.s.sCodePostal; }},
      {SC::scCity, "Ville", K::ckSmart, [](const SS& x) { return x.s.sCity; }},
      {SC::scAddress, "Adresse", K::ckSmart,
       [](const SS& x) { return AddressCell(x.s.sNumAddress.str(), x.s.sAddress); }},
      {SC::scQuantity, "Qté", K::ckSmart, [](const SS& x) { return IntToStr(x.s.iQuantity); }},
      {SC::scFrom, "Au plus tôt", K::ckSmart, [](const SS& x) { return FormatDay(x.s.dtFrom); }},
      {SC::scTo, "Au plus tard", K::ckSmart, [](const SS& x) { return FormatDay(x.s.dtTo); }},
      {SC::scWindow, "Créneau", K::ckSmart,
       [](const SS& x) { return FormatStepWindow(x.s.iBeginSooner, x.s.iBeginLater); }},
      {SC::scResource, "Ressource", K::ckSmart, [](const SS& x) { return ResourceCell(x.s, x.ctx); }},
      {SC::scTour, "Tournée", K::ckSmart,
       [](const SS& x) { return x.s.sTourCode == kUnplannedCode ? std::string() : x.s.sTourCode.str(); }},
      {SC::scOrder, "Ordre", K::ckSmart,
       [](const SS& x) { return x.s.iStepOrder == kUnplannedOrder ? std::string() : IntToStr(x.s.iStepOrder); }},
      {SC::scStart, "Début", K::ckSmart, [](const SS& x) { return FormatDayTime(x.s.dtStart); }},
      {SC::scTimeBefore, "Trajet avant", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.s.dTimeBefore > -1, FormatHM(x.s.dTimeBefore * kMinsPerDay)); }},
      {SC::scDuration, "Durée", K::ckSmart, [](const SS& x) { return FormatHMS(x.s.dDuration); }},
      {SC::scTimeAfter, "Trajet après", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.s.dTimeAfter > -1, FormatHM(x.s.dTimeAfter * kMinsPerDay)); }},
      // Only a planned step has a pause, and only its own.
      {SC::scPause, "Pause", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.f.bPlanned && x.f.iPause != 0, FormatHM(x.f.iPause)); }},
      {SC::scWaiting, "Attente", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.f.WaitingShown() > 0, FormatHM(x.f.WaitingShown())); }},
      {SC::scDelay, "Retard", K::ckSmart, [](const SS& x) { return FormatDelay(x.f.DelayShown(), x.ctx.iThreshold); }},
      {SC::scKMBefore, "KM avt", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.s.dKMBefore > -1, FormatKM(x.s.dKMBefore)); }},
      {SC::scKMAfter, "KM apr", K::ckSmart,
       [](const SS& x) { return OrEmpty(x.s.dKMAfter > -1, FormatKM(x.s.dKMAfter)); }},
      {SC::scLati, "Latitude", K::ckSmart, [](const SS& x) { return FormatLatitude(x.s.dLati); }},
      {SC::scLongi, "Longitude", K::ckSmart, [](const SS& x) { return FormatLongitude(x.s.dLongi); }},
      {SC::scGeocoded, "Qualité", K::ckSmart, [](const SS& x) { return IntToStr(x.s.iGeocoded); }},
      // Stored as the program's French word, shown in the chosen language.
      {SC::scStatus, "Status", K::ckSmart, [](const SS& x) { return TranslateText(x.s.sLastStatus); }},
      {SC::scStatusChange, "Dernière modification", K::ckSmart,
       [](const SS& x) { return FormatStamp(x.s.dtLastStatusChange); }},
      {SC::scDataUser, "Description", K::ckSmart, [](const SS& x) { return x.s.sDataUser; }},
  });
  return table;
}

namespace {

using TC = TTourColumn;
using TS = TTourSource;

}  // namespace

// Built once and shared by the tour rows and their columns; the cells read the tour's stored
// summary and do not look at its steps.
const TTourTable& TourTable() {
  // The resource may be null, so the name, capacity and load ratio test it first and stay empty. A
  // load of 30 for a capacity of 40 reads "75%". The distance per step divides by the number of
  // steps, hence the test for a tour without any: 120 km over 8 steps gives 15. The last column is
  // driving time over total time, both in days, so no conversion is needed.
  static const TTourTable table({
      {TC::tcMark, "", K::ckText},
      {TC::tcResource, "Ressource", K::ckSmart,
       [](const TS& x) { return x.res ? Trim(x.res->sLabel) : std::string(); }},
      {TC::tcTour, "Tournée", K::ckSmart, [](const TS& x) { return x.t.sTourCode.str(); }},
      {TC::tcNbStep, "Nb étapes", K::ckSmart, [](const TS& x) { return IntToStr(x.t.iNbStep); }},
      {TC::tcBegin, "Début", K::ckSmart,
       [](const TS& x) { return FormatDateTimeOrDash("DD/MM/YYYY HH:NN", x.t.dtBegin); }},
      {TC::tcEnd, "Fin", K::ckSmart, [](const TS& x) { return FormatDateTimeOrDash("DD/MM/YYYY HH:NN", x.t.dtEnd); }},
      {TC::tcCapacity, "Capacité", K::ckSmart,
       [](const TS& x) { return x.res ? IntToStr(x.res->iCapacity) : std::string(); }},
      {TC::tcQuantity, "Chargement", K::ckSmart, [](const TS& x) { return IntToStr(x.t.iQuantity); }},
      {TC::tcLoadRatio, "%", K::ckSmart,
       [](const TS& x) { return x.res ? FormatPercent(x.t.iQuantity, x.res->iCapacity) : std::string(); }},
      {TC::tcTotalKM, "KM total", K::ckSmart, [](const TS& x) { return KMWithUnit(x.t.dTotalKM); }},
      {TC::tcFirstKM, "Premier KM", K::ckSmart, [](const TS& x) { return KMWithUnit(x.t.dFirstKM); }},
      {TC::tcLastKM, "Dernier KM", K::ckSmart, [](const TS& x) { return KMWithUnit(x.t.dLastKM); }},
      {TC::tcTotalDuration, "Durée totale", K::ckSmart, [](const TS& x) { return HoursMinutes(x.t.dtTotalDuration); }},
      {TC::tcTotalDriving, "Durée trajets", K::ckSmart, [](const TS& x) { return HoursMinutes(x.t.dtTotalDriving); }},
      {TC::tcTotalRetard, "Retard(s)", K::ckSmart, [](const TS& x) { return HoursMinutes(x.t.dtTotalRetard); }},
      {TC::tcTotalAvance, "Avance(s)", K::ckSmart, [](const TS& x) { return HoursMinutes(x.t.dtTotalAvance); }},
      {TC::tcNbRetard, "Nb retard", K::ckSmart, [](const TS& x) { return IntToStr(x.t.iNbRetard); }},
      {TC::tcNbRetardImportant, "Nb retard iportants", K::ckSmart,
       [](const TS& x) { return IntToStr(x.t.iNbRetardImportant); }},
      {TC::tcGeoQuality, "Qualité géo.", K::ckSmart,
       [](const TS& x) { return IntToStr(x.t.iGeoQualityMin) + "=>" + IntToStr(x.t.iGeoQualityMax); }},
      {TC::tcKMPerStep, "KM/étape", K::ckSmart,
       [](const TS& x) { return x.t.iNbStep > 0 ? FormatFloat("0.00", x.t.dTotalKM / x.t.iNbStep) : std::string(); }},
      {TC::tcDrivingRatio, "TC/TT", K::ckSmart,
       [](const TS& x) { return FormatPercent(x.t.dtTotalDriving, x.t.dtTotalDuration); }},
  });
  return table;
}

// A shorter tour table over the same source as TourTable. Its load ratio compares as ckPercent,
// not ckSmart, and needs both a loaded resource and a capacity of at least 1.
const TColumnTable<TTourDisplayColumn, TTourSource>& TourDisplayTable() {
  using C = TTourDisplayColumn;
  static const TColumnTable<C, TS> table({
      {C::tdcMark, "", K::ckText},
      {C::tdcResource, "Ressource", K::ckSmart, [](const TS& x) { return x.res ? x.res->sLabel : std::string(); }},
      {C::tdcNbStep, "Nb", K::ckSmart, [](const TS& x) { return IntToStr(x.t.iNbStep); }},
      {C::tdcTour, "Tournée", K::ckSmart, [](const TS& x) { return x.t.sTourCode.str(); }},
      {C::tdcQuantity, "Chargement", K::ckSmart, [](const TS& x) { return IntToStr(x.t.iQuantity); }},
      {C::tdcLoadRatio, "%", K::ckPercent,
       [](const TS& x) {
         return x.res && x.res->iCapacity >= 1 ? FormatPercent(x.t.iQuantity, x.res->iCapacity) : std::string();
       }},
  });
  return table;
}

// The source is the resource itself, with no context around it. Its working hours are stored in
// minutes and divided by kMinsPerDay, because the date formatter takes a time as a part of a day.
const TColumnTable<TResourceColumn, TResourceDetail>& ResourceTable() {
  using C = TResourceColumn;
  using R = TResourceDetail;
  static const TColumnTable<C, R> table({
      {C::rcMark, "", K::ckText},
      {C::rcId, "Ident.", K::ckSmart, [](const R& r) { return IntToStr(r.iId); }},
      {C::rcCode, "Code", K::ckSmart, [](const R& r) { return r.sCode; }},
      {C::rcLabel, "Nom", K::ckSmart, [](const R& r) { return r.sLabel; }},
      {C::rcProfile, "Profil", K::ckSmart, [](const R& r) { return r.sProfilName; }},
      {C::rcCapacity, "Capacité", K::ckSmart, [](const R& r) { return IntToStr(r.iCapacity); }},
      {C::rcBegin, "Début", K::ckSmart,
       [](const R& r) { return FormatDateTimeOrDash("HH:nn", r.iBegin / kMinsPerDay); }},
      {C::rcEnd, "Fin", K::ckSmart, [](const R& r) { return FormatDateTimeOrDash("HH:nn", r.iEnd / kMinsPerDay); }},
      {C::rcCountry, "Pays", K::ckSmart, [](const R& r) { return r.sCodePays; }},
      {C::rcPostCode, "Code postal", K::ckSmart, [](const R& r) { return r.sCodePostal; }},
      {C::rcInsee, "Insee", K::ckSmart, [](const R& r) { return r.sCodeInsee; }},
      {C::rcCity, "Ville", K::ckSmart, [](const R& r) { return r.sCity; }},
      {C::rcAddress, "Adresse", K::ckSmart, [](const R& r) { return AddressCell(r.sNumAddress.str(), r.sAddress); }},
      {C::rcLati, "Latitude", K::ckSmart, [](const R& r) { return FormatLatitude(r.dLati); }},
      {C::rcLongi, "Longitude", K::ckSmart, [](const R& r) { return FormatLongitude(r.dLongi); }},
      {C::rcGeocoded, "Qualité", K::ckSmart, [](const R& r) { return IntToStr(r.iGeocoded); }},
  });
  return table;
}

namespace {

using CL = TClientDetail;

// The day is a template argument so that each instance is a plain function of a client, the form a
// column's text function needs; a run-time day would need a capture. The days run from 1 for
// Monday to 7 for Sunday, as ClientTable names them.
template <int iDay>
std::string OpeningCell(const CL& c) {
  return FormatOpeningWindow(c.GetDayOpen(iDay), c.GetDayClose(iDay));
}

}  // namespace

// Text columns compare as plain text here, unlike the ckSmart ones of the other full lists.
const TClientTable& ClientTable() {
  using C = TClientColumn;
  // The coordinates and the quality have a second function that gives the number itself as the
  // sort key. Compared as text, "10.00000" would come before "9.00000", and an out-of-range
  // coordinate, whose cell is empty, would lose its value.
  static const TClientTable table({
      {C::ccMark, "", K::ckText},
      {C::ccName, "Nom", K::ckText, [](const CL& c) { return c.sName; }},
      {C::ccCountry, "Pays", K::ckText, [](const CL& c) { return c.sCodePays; }},
      {C::ccPostCode, "Code postal", K::ckText, [](const CL& c) { return c.sCodePostal; }},
      {C::ccLocality, "Localité", K::ckText, [](const CL& c) { return c.sLocality; }},
      {C::ccAddress, "Adresse", K::ckText, [](const CL& c) { return c.sAddress; }},
      {C::ccLati, "Latitude", K::ckKey, [](const CL& c) { return FormatLatitude(c.dLati); },
       [](const CL& c) { return c.dLati; }},
      {C::ccLongi, "Longitude", K::ckKey, [](const CL& c) { return FormatLongitude(c.dLongi); },
       [](const CL& c) { return c.dLongi; }},
      {C::ccGeocoded, "Qualité", K::ckKey, [](const CL& c) { return IntToStr(c.iGeocoded); },
       [](const CL& c) { return static_cast<double>(c.iGeocoded); }},
      {C::ccDescr, "Description", K::ckText, [](const CL& c) { return c.sDescr; }},
      {C::ccDuration, "Durée", K::ckText, [](const CL& c) { return FormatHM(c.dDuration); }},
      {C::ccMonday, "Lundi", K::ckText, OpeningCell<1>},
      {C::ccTuesday, "Mardi", K::ckText, OpeningCell<2>},
      {C::ccWednesday, "Mercredi", K::ckText, OpeningCell<3>},
      {C::ccThursday, "Jeudi", K::ckText, OpeningCell<4>},
      {C::ccFriday, "Vendredi", K::ckText, OpeningCell<5>},
      {C::ccSaturday, "Samedi", K::ckText, OpeningCell<6>},
      {C::ccSunday, "Dimanche", K::ckText, OpeningCell<7>},
  });
  return table;
}

// Country and postal code share one cell here, so sorting on it groups the clients by country
// first.
const TColumnTable<TClientDisplayColumn, TClientDetail>& ClientDisplayTable() {
  using C = TClientDisplayColumn;
  static const TColumnTable<C, CL> table({
      {C::cdcMark, "", K::ckText},
      {C::cdcName, "Nom", K::ckText, [](const CL& c) { return c.sName; }},
      {C::cdcLocality, "Ville", K::ckText, [](const CL& c) { return c.sLocality; }},
      {C::cdcPostCode, "Code postal", K::ckText,
       [](const CL& c) { return CountryAndPostCode(c.sCodePays, c.sCodePostal); }},
      {C::cdcAddress, "Adresse", K::ckText, [](const CL& c) { return c.sAddress; }},
  });
  return table;
}

namespace {

using PS = TPOISource;

}  // namespace

// Cells read both the point and the label set, which is why the source pairs them.
const TPOITable& POITable() {
  using C = TPOIColumn;
  // The type column has no text: POIRows passes the same iType as the row's image, and the numeric
  // key lets the column sort by it. The type's label has a column of its own, looked up by that
  // number.
  static const TPOITable table({
      {C::pcType, "", K::ckKey, nullptr, [](const PS& x) { return static_cast<double>(x.p.iType); }},
      {C::pcId, "Ident.", K::ckSmart, [](const PS& x) { return IntToStr(x.p.iPOIId); }},
      {C::pcLabel, "Nom", K::ckSmart, [](const PS& x) { return x.p.sLabel; }},
      {C::pcTypeLabel, "Type", K::ckSmart, [](const PS& x) { return x.labels.Label(x.p.iType); }},
      {C::pcDescr, "Description", K::ckSmart, [](const PS& x) { return x.p.sDescr; }},
      {C::pcCountry, "Pays", K::ckSmart, [](const PS& x) { return x.p.sCodePays; }},
      {C::pcPostCode, "Code postal", K::ckSmart, [](const PS& x) { return x.p.sCodePostal; }},
      {C::pcCity, "Ville", K::ckSmart, [](const PS& x) { return x.p.sCity; }},
      {C::pcAddress, "Adresse", K::ckSmart, [](const PS& x) { return Trim(x.p.sAddress); }},
      {C::pcLati, "Latitude", K::ckSmart, [](const PS& x) { return FormatLatitude(x.p.dLati); }},
      {C::pcLongi, "Longitude", K::ckSmart, [](const PS& x) { return FormatLongitude(x.p.dLongi); }},
      {C::pcGeocoded, "Score Géo.", K::ckSmart, [](const PS& x) { return IntToStr(x.p.iGeocoded); }},
  });
  return table;
}

// The type appears as its label and, through the image set in POIDisplayRows, as an icon; there is
// no column keyed by the number as in POITable.
const TColumnTable<TPOIDisplayColumn, TPOISource>& POIDisplayTable() {
  using C = TPOIDisplayColumn;
  static const TColumnTable<C, PS> table({
      {C::pdcMark, "", K::ckText},
      {C::pdcLabel, "Nom", K::ckText, [](const PS& x) { return x.p.sLabel; }},
      {C::pdcTypeLabel, "Type", K::ckText, [](const PS& x) { return x.labels.Label(x.p.iType); }},
      {C::pdcCity, "Ville", K::ckText, [](const PS& x) { return x.p.sCity; }},
      {C::pdcPostCode, "Code postal", K::ckText,
       [](const PS& x) { return CountryAndPostCode(x.p.sCodePays, x.p.sCodePostal); }},
      {C::pdcAddress, "Adresse", K::ckText, [](const PS& x) { return x.p.sAddress; }},
  });
  return table;
}

// Without a view, Columns gives the whole table, which matches the StepTable().All() that StepRow
// uses for its cells.
const TListColumns& StepColumns() { return StepTable().Columns(); }
const TListColumns& TourColumns() { return TourTable().Columns(); }
const TListColumns& TourDisplayColumns() { return TourDisplayTable().Columns(); }

// Derived from the view once and kept, so the returned reference stays valid for the whole run.
// Using UnplannedStepView here and in the rows is what puts each cell under its own title.
const TListColumns& UnplannedStepColumns() {
  static const TListColumns columns = StepTable().Columns(UnplannedStepView());
  return columns;
}

const TListColumns& TourStepColumns() {
  static const TListColumns columns = StepTable().Columns(TourStepView());
  return columns;
}

// Built like the other view columns, with the tour's own comparison from MergeStepView carried in.
const TListColumns& MergeStepColumns() {
  static const TListColumns columns = StepTable().Columns(MergeStepView());
  return columns;
}

const TListColumns& ResourceColumns() { return ResourceTable().Columns(); }
const TListColumns& ClientColumns() { return ClientTable().Columns(); }
const TListColumns& ClientDisplayColumns() { return ClientDisplayTable().Columns(); }
const TListColumns& POIColumns() { return POITable().Columns(); }
const TListColumns& POIDisplayColumns() { return POIDisplayTable().Columns(); }

// The index points into the list and owns nothing, so it must be dropped before the resources are
// reloaded or freed. A null list gives an empty index, in which each lookup fails.
TResourceIndex IndexResources(const TResourceList* resources) { return IndexById<TResourceDetail>(resources); }

// Codes are text but the index is by number: "12" looks up id 12, and a code that is not a number
// returns before the search. The pointer belongs to the resource list.
const TResourceDetail* FindResource(const TResourceIndex& index, const std::string& sResCode) {
  int iId = 0;
  if (!TryStrToInt(sResCode, iId)) return nullptr;
  const auto it = index.find(iId);
  return it == index.end() ? nullptr : it->second;
}

namespace {

// What the rows of a step are formatted from: a copy of the step and of what its cells read
// besides, its resource's cell among them (read while the resources are loaded).
struct TStepCopy {
  // The resource cell is worked out now because the index behind ctx may be a local of the fill,
  // as in BuildToursAndSteps, and is gone by the time a view reads the row. The index pointer is
  // therefore not copied.
  TStepCopy(const TPlanifDetail& step, const TStepRowContext& ctx)
      : s(step), iThreshold(ctx.iThreshold), bVirtualResources(ctx.bVirtualResources),
        sResource(ResourceCell(step, ctx)) {}
  TPlanifDetail s;
  int iThreshold;
  bool bVirtualResources;
  std::string sResource;
};

// Formats a step row's cells when asked, from a copy that several rows may share. The step list
// can be reloaded meanwhile without harm to the row, but the view is held by reference and must be
// one of the long-lived ones.
class TStepCells final : public TRowCells {
public:
  TStepCells(std::shared_ptr<const TStepCopy> copy, const TStepView& view) : copy_(std::move(copy)), view_(view) {}

  // One source serves the whole row, so the step's figures are computed once rather than once per
  // cell. The context is a named local because the source refers to it.
  std::vector<std::string> All() const override {
    const TStepRowContext ctx = Context();
    const TStepSource x(copy_->s, ctx);
    std::vector<std::string> cells;
    cells.reserve(view_.size());
    for (const auto& v : view_) cells.push_back(CellOf(x, v.eColumn));
    return cells;
  }
  // Builds a source for this one cell, so a caller that needs the full row does less work through
  // All.
  std::string Cell(std::size_t iColumn) const override {
    // A position past the view's end gives an empty text instead of reading outside it.
    if (iColumn >= view_.size()) return {};
    const TStepRowContext ctx = Context();
    return CellOf(TStepSource(copy_->s, ctx), view_[iColumn].eColumn);
  }
  std::size_t Count() const override { return view_.size(); }

private:
  // The resource index is null on purpose, so a cell that needs it must not be formatted from this
  // context; CellOf keeps the resource column away from it.
  TStepRowContext Context() const { return {copy_->iThreshold, copy_->bVirtualResources, nullptr}; }
  std::string CellOf(const TStepSource& x, TStepColumn c) const {
    // Going through the table would call ResourceCell without an index, and a loaded resource
    // would show as "Ressource7" instead of its label.
    return c == SC::scResource ? copy_->sResource : StepTable().Cell(x, c);
  }

  std::shared_ptr<const TStepCopy> copy_;
  const TStepView& view_;
};

// No cell text is made here, which keeps a long list cheap to fill. The row gets no key, so its
// identity across refills is the step's id.
TListRow LazyStepRow(const std::shared_ptr<const TStepCopy>& copy, const TStepView& view, int iImage, int iCheck) {
  TListRow row;
  row.iId = copy->s.iId;
  row.iImage = iImage;
  row.iCheck = iCheck;
  row.source = std::make_shared<TStepCells>(copy, view);
  return row;
}

}  // namespace

// The full step table is the view. An iActive other than 1 gives an unchecked box, not a missing
// one.
TListRow StepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  // The check state is part of the row before any view shows it: a fill writes nothing.
  return LazyStepRow(std::make_shared<TStepCopy>(s, ctx), StepTable().All(), iImage, s.iActive == 1 ? 1 : 0);
}

// The state kNoCheck means no box, and it also makes KeepChecks pass over the row. The view must
// outlive the row, so a temporary must not be passed.
TListRow StepViewRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage, const TStepView& view) {
  return LazyStepRow(std::make_shared<TStepCopy>(s, ctx), view, iImage, kNoCheck);
}

// No image, since an image stands for a tour's position in the fill and these steps have none.
TListRow UnplannedStepRow(const TPlanifDetail& s, const TStepRowContext& ctx) {
  return StepViewRow(s, ctx, kNoImage, UnplannedStepView());
}

// The caller supplies the tour's image, so it must pass the same number that the tour's own row
// has for the two to match.
TListRow TourStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  return StepViewRow(s, ctx, iImage, TourStepView());
}

TListRow MergeStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  return StepViewRow(s, ctx, iImage, MergeStepView());
}

// Shows the full table; the overload with a view does the work.
TListRow TourRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage) {
  return TourRow(t, res, iRow, iImage, TourTable().All());
}

// iRow is a position that can change from one fill to the next, so the key made of the resource
// and tour codes identifies the row instead. Both codes are needed because a tour code is looked
// up per resource throughout this code. The texts are formatted before returning, so the tour and
// its resource need only live through the call.
TListRow TourRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage, const TTourView& view) {
  TListRow row = TourTable().Row(TTourSource{t, res}, iRow, view);
  row.sKey = TourKey(t.sResCode.str(), t.sTourCode.str());
  row.iImage = iImage;
  return row;
}

// Starts with an unchecked box. The key is the same as TourRow's for the same tour, so the two
// lists name a tour alike.
TListRow TourDisplayRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage) {
  TListRow row = FilledRow(TourDisplayTable(), TTourSource{t, res}, iRow, iImage, 0);
  row.sKey = TourKey(t.sResCode.str(), t.sTourCode.str());
  return row;
}

// The box follows the resource's active flag: 1 is checked, other values are not.
TListRows ResourceRows(const TResourceList* resources) {
  return MapRows(resources, [&](const TResourceDetail& r) {
    return FilledRow(ResourceTable(), r, r.iId, kNoImage, r.iActive == 1 ? 1 : 0);
  });
}

TListRows ClientRows(const TClientList* clients) {
  return MapRows(clients,
                 [&](const TClientDetail& c) { return FilledRow(ClientTable(), c, c.iId, kNoImage, kNoCheck); });
}

// Unlike ClientRows, these rows have a check box, initially clear, that KeepChecks can restore
// after a refill.
TListRows ClientDisplayRows(const TClientList* clients) {
  return MapRows(clients,
                 [&](const TClientDetail& c) { return FilledRow(ClientDisplayTable(), c, c.iId, kNoImage, 0); });
}

// The point's type doubles as the image number. The labels are needed only during the call, as the
// cells are formatted at once.
TListRows POIRows(const TPOIList* pois, const TPOITypeLabels& labels) {
  return MapRows(pois, [&](const TPOIDetail& p) {
    return FilledRow(POITable(), TPOISource{p, labels}, p.iPOIId, p.iType, kNoCheck);
  });
}

// The same image rule as POIRows, with a check box that starts clear.
TListRows POIDisplayRows(const TPOIList* pois, const TPOITypeLabels& labels) {
  return MapRows(pois, [&](const TPOIDetail& p) {
    return FilledRow(POIDisplayTable(), TPOISource{p, labels}, p.iPOIId, p.iType, 0);
  });
}

// Called once per step of a tour. It adds the travel after the step but not the travel before it,
// which BuildToursAndSteps adds for a tour's first step; adding both here would count the legs
// between steps twice.
void AddStepToTotals(TToursTotals& totals, const TPlanifDetail& s, int iThreshold) {
  const TStepFigures f = StepFigures(s);
  if (!f.bPlanned) return;
  // Travel is stored in days and the service time on the next line in minutes, so only the first
  // is converted: 0.5 day adds 720 minutes.
  totals.dDrivingMinutes += s.dTimeAfter * kMinsPerDay;
  totals.dServiceMinutes += s.dDuration;
  // The figures the step's row shows: the totals and the chart add up the tours' stored ones.
  totals.iWaitingMinutes += f.WaitingShown();
  const int iDelay = f.DelayShown();
  totals.iDelayMinutes += iDelay;
  // Strictly above: with a threshold of 10, a delay of 10 minutes adds to the delay total but is
  // not counted as important, and one of 11 is.
  if (iDelay > iThreshold) totals.iImportantDelays += 1;
}

// The labels stay in the program's French and are translated when PieSliceLabel builds the text.
// Driving and service are sums of fractions and are rounded to whole minutes; waiting and delay
// are already whole. A zero total still gives its slice, so positions don't shift.
std::vector<TPieSlice> PieSlices(const TToursTotals& totals) {
  return {
      {"Conduite", static_cast<double>(Round(totals.dDrivingMinutes)), 0x3FFF6C},
      {"Intervention", static_cast<double>(Round(totals.dServiceMinutes)), 0xFF9A3F},
      {"Attente", static_cast<double>(totals.iWaitingMinutes), 0x3FC2FF},
      {"Retard", static_cast<double>(totals.iDelayMinutes), 0x6C3FFF},
  };
}

// The minutes are split into hours without wrapping at a day: 1536 gives "25:36".
std::string PieSliceLabel(const TPieSlice& slice) {
  return TranslateText(slice.sLabel) + " " + FormatTotalHM(slice.dValue);
}

// The share is taken of all the slices together. With 300, 150, 40 and 10 minutes the whole is 500
// and the limit 50, so the first two get a callout and the last two don't; a slice of exactly 50
// would.
bool HasPieCallout(const TPieSlice& slice, const std::vector<TPieSlice>& slices) {
  constexpr double kCalloutShare = 0.1;
  double dWhole = 0;
  for (const TPieSlice& s : slices) dWhole += s.dValue;
  // An empty pie needs the first test: its limit is 0, and a slice of 0 would otherwise reach it.
  return dWhole > 0 && slice.dValue >= kCalloutShare * dWhole;
}

// Distance and duration come from the tours' stored sums, delay and waiting from the steps'
// figures. The duration is in days and has its own formatter, while the other two are in minutes.
// The number of tours is not part of the totals, so the caller gives it.
TToursLabels ToursLabels(const TToursTotals& totals, int iTourRows) {
  TToursLabels l;
  l.sKM = KMWithUnit(totals.dTotalKM);
  l.sDuration = FormatTotalDuration(totals.dtTotalDuration);
  l.sRetard = FormatTotalHM(totals.iDelayMinutes);
  l.sAttente = FormatTotalHM(totals.iWaitingMinutes);
  l.sNbRetard = IntToStr(totals.iImportantDelays);
  l.sNbTour = IntToStr(iTourRows);
  return l;
}

// One dash per field in declaration order; a field added to TToursLabels needs one here too, or it
// would start empty.
TToursLabels EmptyToursLabels() { return {"-", "-", "-", "-", "-", "-"}; }

// The filter in only limits the rows, not the sums or aTours, so a partial refill gives the same
// totals as a full one. The maps built here hold pointers into the step and resource lists, so
// neither list may change until the function returns, including while WorkTick lets the window
// work.
TToursAndSteps BuildToursAndSteps(const TPlanifDetailList* steps, const TArrayOfPlanifTour& tours,
                                  const TResourceList* resources, bool bVirtualResources, int iThreshold,
                                  const std::unordered_set<int>* only) {
  TToursAndSteps out;
  // Without a step list the result is wholly empty, even when tours has entries.
  if (!steps) return out;
  const TResourceIndex index = IndexResources(resources);
  // The context points to the local index, so it must not leave this function; the rows copy what
  // they need from it.
  const TStepRowContext ctx{iThreshold, bVirtualResources, &index};
  const auto shown = [only](const TPlanifDetail& s) { return !only || only->count(s.iId) > 0; };

  // The steps of each pair of codes in list order, gathered in one pass.
  std::unordered_map<std::string, std::vector<const TPlanifDetail*>> byTour;
  std::vector<const TPlanifDetail*> unplanned;
  for (const auto& s : *steps) {
    // Steps are filed under both codes, since the tour code alone may repeat between resources.
    // Unplanned steps are filed here as well as in their own list.
    byTour[TourKey(s->sResCode.str(), s->sTourCode.str())].push_back(s.get());
    if (s->IsUnPlanned()) unplanned.push_back(s.get());
  }

  out.lvTickets.reserve(only ? only->size() : static_cast<std::size_t>(steps->Count()));
  for (std::size_t iTour = 0; iTour < tours.size(); ++iTour) {
    // A week's rows take a while: the window paints between tours.
    WorkTick();
    const TPlanifTour& t = *tours[iTour];
    // The image is the tour's place among all the tours, including those that get no row, so it
    // stays the same when only hides some of them.
    const int iImage = static_cast<int>(iTour);
    const std::string sRes = t.sResCode.str();
    // find is used rather than the map's brackets, which would insert an empty group for a tour
    // without steps.
    const auto it = byTour.find(TourKey(sRes, t.sTourCode.str()));
    // A tour gets a row only if it has steps and a real resource code. The sums further down are
    // outside this test, so a tour without a row still counts in them.
    if (t.iNbStep > 0 && sRes != kUnplannedCode) {
      // Under a filter, a tour is shown as soon as one of its steps is in it.
      const bool bTourShown =
          !only || (it != byTour.end() && std::any_of(it->second.begin(), it->second.end(),
                                                      [&](const TPlanifDetail* s) { return shown(*s); }));
      const TResourceDetail* res = FindResource(index, sRes);
      // Taken before the push below, so it is the index of this tour in aTours. If the second of
      // three tours has no steps, the third gets image 2 but row id 1.
      const int iRow = static_cast<int>(out.aTours.size());
      if (bTourShown) {
        out.lvTour.push_back(TourRow(t, res, iRow, iImage));
        out.lvTourDisplay.push_back(TourDisplayRow(t, res, iRow, iImage));
      }
      // Done even for a hidden tour: skipping it would shift the ids of later rows, and a partial
      // refill would no longer match the full one.
      out.aTours.push_back(t);
    }
    out.totals.dtTotalDuration += t.dtTotalDuration;
    out.totals.dTotalKM += t.dTotalKM;
    if (it == byTour.end()) continue;
    bool bFirst = true;
    for (const TPlanifDetail* s : it->second) {
      // The first step's travel before it is the way out to the tour; from then on each step adds
      // the travel after it. With 30 before the first of two steps, then 20 and 15 after them,
      // driving is 65 minutes.
      if (bFirst) out.totals.dDrivingMinutes += s->dTimeBefore * kMinsPerDay;
      bFirst = false;
      if (shown(*s)) out.lvTickets.push_back(StepRow(*s, ctx, s->IsUnPlanned() ? kNoImage : iImage));
      // Outside the filter on purpose, so that hidden steps stay in the totals.
      AddStepToTotals(out.totals, *s, iThreshold);
    }
  }
  for (std::size_t i = 0; i < unplanned.size(); ++i) {
    const TPlanifDetail* s = unplanned[i];
    // The tick comes before the filter, so a long run of hidden steps still lets the window paint:
    // at steps 0, 64, 128 and so on.
    if (i % 64 == 0) WorkTick();
    if (!shown(*s)) continue;
    // Both rows read one copy.
    const auto copy = std::make_shared<const TStepCopy>(*s, ctx);
    // The step list shows the active flag as a check box, while the unplanned list has none. These
    // rows come after those of the tours.
    out.lvTickets.push_back(LazyStepRow(copy, StepTable().All(), kNoImage, s->iActive == 1 ? 1 : 0));
    out.lvTourStepUnplanned.push_back(LazyStepRow(copy, UnplannedStepView(), kNoImage, kNoCheck));
  }
  return out;
}

// The caption is passed in the program's own language and translated before the count is added,
// since a text with the number in it would not be found as a phrase.
std::string PanelCaption(const std::string& sCaption, int iRows) {
  // Set at every refresh, long after the window was translated.
  return TranslateText(sCaption) + " (" + IntToStr(iRows) + ")";
}

}  // namespace tarnivo
