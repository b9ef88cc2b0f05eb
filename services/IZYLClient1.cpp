/*
 * Carries the client login over one remote call and gives the caller ownership of the session
 * record found in the answer.
 */
#include "services/IZYLClient1.h"

namespace tarnivo::zyl {

namespace {

class TZYLClientProxy final : public IZYLClient {
public:
  explicit TZYLClientProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::unique_ptr<TZYLSession> LoginClient(const std::string& sUser, const std::string& sPassword) override {
    // No session parameter is sent, because this call is what obtains one; the record is the
    // answer's "return" itself.
    return caller_.Call("LoginClient", {RpcValue("sUser", sUser), RpcValue("sPassword", sPassword)})
        .Record<TZYLSession>("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLClient> GetIZYLClient(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLClientProxy>(TZYLInterface::Client, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
