// Commands over every tour of a large working set (50 steps a tour, in one run of a main
// database): loading its steps (what every command's reload and the sign-in read), evaluating every tour ("Evaluer":
// the timing of each step and its stored row, the wait window a no-op sink that keeps the repaint budget of the real
// one), and storing an answer of the tour-optimisation service for every step ("Optimiser" once the answer is in).
// Goals: every tour of 10,000 steps evaluated under 1 s, linear from 1,000 steps; an answer of
// 10,000 steps stored under 200 ms; the steps of a week (50,000) loaded well under the second
// that a command and its reload have.
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_databases.h"
#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "bench_process.h"
#include "data/d_data.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/ui.h"
#include "services/WS_OrvaneXTour.h"

namespace tarnivo {
namespace {

constexpr int kStepsPerTour = 50;
const TDateTime kMonday = EncodeDate(2026, 3, 2);

// The wait window as the real one decides its repaints, painting nothing.
class TBudgetedWaitWindow : public TWaitWindow {
public:
  explicit TBudgetedWaitWindow(int& iRepaints) : iRepaints_(iRepaints) {}
  void SetMessage(const std::string&) override {}
  void SetMaximum(int iMaximum) override { iMaximum_ = iMaximum; }
  void OfferCancel() override {}
  bool Cancelled() const override { return false; }
  void SetProgress(int iValue) override {
    if (budget_.Due(iValue, iMaximum_)) ++iRepaints_;
  }

private:
  int& iRepaints_;
  int iMaximum_ = 100;
  TRepaintBudget budget_;
};

class TBenchInterface : public TUserInterface {
public:
  TBenchInterface() { previous_ = SetUserInterface(this); }
  ~TBenchInterface() override { SetUserInterface(previous_); }
  bool MessageBox(TMessageBoxKind, const std::string&, const std::string&) override { return true; }
  void SetHourglass(bool) override {}
  std::unique_ptr<TWaitWindow> CreateWaitWindow() override { return std::make_unique<TBudgetedWaitWindow>(iRepaints); }
  void ProcessMessages() override {}
  bool CallWaits(std::uint64_t) override { return false; }
  void CallEnds() override {}
  int iRepaints = 0;

private:
  TUserInterface* previous_ = nullptr;
};

// Main and distance-cache databases in a folder of their own, the working set of iSteps steps
// loaded as the main window loads it, with one resource per tour.
class TLargeWorkingSet {
public:
  TLargeWorkingSet(int iSteps, bool bCache) : databases_("tarnivo-bench-tours") {
    if (SetZYLConfigValue("ORVANE_USE_MATRIX", bCache ? "1" : "0") != 0) std::abort();  // no set to time
    FillConfigValues();

    const int iTours = iSteps / kStepsPerTour;
    run_.iTicketId = 1;
    if (!run_.InsertIntoDB({MainConnectionString})) std::abort();  // no set to time
    auto resources = std::make_unique<TResourceList>();
    {
      TDbTransaction tx(databases_.sMain);
      for (int t = 0; t < iTours; ++t) {
        auto r = std::make_unique<TResourceDetail>();
        r->iTicketId = 1;
        r->iId = t + 1;
        r->dLati = r->dDestLati = 48.0 + t * 0.01;
        r->dLongi = r->dDestLongi = 2.0;
        r->iBegin = 480;
        r->iEnd = 1080;
        for (int* b : {&r->iBegin1, &r->iBegin2, &r->iBegin3, &r->iBegin4, &r->iBegin5, &r->iBegin6, &r->iBegin7})
          *b = 480;
        for (int* e : {&r->iEnd1, &r->iEnd2, &r->iEnd3, &r->iEnd4, &r->iEnd5, &r->iEnd6, &r->iEnd7}) *e = 1080;
        if (!r->InsertToDB({MainConnectionString})) std::abort();  // no set to time
        resources->Add(std::move(r));
        for (int i = 0; i < kStepsPerTour; ++i) {
          TPlanifDetail s;
          s.iTicketId = 1;
          s.iId = t * kStepsPerTour + i + 1;
          s.sLabel = "Etape " + std::to_string(s.iId);
          s.sResCode = std::to_string(t + 1);
          s.sTourCode = "T1";
          s.iStepOrder = i + 1;
          s.dLati = 48.0 + t * 0.01 + i * 0.002;
          s.dLongi = 2.0 + i * 0.003;
          s.iGeocoded = 100;
          s.dDuration = 5;
          s.iBeginSooner = i % 3 == 0 ? 540 : 0;
          s.iBeginLater = i % 3 == 0 ? 720 : 0;
          s.dtFrom = s.dtTo = kMonday;
          if (!s.InsertToDB({MainConnectionString})) std::abort();  // no set to time
        }
      }
      tx.Commit();
    }
    dm.WorkingSet.SetPSSelected(&run_);
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    auto steps = std::make_unique<TPlanifDetailList>();
    steps->LoadFromDB(1, 0, 0, 0, {MainConnectionString});
    dm.WorkingSet.SetPDLSelected(std::move(steps));
    for (const auto& t : dm.aGetTours()) {
      tours.push_back(*t);
      tours.back().dtBegin = kMonday;
    }
  }
  ~TLargeWorkingSet() { dm.WorkingSet.Clear(); }

private:
  bench::TBenchDatabases databases_;  // before the module, which may hold queries on them

public:
  TBenchInterface ui;
  TdmData dm;
  std::vector<TPlanifTour> tours;

private:
  TPlanifSimu run_;
};

void BM_LoadSteps(benchmark::State& state) {
  const int iSteps = static_cast<int>(state.range(0));
  TLargeWorkingSet set(iSteps, false);
  for (auto _ : state) {
    TPlanifDetailList steps;
    if (!steps.LoadFromDB(1, 0, 0, 0, {MainConnectionString}) || steps.Count() != iSteps)
      state.SkipWithError("not every step was loaded");
  }
  state.SetItemsProcessed(state.iterations() * iSteps);
  state.SetComplexityN(iSteps);
}
BENCHMARK(BM_LoadSteps)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Every tour evaluated; argument 1 chooses the legs' source: 0 the straight-line estimate (as
// the demonstration), 1 a warm distance cache (the first evaluation, untimed, fills it). Each
// evaluation starts the tours a minute apart from the last: the times it stores are new ones. As
// the command does, it plans every step and stores the times alone.
void BM_EvaluateEveryTour(benchmark::State& state) {
  const int iSteps = static_cast<int>(state.range(0));
  TLargeWorkingSet set(iSteps, state.range(1) == 1);
  std::vector<TPlanifTour> later = set.tours;
  for (TPlanifTour& t : later) t.dtBegin += 1.0 / kMinsPerDay;
  const auto evaluate = [&set](const std::vector<TPlanifTour>& tours) {
    const std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
    return set.dm.RecalcTours(tours, TTimingStatus::tsPlanned, *wait, TStepColumns::scTimes);
  };
  if (!evaluate(set.tours)) std::abort();  // the timed tours must be storable
  set.ui.iRepaints = 0;
  bool bLater = false;
  for (auto _ : state) {
    bLater = !bLater;
    benchmark::DoNotOptimize(evaluate(bLater ? later : set.tours));
  }
  state.counters["repaints"] = benchmark::Counter(set.ui.iRepaints, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * iSteps);
  state.SetComplexityN(iSteps);
}
BENCHMARK(BM_EvaluateEveryTour)
    ->ArgNames({"steps", "cache"})
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The service's answer for every step of the working set, each tour as one service tour, its
// service starting iShift seconds later than the first answer's.
XT_PlanningOptimize_Response AnswerFor(const TdmData& dm, int iShift) {
  XT_PlanningOptimize_Response answer;
  int iTour = 0;
  std::string sLast;
  for (const auto& s : *dm.WorkingSet.PDLSelected()) {
    if (s->sResCode.str() != sLast) ++iTour;
    sLast = s->sResCode.str();
    XT_Order_Planned& e = answer.ordersPlanned.AddNew();
    e.idPln = s->iId;
    e.idTour = iTour;
    e.idUnit = std::stoi(s->sResCode.str());
    e.iStartServiceTime = 1772438400 + iShift + s->iStepOrder * 600;
    e.iDrivingPeriod = 300;
    e.iDrivingDistance = 4000;
  }
  return answer;
}

void BM_StoreOptimisationAnswer(benchmark::State& state) {
  const int iSteps = static_cast<int>(state.range(0));
  TLargeWorkingSet set(iSteps, false);
  // Two answers in turn: each store finds every step changed, as after a new optimisation.
  const XT_PlanningOptimize_Response answers[] = {AnswerFor(set.dm, 0), AnswerFor(set.dm, 60)};
  std::size_t iAnswer = 0;
  for (auto _ : state) {
    iAnswer = 1 - iAnswer;
    if (set.dm.StoreXTourAnswer(answers[iAnswer], nullptr, {}) != iSteps)
      state.SkipWithError("not every step was planned");
  }
  state.SetItemsProcessed(state.iterations() * iSteps);
  state.SetComplexityN(iSteps);
}
BENCHMARK(BM_StoreOptimisationAnswer)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnivo

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
