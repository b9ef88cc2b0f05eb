// The roadbook print run: one tour of 42 steps laid out and rendered to its PDF (the goal is
// under 50 ms), and whole runs of 30 to 240 such tours, the report rows written, read back,
// laid out and rendered, which must stay linear (240 tours in under 10 s) and give the window
// back at least every 0.2 s: "busy_ms" is the longest stretch of a run without a pump of the
// events. The opening by the desktop is left out: it starts another program.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_qt_main.h"
#include "bench_databases.h"
#include "data/d_data.h"
#include "dialogs/c_report.h"
#include "dialogs/print_roadbook.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace {

using namespace tarnivo;

constexpr int kStepsPerTour = 42;

// Tours as a day of the demonstration has them: a label, a contact, an address, a window, a
// quantity, now and then a remark and a priority.
void FillWorkingSet(TdmData& dm, int iTours) {
  auto resources = std::make_unique<TResourceList>();
  for (int r = 1; r <= iTours; ++r) {
    auto res = std::make_unique<TResourceDetail>();
    res->iId = r;
    res->sLabel = "Fourgon " + IntToStr(r);
    res->iCapacity = 100;
    resources->Add(std::move(res));
  }
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  auto steps = std::make_unique<TPlanifDetailList>();
  const TDateTime dtDay = EncodeDate(2024, 3, 12);
  for (int i = 0; i < iTours * kStepsPerTour; ++i) {
    auto s = std::make_unique<TPlanifDetail>();
    const int iOrder = i % kStepsPerTour;
    s->iId = i + 1;
    s->sLabel = "Boulangerie de la place " + IntToStr(i);
    s->sContactName = "Mme Roux";
    s->sContactTel = "01 02 03 04 05";
    s->sCodePays = "FR";
    s->sCodePostal = "75011";
    s->sCity = "Paris";
    s->sNumAddress = IntToStr(i % 200);
    s->sAddress = "boulevard de la Villette";
    if (i % 6 == 1) s->sDataUser = "Livrer par l'entrée de service, sonner deux fois et attendre le gardien";
    s->iPriority = i % 11 == 7 ? 1 : 0;
    s->sResCode = IntToStr(i / kStepsPerTour + 1);
    s->sTourCode = "T1";
    s->iStepOrder = iOrder + 1;
    s->dtStart = dtDay + (440 + iOrder * 14) / kMinsPerDay;
    s->dDuration = 10;
    s->iQuantity = 2 + i % 7;
    s->iBeginSooner = iOrder % 3 == 0 ? 480 : 0;
    s->iBeginLater = iOrder % 3 == 0 ? 720 : 1440;
    s->dKMBefore = s->dKMAfter = 1.5;
    s->dtLastStatusChange = 0;
    steps->Add(std::move(s));
  }
  dm.WorkingSet.SetPDLSelected(std::move(steps));
}

struct TPrintFixture {
  explicit TPrintFixture(int iTours) : dbs("tarnivo_bench_roadbook") {
    dm.FsTempDir =
        IncludeTrailingPathDelimiter(std::filesystem::temp_directory_path().string()) + "tarnivo_bench_roadbook_pdf/";
    FillWorkingSet(dm, iTours);
    printer = std::make_unique<TPrintRoadBook>(
        dm, TPrintPlaces{dm.MainDb(), dm.FsTempDir}, &RenderReportPdf,
        [](const std::string&, std::string&) { return true; }, ReportTextMeasure());
    printer->DisplayTours();
    printer->ReportInit();
    for (int i = 0; i < static_cast<int>(printer->aTours.size()); ++i) all.push_back(i);
  }
  ~TPrintFixture() { std::filesystem::remove_all(dm.FsTempDir); }

  bench::TBenchDatabases dbs;
  TdmData dm;
  std::unique_ptr<TPrintRoadBook> printer;
  std::vector<int> all;
};

void BM_RoadbookOfOneTour(benchmark::State& state) {
  TPrintFixture f(1);
  const TZYLArrayOfID ids = f.printer->ReportPrepare(f.all);
  const TReportData data = TReportTables(MainConnectionString).Read(ids.at(0));
  const TReportLayout layout = ReadReportLayout(ResolveFileName(ProgramFolder(), kReportLayoutFile), "RoadBook");
  const TTextMeasure measure = ReportTextMeasure();
  ForceDirectories(f.dm.FsTempDir);
  const std::string sFile = f.dm.FsTempDir + "one.pdf";
  std::size_t iPages = 0;
  for (auto _ : state) {
    const TReportDocument doc = LayoutReport(layout, data, "", measure);
    RenderReportPdf(doc, sFile);
    iPages = doc.aPages.size();
  }
  state.counters["pages"] = static_cast<double>(iPages);
  state.counters["kB"] = static_cast<double>(std::filesystem::file_size(sFile)) / 1024;
}

// The longest stretch between two pumps of the events, the run's start and end included.
class TLongestBusyStretch {
public:
  explicit TLongestBusyStretch(test::TFakeUserInterface& ui) {
    ui.onProcessMessages = [this] { Mark(); };
  }
  void Start() { last_ = Clock::now(); }
  void Mark() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  double Milliseconds() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_;
  Clock::duration longest_{};
};

void BM_PrintRun(benchmark::State& state) {
  TPrintFixture f(static_cast<int>(state.range(0)));
  test::TFakeUserInterface ui;
  TLongestBusyStretch busy(ui);
  for (auto _ : state) {
    busy.Start();
    f.printer->ReportPrint(f.all);
    busy.Mark();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
  state.counters["busy_ms"] = busy.Milliseconds();
}

}  // namespace

BENCHMARK(BM_RoadbookOfOneTour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRun)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv) { return tarnivo::bench::WindowBenchmarksMain(argc, argv); }
