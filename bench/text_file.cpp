// Whole-file reads of the imports: a 64 MB step file (the imports' largest) read into lines, in
// UTF-8 and in Windows-1252. Goal: the read's peak memory is the lines' own (about twice the file
// for lines of some fifty bytes, each a string of its own): counter "peak_per_file_byte" under
// 2.5. Each copy of the whole text held beside the lines adds 1 (3.0 when the text was read whole
// and then split).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_memory.h"
#include "bench_process.h"
#include "platform/text_file.h"

namespace {

using namespace tarnivo;

constexpr std::size_t kFileBytes = std::size_t{64} << 20;

// A step file of that size in the temporary folder, removed at the end.
class TBenchFile {
public:
  explicit TBenchFile(TTextEncoding encoding) {
    sFile = (std::filesystem::temp_directory_path() /
             ("tarnivo_bench_read_" + std::to_string(::getpid()) + "_" + std::to_string(static_cast<int>(encoding))))
                .string();
    std::string text;
    text.reserve(kFileBytes + 200);
    text += "NOM;NOM_RUE;CODE_POSTAL;LOCALITE;QUANTITE;DUREE\r\n";
    for (int i = 0; text.size() < kFileBytes - 100; ++i)
      text += "Client " + std::to_string(i) + ";" + std::to_string(i % 200) + " rue de l'Église;75010;Paris;3;10\r\n";
    WriteTextFile(sFile, text, encoding);
  }
  ~TBenchFile() { std::filesystem::remove(sFile); }
  std::string sFile;
};

constexpr const char* kPeakArgument = "--peak-of-one-read";

// The read's peak memory beyond what the process held before it, in a fresh run of this program
// (a process keeps the heap of its earlier reads, which would hide the next one's).
double PeakBytesOfOneRead(const std::string& sFile) {
  return bench::PeakBytesOfChild(std::string(kPeakArgument) + " '" + sFile + "'");
}

void ReadLines(benchmark::State& state, TTextEncoding encoding) {
  const TBenchFile file(encoding);
  const auto iBytes = static_cast<double>(std::filesystem::file_size(file.sFile));
  for (auto _ : state) {
    auto lines = ReadLinesFromFile(file.sFile);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["peak_per_file_byte"] = PeakBytesOfOneRead(file.sFile) / iBytes;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * iBytes));
}

void BM_ReadLinesUtf8(benchmark::State& state) { ReadLines(state, TTextEncoding::Utf8); }
void BM_ReadLinesWindows1252(benchmark::State& state) { ReadLines(state, TTextEncoding::Windows1252); }

BENCHMARK(BM_ReadLinesUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesWindows1252)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  return bench::PeakOrBenchmarksMain(argc, argv, kPeakArgument, 1, [](char** arguments) {
    const auto lines = ReadLinesFromFile(arguments[0]);
    benchmark::DoNotOptimize(lines.data());
    return true;
  });
}
