// The track import wizard's point list for one vehicle: the merge of its track points,
// stand-stills and idle exceptions by time, then the rows of the list with their texts, as the
// wizard fills them whenever the answers or the filter change. Goal: 50,000 points in 500 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_process.h"
#include "dialogs/import_track_from_ttb.h"
#include "platform/date_time.h"

namespace {

constexpr int kPointsPerStop = 100;

struct TAnswers {
  tarnivo::TTTWTracksList tracks;
  tarnivo::TTTWStandStillsList stops;
  tarnivo::TTTWIdleExceptionsList immo;
};

// A day of points every few seconds, a stand-still every 100 points, an idle exception every 250.
void Fill(TAnswers& a, int iPoints) {
  const tarnivo::TDateTime dtDay = tarnivo::EncodeDate(2024, 7, 1);
  for (int i = 0; i < iPoints; ++i) {
    auto t = std::make_unique<tarnivo::TTTWTracks>();
    t->dtPosTime = dtDay + i * 1.5 / 86400;
    t->dLatitude = 48.8 + i * 1e-6;
    t->dLongitude = 2.3 + i * 1e-6;
    a.tracks.Tracks().push_back(std::move(t));
    if (i % kPointsPerStop == 0) {
      auto s = std::make_unique<tarnivo::TTTWStandStills>();
      s->dtStartTime = dtDay + i * 1.5 / 86400;
      s->iDuration = 600 + i % 3600;
      s->sPosText = "12 rue de la Gare, 75010 Paris";
      a.stops.StandStills().push_back(std::move(s));
    }
    if (i % 250 == 0) {
      auto m = std::make_unique<tarnivo::TTTWIdleException>();
      m->dtStartTime = dtDay + (i + 3) * 1.5 / 86400;
      m->iDuration = 300;
      m->sPosText = "Quai de Jemmapes, Paris";
      a.immo.IdleExceptions().push_back(std::move(m));
    }
  }
}

void BM_TrackListFill(benchmark::State& state) {
  TAnswers a;
  Fill(a, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<tarnivo::TTrackRow> rows = tarnivo::MergeTrackRows(&a.tracks, &a.stops, &a.immo, true, 1);
    benchmark::DoNotOptimize(tarnivo::TrackListRows(rows));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TrackListFill)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
