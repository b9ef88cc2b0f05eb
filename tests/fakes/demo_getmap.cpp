/*
 * Builds a whole itinerary answer out of the points found in the request, with no map data behind
 * it. The handler set by the constructor parses the body, collects the coordinates and passes them
 * to DemoRoadBookAnswer, which goes through the legs once and lets the running metres and seconds
 * grow. Stations, manoeuvres and segments come out of that same pass because they refer to each
 * other by index. Nothing is kept from one request to the next.
 */
#include "fakes/demo_getmap.h"

#include <cmath>
#include <numbers>
#include <pugixml.hpp>

#include "fakes/soap_replies.h"
#include "platform/sysutils.h"
#include "services/ws_getmap.h"
#include "services/ws_getmap_route_types.h"

namespace tarnivo::test {

namespace {

constexpr double kRoadFactor = 4.0 / 3.0;
// Metres divided by this give seconds: 1000 m take 72 s.
constexpr double kMetresPerSecond = 50.0 / 3.6;
// Points beyond this number are left out of the itinerary; the request is not refused.
constexpr std::size_t kMostPoints = 1000;

pugi::xml_node Find(pugi::xml_node node, const std::string& sName) { return FindByLocalName(node, sName); }

// Haversine distance on a sphere of radius 6371 km, from (latitude, longitude) in degrees; one
// degree of latitude gives about 111195 m. Rounding can lift h just above 1 for opposite points,
// where asin would return NaN, hence the min.
double Metres(std::pair<double, double> a, std::pair<double, double> b) {
  const double k = std::numbers::pi / 180;
  const double dLat = (b.first - a.first) * k, dLon = (b.second - a.second) * k;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.first * k) * std::cos(b.first * k) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * 6371000 * std::asin(std::sqrt(std::min(1.0, h)));
}

// The leading space lets calls be chained straight after an element name.
std::string Attr(const char* sName, std::int64_t i) { return std::string(" ") + sName + "='" + IntToStr(i) + "'"; }

CannedReply Fault(const std::string& sReason) {
  return CannedReply::Body(Soap12Fault("soap:Receiver", sReason), 500, "application/soap+xml; charset=utf-8");
}

}  // namespace

std::string DemoRoadBookAnswer(const std::vector<std::pair<double, double>>& points) {
  std::string stations, manoeuvres, segments;
  double dDist = 0, dTime = 0;
  int iManoeuvre = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    stations += "<WayPoint" + Attr("accDist", Round(dDist)) + Attr("accTime", Round(dTime)) +
                Attr("manoeuvreIdx", iManoeuvre) + "/>";
    // The last point gets its station, with the final totals, but starts no leg. A single point
    // therefore yields one station and no manoeuvre.
    if (i + 1 == points.size()) break;
    const double dLeg = Metres(points[i], points[i + 1]) * kRoadFactor;
    const char* descriptions[] = {"Prendre la direction de l'étape suivante", "Continuer tout droit jusqu'à l'arrivée"};
    for (int half = 0; half < 2; ++half) {
      manoeuvres += "<RouteManoeuvre" + Attr("routeListSegmentIdx", iManoeuvre) + " manoeuvreDesc=\"" +
                    descriptions[half] + "\"/>";
      // Written before the half leg is added, so a segment carries the totals at its start. A
      // first leg of 1200 m gives segments at 0 and 600 and the next station at 1200. Only the
      // written values are rounded; the totals stay exact, so rounding errors do not add up.
      segments += "<RouteListSegment" + Attr("accDist", Round(dDist)) + Attr("accTime", Round(dTime)) + "/>";
      dDist += dLeg / 2;
      dTime += dLeg / 2 / kMetresPerSecond;
      ++iManoeuvre;
    }
  }
  const std::string sResult = "<GetRouteInfoRoadBookResult xmlns='" + kXRouteNamespace + "'><wrappedManoeuvres>" +
                              manoeuvres + "</wrappedManoeuvres><wrappedSegments>" + segments +
                              "</wrappedSegments><wrappedStations>" + stations +
                              "</wrappedStations></GetRouteInfoRoadBookResult>";
  return Soap12Envelope("<GetRouteInfoRoadBookResponse xmlns='" + kWS_GetMapNamespace + "'>" + sResult +
                        "</GetRouteInfoRoadBookResponse>");
}

TDemoGetMap::TDemoGetMap() {
  server.Route(kDemoGetMapPath, [](const RecordedRequest& r) {
    pugi::xml_document doc;
    if (!doc.load_string(r.sBody.c_str())) return Fault("unreadable request");
    const pugi::xml_node op = Find(doc, "GetRouteInfoRoadBook");
    if (!op) return Fault("operation not served");
    std::vector<std::pair<double, double>> points;
    for (pugi::xml_node p : Find(op, "steps").children()) {
      // Whitespace and comments between the points are nodes too and must not count as points.
      if (p.type() != pugi::node_element || points.size() == kMostPoints) continue;
      points.emplace_back(Find(p, "dLati").text().as_double(), Find(p, "dLongi").text().as_double());
    }
    return CannedReply::Body(DemoRoadBookAnswer(points), 200, "application/soap+xml; charset=utf-8");
  });
}

}  // namespace tarnivo::test
