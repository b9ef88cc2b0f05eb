// The main window on a day of 20,000 steps (the demonstration's set at 480 tours) answers through
// each long command: a probe of its event loop measures the longest stretch without the loop
// running (longest_gap_ms) from the click to the result, and the label lists every stretch of
// 200 ms or more as "begin+length" in ms. The windows' own interface is installed (wait windows,
// progress windows, the waits of calls), its boxes answered at once: a box's own loop would run
// the probe. Goal: no stretch over 200 ms for the sign-in, "Optimiser" with the service answering
// at once and 5 s late, "Evaluer" (both entries), "Rafraîchir", a step edit and the close.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "bench_program_folder.h"
#include "bench_qt_main.h"
#include "data/d_data.h"
#include "event_loop_probe.h"
#include "fakes/demo_working_set.h"
#include "fakes/demo_xtour.h"
#include "fakes/xtour_server.h"
#include "main/c_user_interface.h"
#include "main/f_main.h"
#include "platform/sysutils.h"
#include "ui_f_main.h"

namespace {

using namespace tarnivo;

// About 42 steps a tour: 20,000 steps.
constexpr int kTours = 480;

// The windows' interface with its boxes recorded and answered Yes.
class TAnsweringInterface : public TQtUserInterface {
public:
  bool MessageBox(TMessageBoxKind, const std::string&, const std::string& sText) override {
    boxes.push_back(sText);
    return true;
  }
  std::vector<std::string> boxes;
};

// A program folder whose working run holds the demonstration set at iTours tours of today, and
// the data module started on it.
class TLargeDay : bench::TBenchProgramFolder {
public:
  explicit TLargeDay(int iTours = kTours) {
    test::WriteDemoWorkingSet(Now(), iTours);
    dm.DataModuleCreate();
  }

  // A new main window on the sign-in page with the credentials typed in.
  std::unique_ptr<TFrmMain> AtTheSignIn() {
    auto frm = std::make_unique<TFrmMain>(dm);
    frm->show();
    QApplication::processEvents();
    frm->ui->edAccount->setText(QStringLiteral("DEMO"));
    frm->ui->edLogin->setText(QStringLiteral("demo"));
    frm->ui->edPwd->setText(QString::fromStdString(bench::kSignInPassword));
    return frm;
  }
  std::unique_ptr<TFrmMain> SignedIn() {
    auto frm = AtTheSignIn();
    frm->ui->sbtnConnect->click();
    QApplication::processEvents();
    return frm;
  }

  TAnsweringInterface ui;
  TdmData dm;
};

// What the probes of the iterations found: the longest stretch and every long one.
class TStretches {
public:
  void Add(const test::TEventLoopProbe& probe) {
    dLongest_ = std::max(dLongest_, static_cast<double>(probe.LongestGap().count()));
    for (const auto& s : probe.Noted())
      sNoted_ += std::to_string(s.begin.count()) + "+" + std::to_string(s.length.count()) + " ";
  }
  void Report(benchmark::State& state) const {
    state.counters["longest_gap_ms"] = dLongest_;
    state.SetLabel(sNoted_);
  }

private:
  double dLongest_ = 0;
  std::string sNoted_;
};

// Each iteration on a window of its own, made by make outside the timing, probed through act.
template <class Make, class Act>
void OnNewWindows(benchmark::State& state, TLargeDay& day, Make make, Act act) {
  TStretches stretches;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TFrmMain> frm = make();
    state.ResumeTiming();
    test::TEventLoopProbe probe;
    act(*frm);
    probe.Stop();
    state.PauseTiming();
    stretches.Add(probe);
    // The selected planification belongs to the window's selector: the next window starts anew.
    day.dm.WorkingSet.Clear();
    frm.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  stretches.Report(state);
}

// Each iteration on the one window signed in, probed through act.
template <class Act>
void OnTheWindow(benchmark::State& state, Act act) {
  TStretches stretches;
  for (auto _ : state) {
    test::TEventLoopProbe probe;
    act();
    probe.Stop();
    stretches.Add(probe);
  }
  stretches.Report(state);
}

// From the click on "Se connecter" to the main window filled, what the click queued included; at
// the argument's tours (24: 1,000 steps, the cost that every size has).
void BM_SignIn(benchmark::State& state) {
  TLargeDay day(static_cast<int>(state.range(0)));
  OnNewWindows(
      state, day, [&] { return day.AtTheSignIn(); },
      [](TFrmMain& frm) {
        frm.ui->sbtnConnect->click();
        QApplication::processEvents();
      });
}

// "Optimiser" of the whole day, the service answering after the argument's milliseconds: from the
// click to the final box over the reloaded views.
void BM_Optimiser(benchmark::State& state) {
  TLargeDay day;
  test::FakeXTourServer server;
  server.Plan(test::DemoXTourPlan);
  server.Delay(static_cast<int>(state.range(0)));
  auto frm = day.SignedIn();
  day.dm.SetUpXTourService(server.Url());
  TStretches stretches;
  for (auto _ : state) {
    day.ui.boxes.clear();
    test::TEventLoopProbe probe;
    frm->ui->btnOptimizePlanifSimu->click();
    probe.Stop();
    stretches.Add(probe);
    if (day.ui.boxes.empty() || day.ui.boxes[0].rfind("Optimisation terminée", 0) != 0)
      state.SkipWithError(day.ui.boxes.empty() ? "no box" : day.ui.boxes[0].c_str());
  }
  stretches.Report(state);
}

// "Evaluer toutes les tournées": every tour timed and stored, then the views reloaded.
void BM_Evaluer(benchmark::State& state) {
  TLargeDay day;
  auto frm = day.SignedIn();
  auto* evaluate = frm->findChild<QAction*>(QStringLiteral("Evaluertouteslestournes1"));
  OnTheWindow(state, [evaluate] { evaluate->trigger(); });
}

// The planification bar's "Evaluer": every tour timed and stored, the steps carried to later days
// read back, the views reloaded and the box "Evaluation terminée.".
void BM_EvaluerPlanif(benchmark::State& state) {
  TLargeDay day;
  auto frm = day.SignedIn();
  auto* evaluate = frm->findChild<QPushButton*>(QStringLiteral("btnRecalc"));
  OnTheWindow(state, [evaluate] { evaluate->click(); });
  if (day.ui.boxes.empty() || day.ui.boxes.back().rfind("Evaluation terminée.", 0) != 0)
    state.SkipWithError(day.ui.boxes.empty() ? "no box" : day.ui.boxes.back().c_str());
}

// "Rafraîchir": the day read again and every view refilled.
void BM_Rafraichir(benchmark::State& state) {
  TLargeDay day;
  auto frm = day.SignedIn();
  OnTheWindow(state, [&frm] { frm->ui->btnRefreshPlanif->click(); });
}

// A step edit: the first step of the list marked a priority, from the menu's click to its box
// over the views that show it again.
void BM_StepEdit(benchmark::State& state) {
  TLargeDay day;
  auto frm = day.SignedIn();
  QTreeView* list = nullptr;
  for (QTreeView* view : frm->findChildren<QTreeView*>(QStringLiteral("lvTickets")))
    if (view->model()) list = view;
  auto* mark = frm->findChild<QAction*>(QStringLiteral("pitmTicketPriorityOn"));
  if (!list || !mark || list->model()->rowCount() == 0) return state.SkipWithError("no step list");
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  OnTheWindow(state, [mark] { mark->trigger(); });
}

// The window's close: its confirmation answered, the log purge, the backups and the compaction.
void BM_Close(benchmark::State& state) {
  TLargeDay day;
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
