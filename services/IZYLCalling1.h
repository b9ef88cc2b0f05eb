#pragma once
// The server's calling interface: the recomputation of a unit's itinerary for a day.
#include <cstdint>
#include <memory>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLCalling : public IZYLInvokable {
public:
  // iDate: the whole day number; the status is the server's.
  virtual std::int32_t RecalculateItinerary(const TZYLSession* Session, std::int32_t unitId, std::int32_t iDate) = 0;
};

std::shared_ptr<IZYLCalling> GetIZYLCalling(const std::string& sAddr = {},
                                            std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
