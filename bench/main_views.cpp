// The lists of the main window at 1,000 to 50,000 steps: the tours-and-steps fill after a reload
// (the tour summaries, the rows of the tour, step and unplanned-step lists with their totals, the
// models taking the rows), the same fill shown in a view of the window's size and painted, and
// the change of one step shown again. Goals: the fill linear in the steps and, with the painting
// of the rows in sight, well within a second at 50,000; a one-step change a fraction of the
// fill; the peak memory of a week's fill (50,000 steps) far under 1 GB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include <unistd.h>

#include <QApplication>
#include <QTreeView>

#include "bench_memory.h"
#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "bench_process.h"
#include "data/d_data.h"
#include "data/schema_steps.h"
#include "lists/c_list_model.h"
#include "lists/list_formats.h"
#include "lists/list_rows.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace {

using namespace tarnivo;

// Tours of about 42 steps, as a day of the demonstration has them.
constexpr int kStepsPerTour = 42;

// A main database of its own, for the delay threshold that every fill reads.
class TBenchDatabase {
public:
  TBenchDatabase() {
    path_ = std::filesystem::temp_directory_path() / ("tarnivo_bench_" + std::to_string(::getpid()) + ".db");
    CreateSchemaDatabase(path_.string(), std::string(TARNIVO_SOURCE_DIR) + "/resources/schema", "main");
    MainConnectionString = path_.string();
    SetEventLogDatabase(path_.string());
    SetConfigDatabase(path_.string());
  }
  ~TBenchDatabase() {
    CloseAllDatabases();
    std::filesystem::remove(path_);
  }

private:
  std::filesystem::path path_;
};

void FillWorkingSet(TdmData& dm, int iSteps) {
  const int iTours = (iSteps + kStepsPerTour - 1) / kStepsPerTour;
  auto resources = std::make_unique<TResourceList>();
  for (int r = 0; r < iTours; ++r) {
    auto res = std::make_unique<TResourceDetail>();
    res->iId = r;
    res->sLabel = "Véhicule " + IntToStr(r);
    res->iCapacity = 100;
    resources->Add(std::move(res));
  }
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  auto steps = std::make_unique<TPlanifDetailList>();
  const TDateTime dtDay = EncodeDate(2024, 3, 12);
  for (int i = 0; i < iSteps; ++i) {
    auto s = std::make_unique<TPlanifDetail>();
    s->iId = i + 1;
    s->sLabel = "Etape " + IntToStr(i);
    s->sAddress = "rue de Rivoli";
    s->sNumAddress = IntToStr(i % 200);
    s->sCity = "Paris";
    s->sCodePostal = "75001";
    s->sResCode = IntToStr(i / kStepsPerTour);
    s->sTourCode = "T1";
    s->iStepOrder = i % kStepsPerTour + 1;
    s->dtStart = dtDay + (480 + (i % kStepsPerTour) * 5) / kMinsPerDay;
    s->dDuration = 4;
    s->iBeginSooner = 480;
    s->iBeginLater = 900;
    s->dKMBefore = s->dKMAfter = 1.5;
    s->dTimeBefore = s->dTimeAfter = 1 / kMinsPerDay;
    s->dLati = 48.85 + (i % 100) * 0.001;
    s->dLongi = 2.35 + (i % 77) * 0.001;
    s->dtLastStatusChange = dtDay;
    steps->Add(std::move(s));
  }
  dm.WorkingSet.SetPDLSelected(std::move(steps));
}

// The three lists a fill refills, as the window holds them.
struct TLists {
  TListModel tours{TourColumns(), TourColorIcon}, steps{StepColumns(), TourColorIcon},
      unplanned{UnplannedStepColumns(), NoImageIcon};

  void Fill(TdmData& dm) {
    TToursAndSteps fill = BuildToursAndSteps(dm.WorkingSet.PDLSelected(), dm.aGetTours(),
                                             dm.WorkingSet.ResourcesSelected(), false, ReadDelayThreshold());
    tours.SetRows(std::move(fill.lvTour));
    steps.SetRows(std::move(fill.lvTickets));
    unplanned.SetRows(std::move(fill.lvTourStepUnplanned));
  }
};

// A working set of that many steps in a database of its own, and its lists.
struct TBenchWeek {
  explicit TBenchWeek(int iSteps) { FillWorkingSet(dm, iSteps); }
  TBenchDatabase db;
  TdmData dm;
  TLists lists;
};

void BM_FillToursAndSteps(benchmark::State& state) {
  TBenchWeek week(static_cast<int>(state.range(0)));
  TLists& lists = week.lists;
  for (auto _ : state) {
    lists.Fill(week.dm);
    benchmark::DoNotOptimize(lists.steps.rowCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// The fill as it was before the rows were formatted when shown: every cell of every row.
void BM_FillFormattingEveryCell(benchmark::State& state) {
  TBenchWeek week(static_cast<int>(state.range(0)));
  TLists& lists = week.lists;
  for (auto _ : state) {
    lists.Fill(week.dm);
    for (const TListModel* model : {&lists.tours, &lists.steps, &lists.unplanned})
      for (const TListRow& row : model->Rows()) benchmark::DoNotOptimize(row.Cells().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// The fill as "Rafraîchir" shows it: the step list in a view of the window's size, sorted on the
// label as a user left it, painted once it took its rows.
void BM_FillAndPaintTheStepList(benchmark::State& state) {
  TBenchWeek week(static_cast<int>(state.range(0)));
  TLists& lists = week.lists;
  QTreeView view;
  SetUpListView(&view, &lists.steps, true);
  view.resize(1366, 600);
  view.show();
  lists.steps.HeaderClicked(static_cast<int>(TStepTable::Index(TStepColumn::scLabel)));
  for (auto _ : state) {
    lists.Fill(week.dm);
    view.viewport()->repaint();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// One step edited where it stands: its rows and its tour's shown again, as the views do on a
// change notice that names it.
void BM_OneStepChanged(benchmark::State& state) {
  TBenchWeek week(static_cast<int>(state.range(0)));
  TdmData& dm = week.dm;
  TLists& lists = week.lists;
  lists.Fill(dm);
  TPlanifDetail* step = dm.WorkingSet.PDLSelected()->GetItem(dm.WorkingSet.PDLSelected()->Count() / 2);
  const std::unordered_set<int> only{step->iId};
  int i = 0;
  for (auto _ : state) {
    step->sLabel = "Etape renommée " + IntToStr(++i);
    TToursAndSteps fill = BuildToursAndSteps(dm.WorkingSet.PDLSelected(), dm.aGetTours(),
                                             dm.WorkingSet.ResourcesSelected(), false, ReadDelayThreshold(), &only);
    if (!lists.steps.UpdateRows(std::move(fill.lvTickets)) || !lists.tours.UpdateRows(std::move(fill.lvTour))) {
      state.SkipWithError("the row was not listed");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
}

// The peak of one fill of a week (50,000 steps), the working set included, in a fresh run.
void BM_WeekFillPeakMemory(benchmark::State& state) {
  double dBytes = 0;
  for (auto _ : state) dBytes = bench::PeakBytesOfChild("--peak-fill 50000");
  if (dBytes < 0) state.SkipWithError("the fill did not run");
  state.counters["peak_MB"] = dBytes / (1024.0 * 1024.0);
}

// The sizes of the day to the week, to show that the cost grows linearly.
void DayToWeek(benchmark::internal::Benchmark* b) {
  for (const int iSteps : {1000, 10000, 20000, 50000}) b->Arg(iSteps);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK(BM_FillToursAndSteps)->Apply(DayToWeek);
BENCHMARK(BM_FillFormattingEveryCell)->Apply(DayToWeek);
BENCHMARK(BM_FillAndPaintTheStepList)->Apply(DayToWeek);
BENCHMARK(BM_OneStepChanged)->Apply(DayToWeek);
BENCHMARK(BM_WeekFillPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::PeakOrBenchmarksMain(argc, argv, "--peak-fill", 1, [](char** arguments) {
    TBenchWeek week(std::atoi(arguments[0]));
    week.lists.Fill(week.dm);
    return week.lists.steps.rowCount() > 0;
  });
}
