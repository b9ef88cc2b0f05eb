#pragma once
// The server's general services: server-wide settings by key.
#include <memory>
#include <string>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLGeneralServices : public IZYLInvokable {
public:
  // Takes no session: the request holds the key alone.
  virtual std::string GetConfigValue(const std::string& sKey) = 0;
};

std::shared_ptr<IZYLGeneralServices> GetIZYLGeneralServices(const std::string& sAddr = {},
                                                            std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
