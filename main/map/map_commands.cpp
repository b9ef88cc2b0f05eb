#include "main/map/map_commands.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "Commun/color.h"
#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "main/map/map_frame.h"
#include "main/map/map_script.h"
#include "platform/gcc_warnings.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "platform/unicode_text.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Texts go to the page with line breaks for their CR LF pairs and without quotes.
std::string CleanPopup(const std::string& s) { return ReplaceAll(MapCleanText(s), "\r\n", "\n"); }

// Codes hold no control characters.
std::string TourKey(const std::string& sRes, const std::string& sTour) { return sRes + '\x1f' + sTour; }

bool ReadShowDepots(const std::string& sIniFile) {
  return !sIniFile.empty() && StrToIntDef(Trim(TIniFile(sIniFile).ReadString("Display", "FirstLastRoute")), 0) == 1;
}

}  // namespace

std::string MapTime(int iMinutes) {
  if (iMinutes < 0) return "--:--";
  return fmt::format("{:02}:{:02}", iMinutes / 60, iMinutes % 60);
}

namespace {

// The lines of a step's popup after its label, each in the chosen language.
std::string StepLines(const TPlanifDetail& s, bool bPlanned) {
  std::string sLines = "\n" + TranslateText(fmt::format("Durée: {}", MapTime(static_cast<int>(Round(s.dDuration))))) +
                       "\n" + TranslateText(fmt::format("Quantité: {}", s.iQuantity));
  if (bPlanned) sLines += "\n" + TranslateText(fmt::format("Début: {}", FormatDateTime("dd/mm hh:nn", s.dtStart)));
  return sLines + "\n" +
         TranslateText(fmt::format("Créneau: [{},{}]", MapTime(s.iBeginSooner), MapTime(s.iBeginLater)));
}

}  // namespace

std::string UnplannedStepText(const TPlanifDetail& s) {
  return (s.iPriority == 1 ? "* " : "") + s.sLabel + StepLines(s, false);
}

std::string PlannedStepText(const TPlanifDetail& s) {
  return TranslateText(fmt::format("Tournée: {}-{}", s.sTourCode.str(), s.iStepOrder)) + "\n" + s.sLabel +
         StepLines(s, true);
}

std::string POIText(const TPOIDetail& p, const std::string& sTypeLabel) {
  std::string s = sTypeLabel.empty() ? std::string() : Utf8UpperCase(sTypeLabel) + "\n";
  return CleanPopup(s + p.sLabel + "\n" + p.sDescr);
}

std::string ClientText(const TClientDetail& c) { return CleanPopup(c.sName + "\n" + c.sDescr); }

TMapCommands::TMapCommands(TdmData& dm, TMapFrame& gmap, TMapPage& page, std::string sIniFile)
    : dm_(dm), gmap_(gmap), page_(page), sIniFile_(std::move(sIniFile)) {}

void TMapCommands::DrawToursOnMap(bool bDrawIti) { DrawTours(bDrawIti, nullptr); }

void TMapCommands::DrawToursOfSteps(const std::vector<int>& aIds, bool bDrawIti) {
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  std::unordered_set<std::string> tours;
  for (int iId : aIds) {
    const TPlanifDetail* s = steps ? steps->GetItemById(iId) : nullptr;
    if (!s || s->IsUnPlanned()) return DrawToursOnMap(bDrawIti);
    tours.insert(TourKey(s->sResCode.str(), s->sTourCode.str()));
  }
  DrawTours(bDrawIti, &tours);
}

void TMapCommands::DrawTours(bool bDrawIti, const std::unordered_set<std::string>* only) {
  const TMapDrawFlags flags = page_.DrawFlags();
  const bool bIti = bDrawIti && flags.bDrawItinerary;
  const bool bDepots = ReadShowDepots(sIniFile_);
  if (!gmap_.IsMapReady()) return;
  TMapFrame::TScriptBatch batch(gmap_);
  if (!only) {
    gmap_.ClearAllTours();
    gmap_.ClearAllITITours();
  }
  // Each step ticks: the window paints on the batch's ticks while thousands are made.
  if (!only && flags.bDisplayStepUnPlanned) {
    for (const TPlanifDetail* s : dm_.aGetStepsUnPlanned()) {
      if (s->iGeocoded > 0 && HasPosition(s->dLati, s->dLongi))
        gmap_.AddStepNoPlanned(s->dLati, s->dLongi, UnplannedStepText(*s));
      WorkTick();
    }
  }
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  const TTourStepIndex steps(dm_.WorkingSet.PDLSelected());
  int n = -1;
  for (const auto& t : dm_.aGetTours()) {
    const std::string sRes = t->sResCode.str(), sTour = t->sTourCode.str();
    if (!page_.IsTourChecked(sRes, sTour)) continue;
    // Each tour keeps its number in the page: a tour drawn again replaces its own drawing.
    const std::string sN = IntToStr(++n);
    if (only && !only->count(TourKey(sRes, sTour))) continue;
    gmap_.BeginDrawTour(sN);
    TITICoord coords;
    if (bIti) {
      gmap_.BeginDrawITITour(sN);
      coords.reserve(128);
    }
    const TResourceDetail* res = ResourceOfCode(resources, sRes);
    // A depot without a position is left out, marker and itinerary point alike: the route is
    // never asked to -91/-181.
    if (bDepots && res && HasPosition(res->dLati, res->dLongi)) {
      gmap_.AddStockIntoTour(sN, res->dLati, res->dLongi,
                             TranslateText(fmt::format("Tournée {}-DEPART", sTour)) + "\n" + res->sLabel);
      if (bIti) coords.push_back({res->dLati, res->dLongi});
    }
    for (const TPlanifDetail* s : steps.Steps(sRes, sTour)) {
      gmap_.AddStepIntoTour(sN, s->iStepOrder, s->dLati, s->dLongi, PlannedStepText(*s), dm_.bShowStepOnMap);
      // Nor is a step without one: its marker is not drawn, the route goes past it.
      if (bIti && HasPosition(s->dLati, s->dLongi)) coords.push_back({s->dLati, s->dLongi});
      WorkTick();
    }
    if (bDepots && res) {
      const bool bSame = res->iIsSameDepDest == 1;
      const double dLat = bSame ? res->dLati : res->dDestLati, dLon = bSame ? res->dLongi : res->dDestLongi;
      if (HasPosition(dLat, dLon)) {
        gmap_.AddStockIntoTour(sN, dLat, dLon,
                               TranslateText(fmt::format("Tournée {}-ARRIVEE", sTour)) + "\n" + res->sLabel);
        if (bIti) coords.push_back({dLat, dLon});
      }
    }
    const TColor iColor = dm_.getTourColor(sRes, sTour);
    // A tour drawn alone leaves the view where the user has it.
    gmap_.EndDrawTour(sN, iColor, !only);
    if (bIti) gmap_.DrawItinerary(sN, coords, iColor);
  }
  if (only) return;
  if (n < 0)
    gmap_.CenterNoPlannedSteps();
  else
    gmap_.CenterTours();
}

void TMapCommands::ShowPOIOnMap(const std::vector<int>& checked) {
  TMapFrame::TScriptBatch batch(gmap_);
  gmap_.ClearAllPOI();
  const TPOIList* pois = dm_.WorkingSet.lPOI();
  if (!pois || checked.empty()) return;
  const TPOITypeLabels labels = ReadPOITypeLabels();
  for (int id : checked) {
    const TPOIDetail* p = pois->GetItemById(id);
    if (!p) continue;
    gmap_.AddPOI(p->iType, p->dLati, p->dLongi, POIText(*p, labels.Label(p->iType)));
  }
}

void TMapCommands::ShowClientsOnMap(const std::vector<int>& checked) {
  TMapFrame::TScriptBatch batch(gmap_);
  gmap_.ClearAllClient();
  // The client views show whichever list was filled last; both are looked in.
  const TClientList* lists[] = {dm_.WorkingSet.ClientSelected(), dm_.WorkingSet.lCLIENT()};
  for (int id : checked) {
    for (const TClientList* l : lists) {
      const TClientDetail* c = l ? l->GetItemById(id) : nullptr;
      if (!c) continue;
      gmap_.AddClient(c->dLati, c->dLongi, ClientText(*c));
      break;
    }
  }
}

void TMapCommands::btManagePOIClick() {
  if (ePOICreation == TPOICreation::pcIdle) {
    gmap_.StartPOICreationMode();
    dtStartPOITimer = Now();
    bPOITimerActive = true;
    ePOICreation = TPOICreation::pcWaitingForClick;
    sManagePOICaption = kCancelPOICaption;
    return;
  }
  ePOICreation = TPOICreation::pcIdle;
  sManagePOICaption = kManagePOICaption;
  bPOITimerActive = false;
  gmap_.ClosePOICreationMode();
  page_.ReloadPOIs();
}

void TMapCommands::tiPOICreationTimer() {
  if (!bPOITimerActive) return;
  if (Now() - dtStartPOITimer > kPOICreationLimit) {
    // The button and the page stay in the mode: the next click ends it.
    sManagePOICaption = kManagePOICaption;
    bPOITimerActive = false;
  }
  const std::string sAnswer = gmap_.sGetResultCreation();
  if (sAnswer.empty()) return;
  bPOITimerActive = false;
  sManagePOICaption = kManagePOICaption;
  gmap_.DisplayPOIValidation(sAnswer);
  ePOICreation = TPOICreation::pcIdle;
  // The point just stored shows in the lists and on the map at once, every point ticked: one
  // drawing, the reload's.
  page_.CheckAllPOIs();
  page_.ReloadPOIs();
}

std::string TMapCommands::ExpressResultText(int iCount) {
  if (iCount == 0) return "Aucune étape n'a été créé.";
  if (iCount == 1) return "1 étape a été créée.";
  return IntToStr(iCount) + " étapes ont été créées.";
}

int TMapCommands::CreateExpressSteps(const TExpressDefaults& defaults) {
  const std::vector<TMapClick> clicks = ParseExpressAnswer(gmap_.sGetResultCreation());
  page_.ExpressProgressMax(static_cast<int>(clicks.size()));
  if (clicks.empty()) {
    page_.ExpressProgressMax(-1);
    return 0;
  }
  const TExpressChoice choice = page_.AskExpress();
  if (choice.iResult == 0) {
    page_.ExpressProgressMax(-1);
    return 0;
  }
  const std::string sRes = choice.sRes.substr(0, 10), sTour = choice.sTour.substr(0, 10);
  TDateTime dtDay = choice.IsNewTour ? DateOf(choice.dtExec) : Date() + 1;
  int iOrder = -1;
  if (sRes != kUnplannedCode || sTour != kUnplannedCode) {
    std::int64_t iHighest = 0;
    if (const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) {
      for (const auto& s : *steps) {
        if (s->sTourCode != sTour || s->sResCode != sRes) continue;
        dtDay = DateOf(s->dtStart);
        iHighest = std::max<std::int64_t>(iHighest, s->iStepOrder);
      }
    }
    const std::optional<int> iFirst = NextStepOrders(iHighest, static_cast<std::int64_t>(clicks.size()));
    if (!iFirst) {
      DisplayErrorBox(dm_.GetLangLabel(kTourOrdersFullLabel, kTourOrdersFullText));
      page_.ExpressProgressMax(-1);
      return 0;
    }
    iOrder = *iFirst;
  }
  const TResourceDetail* res = ResourceOfCode(dm_.WorkingSet.ResourcesSelected(), sRes);
  const TPlanifSimu* planif = dm_.WorkingSet.PSSelected();

  int iSooner = defaults.iSooner, iLater = defaults.iLater;
  if (iLater < iSooner) std::swap(iSooner, iLater);
  int iQuantity = 1;
  if (!TryStrToInt(Trim(defaults.sQuantity), iQuantity)) iQuantity = 1;
  const double dDuration = defaults.dDurationMinutes < 0 ? 10 : defaults.dDurationMinutes;

  int iId = NextStepId(dm_.MainDb());
  int iCount = 0;
  for (const TMapClick& c : clicks) {
    TPlanifDetail s;
    s.iId = iId;
    s.sLabel = MapCleanText("Etape " + IntToStr(iId));
    s.sResCode = sRes;
    s.sTourCode = sTour;
    s.iStepOrder = iOrder;
    s.iTicketId = planif ? planif->iTicketId : 1;
    s.sCodePays = "F";
    s.iBeginSooner = iSooner;
    s.iBeginLater = iLater;
    s.dtStart = s.dtFrom = s.dtTo = dtDay;
    s.iQuantity = iQuantity;
    s.dDuration = dDuration;
    s.dLati = c.Lati();
    s.dLongi = c.Longi();
    s.iGeocoded = 100;
    s.dResLati = res ? res->dLati : kNoLatitude;
    s.dResLongi = res ? res->dLongi : kNoLongitude;
    if (const auto place = ReverseGeocodePlace(dm_, s.dLati, s.dLongi)) ApplyPlace(*place, s);
    if (s.InsertToDB(dm_.MainDb())) {
      ++iCount;
      ++iId;
      if (iOrder != -1) {
        ++iOrder;
        // Its tour is timed with it below, as the loaded steps hold it.
        if (TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) steps->Add(std::make_unique<TPlanifDetail>(s));
      }
    } else {
      // Another program may have taken the number meanwhile: the next one is read again.
      iId = NextStepId(dm_.MainDb());
    }
    page_.ExpressProgressStep();
  }
  // Steps put into a tour are timed with it from its day before they are shown, instead of
  // waiting at midnight for the next evaluation.
  if (iCount > 0 && iOrder != -1) {
    TPlanifTour tour;
    tour.sResCode = sRes;
    tour.sTourCode = sTour;
    tour.dtBegin = dtDay;
    if (const TWriteResult stored = dm_.RecalcToursInOrder({tour}); !stored)
      DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
  }
  page_.ExpressProgressMax(-1);
  return iCount;
}

}  // namespace tarnivo
