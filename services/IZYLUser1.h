#pragma once
// The server's user interface: the logged-in user and the user's account.
#include <cstdint>
#include <memory>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLUser : public IZYLInvokable {
public:
  // 0 on success, the user then in value (null when the answer holds none).
  virtual std::int32_t GetUser(const TZYLSession* Session, std::int32_t idToSearch,
                               std::unique_ptr<TZYLUserData>& value) = 0;
  virtual std::unique_ptr<TZYLAccountData> GetCurrentAccount(const TZYLSession* Session) = 0;
};

std::shared_ptr<IZYLUser> GetIZYLUser(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
