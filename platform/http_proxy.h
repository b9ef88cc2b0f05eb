#pragma once
// Proxy settings of an HTTP transport. Kept apart from platform/http so that the settings
// readers can hand them over without depending on the transport.
#include <optional>
#include <string>

namespace tarnivo {

struct HttpProxy {
  std::string sAddress;   // "host:port" or a URL ("http://host:port")
  std::string sUser;      // empty: no authentication
  std::string sPassword;  // never logged
};

// A transport's proxy: none means a direct connection (or the environment's proxy variables).
using OptionalHttpProxy = std::optional<HttpProxy>;

}  // namespace tarnivo
