#pragma once
// The itinerary sheet of one tour: the choices of resource and tour from the working set, the
// points sent to the map service, the rows read from its answer and the ";" export.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/road_book_route.h"
#include "lists/list_columns.h"

namespace tarnivo {

class TTourViews;
class Route;
class TPlanifDetailList;
class TResourceList;
struct TRoadBookLeg;

// A resource or tour entry: its text and the codes of the first step that gave it.
struct TRoadBookChoice {
  std::string sText;
  std::string sResCode;
  std::string sTourCode;
};

// One entry per distinct resource name met in the steps, in list order; steps without a name
// (unplanned) are skipped.
std::vector<TRoadBookChoice> RoadBookResources(const TPlanifDetailList* steps, const TResourceList* resources,
                                               bool bVirtualResources);
// The distinct trimmed tour codes of that resource's steps, in list order.
std::vector<TRoadBookChoice> RoadBookTours(const TPlanifDetailList* steps, const std::string& sResCode);

using TRoadBookPoint = TCoord;
// The points of a tour in list order, between its depot when bDepot; the labels of its steps.
struct TRoadBookPoints {
  std::vector<TRoadBookPoint> aPoints;
  std::vector<std::string> aLabels;
};
TRoadBookPoints RoadBookPoints(const TPlanifDetailList* steps, const std::string& sResCode,
                               const std::string& sTourCode, bool bDepot);

struct TRoadBookRow {
  std::string sType, sDistance, sTime, sDescription;
};
// The rows of a route: a row per station ("Dépôt" at both ends when bDepot, else "Etape n°k"
// with the k-th step's label), each followed by the manoeuvres towards the next one.
std::vector<TRoadBookRow> RoadBookRows(const std::vector<TRoadBookLeg>& legs, bool bDepot,
                                       const std::string& sResourceText, const std::vector<std::string>& aLabels);
// The sheet's list (lvRoadBook). Its texts are shown as plain text: the service's descriptions
// are never read as markup.
enum class TRoadBookColumn { rbcMark, rbcType, rbcDistance, rbcTime, rbcDescription };
const TListColumns& RoadBookColumns();
TListRows RoadBookListRows(const std::vector<TRoadBookRow>& rows);
// The export's lines: the captions, then one line per row, fields joined with ";", its texts
// as the other delimited files have them (ExportTextCell, line breaks as blanks).
std::vector<std::string> RoadBookExportLines(const std::vector<TRoadBookRow>& rows);

// The itinerary of the points; raises on a transport error or a fault, null without an answer.
using TRoadBookService = std::function<std::unique_ptr<Route>(const std::vector<TRoadBookPoint>& points)>;
// The data module's road of the sheet (RoadBookRoute) from that settings file.
TRoadBookService MapRoadBookService(const std::string& sSettingsFile);

class TRoadBook {
public:
  TRoadBook(const TTourViews& dm, TRoadBookService service, std::string sSettingsFile);

  std::string sTourSelected;
  std::vector<TRoadBookChoice> aResources;
  std::vector<TRoadBookChoice> aTours;
  int iResource = -1;
  std::vector<TRoadBookRow> aRows;

  // Fills the resources and chooses the first with its first tour.
  void FormCreate();
  void SelectResource(int iIndex);
  void SelectTour(int iIndex);
  // Asks the route of the chosen tour and refills aRows (empty after an error box).
  void Afficher();
  // The route, or null after the error box "Calcul d'itinéraire".
  std::unique_ptr<Route> CallRoadBookService(const std::vector<TRoadBookPoint>& points);
  // Writes the rows to the file, Windows-1252 with CR LF; raises on a write failure.
  void Export(const std::string& sFile) const;

private:
  const TTourViews& dm_;
  TRoadBookService service_;
  std::string sSettingsFile_;
};

}  // namespace tarnivo
