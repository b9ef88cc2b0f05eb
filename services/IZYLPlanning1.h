#pragma once
// The server's planning interface: the planning items not yet dispatched, as an attachment.
#include <cstdint>
#include <memory>

#include "platform/soap/multipart.h"
#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLPlanning : public IZYLInvokable {
public:
  // The group's items as packed records in the answer's attachment, handed over byte for byte
  // (null when the answer references none); the status is the server's.
  virtual std::int32_t XGetPlanningItemsNoDispatched(const TZYLSession* Session, std::int32_t iGroupId,
                                                     std::unique_ptr<TSOAPAttachment>& items) = 0;
};

std::shared_ptr<IZYLPlanning> GetIZYLPlanning(const std::string& sAddr = {},
                                              std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
