// Colouring every row of the step list by its tour, as the lists and the map do after each
// reload: linear in the number of steps, the tour positions being computed once per list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_process.h"
#include "data/d_data.h"
#include "platform/gcc_warnings.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace {

constexpr int kStepsPerTour = 10;

void FillWorkingSet(tarnivo::TdmData& dm, int iSteps) {
  dm.WorkingSet.SetPDLSelected(std::make_unique<tarnivo::TPlanifDetailList>());
  for (int i = 0; i < iSteps; ++i) {
    auto s = std::make_unique<tarnivo::TPlanifDetail>();
    s->sResCode = std::to_string(i / kStepsPerTour / 4);
    s->sTourCode = "T" + std::to_string(i / kStepsPerTour % 4);
    s->iStepOrder = i % kStepsPerTour + 1;
    dm.WorkingSet.PDLSelected()->Add(std::move(s));
  }
}

void BM_ColourEveryRow(benchmark::State& state) {
  tarnivo::TdmData dm;
  FillWorkingSet(dm, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A reload between two paints.
    dm.WorkingSet.PDLSelected()->Touch();
    for (const auto& s : *dm.WorkingSet.PDLSelected())
      benchmark::DoNotOptimize(dm.getTourColor(s->sResCode, s->sTourCode));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ColourEveryRow)->Arg(250)->Arg(1000)->Arg(4000)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
