/*
 * Builds the interface description of a document/literal binding from its operation names, and
 * settles which proxy and address a binding's factory uses.
 */
#include "services/soap_binding.h"

namespace tarnivo {

TSoapInterfaceInfo DocLitInterface(std::string sName, const std::string& sNamespace,
                                   const std::vector<std::string>& operations, TSoapVersion eVersion,
                                   std::string sEncoding) {
  TSoapInterfaceInfo i;
  i.sName = std::move(sName);
  i.sNamespace = sNamespace;
  i.sEncoding = std::move(sEncoding);
  i.eVersion = eVersion;
  i.eStyle = TSoapStyle::ssDocumentLiteral;
  // The parts are joined without a separator: "urn:x/" and "Find" give the action "urn:x/Find" and
  // the result "FindResult", so the namespace must bring its own slash.
  for (const std::string& op : operations) i.operations.push_back({op, sNamespace + op, op + "Result", true});
  return i;
}

std::shared_ptr<TSoapProxy> BindingProxy(bool bUseWSDL, const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO,
                                         const TSoapBindingAddress& address) {
  std::string addr = sAddr;
  if (addr.empty()) {
    // Returned untouched: bUseWSDL has no effect on a proxy that already has its endpoint.
    if (pHTTPRIO && !pHTTPRIO->URL().empty()) return pHTTPRIO;
    addr = bUseWSDL ? address.sDefault + address.sDescriptionSuffix : address.sDefault;
  }
  if (!pHTTPRIO) pHTTPRIO = std::make_shared<TSoapProxy>();
  if (bUseWSDL)
    pHTTPRIO->SetServiceDescription(addr, address.sService, address.sPort);
  else
    pHTTPRIO->SetURL(addr);
  return pHTTPRIO;
}

}  // namespace tarnivo
