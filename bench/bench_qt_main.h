#pragma once
// The main of the benchmarks that fill or paint windows without a browser: an application on
// Qt's offscreen platform unless a display is asked for, then the benchmarks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>

namespace tarnivo::bench {

inline int WindowBenchmarksMain(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarnivo::bench
