#pragma once
// Peak memory of one run of a piece of work, measured in a fresh run of the benchmark program
// itself (a process keeps the heap of its earlier runs, which would hide the next one's): the
// program's main answers kPeakArgument-style arguments by doing the work once and printing what
// its peak grew by, in KB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gcc_warnings.h"

namespace tarnivo::bench {

inline long MaxRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs this program again with the arguments (each quoted) and reads every number it prints, in
// KB; none when it could not be run.
inline std::vector<long> KbOfChild(const std::string& sQuotedArguments) {
  // GCC 12 sees an overlap in libstdc++'s inlined copy of a literal put before a text, which
  // cannot overlap: a known false positive of that compiler.
  TARNIVO_GCC_WARNING_OFF("-Wrestrict");
  const std::string sCommand = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' " + sQuotedArguments;
  TARNIVO_GCC_WARNING_ON;
  std::vector<long> kb;
  FILE* pipe = ::popen(sCommand.c_str(), "r");
  if (!pipe) return kb;
  for (long n = 0; std::fscanf(pipe, "%ld", &n) == 1;) kb.push_back(n);
  ::pclose(pipe);
  return kb;
}

// The first number of KbOfChild in bytes, or a negative value when it printed none.
inline double PeakBytesOfChild(const std::string& sQuotedArguments) {
  const std::vector<long> kb = KbOfChild(sQuotedArguments);
  return static_cast<double>(kb.empty() ? -1 : kb.front()) * 1024;
}

// The main of such a program: run with sPeakArgument and iArguments more, it does the work once
// on those and prints what the peak grew by, in KB (-1 when the work answers false); otherwise it
// runs the benchmarks.
inline int PeakOrBenchmarksMain(int argc, char** argv, const char* sPeakArgument, int iArguments,
                                const std::function<bool(char** arguments)>& work) {
  if (argc == iArguments + 2 && std::string(argv[1]) == sPeakArgument) {
    const long before = MaxRssKb();
    const bool bDone = work(argv + 2);
    std::printf("%ld\n", bDone ? MaxRssKb() - before : -1L);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarnivo::bench
