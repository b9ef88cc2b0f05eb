#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "disttime_fixture.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

class MatrixFillTest : public test::DistTimeTest {
protected:
  MatrixFillTest() {
    MakeMatrix();
    Config("ORVANE_USE_MATRIX", "1");
  }

  // The cost of every cell asked one pair at a time, as the fill did before it read the cache
  // in one pass.
  std::vector<TCost> PairByPair(const Tabnoeuds& t, int n) {
    std::vector<TCost> a;
    TDistTimeBatch batch;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double km = 0, days = 0;
        if (i != j && t[i].Groupe != t[j].Groupe)
          GetDistTime("", true, km, t[i].Y / 1e5, t[i].X / 1e5, t[j].Y / 1e5, t[j].X / 1e5, 1, days, false, true);
        a.push_back(Round(days * 86400));
      }
    return a;
  }
  static std::vector<TCost> Filled(const Tabnoeuds& t, int n) {
    T_GRAPHE_MATRICIEL g;
    g.A.SetLength(n + 1, n + 1);
    g.InitialiserGraphe(t, n, true, 1);
    std::vector<TCost> a;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a.push_back(g.LIRE_A(static_cast<Node>(i), static_cast<Node>(j)));
    return a;
  }
  // The cache's distance between two points of longitude 4.
  static double CachedKm(double lat1, double lat2) {
    double km = 0, days = 0;
    DoGetDistTimeFromMatrix(km, days, lat1, 4.0, lat2, 4.0);
    return km;
  }
  // Rows stored by a fill (the seeded ones are dated 0).
  void ForgetStoredRows() { Exec(MatrixConnectionString, "DELETE FROM TBMATRIX WHERE DATECREATION <> 0"); }
  static void Exec(const std::string& cs, const std::string& sql) {
    TDbQuery q(cs, sql);
    q.ExecSQL();
  }
};

// 200 steps in small clusters, so that many pairs lie within the tolerances of each other; the
// cache holds exact rows (some twice, with other values), rows within the tolerances, rows just
// beyond them, and nothing for the rest, which the fill computes and stores, and which later
// pairs then find within the tolerances.
TEST_F(MatrixFillTest, OnePassGivesTheMatrixOfThePairByPairLookUps) {
  std::mt19937 rng(20261215);
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = 200;
  Tabnoeuds t(n + 1);
  for (int i = 1; i <= n;) {
    const int la = 4500000 + uniform(0, 20000), lo = 400000 + uniform(0, 30000);
    for (int k = uniform(1, 4); k > 0 && i <= n; --k, ++i) {
      t[i].Noeud = t[i].Groupe = std::to_string(i);
      t[i].Y = la + uniform(-300, 300);
      t[i].X = lo + uniform(-400, 400);
    }
  }
  {
    TDbTransaction tr(MatrixConnectionString);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        if (i == j) continue;
        const int r = uniform(0, 99);
        const int m = uniform(1000, 90000), s = uniform(60, 5000);
        if (r < 45) {
          Cache(t[i].Y, t[i].X, t[j].Y, t[j].X, m, s);
          if (r < 5) Cache(t[i].Y, t[i].X, t[j].Y, t[j].X, m + uniform(-500, 500), s + 7);
        } else if (r < 65) {
          Cache(t[i].Y + uniform(-450, 450), t[i].X + uniform(-625, 625), t[j].Y + uniform(-450, 450),
                t[j].X + uniform(-625, 625), m, s);
        } else if (r < 75) {
          Cache(t[i].Y + 451 + uniform(0, 300), t[i].X, t[j].Y, t[j].X - 626, m, s);
        }
      }
    tr.Commit();
  }
  const std::int64_t seeded = CacheRows();

  const std::vector<TCost> fast = Filled(t, n);
  const std::int64_t storedByFast = CacheRows() - seeded;
  ForgetStoredRows();
  const std::vector<TCost> reference = PairByPair(t, n);
  EXPECT_EQ(CacheRows() - seeded, storedByFast);
  EXPECT_GT(storedByFast, 0);
  ASSERT_EQ(fast.size(), reference.size());
  int differences = 0;
  for (std::size_t k = 0; k < fast.size(); ++k)
    if (fast[k] != reference[k] && ++differences <= 10)
      ADD_FAILURE() << "cell " << k / n + 1 << "," << k % n + 1 << ": " << fast[k] << " instead of " << reference[k];
  EXPECT_EQ(differences, 0);
}

TEST_F(MatrixFillTest, WindowAnswersStoredPairsFromTheRowsReadWhenItWasMade) {
  Cache(4500000, 400000, 4510000, 400000, 11000, 600);
  Cache(4510000, 400000, 4500300, 400100, 12000, 700);  // within the tolerances of the way back
  TDistTimeBatch batch;
  TDistTimeCacheWindow window({{45.0, 4.0}, {45.1, 4.0}});
  Exec(MatrixConnectionString, "UPDATE TBMATRIX SET METERDIST = 1, SECTIME = 1");
  double km = 0, days = 0;
  DoGetDistTimeFromMatrix(km, days, 45.0, 4.0, 45.1, 4.0);
  EXPECT_DOUBLE_EQ(km, 11);
  EXPECT_DOUBLE_EQ(days * 86400, 600);
  // Pairs that the cache holds only within the tolerances, and points the window was not made
  // for, are looked up in the cache itself.
  DoGetDistTimeFromMatrix(km, days, 45.1, 4.0, 45.0, 4.0);
  EXPECT_DOUBLE_EQ(km, 0.001);
  DoGetDistTimeFromMatrix(km, days, 45.1, 4.0, 45.003, 4.001);
  EXPECT_DOUBLE_EQ(km, 0.001);
}

// The window reads its rows in the order the index is walked; a row that reads as out of it
// (here a distance stored as text, which the index puts after every number) leaves the window
// unused rather than trusting an order the query does not ask for.
TEST_F(MatrixFillTest, RowsOutOfTheIndexOrderLeaveEveryPairToTheCacheItself) {
  Cache(4500000, 400000, 4510000, 400000, 9000, 800);
  Cache(4510000, 400000, 4500000, 400000, 9500, 850);
  Exec(MatrixConnectionString,
       "INSERT INTO TBMATRIX(DATECREATION, LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME) "
       "VALUES (0, 4500000, 400000, 4510000, 400000, 'far', 5)");
  TDistTimeBatch batch;
  TDistTimeCacheWindow window({{45.0, 4.0}, {45.1, 4.0}});
  // Were the window used, it would still answer the values read when it was made.
  Exec(MatrixConnectionString, "UPDATE TBMATRIX SET METERDIST = 1 WHERE METERDIST = 9500");
  EXPECT_DOUBLE_EQ(CachedKm(45.0, 45.1), 9);
  EXPECT_DOUBLE_EQ(CachedKm(45.1, 45.0), 0.001);
}

TEST_F(MatrixFillTest, LookUpsTakeTheFirstRowInTheIndexOrder) {
  Cache(4500000, 400000, 4510000, 400000, 9000, 800);
  Cache(4500000, 400000, 4510000, 400000, 8000, 900);  // the same pair, fewer metres
  Cache(4500100, 400000, 4520000, 400000, 7000, 500);
  Cache(4499900, 400000, 4520000, 400000, 6000, 400);  // the lower latitude of two in the box
  // The first row of a pair is no road leg (a time beyond 32 bits): the row after it answers.
  Cache(4520000, 400000, 4500000, 400000, 5000, 3000000000);
  Cache(4520000, 400000, 4500000, 400000, 6000, 100);
  const std::vector<std::pair<double, double>> points{{45.0, 4.0}, {45.1, 4.0}, {45.2, 4.0}};
  for (const bool bWindow : {false, true}) {
    TDistTimeBatch batch;
    std::optional<TDistTimeCacheWindow> window;
    if (bWindow) window.emplace(points);
    double km = 0, days = 0;
    DoGetDistTimeFromMatrix(km, days, 45.0, 4.0, 45.1, 4.0);
    EXPECT_DOUBLE_EQ(km, 8) << bWindow;
    DoGetDistTimeFromMatrix(km, days, 45.0, 4.0, 45.2, 4.0);
    EXPECT_DOUBLE_EQ(km, 6) << bWindow;
    DoGetDistTimeFromMatrix(km, days, 45.1, 4.0, 45.2, 4.0);
    EXPECT_DOUBLE_EQ(km, -1) << bWindow;
    DoGetDistTimeFromMatrix(km, days, 45.2, 4.0, 45.0, 4.0);
    EXPECT_DOUBLE_EQ(km, 6) << bWindow;
    EXPECT_DOUBLE_EQ(days * 86400, 100) << bWindow;
  }
}

}  // namespace
}  // namespace tarnivo
