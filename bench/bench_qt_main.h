#pragma once
// The main of the benchmarks that fill or paint windows: an application on Qt's offscreen
// platform unless a display is asked for, then the benchmarks. Those that open the main window
// start its browser too (the map page), without the sandbox that root cannot have.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include <QApplication>

#include "bench_process.h"
#include "main/c_web_view_root.h"

namespace tarnivo::bench {

// What the application is to be made with, before it is made.
inline void PrepareWindowApplication(bool bBrowser) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (bBrowser) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
      setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
    AllowWebViewAsRoot();
  }
}

inline int WindowBenchmarksMain(int argc, char** argv, bool bBrowser = false) {
  StartAsTheProgram(argv);
  PrepareWindowApplication(bBrowser);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarnivo::bench
