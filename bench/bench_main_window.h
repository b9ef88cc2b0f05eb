#pragma once
// The main window's benchmarks: a program folder whose working run holds the demonstration set
// at a given size, the window signed in on it with its boxes answered at once (a box's own loop
// would run the probe), and the stretches the probes of the window's event loop found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "bench_program_folder.h"
#include "data/d_data.h"
#include "event_loop_probe.h"
#include "fakes/demo_working_set.h"
#include "main/c_user_interface.h"
#include "main/f_main.h"
#include "platform/sysutils.h"
#include "ui_f_main.h"

namespace tarnivo::bench {

// The windows' interface with its boxes recorded and answered Yes.
class TAnsweringInterface : public TQtUserInterface {
public:
  bool MessageBox(TMessageBoxKind, const std::string&, const std::string& sText) override {
    boxes.push_back(sText);
    return true;
  }
  std::vector<std::string> boxes;
};

// The steps of the demonstration set at iTours tours.
inline int DemoSteps(int iTours) {
  return test::kDemoPlannedSteps + test::kDemoUnplannedSteps +
         std::max(0, iTours - test::kDemoTours) * test::kDemoScaledTourSteps;
}

// A new main window on the sign-in page with the demonstration account's credentials typed in.
inline std::unique_ptr<TFrmMain> MainWindowAtTheSignIn(TdmData& dm) {
  auto frm = std::make_unique<TFrmMain>(dm);
  frm->show();
  QApplication::processEvents();
  frm->ui->edAccount->setText(QStringLiteral("DEMO"));
  frm->ui->edLogin->setText(QStringLiteral("demo"));
  frm->ui->edPwd->setText(QString::fromStdString(kSignInPassword));
  return frm;
}

// A program folder whose working run holds the demonstration set at iTours tours of today, and
// the data module started on it.
class TLargeDay : TBenchProgramFolder {
public:
  explicit TLargeDay(int iTours) {
    test::WriteDemoWorkingSet(Now(), iTours);
    dm.DataModuleCreate();
  }

  std::unique_ptr<TFrmMain> AtTheSignIn() { return MainWindowAtTheSignIn(dm); }
  std::unique_ptr<TFrmMain> SignedIn() {
    auto frm = AtTheSignIn();
    frm->ui->sbtnConnect->click();
    QApplication::processEvents();
    return frm;
  }
  // The selected planification belongs to the window's selector: the next window starts anew.
  void CloseWindow(std::unique_ptr<TFrmMain>& frm) {
    dm.WorkingSet.Clear();
    frm.reset();
    QApplication::processEvents();
  }

  TAnsweringInterface ui;
  TdmData dm;
};

// The list of that name that holds a model (the form's own placeholders hold none).
inline QTreeView* ListOf(const QWidget& window, const char* sList) {
  for (QTreeView* view : window.findChildren<QTreeView*>(QString::fromLatin1(sList)))
    if (view->model()) return view;
  return nullptr;
}

// The actions of a dispatcher's day on the window, each from its click to its result.
// "Se connecter", what the click queued included.
inline void ClickSignIn(TFrmMain& frm) {
  frm.ui->sbtnConnect->click();
  QApplication::processEvents();
}
// Empty when the box shown begins with sEnd, else what it says ("no box" when none was).
inline std::string UnlessBoxReads(const std::string* box, std::string_view sEnd) {
  if (!box) return "no box";
  return box->starts_with(sEnd) ? std::string() : *box;
}
// "Optimiser" of the whole day: empty when it ended on its final box, else what it showed.
inline std::string ClickOptimise(TFrmMain& frm, TAnsweringInterface& ui) {
  ui.boxes.clear();
  frm.ui->btnOptimizePlanifSimu->click();
  return UnlessBoxReads(ui.boxes.empty() ? nullptr : &ui.boxes.front(), "Optimisation terminée");
}
// The planification bar's "Evaluer": every tour timed and stored, the steps carried to later days
// counted, the views refilled; empty when it ended on "Evaluation terminée.", else what it showed.
inline std::string ClickEvaluatePlanif(TFrmMain& frm, TAnsweringInterface& ui) {
  ui.boxes.clear();
  frm.findChild<QPushButton*>(QStringLiteral("btnRecalc"))->click();
  return UnlessBoxReads(ui.boxes.empty() ? nullptr : &ui.boxes.back(), "Evaluation terminée.");
}
// "Evaluer toutes les tournées": every tour timed and stored, then the views refilled.
inline void ClickEvaluate(TFrmMain& frm) {
  frm.findChild<QAction*>(QStringLiteral("Evaluertouteslestournes1"))->trigger();
}
// "Rafraîchir": the day read again and every view refilled.
inline void ClickRefresh(TFrmMain& frm) { frm.ui->btnRefreshPlanif->click(); }
// A step edit: the first step of the list selected and marked a priority, up to its box over the
// views that show it again. False when the window shows no step to mark.
inline bool MarkFirstStepPriority(TFrmMain& frm) {
  QTreeView* list = ListOf(frm, "lvTickets");
  auto* mark = frm.findChild<QAction*>(QStringLiteral("pitmTicketPriorityOn"));
  if (!list || !mark || list->model()->rowCount() == 0) return false;
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  mark->trigger();
  return true;
}

// What the probes of the iterations found: the longest stretch and every long one.
class TStretches {
public:
  void Add(const test::TEventLoopProbe& probe) { Add(probe.LongestGap(), probe.Noted()); }
  void Add(test::TEventLoopProbe::Ms longest, const std::vector<test::TEventLoopProbe::TStretch>& noted) {
    dLongest_ = std::max(dLongest_, static_cast<double>(longest.count()));
    for (const auto& s : noted)
      sNoted_ += std::to_string(s.begin.count()) + "+" + std::to_string(s.length.count()) + " ";
  }
  double Longest() const { return dLongest_; }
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
    day.CloseWindow(frm);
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

}  // namespace tarnivo::bench
