#pragma once
// The server's tracking interface: the last known position of every unit.
#include <memory>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLTRACKING : public IZYLInvokable {
public:
  virtual TZYLArrayOfUnitLocation GetUnitsAndLastLocations(const TZYLSession* Session) = 0;
};

std::shared_ptr<IZYLTRACKING> GetIZYLTRACKING(const std::string& sAddr = {},
                                              std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
