#pragma once
// Client binding of the HTTP relay service: the remote interface WS_OrvaneHttpSoap (SOAP 1.2,
// document/literal wrapped) whose one operation posts a form body to an address on the caller's
// behalf and hands back the peer's answer. The body carries an account and its password, so the
// relay is reached over https only; nothing here logs.
#include <memory>
#include <string>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "platform/soap/registry.h"
#include "platform/soap/transport.h"

namespace tarnivo {

// The service keeps the default namespace of its web-service framework, which also prefixes the
// SOAP action.
inline const std::string kWS_OrvaneHttpNamespace = "http://tempuri.org/";
inline constexpr const char* kWS_OrvaneHttpService = "WS_OrvaneHttp";
inline constexpr const char* kWS_OrvaneHttpPort = "WS_OrvaneHttpSoap12";
// Built-in address, used when the caller gives none; the relay setting replaces it.
inline const std::string kWS_OrvaneHttpDefaultAddress = kTTWDefaultRelayUrl;

// Registers the interface in the process-wide registry; runs once.
void RegisterWS_OrvaneHttp();
const TSoapInterfaceInfo& WS_OrvaneHttpSoapInterface();

class WS_OrvaneHttpSoap {
public:
  virtual ~WS_OrvaneHttpSoap() = default;
  // The answer of the peer at uri to a POST of parameters; an absent result gives "". Raises
  // ESOAPError (transport, fault, unreadable answer, or an address that is not https).
  virtual std::string HttpPost(const std::string& uri, const std::string& parameters) = 0;
};

// The proxy behind an interface, shared with it. bUseWSDL: the address is a service description
// (the built-in one gets "?WSDL"), read for the port "WS_OrvaneHttpSoap12" of the service
// "WS_OrvaneHttp".
std::shared_ptr<WS_OrvaneHttpSoap> GetWS_OrvaneHttpSoap(bool bUseWSDL = false, const std::string& sAddr = {},
                                                        std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo
