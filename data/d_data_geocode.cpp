// Positions of addresses and addresses of positions through the Orvanet service, under the
// geocoding account of the settings.
#include <exception>
#include <memory>

#include "Commun/position.h"
#include "data/d_data.h"
#include "platform/soap/errors.h"
#include "platform/soap/transport.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

namespace {

constexpr int kGeocodeTimeOutMs = 10000;

std::shared_ptr<WS_OrvanetSoap> OrvanetService(const std::shared_ptr<TSoapProxy>& rio) {
  if (!rio) throw ESOAPError("Orvanet service not set up");
  return GetWS_OrvanetSoap(false, rio->URL(), rio);
}

void SetSession(TSpecifiedObject<ORL_Session>& session, const TOrvanetAccount& account) {
  ORL_Session& s = session.Create();
  s.sAccount = account.sAccount;
  s.sCode = account.sCode;
  s.sPassword = account.sPassword;
}

// The first result an answer holds; nil items stand for none.
template <typename T>
const T* FirstResult(const TSpecifiedArray<T>& results) {
  for (std::size_t i = 0; i < results.Count(); ++i)
    if (const T* result = results[i]) return result;
  return nullptr;
}

}  // namespace

std::unique_ptr<ORL_GeocodeResponse> TdmData::GeocodeEx(const std::string& sCountry, const std::string& sCP,
                                                        const std::string& sCity, const std::string& sAdress,
                                                        const std::string& sNoAdress) {
  const auto service = OrvanetService(HTTPRIO_ORL);
  ORL_GeocodeRequest request;
  SetSession(request.session, OrvanetAccount);
  ORL_Address& a = request.address.Create();
  a.sCountry = sCountry;
  a.sState = "";
  a.sPostCode = sCP;
  a.sCity = sCity;
  a.sCityDistrict = "";
  a.sStreet = sAdress;
  a.sHouseNumber = sNoAdress;
  ORL_GeocodeParam& p = request.param.Create();
  p.iTimeOut = kGeocodeTimeOutMs;
  p.iNbMaxResponses = 0;
  return service->ORLGeocode(&request);
}

bool TdmData::Geocode(const std::string& sCountry, const std::string& sCP, const std::string& sCity,
                      const std::string& sAdress, const std::string& sNoAdress, double& dLati, double& dLongi,
                      int& iQuality) {
  dLati = kNoLatitude;
  dLongi = kNoLongitude;
  iQuality = 0;
  const std::unique_ptr<ORL_GeocodeResponse> response = GeocodeEx(sCountry, sCP, sCity, sAdress, sNoAdress);
  // The answer's error code is not looked at: a candidate is a candidate.
  if (!response) return false;
  const ORL_AddressGeocoded* first = FirstResult(response->adressesgeocoded);
  if (!first || !first->coordinates) return false;
  dLati = first->coordinates->dLatitude;
  dLongi = first->coordinates->dLongitude;
  iQuality = first->score;
  return true;
}

bool TdmData::ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sCP, std::string& sCity,
                             std::string& sAddress, int& iQuality) {
  try {
    const auto service = OrvanetService(HTTPRIO_ORL);
    ORL_ReverseGeocodeRequest request;
    SetSession(request.session, OrvanetAccount);
    ORL_Coordinates& c = request.coordinates.Create();
    c.dLatitude = dLati;
    c.dLongitude = dLongi;
    const std::unique_ptr<ORL_ReverseGeocodeResponse> response = service->ORLReverseGeocode(&request);
    if (!response || response->iErrorCode != 0) return false;
    const ORL_AddressReverseGeocoded* first = FirstResult(response->adressesgeocoded);
    if (!first || !first->address) return false;
    sCountry = first->address->sCountry.Value();
    sCP = first->address->sPostCode.Value();
    sCity = first->address->sCity.Value();
    sAddress = first->address->sStreet.Value();
    iQuality = first->score;
    return true;
  } catch (const std::exception& e) {
    LogDataModuleError("ReverseGeocode", e);
    return false;
  }
}

}  // namespace tarnivo
