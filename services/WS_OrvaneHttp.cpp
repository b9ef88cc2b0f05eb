/*
 * Implements the relay client: the factory registers the interface, lets BindingProxy settle the
 * address and wraps the resulting proxy, and HttpPost then sends its two texts as one
 * document/literal call. Registration and calls share one interface description.
 */
#include "services/WS_OrvaneHttp.h"

#include <mutex>

#include "platform/soap/doc_literal.h"
#include "platform/soap/errors.h"
#include "platform/sysutils.h"
#include "services/soap_binding.h"

namespace tarnivo {

const TSoapInterfaceInfo& WS_OrvaneHttpSoapInterface() {
  static const TSoapInterfaceInfo info = DocLitInterface("WS_OrvaneHttpSoap", kWS_OrvaneHttpNamespace, {"HttpPost"});
  return info;
}

void RegisterWS_OrvaneHttp() {
  static std::once_flag once;
  // Concurrent first callers wait here until the registration is done, so the factory can run this
  // every time. If the registration throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] { RemTypeRegistry().RegisterInterface(WS_OrvaneHttpSoapInterface()); });
}

namespace {

class WS_OrvaneHttpSoapProxy final : public WS_OrvaneHttpSoap {
public:
  explicit WS_OrvaneHttpSoapProxy(std::shared_ptr<TSoapProxy> proxy) : proxy_(std::move(proxy)) {}

  std::string HttpPost(const std::string& uri, const std::string& parameters) override {
    // The endpoint may come from a service description: checked once it is known.
    if (!StartsText("https://", proxy_->Endpoint()))
      throw ESOAPError("WS_OrvaneHttp: the relay must be reached over https");
    // A missing result becomes "", so a caller cannot tell it from an empty one.
    return DocLitCallValue(*proxy_, WS_OrvaneHttpSoapInterface(), "HttpPost",
                           {ValueParam("uri", uri), ValueParam("parameters", parameters)})
        .value_or(std::string());
  }

private:
  std::shared_ptr<TSoapProxy> proxy_;
};

}  // namespace

std::shared_ptr<WS_OrvaneHttpSoap> GetWS_OrvaneHttpSoap(bool bUseWSDL, const std::string& sAddr,
                                                        std::shared_ptr<TSoapProxy> pHTTPRIO) {
  RegisterWS_OrvaneHttp();
  return std::make_shared<WS_OrvaneHttpSoapProxy>(
      BindingProxy(bUseWSDL, sAddr, std::move(pHTTPRIO),
                   {kWS_OrvaneHttpDefaultAddress, "?WSDL", kWS_OrvaneHttpService, kWS_OrvaneHttpPort}));
}

}  // namespace tarnivo
