/*
 * Answers a geocoding request with one GeocodeEx call on a transport made for that request, and
 * installs this function as the geocoder.
 */
#include "services/map_geocoder.h"

#include <memory>

#include "Commun/u_zyl_address.h"
#include "platform/soap/transport.h"
#include "services/ws_getmap.h"

namespace tarnivo {

namespace {

std::optional<TMapGeocodeAnswer> GeocodeWithMapService(const TMapGeocodeRequest& r) {
  auto transport = std::make_shared<TSoapProxy>();
  transport->HttpOptions().proxy = r.proxy;
  auto ws = GetWS_GetMapSoap(r.bUseWSDL, r.sServiceUrl, transport);
  const auto answer =
      ws->GeocodeEx(r.Country, r.State, r.PostCode, r.City, r.CityDistrict, r.Street, r.HouseNumber, r.Timeout);
  // Passed on as nullopt, so that a caller can tell no answer from a position at 0, 0.
  if (!answer) return std::nullopt;
  return TMapGeocodeAnswer{answer->x, answer->y, answer->quality};
}

}  // namespace

void InstallMapGeocoder() { SetMapGeocoder(&GeocodeWithMapService); }

}  // namespace tarnivo
