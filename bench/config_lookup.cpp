// Settings look-ups as the optimiser makes them: several keys read for every pair of nodes, from
// a cache of a realistic size, in letter cases other than the stored ones.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "bench_process.h"
#include "platform/db.h"

namespace {

// Builds a throwaway settings database in its own temporary folder, points the process-wide
// connection settings at it and loads the values, so the benchmark below times look-ups alone. One
// instance must live at a time, since the destructor clears that shared state.
class TConfigDatabase {
public:
  explicit TConfigDatabase(int iKeys) {
    std::string sTemplate = (std::filesystem::temp_directory_path() / "tarnivo-bench-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the string must be writable and
    // holds the real path afterwards.
    if (!mkdtemp(sTemplate.data())) std::abort();
    sFolder = sTemplate;
    const std::string sFile = sFolder + "/TARNIVO.MDB";
    tarnivo::CreateDatabase(sFile, "CREATE TABLE TBCONFIG (CFGKEY TEXT COLLATE NOCASE, CFGVALUE TEXT);");
    tarnivo::MainConnectionString = sFile;
    tarnivo::SetEventLogDatabase(sFile);
    tarnivo::SetConfigDatabase(sFile);
    tarnivo::TDbTransaction tr(sFile);
    tarnivo::TDbQuery q(sFile, "INSERT INTO TBCONFIG(CFGKEY, CFGVALUE) VALUES (:k, :v)");
    for (int i = 0; i < iKeys; ++i) {
      q.SetParam("k", fmt::format("XTOUR_SETTING_{}", i)).SetParam("v", fmt::format(" {} ", i));
      q.ExecSQL();
    }
    // The keys the benchmark reads, added after the filler ones: an argument of 50 gives 54 rows.
    for (const char* sKey :
         {"ORVANE_ROUTE_FOR_TABU", "ORVANE_USE_MATRIX", "ORVANE_USE_MATRIX_FOR_TABU", "ORVANE_ROUTE"}) {
      q.SetParam("k", sKey).SetParam("v", "1");
      q.ExecSQL();
    }
    // Committed before the values are loaded, so that the load finds every row.
    tr.Commit();
    tarnivo::FillConfigValues();
  }
  ~TConfigDatabase() {
    // Values and connections outlive this object unless dropped here, before their file goes.
    tarnivo::ClearConfigValues();
    tarnivo::CloseAllDatabases();
    std::filesystem::remove_all(sFolder);
  }

private:
  std::string sFolder;
};

void BM_GetZYLConfigValue(benchmark::State& state) {
  TConfigDatabase db(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tarnivo::GetZYLConfigValueAsInteger("orvane_route_for_tabu"));
    benchmark::DoNotOptimize(tarnivo::GetZYLConfigValue("Orvane_Use_Matrix"));
    benchmark::DoNotOptimize(tarnivo::GetZYLConfigValue("ORVANE_USE_MATRIX_FOR_TABU"));
    benchmark::DoNotOptimize(tarnivo::GetZYLConfigValue("orvane_route"));
  }
  // Four look-ups per iteration, so the reported rate is per look-up.
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_GetZYLConfigValue)->Arg(50)->Arg(1000);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
