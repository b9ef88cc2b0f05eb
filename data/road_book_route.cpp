/*
 * Asks the map service for a single route through the points, in the order given, using a
 * transport and proxy setup made afresh for each call.
 */
#include "data/road_book_route.h"

#include "Commun/u_wszyl_general_services.h"
#include "data/settings_file.h"
#include "platform/ini_file.h"
#include "platform/soap/transport.h"
#include "services/ws_getmap.h"

namespace tarnivo {

std::unique_ptr<Route> RoadBookRoute(const std::string& sSettingsFile, const std::vector<TCoord>& points) {
  const std::string sAddress =
      TIniFile(sSettingsFile).ReadString(kIniSectionWebServices, kIniKeyGetMapAddress, kWS_GetMapDefaultAddress);
  auto transport = std::make_shared<TSoapProxy>();
  transport->HttpOptions().proxy = GetHTTPRIOViaProxy();
  auto ws = GetWS_GetMapSoap(false, sAddress, transport, kRoadBookReceiveTimeoutMs);
  // The service has its own point type: one step per point, with only latitude and longitude
  // filled in.
  std::vector<XPoint> steps(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    steps[i].dLati = points[i].dLati;
    steps[i].dLongi = points[i].dLongi;
  }
  return ws->GetRouteInfoRoadBook(steps);
}

}  // namespace tarnivo
