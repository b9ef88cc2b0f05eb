/*
 * Turns the steps of the selected simulation into the itinerary sheet of one tour. FormCreate
 * lists the resources and passes the first one on to SelectResource, which lists its tours and
 * passes the first of those on to SelectTour. Afficher then gathers the tour's points, has the
 * injected service work out the route and rebuilds aRows, which Export writes as Afficher last
 * left them. The free functions above the class keep no state of a sheet: they work from the lists
 * they are given, and a null step list gives an empty result.
 */
#include "dialogs/roadbook.h"

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "data/import_files.h"
#include "data/tour_views.h"
#include "data/workstation_settings.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"
#include "platform/unicode_text.h"
#include "services/ws_getmap.h"

namespace tarnivo {

namespace {

// Indexed by position from both the list's columns and the export's heading, so the order here
// must stay that of the fields.
const char* const kCaptions[] = {"Type", "Distance", "Temps", "Description"};

// Divided by 1000.0, not 1000, to keep the fraction: 12340 metres show 12.3.
std::string Km(std::int32_t iMetres) { return FormatFloat("0.0", iMetres / 1000.0); }

// Hours and minutes of a number of seconds; a journey of more than a day keeps its hours.
std::string HoursMinutes(std::int32_t iSeconds) {
  // A negative time counts as zero and leftover seconds are dropped: 90061 seconds are 1501
  // minutes, shown as 25:01.
  const std::int32_t iMinutes = std::max(0, iSeconds) / 60;
  return fmt::format("{:02d}:{:02d}", iMinutes / 60, iMinutes % 60);
}

// An empty result makes RoadBookResources skip the step. The code is looked up as an id only for
// real resources; a virtual one, a code that is no number or an unknown id falls back to
// "Ressource" and the code. A resource found with a blank label is skipped too.
std::string ResourceName(const TPlanifDetail& s, const TResourceList* resources, bool bVirtual) {
  const std::string sCode = s.sResCode.str();
  if (sCode == kUnplannedCode) return {};
  if (!bVirtual && resources) {
    int iId = 0;
    if (TryStrToInt(sCode, iId))
      if (const TResourceDetail* r = resources->GetItemById(iId)) return Trim(r->sLabel);
  }
  return Trim("Ressource" + sCode);
}

// The step's tour code is trimmed but sTourCode is not, so it must come in trimmed, as SelectTour
// stores it. The resource code is compared as stored.
bool IsKept(const TPlanifDetail& s, const std::string& sResCode, const std::string& sTourCode) {
  return s.sResCode.str() != kUnplannedCode && s.sTourCode.str() != kUnplannedCode && s.sResCode.str() == sResCode &&
         Trim(s.sTourCode.str()) == sTourCode;
}

}  // namespace

std::vector<TRoadBookChoice> RoadBookResources(const TPlanifDetailList* steps, const TResourceList* resources,
                                               bool bVirtualResources) {
  std::vector<TRoadBookChoice> v;
  if (!steps) return v;
  for (const auto& s : *steps) {
    std::string sName = ResourceName(*s, resources, bVirtualResources);
    if (sName.empty()) continue;
    bool bKnown = false;
    for (const TRoadBookChoice& c : v) bKnown = bKnown || c.sText == sName;
    // Sameness is judged on the name shown, so two codes with one label give a single entry
    // carrying the codes of the first.
    if (!bKnown) v.push_back({std::move(sName), s->sResCode.str(), s->sTourCode.str()});
  }
  return v;
}

std::vector<TRoadBookChoice> RoadBookTours(const TPlanifDetailList* steps, const std::string& sResCode) {
  std::vector<TRoadBookChoice> v;
  if (!steps) return v;
  for (const auto& s : *steps) {
    if (s->sResCode.str() != sResCode) continue;
    std::string sTour = Trim(s->sTourCode.str());
    if (sTour.empty() || sTour == kUnplannedCode) continue;
    bool bKnown = false;
    for (const TRoadBookChoice& c : v) bKnown = bKnown || c.sText == sTour;
    // The text is the trimmed code, while sTourCode keeps the code as stored. Codes "12" and "12 "
    // make one entry, and IsKept later matches the steps of both.
    if (!bKnown) v.push_back({std::move(sTour), s->sResCode.str(), s->sTourCode.str()});
  }
  return v;
}

TRoadBookPoints RoadBookPoints(const TPlanifDetailList* steps, const std::string& sResCode,
                               const std::string& sTourCode, bool bDepot) {
  TRoadBookPoints r;
  if (!steps) return r;
  // The depot's position is read from the first kept step, for the start and the return alike.
  // Without a kept step nothing is added, not even the depot.
  const TPlanifDetail* first = nullptr;
  for (const auto& s : *steps) {
    if (!IsKept(*s, sResCode, sTourCode)) continue;
    if (!first) {
      first = s.get();
      if (bDepot) r.aPoints.push_back({s->dResLati, s->dResLongi});
    }
    r.aPoints.push_back({s->dLati, s->dLongi});
    r.aLabels.push_back(s->sLabel);
  }
  // Three steps with a depot give five points but three labels, so point p has label p - 1;
  // without a depot both have the same index.
  if (first && bDepot) r.aPoints.push_back({first->dResLati, first->dResLongi});
  return r;
}

std::vector<TRoadBookRow> RoadBookRows(const std::vector<TRoadBookLeg>& legs, bool bDepot,
                                       const std::string& sResourceText, const std::vector<std::string>& aLabels) {
  std::vector<TRoadBookRow> rows;
  for (std::size_t p = 0; p < legs.size(); ++p) {
    const TRoadBookLeg& leg = legs[p];
    const std::string sDistance = Km(leg.iAccDist);
    // A station with no time shows a dash, whereas a manoeuvre with a segment and zero time shows
    // 00:00.
    const std::string sTime = leg.iAccTime == 0 ? "-" : HoursMinutes(leg.iAccTime);
    // With five legs and a depot, legs 0 and 4 are the depot and legs 1 to 3 are steps 1 to 3.
    if (bDepot && (p == 0 || p + 1 == legs.size())) {
      rows.push_back({TranslateText("Dépôt"), sDistance, sTime, Utf8UpperCase(sResourceText) + " (*)"});
    } else {
      // The label of the k-th step of this tour, not of the first step anywhere with that order.
      const std::size_t k = bDepot ? p : p + 1;
      // A route with more stations than labels still gets its rows, the extra ones with an empty
      // description.
      rows.push_back({TranslateText(fmt::format("Etape n°{}", k)), sDistance, sTime,
                      k >= 1 && k <= aLabels.size() ? Utf8UpperCase(aLabels[k - 1]) : std::string()});
    }
    // A manoeuvre has no type, and its distance and time stay blank without a segment, so that no
    // false zero is shown.
    for (const TRoadBookManoeuvre& m : leg.manoeuvres)
      rows.push_back({"", m.bHasSegment ? Km(m.iAccDist) : std::string(),
                      m.bHasSegment ? HoursMinutes(m.iAccTime) : std::string(), m.sDesc});
  }
  return rows;
}

namespace {

using TRoadBookTable = TColumnTable<TRoadBookColumn, TRoadBookRow>;

const TRoadBookTable& RoadBookTable() {
  using C = TRoadBookColumn;
  using R = TRoadBookRow;
  using K = TCompareKind;
  // Built on the first call and kept, so the reference RoadBookColumns returns stays valid.
  // Captions and cell readers stand in one table, which keeps the headings and the cells in the
  // same order.
  static const TRoadBookTable table({
      {C::rbcMark, "", K::ckText},
      {C::rbcType, kCaptions[0], K::ckText, [](const R& r) { return r.sType; }},
      {C::rbcDistance, kCaptions[1], K::ckText, [](const R& r) { return r.sDistance; }},
      {C::rbcTime, kCaptions[2], K::ckText, [](const R& r) { return r.sTime; }},
      {C::rbcDescription, kCaptions[3], K::ckText, [](const R& r) { return r.sDescription; }},
  });
  return table;
}

}  // namespace

const TListColumns& RoadBookColumns() { return RoadBookTable().Columns(); }

TListRows RoadBookListRows(const std::vector<TRoadBookRow>& rows) { return RoadBookTable().Rows(rows); }

std::vector<std::string> RoadBookExportLines(const std::vector<TRoadBookRow>& rows) {
  std::vector<std::string> lines;
  lines.reserve(rows.size() + 1);
  // The heading in the user's language, as the list's captions and the rows' types are.
  lines.push_back(TranslateText(kCaptions[0]) + ";" + TranslateText(kCaptions[1]) + ";" + TranslateText(kCaptions[2]) +
                  ";" + TranslateText(kCaptions[3]));
  // The texts as every delimited file the program writes has them (the labels and the service's
  // descriptions come from outside), each on the row's one line.
  const auto text = [](const std::string& s) { return ExportTextCell(ReplaceLineBreaks(s), ';'); };
  // Distance and time skip the cell treatment: RoadBookRows makes them from numbers, blanks or a
  // dash.
  for (const TRoadBookRow& r : rows)
    lines.push_back(text(r.sType) + ";" + r.sDistance + ";" + r.sTime + ";" + text(r.sDescription));
  return lines;
}

TRoadBookService MapRoadBookService(const std::string& sSettingsFile) {
  // The path is captured by value, so the service can outlive the argument it was made from.
  return [sSettingsFile](const std::vector<TRoadBookPoint>& points) { return RoadBookRoute(sSettingsFile, points); };
}

// The views are held by reference and must outlive the sheet; the service and the path are its
// own.
TRoadBook::TRoadBook(const TTourViews& dm, TRoadBookService service, std::string sSettingsFile)
    : dm_(dm), service_(std::move(service)), sSettingsFile_(std::move(sSettingsFile)) {}

void TRoadBook::FormCreate() {
  // Cleared here as well as in SelectResource, which is not called when there is no resource.
  sTourSelected.clear();
  const TPlanifSimu* planif = dm_.WorkingSet.PSSelected();
  aResources = RoadBookResources(dm_.WorkingSet.PDLSelected(), dm_.WorkingSet.ResourcesSelected(),
                                 planif && planif->iVirtualResources != 0);
  iResource = -1;
  aTours.clear();
  if (!aResources.empty()) SelectResource(0);
}

void TRoadBook::SelectResource(int iIndex) {
  // An index out of range keeps the former resource, tours and tour.
  if (iIndex < 0 || iIndex >= static_cast<int>(aResources.size())) return;
  iResource = iIndex;
  aTours = RoadBookTours(dm_.WorkingSet.PDLSelected(), aResources[static_cast<std::size_t>(iIndex)].sResCode);
  // Must come before SelectTour, which changes nothing when the resource has no tour: the former
  // resource's tour would otherwise stay selected.
  sTourSelected.clear();
  SelectTour(0);
}

// Stores the trimmed text, not the raw code, because that is what IsKept compares with.
void TRoadBook::SelectTour(int iIndex) {
  if (iIndex >= 0 && iIndex < static_cast<int>(aTours.size()))
    sTourSelected = aTours[static_cast<std::size_t>(iIndex)].sText;
}

std::unique_ptr<Route> TRoadBook::CallRoadBookService(const std::vector<TRoadBookPoint>& points) {
  THourglass hourglass;
  try {
    // An exception ends in the error box and null. A null from the service itself is passed on
    // without a box, so Afficher can end with no rows and no message.
    return service_(points);
  } catch (const std::exception& e) {
    DisplayErrorBox("Calcul d'itinéraire", e.what());
    return nullptr;
  }
}

void TRoadBook::Afficher() {
  // Emptied before the call, so a failure never leaves the rows of an earlier tour on the sheet or
  // in its export.
  aRows.clear();
  const TPlanifSimu* planif = dm_.WorkingSet.PSSelected();
  // Virtual resources get no depot, whatever the setting says; without a selected simulation the
  // setting alone decides.
  const bool bDepot = ReadFirstLastRoute(sSettingsFile_) && !(planif && planif->iVirtualResources != 0);
  const bool bChosen = iResource >= 0 && iResource < static_cast<int>(aResources.size());
  const TRoadBookChoice* resource = bChosen ? &aResources[static_cast<std::size_t>(iResource)] : nullptr;
  const TRoadBookPoints points = RoadBookPoints(dm_.WorkingSet.PDLSelected(),
                                                resource ? resource->sResCode : std::string(), sTourSelected, bDepot);
  const std::unique_ptr<Route> route = CallRoadBookService(points.aPoints);
  if (!route) return;
  // Without a step of the tour no depot was sent, so no station is one.
  aRows = RoadBookRows(RoadBookLegs(*route), bDepot && !points.aLabels.empty(),
                       resource ? resource->sText : std::string(), points.aLabels);
}

// Works on the rows already there and asks for no route; with no rows the file holds just the
// heading.
void TRoadBook::Export(const std::string& sFile) const { WriteLinesToFile(sFile, RoadBookExportLines(aRows)); }

}  // namespace tarnivo
