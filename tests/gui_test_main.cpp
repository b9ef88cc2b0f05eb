// Main of the window tests: the QApplication on the offscreen platform with a screen of 1366 x 768
// (unless the run chose another platform, as xvfb-run does with xcb), the browser allowed to start
// as root, the application's style sheet, then every test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include "gui/c_style.h"
#include "main/c_web_view_root.h"

// Debian's browser library trips AddressSanitizer's new/delete size check inside its own code
// and keeps allocations of its own (and fontconfig's) at exit. Both are let through for the
// window tests, by system library name only, never for the program's code. The run's own
// ASAN_OPTIONS and LSAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The offscreen screen is a laptop's, 1366 x 768, and its windows have frames: the windows must
  // fit it as they fit the users' screens.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("tarnivo_offscreen_" + std::to_string(::getpid()) + ".json");
  const bool bOffscreen = !std::getenv("QT_QPA_PLATFORM");
  if (bOffscreen) {
    std::ofstream(config) << R"({"windowFrameMargins": true, "screens": [{"name": "Laptop", "x": 0, "y": 0,)"
                             R"( "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
  }
  tarnivo::AllowWebViewAsRoot();
  QApplication app(argc, argv);
  if (bOffscreen) std::filesystem::remove(config);
  tarnivo::ApplyApplicationStyle(app);
  return RUN_ALL_TESTS();
}
