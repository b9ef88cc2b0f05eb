/*
 * Answers geocoding, reverse geocoding and route requests from a list of addresses fixed at
 * construction. Answer takes each request through the checks in order: the texts set to cause a
 * fault, then whether the body parses, then strict XML, and only after these the operation found
 * in it. Replies are put together as text: OrvanetCandidate writes an address, OrvanetAnswer wraps
 * the result of an operation and Soap adds the status and content type. The addresses are read
 * without a lock as they do not change, whereas the fault texts may be replaced while the server
 * runs and are guarded by mutex_.
 */
#include "fakes/demo_orvanet.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include <pugixml.hpp>

#include "fakes/soap_replies.h"
#include "fakes/strict_xml.h"
#include "platform/sysutils.h"

namespace tarnivo::test {

namespace {

// Goes through the source once, so an ampersand it writes itself is not escaped again. Quotes stay
// as they are: the result fits element text, not attribute values.
std::string Escaped(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

pugi::xml_node Find(pugi::xml_node node, const std::string& sName) { return FindByLocalName(node, sName); }

// Trimmed, so that line breaks or indentation around a value do not spoil the comparisons in
// Answer.
std::string Text(pugi::xml_node node, const std::string& sName) { return Trim(Find(node, sName).text().as_string()); }

CannedReply Soap(const std::string& sBody, int iStatus = 200) {
  return CannedReply::Body(sBody, iStatus, "application/soap+xml; charset=utf-8");
}

constexpr double kRoadFactor = 4.0 / 3.0;
constexpr double kMetresPerSecond = 50.0 / 3.6;
constexpr std::size_t kMostRoutePoints = 1000;
constexpr int kStairs = 3;  // turns of a leg, as the streets of a city go

// Haversine distance in metres between two points in degrees. The min keeps rounding from pushing
// h above 1, where asin would return NaN.
double Metres(double dLat1, double dLon1, double dLat2, double dLon2) {
  const double k = 3.14159265358979323846 / 180;
  const double dLat = (dLat2 - dLat1) * k, dLon = (dLon2 - dLon1) * k;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(dLat1 * k) * std::cos(dLat2 * k) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * 6371000 * std::asin(std::sqrt(std::min(1.0, h)));
}

// The decimal point is passed explicitly because XML numbers need it, whatever separator people
// use in text.
std::string RoutePoint(double dLati, double dLongi) {
  return "<ORL_Coordinates><dLatitude>" + FloatToStr(dLati, '.') + "</dLatitude><dLongitude>" +
         FloatToStr(dLongi, '.') + "</dLongitude></ORL_Coordinates>";
}

// The itinerary through the points: each leg a staircase of north-south and east-west streets,
// its length the straight line lengthened by a third and its time at 50 km/h.
CannedReply InfoRoute(pugi::xml_node request) {
  std::vector<std::pair<double, double>> points;
  for (pugi::xml_node p : Find(request, "steps").children()) {
    if (p.type() != pugi::node_element || points.size() == kMostRoutePoints) continue;
    points.emplace_back(Find(p, "dLatitude").text().as_double(), Find(p, "dLongitude").text().as_double());
  }
  // One point makes no leg. This is reported as an error code inside a normal answer with status
  // 200, not as a SOAP fault.
  if (points.size() < 2)
    return Soap(OrvanetAnswer("ORLGetInfoRoute", "<iErrorCode>1</iErrorCode><sError>Au moins deux points</sError>"));
  // The start is written once, here; each leg then adds only the points after its own start, so
  // joints are not doubled. Three points give 1 + 2 * 6 = 13 route points.
  std::string sRoute = RoutePoint(points[0].first, points[0].second);
  double dMetres = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto [lat0, lon0] = points[i - 1];
    const auto [lat1, lon1] = points[i];
    // Taken from the straight line between the two points, not from the staircase drawn below, so
    // the distance does not equal the length of the drawn route.
    dMetres += Metres(lat0, lon0, lat1, lon1) * kRoadFactor;
    // Each step first changes the latitude at the old longitude, then the longitude. A leg from
    // (0, 0) to (3, 3) goes through (1, 0), (1, 1), (2, 1), (2, 2), (3, 2) and (3, 3), ending
    // exactly on the next point.
    for (int k = 1; k <= kStairs; ++k) {
      const double lat = lat0 + (lat1 - lat0) * k / kStairs;
      sRoute += RoutePoint(lat, lon0 + (lon1 - lon0) * (k - 1) / kStairs);
      sRoute += RoutePoint(lat, lon0 + (lon1 - lon0) * k / kStairs);
    }
  }
  return Soap(OrvanetAnswer("ORLGetInfoRoute", "<iErrorCode>0</iErrorCode><iTime>" +
                                                   IntToStr(Round(dMetres / kMetresPerSecond)) + "</iTime><iDistance>" +
                                                   IntToStr(Round(dMetres)) + "</iDistance><route>" + sRoute +
                                                   "</route>"));
}

}  // namespace

// sResult is inserted as markup, without escaping; whoever builds it must escape the texts in it,
// as OrvanetCandidate does.
std::string OrvanetAnswer(const std::string& sOperation, const std::string& sResult) {
  return Soap12Envelope("<" + sOperation + "Response xmlns=\"http://tempuri.org/\"><" + sOperation + "Result>" +
                        sResult + "</" + sOperation + "Result></" + sOperation + "Response>");
}

// sItem becomes the element name because the two geocoding operations name their candidates
// differently. The address fields and the house number are escaped, the numbers need no escaping.
std::string OrvanetCandidate(const TDemoAddress& a, int iScore, const std::string& sHouseNumber,
                             const std::string& sItem) {
  return "<" + sItem + "><address><sHouseNumber>" + Escaped(sHouseNumber) + "</sHouseNumber><sStreet>" +
         Escaped(a.sStreet) + "</sStreet><sCity>" + Escaped(a.sCity) + "</sCity><sPostCode>" + Escaped(a.sPostCode) +
         "</sPostCode><sCountry>FR</sCountry></address><coordinates><dLatitude>" + FloatToStr(a.dLati, '.') +
         "</dLatitude><dLongitude>" + FloatToStr(a.dLongi, '.') + "</dLongitude></coordinates><score>" +
         IntToStr(iScore) + "</score></" + sItem + ">";
}

// The handler keeps a pointer to this object, so the object has to stay where it is while the
// server runs; the mutex member already rules out copying and moving.
TDemoOrvanet::TDemoOrvanet(std::vector<TDemoAddress> places) : places_(std::move(places)) {
  server.Route(kDemoOrvanetPath, [this](const RecordedRequest& r) { return Answer(r); });
}

// Replaces the earlier texts instead of adding to them; an empty list ends the faults.
void TDemoOrvanet::FaultWhenRequestHolds(std::vector<std::string> texts) {
  std::lock_guard lock(mutex_);
  faultTexts_ = std::move(texts);
}

CannedReply TDemoOrvanet::Answer(const RecordedRequest& r) const {
  {
    // The lock covers the search only and is released before the parsing, so requests do not wait
    // for each other's answers.
    std::lock_guard lock(mutex_);
    // Searches the raw body before it is parsed, so a text must be given as it is sent, with its
    // XML escapes, and it can match element names as well.
    for (const std::string& s : faultTexts_)
      if (r.sBody.find(s) != std::string::npos) return Soap(Soap12Fault("soap:Receiver", "Erreur du service"), 500);
  }
  pugi::xml_document doc;
  if (!doc.load_buffer(r.sBody.data(), r.sBody.size()))
    return Soap(Soap12Fault("soap:Sender", "Requête illisible"), 500);
  // As a standard server reads it: what XML forbids is refused, also where pugixml lets it pass.
  if (const std::string sProblem = StrictXmlProblem(r.sBody); !sProblem.empty())
    return Soap(Soap12Fault("soap:Sender", sProblem), 500);
  if (pugi::xml_node request = Find(doc, "ORLGeocode")) {
    const std::string sStreet = Text(request, "sStreet"), sPostCode = Text(request, "sPostCode"),
                      sCity = Text(request, "sCity");
    const TDemoAddress* exact = nullptr;
    const TDemoAddress* city = nullptr;
    // One pass finds both results: the first address of the place is remembered while the search
    // goes on for the street. If the place has two streets and the second is asked for, city holds
    // the first and exact the second, and exact wins below. The post code or the city name is
    // enough to match the place.
    for (const TDemoAddress& a : places_) {
      const bool bPlace = a.sPostCode == sPostCode || SameText(a.sCity, sCity);
      if (bPlace && !city) city = &a;
      if (bPlace && SameText(a.sStreet, sStreet)) {
        exact = &a;
        break;
      }
    }
    std::string sCandidates;
    // The fallback leaves out street and house number, so only the place is claimed, although the
    // coordinates are those of its first known address. With no match the list stays empty and the
    // error code is still 0.
    if (exact)
      sCandidates = OrvanetCandidate(*exact, kDemoExactScore, Text(request, "sHouseNumber"));
    else if (city)
      sCandidates = OrvanetCandidate({"", city->sPostCode, city->sCity, city->dLati, city->dLongi}, kDemoCityScore);
    return Soap(OrvanetAnswer("ORLGeocode",
                              "<iErrorCode>0</iErrorCode><adressesgeocoded>" + sCandidates + "</adressesgeocoded>"));
  }
  if (pugi::xml_node request = Find(doc, "ORLReverseGeocode")) {
    const double dLati = Find(request, "dLatitude").text().as_double();
    const double dLongi = Find(request, "dLongitude").text().as_double();
    const TDemoAddress* nearest = nullptr;
    double dBest = std::numeric_limits<double>::max();
    for (const TDemoAddress& a : places_) {
      // Distance in degrees, used only to rank the places against each other. The strict
      // comparison keeps the earlier place on a tie.
      const double d = std::hypot(a.dLati - dLati, a.dLongi - dLongi);
      if (d < dBest) dBest = d, nearest = &a;
    }
    // With an empty list of places nothing was compared and nearest is still null.
    if (!nearest)
      return Soap(OrvanetAnswer("ORLReverseGeocode", "<iErrorCode>1</iErrorCode><sError>Aucune adresse</sError>"));
    return Soap(OrvanetAnswer("ORLReverseGeocode",
                              "<iErrorCode>0</iErrorCode><adressesgeocoded>" +
                                  OrvanetCandidate(*nearest, 90, kDemoHouseNumber, "ORL_AddressReverseGeocoded") +
                                  "</adressesgeocoded>"));
  }
  if (pugi::xml_node request = Find(doc, "ORLGetInfoRoute")) return InfoRoute(request);
  return Soap(Soap12Fault("soap:Receiver", "Service de démonstration : opération non servie"), 500);
}

}  // namespace tarnivo::test
