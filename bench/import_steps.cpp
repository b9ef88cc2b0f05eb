// The step file import of a planification: 10,000 lines of 2,000 distinct clients into a fresh
// run, the clients made on the way and each client's further lines joining its client at once.
// Goal: under 2 s in the Release build.
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "bench_process.h"
#include "data/import_steps.h"
#include "data/schema_steps.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "platform/text_file.h"

namespace {

using namespace tarnivo;

// With 2,000 clients this gives five lines per client, and the benchmark also checks the import's
// read count against it.
constexpr int kLines = 10000;
constexpr int kClients = 2000;

// Owns the temporary folder holding the step file, written once, and one database per run; all of
// it goes when the object does.
class TBenchFolder {
public:
  TBenchFolder() {
    // The process id keeps two benchmark processes running at once out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("tarnivo_bench_import_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::ostringstream file;
    file << "NOM;NOM_RUE;CODE_POSTAL;LOCALITE;LATITUDE;LONGITUDE;QUANTITE;DUREE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD\r\n";
    for (int i = 0; i < kLines; ++i) {
      const int c = i % kClients;
      file << "Client " << c << ";" << c << " rue de Paris;750" << (10 + c % 10) << ";Paris;48." << 800 + c % 100
           << ";2." << 300 + c % 100 << ";" << 1 + i % 5 << ";10;" << 15 + i % 3 << "/12/2026;" << 15 + i % 3
           << "/12/2026\r\n";
    }
    sStepFile = (folder_ / "etapes.csv").string();
    WriteTextFile(sStepFile, file.str(), TTextEncoding::Windows1252);
  }
  ~TBenchFolder() {
    // Connections are closed first, so that no database file is still open when its folder is
    // deleted.
    CloseAllDatabases();
    std::filesystem::remove_all(folder_);
  }

  // A fresh main database with the run to import into.
  void FreshDatabase(int iRun) {
    const std::string sFile = (folder_ / ("main" + std::to_string(iRun) + ".db")).string();
    CreateSchemaDatabase(sFile, std::string(TARNIVO_SOURCE_DIR) + "/resources/schema", "main");
    // The global names the current run's file, so this must come before anything that reads
    // MainConnectionString, such as the insert in the benchmark loop.
    MainConnectionString = sFile;
    SetEventLogDatabase(sFile);
    SetConfigDatabase(sFile);
  }

  std::string sStepFile;

private:
  std::filesystem::path folder_;
};

void BM_ImportStepFile(benchmark::State& state) {
  TBenchFolder folder;
  int iRun = 0;
  for (auto _ : state) {
    // Creating the schema and inserting the run stay out of the measured time.
    state.PauseTiming();
    folder.FreshDatabase(iRun++);
    TPlanifSimu PS;
    PS.iTicketId = 1;
    PS.sSeparator = ";";
    PS.sSrcFileName = folder.sStepFile;
    if (!PS.InsertIntoDB({MainConnectionString})) std::abort();  // no set to time
    state.ResumeTiming();
    int iFirst = 0, iLast = 0;
    std::string sError;
    ImportStepFile(PS, iFirst, iLast, false, true, false, false, true, true, 10, sError, InseeConnectionString,
                   {MainConnectionString});
    // A partial import would otherwise pass for a fast one.
    if (PS.iNbReaded != kLines) state.SkipWithError("not every line was imported");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
// The fixed count bounds the untimed setup too: three databases, main0.db to main2.db.
BENCHMARK(BM_ImportStepFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
