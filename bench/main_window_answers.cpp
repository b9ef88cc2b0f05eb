// The main window on a day of 20,000 steps (the demonstration's set at 480 tours) answers through
// each long command: a probe of its event loop measures the longest stretch without the loop
// running (longest_gap_ms) from the click to the result, and the label lists every stretch of
// 200 ms or more as "begin+length" in ms. The windows' own interface is installed (wait windows,
// progress windows, the waits of calls), its boxes answered at once: a box's own loop would run
// the probe. Goal: no stretch over 200 ms for the sign-in, "Optimiser" with the service answering
// at once and 5 s late, "Evaluer" (both entries), "Rafraîchir", a step edit and the close.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_main_window.h"
#include "bench_qt_main.h"
#include "fakes/demo_xtour.h"
#include "fakes/xtour_server.h"

namespace {

using namespace tarnivo;
using bench::OnNewWindows;
using bench::OnTheWindow;
using bench::TLargeDay;

// About 42 steps a tour: 20,000 steps.
constexpr int kTours = 480;

// From the click on "Se connecter" to the main window filled, what the click queued included; at
// the argument's tours (24: 1,000 steps, the cost that every size has).
void BM_SignIn(benchmark::State& state) {
  TLargeDay day(static_cast<int>(state.range(0)));
  OnNewWindows(
      state, day, [&] { return day.AtTheSignIn(); }, bench::ClickSignIn);
}

// "Optimiser" of the whole day, the service answering after the argument's milliseconds: from the
// click to the final box over the reloaded views.
void BM_Optimiser(benchmark::State& state) {
  TLargeDay day(kTours);
  test::FakeXTourServer server;
  server.Plan(test::DemoXTourPlan);
  server.Delay(static_cast<int>(state.range(0)));
  auto frm = day.SignedIn();
  day.dm.SetUpXTourService(server.Url());
  std::string sFault;
  OnTheWindow(state, [&] { sFault = bench::ClickOptimise(*frm, day.ui); });
  if (!sFault.empty()) state.SkipWithError(sFault.c_str());
}

void BM_Evaluer(benchmark::State& state) {
  TLargeDay day(kTours);
  auto frm = day.SignedIn();
  OnTheWindow(state, [&frm] { bench::ClickEvaluate(*frm); });
}

void BM_EvaluerPlanif(benchmark::State& state) {
  TLargeDay day(kTours);
  auto frm = day.SignedIn();
  std::string sFault;
  OnTheWindow(state, [&] { sFault = bench::ClickEvaluatePlanif(*frm, day.ui); });
  if (!sFault.empty()) state.SkipWithError(sFault.c_str());
}

void BM_Rafraichir(benchmark::State& state) {
  TLargeDay day(kTours);
  auto frm = day.SignedIn();
  OnTheWindow(state, [&frm] { bench::ClickRefresh(*frm); });
}

void BM_StepEdit(benchmark::State& state) {
  TLargeDay day(kTours);
  auto frm = day.SignedIn();
  bool bMarked = true;
  OnTheWindow(state, [&] { bMarked = bench::MarkFirstStepPriority(*frm); });
  if (!bMarked) state.SkipWithError("no step list");
}

// The window's close: its confirmation answered, the log purge, the backups and the compaction.
void BM_Close(benchmark::State& state) {
  TLargeDay day(kTours);
  OnNewWindows(
      state, day, [&] { return day.SignedIn(); }, [](TFrmMain& frm) { frm.close(); });
}

}  // namespace

BENCHMARK(BM_SignIn)->Arg(24)->Arg(kTours)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Optimiser)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Evaluer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EvaluerPlanif)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Rafraichir)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StepEdit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Close)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return tarnivo::bench::WindowBenchmarksMain(argc, argv, true); }
