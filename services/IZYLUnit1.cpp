/*
 * Forwards three unit queries to the server through one stored caller, sending the session first
 * in each and decoding named parts of the answer into records or integers.
 */
#include "services/IZYLUnit1.h"

namespace tarnivo::zyl {

namespace {

class TZYLUnitProxy final : public IZYLUNIT {
public:
  explicit TZYLUnitProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  TZYLArrayOfFleetUnit GetFleetUnitsFromAccount(const TZYLSession* Session) override {
    return caller_.Call("GetFleetUnitsFromAccount", {TZYLCaller::Session(Session)})
        .PresentRecords<TZYLFleetUnitData>("return");
  }
  TZYLArrayOfId GetUnitsIdFromFleetUnit(const TZYLSession* Session, std::int32_t FleetId) override {
    return caller_.Call("GetUnitsIdFromFleetUnit", {TZYLCaller::Session(Session), RpcValue("FleetId", FleetId)})
        .Integers("return");
  }
  std::int32_t GetUnits(const TZYLSession* Session, TZYLArrayOfUnit& units) override {
    // The answer is kept in a local because two parts are read from it. The list is replaced
    // whatever the status says, so a caller must check the status and not count on earlier
    // contents.
    TRpcAnswer a = caller_.Call("GetUnits", {TZYLCaller::Session(Session)});
    units = a.PresentRecords<TZYLUnitData>("units");
    return a.Integer("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLUNIT> GetIZYLUNIT(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLUnitProxy>(TZYLInterface::Unit, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
