/*
 * Scripts on a FakeZylServer the calls of a scheduling session: listing units and open items,
 * reading an operation, writing it back and asking for a new itinerary. The two lists are packed
 * once in the constructor, while the other three calls run handlers for each request. The handlers
 * and the reading methods share one TState under its lock, so a test can look at what arrived
 * while the server is still answering. A write is remembered per operation, and a later read of
 * that operation returns the unit and status written. The functions at the end supply sample items
 * and units.
 */
#include "fakes/demo_scheduler.h"

#include <map>
#include <mutex>
#include <tuple>

#include <pugixml.hpp>

#include "fakes/demo_zyl.h"
#include "fakes/planning_items_writer.h"
#include "platform/gcc_warnings.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo::test {

namespace {

const std::string kUnitServiceNs = "urn:ZYLUNITIntf-IZYLUNIT";
const std::string kPlanningNs = "urn:ZYLPlanningIntf-IZYLPlanning";
const std::string kOperationServiceNs = "urn:ZYLOPERATIONIntf-IZYLOPERATION";
const std::string kCallingNs = "urn:ZYLCallingIntf-IZYLCalling";

// A missing or empty argument counts as 0. Anything else has to begin with a number, since
// std::stod throws otherwise.
double Number(const std::string& sBody, const char* sName) {
  const std::string s = ZylArgument(sBody, sName);
  return s.empty() ? 0 : std::stod(s);
}

// iID of the operation's status record, written in place or as a multi-reference value.
int StatusId(const std::string& sBody) {
  pugi::xml_document doc;
  if (!doc.load_buffer(sBody.data(), sBody.size())) return 0;
  // Compares names without their namespace prefix, because the sender chooses the prefix:
  // "NS1:iID" matches "iID".
  const auto local = [](const pugi::xml_node& n, std::string_view s) {
    const std::string_view name = n.name();
    const std::size_t colon = name.find(':');
    return (colon == std::string_view::npos ? name : name.substr(colon + 1)) == s;
  };
  pugi::xml_node status = doc.find_node([&](const pugi::xml_node& n) { return local(n, "OperationStatus"); });
  // With a multi-reference value the element is only a pointer: href "#5" means that the record is
  // the element with id "5" elsewhere in the body, so the search starts again from the whole
  // document.
  const std::string sHref = status.attribute("href").as_string();
  if (!sHref.empty())
    status = doc.find_node(
        [&](const pugi::xml_node& n) { return ("#" + std::string(n.attribute("id").as_string())) == sHref; });
  // Looks at direct children only, so that the iID of another record is not taken for the status.
  // Without a status element there are no children and the result is 0.
  for (const pugi::xml_node& c : status.children())
    if (local(c, "iID")) return c.text().as_int();
  return 0;
}

// The address is nested as an inline record, so a unit needs no references of its own in the
// reply.
ZylValue UnitValue(const TSchedulerUnit& u) {
  return ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitData",
                         {{"iID", ZylInt(u.iId)},
                          {"sCode", ZylText(u.sCode)},
                          {"sName", ZylText(u.sName)},
                          {"dCapacity", ZylDouble(u.dCapacity)},
                          {"iDayBegin", ZylInt(u.iDayBegin)},
                          {"iDayEnd", ZylInt(u.iDayEnd)},
                          {"Address", ZylInlineRecord("urn:u_zyl_address", "TZYLAddressData",
                                                      {{"sZipCode", ZylText(u.sZipCode)},
                                                       {"sLocality", ZylText(u.sLocality)},
                                                       {"sCountry", ZylText("F")},
                                                       {"dLati", ZylDouble(u.dLati)},
                                                       {"dLongi", ZylDouble(u.dLongi)}})}});
}

}  // namespace

// Held by shared pointer because the handlers live in the server, which may outlast the peer; each
// handler's copy keeps the state alive.
struct TSchedulerPeer::TState {
  mutable std::mutex lock;
  // Filled before the handlers are scripted and only read afterwards, to find the length of an
  // operation.
  std::vector<TZYLPlanningItemRecordV2> items;
  // Accepted writes in order of arrival; a refused one is not entered.
  std::vector<TSchedulerWrite> writes;
  // What the server holds of each operation written: its unit and status answer later reads.
  std::map<int, std::pair<int, int>> held;
  // Unit and date of each recompute request, in order of arrival.
  std::vector<std::pair<int, int>> recomputes;
  int iReads = 0;
  // Writes still to come up to and including the one to refuse; 0 refuses none.
  int iFailIn = 0;
};

TSchedulerPeer::TSchedulerPeer(FakeZylServer& server, std::vector<TZYLPlanningItemRecordV2> items,
                               std::vector<TSchedulerUnit> units)
    : state_(std::make_shared<TState>()) {
  state_->items = std::move(items);
  std::vector<ZylValue> unitValues;
  for (const TSchedulerUnit& u : units) unitValues.push_back(UnitValue(u));
  // The units element only refers to id "1"; the array itself follows as a separate value with
  // that id, and the two must agree.
  server.Script("IZYLUnit", "GetUnits",
                ZylAnswer({ZylResponse(kUnitServiceNs, "GetUnits", {{"return", ZylInt(0)}, {"units", ZylRef("1")}}),
                           ZylMultiRefArray("1", ZylArray("urn:u_zyl_unit", "TZYLArrayOfUnit", "urn:u_zyl_unit",
                                                          "TZYLUnitData", unitValues))}));
  // The items travel as an attachment of a multipart reply, and the envelope names it by its
  // content id. The reply is packed here once, so operations written later do not disappear from
  // this list.
  server.Script(
      "IZYLPlanning", "XGetPlanningItemsNoDispatched",
      ZylMultipartReply(ZylEnvelope({ZylResponse(kPlanningNs, "XGetPlanningItemsNoDispatched",
                                                 {{"return", ZylInt(0)}, {"items", ZylCid(kZylAttachmentId)}})}),
                        PackPlanningItems(state_->items)));
  // The handlers capture this copy and not the peer itself, so they do not depend on the peer's
  // lifetime.
  const std::shared_ptr<TState> state = state_;
  server.Script("IZYLOperation", "GetOperationEx", [state](const ZylRecordedRequest& r) {
    const int iId = static_cast<int>(Number(r.sBody, "idToSearch"));
    // Lengths are fractions of a day, so the default is one hour. It stays for an operation that
    // is not among the items or whose item has no positive length.
    double dLength = 1.0 / 24;
    // What a read returns for an operation that has not been written yet.
    int iUnit = 0, iStatus = 1;
    {
      const std::lock_guard<std::mutex> guard(state->lock);
      ++state->iReads;
      for (const TZYLPlanningItemRecordV2& item : state->items)
        if (item.OperationId == iId && item.dLength > 0) dLength = item.dLength;
      // A written operation returns its last unit and status; the length still comes from the
      // item, not from the times written.
      if (const auto it = state->held.find(iId); it != state->held.end()) std::tie(iUnit, iStatus) = it->second;
    }
    return ZylAnswer(
        {ZylResponse(kOperationServiceNs, "GetOperationEx", {{"return", ZylRef("1")}}),
         ZylMultiRef("1", "urn:u_zyl_operation", "TZYLOperationData",
                     {{"iID", ZylInt(iId)},
                      {"dtLength", ZylDouble(dLength)},
                      {"UnittId", ZylInt(iUnit)},
                      {"OperationStatus", ZylInlineRecord("urn:u_zyl_operation_status", "TZYLOperationStatusData",
                                                          {{"iID", ZylInt(iStatus)}})}})});
  });
  server.Script("IZYLOperation", "SetOperationAndPlanningitem", [state](const ZylRecordedRequest& r) {
    const std::lock_guard<std::mutex> guard(state->lock);
    // Counts down to the refused write. After FailWrite(2) the first write lowers the counter to 1
    // and passes, the second brings it to 0 and gets the fault, and later ones pass because the
    // counter is no longer positive. The refusal returns before anything is stored, so later reads
    // still show the earlier state.
    if (state->iFailIn > 0 && --state->iFailIn == 0) return ZylFaultReply("SOAP-ENV:Server", "Opération verrouillée");
    // Filled by position: the order must follow the members of TSchedulerWrite.
    state->writes.push_back({static_cast<int>(Number(r.sBody, "iID")), Number(r.sBody, "dtBegin"),
                             Number(r.sBody, "dtEnd"), Number(r.sBody, "dtBeginTh1"), Number(r.sBody, "dtEndTh1"),
                             static_cast<int>(Number(r.sBody, "UnittId")), StatusId(r.sBody)});
    // A second write of the same operation replaces the held pair, while the list of writes keeps
    // both.
    state->held[state->writes.back().iId] = {state->writes.back().iUnit, state->writes.back().iStatus};
    return ZylAnswer({ZylResponse(kOperationServiceNs, "SetOperationAndPlanningitem", {{"return", ZylInt(0)}})});
  });
  server.Script("IZYLCalling", "RecalculateItinerary", [state](const ZylRecordedRequest& r) {
    const std::lock_guard<std::mutex> guard(state->lock);
    // The request is only recorded and confirmed; no itinerary is computed and no operation
    // changes.
    state->recomputes.emplace_back(static_cast<int>(Number(r.sBody, "unitId")),
                                   static_cast<int>(Number(r.sBody, "iDate")));
    return ZylAnswer({ZylResponse(kCallingNs, "RecalculateItinerary", {{"return", ZylInt(0)}})});
  });
}

// Returns a copy made under the lock, so the caller can go through it while further writes arrive.
std::vector<TSchedulerWrite> TSchedulerPeer::Writes() const {
  const std::lock_guard<std::mutex> guard(state_->lock);
  return state_->writes;
}

std::vector<std::pair<int, int>> TSchedulerPeer::Recomputes() const {
  const std::lock_guard<std::mutex> guard(state_->lock);
  return state_->recomputes;
}

int TSchedulerPeer::OperationReads() const {
  const std::lock_guard<std::mutex> guard(state_->lock);
  return state_->iReads;
}

// Counts from this call on: 1 refuses the next write, 0 cancels a refusal still pending. A new
// call replaces the previous count.
void TSchedulerPeer::FailWrite(int n) {
  const std::lock_guard<std::mutex> guard(state_->lock);
  state_->iFailIn = n;
}

// Dates are set relative to dtToday, which should be a whole day, since hours are added as
// fractions: with a time of day in it, the 8:00 and 18:00 limits would shift.
std::vector<TZYLPlanningItemRecordV2> DemoPlanningItems(TDateTime dtToday) {
  struct TDemoItem {
    int iId, iRefId;
    const char* sClient;
    const char* sAddress;
    const char* sZipCode;
    const char* sLocality;
    double dLati, dLongi;
    int iMinutes, iDaysLeft;
    // The second number names the operation an item refers to, 0 for none: 9105 refers to 9103,
    // the visit to the same client.
    const char* sDescr;
  } demo[] = {
      {9101, 0, "Boulangerie Martin", "12 rue de Charonne", "75011", "Paris", 48.8532, 2.3795, 30, 2,
       "Entretien annuel du four"},
      {9102, 0, "Pharmacie du Parc", "3 avenue de la République", "92120", "Montrouge", 48.8187, 2.3195, 45, 3,
       "Vérification des alarmes"},
      {9103, 0, "Hôtel des Lilas", "8 rue de Paris", "93260", "Les Lilas", 48.8799, 2.4176, 60, 5,
       "Contrôle de la chaufferie"},
      {9104, 0, "Garage Central", "41 boulevard Gambetta", "94130", "Nogent-sur-Marne", 48.8369, 2.4827, 20, 1, ""},
      {9105, 9103, "Hôtel des Lilas", "Dépôt de pièces", "93100", "Montreuil", 48.8638, 2.4485, 15, 5,
       "Prendre les pièces"},
      {9106, 0, "", "27 rue Lecourbe", "75015", "Paris", 48.8421, 2.3029, 40, 4, "Client sans nom"},
  };
  std::vector<TZYLPlanningItemRecordV2> items;
  for (const TDemoItem& d : demo) {
    TZYLPlanningItemRecordV2 r;
    r.iID = d.iId;
    r.OperationId = d.iId;
    r.OperationRefId = d.iRefId;
    r.ClientName = d.sClient;
    r.sAddress = d.sAddress;
    r.sZipCode = d.sZipCode;
    r.sLocality = d.sLocality;
    r.sCountry = "F";
    r.FullLocality = std::string(d.sAddress) + " " + d.sZipCode + " " + d.sLocality;
    r.sDescr = d.sDescr;
    r.LatiIn = d.dLati;
    r.LongiIn = d.dLongi;
    // Minutes become a fraction of a day: 45 / 1440 = 0.03125.
    r.dLength = d.iMinutes / 1440.0;
    r.OperationQuantity = 1;
    r.dCreation = dtToday - 7 + 10.0 / 24;
    r.dReplanSooner = dtToday + 8.0 / 24;
    // The window closes at 18:00 after the given number of days: with 2 days left it runs from
    // 8:00 today to 18:00 the day after tomorrow.
    r.dReplanLater = dtToday + d.iDaysLeft + 18.0 / 24;
    r.dLater = r.dReplanLater;
    // An item that refers to another operation begins today, the others tomorrow.
    r.dBegin = d.iRefId != 0 ? dtToday : dtToday + 1;
    items.push_back(r);
  }
  return items;
}

// Filled by position, so the order must follow the members of TSchedulerUnit; two neighbouring
// texts or numbers swapped by mistake would still compile.
std::vector<TSchedulerUnit> DemoSchedulerUnits() {
  return {{101, "VL 101", "Fourgon Nord", "93200", "Saint-Denis", 48.9362, 2.3574, 480, 1080, 800},
          {102, "VL 102", "Fourgon Sud", "94200", "Ivry-sur-Seine", 48.8156, 2.3849, 450, 1050, 800},
          {103, "PL 103", "Camion atelier", "92000", "Nanterre", 48.8924, 2.2071, 420, 960, 2500}};
}

}  // namespace tarnivo::test
