// Positions of addresses, addresses of positions and the road through points, through the Orvanet
// service under the geocoding account of the settings.
#include <exception>
#include <memory>

#include <fmt/format.h>

#include "Commun/position.h"
#include "data/d_data.h"
#include "platform/soap/errors.h"
#include "platform/soap/transport.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

namespace {

constexpr int kGeocodeTimeOutMs = 10000;

void SetSession(TSpecifiedObject<ORL_Session>& session, const TOrvanetAccount& account) {
  ORL_Session& s = session.Create();
  s.sAccount = account.sAccount;
  s.sCode = account.sCode;
  s.sPassword = account.sPassword;
}

// A candidate the program can store: a position in range and a score of 0 to 100. Any other is
// left out as a nil item is, with a warning naming what it held.
bool UsableCandidate(const char* sRoutine, const ORL_Coordinates* coordinates, int iScore) {
  if (coordinates && IsGeocodingResult(coordinates->dLatitude, coordinates->dLongitude, iScore)) return true;
  LogDataModuleWarning(sRoutine, coordinates ? fmt::format("candidate left out: position {} / {}, score {}",
                                                           coordinates->dLatitude, coordinates->dLongitude, iScore)
                                             : fmt::format("candidate left out: no position, score {}", iScore));
  return false;
}

// The first result an answer holds; nil items stand for none.
template <typename T>
const T* FirstResult(const TSpecifiedArray<T>& results) {
  for (std::size_t i = 0; i < results.Count(); ++i)
    if (const T* result = results[i]) return result;
  return nullptr;
}

}  // namespace

std::shared_ptr<WS_OrvanetSoap> TdmData::OrvanetService() {
  if (!HTTPRIO_ORL) throw ESOAPError("Orvanet service not set up");
  return GetWS_OrvanetSoap(false, HTTPRIO_ORL->URL(), HTTPRIO_ORL);
}

std::optional<std::vector<TAddressCandidate>> TdmData::GeocodeEx(const std::string& sCountry, const std::string& sCP,
                                                                 const std::string& sCity, const std::string& sAdress,
                                                                 const std::string& sNoAdress) {
  const auto service = OrvanetService();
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
  p.iNbMaxResponses = kGeocodeCandidates;
  const std::unique_ptr<ORL_GeocodeResponse> response = service->ORLGeocode(&request);
  if (!response) return std::nullopt;
  std::vector<TAddressCandidate> candidates;
  const TSpecifiedArray<ORL_AddressGeocoded>& answered = response->adressesgeocoded;
  // The binding decodes no more than were asked; a longer list is cut all the same.
  for (std::size_t i = 0; i < answered.Count() && i < static_cast<std::size_t>(kGeocodeCandidates); ++i) {
    const ORL_AddressGeocoded* g = answered[i];
    if (!g || !UsableCandidate("GeocodeEx", g->coordinates.Get(), g->score)) continue;  // a nil item is none
    TAddressCandidate c;
    if (g->address) {
      c.sCountry = g->address->sCountry.Value();
      c.sPostCode = g->address->sPostCode.Value();
      c.sCity = g->address->sCity.Value();
      c.sStreet = g->address->sStreet.Value();
      c.sHouseNumber = g->address->sHouseNumber.Value();
    }
    c.dLatitude = g->coordinates->dLatitude;
    c.dLongitude = g->coordinates->dLongitude;
    c.iScore = g->score;
    candidates.push_back(std::move(c));
  }
  // The candidates are taken whatever the error code; an error that came with none is no answer.
  if (candidates.empty() && response->iErrorCode != 0) {
    LogDataModuleWarning("GeocodeEx",
                         fmt::format("no candidate, error {}: {}", response->iErrorCode, response->sError.Value()));
    return std::nullopt;
  }
  return candidates;
}

std::optional<std::vector<TAddressCandidate>> TdmData::GeocodeCandidates(const std::string& sCountry,
                                                                         const std::string& sCP,
                                                                         const std::string& sCity,
                                                                         const std::string& sAdress,
                                                                         const std::string& sNoAdress) {
  try {
    return GeocodeEx(sCountry, sCP, sCity, sAdress, sNoAdress);
  } catch (const std::exception& e) {
    LogDataModuleError("GeocodeEx", e);
    return std::nullopt;
  }
}

bool TdmData::Geocode(const std::string& sCountry, const std::string& sCP, const std::string& sCity,
                      const std::string& sAdress, const std::string& sNoAdress, double& dLati, double& dLongi,
                      int& iQuality) {
  dLati = kNoLatitude;
  dLongi = kNoLongitude;
  iQuality = 0;
  const auto candidates = GeocodeEx(sCountry, sCP, sCity, sAdress, sNoAdress);
  if (!candidates || candidates->empty()) return false;
  const TAddressCandidate& first = candidates->front();
  dLati = first.dLatitude;
  dLongi = first.dLongitude;
  iQuality = first.iScore;
  return true;
}

bool TdmData::ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sCP, std::string& sCity,
                             std::string& sAddress, int& iQuality) {
  try {
    const auto service = OrvanetService();
    ORL_ReverseGeocodeRequest request;
    SetSession(request.session, OrvanetAccount);
    ORL_Coordinates& c = request.coordinates.Create();
    c.dLatitude = dLati;
    c.dLongitude = dLongi;
    // The first usable candidate is taken: as many are asked as the geocoding asks, and the
    // binding decodes no more.
    ORL_ReverseGeocodeParam& p = request.param.Create();
    p.iTimeOut = kGeocodeTimeOutMs;
    p.iNbMaxResponses = kGeocodeCandidates;
    const std::unique_ptr<ORL_ReverseGeocodeResponse> response = service->ORLReverseGeocode(&request);
    if (!response || response->iErrorCode != 0) return false;
    const ORL_AddressReverseGeocoded* first = FirstResult(response->adressesgeocoded);
    if (!first || !first->address) return false;
    if (!IsGeocodingScore(first->score)) {
      LogDataModuleWarning("ReverseGeocode", fmt::format("answer left out: score {}", first->score));
      return false;
    }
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

std::unique_ptr<ORL_GetInfoRouteResponse> TdmData::GetInfoRoute(const std::vector<TCoord>& points) {
  const auto service = OrvanetService();
  ORL_GetInfoRouteRequest request;
  request.session.Create();  // sent empty: the route asks for no account
  request.steps.MarkSpecified();
  for (const TCoord& point : points) {
    ORL_Coordinates& c = request.steps.AddNew();
    c.dLatitude = point.dLati;
    c.dLongitude = point.dLongi;
  }
  return service->ORLGetInfoRoute(&request);
}

}  // namespace tarnivo
