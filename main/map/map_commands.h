#pragma once
// The map commands of the main window's map page, plain side: the working set drawn on the map
// frame (unplanned steps, tours with their steps and depots, itineraries), the checked points of
// interest and clients, the point-of-interest creation by a click and the express steps made of
// clicked points. The Qt page (main/map/f_main_map.h) binds its widgets, the page's answers and
// the wait's time limit to it.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TMapFrame;
class TPlanifDetail;
class TPOIDetail;
class TClientDetail;
class TResourceDetail;

// "HH:nn" of a number of minutes; "--:--" for a negative (unset) value.
std::string MapTime(int iMinutes);
// The popup texts; lines are separated by line breaks.
std::string UnplannedStepText(const TPlanifDetail& s);
std::string PlannedStepText(const TPlanifDetail& s);
std::string POIText(const TPOIDetail& p, const std::string& sTypeLabel);
std::string ClientText(const TClientDetail& c);

// Caption of the point-of-interest button.
inline constexpr const char* kManagePOICaption = "Créer un point d'intérêt";
inline constexpr const char* kCancelPOICaption = "Annuler création POI";
// The creation waits two minutes for a click.
inline constexpr double kPOICreationLimit = 2.0 / 1440;

// What the express dialog answered.
struct TExpressChoice {
  int iResult = 0;  // 0 cancelled
  std::string sTour = "-1", sRes = "-1";
  bool IsNewTour = false;
  TDateTime dtExec = 0;
};

// The default values of the express panel.
struct TExpressDefaults {
  std::string sQuantity = "1";
  double dDurationMinutes = 10;  // negative: unreadable
  int iSooner = 8 * 60;
  int iLater = 18 * 60;
};

// What the explorer's check boxes ask of a drawing, as they are when it is drawn.
struct TMapDrawFlags {
  bool bDrawItinerary = false;        // the itineraries, when the caller asks for them too
  bool bDisplayStepUnPlanned = true;  // the unplanned steps
};

// What the map commands ask of the map page.
class TMapPage {
public:
  virtual ~TMapPage() = default;
  // Whether the tour's row of the explorer is checked.
  virtual bool IsTourChecked(const std::string& sRes, const std::string& sTour) const = 0;
  virtual TMapDrawFlags DrawFlags() const = 0;
  // Reloads the points from the database and refills their lists.
  virtual void ReloadPOIs() = 0;
  // Checks every point-of-interest row, those that the next reload brings too; that reload
  // draws them.
  virtual void CheckAllPOIs() = 0;
  // The express dialog; the steps are created only when it answers a result above 0.
  virtual TExpressChoice AskExpress() = 0;
  // The express progress bar: its maximum (shown), or hidden (-1); then a step stored.
  virtual void ExpressProgressMax(int iMax) = 0;
  virtual void ExpressProgressStep() = 0;
};

// The state of the point-of-interest button.
enum class TPOICreation { pcIdle, pcWaitingForClick };

class TMapCommands {
public:
  // sIniFile: the workstation settings file, whose [Display] FirstLastRoute draws the depots.
  TMapCommands(TdmData& dm, TMapFrame& gmap, TMapPage& page, std::string sIniFile);

  void DrawToursOnMap(bool bDrawIti);
  // Draws again the tours of those steps alone, which kept their places (a change of some steps):
  // each in its place of the drawing, the view left as it is. A step not in a tour draws the whole
  // map again, the unplanned steps being one layer.
  void DrawToursOfSteps(const std::vector<int>& aIds, bool bDrawIti);
  // The checked rows' ids (points' and clients' numbers), in list order.
  void ShowPOIOnMap(const std::vector<int>& checked);
  void ShowClientsOnMap(const std::vector<int>& checked);

  // ---- Point-of-interest creation ----
  TPOICreation ePOICreation = TPOICreation::pcIdle;
  bool bPOITimerActive = false;
  TDateTime dtStartPOITimer = 0;
  std::string sManagePOICaption = kManagePOICaption;
  void btManagePOIClick();
  // While the wait runs: when the page tells an answer, and once its limit has passed.
  void tiPOICreationTimer();

  // ---- Express steps ----
  // Creates the steps of the page's clicked points; answers how many were stored.
  int CreateExpressSteps(const TExpressDefaults& defaults);
  // The information text of a count.
  static std::string ExpressResultText(int iCount);

private:
  // The tours drawn, by their codes (TourKey); none: every tour, the map cleared and fitted.
  void DrawTours(bool bDrawIti, const std::unordered_set<std::string>* only);
  TdmData& dm_;
  TMapFrame& gmap_;
  TMapPage& page_;
  std::string sIniFile_;
};

}  // namespace tarnivo
