/*
 * Scripts a loopback server with what a client needs to sign in and fill its first screens. The
 * constructor registers the service paths, then gives one reply per interface and operation; these
 * are fixed when it runs, except Login, which is worked out from the posted body. The helpers in
 * the unnamed namespace assemble the reply records, and ZylArgument goes the other way and reads a
 * value out of a request. The scheduler peer comes last, on the same server.
 */
#include "fakes/demo_zyl.h"

#include <random>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/date_time.h"
#include "services/zyl_binding.h"

namespace tarnivo::test {

namespace {

// Namespaces of the response elements. Their case can differ from the interface names given to
// Script (IZYLUNIT here, IZYLUnit there), so one cannot be derived from the other.
const std::string kConnectionNs = "urn:ZYLConnectionIntf-IZYLConnection";
const std::string kUserNs = "urn:ZYLUserIntf-IZYLUser";
const std::string kUnitNs = "urn:ZYLUNITIntf-IZYLUNIT";
const std::string kOperationNs = "urn:ZYLOPERATIONIntf-IZYLOPERATION";
const std::string kTrackingNs = "urn:ZYLTRACKINGIntf-IZYLTRACKING";

// Puts the response element in front of the records in values, which are those that the result
// points to by id: ZylRef("3") as result goes with ZylMultiRef("3", ...) in values.
CannedReply Returns(const std::string& sNs, const std::string& sOperation, ZylValue result,
                    std::vector<ZylEntry> values = {}) {
  values.insert(values.begin(), ZylResponse(sNs, sOperation, {{"return", std::move(result)}}));
  return ZylAnswer(values);
}

ZylValue Named(const char* sNs, const char* sType, int id, const std::string& sName) {
  return ZylInlineRecord(sNs, sType, {{"iID", ZylInt(id)}, {"sName", ZylText(sName)}});
}

ZylValue Vehicle(int iUnitId, const char* sName, double dLati, double dLongi) {
  return ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitLocationData",
                         {{"iUnitID", ZylInt(iUnitId)},
                          {"sName", ZylText(sName)},
                          {"dLati", ZylDouble(dLati)},
                          {"dLongi", ZylDouble(dLongi)}});
}

}  // namespace

// The search goes by local name because the prefix is the client's choice. A body that does not
// parse, a missing element and an empty element give the same empty string.
std::string ZylArgument(const std::string& sBody, std::string_view sName) {
  pugi::xml_document doc;
  if (!doc.load_buffer(sBody.data(), sBody.size())) return {};
  const pugi::xml_node node = doc.find_node([sName](const pugi::xml_node& n) {
    const std::string_view name = n.name();
    // "ns1:sUser" has its colon at 3, so the text from 4, "sUser", is compared; a name without a
    // colon is compared whole.
    const std::size_t colon = name.find(':');
    return n.type() == pugi::node_element && (colon == std::string_view::npos ? name : name.substr(colon + 1)) == sName;
  });
  return node.text().as_string();
}

std::string NewDemoPassword() {
  static constexpr std::string_view kLetters = "abcdefghijkmnpqrstuvwxyz23456789";
  std::random_device seed;
  // Both bounds of the distribution are included, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string s;
  for (int i = 0; i < 10; ++i) s += kLetters[pick(seed)];
  return s;
}

TDemoZylServer::TDemoZylServer(TDemoAccount account) : account_(std::move(account)) {
  // Entries without a service path have nothing to be registered under and are passed over.
  for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces)
    if (!e.sServicePath.empty()) server_.AddService(std::string(e.sServicePath), std::string(e.sNamespace));

  server_.Script("IZYLConnection", "Login", [this](const ZylRecordedRequest& r) {
    const bool bKnown =
        ZylArgument(r.sBody, "sUser") == account_.sLogin && ZylArgument(r.sBody, "sPassword") == account_.sPassword;
    // A refused login still gets a complete record, so the client can read it as usual: status 1
    // with session 0 and user 0, against 0, 4711 and 12 when user and password both match exactly.
    const int iSession = bKnown ? kDemoSessionId : 0;
    return ZylAnswer(
        {ZylResponse(kConnectionNs, "Login", {{"return", ZylInt(bKnown ? 0 : 1)}, {"Session", ZylRef("1")}}),
         ZylMultiRef("1", "urn:u_zyl_const", "TZYLSession",
                     {{"SessionId", ZylInt(iSession)}, {"UserId", ZylInt(bKnown ? kDemoUserId : 0)}})});
  });
  // The update check: no newer version.
  server_.Script("IZYLGeneralServices", "GetConfigValue",
                 Returns("urn:GeneralServicesIntf-IZYLGeneralServices", "GetConfigValue", ZylText("")));
  // Here the return value is the status and the user comes in a second output, "value", so
  // Returns, which knows one output, does not fit.
  server_.Script("IZYLUser", "GetUser",
                 ZylAnswer({ZylResponse(kUserNs, "GetUser", {{"return", ZylInt(0)}, {"value", ZylRef("2")}}),
                            ZylMultiRef("2", "urn:u_zyl_user", "TZYLUserData",
                                        {{"iID", ZylInt(kDemoUserId)}, {"sName", ZylText(account_.sUserName)}})}));
  server_.Script(
      "IZYLUser", "GetCurrentAccount",
      Returns(kUserNs, "GetCurrentAccount", ZylRef("3"),
              {ZylMultiRef("3", "urn:u_zyl_account", "TZYLAccountData",
                           {{"iID", ZylInt(1)}, {"sName", ZylText(account_.sAccount)}, {"iGroupId", ZylInt(1)}})}));
  server_.Script(
      "IZYLUnit", "GetFleetUnitsFromAccount",
      Returns(kUnitNs, "GetFleetUnitsFromAccount",
              ZylArray("urn:u_zyl_fleet_unit", "TZYLArrayOfFleetUnit", "urn:u_zyl_fleet_unit", "TZYLFleetUnitData",
                       {Named("urn:u_zyl_fleet_unit", "TZYLFleetUnitData", 1, "Paris Nord"),
                        Named("urn:u_zyl_fleet_unit", "TZYLFleetUnitData", 2, "Paris Sud")})));
  // Nothing to list, yet still a typed array rather than a missing result;
  // GetOperationsWithCriteriaEx below does the same.
  server_.Script("IZYLOperation", "GetProfilesSendingMission",
                 Returns(kOperationNs, "GetProfilesSendingMission",
                         ZylArray("urn:u_zyl_profilesendingmission", "TZYLArrayOfProfileSendingMission",
                                  "urn:u_zyl_profilesendingmission", "TZYLProfileSendingMissionData", {})));
  server_.Script("IZYLOperation", "GetOperationTypesEx",
                 Returns(kOperationNs, "GetOperationTypesEx",
                         ZylArray("urn:u_zyl_operation_type", "TZYLArrayOfOperationType", "urn:u_zyl_operation_type",
                                  "TZYLOperationTypeData",
                                  {Named("urn:u_zyl_operation_type", "TZYLOperationTypeData", 1, "Livraison"),
                                   Named("urn:u_zyl_operation_type", "TZYLOperationTypeData", 2, "Intervention")})));
  server_.Script("IZYLTracking", "GetUnitsAndLastLocations",
                 Returns(kTrackingNs, "GetUnitsAndLastLocations",
                         ZylArray("urn:u_zyl_unit", "TZYLArrayOfUnitLocation", "urn:u_zyl_unit", "TZYLUnitLocationData",
                                  {Vehicle(101, "VL 101", 48.8566, 2.3522), Vehicle(102, "VL 102", 48.9062, 2.3352),
                                   Vehicle(103, "PL 103", 48.7904, 2.4556)})));
  server_.Script(
      "IZYLOperation", "GetOperationsWithCriteriaEx",
      Returns(kOperationNs, "GetOperationsWithCriteriaEx",
              ZylArray("urn:u_zyl_operation", "TZYLArrayOfOperation", "urn:u_zyl_operation", "TZYLOperationData", {})));
  // Needs server_ in place, and reads the date once: the items are reckoned from the day on which
  // this object is built.
  scheduler_ = std::make_unique<TSchedulerPeer>(server_, DemoPlanningItems(Date()), DemoSchedulerUnits());
}

}  // namespace tarnivo::test
