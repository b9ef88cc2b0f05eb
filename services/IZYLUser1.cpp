/*
 * Sends the user and account queries to the server through one stored caller and hands each
 * decoded record over as an owning pointer.
 */
#include "services/IZYLUser1.h"

namespace tarnivo::zyl {

namespace {

class TZYLUserProxy final : public IZYLUser {
public:
  explicit TZYLUserProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::int32_t GetUser(const TZYLSession* Session, std::int32_t idToSearch,
                       std::unique_ptr<TZYLUserData>& value) override {
    TRpcAnswer a = caller_.Call("GetUser", {TZYLCaller::Session(Session), RpcValue("idToSearch", idToSearch)});
    // Frees whatever record value held before. This happens before the status is read, so value
    // changes even when the status reports a failure.
    value = a.Record<TZYLUserData>("value");
    return a.Integer("return");
  }
  std::unique_ptr<TZYLAccountData> GetCurrentAccount(const TZYLSession* Session) override {
    return caller_.Call("GetCurrentAccount", {TZYLCaller::Session(Session)}).Record<TZYLAccountData>("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLUser> GetIZYLUser(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLUserProxy>(TZYLInterface::User, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
