#pragma once
// Every benchmark's process starts as the program's does, with the allocator's settings, so
// that what it measures is what the program costs.
#include <benchmark/benchmark.h>

#include "platform/large_block.h"

namespace tarnivo::bench {

// The first thing every benchmark's main does.
inline void StartAsTheProgram(char** argv) { RunWithHeapSettings(argv); }

// The main of the benchmarks that need nothing else.
inline int BenchmarksMain(int argc, char** argv) {
  StartAsTheProgram(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarnivo::bench
