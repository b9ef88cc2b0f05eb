#pragma once
// Canned SOAP answers for the loopback peers.
#include <pugixml.hpp>
#include <string>

namespace tarnivo::test {

// A SOAP 1.2 envelope around the given Body content.
std::string Soap12Envelope(const std::string& sBodyContent);
// A SOAP 1.2 fault; the code is a QName in the envelope's prefix ("soap:Receiver").
std::string Soap12Fault(const std::string& sCode, const std::string& sReason, const std::string& sSubcode = {});
std::string Soap11Envelope(const std::string& sBodyContent);
std::string Soap11Fault(const std::string& sCode, const std::string& sReason);
// The first element below node, depth first, whose name without its prefix is sName.
pugi::xml_node FindByLocalName(pugi::xml_node node, const std::string& sName);

}  // namespace tarnivo::test
