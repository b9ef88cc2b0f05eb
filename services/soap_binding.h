#pragma once
// What the document/literal bindings share: their interface description and the proxy their
// factories hand out.
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/transport.h"

namespace tarnivo {

// A document/literal interface whose operations, in that order, each take the namespace followed
// by their name as SOAP action and answer an optional result named after them followed by
// "Result"; a binding adjusts the operations that differ.
TSoapInterfaceInfo DocLitInterface(std::string sName, const std::string& sNamespace,
                                   const std::vector<std::string>& operations,
                                   TSoapVersion eVersion = TSoapVersion::sv12, std::string sEncoding = "utf-8");

// Where a binding's service is found when its caller names no address.
struct TSoapBindingAddress {
  std::string sDefault;            // the built-in endpoint
  std::string sDescriptionSuffix;  // appended to it for its service description ("?wsdl")
  std::string sService, sPort;     // read in a service description
};

// The proxy of a binding's factory: pHTTPRIO, or a new one, pointed at sAddr, read as a service
// description under bUseWSDL. Without sAddr a given proxy that already has an endpoint keeps it;
// any other takes the built-in address (with its suffix under bUseWSDL).
std::shared_ptr<TSoapProxy> BindingProxy(bool bUseWSDL, const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO,
                                         const TSoapBindingAddress& address);

}  // namespace tarnivo
