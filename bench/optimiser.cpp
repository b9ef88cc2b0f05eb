// Hot paths of the local tour ordering: ordering generated tours on straight-line costs, filling
// a cost matrix from a warm distance cache (in one pass, and pair by pair), and single cache
// look-ups.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_databases.h"
#include "Commun/u_wszyl_general_services.h"
#include "bench_process.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "planning/u_planif_basis_tourplan.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace tarnivo {
namespace {

// Points spread over a region of about 200 km, as the stops of one day's tours.
struct TPoint {
  double lat, lon;
};
std::vector<TPoint> Points(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lat(44.8, 46.6), lon(3.6, 6.0);
  std::vector<TPoint> p(n);
  for (auto& x : p) x = {lat(rng), lon(rng)};
  return p;
}

Tabnoeuds Nodes(const std::vector<TPoint>& p) {
  Tabnoeuds t(p.size() + 1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    t[i + 1].Noeud = std::to_string(i + 1);
    t[i + 1].Groupe = std::to_string(i + 1);
    t[i + 1].X = static_cast<int>(Trunc(p[i].lon * 100000));
    t[i + 1].Y = static_cast<int>(Trunc(p[i].lat * 100000));
  }
  return t;
}

// Main and matrix databases in a temporary folder, the cache holding every ordered pair of the
// nodes (1001 nodes: one million rows).
class TWarmCache {
public:
  explicit TWarmCache(const Tabnoeuds& nodes) : databases_("tarnivo-bench-cache") {
    if (SetZYLConfigValue("ORVANE_USE_MATRIX", "1") != 0) std::abort();  // no set to time
    FillConfigValues();
    { TDistTimeSettingsSnapshot defaults; }  // stores the missing speed defaults once
    const std::string& matrix = databases_.sMatrix;
    TDbTransaction tr(matrix);
    TDbQuery q(matrix,
               "INSERT INTO TBMATRIX(DATECREATION, LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME) VALUES "
               "(0, :a, :b, :c, :d, :m, :s)");
    for (std::size_t i = 1; i < nodes.size(); ++i)
      for (std::size_t j = 1; j < nodes.size(); ++j) {
        if (i == j) continue;
        q.SetParam("a", nodes[i].Y).SetParam("b", nodes[i].X).SetParam("c", nodes[j].Y).SetParam("d", nodes[j].X);
        q.SetParam("m", static_cast<int>(i * 1000 + j)).SetParam("s", static_cast<int>(i + j));
        q.ExecSQL();
      }
    tr.Commit();
    // A cache filled in earlier sessions is in its file, not in the journal.
    ExecScript(matrix, "PRAGMA wal_checkpoint(TRUNCATE)");
  }

private:
  bench::TBenchDatabases databases_;
};

// The whole local ordering of one tour on straight-line costs, from the loaded steps to their
// rescheduled starts and legs (the database writes left out): matrix, start order, tabu search,
// rescheduling.
void BM_TourPlanStraightLine(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  const std::vector<TPoint> p = Points(steps + 1, 17);
  TResourceDetail res;
  res.dLati = res.dDestLati = p[0].lat;
  res.dLongi = res.dDestLongi = p[0].lon;
  res.iBegin = 480;
  res.iEnd = 1080;
  res.iBegin1 = 480;
  const TDateTime day = 46083;  // a Monday
  for (auto _ : state) {
    state.PauseTiming();
    TPlanifDetailList list;
    for (int i = 1; i <= steps; ++i) {
      auto s = std::make_unique<TPlanifDetail>();
      s->iId = i;
      s->iStepOrder = i;
      s->dLati = p[i].lat;
      s->dLongi = p[i].lon;
      s->dDuration = 10;
      list.Add(std::move(s));
    }
    state.ResumeTiming();
    OrderTourSteps(list, res, false, 0, 0, 0);
    list.OrderByTourOrder();
    RescheduleTour(list, res, day, "", true, [](TPlanifDetail&) { return true; });
    benchmark::DoNotOptimize(list.GetItem(steps - 1)->dtStart);
  }
}
BENCHMARK(BM_TourPlanStraightLine)->Arg(100)->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_OrderTourStraightLine(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  std::vector<TPoint> p = Points(steps + 2, 11);
  p.back() = p.front();  // the tour ends at its start depot
  const Tabnoeuds nodes = Nodes(p);
  const int n = steps + 2;
  for (auto _ : state) {
    T_GRAPHE_MATRICIEL g;
    g.A.SetLength(n + 1, n + 1);
    g.InitialiserGraphe(nodes, n, false, 0);
    TNodeInfo cycle{};
    TCost c = 0;
    int iter = 0;
    Tabnoeuds unused;
    g.TabuInitial(1550, 0, 0, cycle, c, iter, unused);
    benchmark::DoNotOptimize(c);
    state.counters["moves"] = iter;
  }
}
BENCHMARK(BM_OrderTourStraightLine)->Arg(100)->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond);

// One pass of the tabu search over a 999-step tour: ~500,000 moves evaluated.
void BM_TabuPass999(benchmark::State& state) {
  const int n = 1001;
  const Tabnoeuds nodes = Nodes(Points(n, 5));
  T_GRAPHE_MATRICIEL g;
  g.A.SetLength(n + 1, n + 1);
  g.InitialiserGraphe(nodes, n, false, 0);
  for (auto _ : state) {
    TNodeInfo cycle{};
    TCost c = 0;
    int iter = 0;
    Tabnoeuds unused;
    g.TabuInitial(1550, 1, 0, cycle, c, iter, unused);
    benchmark::DoNotOptimize(c);
  }
  state.counters["moves/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (n - 2) * (n - 3) / 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TabuPass999)->Unit(benchmark::kMillisecond);

std::unique_ptr<TWarmCache> gCache;
Tabnoeuds gCacheNodes;

void EnsureCache() {
  if (gCache) return;
  gCacheNodes = Nodes(Points(1001, 3));
  gCache = std::make_unique<TWarmCache>(gCacheNodes);
}

void BM_FillMatrixFromWarmCache999(benchmark::State& state) {
  EnsureCache();
  const int n = 1001;
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    T_GRAPHE_MATRICIEL g;
    g.A.SetLength(n + 1, n + 1);
    g.InitialiserGraphe(gCacheNodes, n, true, 1);
    benchmark::DoNotOptimize(g.LIRE_A(1, 2));
    getrusage(RUSAGE_SELF, &after);
    // The first fills of a process are the ones that fault in fresh memory.
    state.counters["page_faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt);
  }
}
// Ten runs of one fill, the first of the process among them: goal under 300 ms in the median
// and 400 ms in the slowest.
BENCHMARK(BM_FillMatrixFromWarmCache999)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// The same cells asked one pair at a time (a query per pair), as the fill did before it read
// the tour's cache rows in one pass.
void BM_FillMatrixPairByPair999(benchmark::State& state) {
  EnsureCache();
  const int n = 1001;
  for (auto _ : state) {
    TDistTimeBatch batch;
    TCost sum = 0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        if (i == j) continue;
        const TXNode &a = gCacheNodes[i], &b = gCacheNodes[j];
        double km = 0, days = 0;
        GetDistTime("", true, km, a.Y / 100000.0, a.X / 100000.0, b.Y / 100000.0, b.X / 100000.0, 1, days, false, true);
        sum += Round(days * 86400);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FillMatrixPairByPair999)->Unit(benchmark::kMillisecond)->Iterations(1);

// A stored pair; a pair whose ends lie within the tolerances of a stored one; a pair far from all;
// each alone, or inside a batch as the matrix fill makes them.
void BM_CacheLookup(benchmark::State& state) {
  EnsureCache();
  std::optional<TDistTimeSettingsSnapshot> alone;
  std::optional<TDistTimeBatch> batch;
  if (state.range(1))
    batch.emplace();
  else
    alone.emplace();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> pick(1, 1001);
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const int i = pick(rng), j = 1 + (pick(rng) % 1000 + i - 1) % 1001;
    const double off = kind == 1 ? 200e-5 : kind == 2 ? 3.0 : 0;
    double km = 0, days = 0;
    DoGetDistTimeFromMatrix(km, days, gCacheNodes[i].Y / 1e5 + off, gCacheNodes[i].X / 1e5, gCacheNodes[j].Y / 1e5,
                            gCacheNodes[j].X / 1e5);
    benchmark::DoNotOptimize(km);
  }
}
BENCHMARK(BM_CacheLookup)
    ->ArgNames({"stored0_near1_miss2", "batch"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tarnivo

// The warm cache goes before the process's statics (the connection registry among them).
int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tarnivo::gCache.reset();
  return 0;
}
