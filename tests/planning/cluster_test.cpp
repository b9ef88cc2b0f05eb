/*
 * Checks the assignment of customers to sectors and the geometry it relies on: centres, hulls,
 * perimeters, tours, angles and areas. Most tests place a few points in a small world that owns
 * the objects, pass plain pointer lists to the routines, and read the outcome from the customers
 * and sectors themselves, which the routines modify. Coordinates are chosen so that each expected
 * number can be worked out by hand. Several tests run further calls on the same world, so the
 * order of their steps matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "planning/ConvexHullUnit.h"
#include "planning/u_cluster.h"

namespace tarnivo {
namespace {

// Customers and sectors owned by the test, with the plain lists the routines take.
struct TWorld {
  // Held through unique_ptr so that the references returned by Sector and Cust, and the raw
  // pointers in the lists, stay valid when the vectors grow. The world must outlive the lists
  // taken from it.
  std::vector<std::unique_ptr<TSector>> sectors;
  std::vector<std::unique_ptr<TCust>> custs;

  TSector& Sector(int iId, TPoint pos, double dCapacity, int dtBegin = 0, int dtEnd = 0) {
    return *sectors.emplace_back(std::make_unique<TSector>(iId, pos, dCapacity, 0, 0, dtBegin, dtEnd));
  }
  TCust& Cust(int iId, TPoint pos, double dQuantity = 1, int dtBegin = 0, int dtEnd = 0) {
    return *custs.emplace_back(std::make_unique<TCust>(iId, pos, dQuantity, 0, dtBegin, dtEnd));
  }
  TCustList Custs() const {
    TCustList l;
    for (const auto& c : custs) l.push_back(c.get());
    return l;
  }
  TSectorList Sectors() const {
    TSectorList l;
    for (const auto& s : sectors) l.push_back(s.get());
    return l;
  }
  // The sector Id of every customer, -1 for none.
  std::vector<int> Assignment() const {
    // Follows the order in which the customers were added, so expected vectors can be written by
    // position.
    std::vector<int> r;
    for (const auto& c : custs) r.push_back(c->Sector ? c->Sector->Id : -1);
    return r;
  }
};

std::vector<TPoint> Positions(const TCustList& list) {
  std::vector<TPoint> r;
  for (const TCust* c : list) r.push_back(c->Pos);
  return r;
}

// Returns the message of a failed assertion, so a test can compare it with the expected text.
// Other exceptions pass through, and a call that raises nothing yields a text that matches no
// expected message.
template <class F>
std::string AssertionOf(F&& f) {
  try {
    f();
  } catch (const EAssertionFailed& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(Sectorize, EdgeCases) {
  struct TCase {
    const char* sName;
    // A function instead of a finished world, because a run changes customers and sectors and each
    // case needs fresh ones.
    std::function<void(TWorld&)> build;
    int iMethod;
    // 0 sets no limit: the first case assigns a customer 90 away.
    int iMaxRadius;
    std::vector<int> sectorOfCustomer;
    int iLeft;
  };
  const std::vector<TCase> cases = {
      {"the first sector in turn takes the only customer, not the nearest",
       [](TWorld& w) {
         // Sectors choose in turn, in list order. Sector 1 goes first and takes the customer at
         // distance 90, although sector 2 is only 10 away.
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {100, 0}, 10);
         w.Cust(10, {90, 0});
       },
       1,
       0,
       {1},
       0},
      {"a quantity above every capacity",
       [](TWorld& w) {
         // 20 exceeds both capacities of 10, so the customer keeps no sector and is counted in the
         // return value.
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {100, 0}, 10);
         w.Cust(10, {50, 0}, 20);
       },
       1,
       0,
       {-1},
       1},
      {"the capacity left decides the later turns",
       [](TWorld& w) {
         // Sector 1 takes customer 10 and has 1 of 3 left. Sector 2 takes customer 12, at 970 the
         // nearest to it, and has 1 of 2 left. Customer 11 needs 2 and stays out.
         w.Sector(1, {0, 0}, 3);
         w.Sector(2, {1000, 0}, 2);
         w.Cust(10, {10, 0}, 2);
         w.Cust(11, {20, 0}, 2);  // fits neither sector once each has taken one customer
         w.Cust(12, {30, 0}, 1);
       },
       1,
       0,
       {1, -1, 2},
       1},
      {"beyond the radius of every sector",
       [](TWorld& w) {
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {100, 0}, 10);
         w.Cust(10, {500, 500});
         w.Cust(11, {100, 10});  // within reach of sector 2 only
       },
       1,
       50,
       {-1, 2},
       1},
      {"constraint codes",
       [](TWorld& w) {
         // A sector must carry the code a customer asks for. Only sector 2 has 7, so customer 10
         // goes there despite standing on sector 1; nobody has 9.
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {100, 0}, 10).AddConstraint(7);
         w.Cust(10, {0, 0}).AddConstraint(7);
         w.Cust(11, {0, 0}).AddConstraint(9);
         TCust& deleted = w.Cust(12, {0, 0});
         deleted.AddConstraint(9);
         deleted.DeleteConstraint(9);  // asks for nothing any more
       },
       1,
       0,
       {2, -1, 1},
       1},
      {"validity periods",
       [](TWorld& w) {
         // The customer's period has to fit the sector's: 205 to 206 lies within 200 to 210, while
         // 300 to 301 fits neither.
         w.Sector(1, {0, 0}, 10, 100, 110);
         w.Sector(2, {100, 0}, 10, 200, 210);
         w.Cust(10, {0, 0}, 1, 205, 206);
         w.Cust(11, {0, 0}, 1, 300, 301);
         w.Cust(12, {100, 0});  // no period: fits every sector
       },
       1,
       0,
       {2, -1, 1},
       1},
      {"method 5: a customer that only this sector reaches ranks first",
       [](TWorld& w) {
         // Customer 10 is 400 from sector 1 and exactly 600 from sector 2, and a distance equal to
         // the radius still counts as reached. Sector 1 first takes customer 11, which nobody else
         // can serve, and leaves customer 10 to sector 2.
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {1000, 0}, 10);
         w.Cust(10, {400, 0});   // reached by both
         w.Cust(11, {-500, 0});  // by sector 1 only: S = 0
       },
       5,
       600,
       {2, 1},
       0},
      {"method 1 ranks the same customers by distance alone",
       [](TWorld& w) {
         // Sector 1 now takes customer 10 first, 400 against 500. Sector 2 is 1500 from customer
         // 11 and cannot reach it, so sector 1 gets both.
         w.Sector(1, {0, 0}, 10);
         w.Sector(2, {1000, 0}, 10);
         w.Cust(10, {400, 0});
         w.Cust(11, {-500, 0});
       },
       1,
       600,
       {1, 1},
       0},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.sName);
    TWorld w;
    tc.build(w);
    EXPECT_EQ(Sectorize(w.Custs(), w.Sectors(), tc.iMethod, tc.iMaxRadius), tc.iLeft);
    EXPECT_EQ(w.Assignment(), tc.sectorOfCustomer);
    // The delivered quantities of the sectors must add up to those of the assigned customers, so
    // no assignment may skip the running total.
    double dDelivered = 0;
    for (const auto& s : w.sectors) dDelivered += s->QuantityDelivery;
    double dAssigned = 0;
    for (const auto& c : w.custs) dAssigned += c->Sector ? c->Quantity : 0;
    EXPECT_EQ(dDelivered, dAssigned);
    // Sectorize leaves the centres unset at (-1, -1); they are filled in by later steps such as
    // MarkSuspects.
    for (const auto& s : w.sectors) EXPECT_EQ(s->Centre(), (TPoint{-1, -1}));
  }
}

// The checks run in a fixed order: customers, then sectors, then the method number. The first call
// breaks two rules at once, no customer and a single sector, and reports the customers.
TEST(Sectorize, RefusesWhatItCannotSolve) {
  TWorld w;
  w.Sector(1, {0, 0}, 10);
  EXPECT_EQ(AssertionOf([&] { Sectorize(w.Custs(), w.Sectors(), 1, 0); }), "Il n'y pas de clients");
  w.Cust(10, {0, 0});
  EXPECT_EQ(AssertionOf([&] { Sectorize(w.Custs(), w.Sectors(), 1, 0); }), "Il faut plus d'un secteur");
  w.Sector(2, {0, 0}, 10);
  for (int m : {0, 14})
    EXPECT_EQ(AssertionOf([&] { Sectorize(w.Custs(), w.Sectors(), m, 0); }), "La méthode doit être entre 1 et 13");
  for (int m = 1; m <= 13; ++m) EXPECT_EQ(Sectorize(w.Custs(), w.Sectors(), m, 0), 0);
}

TEST(Suspects, MarkTheFarthestShareAndMoveThemToTheNearestCentre) {
  TWorld w;
  TSector& a = w.Sector(1, {0, 0}, 100);
  TSector& b = w.Sector(2, {1000, 0}, 100);
  // Customers are attached by hand, which does not update the sector totals. QuantityDelivery is
  // therefore set below to match: four and two customers of quantity 1.
  for (TPoint p : {TPoint{10, 0}, TPoint{20, 0}, TPoint{30, 0}, TPoint{900, 0}}) w.Cust(0, p).Sector = &a;
  for (TPoint p : {TPoint{1000, 0}, TPoint{1010, 0}}) w.Cust(0, p).Sector = &b;
  a.QuantityDelivery = 4;
  b.QuantityDelivery = 2;
  struct TCase {
    double dRatio;
    std::vector<bool> suspects;
  };
  // A's centre is (240, 0); B's (1005, 0). 25 % of B's two customers is 0.5, rounded to even.
  const std::vector<TCase> cases = {
      {1, {false, false, false, false, false, false}},
      {0, {true, true, true, true, true, true}},
      {0.75, {false, false, false, true, false, false}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.dRatio);
    // Clears the marks of the case before, as ratio 0 leaves every customer marked. The last case
    // has to stay last, since AdjustSuspects below works on its single suspect.
    for (const auto& c : w.custs) c->Suspect = false;
    MarkSuspects(w.Custs(), w.Sectors(), tc.dRatio);
    std::vector<bool> marked;
    for (const auto& c : w.custs) marked.push_back(c->Suspect);
    EXPECT_EQ(marked, tc.suspects);
  }
  EXPECT_EQ(a.Centre(), (TPoint{240, 0}));
  EXPECT_EQ(b.Centre(), (TPoint{1005, 0}));

  b.Capacity = 2;  // full: the suspect stays where it is
  AdjustSuspects(w.Custs(), w.Sectors(), true);
  EXPECT_EQ(w.Assignment(), (std::vector<int>{1, 1, 1, 1, 2, 2}));
  b.Capacity = 100;
  // With room in B the suspect moves, being 105 from B's centre against 660 from A's. The move
  // also clears its mark and shifts its quantity, giving 3 and 3.
  AdjustSuspects(w.Custs(), w.Sectors(), true);
  EXPECT_EQ(w.Assignment(), (std::vector<int>{1, 1, 1, 2, 2, 2}));
  EXPECT_FALSE(w.custs[3]->Suspect);
  EXPECT_EQ(a.QuantityDelivery, 3);
  EXPECT_EQ(b.QuantityDelivery, 3);
}

// The point in the middle is not part of the hull. Perimeter includes the side from the last point
// back to the first: the square gives 40, not 30.
TEST(Outline, GiftWrapPerimeterAndCost) {
  TWorld w;
  for (TPoint p : {TPoint{0, 0}, TPoint{10, 0}, TPoint{10, 10}, TPoint{0, 10}, TPoint{5, 5}}) w.Cust(0, p);
  TCustList hull;
  EXPECT_EQ(GiftWrapHull(w.Custs(), hull), 4);
  // From the first of largest Y, closing on it.
  EXPECT_EQ(Positions(hull), (std::vector<TPoint>{{10, 0}, {0, 0}, {0, 10}, {10, 10}}));
  EXPECT_DOUBLE_EQ(Perimeter(hull), 40);
  EXPECT_EQ(Perimeter({}), 0);

  TWorld same;
  same.Cust(0, {3, 3});
  same.Cust(0, {3, 3});
  // Points that all coincide have no outline, and the count is 0.
  EXPECT_EQ(GiftWrapHull(same.Custs(), hull), 0);

  TSector& s1 = w.Sector(1, {0, 0}, 100);
  w.Sector(2, {50, 50}, 100);
  for (int i = 0; i < 4; ++i) w.custs[i]->Sector = &s1;  // the centre stays without a sector
  // The four corners cost their perimeter of 40, and the one customer without a sector adds 1000.
  // A sector without customers costs 0.
  EXPECT_DOUBLE_EQ(SectorsCost(w.Custs(), w.Sectors()), 40 + 1000);
  EXPECT_DOUBLE_EQ(s1.Cost(), 40);
  EXPECT_DOUBLE_EQ(w.sectors[1]->Cost(), 0);
}

// The tour starts from the hull, and points inside it are then inserted one at a time. In the
// triangle every point is on the hull, so tour and hull are the same list of pointers.
TEST(Outline, BuildTourInsertsWhereTheTourGrowsLeast) {
  TWorld triangle;
  for (TPoint p : {TPoint{0, 0}, TPoint{10, 0}, TPoint{5, 10}}) triangle.Cust(0, p);
  TCustList tour, hull;
  BuildTour(triangle.Custs(), tour);
  GiftWrapHull(triangle.Custs(), hull);
  EXPECT_EQ(tour, hull);
  EXPECT_EQ(Positions(tour), (std::vector<TPoint>{{10, 0}, {0, 0}, {5, 10}}));

  TWorld square;
  for (TPoint p : {TPoint{0, 0}, TPoint{10, 0}, TPoint{10, 10}, TPoint{0, 10}, TPoint{5, 5}}) square.Cust(0, p);
  // The tour still holds the triangle's three customers here; the call replaces them.
  BuildTour(square.Custs(), tour);
  // Every edge costs 4 more through the centre: the first position wins.
  EXPECT_EQ(Positions(tour), (std::vector<TPoint>{{10, 0}, {5, 5}, {0, 0}, {0, 10}, {10, 10}}));

  TWorld one;
  one.Cust(0, {1, 1});
  EXPECT_EQ(AssertionOf([&] { BuildTour(one.Custs(), tour); }), "Il faut au moins 2 clients");
  // Two customers on the same spot give no hull, yet the tour must hold both, in their original
  // order.
  one.Cust(0, {1, 1});
  BuildTour(one.Custs(), tour);
  EXPECT_EQ(tour, one.Custs());
}

// Angles are in degrees from 0 up to 360, and -1 marks two identical points, which have no
// direction. For (10, -10) both components are 10, hence 45.
TEST(Geometry, AnglesAndDistances) {
  struct TCase {
    TPoint b;
    double dAngle;
  };
  // The vertical component is a.Y - b.Y: a smaller Y lies "up".
  const std::vector<TCase> cases = {
      {{10, 0}, 0},      {{0, -10}, 90},   {{-10, 0}, 180}, {{0, 10}, 270}, {{10, -10}, 45},
      {{-10, -10}, 135}, {{-10, 10}, 225}, {{10, 10}, 315}, {{0, 0}, -1},
  };
  for (const auto& c : cases) EXPECT_NEAR(PointAngle({0, 0}, c.b), c.dAngle, 1e-9) << c.b.X << "," << c.b.Y;
  EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3000, 4000}), 5000);
}

// ConvexHull reorders the vector in place: the hull fills the front, its size is returned, and the
// vector keeps its length.
TEST(Geometry, GrahamHullOfASquare) {
  TConvexHull2D hull;
  std::vector<TPoint2D> points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
  ASSERT_EQ(hull.ConvexHull(points), 4);
  const std::vector<std::pair<double, double>> expected{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::make_pair(points[i].x, points[i].y), expected[i]) << i;
  // Drops the inner point left behind the hull; PolygonArea takes the whole vector as the outline.
  points.resize(4);
  EXPECT_DOUBLE_EQ(PolygonArea(points), 100);

  // The pivot has the largest x: the corners still come counter-clockwise from it.
  std::vector<TPoint2D> right{{10, 0}, {0, 0}, {0, 10}, {10, 10}, {4, 6}};
  ASSERT_EQ(hull.ConvexHull(right), 4);
  const std::vector<std::pair<double, double>> fromRight{{10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::make_pair(right[i].x, right[i].y), fromRight[i]) << i;

  TWorld w;
  w.Sector(1, {0, 0}, 1);
  const TSectorList sectors = w.Sectors();
  TCluster cluster(sectors, 0, 0);
  for (TPoint p : {TPoint{0, 0}, TPoint{10, 0}, TPoint{10, 10}}) cluster.FList.push_back(&w.Cust(0, p));
  TCust corner(0, {0, 10}, 1, 0, 0, 0);
  // The corner is not in the cluster's list but is passed as a candidate, and both costs include
  // it: the full square has area 100 and perimeter 40, while the three listed corners alone cover
  // only 50.
  EXPECT_DOUBLE_EQ(cluster.GetCostSurface(&corner), 100);
  EXPECT_DOUBLE_EQ(cluster.GetCost(&corner), 40);
}

// AddConstraint answers the index of the new entry and accepts a code twice. Deleting 4 overwrites
// both its entries with -1 instead of removing them, so the count stays 3 and code 5 keeps index
// 1.
TEST(Constraints, DeletedCodesKeepTheirPlace) {
  TCust c(1, {0, 0}, 1, 0, 0, 0);
  EXPECT_EQ(c.AddConstraint(4), 0);
  EXPECT_EQ(c.AddConstraint(5), 1);
  EXPECT_EQ(c.AddConstraint(4), 2);
  c.DeleteConstraint(4);
  EXPECT_EQ(c.NbConstraint(), 3);
  EXPECT_EQ(c.GetConstraint(0), -1);
  EXPECT_EQ(c.IndexOfConstraint(5), 1);
  EXPECT_EQ(c.IndexOfConstraint(4), -1);
  // Indexes outside the list are tolerated: reading one gives 0, and writing one changes nothing
  // and does not extend the list.
  EXPECT_EQ(c.GetConstraint(3), 0);
  c.SetConstraint(3, 8);
  c.SetConstraint(-1, 8);
  EXPECT_EQ(c.Constraints(), (TIntegerDynArray{-1, 5, -1}));
}

}  // namespace
}  // namespace tarnivo
