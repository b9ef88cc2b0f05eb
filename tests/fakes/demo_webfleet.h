#pragma once
// The loopback WEBFLEET peer of the demonstration run: the vehicles 101 and 102 of the
// demonstration fleet at their last positions, terminals that answer each order received with
// the state "received" in the message queue, one WEBFLEET account for the program folder, and
// the relay (over https, under an authority of its own) that carries the itinerary orders.
#include <memory>
#include <string>

#include "fakes/http_server.h"
#include "fakes/webfleet_server.h"

namespace tarnivo::test {

struct TDemoWebfleetAccount {
  std::string sAccount = "DEMO";
  std::string sLogin = "demo";
  std::string sPassword;  // given by the caller: the demonstration run draws one per start
};

class TDemoWebfleet {
public:
  explicit TDemoWebfleet(TDemoWebfleetAccount account);
  TDemoWebfleet(const TDemoWebfleet&) = delete;
  TDemoWebfleet& operator=(const TDemoWebfleet&) = delete;

  const TDemoWebfleetAccount& Account() const { return account_; }
  std::string ExternUrl() const { return server_.ExternUrl(); }
  FakeWebfleetServer& Server() { return server_; }

  // Points a program folder at the peer: WEBFLEET_URL and WEBFLEET_RELAY_URL in the folder's main
  // database (when it has one), the on-board system, the account and the relay's authority
  // (written into the folder) in its settings file. The password goes in as a clear value, which
  // the program protects under its user's key when it first reads it.
  void PointFolderAt(const std::string& sFolder);
  // Null until a folder is pointed at the peer.
  FakeHttpRelay* Relay() { return relay_.get(); }

private:
  TDemoWebfleetAccount account_;
  FakeWebfleetServer server_;
  std::unique_ptr<TestCertificate> cert_;
  std::unique_ptr<FakeHttpRelay> relay_;
};

}  // namespace tarnivo::test
