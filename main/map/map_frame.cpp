/*
 * Turns drawing requests into JavaScript calls for the map page and reads the page's answers back.
 * Drawing methods format statements and hand them to Send, which runs each at once or, while a
 * TScriptBatch is alive, queues it for SendPart and Flush to deliver in order. A tour is opened
 * first, filled point by point, then drawn by its end call. Nothing here waits for the page before
 * sending: IsMapReady is a separate call.
 */
#include "main/map/map_frame.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "main/map/map_script.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/date_time.h"
#include "platform/scope_exit.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ws_orvanet_types.h"

namespace tarnivo {

namespace {

// Tour numbers are written as they stand when they are whole numbers, as the page expects;
// any other text goes in as a string, never as script.
std::string TourArg(const std::string& sTour) {
  int i = 0;
  // The number must survive the round trip: "12" comes back as "12" and is written bare, while
  // "007" parses to 7, differs, and is written as a string.
  return TryStrToInt(sTour, i) && IntToStr(i) == sTour ? sTour : JsString(sTour);
}

}  // namespace

bool WaitWithEvents(const std::function<bool()>& bDone, int iTimeoutMs, int iStepMs) {
  const std::uint64_t iStart = GetTickCount64();
  while (!bDone()) {
    // The time-out is tested before events are pumped, so a time-out of 0 asks bDone twice and
    // processes nothing. Neither duration may be negative, since the casts would turn it into a
    // huge wait.
    if (GetTickCount64() - iStart >= static_cast<std::uint64_t>(iTimeoutMs)) return bDone();
    ProcessMessages();
    if (bDone()) break;
    Sleep(static_cast<std::uint32_t>(iStepMs));
  }
  return true;
}

std::string MapCleanText(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '"') out += c == '\'' ? ' ' : c;
  return out;
}

std::optional<TGeocodedPlace> ReverseGeocodePlace(TdmData& dm, double dLati, double dLongi) {
  TGeocodedPlace p;
  int iQuality = 0;
  if (!dm.ReverseGeocode(dLati, dLongi, p.sCountry, p.sCP, p.sCity, p.sAddress, iQuality)) return std::nullopt;
  return p;
}

TMapFrame::TMapFrame(TdmData& dm) : dm_(dm) {}

TMapFrame::~TMapFrame() = default;

void TMapFrame::FrameCreate() {
  bInitialized = false;
  LoadMapPage();
}

bool TMapFrame::IsMapReady() {
  if (bInitialized) return true;
  if (IsBusyNow()) {
    WriteEventLog(nullptr, tlWarning, 0, "TFrmGMap.IsMapReady: page not loaded during another wait, drawing skipped");
    return false;
  }
  // Held until return. A drawing started by an event processed in the wait finds IsBusyNow true
  // above and gives up at once instead of starting a second wait inside this one.
  const std::shared_ptr<void> busy = HoldBusy();
  if (WaitWithEvents([this] { return bInitialized; }, iReadyTimeoutMs, 50)) return true;
  WriteEventLog(nullptr, tlWarning, 0, "TFrmGMap.IsMapReady: page not loaded in time, drawing skipped");
  return false;
}

void TMapFrame::Send(std::string sStatement) {
  if (iScriptBatches_ == 0) return RunScript(MapBatchScript({sStatement}));
  batch_.push_back(std::move(sStatement));
  // A full script goes at once once another statement follows it: the page reads it while the
  // rest is made, and holds its layout from this first part to the last.
  if (batch_.size() <= kMapStatementsPerScript) return;
  if (!bHeld_) {
    // Goes in front of everything queued, once per batch. When statement 2001 arrives the queue
    // becomes 2002 long; the script takes HoldLayout and the first 1999 statements, and two stay
    // behind for the next.
    batch_.insert(batch_.begin(), MapStatement("HoldLayout"));
    bHeld_ = true;
  }
  SendPart(kMapStatementsPerScript);
}

void TMapFrame::SendPart(std::size_t iCount) {
  const auto last = batch_.begin() + static_cast<std::ptrdiff_t>(std::min(iCount, batch_.size()));
  std::vector<std::string> part(std::make_move_iterator(batch_.begin()), std::make_move_iterator(last));
  // Taken out before the script runs: a statement added during RunScript or WorkTick lands behind
  // what is left, and a part whose run throws is not sent again.
  batch_.erase(batch_.begin(), last);
  RunScript(MapBatchScript(part));
  WorkTick();
}

// Sends what is left when the outermost batch ends; an empty queue with no hold sends nothing. For
// 4500 statements two scripts of 2000 have already gone, HoldLayout included, so 501 remain and
// ReleaseLayout makes the third script 502 long.
void TMapFrame::Flush() {
  if (bHeld_) {
    // The page lays the parts out once, after the last.
    batch_.push_back(MapStatement("ReleaseLayout"));
    bHeld_ = false;
  }
  // In parts: the page runs one while the window paints, then takes the next.
  while (!batch_.empty()) SendPart(kMapStatementsPerScript);
}

TMapFrame::TScriptBatch::TScriptBatch(TMapFrame& frame) : frame_(frame) {
  // Inner batches just raise the count, so a method may open its own batch inside a caller's
  // without splitting the drawing.
  if (frame_.iScriptBatches_++ == 0) ticks_ = frame_.HoldPaintTicks();
}

TMapFrame::TScriptBatch::~TScriptBatch() {
  if (--frame_.iScriptBatches_ == 0) {
    // An exception leaving a destructor would end the program, so a failed flush is logged. The
    // ticks_ member is released after this body and so is still held during the flush.
    try {
      frame_.Flush();
    } catch (const std::exception& e) {
      WriteEventLog(nullptr, tlError, 0, std::string("TFrmGMap.Draw/ERROR: ") + e.what());
    }
  }
}

void TMapFrame::ClearAllTours() {
  Send(MapStatement("ClearAllTours"));
  Send(MapStatement("ClearMarkers"));
}

void TMapFrame::BeginDrawTour(const std::string& sTour) { Send(MapStatement("NewTour", {TourArg(sTour)})); }

void TMapFrame::AddPointIntoTour(const std::string& sTour, double dLati, double dLongi) {
  if (HasPosition(dLati, dLongi))
    Send(MapStatement("InsertPointIntoTour", {TourArg(sTour), JsCoord(dLati), JsCoord(dLongi)}));
}

void TMapFrame::AddStepIntoTour(const std::string& sTour, int iStep, double dLati, double dLongi,
                                const std::string& sDescr, bool bShowStep) {
  // A step that isn't to be shown still goes in as a plain point, without number or text, so the
  // tour keeps passing through it.
  if (!bShowStep) return AddPointIntoTour(sTour, dLati, dLongi);
  if (HasPosition(dLati, dLongi))
    Send(MapStatement("InsertStepIntoTour",
                      {TourArg(sTour), IntToStr(iStep), JsCoord(dLati), JsCoord(dLongi), JsString(sDescr)}));
}

void TMapFrame::AddStepNoPlanned(double dLati, double dLongi, const std::string& sDescr) {
  if (HasPosition(dLati, dLongi))
    Send(MapStatement("InsertStepNoPlanned", {JsCoord(dLati), JsCoord(dLongi), JsString(sDescr)}));
}

void TMapFrame::AddStockIntoTour(const std::string& sTour, double dLati, double dLongi, const std::string& sDescr) {
  if (HasPosition(dLati, dLongi))
    Send(MapStatement("InsertBackHomeIntoTour", {TourArg(sTour), JsCoord(dLati), JsCoord(dLongi), JsString(sDescr)}));
}

void TMapFrame::EndDrawTour(const std::string& sTour, TColor iColor, bool bCenter) {
  Send(MapStatement("DrawTour", {TourArg(sTour), JsString(ColorToHtml(iColor)), "3"}, true));
  if (bCenter) Send(MapStatement("CenterTour", {TourArg(sTour)}));
}

void TMapFrame::CenterTours() { Send(MapStatement("CenterTours")); }
void TMapFrame::CenterNoPlannedSteps() { Send(MapStatement("CenterNoPlanned")); }
void TMapFrame::ClearAllITITours() { Send(MapStatement("ClearAllITITours")); }
void TMapFrame::BeginDrawITITour(const std::string& sTour) { Send(MapStatement("NewITITour", {TourArg(sTour)})); }

void TMapFrame::AddPointIntoITITour(const std::string& sTour, double dLati, double dLongi) {
  if (HasPosition(dLati, dLongi))
    Send(MapStatement("InsertPointIntoITITour", {TourArg(sTour), JsCoord(dLati), JsCoord(dLongi)}));
}

void TMapFrame::EndDrawITITour(const std::string& sTour, TColor iColor) {
  Send(MapStatement("DrawITITour", {TourArg(sTour), JsString(ColorToHtml(iColor)), "8"}, true));
}

// The route is asked for before any statement is sent, so a failed request leaves the page as it
// was. Exceptions and positive error codes are shown; a null answer or a negative code ends
// quietly. The points aren't batched here: outside a caller's TScriptBatch, 800 points with
// positions run 802 scripts, the opening and the drawing included.
void TMapFrame::DrawItinerary(const std::string& sTour, const TITICoord& coords, TColor iColor) {
  THourglass hourglass;
  std::unique_ptr<ORL_GetInfoRouteResponse> answer;
  try {
    answer = dm_.GetInfoRoute(coords);
  } catch (const std::exception& e) {
    DisplayErrorBox(std::string("Erreur Calcul d'itinéraire ") + e.what());
    return;
  }
  if (!answer) return;
  if (answer->iErrorCode > 0) {
    DisplayErrorBox(fmt::format("Erreur Calcul d'itinéraire : ({}) {}", answer->iErrorCode, answer->sError.Value()));
    return;
  }
  if (answer->iErrorCode < 0) return;
  BeginDrawITITour(sTour);
  for (std::size_t i = 0; i < answer->route.Count(); ++i)
    if (const ORL_Coordinates* p = answer->route[i]) AddPointIntoITITour(sTour, p->dLatitude, p->dLongitude);
  EndDrawITITour(sTour, iColor);
}

void TMapFrame::AddPOI(int iType, double lat, double lon, const std::string& name) {
  Send(MapStatement("AddPOI", {IntToStr(iType), JsCoord(lat), JsCoord(lon), JsString(name)}, true));
}

void TMapFrame::ClearAllPOI() {
  for (int i = 0; i < 10; ++i) Send(MapStatement("ClearPois", {IntToStr(i)}));
}

void TMapFrame::AddClient(double lat, double lon, const std::string& name) {
  Send(MapStatement("AddClient", {JsCoord(lat), JsCoord(lon), JsString(name)}));
}

void TMapFrame::ClearAllClient() { Send(MapStatement("ClearClients")); }
void TMapFrame::StartPOICreationMode() { Send(MapStatement("startPOICreationMode")); }
void TMapFrame::ClosePOICreationMode() { Send(MapStatement("closePOICreationMode")); }
void TMapFrame::StartCreationMode() { Send(MapStatement("startCreationMode")); }
void TMapFrame::ClearCreationMode() { Send(MapStatement("clearCreationMode")); }
void TMapFrame::dropLastPointCreation() { Send(MapStatement("dropLastPointCreation")); }
void TMapFrame::closeCreationMode() { Send(MapStatement("closeCreationMode")); }

std::string TMapFrame::sGetResultCreation() {
  try {
    return ReadResult();
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("TFrmGMap.sGetResultCreation/ERROR: ") + e.what());
    return {};
  }
}

void TMapFrame::DisplayPOIValidation(const std::string& sPos) {
  // Runs on every way out, after ShowNewPOI has returned, so that a malformed answer or an
  // exception also ends the page's mode.
  const TScopeExit closeCreation([this] { ClosePOICreationMode(); });
  if (const std::optional<TMapClick> click = ParsePOIAnswer(sPos)) {
    TPOIDetail poi;
    poi.sLabel = "Nouveau POI";
    poi.dLati = click->Lati();
    poi.dLongi = click->Longi();
    poi.iGeocoded = 100;
    // When no address is found the label set above stays; otherwise ApplyPlace replaces it with
    // the city.
    if (const auto place = ReverseGeocodePlace(dm_, poi.dLati, poi.dLongi)) ApplyPlace(*place, poi);
    ShowNewPOI(poi);
  }
}

void TMapFrame::SearchAddress(const std::string& sText) {
  if (Trim(sText).empty()) return;
  CodeAddress(sText);
}

void TMapFrame::CodeAddress(const std::string& sText) {
  std::string s = Trim(sText);
  // Each line break character becomes one blank, since JsString would carry it to the page as a
  // break inside the address; "\r\n" gives two blanks.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  Send(MapStatement("codeAddress", {JsString(s)}));
}

}  // namespace tarnivo
