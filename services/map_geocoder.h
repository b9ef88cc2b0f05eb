#pragma once
// The client library's web geocoder, served by the map service binding: GeocodeEx on a proxy
// made for each request from the service address, the description choice and the HTTP proxy.
namespace tarnivo {

// Installs the map binding's GeocodeEx as the address records' web geocoder (SetMapGeocoder).
void InstallMapGeocoder();

}  // namespace tarnivo
