/*
 * Appends --no-sandbox to the environment variable that Qt WebEngine takes its browser flags from,
 * when the effective user is root and the flag is not there yet.
 */
#include "main/c_web_view_root.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tarnivo {

bool AllowWebViewAsRoot() {
  if (::geteuid() != 0) return false;
  const char* current = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string sFlags = current ? current : "";
  if (sFlags.find("--no-sandbox") != std::string::npos) return false;
  sFlags += sFlags.empty() ? "--no-sandbox" : " --no-sandbox";
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", sFlags.c_str(), 1);
  return true;
}

}  // namespace tarnivo
