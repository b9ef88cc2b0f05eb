/*
 * Performs the user login as one remote call whose answer carries two results, a status and a
 * session record.
 */
#include "services/IZYLConnection1.h"

namespace tarnivo::zyl {

namespace {

class TZYLConnectionProxy final : public IZYLConnection {
public:
  explicit TZYLConnectionProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::int32_t Login(const std::string& sUser, const std::string& sPassword,
                     std::unique_ptr<TZYLSession>& Session) override {
    TRpcAnswer a = caller_.Call("Login", {RpcValue("sUser", sUser), RpcValue("sPassword", sPassword)});
    // Replaces whatever Session held before the status is read, so a refused login also overwrites
    // it; an exception from the call leaves it untouched.
    Session = a.Record<TZYLSession>("Session");
    return a.Integer("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLConnection> GetIZYLConnection(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLConnectionProxy>(TZYLInterface::Connection, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
