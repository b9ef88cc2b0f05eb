// The database layer on its hot paths: one query object per operation on a kept connection with
// a cached statement (the distance cache look-up), and a batch of inserts in one transaction.
// Outside a transaction most of a point look-up is the WAL read lock taken and released around
// it; loops of look-ups gain by running inside one TDbTransaction.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_process.h"
#include "platform/db.h"

namespace {

using namespace tarnivo;

class BenchDatabase {
public:
  BenchDatabase() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarnivo-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    folder = templ;
    file = (folder / "bench.db").string();
    CreateDatabase(file,
                   "CREATE TABLE M (ID INTEGER PRIMARY KEY AUTOINCREMENT, X1 INTEGER, Y1 INTEGER, "
                   "X2 INTEGER, Y2 INTEGER, KM REAL, DT REAL);"
                   "CREATE INDEX IX_M ON M (X1, Y1, X2, Y2, KM, DT);");
  }
  ~BenchDatabase() {
    CloseAllDatabases();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  std::string file;
};

void Fill(const std::string& cs, int rows) {
  TDbTransaction tx(cs);
  TDbQuery ins(cs, "INSERT INTO M (X1, Y1, X2, Y2, KM, DT) VALUES (:x1, :y1, :x2, :y2, :km, :dt)");
  for (int i = 0; i < rows; ++i) {
    ins.SetParam("x1", i).SetParam("y1", i * 7).SetParam("x2", i + 1).SetParam("y2", i * 3);
    ins.SetParam("km", i * 0.5).SetParam("dt", i / 1440.0);
    ins.ExecSQL();
  }
  tx.Commit();
}

void PointSelects(benchmark::State& state, bool inTransaction) {
  BenchDatabase db;
  const std::string cs = "Provider=P;Data Source=" + db.file + ";Persist Security Info=False";
  Fill(cs, 10000);
  std::unique_ptr<TDbTransaction> tx;
  if (inTransaction) tx = std::make_unique<TDbTransaction>(cs);
  int i = 0;
  for (auto _ : state) {
    TDbQuery q(cs, "SELECT KM, DT FROM M WHERE X1 = :x1 AND Y1 = :y1 AND X2 = :x2 AND Y2 = :y2");
    int k = i++ % 10000;
    q.SetParam("x1", k).SetParam("y1", k * 7).SetParam("x2", k + 1).SetParam("y2", k * 3);
    q.Open();
    benchmark::DoNotOptimize(q.FieldByName("km").AsFloat());
  }
}

void BM_PointSelectOneQueryPerOperation(benchmark::State& state) { PointSelects(state, false); }
BENCHMARK(BM_PointSelectOneQueryPerOperation);

void BM_PointSelectInsideOneTransaction(benchmark::State& state) { PointSelects(state, true); }
BENCHMARK(BM_PointSelectInsideOneTransaction);

void BM_InsertBatchInOneTransaction(benchmark::State& state) {
  BenchDatabase db;
  for (auto _ : state) Fill(db.file, static_cast<int>(state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertBatchInOneTransaction)->Arg(1000);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
