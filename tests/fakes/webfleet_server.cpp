/*
 * Plays the WEBFLEET peer and the SOAP relay on loopback HTTP servers whose handlers both run
 * through a private Answer method. The peer decodes the query or form body into ordered pairs,
 * records the call, checks the fixed order, then sends a scripted reply if one waits and otherwise
 * answers from its model. The relay unpacks an HttpPost envelope, posts its parameters to the
 * loopback uri it names and wraps the text that comes back. Test code and handlers meet in a State
 * object behind a mutex, so scripts, vehicles, trips and faults must be set before the request
 * they should affect.
 */
#include "fakes/webfleet_server.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>

#include "Commun/u_utc.h"
#include "fakes/soap_replies.h"
#include "fakes/strict_xml.h"
#include "platform/date_time.h"
#include "services/ttw_actions.h"

namespace tarnivo::test {

namespace {

// A moment (UTC) as the peer writes it; a queue message's time is now.
std::string IsoUtc(TDateTime dt) {
  return FormatDateTime("yyyy-mm-dd", dt) + "T" + FormatDateTime("hh:nn:ss", dt) + "Z";
}
std::string IsoUtcNow() { return IsoUtc(LocalTimeToUtc(Now())); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes form encoding byte by byte, so a UTF-8 character arrives as several escapes: %C3%A9 gives
// the two bytes of one letter. The bound on i + 2 keeps both digits inside the text; a cut or
// non-hex escape such as "%4" or "%zz" falls through to the last branch and is copied as it is.
std::string DecodeComponent(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      // Skips the two digits just used; the loop's own step passes the last of the three
      // characters.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The order the peer requires of the parameters that every request carries.
bool FixedOrder(const WebfleetParams& params) {
  static const char* kFirst[] = {"account", "username", "password", "apikey", "lang", "action"};
  // Six leading names and the closing one make seven, so a shorter list fails at once and the
  // indexing and back() below stay in range. With exactly seven the action has no parameters of
  // its own.
  if (params.size() < 7) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (params[i].first != kFirst[i]) return false;
  return params.back().first == "useISO8601" && params.back().second == "true";
}

// Degrees as the vehicle report writes them: 48°51'23.8" N.
std::string DegreesText(double d, char cPositive, char cNegative) {
  const double a = std::fabs(d);
  int iDeg = static_cast<int>(a);
  double dMin = (a - iDeg) * 60.0;
  int iMin = static_cast<int>(dMin);
  double dSec = std::round((dMin - iMin) * 600.0) / 10.0;
  // Rounding to tenths can reach a full 60 seconds, which must carry upward. 47.99999 gives 47, 59
  // and 59.964, which rounds to 60.0; the two carries turn it into 48°00'00.0" instead of
  // 47°59'60.0".
  if (dSec >= 60.0) {
    dSec -= 60.0;
    ++iMin;
  }
  if (iMin >= 60) {
    iMin -= 60;
    ++iDeg;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d'%04.1f\" %c", iDeg, iMin, dSec, d < 0 ? cNegative : cPositive);
  return buf;
}

std::string LocalName(pugi::xml_node n) {
  const std::string name = n.name();
  // Without a colon find gives npos, and npos + 1 wraps to 0, so a name without prefix comes back
  // whole.
  return name.substr(name.find(':') + 1);
}

// The namespace of an element's name, from the declarations in its scope.
std::string NamespaceOf(pugi::xml_node n) {
  const std::string name = n.name();
  const std::size_t colon = name.find(':');
  const std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
  // Climbs from the element itself to the root, so the nearest declaration wins over an outer one
  // for the same prefix. The result is empty when no ancestor declares it.
  for (pugi::xml_node p = n; p; p = p.parent())
    if (pugi::xml_attribute a = p.attribute(attr.c_str())) return a.value();
  return {};
}

// Matches the local name only; a caller that cares about the namespace checks it with NamespaceOf.
// A null node has no children and gives a null node back, which lets calls be nested without a
// test in between.
pugi::xml_node ChildNamed(pugi::xml_node n, const std::string& sLocal) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && LocalName(c) == sLocal) return c;
  return {};
}

bool IsLoopbackUrl(const std::string& sUri) {
  for (const char* prefix : {"http://127.0.0.1:", "https://127.0.0.1:", "http://localhost:", "https://localhost:"})
    if (sUri.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

WebfleetParams DecodeForm(const std::string& sText) {
  WebfleetParams params;
  std::size_t start = 0;
  // The last item sets end to the text's size and start to one past it, which ends the loop. An
  // empty text makes one pass with an empty item and adds nothing, as does the gap in "a=1&&b=2".
  while (start <= sText.size()) {
    std::size_t end = sText.find('&', start);
    if (end == std::string::npos) end = sText.size();
    const std::string item = sText.substr(start, end - start);
    if (!item.empty()) {
      // Splitting comes before decoding, so an escaped & or = inside a value does not break it up.
      // Only the first = separates: "a=b=c" gives (a, "b=c"), and a bare "a" gets an empty value.
      const std::size_t eq = item.find('=');
      if (eq == std::string::npos)
        params.emplace_back(DecodeComponent(item), "");
      else
        params.emplace_back(DecodeComponent(item.substr(0, eq)), DecodeComponent(item.substr(eq + 1)));
    }
    start = end + 1;
  }
  return params;
}

std::string WebfleetCall::Param(const std::string& sName) const {
  for (const auto& [name, value] : params)
    if (name == sName) return value;
  return {};
}

bool WebfleetCall::Has(const std::string& sName) const {
  for (const auto& p : params)
    if (p.first == sName) return true;
  return false;
}

WebfleetParams WebfleetCall::Tail() const {
  WebfleetParams tail;
  bool bIn = false;
  // The order of the three tests leaves both markers out: the end marker breaks before it can be
  // added, and bIn turns true only after "action" itself has been passed over.
  for (const auto& p : params) {
    if (p.first == "useISO8601") break;
    if (bIn) tail.push_back(p);
    if (p.first == "action") bIn = true;
  }
  return tail;
}

CannedReply WebfleetReply(std::string sBody, int iStatus) {
  return CannedReply::Body(std::move(sBody), iStatus, "text/plain; charset=utf-8");
}

// ---- WEBFLEET peer ----

namespace {

// Whole millionths of a degree, the form the track, stand-still and idle reports use, unlike the
// vehicle report's degrees text: 2.3522 becomes "2352200". Rounding matters because the product
// may land just below the whole number, where truncation would lose one.
std::string MicroDegrees(double d) { return std::to_string(std::llround(d * 1e6)); }

// The records of one vehicle within the call's range.
std::vector<const WebfleetTrip*> TripsOf(const std::vector<WebfleetTrip>& trips, const WebfleetCall& call) {
  const bool bRange = call.Param("range_pattern") == "ud";
  const TDateTime dtFrom = TTWDateISO8601ToDateTime(call.Param("rangefrom_string"));
  const TDateTime dtTo = TTWDateISO8601ToDateTime(call.Param("rangeto_string"));
  std::vector<const WebfleetTrip*> found;
  for (const WebfleetTrip& t : trips)
    if (t.sObjectNo == call.Param("objectno") && (!bRange || (t.dtStart >= dtFrom && t.dtStart < dtTo)))
      found.push_back(&t);
  return found;
}

}  // namespace

// The peer's model and its records, guarded as a whole by mutex. The public methods and Answer
// take the lock; HasOrder does not, because Answer calls it with the lock held and the mutex
// cannot be locked twice by one thread.
struct FakeWebfleetServer::State {
  mutable std::mutex mutex;
  std::vector<WebfleetTrip> tracks, stops, idles;
  std::map<std::string, std::deque<CannedReply>> scripts;
  std::vector<WebfleetVehicle> vehicles;
  std::vector<std::pair<std::string, std::string>> orders;  // order id, vehicle
  std::vector<WebfleetCall> calls;

  int iAnswerState = 0;            // 0: orders queue nothing
  std::vector<std::string> queue;  // CSV lines of the message queue
  // Lets an acknowledgement remove just the lines a pop has delivered, never ones queued since.
  std::size_t iPopped = 0;         // the first lines popped and not acknowledged yet
  int iNextMsgId = 1;

  bool HasOrder(const std::string& sId) const {
    for (const auto& o : orders)
      if (o.first == sId) return true;
    return false;
  }
};

FakeWebfleetServer::FakeWebfleetServer() : state_(std::make_shared<State>()) {
  // The handler keeps this pointer, so the object must stay at its address for as long as http_
  // serves requests.
  http_.Route("/extern", [this](const RecordedRequest& r) { return Answer(r); });
}

FakeWebfleetServer::FakeWebfleetServer(const TestCertificate& cert) : state_(std::make_shared<State>()), http_(cert) {
  http_.Route("/extern", [this](const RecordedRequest& r) { return Answer(r); });
}

void FakeWebfleetServer::Script(const std::string& sAction, CannedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->scripts[sAction].push_back(std::move(reply));
}

void FakeWebfleetServer::AddVehicle(WebfleetVehicle vehicle) {
  std::lock_guard lock(state_->mutex);
  state_->vehicles.push_back(std::move(vehicle));
}

void FakeWebfleetServer::AddTrackPoint(WebfleetTrip point) {
  std::lock_guard lock(state_->mutex);
  state_->tracks.push_back(std::move(point));
}

void FakeWebfleetServer::AddStandStill(WebfleetTrip stop) {
  std::lock_guard lock(state_->mutex);
  state_->stops.push_back(std::move(stop));
}

void FakeWebfleetServer::AddIdleException(WebfleetTrip idle) {
  std::lock_guard lock(state_->mutex);
  state_->idles.push_back(std::move(idle));
}

void FakeWebfleetServer::AnswerOrders(int iOrderState) {
  std::lock_guard lock(state_->mutex);
  state_->iAnswerState = iOrderState;
}

std::vector<WebfleetCall> FakeWebfleetServer::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

WebfleetCall FakeWebfleetServer::LastCall() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls.empty() ? WebfleetCall{} : state_->calls.back();
}

std::vector<std::pair<std::string, std::string>> FakeWebfleetServer::Orders() const {
  std::lock_guard lock(state_->mutex);
  return state_->orders;
}

CannedReply FakeWebfleetServer::Answer(const RecordedRequest& request) {
  WebfleetCall call;
  call.sMethod = request.sMethod;
  // A POST carries its parameters in the body; for any other method they are taken from the query.
  call.sRaw = request.sMethod == "POST" ? request.sBody : request.sQuery;
  call.params = DecodeForm(call.sRaw);
  call.bFixedOrder = FixedOrder(call.params);
  const std::string sAction = call.Action();

  std::lock_guard lock(state_->mutex);
  State& st = *state_;
  // Recorded before any check, so a call refused for its order or answered by a script still shows
  // in Calls and LastCall.
  st.calls.push_back(call);
  if (!call.bFixedOrder) return CannedReply::Body("parameter order", 400, "text/plain");
  // The action's own script goes before the one for any action, and each reply is used once. A
  // scripted reply bypasses the model: a scripted success for a sent order does not store that
  // order. A call refused for its parameter order uses up no script.
  for (const std::string& key : {sAction, std::string()}) {
    auto it = st.scripts.find(key);
    if (it != st.scripts.end() && !it->second.empty()) {
      CannedReply reply = std::move(it->second.front());
      it->second.pop_front();
      return reply;
    }
  }

  const std::string sOrderId = call.Param("orderid");
  if (sAction == "showObjectReportExtern") {
    std::string body = "objectno;objectname;latitude;longitude;postext;status\r\n";
    for (const auto& v : st.vehicles)
      body += v.sObjectNo + ";" + v.sObjectName + ";" + DegreesText(v.dLatitude, 'N', 'S') + ";" +
              DegreesText(v.dLongitude, 'E', 'W') + ";" + v.sPosText + ";A\r\n";
    return WebfleetReply(body);
  }
  if (sAction == "sendOrderExtern" || sAction == "sendDestinationOrderExtern" || sAction == "sendDestinationOrder") {
    // The id must be unused across all vehicles, not just this one; it becomes free again once a
    // delete or clear removes the order.
    if (st.HasOrder(sOrderId)) return WebfleetReply("2515,order id already exists");
    st.orders.emplace_back(sOrderId, call.Param("objectno"));
    if (st.iAnswerState != 0)
      st.queue.push_back(std::to_string(st.iNextMsgId++) + ";" + IsoUtcNow() + ";11;10760;;" + call.Param("objectno") +
                         ";" + sOrderId + ";" + std::to_string(st.iAnswerState));
    return WebfleetReply("");
  }
  if (sAction == "deleteOrderExtern") {
    // An id that is not held removes nothing and still gets the success answer.
    std::erase_if(st.orders, [&](const auto& o) { return o.first == sOrderId; });
    return WebfleetReply("");
  }
  if (sAction == "clearOrdersExtern") {
    const std::string sObjectNo = call.Param("objectno");
    std::erase_if(st.orders, [&](const auto& o) { return o.second == sObjectNo; });
    return WebfleetReply("");
  }
  if (sAction == "popQueueMessagesExtern") {
    std::string body = "msgid;msg_time;msg_class;msg_type;msg_text;objectno;orderno;order_state\r\n";
    for (const std::string& line : st.queue) body += line + "\r\n";
    // Popping leaves the lines in place, so a second pop before the acknowledgement repeats them
    // along with any newer ones.
    st.iPopped = st.queue.size();
    return WebfleetReply(body);
  }
  if (sAction == "ackQueueMessagesExtern") {
    // If two lines were popped and a third arrived since, the first two go and the third stays.
    // Resetting the count makes a repeated acknowledgement erase nothing rather than that third
    // line.
    st.queue.erase(st.queue.begin(), st.queue.begin() + static_cast<std::ptrdiff_t>(st.iPopped));
    st.iPopped = 0;
    return WebfleetReply("");
  }
  if (sAction == "showStandStills") {
    std::string body = "objectno;start_time;end_time;duration;latitude;longitude;postext\r\n";
    for (const WebfleetTrip* t : TripsOf(st.stops, call))
      body += t->sObjectNo + ";" + IsoUtc(t->dtStart) + ";" + IsoUtc(t->dtStart + t->iDuration / 86400.0) + ";" +
              std::to_string(t->iDuration) + ";" + MicroDegrees(t->dLatitude) + ";" + MicroDegrees(t->dLongitude) +
              ";" + t->sPosText + "\r\n";
    return WebfleetReply(body);
  }
  if (sAction == "showTracks") {
    std::string body = "pos_time;latitude;longitude;speed;course\r\n";
    for (const WebfleetTrip* t : TripsOf(st.tracks, call))
      body += IsoUtc(t->dtStart) + ";" + MicroDegrees(t->dLatitude) + ";" + MicroDegrees(t->dLongitude) + ";30;90\r\n";
    return WebfleetReply(body);
  }
  if (sAction == "showIdleExceptions") {
    std::string body = "objectno;objectname;driverno;start_time;end_time;idle_duration;latitude;longitude;postext\r\n";
    for (const WebfleetTrip* t : TripsOf(st.idles, call))
      body += t->sObjectNo + ";;;" + IsoUtc(t->dtStart) + ";" + IsoUtc(t->dtStart + t->iDuration / 86400.0) + ";" +
              std::to_string(t->iDuration) + ";" + MicroDegrees(t->dLatitude) + ";" + MicroDegrees(t->dLongitude) +
              ";" + t->sPosText + "\r\n";
    return WebfleetReply(body);
  }
  // Any action without a branch above counts as accepted.
  return WebfleetReply("");
}

// ---- Relay ----

struct FakeHttpRelay::State {
  mutable std::mutex mutex;
  std::string sFault;
  std::string sCaFile;
  std::vector<RelayCall> calls;
};

FakeHttpRelay::FakeHttpRelay(const TestCertificate& cert) : state_(std::make_shared<State>()), http_(cert) {
  // Set before the route exists, so no handler can read it yet and no lock is needed.
  state_->sCaFile = cert.CaFile();
  http_.Route("/WS_OrvaneHttp.asmx", [this](const RecordedRequest& r) { return Answer(r); });
}

void FakeHttpRelay::Fault(const std::string& sReason) {
  std::lock_guard lock(state_->mutex);
  state_->sFault = sReason;
}

std::vector<FakeHttpRelay::RelayCall> FakeHttpRelay::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

CannedReply FakeHttpRelay::Answer(const RecordedRequest& request) {
  auto fault = [](const std::string& sCode, const std::string& sReason) {
    return CannedReply::Body(Soap12Fault(sCode, sReason), 500, "application/soap+xml; charset=utf-8");
  };
  pugi::xml_document doc;
  if (!doc.load_string(request.sBody.c_str())) return fault("soap:Sender", "not XML");
  // The parser accepts some text that strict XML does not allow, so the raw body is checked as
  // well and the problem found becomes the fault's reason.
  if (std::string problem = StrictXmlProblem(request.sBody); !problem.empty()) return fault("soap:Sender", problem);
  const pugi::xml_node envelope = doc.document_element();
  if (LocalName(envelope) != "Envelope" || NamespaceOf(envelope) != "http://www.w3.org/2003/05/soap-envelope")
    return fault("soap:VersionMismatch", "SOAP 1.2 only");
  const pugi::xml_node post = ChildNamed(ChildNamed(envelope, "Body"), "HttpPost");
  if (!post || NamespaceOf(post) != "http://tempuri.org/")
    return fault("soap:Sender", "no HttpPost element in the service namespace");
  RelayCall call;
  call.sUri = ChildNamed(post, "uri").text().get();
  call.sParameters = ChildNamed(post, "parameters").text().get();
  call.sContentType = request.Header("Content-Type");

  // The settings are copied out so that the lock is free during forwarding, which may wait many
  // seconds. Otherwise Calls and Fault in the test would block until the peer answered. The call
  // is recorded first, so one that ends in a fault below is still listed.
  std::string sFault, sCaFile;
  {
    std::lock_guard lock(state_->mutex);
    state_->calls.push_back(call);
    sFault = state_->sFault;
    sCaFile = state_->sCaFile;
  }
  if (!sFault.empty()) return fault("soap:Receiver", sFault);
  if (!IsLoopbackUrl(call.sUri)) return fault("soap:Receiver", "the test relay forwards to loopback addresses only");

  const std::size_t pathStart = call.sUri.find('/', call.sUri.find("//") + 2);
  const std::string sBase = call.sUri.substr(0, pathStart);
  const std::string sPath = pathStart == std::string::npos ? "/" : call.sUri.substr(pathStart);
  httplib::Client client(sBase);
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  if (sBase.rfind("https", 0) == 0) client.set_ca_cert_path(sCaFile.c_str());
  auto res = client.Post(sPath, call.sParameters, "application/x-www-form-urlencoded");
  // The result is null only when no HTTP response was obtained. An error status such as 400 still
  // has a body, which is passed on inside a 200 answer, so the caller does not see the peer's
  // status.
  if (!res) return fault("soap:Receiver", "the peer could not be reached");

  pugi::xml_document answer;
  pugi::xml_node result = answer.append_child("HttpPostResponse");
  result.append_attribute("xmlns") = "http://tempuri.org/";
  // Set as text, so markup characters in the peer's answer are escaped on saving and reach the
  // caller as plain characters.
  result.append_child("HttpPostResult").text() = res->body.c_str();
  std::ostringstream out;
  // The declaration is left out because this XML goes inside an envelope, and a declaration may
  // stand only at the start of a document.
  answer.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return CannedReply::Body(Soap12Envelope(out.str()), 200, "application/soap+xml; charset=utf-8");
}

}  // namespace tarnivo::test
