/*
 * Turns trees of values into SOAP 1.1 envelopes and canned HTTP replies, and serves such replies
 * from a loopback server that checks and records what the client sent. Builder functions make
 * values and entries, a writer walks them into a pugixml document, and the text saved from it
 * becomes a reply's body. For a routed request the HTTP fake calls Serve, which validates it,
 * records it and then runs the script stored for its path and operation. Scripts and recordings
 * sit in one shared object behind a mutex, because the test and the HTTP thread both use them.
 */
#include "fakes/zyl_server.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "fakes/strict_xml.h"
#include "platform/soap/envelope.h"
#include "platform/soap/values.h"

namespace tarnivo::test {

namespace {

constexpr const char* kEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kServicePrefix = "/soap/";

std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Writes entries the way the server does: prefixes declared on the element that uses them.
class TAnswerWriter {
public:
  explicit TAnswerWriter(ZylSchema eSchema) : eSchema_(eSchema) {}

  void Entry(pugi::xml_node body, const ZylEntry& e) {
    pugi::xml_node el = body.append_child((e.sNs.empty() ? e.sName : Prefix(e.sNs) + ":" + e.sName).c_str());
    if (!e.sNs.empty()) Declare(el, e.sNs);
    if (!e.sId.empty()) el.append_attribute("id") = e.sId.c_str();
    Value(el, e.value);
  }

private:
  // Prefix of a namespace, the same one for the whole message.
  std::string Prefix(const std::string& sNs) {
    // The candidate name is built before the insertion, so the first namespace gets NS1 and the
    // second NS2. For a known namespace try_emplace keeps the stored prefix and the candidate is
    // dropped.
    auto [it, bNew] = prefixes_.try_emplace(sNs, "NS" + std::to_string(prefixes_.size() + 1));
    return it->second;
  }

  void Declare(pugi::xml_node el, const std::string& sNs) {
    const std::string attr = "xmlns:" + Prefix(sNs);
    // An element and its xsi:type can share a namespace, as in ZylMultiRef, and both ask for the
    // declaration. Writing it twice would repeat an attribute on one element, which is not
    // well-formed XML.
    if (!el.attribute(attr.c_str())) el.append_attribute(attr.c_str()) = sNs.c_str();
  }

  std::string TypeQName(pugi::xml_node el, const std::string& sNs, const std::string& sName) {
    // An empty namespace selects the xsd prefix, which NewEnvelope declares on the Envelope, so
    // this element needs no declaration.
    if (sNs.empty()) return "xsd:" + sName;
    Declare(el, sNs);
    return Prefix(sNs) + ":" + sName;
  }

  void Value(pugi::xml_node el, const ZylValue& v) {
    switch (v.eKind) {
      case ZylValue::TKind::zvScalar:
        el.append_attribute("xsi:type") = ("xsd:" + v.sXsdType).c_str();
        // Empty text adds no text node: an empty string goes out as an element with its xsi:type
        // and no content.
        if (!v.sText.empty()) el.text().set(v.sText.c_str());
        break;
      case ZylValue::TKind::zvNil:
        if (eSchema_ == ZylSchema::zs1999)
          el.append_attribute("xsi:null") = "1";
        else
          el.append_attribute("xsi:nil") = "true";
        break;
      case ZylValue::TKind::zvHref: el.append_attribute("href") = v.sText.c_str(); break;
      case ZylValue::TKind::zvRecord:
        // Records from Members() have no type name and so get no xsi:type; request and response
        // elements are written this way.
        if (!v.sTypeName.empty()) el.append_attribute("xsi:type") = TypeQName(el, v.sTypeNs, v.sTypeName).c_str();
        for (const auto& [name, member] : v.members) Value(el.append_child(name.c_str()), member);
        break;
      case ZylValue::TKind::zvArray:
        el.append_attribute("xsi:type") =
            (v.sTypeName.empty() ? std::string("SOAP-ENC:Array") : TypeQName(el, v.sTypeNs, v.sTypeName)).c_str();
        // The count comes from the items themselves: three ints give "xsd:int[3]", an empty array
        // "xsd:int[0]". A namespaced item type also has its prefix declared on this element.
        el.append_attribute("SOAP-ENC:arrayType") =
            (TypeQName(el, v.sItemNs, v.sItemName) + "[" + std::to_string(v.members.size()) + "]").c_str();
        for (const auto& [name, item] : v.members) Value(el.append_child(name.c_str()), item);
        break;
    }
  }

  ZylSchema eSchema_;
  std::map<std::string, std::string> prefixes_;
};

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation, so no whitespace appears between elements that the tree does
  // not hold.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Envelope and Body with the schema and encoding namespaces declared; returns the Body.
pugi::xml_node NewEnvelope(pugi::xml_document& doc, ZylSchema eSchema) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("SOAP-ENV:Envelope");
  env.append_attribute("xmlns:SOAP-ENV") = kEnvNs;
  env.append_attribute("xmlns:xsd") = ZylXsdNamespace(eSchema).c_str();
  env.append_attribute("xmlns:xsi") = ZylXsiNamespace(eSchema).c_str();
  env.append_attribute("xmlns:SOAP-ENC") = kEncNs;
  pugi::xml_node body = env.append_child("SOAP-ENV:Body");
  body.append_attribute("SOAP-ENV:encodingStyle") = kEncNs;
  return body;
}

ZylValue Href(std::string sHref) {
  ZylValue v;
  v.eKind = ZylValue::TKind::zvHref;
  v.sText = std::move(sHref);
  return v;
}

ZylValue Members(ZylMembers members) {
  ZylValue v;
  v.eKind = ZylValue::TKind::zvRecord;
  v.members = std::move(members);
  return v;
}

}  // namespace

// The switch has no default: the 2001 case and a value outside the enumeration both end at the
// last return.
std::string ZylXsiNamespace(ZylSchema eSchema) {
  switch (eSchema) {
    case ZylSchema::zs1999: return "http://www.w3.org/1999/XMLSchema-instance";
    case ZylSchema::zs2000: return "http://www.w3.org/2000/10/XMLSchema-instance";
    case ZylSchema::zs2001: break;
  }
  return "http://www.w3.org/2001/XMLSchema-instance";
}

std::string ZylXsdNamespace(ZylSchema eSchema) {
  switch (eSchema) {
    case ZylSchema::zs1999: return "http://www.w3.org/1999/XMLSchema";
    case ZylSchema::zs2000: return "http://www.w3.org/2000/10/XMLSchema";
    case ZylSchema::zs2001: break;
  }
  return "http://www.w3.org/2001/XMLSchema";
}

// The kind stays at its default, zvScalar. The text is not checked against the type, so a test can
// send an int that reads "abc".
ZylValue ZylScalar(std::string sXsdType, std::string sLexical) {
  ZylValue v;
  v.sXsdType = std::move(sXsdType);
  v.sText = std::move(sLexical);
  return v;
}

ZylValue ZylInt(std::int64_t iValue) { return ZylScalar("int", std::to_string(iValue)); }

ZylValue ZylDouble(double dValue) {
  // XML Schema spells these values NaN, INF and -INF, while to_chars would write them as "nan" and
  // "inf".
  if (std::isnan(dValue)) return ZylScalar("double", "NaN");
  if (std::isinf(dValue)) return ZylScalar("double", dValue > 0 ? "INF" : "-INF");
  char buf[64];
  // Without a precision to_chars gives the shortest round-trip form whatever the locale, 0.1 as
  // "0.1". A double needs at most 24 characters this way, so the buffer cannot run out and ec is
  // not consulted.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, dValue);
  return ZylScalar("double", std::string(buf, end));
}

ZylValue ZylText(std::string sValue) { return ZylScalar("string", std::move(sValue)); }
ZylValue ZylBool(bool bValue) { return ZylScalar("boolean", bValue ? "true" : "false"); }
// to_string promotes the byte to int, so 65 is written as "65" and not as the character "A".
ZylValue ZylByte(std::uint8_t iValue) { return ZylScalar("unsignedByte", std::to_string(iValue)); }

ZylValue ZylNil() {
  ZylValue v;
  v.eKind = ZylValue::TKind::zvNil;
  return v;
}

ZylValue ZylRef(const std::string& sId) { return Href("#" + sId); }
ZylValue ZylCid(const std::string& sContentId) { return Href("cid:" + sContentId); }

ZylValue ZylInlineRecord(std::string sNs, std::string sType, ZylMembers members) {
  ZylValue v = Members(std::move(members));
  v.sTypeNs = std::move(sNs);
  v.sTypeName = std::move(sType);
  return v;
}

ZylValue ZylArray(std::string sArrayNs, std::string sArrayType, std::string sItemNs, std::string sItemType,
                  std::vector<ZylValue> items) {
  ZylValue v;
  v.eKind = ZylValue::TKind::zvArray;
  v.sTypeNs = std::move(sArrayNs);
  v.sTypeName = std::move(sArrayType);
  v.sItemNs = std::move(sItemNs);
  v.sItemName = std::move(sItemType);
  for (ZylValue& item : items) v.members.emplace_back("item", std::move(item));
  return v;
}

ZylValue ZylIntArray(std::string sArrayNs, std::string sArrayType, const std::vector<std::int32_t>& values) {
  std::vector<ZylValue> items;
  for (std::int32_t i : values) items.push_back(ZylInt(i));
  // The empty item namespace makes the writer name the items xsd:int.
  return ZylArray(std::move(sArrayNs), std::move(sArrayType), "", "int", std::move(items));
}

ZylEntry ZylRequest(const std::string& sInterfaceNs, const std::string& sOperation, ZylMembers args) {
  return ZylEntry{sInterfaceNs, sOperation, {}, Members(std::move(args))};
}

ZylEntry ZylResponse(const std::string& sInterfaceNs, const std::string& sOperation, ZylMembers members) {
  return ZylRequest(sInterfaceNs, sOperation + "Response", std::move(members));
}

ZylEntry ZylMultiRef(const std::string& sId, const std::string& sNs, const std::string& sType, ZylMembers members) {
  return ZylEntry{sNs, sType, sId, ZylInlineRecord(sNs, sType, std::move(members))};
}

ZylEntry ZylMultiRefArray(const std::string& sId, ZylValue array) {
  if (array.eKind != ZylValue::TKind::zvArray) throw std::invalid_argument("ZylMultiRefArray: not an array");
  ZylEntry e;
  // An array without a type name becomes an Array element in the encoding namespace, matching the
  // SOAP-ENC:Array that the writer then puts in its xsi:type.
  e.sNs = array.sTypeName.empty() ? kEncNs : array.sTypeNs;
  e.sName = array.sTypeName.empty() ? "Array" : array.sTypeName;
  e.sId = sId;
  // The move comes last because the lines above still read the type names from the array.
  e.value = std::move(array);
  return e;
}

std::string ZylEnvelope(const std::vector<ZylEntry>& entries, ZylSchema eSchema) {
  pugi::xml_document doc;
  pugi::xml_node body = NewEnvelope(doc, eSchema);
  // One writer serves all entries, so a namespace keeps its prefix throughout the message, and
  // numbering starts again at NS1 for the next envelope.
  TAnswerWriter writer(eSchema);
  for (const ZylEntry& e : entries) writer.Entry(body, e);
  return Save(doc);
}

std::string ZylFault(const std::string& sCode, const std::string& sReason, const std::string& sDetail) {
  pugi::xml_document doc;
  // The children of Fault carry no prefix, as SOAP 1.1 defines faultcode, faultstring and detail
  // without a namespace.
  pugi::xml_node fault = NewEnvelope(doc, ZylSchema::zs2001).append_child("SOAP-ENV:Fault");
  fault.append_child("faultcode").text().set(sCode.c_str());
  fault.append_child("faultstring").text().set(sReason.c_str());
  if (!sDetail.empty()) fault.append_child("detail").text().set(sDetail.c_str());
  return Save(doc);
}

CannedReply ZylAnswer(const std::vector<ZylEntry>& entries, ZylSchema eSchema) {
  return CannedReply::Body(ZylEnvelope(entries, eSchema));
}

CannedReply ZylFaultReply(const std::string& sCode, const std::string& sReason, int iStatus) {
  return CannedReply::Body(ZylFault(sCode, sReason), iStatus);
}

CannedReply WithDelay(CannedReply reply, int iDelayMs) {
  // The reply was taken by value, so a caller that passes a named reply keeps its own delay
  // unchanged.
  reply.iDelayMs = iDelayMs;
  return reply;
}

// ---- SOAP with attachments ----

std::string ZylAttachmentBytes(std::size_t iRecords) {
  // A near miss of the boundary is made by raising its last character by one: "..._4711" becomes
  // "..._4712".
  const std::string boundary = kZylBoundary;
  std::string near = boundary;
  near.back() = static_cast<char>(near.back() + 1);
  // Placed inside each record: none of them is a delimiter line of kZylBoundary.
  const std::pair<std::size_t, std::string> tricks[] = {
      {64, "\r\n"},
      {128, "\r\n--" + boundary.substr(0, boundary.size() - 1) + "\r\n"},
      {300, "x--" + boundary + "--\r\n"},
      {500, "\r\n\r\n--\r\n"},
      {700, "\r\n--" + near + "\r\n"},
      {kZylPlanningItemBytes - 2, "\r\n"},
  };
  std::string out(iRecords * kZylPlanningItemBytes, '\0');
  for (std::size_t r = 0; r < iRecords; ++r) {
    char* rec = out.data() + r * kZylPlanningItemBytes;
    // The pattern repeats every 256 bytes, so a record runs through all byte values several times.
    // The shift of 13 per record makes neighbours differ: record 0 starts with 0, record 1 with
    // 13. A reader that mixes up records is then noticed.
    for (std::size_t j = 0; j < kZylPlanningItemBytes; ++j) rec[j] = static_cast<char>((j + 13 * r) & 0xFF);
    // The sequences overwrite the pattern without changing the record's length, so each must end
    // within the record. The last one starts at 1966 and fills the final two bytes, which puts a
    // CR LF right before the delimiter that follows the attachment.
    for (const auto& [offset, text] : tricks) text.copy(rec + offset, text.size());
  }
  return out;
}

std::string ZylMultipartContentType(const std::string& sBoundary) {
  return std::string("multipart/related; type=\"text/xml\"; start=\"<") + kZylRootId + ">\"; boundary=\"" + sBoundary +
         "\"";
}

std::string ZylMultipartBody(const std::string& sEnvelope, const std::string& sAttachment,
                             const std::string& sAttachmentId, const std::string& sBoundary, ZylTransfer eTransfer) {
  std::string attachment = sAttachment;
  if (eTransfer == ZylTransfer::ztBase64) {
    attachment = BytesToXml(TByteDynArray(sAttachment.begin(), sAttachment.end()));
    // The step is 78 because each line of 76 characters is followed by the two inserted ones. With
    // 160 characters the breaks go in at 76 and 154, leaving lines of 76, 76 and 8. Exactly 76
    // characters get no break, since the position must lie before the end.
    for (std::size_t at = 76; at < attachment.size(); at += 78) attachment.insert(at, "\r\n");
  }
  // The leading CR LF belongs to the delimiter and not to the part before it, so a part's own
  // trailing CR LF survives.
  const std::string delimiter = "\r\n--" + sBoundary;
  // A part can also begin with the delimiter: the blank line after its headers supplies the CR LF,
  // hence the second test without those two characters. The attachment is checked in the form in
  // which it travels, after any base64 encoding.
  for (const std::string* part : {&sEnvelope, static_cast<const std::string*>(&attachment)})
    if (part->find(delimiter) != std::string::npos || part->starts_with(delimiter.substr(2)))
      throw std::invalid_argument("multipart part holds its boundary delimiter");
  return "--" + sBoundary + "\r\n" +
         "Content-Type: text/xml; charset=utf-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n"
         "Content-ID: <" +
         kZylRootId + ">\r\n\r\n" + sEnvelope + delimiter + "\r\n" +
         "Content-Type: application/binary\r\n"
         "Content-Transfer-Encoding: " +
         (eTransfer == ZylTransfer::ztBase64 ? "base64" : "binary") +
         "\r\n"
         "Content-ID: <" +
         sAttachmentId + ">\r\n\r\n" + attachment + delimiter + "--\r\n";
}

CannedReply ZylMultipartReply(const std::string& sEnvelope, const std::string& sAttachment,
                              const std::string& sAttachmentId, const std::string& sBoundary, ZylTransfer eTransfer) {
  return CannedReply::Body(ZylMultipartBody(sEnvelope, sAttachment, sAttachmentId, sBoundary, eTransfer), 200,
                           ZylMultipartContentType(sBoundary));
}

// ---- The server ----

struct FakeZylServer::Impl {
  // Guards the three containers below. Check is static and touches none of them, so it can run
  // without the lock.
  mutable std::mutex mutex;
  std::map<std::string, std::string> namespaces;                   // path -> namespace
  std::map<std::pair<std::string, std::string>, Handler> scripts;  // (path, operation)
  std::vector<ZylRecordedRequest> requests;

  // Fills the operation and returns why the request is refused (empty when it is sound).
  static std::string Check(const RecordedRequest& http, const std::string& sNs, ZylRecordedRequest& rec) {
    pugi::xml_document doc;
    // The parse result is kept and judged further down, so that the operation is filled in first
    // where one can be found. A refused request is then still recorded under its name.
    const pugi::xml_parse_result parsed = doc.load_buffer(http.sBody.data(), http.sBody.size());
    pugi::xml_node env = doc.document_element();
    const std::string_view envNs = kEnvNs;
    pugi::xml_node body = env ? FindChildElement(env, "Body", &envNs) : pugi::xml_node();
    // The request element; multi-reference values beside it carry an id.
    pugi::xml_node call;
    for (pugi::xml_node c = FirstChildElement(body); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && !c.attribute("id")) {
        call = c;
        break;
      }
    if (call) rec.sOperation = std::string(LocalName(call));

    if (http.sMethod != "POST") return "method " + http.sMethod + " is not POST";
    // Only this copy is lowered, so "text/xml; charset=UTF-8" passes while a refusal quotes the
    // header as it was sent. A header without a charset is refused.
    const std::string type = Lowered(rec.sContentType);
    if (!type.starts_with("text/xml") ||
        (type.find("charset=utf-8") == std::string::npos && type.find("charset=\"utf-8\"") == std::string::npos))
      return "Content-Type \"" + rec.sContentType + "\" is not text/xml in UTF-8";
    if (!parsed) return std::string("request is not XML: ") + parsed.description();
    // pugixml accepts some text that is not well-formed XML, so a successful parse alone is not
    // enough here.
    if (std::string problem = StrictXmlProblem(http.sBody); !problem.empty()) return problem;
    if (NamespaceOf(env) != kEnvNs || LocalName(env) != "Envelope") return "root is not a SOAP 1.1 Envelope";
    if (!body) return "Envelope holds no Body";
    if (!call) return "Body holds no request element";
    if (NamespaceOf(call) != sNs)
      return "request element " + rec.sOperation + " is in \"" + NamespaceOf(call) + "\", not \"" + sNs + "\"";
    std::string action = rec.sAction;
    // The quotes are removed only as a pair. The length test keeps a lone quote, which is both
    // first and last character, from counting as one.
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
      action = action.substr(1, action.size() - 2);
    if (action != sNs + "#" + rec.sOperation)
      return "SOAPAction \"" + rec.sAction + "\" does not name " + sNs + "#" + rec.sOperation;
    return {};
  }

  CannedReply Serve(const RecordedRequest& http) {
    ZylRecordedRequest rec;
    rec.sPath = http.sPath;
    rec.sAction = http.Header("SOAPAction");
    rec.sContentType = http.Header("Content-Type");
    rec.sBody = http.sBody;
    std::string ns;
    {
      std::lock_guard lock(mutex);
      // at() throws for an unknown path; AddService stores the namespace before it adds the route,
      // so a routed path is found. The copy lets Check work after the lock is released.
      ns = namespaces.at(http.sPath);
    }
    rec.sRejection = Check(http, ns, rec);
    Handler handler;
    {
      std::lock_guard lock(mutex);
      // Recorded before any reply is made, refused requests included, so a test that has received
      // its answer finds the request in LastRequest().
      requests.push_back(rec);
      // The handler is copied and called after the lock is released. It may therefore call Script
      // or Requests on this server, which would deadlock on the non-recursive mutex if the lock
      // were still held.
      if (auto it = scripts.find({http.sPath, rec.sOperation}); it != scripts.end()) handler = it->second;
    }
    // A refusal comes before the script, so a scripted handler sees only requests that passed
    // Check.
    if (!rec.sRejection.empty()) return ZylFaultReply("SOAP-ENV:Client", rec.sRejection);
    if (!handler) return ZylFaultReply("SOAP-ENV:Server", "no answer scripted for " + rec.sOperation);
    return handler(rec);
  }
};

FakeZylServer::FakeZylServer() : http_(std::make_unique<FakeHttpServer>()), impl_(std::make_shared<Impl>()) {}

FakeZylServer::FakeZylServer(const TestCertificate& cert)
    : http_(std::make_unique<FakeHttpServer>(cert)), impl_(std::make_shared<Impl>()) {}

// The HTTP server stops (and joins its thread) before the scripts go.
FakeZylServer::~FakeZylServer() { http_.reset(); }

std::string FakeZylServer::BaseUrl() const { return http_->Url(kServicePrefix); }
std::string FakeZylServer::Url(const std::string& sServicePath) const { return BaseUrl() + sServicePath; }

void FakeZylServer::AddService(const std::string& sServicePath, const std::string& sNamespace) {
  const std::string path = kServicePrefix + sServicePath;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->namespaces[path] = sNamespace;
  }
  // The route holds its own share of Impl instead of a pointer to this object, so the state lives
  // as long as the route can be called.
  http_->Route(path, FakeHttpServer::Handler([impl = impl_](const RecordedRequest& r) { return impl->Serve(r); }));
}

void FakeZylServer::Script(const std::string& sServicePath, const std::string& sOperation, CannedReply reply) {
  // The lambda keeps the reply and returns a copy on each call, so one script answers any number
  // of requests.
  Script(sServicePath, sOperation, Handler([reply = std::move(reply)](const ZylRecordedRequest&) { return reply; }));
}

void FakeZylServer::Script(const std::string& sServicePath, const std::string& sOperation, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // The key must equal the path and operation that Serve looks up, hence the prefix. Nothing here
  // needs the service to exist yet, so scripts may be set before or after AddService.
  impl_->scripts[{kServicePrefix + sServicePath, sOperation}] = std::move(handler);
}

std::vector<ZylRecordedRequest> FakeZylServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  // The copy is made under the lock, so the caller's list does not change when later requests
  // arrive.
  return impl_->requests;
}

ZylRecordedRequest FakeZylServer::LastRequest() const {
  std::lock_guard lock(impl_->mutex);
  // back() on an empty vector is undefined, so having no requests is handled separately.
  return impl_->requests.empty() ? ZylRecordedRequest{} : impl_->requests.back();
}

}  // namespace tarnivo::test
