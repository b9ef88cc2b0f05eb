#pragma once
// The road of the itinerary sheet: the map service's route through points, leg by leg with its
// manoeuvres.
#include <memory>
#include <string>
#include <vector>

#include "Commun/position.h"

namespace tarnivo {

class Route;

// The map service's address in the settings file ([WebServices], beside kIniKeyOrvanetAddress).
inline constexpr const char* kIniKeyGetMapAddress = "GetMap";
inline constexpr long kRoadBookReceiveTimeoutMs = 90000;

// GetRouteInfoRoadBook through the points, of the map service at the settings file's address (the
// built-in one when it names none), through the proxy of the settings, kRoadBookReceiveTimeoutMs to
// answer; null without an answer. Transport errors and faults raise.
std::unique_ptr<Route> RoadBookRoute(const std::string& sSettingsFile, const std::vector<TCoord>& points);

}  // namespace tarnivo
