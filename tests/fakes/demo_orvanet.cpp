#include "fakes/demo_orvanet.h"

#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "fakes/soap_replies.h"
#include "platform/sysutils.h"

namespace tarnivo::test {

namespace {

std::string Escaped(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

pugi::xml_node Find(pugi::xml_node node, const std::string& sName) { return FindByLocalName(node, sName); }

std::string Text(pugi::xml_node node, const std::string& sName) { return Trim(Find(node, sName).text().as_string()); }

CannedReply Soap(const std::string& sBody, int iStatus = 200) {
  return CannedReply::Body(sBody, iStatus, "application/soap+xml; charset=utf-8");
}

}  // namespace

std::string OrvanetAnswer(const std::string& sOperation, const std::string& sResult) {
  return Soap12Envelope("<" + sOperation + "Response xmlns=\"http://tempuri.org/\"><" + sOperation + "Result>" +
                        sResult + "</" + sOperation + "Result></" + sOperation + "Response>");
}

std::string OrvanetCandidate(const TDemoAddress& a, int iScore, const std::string& sHouseNumber,
                             const std::string& sItem) {
  return "<" + sItem + "><address><sHouseNumber>" + Escaped(sHouseNumber) + "</sHouseNumber><sStreet>" +
         Escaped(a.sStreet) + "</sStreet><sCity>" + Escaped(a.sCity) + "</sCity><sPostCode>" + Escaped(a.sPostCode) +
         "</sPostCode><sCountry>FR</sCountry></address><coordinates><dLatitude>" + FloatToStr(a.dLati, '.') +
         "</dLatitude><dLongitude>" + FloatToStr(a.dLongi, '.') + "</dLongitude></coordinates><score>" +
         IntToStr(iScore) + "</score></" + sItem + ">";
}

TDemoOrvanet::TDemoOrvanet(std::vector<TDemoAddress> places) : places_(std::move(places)) {
  server.Route(kDemoOrvanetPath, [this](const RecordedRequest& r) { return Answer(r); });
}

void TDemoOrvanet::FaultWhenRequestHolds(std::vector<std::string> texts) {
  std::lock_guard lock(mutex_);
  faultTexts_ = std::move(texts);
}

CannedReply TDemoOrvanet::Answer(const RecordedRequest& r) const {
  {
    std::lock_guard lock(mutex_);
    for (const std::string& s : faultTexts_)
      if (r.sBody.find(s) != std::string::npos) return Soap(Soap12Fault("soap:Receiver", "Erreur du service"), 500);
  }
  pugi::xml_document doc;
  if (!doc.load_buffer(r.sBody.data(), r.sBody.size()))
    return Soap(Soap12Fault("soap:Sender", "Requête illisible"), 500);
  if (pugi::xml_node request = Find(doc, "ORLGeocode")) {
    const std::string sStreet = Text(request, "sStreet"), sPostCode = Text(request, "sPostCode"),
                      sCity = Text(request, "sCity");
    const TDemoAddress* exact = nullptr;
    const TDemoAddress* city = nullptr;
    for (const TDemoAddress& a : places_) {
      const bool bPlace = a.sPostCode == sPostCode || SameText(a.sCity, sCity);
      if (bPlace && !city) city = &a;
      if (bPlace && SameText(a.sStreet, sStreet)) {
        exact = &a;
        break;
      }
    }
    std::string sCandidates;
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
      const double d = std::hypot(a.dLati - dLati, a.dLongi - dLongi);
      if (d < dBest) dBest = d, nearest = &a;
    }
    if (!nearest)
      return Soap(OrvanetAnswer("ORLReverseGeocode", "<iErrorCode>1</iErrorCode><sError>Aucune adresse</sError>"));
    return Soap(OrvanetAnswer("ORLReverseGeocode",
                              "<iErrorCode>0</iErrorCode><adressesgeocoded>" +
                                  OrvanetCandidate(*nearest, 90, kDemoHouseNumber, "ORL_AddressReverseGeocoded") +
                                  "</adressesgeocoded>"));
  }
  return Soap(Soap12Fault("soap:Receiver", "Service de démonstration : opération non servie"), 500);
}

}  // namespace tarnivo::test
