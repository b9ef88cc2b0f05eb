#pragma once
// Loopback WEBFLEET.connect peer for tests and the demo: the "/extern" action interface by GET
// (query) and by form POST (body). Every parameter is decoded and recorded in wire order; a
// request whose fixed parameters are not in their order (account, username, password, apikey,
// lang, action first, useISO8601=true last) is answered 400. Answers are scripted per action,
// or else come from a small model: the vehicle report lists the vehicles added, a second send of
// a known order id is refused with "2515", report actions answer their header line only and
// every other action an empty body (success).
//
//   FakeWebfleetServer wf;
//   wf.AddVehicle({"101", "Camion 1", 48.8566, 2.3522, "Paris"});
//   wf.Script("sendOrderExtern", WebfleetReply("2515,exists"));      // next call of the action
//   wf.Script("", CannedReply::Stall());                             // next call, any action
//   SetTTWSettings(MakeTTWEndpointSettings(kKey, wf.ExternUrl(), relay.Url()));
//   wf.LastCall().Param("orderid") ...
//
// FakeHttpRelay is the relay service over https: its HttpPost forwards the parameters as a form
// POST to the given uri (loopback addresses only) and answers the text in HttpPostResult.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fakes/http_server.h"
#include "platform/date_time.h"

namespace tarnivo::test {

using WebfleetParams = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=%C3%A9+x" -> (a, 1), (b, "é x"); a malformed escape stays as it is.
WebfleetParams DecodeForm(const std::string& sText);

struct WebfleetCall {
  std::string sMethod;    // "GET" or "POST"
  std::string sRaw;       // the query or the body as it arrived
  WebfleetParams params;  // decoded, in wire order
  bool bFixedOrder = false;
  // The first value of the parameter; empty when absent.
  std::string Param(const std::string& sName) const;
  bool Has(const std::string& sName) const;
  std::string Action() const { return Param("action"); }
  // The action's own parameters: those between "action" and "useISO8601".
  WebfleetParams Tail() const;
};

struct WebfleetVehicle {
  std::string sObjectNo, sObjectName;
  double dLatitude = 0, dLongitude = 0;
  std::string sPosText;
};

// What a vehicle recorded, times in UTC: a track point (no duration, no text), a stand-still or
// an idle exception.
struct WebfleetTrip {
  std::string sObjectNo;
  TDateTime dtStart = 0;
  double dLatitude = 0, dLongitude = 0;
  int iDuration = 0;  // seconds
  std::string sPosText;
};

// A plain-text answer as the peer sends it.
CannedReply WebfleetReply(std::string sBody, int iStatus = 200);

class FakeWebfleetServer {
public:
  FakeWebfleetServer();
  explicit FakeWebfleetServer(const TestCertificate& cert);

  std::string ExternUrl() const { return http_.Url("/extern"); }
  int Port() const { return http_.Port(); }

  // The next call of the action ("" for any action) gets this reply; replies queue up.
  void Script(const std::string& sAction, CannedReply reply);
  void AddVehicle(WebfleetVehicle vehicle);
  // The track, stand-still and idle reports answer what was added for the vehicle asked for,
  // within the range asked for ("ud") or whole (any other range code), in the order added.
  void AddTrackPoint(WebfleetTrip point);
  void AddStandStill(WebfleetTrip stop);
  void AddIdleException(WebfleetTrip idle);
  // From now on every order the model accepts puts the terminal's answer in the queue: an order
  // message (class 11, type 760) with that order state, from the order's vehicle. The queue's
  // messages are popped until they are acknowledged.
  void AnswerOrders(int iOrderState);

  std::vector<WebfleetCall> Calls() const;
  WebfleetCall LastCall() const;  // empty when none came
  // Order ids the model holds, each with its vehicle number.
  std::vector<std::pair<std::string, std::string>> Orders() const;

private:
  struct State;
  CannedReply Answer(const RecordedRequest& request);
  std::shared_ptr<State> state_;
  FakeHttpServer http_;
};

class FakeHttpRelay {
public:
  struct RelayCall {
    std::string sUri, sParameters;
    std::string sContentType;
  };

  // The relay answers over https only; it trusts caFile when it forwards to an https address.
  explicit FakeHttpRelay(const TestCertificate& cert);

  std::string Url() const { return http_.Url("/WS_OrvaneHttp.asmx"); }
  // Every following call answers this SOAP fault (empty: forward again).
  void Fault(const std::string& sReason);
  std::vector<RelayCall> Calls() const;

private:
  struct State;
  CannedReply Answer(const RecordedRequest& request);
  std::shared_ptr<State> state_;
  FakeHttpServer http_;
};

}  // namespace tarnivo::test
