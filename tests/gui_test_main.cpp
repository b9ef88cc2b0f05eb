// Main of the window tests: the QApplication on the offscreen platform (unless the run chose
// another, as xvfb-run does with xcb), the browser allowed to start as root, the application's
// style sheet, then every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "main/c_style.h"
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
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  tarnivo::AllowWebViewAsRoot();
  QApplication app(argc, argv);
  tarnivo::ApplyApplicationStyle(app);
  return RUN_ALL_TESTS();
}
