#include "services/registrations.h"

#include "services/WS_OrvaneXTour.h"
#include "services/XRoute.h"
#include "services/map_geocoder.h"
#include "services/ws_getmap.h"
#include "services/ws_orvanet.h"
#include "services/zyl_binding.h"

namespace tarnivo {

void RegisterServiceTypes() {
  // The map binding first: it claims the routing schema's names that later bindings register again.
  RegisterWS_GetMap();
  RegisterXRoute();
  RegisterWS_Orvanet();
  zyl::RegisterZYLServices();
  RegisterWS_OrvaneXTour();
  // The address records reach the map service through the library's geocoder seam.
  InstallMapGeocoder();
}

}  // namespace tarnivo
