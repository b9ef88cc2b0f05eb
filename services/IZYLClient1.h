#pragma once
// The server's client interface: the client login.
#include <memory>
#include <string>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLClient : public IZYLInvokable {
public:
  // Takes no session and returns one directly (null when the answer holds none).
  virtual std::unique_ptr<TZYLSession> LoginClient(const std::string& sUser, const std::string& sPassword) = 0;
};

std::shared_ptr<IZYLClient> GetIZYLClient(const std::string& sAddr = {},
                                          std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
