#pragma once
// XML and envelope helpers shared by the codecs: namespace-aware names on pugixml (which knows no
// namespaces), safe parsing, the Body of an answer and its fault.
#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>

#include "platform/http.h"
#include "platform/soap/errors.h"
#include "platform/soap/registry.h"

namespace tarnivo {

inline constexpr std::string_view kSoap12EnvelopeNs = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr std::string_view kSoap11EnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoap11EncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNs = "http://www.w3.org/2001/XMLSchema";

// Deeper documents are refused when parsed, so every walk of a parsed answer stays bounded.
inline constexpr int kMaxXmlDepth = 256;

// Parses a whole document. A DOCTYPE is refused (no DTD, no entity but the predefined ones), and
// so is a document nested deeper than kMaxXmlDepth; malformed XML raises ESOAPParseError.
void ParseXml(pugi::xml_document& doc, std::string_view sText);

std::string_view LocalName(pugi::xml_node node);
std::string_view PrefixOf(std::string_view sQName);
// Namespace bound to a prefix ("" for the default namespace) in the scope of the node.
std::string LookupNamespace(pugi::xml_node node, std::string_view sPrefix);
std::string NamespaceOf(pugi::xml_node element);
// "p:Name" read in the scope of the node, as (namespace, local name).
std::pair<std::string, std::string> ResolveQName(pugi::xml_node scope, std::string_view sQName);
// Attribute by namespace and local name, whatever its prefix.
pugi::xml_attribute FindAttribute(pugi::xml_node element, std::string_view sNamespace, std::string_view sLocal);
bool IsNil(pugi::xml_node element);
// Concatenated character data of the element's own text children.
std::string ElementText(pugi::xml_node element);
// First child element with that local name in that namespace (any namespace when null).
pugi::xml_node FindChildElement(pugi::xml_node parent, std::string_view sLocal,
                                const std::string_view* pNamespace = nullptr);
pugi::xml_node FirstChildElement(pugi::xml_node parent);

// Reads a SOAP answer: a SOAP fault raises ESOAPFault; a body that is no SOAP envelope raises
// ESOAPHttpError for a failure status, else ESOAPParseError; a failure status without a fault
// raises ESOAPHttpError. Returns the Body element of a successful answer (either SOAP version).
pugi::xml_node ReadSoapAnswer(pugi::xml_document& doc, const HttpResponse& response);

// Raises the fault held by a Body, if any.
void ThrowIfFault(pugi::xml_node body);

// Content-Type and SOAPAction headers of a request in that SOAP version.
HttpHeaders SoapRequestHeaders(TSoapVersion eVersion, const std::string& sAction, const std::string& sEncoding);

// The text as XML 1.0 in UTF-8 can carry it: each character that it forbids (the C0 controls
// other than tab, line feed and carriage return, U+FFFE and U+FFFF) becomes a blank, so that a
// standard peer reads the message and the words on both sides stay apart, and each byte that
// starts no UTF-8 sequence becomes U+FFFD, the replacement character, as the logs have it.
std::string XmlSafeText(std::string_view sText);
// The element's character data; nothing for an empty text.
void SetXmlText(pugi::xml_node element, std::string_view sText);

// The text appended as SaveXml writes it (XmlSafeText's characters, escaped): as an element's
// character data, and as an attribute's value between double quotes.
void AppendXmlText(std::string& out, std::string_view sText);
void AppendXmlAttributeValue(std::string& out, std::string_view sText);
// The length of what they append.
std::size_t XmlTextLength(std::string_view sText);
std::size_t XmlAttributeValueLength(std::string_view sText);

// The whole message as text, with its XML declaration. A carriage return of a text is written
// "&#13;": a raw one would reach the peer's parser as a line feed.
std::string SaveXml(const pugi::xml_document& doc);

}  // namespace tarnivo
