/*
 * Answers whether the machine looks connected: an installed provider decides alone, otherwise the
 * interfaces are scanned up to the first one that qualifies.
 */
#include "Commun/u_zyl_network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace tarnivo {

namespace {

// An interface that is up and running, is not the loopback and carries an IP address.
bool SystemHasConnection() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool bFound = false;
  for (const ifaddrs* ifa = list; ifa && !bFound; ifa = ifa->ifa_next) {
    // getifaddrs may list an interface without an address; reading its family would then
    // dereference null.
    if (!ifa->ifa_addr) continue;
    const int family = ifa->ifa_addr->sa_family;
    const unsigned flags = ifa->ifa_flags;
    bFound = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
             !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return bFound;
}

InternetStateProvider& Provider() {
  static InternetStateProvider provider;
  return provider;
}

}  // namespace

bool IsInternetConnected() {
  const auto& provider = Provider();
  return provider ? provider() : SystemHasConnection();
}

InternetStateProvider SetInternetStateProvider(InternetStateProvider provider) {
  // Provider() returns a reference to the one shared object, so the old function is moved out
  // before the new one overwrites it.
  auto previous = std::move(Provider());
  Provider() = std::move(provider);
  return previous;
}

}  // namespace tarnivo
