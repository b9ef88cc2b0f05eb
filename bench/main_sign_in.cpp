// Signing in on a large day: the demonstration's working run scaled to 10,000 steps in 240 tours
// of about 42 steps, signed in against the loopback ZYL server, from the click on "Connexion" to
// the main window filled (every list, the tour page, the map asked to draw). The time that counts
// is the window thread's own work, its processor time ("CPU"): the server answers from a thread of
// its own and the map page runs in the browser's processes. Goal: under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "bench_main_window.h"
#include "bench_qt_main.h"
#include "data/d_data.h"
#include "fakes/demo_working_set.h"
#include "fakes/demo_zyl.h"
#include "fakes/ui_fake.h"
#include "main/f_main.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sysutils.h"
#include "services/registrations.h"
#include "test_support.h"
#include "ui_f_main.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace {

using namespace tarnivo;

constexpr int kTours = 240;
constexpr int kSteps = 10000;

// A program folder whose working run holds the demonstration set grown to kSteps steps in kTours
// tours of today, one vehicle each, and the settings pointing at the server.
class TLargeDay : bench::TBenchProgramFolder {
public:
  TLargeDay() {
    test::WriteDemoWorkingSet(Now());
    Grow();
  }

private:
  // Copies of the set's first vehicle and of its planned steps, spread over the tours.
  static void Grow() {
    TResourceList resources;
    resources.LoadFromDB(1, -1, false, {MainConnectionString});
    TPlanifDetail model;
    model.LoadFromDB(1, 1, {MainConnectionString});
    TDbTransaction transaction(MainConnectionString);
    TResourceDetail vehicle = *resources.GetItem(0);
    for (int r = resources.Count() + 1; r <= kTours; ++r) {
      vehicle.iId = r;
      vehicle.sLabel = "Véhicule " + IntToStr(r);
      vehicle.sCode = "VEH" + IntToStr(r);
      if (!vehicle.InsertToDB({MainConnectionString})) std::abort();  // no set to time
    }
    TPlanifDetail s = model;
    const int iPerTour = kSteps / kTours + 1;
    for (int i = 0, iId = 1000; i < kSteps - test::kDemoPlannedSteps - test::kDemoUnplannedSteps; ++i, ++iId) {
      const int iTour = 4 + i / iPerTour % (kTours - 3);
      s.iId = iId;
      s.sCode = "E" + IntToStr(iId);
      s.sLabel = "Client " + IntToStr(iId);
      s.sResCode = IntToStr(iTour);
      s.sTourCode = "T" + IntToStr(iTour);
      s.iStepOrder = i % iPerTour + 1;
      s.dLati = model.dLati + (iTour % 20) * 0.01 + s.iStepOrder * 0.0005;
      s.dLongi = model.dLongi + (iTour / 20) * 0.01;
      s.dtStart = DateOf(Now()) + (420 + s.iStepOrder * 12) / 1440.0;
      if (!s.InsertToDB({MainConnectionString})) std::abort();  // no set to time
    }
    transaction.Commit();
  }
};

int RowsOf(const QWidget& window, const char* sList) {
  const QTreeView* view = bench::ListOf(window, sList);
  return view ? view->model()->rowCount() : -1;
}

void BM_SignInOnALargeDay(benchmark::State& state) {
  TLargeDay day;
  test::TFakeUserInterface ui;
  TdmData dm;
  dm.DataModuleCreate();
  int iRows = 0, iTours = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto frm = bench::MainWindowAtTheSignIn(dm);
    state.ResumeTiming();
    frm->ui->sbtnConnect->click();
    // What the click queued (the window's own posted work) belongs to the sign-in too.
    QApplication::processEvents();
    state.PauseTiming();
    iRows = RowsOf(*frm, "lvTickets");
    iTours = RowsOf(*frm, "lvTour");
    // The selected planification belongs to the window's selector: the next window starts anew.
    dm.WorkingSet.Clear();
    frm.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  // A sign-in that failed says why.
  for (const auto& box : ui.boxes) state.SkipWithError(box.sText.c_str());
  // What the window shows at the end: every step in its list, every tour in the tour list.
  state.counters["step_rows"] = iRows;
  state.counters["tour_rows"] = iTours;
}
BENCHMARK(BM_SignInOnALargeDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::WindowBenchmarksMain(argc, argv, true); }
