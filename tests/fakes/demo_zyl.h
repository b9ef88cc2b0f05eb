#pragma once
// The loopback ZYL server of the demonstration run (and of the window tests): every interface
// served, one account that signs in, the answers of the main window's first refresh (two
// fleets, a few vehicles with their last positions, two operation types, no operation yet), and
// the scheduler's units and planning items.
#include <string>
#include <string_view>

#include <memory>

#include "fakes/demo_scheduler.h"
#include "fakes/zyl_server.h"

namespace tarnivo::test {

// The text of the first element of that local name in a request (empty when none).
std::string ZylArgument(const std::string& sBody, std::string_view sName);

struct TDemoAccount {
  std::string sAccount = "DEMO";
  std::string sLogin = "demo";
  std::string sPassword;  // given by the caller: the demonstration run draws one per start
  std::string sUserName = "Utilisateur de démonstration";
};

// A password of ten letters and digits that reads without ambiguity (no 0/O, 1/l).
std::string NewDemoPassword();

// The login whose user and password match the account opens session kDemoSessionId; any other
// login is refused with status 1 and no session.
inline constexpr int kDemoSessionId = 4711;
inline constexpr int kDemoUserId = 12;

class TDemoZylServer {
public:
  explicit TDemoZylServer(TDemoAccount account);
  TDemoZylServer(const TDemoZylServer&) = delete;
  TDemoZylServer& operator=(const TDemoZylServer&) = delete;

  const TDemoAccount& Account() const { return account_; }
  std::string BaseUrl() const { return server_.BaseUrl(); }
  FakeZylServer& Server() { return server_; }
  // The scheduler's units and planning items, due in the days after today.
  TSchedulerPeer& Scheduler() { return *scheduler_; }

private:
  TDemoAccount account_;
  FakeZylServer server_;
  std::unique_ptr<TSchedulerPeer> scheduler_;
};

}  // namespace tarnivo::test
