/*
 * Builds SOAP answers by joining strings, and searches parsed documents by element name. Each
 * fault builder wraps its fault with the envelope builder of the same SOAP version, so a version's
 * namespace declaration is written once. Arguments go into the XML unescaped: the caller must
 * escape "&" or "<" in a reason, while body content is meant to be markup.
 */
#include "fakes/soap_replies.h"

namespace tarnivo::test {

// Tests a child before its descendants, and those before the next sibling, so a match nested in
// the first child wins over a second child that matches. The node passed in is not tested itself.
// An empty node, false in a condition, means no match.
pugi::xml_node FindByLocalName(pugi::xml_node node, const std::string& sName) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string s = child.name();
    const auto i = s.find(':');
    if ((i == std::string::npos ? s : s.substr(i + 1)) == sName) return child;
    if (pugi::xml_node found = FindByLocalName(child, sName)) return found;
  }
  return {};
}

std::string Soap12Envelope(const std::string& sBodyContent) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body>" +
         sBodyContent + "</soap:Body></soap:Envelope>";
}

std::string Soap12Fault(const std::string& sCode, const std::string& sReason, const std::string& sSubcode) {
  std::string code = "<soap:Code><soap:Value>" + sCode + "</soap:Value>";
  if (!sSubcode.empty()) code += "<soap:Subcode><soap:Value>" + sSubcode + "</soap:Value></soap:Subcode>";
  code += "</soap:Code>";
  return Soap12Envelope("<soap:Fault>" + code + "<soap:Reason><soap:Text xml:lang=\"en\">" + sReason +
                        "</soap:Text></soap:Reason><soap:Detail/></soap:Fault>");
}

std::string Soap11Envelope(const std::string& sBodyContent) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<SOAP-ENV:Body>" +
         sBodyContent + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Soap11Fault(const std::string& sCode, const std::string& sReason) {
  return Soap11Envelope("<SOAP-ENV:Fault><faultcode>" + sCode + "</faultcode><faultstring>" + sReason +
                        "</faultstring></SOAP-ENV:Fault>");
}

}  // namespace tarnivo::test
