// Drawing the working set on the map: 10 to 500 tours of 100 steps (1,000 to 50,000 steps)
// turned into the page's statements, and the same drawing run in the real map page until the
// page has run it. Goals: the statements linear in the steps; the whole drawing into the page
// under one second; the window's thread never held over 0.2 s by it (longest_stall_ms, the
// longest stretch its event loop did not run from the drawing's start to its end, measured by the
// probe of tests/event_loop_probe.h, which also counts the paints the drawing makes while it
// builds its statements). The page runs in the browser's own processes: their processor time per
// drawing is given beside the wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "bench_map_page.h"
#include "bench_process.h"
#include "data/d_data.h"
#include "main/map/c_carto_gm.h"
#include "main/map/map_commands.h"
#include "main/map/map_frame.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace {

using namespace tarnivo;

constexpr int kStepsPerTour = 100;

void FillWorkingSet(TdmData& dm, int kTours) {
  auto steps = std::make_unique<TPlanifDetailList>();
  const TDateTime dtDay = EncodeDate(2024, 3, 12);
  for (int t = 0; t < kTours; ++t) {
    for (int i = 0; i < kStepsPerTour; ++i) {
      auto s = std::make_unique<TPlanifDetail>();
      s->iId = t * kStepsPerTour + i + 1;
      s->sLabel = "Etape " + IntToStr(s->iId) + " \"Dupont & Fils\"";
      s->sResCode = IntToStr(t);
      s->sTourCode = "T1";
      s->iStepOrder = i + 1;
      s->dLati = 48.5 + t * 0.01 + i * 0.0005;
      s->dLongi = 2.0 + i * 0.005;
      s->iGeocoded = 90;
      s->dtStart = dtDay + (480 + i * 5) / kMinsPerDay;
      s->dDuration = 4;
      s->iBeginSooner = 480;
      s->iBeginLater = 900;
      steps->Add(std::move(s));
    }
  }
  dm.WorkingSet.SetPDLSelected(std::move(steps));
}

class TCountingFrame : public TMapFrame {
public:
  using TMapFrame::TMapFrame;
  std::size_t iBytes = 0;

protected:
  void ShowNewPOI(TPOIDetail&) override {}
  std::shared_ptr<void> HoldBusy() override { return nullptr; }
  bool IsBusyNow() const override { return false; }
  std::shared_ptr<void> HoldPaintTicks() override { return nullptr; }
  void LoadMapPage() override {}
  void RunScript(const std::string& s) override { iBytes += s.size(); }
  std::string ReadResult() override { return {}; }
};

// The map page with every tour checked, the explorer's boxes as they start; the drawing asks
// nothing else of it. Its commands are given no settings file: no depots are drawn.
class TAllToursChecked : public TMapPage {
public:
  bool IsTourChecked(const std::string&, const std::string&) const override { return true; }
  TMapDrawFlags DrawFlags() const override { return {}; }
  void ReloadPOIs() override {}
  void CheckAllPOIs() override {}
  TExpressChoice AskExpress() override { return {}; }
  void ExpressProgressMax(int) override {}
  void ExpressProgressStep() override {}
};

void BM_BuildDrawStatements(benchmark::State& state) {
  TdmData dm;
  const int kTours = static_cast<int>(state.range(0));
  FillWorkingSet(dm, kTours);
  TCountingFrame frame(dm);
  frame.bInitialized = true;
  TAllToursChecked page;
  TMapCommands commands(dm, frame, page, std::string());
  for (auto _ : state) commands.DrawToursOnMap(false);
  benchmark::DoNotOptimize(frame.iBytes);
  state.SetItemsProcessed(state.iterations() * kTours * kStepsPerTour);
  state.SetComplexityN(kTours * kStepsPerTour);
}

void BM_DrawIntoThePage(benchmark::State& state) {
  TdmData dm;
  const int kTours = static_cast<int>(state.range(0));
  FillWorkingSet(dm, kTours);
  TFrmGMap frame(dm);
  frame.resize(1000, 700);
  frame.show();
  frame.FrameCreate();
  if (!bench::WaitForMapPage(frame)) {
    state.SkipWithError("the map page did not load");
    return;
  }
  TAllToursChecked page;
  TMapCommands commands(dm, frame, page, std::string());
  const std::string sExpected = std::to_string(kTours * kStepsPerTour);
  // What the helpers use while the page shows and nothing is asked of it, per second.
  {
    const double dIdleBefore = bench::HelperProcessesCpuMs();
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    // A helper that ends meanwhile takes its time with it: never below 0.
    state.counters["helpers_idle_cpu_ms_per_s"] = std::max(0.0, (bench::HelperProcessesCpuMs() - dIdleBefore) / 2);
  }
  // One drawing until the page has run it and, read back once it has settled, shows every marker.
  double dLongestStall = 0, dStallBegin = 0, dLongestSend = 0, dLongestDraw = 0;
  const auto draw = [&] {
    const bench::TPageDrawing drawing = bench::DrawIntoThePage(frame, [&] { commands.DrawToursOnMap(false); });
    if (drawing.dLongestStall > dLongestStall) {
      dLongestStall = drawing.dLongestStall;
      dStallBegin = drawing.dStallBegin;
    }
    dLongestSend = std::max(dLongestSend, drawing.dSend);
    dLongestDraw = std::max(dLongestDraw, drawing.dDraw);
    return bench::PageMarkers(frame);
  };
  // The first drawing also warms the page's script engine up: timed on its own.
  const auto tFirst = std::chrono::steady_clock::now();
  const std::string sFirst = draw();
  state.counters["first_draw_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tFirst).count();
  if (sFirst != sExpected) {
    state.SkipWithError(("the page shows " + sFirst + " markers").c_str());
    return;
  }
  // The drawing's time is that of the timed ones; its stalls are of every one.
  dLongestDraw = 0;
  const double dHelpersBefore = bench::HelperProcessesCpuMs();
  for (auto _ : state) {
    const std::string sDrawn = draw();
    if (sDrawn != sExpected) {
      state.SkipWithError(("the page shows " + sDrawn + " markers").c_str());
      return;
    }
  }
  state.counters["longest_stall_ms"] = dLongestStall;
  // When it began, from the drawing asked.
  state.counters["stall_begin_ms"] = dStallBegin;
  // The drawing's statements made and handed to the frame, the window painting meanwhile.
  state.counters["send_ms"] = dLongestSend;
  // From the drawing asked to the page's last script run.
  state.counters["draw_ms"] = dLongestDraw;
  state.counters["helpers_cpu_ms"] =
      benchmark::Counter((bench::HelperProcessesCpuMs() - dHelpersBefore) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kTours * kStepsPerTour);
}

}  // namespace

// Tours of 100 steps: 1,000, 10,000, 20,000 and 50,000 steps; the statements grow with the steps
// only.
BENCHMARK(BM_BuildDrawStatements)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DrawIntoThePage)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
  QApplication app(argc, argv);
  // No tile is asked for while measuring.
  WriteTextFile(ProgramSettingsFile(), "[Display]\r\nMapTileUrl=\r\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
