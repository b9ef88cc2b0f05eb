#pragma once
// A map service proxy talking to a loopback peer with one scripted answer at a time.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"

namespace tarnivo::test {

// The request a proxy sends for the operation, with its parameter elements.
inline std::string GetMapRequest(const std::string& op, const std::string& params) {
  return "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body><" + op + " xmlns='" +
         kWS_GetMapNamespace + "'>" + params + "</" + op + "></s:Body></s:Envelope>";
}

// An answer of the service holding the given result elements.
inline std::string GetMapAnswer(const std::string& op, const std::string& result) {
  return Soap12Envelope("<" + op + "Response xmlns='" + kWS_GetMapNamespace + "'>" + result + "</" + op + "Response>");
}

struct GetMapPeer : ::testing::Test {
  GetMapPeer() {
    RegisterServiceTypes();
    server.Route("/ws_getmap.asmx", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
    ws = GetWS_GetMapSoap(false, server.Url("/ws_getmap.asmx"));
  }
  void Reply(const std::string& body) {
    std::lock_guard lock(mutex);
    reply = CannedReply::Body(body, 200, "application/soap+xml; charset=utf-8");
  }
  std::string Sent() const { return server.LastRequest().sBody; }

  std::mutex mutex;
  CannedReply reply = CannedReply::Body("");
  FakeHttpServer server;
  std::shared_ptr<WS_GetMapSoap> ws;
};

}  // namespace tarnivo::test
