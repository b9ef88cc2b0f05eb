/*
 * Composes encoded SOAP answers and supplies a fixture that joins a fake server to a data module.
 * Small builders make records and arrays, ZylReturns or ZylSessionReply wraps them in an
 * operation's response, and a test scripts the result on the server before calling the module. The
 * server records each request, so a test can afterwards check which operations were asked and in
 * what order.
 */
#pragma once
// A created data module's proxies pointed, through the settings file, at a loopback ZYL server
// serving every interface; answers in the server's encoding for the operations the module calls.
#include <string>
#include <vector>

#include "data/d_data.h"
#include "fakes/zyl_server.h"
#include "services/registrations.h"
#include "test_support.h"

namespace tarnivo::test {

// The spelling inside these namespaces is not uniform: UNIT, OPERATION and TRACKING are in
// capitals, while User, Connection and Client are not. Copy them as they are rather than deriving
// them from the service path.
inline const std::string kConnectionNs = "urn:ZYLConnectionIntf-IZYLConnection";
inline const std::string kUserNs = "urn:ZYLUserIntf-IZYLUser";
inline const std::string kUnitNs = "urn:ZYLUNITIntf-IZYLUNIT";
inline const std::string kOperationNs = "urn:ZYLOPERATIONIntf-IZYLOPERATION";
inline const std::string kTrackingNs = "urn:ZYLTRACKINGIntf-IZYLTRACKING";
inline const std::string kClientNs = "urn:ZYLClientIntf-IZYLClient";

// The answer of an operation whose result is one value, with the values it references after it.
inline CannedReply ZylReturns(const std::string& sNs, const std::string& sOperation, ZylValue result,
                              std::vector<ZylEntry> values = {}) {
  // The response element must lead the body, so it is inserted ahead of the referenced values. A
  // result given as ZylRef("3") needs an entry with id "3" in that list.
  values.insert(values.begin(), ZylResponse(sNs, sOperation, {{"return", std::move(result)}}));
  return ZylAnswer(values);
}

// The status is the return value, while the session is a separate output that points to record
// "1". A refusal is scripted with a nonzero status and zero ids, for example 4, 0, 0.
inline CannedReply ZylSessionReply(const std::string& sNs, const std::string& sOperation, int iStatus, int iSessionId,
                                   int iUserId) {
  return ZylAnswer({ZylResponse(sNs, sOperation, {{"return", ZylInt(iStatus)}, {"Session", ZylRef("1")}}),
                    ZylMultiRef("1", "urn:u_zyl_const", "TZYLSession",
                                {{"SessionId", ZylInt(iSessionId)}, {"UserId", ZylInt(iUserId)}})});
}

inline ZylValue ZylUnitLocation(int iUnitId, const std::string& sName) {
  return ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitLocationData",
                         {{"iUnitID", ZylInt(iUnitId)}, {"sName", ZylText(sName)}, {"dLati", ZylDouble(45.5)}});
}
inline ZylValue ZylUnitLocations(std::vector<ZylValue> items) {
  return ZylArray("urn:u_zyl_unit", "TZYLArrayOfUnitLocation", "urn:u_zyl_unit", "TZYLUnitLocationData",
                  std::move(items));
}
// Names derive from the ids, so id 7 is named "type 7" and a test can predict both fields.
inline ZylValue ZylOperationTypes(const std::vector<int>& ids) {
  std::vector<ZylValue> items;
  for (int id : ids)
    items.push_back(ZylInlineRecord("urn:u_zyl_operation_type", "TZYLOperationTypeData",
                                    {{"iID", ZylInt(id)}, {"sName", ZylText("type " + std::to_string(id))}}));
  return ZylArray("urn:u_zyl_operation_type", "TZYLArrayOfOperationType", "urn:u_zyl_operation_type",
                  "TZYLOperationTypeData", std::move(items));
}
inline ZylValue ZylOperations(const std::vector<int>& ids) {
  std::vector<ZylValue> items;
  for (int id : ids)
    items.push_back(ZylInlineRecord("urn:u_zyl_operation", "TZYLOperationData", {{"iID", ZylInt(id)}}));
  return ZylArray("urn:u_zyl_operation", "TZYLArrayOfOperation", "urn:u_zyl_operation", "TZYLOperationData",
                  std::move(items));
}

class DataServerTest : public DatabaseTest {
protected:
  DataServerTest() {
    RegisterServiceTypes();
    // Entries without a service path have no address to serve and are skipped.
    for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces)
      if (!e.sServicePath.empty()) server.AddService(std::string(e.sServicePath), std::string(e.sNamespace));
    // The file must exist before InitWebServices runs, because that call reads the base address
    // from it and sets the proxies' URLs.
    WriteFileBytes(dir.file("tarnivo.INI"), "[WebServices]\r\nZYL=" + server.BaseUrl() + "\r\n");
    dm.InitWebServices();
  }
  // The operations asked, in order.
  std::vector<std::string> Asked() const {
    std::vector<std::string> ops;
    for (const ZylRecordedRequest& r : server.Requests()) ops.push_back(r.sOperation);
    return ops;
  }

  // Members are built in this order and destroyed in reverse, so the server exists before the
  // module and outlives it.
  FakeZylServer server;
  TdmData dm;
};

}  // namespace tarnivo::test
