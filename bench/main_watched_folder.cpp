// The watched folder's pass over what one drop a second leaves between two ticks: 30 step files of
// 10,000 lines (and 10, to see the time per file against the files before it), every one of the day shown, imported
// into the working run, their tours sent to the optimisation (a stub, as is the geocoding), answered and set aside, in
// one pass. Goals: the pass under 30 s; the time per file flat, the slowest file within 1.5 x the first; the window's
// event loop never kept waiting over 0.2 s, which a probe timer of the window thread shows: the longest stretch between
// two of its ticks while the pass runs. The time per file is also given in the thread's processor time, where the
// waits on a shared disk and on other processes do not count: on a busy machine the growth with the files before
// shows there rather than in the waits.
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include "bench_databases.h"
#include "bench_qt_main.h"
#include "data/d_data.h"
#include "data/import_planif.h"
#include "data/working_set_refresh.h"
#include "main/c_user_interface.h"
#include "main/exchange/watched_folder.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace {

using namespace tarnivo;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The first span and the longest one of a series of instants.
std::pair<double, double> FirstAndSlowest(const std::vector<double>& at) {
  double dSlowest = 0;
  for (std::size_t i = 1; i < at.size(); ++i) dSlowest = std::max(dSlowest, at[i] - at[i - 1]);
  return {at.size() > 1 ? at[1] - at[0] : 0, dSlowest};
}

constexpr int kLines = 10000;
constexpr int kTours = 10;
constexpr int kVehicle = 2;

// What the main window does for the pass, without its views: the range shown and reloaded, the
// optimisation of a tour a stub that answers at once.
class TBenchWindow : public TWatchedFolderWindow {
public:
  explicit TBenchWindow(TdmData& dm) : dm_(dm) {}
  void ShowRange(int iFirstDay, int iLastDay) override {
    dm_.iDateFrom = iFirstDay;
    dm_.iDateTo = iLastDay + 1;
    Reload();
  }
  void Reload() override {
    LoadWorkingSteps(dm_, dm_.iDateFrom, dm_.iDateTo, dm_.MainDb());
    RefreshWorkingSet(dm_, false);
  }
  bool OptimizeTour(const TResourceDetail*, const std::string&) override {
    ++iOptimised;
    return true;
  }
  void DeleteOrder(const std::string&) override {}
  void Trace(TZYLTypeLog, const std::string&) override {}

  int iOptimised = 0;

private:
  TdmData& dm_;
};

std::string StepFile(int iFile, int iDay) {
  std::ostringstream file;
  file << "NOM;NOM_RUE;CODE_POSTAL;LOCALITE;LATITUDE;LONGITUDE;DUREE;CODE_RESSOURCE;CODE_TOURNEE;DATE_DEBUT\r\n";
  const std::string sDay = FormatDateTime("dd/mm/yyyy", iDay);
  for (int i = 0; i < kLines; ++i)
    file << "Client " << iFile << "-" << i << ";" << i % 200 << " rue de Paris;750" << 10 + i % 10 << ";Paris;48."
         << 800 + i % 100 << ";2." << 300 + i % 100 << ";5;" << kVehicle << ";F" << iFile << "T" << i % kTours << ";"
         << sDay << " " << 8 + i % 9 << ":00\r\n";
  return file.str();
}

void BM_WatchedFolderPass(benchmark::State& state) {
  const int iFiles = static_cast<int>(state.range(0));
  TQtUserInterface ui;
  double dPass = 0, dFirst = 0, dSlowest = 0, dMaxGapMs = 0, dFirstCpu = 0, dSlowestCpu = 0;
  int iSteps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::TBenchDatabases databases("tarnivo_bench_watched");
    TdmData dm;
    TPlanifSimu PS;
    PS.iTicketId = kWorkingTicketId;
    if (!PS.InsertIntoDB({MainConnectionString})) std::abort();  // no set to time
    TResourceDetail vehicle;
    vehicle.iTicketId = kWorkingTicketId;
    vehicle.iId = kVehicle;
    vehicle.sLabel = "Véhicule";
    if (!vehicle.InsertToDB({MainConnectionString})) std::abort();  // no set to time
    const int iDay = static_cast<int>(EncodeDate(2026, 12, 17));
    dm.iDateFrom = iDay;
    dm.iDateTo = iDay + 1;
    dm.WorkingSet.SetPSSelected(&PS);
    TBenchWindow window(dm);
    window.Reload();
    const std::filesystem::path in = std::filesystem::path(databases.sMain).parent_path() / "in";
    std::filesystem::create_directories(in);
    for (int f = 0; f < iFiles; ++f) {
      char sName[32];
      std::snprintf(sName, sizeof sName, "drop%02d.CSV", f);
      WriteTextFile((in / sName).string(), StepFile(f, iDay), TTextEncoding::Windows1252);
    }
    TWatchedFolderImport folder(dm, window);
    folder.sInputDir = folder.sOutputDir = in.string() + "/";
    folder.Steps.GeocodePlanif = [](const TPlanifSimu&) { return true; };
    folder.Steps.GeocodeClients = [] { return true; };
    folder.Steps.UpdateStepsResourcePosition = [](const TPlanifSimu&) { return true; };
    // Each file's import begins its time; the pass's end closes the last one.
    std::vector<std::chrono::steady_clock::time_point> starts;
    std::vector<double> cpuStarts;
    const TStepLinesImporter import = folder.Steps.ImportStepLines;
    folder.Steps.ImportStepLines = [&](TPlanifSimu& P, const std::vector<std::string>& lines, int& iFirst, int& iLast,
                                       std::string& sError, std::vector<int>* ids, TResourceTourPairs* pairs,
                                       TUnattendedImport* unattended) {
      starts.push_back(std::chrono::steady_clock::now());
      cpuStarts.push_back(ThreadSeconds());
      return import(P, lines, iFirst, iLast, sError, ids, pairs, unattended);
    };
    folder.RunPass();  // the first tick notes the files
    // The probe: a timer of the window thread that ticks whenever its event loop runs.
    QElapsedTimer clock;
    qint64 iLastTick = 0, iMaxGap = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 iNow = clock.elapsed();
      iMaxGap = std::max(iMaxGap, iNow - iLastTick);
      iLastTick = iNow;
    });
    probe.start();
    clock.start();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    folder.RunPass();
    const auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    iMaxGap = std::max(iMaxGap, clock.elapsed() - iLastTick);
    probe.stop();
    starts.push_back(end);
    cpuStarts.push_back(ThreadSeconds());
    std::tie(dFirstCpu, dSlowestCpu) = FirstAndSlowest(cpuStarts);
    const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    dPass = seconds(end - begin);
    dFirst = starts.size() > 1 ? seconds(starts[1] - starts[0]) : 0;
    dSlowest = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) dSlowest = std::max(dSlowest, seconds(starts[i] - starts[i - 1]));
    dMaxGapMs = static_cast<double>(iMaxGap);
    iSteps = dm.WorkingSet.PDLSelected() ? dm.WorkingSet.PDLSelected()->Count() : 0;
    if (starts.size() != static_cast<std::size_t>(iFiles) + 1) state.SkipWithError("not every file was imported");
    if (window.iOptimised != iFiles * kTours) state.SkipWithError("not every tour was optimised");
    dm.WorkingSet.SetPSSelected(nullptr);
    dm.WorkingSet.Clear();
    state.ResumeTiming();
  }
  state.counters["pass_s"] = dPass;
  state.counters["first_file_s"] = dFirst;
  state.counters["slowest_file_s"] = dSlowest;
  state.counters["slowest_over_first"] = dFirst > 0 ? dSlowest / dFirst : 0;
  state.counters["first_file_cpu_s"] = dFirstCpu;
  state.counters["slowest_file_cpu_s"] = dSlowestCpu;
  state.counters["slowest_over_first_cpu"] = dFirstCpu > 0 ? dSlowestCpu / dFirstCpu : 0;
  state.counters["max_event_gap_ms"] = dMaxGapMs;
  state.counters["steps_loaded"] = iSteps;
}
BENCHMARK(BM_WatchedFolderPass)->Arg(10)->Arg(30)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::WindowBenchmarksMain(argc, argv); }
