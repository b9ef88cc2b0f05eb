/*
 * Reads mission-sending profiles, operation types and operations from the server and sends an
 * operation back, each method being one remote call. The session goes first in every request, and
 * the answer's "return" is decoded as a list, a single record or an integer, depending on the
 * method.
 */
#include "services/IZYLOperation1.h"

namespace tarnivo::zyl {

namespace {

class TZYLOperationProxy final : public IZYLOPERATION {
public:
  explicit TZYLOperationProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  TZYLArrayOfProfileSendingMission GetProfilesSendingMission(const TZYLSession* Session) override {
    return caller_.Call("GetProfilesSendingMission", {TZYLCaller::Session(Session)})
        .PresentRecords<TZYLProfileSendingMissionData>("return");
  }
  TZYLArrayOfOperationType GetOperationTypesEx(const TZYLSession* Session) override {
    return caller_.Call("GetOperationTypesEx", {TZYLCaller::Session(Session)})
        .PresentRecords<TZYLOperationTypeData>("return");
  }
  TZYLArrayOfOperation GetOperationsWithCriteriaEx(const TZYLSession* Session,
                                                   const TZYLOperationsCriteria& sCriteria) override {
    // The criteria object is flattened by Text() and travels as one string parameter, not as a
    // record.
    return caller_
        .Call("GetOperationsWithCriteriaEx", {TZYLCaller::Session(Session), RpcValue("sCriteria", sCriteria.Text())})
        .PresentRecords<TZYLOperationData>("return");
  }
  std::unique_ptr<TZYLOperationData> GetOperationEx(const TZYLSession* Session, std::int32_t idToSearch) override {
    // Asks for a single record, which may be absent, where the list methods gather records into an
    // array.
    return caller_.Call("GetOperationEx", {TZYLCaller::Session(Session), RpcValue("idToSearch", idToSearch)})
        .Record<TZYLOperationData>("return");
  }
  std::int32_t SetOperationAndPlanningitem(const TZYLSession* Session, const TZYLOperationData* value,
                                           const std::string& sValue) override {
    // The operation is passed by pointer and encoded as a nested record, next to the separate text
    // sValue.
    return caller_
        .Call("SetOperationAndPlanningitem",
              {TZYLCaller::Session(Session), RpcRecord("value", value), RpcValue("sValue", sValue)})
        .Integer("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLOPERATION> GetIZYLOPERATION(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLOperationProxy>(TZYLInterface::Operation, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
