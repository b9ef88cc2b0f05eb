#pragma once
// Loopback ZYL server for tests of the SOAP 1.1 RPC/encoded client: one handler per service path
// under "/soap/", each registered with its interface's namespace. A handler checks what every
// request must carry (POST, text/xml in UTF-8, SOAPAction = namespace "#" operation, quotes
// allowed, a SOAP 1.1 envelope whose Body holds the request element named after the operation in
// the interface's namespace) and answers 500 with a Client fault when a check fails; otherwise it
// answers what the test scripted for the operation. Every request is recorded.
//
//   FakeZylServer server;
//   server.AddService("IZYLConnection", "urn:ZYLConnectionIntf-IZYLConnection");
//   server.Script("IZYLConnection", "Login", ZylAnswer({
//       ZylResponse("urn:ZYLConnectionIntf-IZYLConnection", "Login",
//                   {{"return", ZylInt(0)}, {"Session", ZylRef("1")}}),
//       ZylMultiRef("1", "urn:u_zyl_const", "TZYLSession", {{"SessionId", ZylInt(5)}, {"UserId", ZylInt(7)}})}));
//   proxy.SetURL(server.Url("IZYLConnection"));      // or base address server.BaseUrl()
//   ... call ...
//   EXPECT_TRUE(SameXmlTree(expected, server.LastRequest().sBody));
//
// Other answers are plain CannedReply values of the HTTP fake:
//   ZylFaultReply("SOAP-ENV:Server", "refused")          fault, HTTP 500
//   CannedReply::Body(ZylEnvelope({...}), 500)            any status with an envelope
//   CannedReply::Body("<html>busy</html>", 200, "text/html")   a body that is no XML
//   WithDelay(reply, 3000)                                 answered late (receive time-outs)
//   ZylMultipartReply(ZylEnvelope({...}), ZylAttachmentBytes(3))   SOAP with one attachment
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/http_server.h"

namespace tarnivo::test {

// ---- Answers in the server's encoding ----------------------------------------------------------

// The schema namespaces that the answer's xsi/xsd prefixes name; the 1999 one marks nil values
// with xsi:null instead of xsi:nil.
enum class ZylSchema { zs1999, zs2000, zs2001 };
std::string ZylXsiNamespace(ZylSchema eSchema);
std::string ZylXsdNamespace(ZylSchema eSchema);

struct ZylValue;
// Named children of a record, a response or a request element, in order.
using ZylMembers = std::vector<std::pair<std::string, ZylValue>>;

// One value as an element's content and attributes.
struct ZylValue {
  enum class TKind { zvScalar, zvNil, zvHref, zvRecord, zvArray };
  TKind eKind = TKind::zvScalar;
  std::string sXsdType;            // zvScalar: "int", "double", "string", "boolean", "unsignedByte"...
  std::string sText;               // zvScalar: lexical form; zvHref: the href ("#1", "cid:x")
  std::string sTypeNs, sTypeName;  // zvRecord, zvArray: xsi:type
  std::string sItemNs, sItemName;  // zvArray: item type (sItemNs empty: xsd type named sItemName)
  ZylMembers members;              // zvRecord: members; zvArray: items (named "item")
};

ZylValue ZylInt(std::int64_t iValue);
ZylValue ZylDouble(double dValue);  // shortest text that reads back the same double
ZylValue ZylText(std::string sValue);
ZylValue ZylBool(bool bValue);
ZylValue ZylByte(std::uint8_t iValue);
ZylValue ZylScalar(std::string sXsdType, std::string sLexical);  // any lexical form, as given
ZylValue ZylNil();
ZylValue ZylRef(const std::string& sId);         // href="#id"
ZylValue ZylCid(const std::string& sContentId);  // href="cid:..."
// A record written in place (not as a multi-reference value).
ZylValue ZylInlineRecord(std::string sNs, std::string sType, ZylMembers members);
// A SOAP-encoded array: xsi:type the array type, SOAP-ENC:arrayType "item[n]".
ZylValue ZylArray(std::string sArrayNs, std::string sArrayType, std::string sItemNs, std::string sItemType,
                  std::vector<ZylValue> items);
// An array of ints (TZYLArrayOfId and its like).
ZylValue ZylIntArray(std::string sArrayNs, std::string sArrayType, const std::vector<std::int32_t>& values);

// One element at Body level.
struct ZylEntry {
  std::string sNs, sName;  // element name in its namespace
  std::string sId;         // multi-reference values carry an id
  ZylValue value;          // zvRecord or zvArray for multi-reference values; members of a call
};

// "<op>Response" in the interface's namespace with "return" and out-parameters as members.
ZylEntry ZylResponse(const std::string& sInterfaceNs, const std::string& sOperation, ZylMembers members);
// The request element of a call, as the client is expected to write it.
ZylEntry ZylRequest(const std::string& sInterfaceNs, const std::string& sOperation, ZylMembers args);
// A record at Body level with an id, referenced by ZylRef(id) from anywhere in the message.
ZylEntry ZylMultiRef(const std::string& sId, const std::string& sNs, const std::string& sType, ZylMembers members);
// An encoded array at Body level with an id.
ZylEntry ZylMultiRefArray(const std::string& sId, ZylValue array);

// A SOAP 1.1 envelope (SOAP encoding style on the Body) holding the entries in the given order.
std::string ZylEnvelope(const std::vector<ZylEntry>& entries, ZylSchema eSchema = ZylSchema::zs2001);
// A SOAP 1.1 fault envelope; the code is "SOAP-ENV:Client" or "SOAP-ENV:Server".
std::string ZylFault(const std::string& sCode, const std::string& sReason, const std::string& sDetail = {});

// 200 text/xml with the envelope of these entries.
CannedReply ZylAnswer(const std::vector<ZylEntry>& entries, ZylSchema eSchema = ZylSchema::zs2001);
CannedReply ZylFaultReply(const std::string& sCode, const std::string& sReason, int iStatus = 500);
CannedReply WithDelay(CannedReply reply, int iDelayMs);

// ---- SOAP with attachments ----------------------------------------------------------------------

inline constexpr const char* kZylBoundary = "MIME_boundary_ZYL_4711";
inline constexpr const char* kZylRootId = "soap-root@zyl";
inline constexpr const char* kZylAttachmentId = "planning-items@zyl";
inline constexpr std::size_t kZylPlanningItemBytes = 1968;

// N packed records of 1968 bytes each: every byte value, CR LF pairs, a part ending in CR LF, and
// sequences that look like the boundary without being a delimiter line.
std::string ZylAttachmentBytes(std::size_t iRecords);

// How the attachment travels: as its bytes, or in base64 lines of 76 characters as other servers
// send it when asked to encode.
enum class ZylTransfer { ztBinary, ztBase64 };

// multipart/related: the SOAP part (root, named by start) then one attachment whose Content-ID
// the envelope references as "cid:<id>". Throws std::invalid_argument when a part holds the
// delimiter of the boundary.
std::string ZylMultipartBody(const std::string& sEnvelope, const std::string& sAttachment,
                             const std::string& sAttachmentId = kZylAttachmentId,
                             const std::string& sBoundary = kZylBoundary,
                             ZylTransfer eTransfer = ZylTransfer::ztBinary);
std::string ZylMultipartContentType(const std::string& sBoundary = kZylBoundary);
CannedReply ZylMultipartReply(const std::string& sEnvelope, const std::string& sAttachment,
                              const std::string& sAttachmentId = kZylAttachmentId,
                              const std::string& sBoundary = kZylBoundary,
                              ZylTransfer eTransfer = ZylTransfer::ztBinary);

// ---- The server -----------------------------------------------------------------------------------

struct ZylRecordedRequest {
  std::string sPath;       // "/soap/IZYLConnection"
  std::string sAction;     // the SOAPAction header as sent
  std::string sOperation;  // local name of the Body's request element (empty when none)
  std::string sContentType;
  std::string sBody;
  std::string sRejection;  // why the handler answered a Client fault; empty when accepted
};

class FakeZylServer {
public:
  using Handler = std::function<CannedReply(const ZylRecordedRequest&)>;

  FakeZylServer();
  explicit FakeZylServer(const TestCertificate& cert);  // HTTPS
  ~FakeZylServer();
  FakeZylServer(const FakeZylServer&) = delete;
  FakeZylServer& operator=(const FakeZylServer&) = delete;

  // "http://127.0.0.1:<port>/soap/": the base address; endpoints are base + service path.
  std::string BaseUrl() const;
  std::string Url(const std::string& sServicePath) const;

  // Serves "/soap/<service path>" for the interface of this namespace.
  void AddService(const std::string& sServicePath, const std::string& sNamespace);
  // The answer to an operation of a service, replacing an earlier script; an operation without
  // one answers a Server fault.
  void Script(const std::string& sServicePath, const std::string& sOperation, CannedReply reply);
  void Script(const std::string& sServicePath, const std::string& sOperation, Handler handler);

  std::vector<ZylRecordedRequest> Requests() const;
  ZylRecordedRequest LastRequest() const;  // empty record when none came

  FakeHttpServer& Http() { return *http_; }

private:
  struct Impl;
  std::unique_ptr<FakeHttpServer> http_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tarnivo::test
