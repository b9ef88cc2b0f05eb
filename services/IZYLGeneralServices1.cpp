/*
 * Looks up one server setting by its key through a single remote call, with the proxy built on
 * demand for an address and transport.
 */
#include "services/IZYLGeneralServices1.h"

namespace tarnivo::zyl {

namespace {

class TZYLGeneralServicesProxy final : public IZYLGeneralServices {
public:
  explicit TZYLGeneralServicesProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::string GetConfigValue(const std::string& sKey) override {
    // The value comes back as text, so a caller that expects a number converts it itself.
    return caller_.Call("GetConfigValue", {RpcValue("sKey", sKey)}).Text("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLGeneralServices> GetIZYLGeneralServices(const std::string& sAddr,
                                                            std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLGeneralServicesProxy>(TZYLInterface::GeneralServices, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
