/*
 * Fetches a group's undispatched planning items in one remote call, the status coming back as the
 * result and the items as an attachment.
 */
#include "services/IZYLPlanning1.h"

namespace tarnivo::zyl {

namespace {

class TZYLPlanningProxy final : public IZYLPlanning {
public:
  explicit TZYLPlanningProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::int32_t XGetPlanningItemsNoDispatched(const TZYLSession* Session, std::int32_t iGroupId,
                                             std::unique_ptr<TSOAPAttachment>& items) override {
    TRpcAnswer a =
        caller_.Call("XGetPlanningItemsNoDispatched", {TZYLCaller::Session(Session), RpcValue("iGroupId", iGroupId)});
    // The attachment is taken out of the answer before the status is read, so items is replaced
    // whatever the status says; callers check both.
    items = a.Attachment("items");
    return a.Integer("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLPlanning> GetIZYLPlanning(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLPlanningProxy>(TZYLInterface::Planning, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
