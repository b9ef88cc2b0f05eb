// The tours-and-steps fill of the main window after a reload: the tour summaries, every row of
// the tour, step and unplanned-step lists with their totals, and the models taking the rows.
// It must stay linear in the number of steps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Commun/u_zyl_const.h"
#include "data/d_data.h"
#include "data/schema_steps.h"
#include "lists/c_list_model.h"
#include "lists/list_formats.h"
#include "lists/list_rows.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace {

using namespace tarnivo;

constexpr int kTours = 100;

// A main database of its own, for the delay threshold that every fill reads.
class TBenchDatabase {
public:
  TBenchDatabase() {
    path_ = std::filesystem::temp_directory_path() / ("tarnivo_bench_" + std::to_string(::getpid()) + ".db");
    CreateSchemaDatabase(path_.string(), std::string(TARNIVO_SOURCE_DIR) + "/resources/schema", "main");
    MainConnectionString = path_.string();
  }
  ~TBenchDatabase() {
    CloseAllDatabases();
    std::filesystem::remove(path_);
  }

private:
  std::filesystem::path path_;
};

void FillWorkingSet(TdmData& dm, int iSteps) {
  auto resources = std::make_unique<TResourceList>();
  for (int r = 0; r < kTours; ++r) {
    auto res = std::make_unique<TResourceDetail>();
    res->iId = r;
    res->sLabel = "Véhicule " + IntToStr(r);
    res->iCapacity = 100;
    resources->Add(std::move(res));
  }
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  auto steps = std::make_unique<TPlanifDetailList>();
  const int iPerTour = iSteps / kTours;
  const TDateTime dtDay = EncodeDate(2024, 3, 12);
  for (int i = 0; i < iSteps; ++i) {
    auto s = std::make_unique<TPlanifDetail>();
    s->iId = i + 1;
    s->sLabel = "Etape " + IntToStr(i);
    s->sAddress = "rue de Rivoli";
    s->sNumAddress = IntToStr(i % 200);
    s->sResCode = IntToStr(i / iPerTour);
    s->sTourCode = "T1";
    s->iStepOrder = i % iPerTour + 1;
    s->dtStart = dtDay + (480 + (i % iPerTour) * 5) / kMinsPerDay;
    s->dDuration = 4;
    s->iBeginSooner = 480;
    s->iBeginLater = 900;
    s->dKMBefore = s->dKMAfter = 1.5;
    s->dTimeBefore = s->dTimeAfter = 1 / kMinsPerDay;
    s->dtLastStatusChange = 0;
    steps->Add(std::move(s));
  }
  dm.WorkingSet.SetPDLSelected(std::move(steps));
}

void BM_FillToursAndSteps(benchmark::State& state) {
  TBenchDatabase db;
  TdmData dm;
  FillWorkingSet(dm, static_cast<int>(state.range(0)));
  TListModel tours(TourColumns()), steps(StepColumns()), unplanned(UnplannedStepColumns());
  for (auto _ : state) {
    TToursAndSteps fill = BuildToursAndSteps(dm.WorkingSet.PDLSelected(), dm.aGetTours(),
                                             dm.WorkingSet.ResourcesSelected(), false, ReadDelayThreshold());
    tours.SetRows(std::move(fill.lvTour));
    steps.SetRows(std::move(fill.lvTickets));
    unplanned.SetRows(std::move(fill.lvTourStepUnplanned));
    benchmark::DoNotOptimize(steps.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

}  // namespace
BENCHMARK(BM_FillToursAndSteps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
