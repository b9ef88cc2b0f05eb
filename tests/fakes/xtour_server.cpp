/*
 * Serves the tour service by checking and decoding each posted envelope, then answering with a
 * stored reply or with what a planner computes from the decoded request. Answer, Fault and Stall
 * all store through Reply, which drops the planner, while Plan sets one that goes before the
 * stored reply; the latest of these calls decides. One mutex guards the reply, the planner and the
 * delay between test and server threads.
 */
#include "fakes/xtour_server.h"

#include <pugixml.hpp>

#include <exception>
#include <utility>

#include "fakes/soap_replies.h"
#include "fakes/strict_xml.h"
#include "platform/soap/doc_literal.h"
#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"

namespace tarnivo::test {

namespace {

constexpr const char* kSoapContentType = "application/soap+xml; charset=utf-8";

CannedReply SoapReply(std::string sBody, int iStatus = 200) {
  return CannedReply::Body(std::move(sBody), iStatus, kSoapContentType);
}

CannedReply SenderFault(const std::string& sReason) { return SoapReply(Soap12Fault("soap:Sender", sReason), 500); }

// The result goes in verbatim, so it must be well-formed XML. Its elements without prefix fall
// into the service namespace through the xmlns set here.
std::string Wrapped(const std::string& sResult) {
  return Soap12Envelope("<XT_PlanningOptimizeResponse xmlns=\"" + kWS_OrvaneXTourNamespace + "\">" + sResult +
                        "</XT_PlanningOptimizeResponse>");
}

}  // namespace

std::string XTourAnswerXml(const XT_PlanningOptimize_Response& response) {
  RegisterWS_OrvaneXTour();
  pugi::xml_document doc;
  pugi::xml_node result = doc.append_child("XT_PlanningOptimizeResult");
  TDocLitCodec(WS_OrvaneXTourSoapInterface()).EncodeRecord(result, response, XT_PlanningOptimize_Response::TypeInfo());
  // Printing just the result node into a string gives a fragment without an XML declaration, ready
  // to go inside the envelope.
  struct Writer : pugi::xml_writer {
    std::string s;
    void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
  } writer;
  result.print(writer, "", pugi::format_raw);
  return Wrapped(writer.s);
}

std::string XTourAnswerRaw(const std::string& sResultContent) {
  return Wrapped("<XT_PlanningOptimizeResult>" + sResultContent + "</XT_PlanningOptimizeResult>");
}

std::unique_ptr<XT_PlanningOptimize_Request> DecodeXTourRequest(const std::string& sBody) {
  RegisterWS_OrvaneXTour();
  pugi::xml_document doc;
  if (!StrictXmlProblem(sBody).empty() || !doc.load_buffer(sBody.data(), sBody.size())) return nullptr;
  const std::string_view envNs = kSoap12EnvelopeNs;
  const std::string_view ns = kWS_OrvaneXTourNamespace;
  pugi::xml_node env = doc.document_element();
  if (LocalName(env) != "Envelope") return nullptr;
  // Each lookup runs only if the one before found its element, so any missing level ends in the
  // single null check. Body is sought in the SOAP 1.2 namespace, though the envelope was tested by
  // local name alone.
  pugi::xml_node body = FindChildElement(env, "Body", &envNs);
  pugi::xml_node call = body ? FindChildElement(body, "XT_PlanningOptimize", &ns) : pugi::xml_node();
  pugi::xml_node request = call ? FindChildElement(call, "request", &ns) : pugi::xml_node();
  if (!request) return nullptr;
  try {
    std::unique_ptr<TRemotable> record =
        TDocLitCodec(WS_OrvaneXTourSoapInterface()).DecodeRecord(request, XT_PlanningOptimize_Request::TypeInfo());
    // The codec returns the base type; the cast relies on the type information passed to
    // DecodeRecord. Ownership moves from one pointer to the other without a copy.
    return std::unique_ptr<XT_PlanningOptimize_Request>(static_cast<XT_PlanningOptimize_Request*>(record.release()));
  } catch (const ESOAPError&) {
    return nullptr;
  }
}

FakeXTourServer::FakeXTourServer() {
  RegisterWS_OrvaneXTour();
  // Until a test sets something else, a valid request gets an empty response record. It is stored
  // before the route is added, so no handler can run without it.
  reply_ = SoapReply(XTourAnswerXml(XT_PlanningOptimize_Response{}));
  server_.Route(kXTourPath, [this](const RecordedRequest& r) { return Handle(r); });
}

void FakeXTourServer::Answer(const XT_PlanningOptimize_Response& response) {
  Reply(SoapReply(XTourAnswerXml(response)));
}

// The stored reply is kept underneath, so passing an empty function brings it back.
void FakeXTourServer::Plan(TPlanner planner) {
  std::lock_guard lock(mutex_);
  planner_ = std::move(planner);
}

void FakeXTourServer::Fault(const std::string& sReason) {
  Reply(SoapReply(Soap12Fault("soap:Receiver", sReason), 500));
}

void FakeXTourServer::Stall() { Reply(CannedReply::Stall()); }

// Stays in force across later Answer, Plan and Fault calls; 0 leaves each reply with its own
// delay.
void FakeXTourServer::Delay(int iMs) {
  std::lock_guard lock(mutex_);
  iDelayMs_ = iMs;
}

void FakeXTourServer::Reply(CannedReply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
  planner_ = nullptr;
}

std::unique_ptr<XT_PlanningOptimize_Request> FakeXTourServer::LastRequest() const {
  const std::vector<RecordedRequest> requests = server_.Requests();
  if (requests.empty()) return nullptr;
  return DecodeXTourRequest(requests.back().sBody);
}

// Requires the POST method, a content type that starts with application/soap+xml and the quoted
// action inside it, since SOAP 1.2 carries the action there. Decoding happens before the lock, as
// it touches no shared state.
CannedReply FakeXTourServer::Handle(const RecordedRequest& request) {
  const std::string sType = request.Header("Content-Type");
  const std::string sAction = "action=\"" + kWS_OrvaneXTourNamespace + "XT_PlanningOptimize\"";
  if (request.sMethod != "POST" || sType.rfind("application/soap+xml", 0) != 0 ||
      sType.find(sAction) == std::string::npos)
    return SenderFault("not a SOAP 1.2 post of XT_PlanningOptimize");
  std::unique_ptr<XT_PlanningOptimize_Request> decoded = DecodeXTourRequest(request.sBody);
  if (!decoded) return SenderFault("no readable XT_PlanningOptimize request");
  // Held while the planner runs, so planners run one at a time, and a planner that calls Answer,
  // Plan, Reply or Delay on this server would deadlock.
  std::lock_guard lock(mutex_);
  CannedReply reply = Answered(*decoded);
  if (iDelayMs_ > 0) reply.iDelayMs = iDelayMs_;
  return reply;
}

CannedReply FakeXTourServer::Answered(const XT_PlanningOptimize_Request& request) const {
  if (!planner_) return reply_;
  // A null answer from the planner gives a response element with no result inside, which differs
  // from an empty record. A standard exception becomes a Receiver fault carrying its text, so the
  // client gets a SOAP answer either way.
  try {
    std::unique_ptr<XT_PlanningOptimize_Response> answer = planner_(request);
    return SoapReply(answer ? XTourAnswerXml(*answer) : Wrapped(""));
  } catch (const std::exception& e) {
    return SoapReply(Soap12Fault("soap:Receiver", e.what()), 500);
  }
}

}  // namespace tarnivo::test
