// The sectorisation and the colouring heuristics: Sectorize ranks each sector's customers once
// and takes them in turns (customers x sectors for the distances, then one sort per sector);
// the greedy colourings are linear in the arcs for a given order.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_process.h"
#include "planning/U_GRAPHES_liste.h"
#include "planning/random_generator.h"
#include "planning/u_cluster.h"

namespace tarnivo {
namespace {

// state.range(0) customers spread over a 100 km square, ten sectors, method state.range(1).
void BM_Sectorize(benchmark::State& state) {
  TRandomGenerator random(11);
  std::vector<std::unique_ptr<TCust>> custs;
  std::vector<std::unique_ptr<TSector>> sectors;
  TCustList custList;
  TSectorList sectorList;
  for (int i = 0; i < 10; ++i) {
    sectors.push_back(
        std::make_unique<TSector>(i, TPoint{int(random.Random(100000)), int(random.Random(100000))}, 1e9, 0, 0, 0, 0));
    sectorList.push_back(sectors.back().get());
  }
  for (int i = 0; i < state.range(0); ++i) {
    custs.push_back(
        std::make_unique<TCust>(i, TPoint{int(random.Random(100000)), int(random.Random(100000))}, 1, 0, 0, 0));
    custList.push_back(custs.back().get());
  }
  for (auto _ : state) benchmark::DoNotOptimize(Sectorize(custList, sectorList, int(state.range(1)), 0));
}
BENCHMARK(BM_Sectorize)->Args({1000, 1})->Args({10000, 1})->Args({10000, 5})->Unit(benchmark::kMillisecond);

// Greedy colourings of an undirected graph of 1000 nodes and about state.range(0) edges a node.
template <class F>
void Colouring(benchmark::State& state, F&& method) {
  T_GRAPHE_LISTE g;
  g.RandGraph(1000, 0, true, true, false, 1, 1, static_cast<double>(state.range(0)) / 999, 5, false);
  TNodeInfo color{};
  Node nc = 0;
  for (auto _ : state) {
    method(g, color, nc);
    benchmark::DoNotOptimize(nc);
  }
  state.counters["colours"] = nc;
}

void BM_LFS(benchmark::State& state) {
  Colouring(state, [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.LFS(c, nc); });
}
BENCHMARK(BM_LFS)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_DSatur(benchmark::State& state) {
  Colouring(state, [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) { g.DSatur(c, nc); });
}
BENCHMARK(BM_DSatur)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_TabuCol(benchmark::State& state) {
  Colouring(state, [](const T_GRAPHE_LISTE& g, TNodeInfo& c, Node& nc) {
    int it = 0;
    g.TabuCol(7, 200, c, nc, it);
  });
}
BENCHMARK(BM_TabuCol)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnivo

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
