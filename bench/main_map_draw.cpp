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
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "data/d_data.h"
#include "event_loop_probe.h"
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

// The processor time (ms) used so far by the browser's helper processes (the page's renderer
// among them), which run beside this one: all descendants of this process.
double HelperProcessesCpuMs() {
  std::map<int, std::pair<int, long>> procs;  // pid -> (parent, utime + stime in ticks)
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* e = ::readdir(d)) {
      const int pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(f, line)) continue;
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string field;
      int ppid = 0;
      long utime = 0, stime = 0;
      rest >> field >> ppid;
      for (int i = 0; i < 9; ++i) rest >> field;
      rest >> utime >> stime;
      procs[pid] = {ppid, utime + stime};
    }
    ::closedir(d);
  }
  const int self = ::getpid();
  long ticks = 0;
  for (const auto& [pid, info] : procs) {
    for (int p = info.first; p > 1;) {
      if (p == self) {
        ticks += info.second;
        break;
      }
      const auto it = procs.find(p);
      p = it == procs.end() ? 0 : it->second.first;
    }
  }
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A script's value once the page has run it (the scripts sent before it first).
std::string ReadPage(TFrmGMap& frame, const std::string& sScript) {
  auto value = std::make_shared<std::string>();
  QEventLoop loop;
  frame.Evaluate(sScript, [value, pLoop = QPointer<QEventLoop>(&loop)](const std::string& s) {
    *value = s;
    if (pLoop) pLoop->quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return *value;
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
  {
    QEventLoop loop;
    QObject::connect(&frame, &TFrmGMap::pageReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!frame.bInitialized) loop.exec();
  }
  if (!frame.bInitialized) {
    state.SkipWithError("the map page did not load");
    return;
  }
  TAllToursChecked page;
  TMapCommands commands(dm, frame, page, std::string());
  const std::string sExpected = std::to_string(kTours * kStepsPerTour);
  // What the helpers use while the page shows and nothing is asked of it, per second.
  {
    const double dIdleBefore = HelperProcessesCpuMs();
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    // A helper that ends meanwhile takes its time with it: never below 0.
    state.counters["helpers_idle_cpu_ms_per_s"] = std::max(0.0, (HelperProcessesCpuMs() - dIdleBefore) / 2);
  }
  // One drawing, asked from the event loop as a notice asks it, until the page has run it and,
  // read back once it has settled, shows every marker.
  double dLongestStall = 0, dStallBegin = 0, dLongestSend = 0, dLongestDraw = 0;
  const auto draw = [&] {
    QEventLoop loop;
    // Done when the drawing is sent and the page has run every part of it: the page may run the
    // first parts while the window paints between the next ones.
    bool bSent = false;
    QObject::connect(&frame, &TFrmGMap::scriptsDone, &loop, [&] {
      if (bSent) loop.quit();
    });
    const auto t0 = std::chrono::steady_clock::now();
    test::TEventLoopProbe probe;
    QTimer::singleShot(0, &frame, [&] {
      const auto tSend = std::chrono::steady_clock::now();
      commands.DrawToursOnMap(false);
      dLongestSend = std::max(
          dLongestSend, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tSend).count());
      bSent = true;
      if (frame.PendingScripts() == 0) loop.quit();
    });
    loop.exec();
    probe.Stop();
    if (static_cast<double>(probe.LongestGap().count()) > dLongestStall) {
      dLongestStall = static_cast<double>(probe.LongestGap().count());
      dStallBegin = static_cast<double>(probe.Longest().begin.count());
    }
    dLongestDraw = std::max(dLongestDraw,
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return ReadPage(frame, "String(tarnivoMapState().markers)");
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
  const double dHelpersBefore = HelperProcessesCpuMs();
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
      benchmark::Counter((HelperProcessesCpuMs() - dHelpersBefore) / static_cast<double>(state.iterations()));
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
