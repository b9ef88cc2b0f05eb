/*
 * Answers the editors' address questions through the data module it holds a reference to. An
 * address lookup builds a service request from the module's account and the typed fields, sends it
 * to the URL of the module's HTTP object and copies the reply into plain candidates. Reverse
 * geocoding and map centring are passed straight on. A lookup that fails gives nullopt, which
 * callers can tell from the empty list of a lookup that worked but found nothing.
 */
#include "dialogs/editor_services.h"

#include <exception>

#include "data/d_data.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

namespace {
// Candidates asked of the service and its time-out, in milliseconds.
constexpr int kMaxCandidates = 20;
constexpr int kGeocodeTimeOutMs = 10000;
}  // namespace

std::optional<std::vector<TAddressCandidate>> TDataModuleEditorServices::GeocodeEx(
    const std::string& sCountry, const std::string& sPostCode, const std::string& sHouseNumber,
    const std::string& sStreet, const std::string& sCity) {
  try {
    // Without the HTTP object there is no URL to call, so the lookup ends before a request is
    // built, with no log entry.
    if (!dm_.HTTPRIO_ORL) return std::nullopt;
    auto service = GetWS_OrvanetSoap(false, dm_.HTTPRIO_ORL->URL(), dm_.HTTPRIO_ORL);
    ORL_GeocodeRequest request;
    request.session.Set(std::make_unique<ORL_Session>());
    request.session->sAccount = dm_.OrvanetAccount.sAccount;
    request.session->sCode = dm_.OrvanetAccount.sCode;
    request.session->sPassword = dm_.OrvanetAccount.sPassword;
    request.address.Set(std::make_unique<ORL_Address>());
    request.address->sCountry = sCountry;
    request.address->sPostCode = sPostCode;
    request.address->sHouseNumber = sHouseNumber;
    request.address->sStreet = sStreet;
    request.address->sCity = sCity;
    request.param.Set(std::make_unique<ORL_GeocodeParam>());
    request.param->iTimeOut = kGeocodeTimeOutMs;
    request.param->iNbMaxResponses = kMaxCandidates;
    const std::unique_ptr<ORL_GeocodeResponse> response = service->ORLGeocode(&request);
    // A missing response and a non-zero error code are treated alike and leave quietly; the log
    // below is written for exceptions.
    if (!response || response->iErrorCode != 0) return std::nullopt;
    std::vector<TAddressCandidate> candidates;
    for (std::size_t i = 0; i < response->adressesgeocoded.Count(); ++i) {
      const ORL_AddressGeocoded* a = response->adressesgeocoded[i];
      if (!a) continue;  // a nil item is no candidate
      TAddressCandidate c;
      if (a->address) {
        c.sCountry = a->address->sCountry.Value();
        c.sPostCode = a->address->sPostCode.Value();
        c.sCity = a->address->sCity.Value();
        c.sStreet = a->address->sStreet.Value();
        c.sHouseNumber = a->address->sHouseNumber.Value();
      }
      // A candidate without coordinates, or without an address above, is still listed: it keeps
      // the default values of TAddressCandidate for that part.
      if (a->coordinates) {
        c.dLatitude = a->coordinates->dLatitude;
        c.dLongitude = a->coordinates->dLongitude;
      }
      c.iScore = a->score;
      candidates.push_back(std::move(c));
    }
    return candidates;
  } catch (const std::exception& e) {
    LogDataModuleError("GeocodeEx", e);
    return std::nullopt;
  }
}

bool TDataModuleEditorServices::ReverseGeocode(double dLati, double dLongi, std::string& sCountry,
                                               std::string& sPostCode, std::string& sCity, std::string& sStreet) {
  // The data module also reports a quality; the editors' interface has no parameter for it, so it
  // stops here.
  int iQuality = 0;
  return dm_.ReverseGeocode(dLati, dLongi, sCountry, sPostCode, sCity, sStreet, iQuality);
}

void TDataModuleEditorServices::CenterMap(double dLati, double dLongi, int iZoom) { dm_.CenterMap(dLati, dLongi, iZoom); }

}  // namespace tarnivo
