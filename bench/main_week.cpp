// A dispatcher's week on the main window: the demonstration's set at 24, 240, 480 and 1,200 tours
// (about 1,000, 10,000, 20,000 and 50,000 steps), one session at each size through every long
// action in the order a dispatcher takes them: the sign-in, the map page's drawing of every tour,
// "Optimiser" with the service answering at once, "Evaluer" of the tour list and of the
// planification bar, "Rafraîchir", a step edit and the close.
// For each: its time from the click to the result (the drawing: to the page's last script run),
// the window thread's own processor time (cpu_ms; the peers answer from threads of their own and
// the page runs in the browser's processes; for "Optimiser" also apart before the peer plans,
// before_call_cpu_ms, and after, after_call_cpu_ms), the longest stretch without the window's event loop
// running (longest_gap_ms; the label lists every stretch of 200 ms or more as "begin+length"),
// both per 1,000 steps and against linear growth from the smallest size (growth_x_linear: 1 is
// linear), and the process's peak memory through that action in a session of its own (peak_mb).
// Goals at 50,000 steps: every action within 1 s of the program's own work, no stretch over
// 200 ms, growth within 1.3 x of linear, the peak under 1 GB.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

#include "bench_main_window.h"
#include "bench_map_page.h"
#include "bench_memory.h"
#include "bench_process.h"
#include "bench_qt_main.h"
#include "fakes/demo_xtour.h"
#include "fakes/xtour_server.h"
#include "main/main_window_access.h"
#include "main/map/f_main_map.h"
#include "platform/soap/transport.h"

namespace {

using namespace tarnivo;

constexpr std::array kTourCounts = {24, 240, 480, 1200};
constexpr const char* kPeakArgument = "--week-peak";

// In the order of a session (kActions).
enum class TAction { SignIn, MapDraw, Optimiser, Evaluer, EvaluerBar, Rafraichir, StepEdit, Close };
// The map drawn first: the commands after it draw their changes on the map too.
constexpr std::array kActions = {TAction::SignIn,     TAction::MapDraw,    TAction::Optimiser, TAction::Evaluer,
                                 TAction::EvaluerBar, TAction::Rafraichir, TAction::StepEdit,  TAction::Close};

const char* NameOf(TAction a) {
  switch (a) {
    case TAction::SignIn: return "SignIn";
    case TAction::Optimiser: return "Optimiser";
    case TAction::Evaluer: return "Evaluer";
    case TAction::EvaluerBar: return "EvaluerBar";
    case TAction::Rafraichir: return "Rafraichir";
    case TAction::StepEdit: return "StepEdit";
    case TAction::MapDraw: return "MapDraw";
    case TAction::Close: return "Close";
  }
  return "";
}

double CpuMs(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

// The window thread's processor time, read from the peer's thread; 0 until the peer planned.
struct TPeerMoments {
  std::atomic<double> dWindowCpuAtStart{0}, dWindowCpuAtEnd{0};
};

// What one action took.
struct TFigures {
  double dRealMs = 0, dCpuMs = 0;
  bench::TStretches stretches;
  std::string sFault;                   // what went wrong, empty when the action ended on its result
  std::map<std::string, double> extra;  // the figures of that action alone
};

// One session at a size: the program folder, the optimisation service, the window from its
// sign-in to its close.
class TWeekSession {
public:
  explicit TWeekSession(int iTours) : day_(iTours) {
    clockid_t windowCpu{};
    ::pthread_getcpuclockid(::pthread_self(), &windowCpu);
    // The window thread's own work before the call (the request built, coded and sent) and
    // after it (the answer read, checked, stored and shown) apart from the peer's planning.
    server_.Plan([this, windowCpu](const XT_PlanningOptimize_Request& request) {
      peer_.dWindowCpuAtStart = CpuMs(windowCpu);
      auto answer = test::DemoXTourPlan(request);
      peer_.dWindowCpuAtEnd = CpuMs(windowCpu);
      return answer;
    });
    frm_ = day_.AtTheSignIn();
  }
  ~TWeekSession() {
    if (frm_) day_.CloseWindow(frm_);
  }
  TWeekSession(const TWeekSession&) = delete;
  TWeekSession& operator=(const TWeekSession&) = delete;

  // Runs the action on the window; each runs once, in the order of kActions.
  TFigures Run(TAction a) {
    TFigures f;
    if (!frm_) {
      f.sFault = "the window is closed";
      return f;
    }
    if (a == TAction::MapDraw) return Draw();
    const double dCpu0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    test::TEventLoopProbe probe;
    switch (a) {
      case TAction::SignIn: bench::ClickSignIn(*frm_); break;
      case TAction::Optimiser: f.sFault = bench::ClickOptimise(*frm_, day_.ui); break;
      case TAction::Evaluer: bench::ClickEvaluate(*frm_); break;
      case TAction::EvaluerBar: f.sFault = bench::ClickEvaluatePlanif(*frm_, day_.ui); break;
      case TAction::Rafraichir: bench::ClickRefresh(*frm_); break;
      case TAction::StepEdit:
        if (!bench::MarkFirstStepPriority(*frm_)) f.sFault = "no step list";
        break;
      case TAction::Close: frm_->close(); break;
      case TAction::MapDraw: break;
    }
    probe.Stop();
    f.dRealMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.dCpuMs = ThreadCpuMs() - dCpu0;
    f.stretches.Add(probe);
    if (a == TAction::Optimiser && peer_.dWindowCpuAtEnd > 0) {
      f.extra["before_call_cpu_ms"] = peer_.dWindowCpuAtStart - dCpu0;
      f.extra["after_call_cpu_ms"] = dCpu0 + f.dCpuMs - peer_.dWindowCpuAtEnd;
    }
    if (a == TAction::SignIn) day_.dm.SetUpXTourService(server_.Url());
    if (a == TAction::Close) day_.CloseWindow(frm_);
    PageSettled();
    return f;
  }

private:
  // The map page shown, once it has loaded and run the drawing the sign-in asked: the click on
  // "check every tour" until the page has drawn them all.
  TFigures Draw() {
    TFigures f;
    frm_->ui->stprMain->setCurrentWidget(frm_->ui->stpMap);
    TMainMap& map = test::MapPageOf(*frm_);
    auto* checkAll = frm_->findChild<QToolButton*>(QStringLiteral("btnCheckAllTourDisplay"));
    if (!bench::WaitForMapPage(*map.GMAP) || !checkAll) {
      f.sFault = "the map page did not load";
      return f;
    }
    const double dCpu0 = ThreadCpuMs(), dHelpers0 = bench::HelperProcessesCpuMs();
    const bench::TPageDrawing drawing = bench::DrawIntoThePage(*map.GMAP, [checkAll] { checkAll->click(); });
    f.dCpuMs = ThreadCpuMs() - dCpu0;
    f.dRealMs = drawing.dDraw;
    f.extra["send_ms"] = drawing.dSend;
    f.extra["browser_cpu_ms"] = bench::HelperProcessesCpuMs() - dHelpers0;
    f.stretches.Add(test::TEventLoopProbe::Ms(static_cast<long>(drawing.dLongestStall)), drawing.noted);
    if (bench::PageMarkers(*map.GMAP).empty()) f.sFault = "the page shows no marker";
    return f;
  }

  // The drawings that the commands asked the page run before the next action.
  void PageSettled() {
    if (frm_ && test::MapPageOf(*frm_).GMAP->bInitialized) bench::WaitForMapPage(*test::MapPageOf(*frm_).GMAP);
  }

  bench::TLargeDay day_;
  TPeerMoments peer_;
  test::FakeXTourServer server_;
  std::unique_ptr<TFrmMain> frm_;
};

// The session of the size being measured (the benchmarks run size by size, each action once).
std::unique_ptr<TWeekSession> session;
int iSessionTours = 0;

TWeekSession& SessionAt(int iTours) {
  if (!session || iSessionTours != iTours) {
    session.reset();
    session = std::make_unique<TWeekSession>(iTours);
    iSessionTours = iTours;
  }
  return *session;
}

// The peak through each action of a session of its own at the size, in KB; made once a size.
std::map<int, std::vector<long>> peaks;

// The figures per 1,000 steps at the smallest size measured, per action and figure.
std::map<std::pair<TAction, std::string>, double> smallest;

void Report(benchmark::State& state, TAction a, int iTours, const std::string& sFigure, double dValue) {
  const double dPer1k = dValue * 1000 / bench::DemoSteps(iTours);
  state.counters[sFigure] = dValue;
  state.counters[sFigure + "_per_1k_steps"] = dPer1k;
  const auto [it, bFirst] = smallest.try_emplace({a, sFigure}, dPer1k);
  if (!bFirst && it->second > 0) state.counters[sFigure + "_growth_x_linear"] = dPer1k / it->second;
}

void BM_Week(benchmark::State& state, TAction a, int iTours) {
  if (!peaks.count(iTours)) {
    // Measured before this size's session is made, in a process of its own.
    session.reset();
    peaks[iTours] = bench::KbOfChild(std::string(kPeakArgument) + " " + std::to_string(iTours));
  }
  TWeekSession& s = SessionAt(iTours);
  TFigures f;
  for (auto _ : state) {
    f = s.Run(a);
    state.SetIterationTime(f.dRealMs / 1000);
  }
  if (!f.sFault.empty()) return state.SkipWithError(f.sFault.c_str());
  state.counters["steps"] = bench::DemoSteps(iTours);
  Report(state, a, iTours, "real_ms", f.dRealMs);
  Report(state, a, iTours, "cpu_ms", f.dCpuMs);
  f.stretches.Report(state);
  for (const auto& [sName, dValue] : f.extra) state.counters[sName] = dValue;
  const std::vector<long>& kb = peaks[iTours];
  const auto i = static_cast<std::size_t>(a);
  state.counters["peak_mb"] = i < kb.size() ? static_cast<double>(kb[i]) / 1024 : -1;
  if (a == TAction::MapDraw) state.counters["browser_peak_mb"] = bench::HelperProcessesPeakBytes() / (1 << 20);
}

// A session of its own at the tours: the process's peak memory after each action, in KB, one a
// line; -1 for an action that went wrong.
int PrintPeaks(int argc, char** argv, int iTours) {
  bench::PrepareWindowApplication(true);
  QApplication app(argc, argv);
  TWeekSession s(iTours);
  for (TAction a : kActions) std::printf("%ld\n", s.Run(a).sFault.empty() ? bench::MaxRssKb() : -1L);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  if (argc == 3 && std::string(argv[1]) == kPeakArgument) return PrintPeaks(argc, argv, std::atoi(argv[2]));
  bench::PrepareWindowApplication(true);
  QApplication app(argc, argv);
  for (int iTours : kTourCounts)
    for (TAction a : kActions)
      benchmark::RegisterBenchmark((std::string("BM_Week/") + NameOf(a) + "/" + std::to_string(iTours)).c_str(),
                                   BM_Week, a, iTours)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session.reset();
  return 0;
}
