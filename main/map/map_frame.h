#pragma once
// The map frame's plain side (the design's TFrmGMap without its widgets): every drawing request
// becomes one statement of the map page's contract (main/map/map_script.h), the page's answer is
// read back, itineraries are asked of the data module's Orvanet service, a clicked point becomes a new point of
// interest, an address is searched. The Qt frame (main/map/c_carto_gm.h) supplies the page: loading,
// running a script and reading the answer; tests supply a recording page.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commun/color.h"
#include "Commun/position.h"

namespace tarnivo {

class TdmData;
class TPOIDetail;

using TITICoord = std::vector<TCoord>;

// A drawing goes to the page in scripts of at most this many statements, run one after the
// other: each runs in a few tens of milliseconds and the window paints between them.
inline constexpr std::size_t kMapStatementsPerScript = 2000;

// How long a drawing waits for the page before it is skipped (logged).
inline constexpr int kMapReadyTimeoutMs = 20000;

// Runs a local wait: pending events processed every iStepMs until bDone answers true or
// iTimeoutMs passed (on the replaceable clock); answers bDone's last answer.
bool WaitWithEvents(const std::function<bool()>& bDone, int iTimeoutMs, int iStepMs);

// Removes every double quote and turns every single quote into a blank, as imported texts are.
std::string MapCleanText(const std::string& s);

// The address of a clicked position, when the reverse geocoding finds one.
struct TGeocodedPlace {
  std::string sCountry, sCP, sCity, sAddress;
};
std::optional<TGeocodedPlace> ReverseGeocodePlace(TdmData& dm, double dLati, double dLongi);
// A new point or step takes the place's address and is named after its city.
template <class T>
void ApplyPlace(const TGeocodedPlace& place, T& record) {
  record.sCodePays = place.sCountry;
  record.sCodePostal = place.sCP;
  record.sCity = place.sCity;
  record.sAddress = place.sAddress;
  record.sLabel = MapCleanText(place.sCity);
}

class TMapFrame {
public:
  explicit TMapFrame(TdmData& dm);
  virtual ~TMapFrame();
  TMapFrame(const TMapFrame&) = delete;
  TMapFrame& operator=(const TMapFrame&) = delete;

  // The page has finished loading: set by the page's first load, never reset.
  bool bInitialized = false;

  // Clears bInitialized and loads the page.
  void FrameCreate();
  // Waits for the page (at most iReadyTimeoutMs); false after the time-out (logged), or at once
  // when a wait is already running further up (a nested wait never pumps events again).
  bool IsMapReady();

  void ClearAllTours();
  void BeginDrawTour(const std::string& sTour);
  void AddPointIntoTour(const std::string& sTour, double dLati, double dLongi);
  void AddStepIntoTour(const std::string& sTour, int iStep, double dLati, double dLongi, const std::string& sDescr,
                       bool bShowStep);
  void AddStepNoPlanned(double dLati, double dLongi, const std::string& sDescr);
  void AddStockIntoTour(const std::string& sTour, double dLati, double dLongi, const std::string& sDescr);
  void EndDrawTour(const std::string& sTour, TColor iColor, bool bCenter = true);
  void CenterTours();
  void CenterNoPlannedSteps();
  void ClearAllITITours();
  void BeginDrawITITour(const std::string& sTour);
  void AddPointIntoITITour(const std::string& sTour, double dLati, double dLongi);
  void EndDrawITITour(const std::string& sTour, TColor iColor);
  // Asks the data module for the road through coords and draws it as the tour's itinerary.
  void DrawItinerary(const std::string& sTour, const TITICoord& coords, TColor iColor);
  void AddPOI(int iType, double lat, double lon, const std::string& name);
  void ClearAllPOI();
  void AddClient(double lat, double lon, const std::string& name);
  void ClearAllClient();
  void StartPOICreationMode();
  void ClosePOICreationMode();
  void StartCreationMode();
  void ClearCreationMode();
  void dropLastPointCreation();
  void closeCreationMode();
  // The page's answer; empty when it can't be read.
  std::string sGetResultCreation();
  // The new point of interest of a click answer ("lat;lon/"), then the page's mode ended.
  void DisplayPOIValidation(const std::string& sPos);
  // The search button: a text blank once trimmed sends nothing.
  void SearchAddress(const std::string& sText);
  void CodeAddress(const std::string& sText);

  // One drawing, one send: collects the page statements of its scope and sends them in scripts of
  // kMapStatementsPerScript, each statement in its own try/catch; a send of several scripts is held
  // by the page from the first to the last and laid out once (HoldLayout, ReleaseLayout). A script
  // goes as soon as it is full, so that the page reads it while the next is made; the rest when the
  // outermost script batch ends. It holds no refill of the views (that is TRefillHold's,
  // main/window_parts.h): the map commands take it around what they draw. The outermost one also holds the window's
  // paint ticks (HoldPaintTicks): the drawing's loops call WorkTick as they make the statements.
  class TScriptBatch {
  public:
    explicit TScriptBatch(TMapFrame& frame);
    ~TScriptBatch();
    TScriptBatch(const TScriptBatch&) = delete;
    TScriptBatch& operator=(const TScriptBatch&) = delete;

  private:
    TMapFrame& frame_;
    std::shared_ptr<void> ticks_;
  };

  int iReadyTimeoutMs = kMapReadyTimeoutMs;

protected:
  // What the frame asks of its window, which every frame gives: the prepared point of interest
  // shown for the user to complete and store; the windows' busy guard held while a wait pumps
  // events, and whether one is held.
  virtual void ShowNewPOI(TPOIDetail& poi) = 0;
  virtual std::shared_ptr<void> HoldBusy() = 0;
  virtual bool IsBusyNow() const = 0;
  // The window's TWorkTicks (platform/ui.h) while a drawing's statements are made and sent: the
  // window paints on them, so that making thousands of statements never holds it; null when
  // nothing is to paint.
  virtual std::shared_ptr<void> HoldPaintTicks() = 0;
  virtual void LoadMapPage() = 0;
  // Runs a script in the page; failures are swallowed.
  virtual void RunScript(const std::string& sScript) = 0;
  // The value of input#result, empty when the page can't answer.
  virtual std::string ReadResult() = 0;

  void Send(std::string sStatement);
  TdmData& dm_;

private:
  // Sends the first iCount statements of the batch as one script.
  void SendPart(std::size_t iCount);
  void Flush();
  int iScriptBatches_ = 0;
  std::vector<std::string> batch_;
  bool bHeld_ = false;  // the page holds its layout for the batch: parts of it went already
};

}  // namespace tarnivo
