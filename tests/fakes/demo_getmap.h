#pragma once
// A loopback map service that answers itineraries: GetRouteInfoRoadBook gives one station per
// point sent, with the distance along straight legs (lengthened by a third, as roads are) and
// the time at 50 km/h, and two manoeuvres per leg, each on a segment of its own. Every other
// operation, and a request it cannot read, gets a SOAP fault.
#include <string>

#include "fakes/http_server.h"

namespace tarnivo::test {

inline constexpr const char* kDemoGetMapPath = "/ws_getmap.asmx";

class TDemoGetMap {
public:
  TDemoGetMap();
  std::string Url() const { return server.Url(kDemoGetMapPath); }

  FakeHttpServer server;
};

// The road book answer for points given as (latitude, longitude).
std::string DemoRoadBookAnswer(const std::vector<std::pair<double, double>>& points);

}  // namespace tarnivo::test
