#include "platform/soap/envelope.h"

#include <array>

#include "platform/ui.h"
#include "platform/unicode_text.h"

namespace tarnivo {

namespace {

// Refuses a document nested deeper than kMaxXmlDepth, walking it without recursion, so that no
// later walk of the answer can run out of stack.
void CheckDepth(const pugi::xml_document& doc) {
  int depth = 1;
  for (pugi::xml_node n = doc.first_child(); n;) {
    if (depth > kMaxXmlDepth)
      throw ESOAPParseError("answer nested deeper than " + std::to_string(kMaxXmlDepth) + " levels");
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    while (n != doc && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == doc) break;
    n = n.next_sibling();
  }
}

}  // namespace

void ParseXml(pugi::xml_document& doc, std::string_view sText) {
  // An answer of tens of megabytes parses in one call of pugixml: beside the window's thread.
  WorkBeside([&doc, sText] {
    const unsigned options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_wconv_attribute;
    pugi::xml_parse_result result = doc.load_buffer(sText.data(), sText.size(), options, pugi::encoding_auto);
    if (!result) throw ESOAPParseError(std::string("answer is not XML: ") + result.description());
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
      if (n.type() == pugi::node_doctype) throw ESOAPParseError("answer carries a document type declaration");
    if (!doc.document_element()) throw ESOAPParseError("answer has no root element");
    CheckDepth(doc);
  });
}

std::string_view LocalName(pugi::xml_node node) {
  std::string_view name = node.name();
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view sQName) {
  auto colon = sQName.find(':');
  return colon == std::string_view::npos ? std::string_view{} : sQName.substr(0, colon);
}

std::string LookupNamespace(pugi::xml_node node, std::string_view sPrefix) {
  if (sPrefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  const std::string attr = sPrefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(sPrefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  return {};
}

std::string NamespaceOf(pugi::xml_node element) { return LookupNamespace(element, PrefixOf(element.name())); }

std::pair<std::string, std::string> ResolveQName(pugi::xml_node scope, std::string_view sQName) {
  auto colon = sQName.find(':');
  if (colon == std::string_view::npos) return {LookupNamespace(scope, ""), std::string(sQName)};
  return {LookupNamespace(scope, sQName.substr(0, colon)), std::string(sQName.substr(colon + 1))};
}

pugi::xml_attribute FindAttribute(pugi::xml_node element, std::string_view sNamespace, std::string_view sLocal) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    auto colon = name.find(':');
    if (colon == std::string_view::npos) continue;  // unprefixed attributes have no namespace
    if (name.substr(colon + 1) != sLocal || name.substr(0, colon) == "xmlns") continue;
    if (LookupNamespace(element, name.substr(0, colon)) == sNamespace) return a;
  }
  return {};
}

bool IsNil(pugi::xml_node element) {
  pugi::xml_attribute nil = FindAttribute(element, kXsiNs, "nil");
  if (!nil) return false;
  std::string_view v = nil.value();
  return v == "true" || v == "1";
}

std::string ElementText(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
  return text;
}

pugi::xml_node FirstChildElement(pugi::xml_node parent) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) return n;
  return {};
}

pugi::xml_node FindChildElement(pugi::xml_node parent, std::string_view sLocal, const std::string_view* pNamespace) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || LocalName(n) != sLocal) continue;
    if (!pNamespace || NamespaceOf(n) == *pNamespace) return n;
  }
  return {};
}

namespace {

// Character data of the node and everything below it, in document order, walked without recursion.
std::string DeepText(pugi::xml_node node) {
  std::string text;
  if (!node) return text;
  for (pugi::xml_node n = node.first_child(); n && n != node;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    if (n != node) n = n.next_sibling();
  }
  return text;
}

std::string Trimmed(std::string s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && space(s[i])) ++i;
  return s.substr(i);
}

// Finds Envelope/Body in either SOAP version; empty node when the document is no envelope.
pugi::xml_node FindBody(const pugi::xml_document& doc, std::string_view& envNs) {
  pugi::xml_node env = doc.document_element();
  if (LocalName(env) != "Envelope") return {};
  const std::string ns = NamespaceOf(env);
  if (ns == kSoap12EnvelopeNs)
    envNs = kSoap12EnvelopeNs;
  else if (ns == kSoap11EnvelopeNs)
    envNs = kSoap11EnvelopeNs;
  else
    return {};
  return FindChildElement(env, "Body", &envNs);
}

}  // namespace

void ThrowIfFault(pugi::xml_node body) {
  const std::string envNs = NamespaceOf(body);
  const std::string_view ns = envNs;
  pugi::xml_node fault = FindChildElement(body, "Fault", &ns);
  if (!fault) return;
  if (envNs == kSoap12EnvelopeNs) {
    pugi::xml_node code = FindChildElement(fault, "Code", &ns);
    std::string value = Trimmed(ElementText(FindChildElement(code, "Value", &ns)));
    for (pugi::xml_node sub = FindChildElement(code, "Subcode", &ns); sub;
         sub = FindChildElement(sub, "Subcode", &ns)) {
      std::string subValue = Trimmed(ElementText(FindChildElement(sub, "Value", &ns)));
      if (!subValue.empty()) value += "/" + subValue;
    }
    std::string reason = Trimmed(ElementText(FindChildElement(FindChildElement(fault, "Reason", &ns), "Text", &ns)));
    std::string detail = Trimmed(DeepText(FindChildElement(fault, "Detail", &ns)));
    std::string role = Trimmed(ElementText(FindChildElement(fault, "Role", &ns)));
    throw ESOAPFault(value, reason, detail, role);
  }
  // SOAP 1.1: unqualified children.
  throw ESOAPFault(Trimmed(ElementText(FindChildElement(fault, "faultcode"))),
                   Trimmed(ElementText(FindChildElement(fault, "faultstring"))),
                   Trimmed(DeepText(FindChildElement(fault, "detail"))),
                   Trimmed(ElementText(FindChildElement(fault, "faultactor"))));
}

pugi::xml_node ReadSoapAnswer(pugi::xml_document& doc, const HttpResponse& response) {
  const bool bSuccess = response.iStatus >= 200 && response.iStatus < 300;
  auto statusError = [&] {
    return ESOAPHttpError(response.iStatus,
                          "HTTP status " + std::to_string(response.iStatus) + " without a SOAP answer");
  };
  try {
    ParseXml(doc, response.sBody);
  } catch (const ESOAPParseError&) {
    if (!bSuccess) throw statusError();
    throw;
  }
  std::string_view envNs;
  pugi::xml_node body = FindBody(doc, envNs);
  if (!body) {
    if (!bSuccess) throw statusError();
    throw ESOAPParseError("answer is no SOAP envelope");
  }
  ThrowIfFault(body);
  if (!bSuccess) throw statusError();
  return body;
}

HttpHeaders SoapRequestHeaders(TSoapVersion eVersion, const std::string& sAction, const std::string& sEncoding) {
  if (eVersion == TSoapVersion::sv12) {
    std::string type = "application/soap+xml; charset=" + sEncoding;
    if (!sAction.empty()) type += "; action=\"" + sAction + "\"";
    return {{"Content-Type", type}};
  }
  return {{"Content-Type", "text/xml; charset=" + sEncoding}, {"SOAPAction", "\"" + sAction + "\""}};
}

namespace {

// How SaveXml writes a text: kept as XmlSafeText makes it, as an element's character data, or
// as an attribute's value in double quotes.
enum class TXmlTextKind { xtSafe, xtElement, xtAttribute };

// What an ASCII byte becomes in that kind of text: nothing for a byte kept as it is. pugixml
// writes '>' as an entity in character data only, and tab, line feed and carriage return as
// character references in attributes only; a text's carriage return is written "&#13;" too.
constexpr std::string_view AsciiReplacement(TXmlTextKind eKind, unsigned char c) {
  const bool bText = eKind == TXmlTextKind::xtElement, bAttr = eKind == TXmlTextKind::xtAttribute;
  switch (c) {
    case '\t': return bAttr ? "&#09;" : "";
    case '\n': return bAttr ? "&#10;" : "";
    case '\r': return bText || bAttr ? "&#13;" : "";
    case '&': return bText || bAttr ? "&amp;" : "";
    case '<': return bText || bAttr ? "&lt;" : "";
    case '>': return bText ? "&gt;" : "";
    case '"': return bAttr ? "&quot;" : "";
    default: return c < 0x20 ? " " : "";
  }
}

template <TXmlTextKind eKind>
constexpr std::array<std::string_view, 0x80> kAsciiReplacements = [] {
  std::array<std::string_view, 0x80> table{};
  for (unsigned char c = 0; c < 0x80; ++c) table[c] = AsciiReplacement(eKind, c);
  return table;
}();

// Counts what would be appended.
struct TLengthOut {
  std::size_t n = 0;
  TLengthOut& append(std::string_view s) {
    n += s.size();
    return *this;
  }
  TLengthOut& append(const char* p, std::size_t size) { return append(std::string_view(p, size)); }
};

// One pass over the text: runs of bytes kept as they are are appended whole.
template <TXmlTextKind eKind, class Out>
void AppendXmlSafe(Out& out, std::string_view sText) {
  const auto& ascii = kAsciiReplacements<eKind>;
  std::size_t iKept = 0;  // start of the run not yet appended
  for (std::size_t i = 0; i < sText.size();) {
    const auto c = static_cast<unsigned char>(sText[i]);
    std::string_view replacement;
    const std::size_t iStart = i;
    if (c < 0x80) {
      replacement = ascii[c];
      ++i;
    } else {
      char32_t cp = 0;
      if (!NextUtf8CodePoint(sText, i, cp))
        replacement = "\xEF\xBF\xBD";  // U+FFFD for each byte that starts no UTF-8 sequence
      else if (cp == 0xFFFE || cp == 0xFFFF)
        replacement = " ";
    }
    if (replacement.empty()) continue;
    out.append(sText.data() + iKept, iStart - iKept).append(replacement);
    iKept = i;
  }
  out.append(sText.data() + iKept, sText.size() - iKept);
}

}  // namespace

std::string XmlSafeText(std::string_view sText) {
  std::string out;
  out.reserve(sText.size());
  AppendXmlSafe<TXmlTextKind::xtSafe>(out, sText);
  return out;
}

void AppendXmlText(std::string& out, std::string_view sText) { AppendXmlSafe<TXmlTextKind::xtElement>(out, sText); }

void AppendXmlAttributeValue(std::string& out, std::string_view sText) {
  AppendXmlSafe<TXmlTextKind::xtAttribute>(out, sText);
}

std::size_t XmlTextLength(std::string_view sText) {
  TLengthOut out;
  AppendXmlSafe<TXmlTextKind::xtElement>(out, sText);
  return out.n;
}

std::size_t XmlAttributeValueLength(std::string_view sText) {
  TLengthOut out;
  AppendXmlSafe<TXmlTextKind::xtAttribute>(out, sText);
  return out.n;
}

void SetXmlText(pugi::xml_node element, std::string_view sText) {
  if (sText.empty()) return;
  const std::string text = XmlSafeText(sText);
  element.text().set(text.c_str(), text.size());
}

namespace {

// pugixml writes a text's CR raw, and attributes' as "&#13;": after the format_raw output the
// only raw CR left are those of texts.
class TCarriageReturnWriter : public pugi::xml_writer {
public:
  void write(const void* data, std::size_t size) override {
    std::string_view chunk(static_cast<const char*>(data), size);
    for (std::size_t cr = chunk.find('\r'); cr != std::string_view::npos; cr = chunk.find('\r')) {
      out.append(chunk.substr(0, cr)).append("&#13;");
      chunk.remove_prefix(cr + 1);
    }
    out.append(chunk);
    // A request of tens of thousands of records is written in one call, a few kilobytes a chunk.
    WorkTick();
  }
  std::string out;
};

}  // namespace

std::string SaveXml(const pugi::xml_document& doc) {
  TCarriageReturnWriter writer;
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.out);
}

}  // namespace tarnivo
