#include "services/WS_OrvaneHttp.h"

#include <mutex>

#include "platform/soap/doc_literal.h"
#include "platform/soap/errors.h"
#include "platform/sysutils.h"

namespace tarnivo {

const TSoapInterfaceInfo& WS_OrvaneHttpSoapInterface() {
  static const TSoapInterfaceInfo info = [] {
    TSoapInterfaceInfo i;
    i.sName = "WS_OrvaneHttpSoap";
    i.sNamespace = kWS_OrvaneHttpNamespace;
    i.sEncoding = "utf-8";
    i.eVersion = TSoapVersion::sv12;
    i.eStyle = TSoapStyle::ssDocumentLiteral;
    i.operations.push_back({"HttpPost", kWS_OrvaneHttpNamespace + "HttpPost", "HttpPostResult", true});
    return i;
  }();
  return info;
}

void RegisterWS_OrvaneHttp() {
  static std::once_flag once;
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
  std::string addr = sAddr;
  if (addr.empty()) addr = bUseWSDL ? kWS_OrvaneHttpDefaultAddress + "?WSDL" : kWS_OrvaneHttpDefaultAddress;
  if (!pHTTPRIO) pHTTPRIO = std::make_shared<TSoapProxy>();
  if (bUseWSDL) pHTTPRIO->SetServiceDescription(addr, kWS_OrvaneHttpService, kWS_OrvaneHttpPort);
  else pHTTPRIO->SetURL(addr);
  return std::make_shared<WS_OrvaneHttpSoapProxy>(std::move(pHTTPRIO));
}

}  // namespace tarnivo
