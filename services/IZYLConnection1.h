#pragma once
// The server's connection interface: the user's login.
#include <cstdint>
#include <memory>
#include <string>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLConnection : public IZYLInvokable {
public:
  // 0 on success; the session comes back in Session (null when the answer holds none). Takes no
  // session; the password travels in the request, so the base address should be https.
  virtual std::int32_t Login(const std::string& sUser, const std::string& sPassword,
                             std::unique_ptr<TZYLSession>& Session) = 0;
};

std::shared_ptr<IZYLConnection> GetIZYLConnection(const std::string& sAddr = {},
                                                  std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
