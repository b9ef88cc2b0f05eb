#pragma once
// A loopback Orvanet service that knows a small gazetteer: ORLGeocode answers the known street
// of that post code or city (score 95), else the first known address of the city (score 50), else
// no candidate; ORLReverseGeocode answers the nearest known address with a house number;
// ORLGetInfoRoute answers an itinerary through the points sent, along streets of a grid. Every
// other operation, and a request it cannot read, gets a SOAP fault.
#include <mutex>
#include <string>
#include <vector>

#include "fakes/demo_working_set.h"
#include "fakes/http_server.h"

namespace tarnivo::test {

inline constexpr const char* kDemoOrvanetPath = "/ws_orvanet.asmx";
inline constexpr int kDemoExactScore = 95;
inline constexpr int kDemoCityScore = 50;
inline constexpr const char* kDemoHouseNumber = "12";

class TDemoOrvanet {
public:
  explicit TDemoOrvanet(std::vector<TDemoAddress> places = DemoAddresses());
  std::string Url() const { return server.Url(kDemoOrvanetPath); }
  // Requests whose body holds one of these texts get a SOAP fault from now on.
  void FaultWhenRequestHolds(std::vector<std::string> texts);

private:
  CannedReply Answer(const RecordedRequest& r) const;

  // Before the server: its handler reads them until it stops.
  std::vector<TDemoAddress> places_;
  mutable std::mutex mutex_;
  std::vector<std::string> faultTexts_;

public:
  FakeHttpServer server;
};

// The SOAP answer of one operation ("<op>Response" holding "<op>Result").
std::string OrvanetAnswer(const std::string& sOperation, const std::string& sResult);
// One candidate of a geocoding answer (element "ORL_AddressGeocoded", or sItem).
std::string OrvanetCandidate(const TDemoAddress& a, int iScore, const std::string& sHouseNumber = {},
                             const std::string& sItem = "ORL_AddressGeocoded");

}  // namespace tarnivo::test
