// The list graph's hot paths: sparse random generation and the symmetrisation through the arc
// hash table (both linear in the arcs), and the heap and bucket shortest-path methods on a graph
// of the largest order.
#include <benchmark/benchmark.h>

#include "bench_process.h"
#include "planning/U_GRAPHES_liste.h"

namespace tarnivo {
namespace {

// An undirected graph of 1000 nodes and about state.range(0) edges per node.
void BM_RandGraphSparseUndirected(benchmark::State& state) {
  const double p = static_cast<double>(state.range(0)) / 999;
  T_GRAPHE_LISTE g;
  for (auto _ : state) {
    g.RandGraph(1000, 0, true, true, false, 0, 1023, p, 7, false);
    benchmark::DoNotOptimize(g.M);
  }
  state.counters["arcs"] = static_cast<double>(g.M);
}
BENCHMARK(BM_RandGraphSparseUndirected)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

template <class F>
void ShortestPaths(benchmark::State& state, F&& method) {
  T_GRAPHE_LISTE g;
  g.RandGraph(1000, 0, false, true, false, 0, 1023, static_cast<double>(state.range(0)) / 999, 3, false);
  TNodeCost v{};
  TNodeInfo p{};
  Node s = 1;
  for (auto _ : state) {
    method(g, s, v, p);
    benchmark::DoNotOptimize(v[1000]);
    s = static_cast<Node>(s % 1000 + 1);
  }
}

void BM_DijHeap(benchmark::State& state) {
  ShortestPaths(state,
                [](const T_GRAPHE_LISTE& g, Node s, TNodeCost& v, TNodeInfo& p) { g.DijHeap(*g.W, s, 0, v, p); });
}
void BM_Bucket(benchmark::State& state) {
  ShortestPaths(state, [](const T_GRAPHE_LISTE& g, Node s, TNodeCost& v, TNodeInfo& p) { g.Bucket(*g.W, s, 0, v, p); });
}
void BM_Dijkstra(benchmark::State& state) {
  ShortestPaths(state,
                [](const T_GRAPHE_LISTE& g, Node s, TNodeCost& v, TNodeInfo& p) { g.Dijkstra(*g.W, s, 0, v, p); });
}
BENCHMARK(BM_DijHeap)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bucket)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dijkstra)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnivo

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
