/*
 * Checks a list of planning steps first in memory (ownership, lookups, sorts, merging, grouping
 * into tours) and then against a database (loads by range, tour or number, deletes and several
 * kinds of store). The steps or rows of a test carry small numbers, and Ids() turns a result into
 * the sequence of those numbers, so that one expected vector checks content and order together.
 * Database tests insert rows through the fixture, act through a list or UpdateStepsToDB, then read
 * back with a second load or with SQL counts. Failures are provoked by a trigger that refuses one
 * row or by dropping the table, and the log is read to see what was reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "planif_db.h"
#include "planning/steps_store.h"
#include "planning/u_planif_basis.h"

namespace tarnivo {
namespace {

using test::PlanifDbTest;

// With its defaults this gives an unplanned step: "-1" as resource and tour and -1 as order, the
// same marks that the database tests find on unplanned rows.
std::unique_ptr<TPlanifDetail> Step(int iId, const std::string& sRes = "-1", const std::string& sTour = "-1",
                                    int iOrder = -1) {
  return test::NewStep({.iId = iId, .sRes = sRes, .sTour = sTour, .iOrder = iOrder});
}

// Gives the numbers in the list's present order, duplicates included, so comparing the result also
// checks the sort.
std::vector<int> Ids(const TPlanifDetailList& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.GetItem(i)->iId);
  return ids;
}

// The number 2 is added twice on purpose: a lookup by number must give the first of the two, and a
// delete by pointer must take that very object and leave its twin. The null is ignored, hence a
// count of 3 after four calls.
TEST(PlanifDetailList, OwnsAndHandsBackItsSteps) {
  TPlanifDetailList list;
  list.Add(Step(1));
  list.Add(Step(2));
  list.Add(Step(2));
  list.Add(nullptr);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(3), nullptr);
  EXPECT_EQ(list.GetItemById(2), list.GetItem(1));
  EXPECT_EQ(list.GetItemById(9), nullptr);

  TPlanifDetail* second = list.GetItem(1);
  // Delete hands the ownership back, so the step outlives its removal and its address can still be
  // compared. The second call with the same pointer finds nothing, although another step numbered
  // 2 remains: the match is by address, not by number.
  std::unique_ptr<TPlanifDetail> taken = list.Delete(second);
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Delete(second), nullptr);
  // An int argument is a position, not a step number: 5 is past the end and gives null, while 0
  // takes the first step, which is number 1.
  EXPECT_EQ(list.Delete(5), nullptr);
  EXPECT_EQ(list.Delete(0)->iId, 1);
  list.ClearList();
  EXPECT_EQ(list.Count(), 0);
}

TEST(PlanifDetailList, FindsByExactCodeAndValidity) {
  TPlanifDetailList list;
  for (int i = 1; i <= 3; ++i) {
    auto s = Step(i);
    // Each of the first two steps misses the searched key by one thing: step 1 by the case of its
    // code, step 2 by its end (11 instead of 12). Only step 3, at position 2, matches "ABC", 10,
    // 12.
    s->sCode = i == 1 ? "abc" : "ABC";
    s->dtFrom = 10;
    s->dtTo = i == 2 ? 11 : 12;
    list.Add(std::move(s));
  }
  EXPECT_EQ(list.GetItemByNameFromTo("ABC", 10, 12), list.GetItem(2));
  EXPECT_EQ(list.GetItemByNameFromTo("ABC", 10, 13), nullptr);
}

TEST(PlanifDetailList, TourOrderComparesCodesAsTextWithCase) {
  TPlanifDetailList list;
  list.Add(Step(1, "2", "A", 1));
  // Orders 10 and 2 share resource "10" and tour "A", so this pair tells a numeric sort from a
  // text sort: as text, "10" would come before "2" and step 2 before step 3.
  list.Add(Step(2, "10", "A", 10));
  list.Add(Step(3, "10", "A", 2));
  list.Add(Step(4, "10", "a", 1));
  list.Add(Step(5, "1", "Z", 5));
  list.OrderByTourOrder();
  // "1" < "10" < "2"; "A" < "a"; orders as numbers.
  EXPECT_EQ(Ids(list), (std::vector<int>{5, 3, 2, 4, 1}));
}

// Steps taken into a list that a load ordered (resource, tour, order, number) and that was
// changed where it stands since: with any added, the list is in that order again, whatever
// the changes; with none, it is left as it stands.
TEST(PlanifDetailList, TakenStepsLeaveTheListInLoadOrder) {
  // Plain values stand in for steps here because steps are held by unique_ptr, which cannot be
  // copied out of a braced list; each case builds its own from them.
  struct TStep {
    int iId;
    std::string sRes, sTour;
    int iOrder;
  };
  struct Case {
    const char* sName;
    std::vector<TStep> list, fresh;
    std::vector<int> ids;
  };
  const std::vector<TStep> loaded = {{1, "-1", "-1", -1}, {2, "1", "A", 1}, {3, "1", "A", 2},
                                     {4, "1", "B", 1},    {5, "2", "A", 1}, {6, "2", "A", 2}};
  // A step is new when its number is not in the list yet; otherwise it replaces the content of the
  // one held. In the first case 11 and 13 (tour "A", orders 3 and 4) go after 3, then 12 follows
  // because "AA" sorts between "A" and "B". In the last case number 3 is already held, so nothing
  // is added and no sort takes place: 2 stays ahead of 3 despite its higher order.
  const std::vector<Case> cases = {
      {"added at the start, between tours, inside one and at the end",
       loaded,
       {{20, "2", "A", 3}, {10, "-1", "-1", -1}, {11, "1", "A", 3}, {12, "1", "AA", 1}, {13, "1", "A", 4}},
       {1, 10, 2, 3, 11, 13, 12, 4, 5, 6, 20}},
      {"a tour renumbered where it stands",
       {{1, "-1", "-1", -1}, {2, "1", "A", 3}, {3, "1", "A", 1}, {4, "1", "A", 2}, {5, "2", "A", 1}},
       {{9, "1", "A", 4}},
       {1, 3, 4, 2, 9, 5}},
      {"a step unplanned where it stands, one heading the list out of place",
       {{7, "3", "Z", 1}, {1, "-1", "-1", -1}, {2, "1", "A", 1}, {3, "-1", "-1", -1}, {5, "2", "A", 1}},
       {{9, "1", "A", 2}},
       {1, 3, 2, 9, 5, 7}},
      {"a step taken in place with another order, and one added",
       loaded,
       {{2, "1", "A", 5}, {9, "2", "A", 3}},
       {1, 3, 2, 4, 5, 6, 9}},
      {"nothing added: a list out of order stays so", {{2, "1", "A", 3}, {3, "1", "A", 1}}, {{3, "1", "A", 1}}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TPlanifDetailList list, fresh;
    for (const TStep& s : c.list) list.Add(Step(s.iId, s.sRes, s.sTour, s.iOrder));
    for (const TStep& s : c.fresh) fresh.Add(Step(s.iId, s.sRes, s.sTour, s.iOrder));
    // The addresses are noted before the merge, since they can't be told apart from replaced
    // objects afterwards. Code that keeps raw pointers to steps relies on a merge never swapping
    // the objects.
    std::vector<const TPlanifDetail*> held;
    for (const auto& s : list) held.push_back(s.get());
    list.TakeSteps(fresh);
    // The source list ends empty even when a step of it only refreshed one already held.
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_EQ(Ids(list), c.ids);
    // The steps held keep their addresses.
    for (const TPlanifDetail* s : held) EXPECT_EQ(list.GetItemById(s->iId), s);
  }
}

TEST(PlanifDetailList, WindowSortsUseTheOtherBoundForTies) {
  TPlanifDetailList list;
  // Steps 2 and 3 share the sooner bound 480 and are separated by the later one, 600 before 900.
  // Steps 1 and 4 share the later bound 700 and are separated by the sooner one, 300 before 600.
  const std::vector<std::pair<int, int>> windows = {{600, 700}, {480, 900}, {480, 600}, {300, 700}};
  int iId = 1;
  for (auto [so, la] : windows) {
    auto s = Step(iId++);
    s->iBeginSooner = so;
    s->iBeginLater = la;
    list.Add(std::move(s));
  }
  list.OrderBySooner();
  EXPECT_EQ(Ids(list), (std::vector<int>{4, 3, 2, 1}));
  list.OrderByLater();
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 4, 1, 2}));
}

TEST(PlanifDetailList, EqualStartsAreOrderedByDistanceOnlyWithAReference) {
  // The reference at latitude 46.9 is 0.1 degree from b and 1.1 from a, so at equal starts b comes
  // first. Without a reference the two compare as equal.
  TPlanifDetail a, b;
  a.dtStart = b.dtStart = 46000.5;
  a.dLati = 48.0;
  b.dLati = 47.0;
  EXPECT_EQ(CompareByStartDate(a, b), 0);
  TPlanifDetail ref;
  ref.dLati = 46.9;
  EXPECT_GT(CompareByStartDate(a, b, &ref), 0);
  EXPECT_LT(CompareByStartDate(b, a, &ref), 0);
  b.dtStart = 46000.25;
  EXPECT_GT(CompareByStartDate(a, b, &ref), 0);

  // The list's sort keeps its reference to itself: a sort without one keeps equal starts in place.
  TPlanifDetailList list;
  for (const auto& [id, lat] : {std::pair{1, 48.0}, std::pair{2, 47.0}, std::pair{3, 47.5}}) {
    auto s = std::make_unique<TPlanifDetail>();
    s->iId = id;
    s->dLati = lat;
    s->dtStart = 46000.5;
    list.Add(std::move(s));
  }
  // From 46.9 the distances in latitude are 1.1, 0.1 and 0.6 degrees for steps 1, 2 and 3, which
  // gives 2, 3, 1.
  list.OrderByStartDate(&ref);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1}));
  list.OrderByStartDate();
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1}));
}

TEST(PlanifDetailList, DistanceFromTheLastStep) {
  TPlanifDetailList list;
  TPlanifDetail far;
  far.dLongi = 1;
  // An empty list has no last step to measure from, so the distance is 0 and not an error; a null
  // step gives 0 as well.
  EXPECT_DOUBLE_EQ(list.GetDistanceFromLastStep(&far), 0);
  list.Add(Step(1));
  EXPECT_DOUBLE_EQ(list.GetDistanceFromLastStep(nullptr), 0);
  // One degree of longitude along the equator on a sphere of radius 6378137 m: 6378137 * pi / 180
  // = 111319.49 m.
  EXPECT_NEAR(list.GetDistanceFromLastStep(&far), 111319.49, 0.01);
}

TEST(PlanifDetailList, ToursAreTheDistinctKeysWhateverTheirCase) {
  TPlanifDetailList list;
  list.Add(Step(1, "A", "1", 1));
  list.Add(Step(2, "A", "1", 2));
  list.Add(Step(3, "B", "1", 1));
  list.Add(Step(4, "a", "1", 1));
  // Position 2 is step 3, the only one of resource "B", so the 7 must show up on the second tour
  // alone.
  list.GetItem(2)->iTicketId = 7;
  TArrayOfPlanifTour tours;
  // A tour left over from an earlier build: the result must hold the two tours of the list and not
  // this one as well.
  tours.push_back(std::make_unique<TPlanifTour>());
  BuildPlanifTours(list, tours);
  // Four steps give two tours: "a" falls in with "A", whose spelling is kept as the first met.
  // TTourStepIndex below is stricter and keeps "a" and "A" apart.
  ASSERT_EQ(tours.size(), 2u);
  EXPECT_EQ(tours[0]->sResCode, "A");
  EXPECT_EQ(tours[0]->sTourCode, "1");
  EXPECT_EQ(tours[0]->iTicketId, 1);
  EXPECT_EQ(tours[1]->sResCode, "B");
  EXPECT_EQ(tours[1]->iTicketId, 7);
  EXPECT_TRUE(tours[1]->bIsRealResource);
  EXPECT_EQ(tours[1]->iGeoQualityMax, 100);
  // The build sets the keys of a tour but doesn't count its steps, although resource "B" has one.
  EXPECT_EQ(tours[1]->iNbStep, 0);
}

// The same reading for an array of raw pointers, which is what the tour index answers with.
std::vector<int> Ids(const TArrayOfPlanifDetail& steps) {
  std::vector<int> ids;
  for (const TPlanifDetail* s : steps) ids.push_back(s->iId);
  return ids;
}

TEST(TourStepIndex, EachTourHasItsStepsInListOrderByTheExactCodes) {
  TPlanifDetailList list;
  list.Add(Step(1, "A", "1", 2));
  list.Add(Step(2, "B", "1", 1));
  list.Add(Step(3, "A", "1", 1));  // apart from the tour's first step: still its own
  list.Add(Step(4, "a", "1", 1));
  list.Add(Step(5, "A", "2", 1));
  list.Add(Step(6));
  const TTourStepIndex index(&list);
  struct Case {
    const char *res, *tour;
    std::vector<int> ids;
  };
  // Tour "A"/"1" gives 1 then 3, as they stand in the list, although their orders are 2 and 1. The
  // pair "A1" and "" guards the key: two codes simply joined would make it the same as "A" and
  // "1".
  for (const Case& c : {Case{"A", "1", {1, 3}}, Case{"a", "1", {4}}, Case{"B", "1", {2}}, Case{"A", "2", {5}},
                        Case{"-1", "-1", {6}}, Case{"B", "2", {}}, Case{"A1", "", {}}}) {
    SCOPED_TRACE(std::string(c.res) + "|" + c.tour);
    EXPECT_EQ(Ids(index.Steps(c.res, c.tour)), c.ids);
  }
  EXPECT_TRUE(TTourStepIndex(nullptr).Steps("A", "1").empty());
}

class PlanifDetailListDbTest : public PlanifDbTest {
protected:
  // Stores one row. For the unplanned resource code, the tour and order arguments are overridden
  // with the unplanned marks, so a test can't insert a row that is half planned.
  void Insert(int iTicket, int iId, const std::string& sRes, double dtStart, double dtFrom, double dtTo,
              int iQuality = 50, const std::string& sTour = "T", int iOrder = 1) {
    const bool bPlanned = sRes != kUnplannedCode;
    test::InsertStep({.iTicket = iTicket,
                      .iId = iId,
                      .sRes = sRes,
                      .sTour = bPlanned ? sTour : kUnplannedCode,
                      .iOrder = bPlanned ? iOrder : kUnplannedOrder,
                      .iGeocoded = iQuality,
                      .dtStart = dtStart,
                      .dtFrom = dtFrom,
                      .dtTo = dtTo});
  }
};

TEST_F(PlanifDetailListDbTest, RangeLoadsReadRunOneWithInclusiveBounds) {
  Insert(1, 1, "-1", 0, 10, 12);              // unplanned, valid 10..12
  Insert(1, 2, "5", 13, 0, 0, 50, "T", 2);    // planned, starts exactly at the range's end
  Insert(1, 3, "5", 12, 0, 0, 50, "T", 1);    // planned, starts exactly at the range's start
  Insert(1, 4, "5", 14, 10, 20, 50, "U", 1);  // planned outside, validity overlapping
  Insert(1, 8, "5", 15, 12, 13, 50, "T", 3);  // valid in the range, carried past it: with its tour
  Insert(1, 9, "5", 20, 20, 20, 50, "T", 1);  // the same codes on a day of their own: not with it
  Insert(1, 5, "-1", 0, 10, 12, 0);           // below the quality
  Insert(7, 6, "-1", 0, 10, 12);              // another run
  Insert(1, 7, "-1", 0, 13, 14);              // unplanned, valid from the range's end
  struct Case {
    int iTicket;
    double dtFrom, dtTo;
    int iQuality;
    std::vector<int> ids;
  };
  // A range with dates reads run 1 even when run 7 is asked for; with 0 and 0 the run asked for is
  // read whole, which gives row 6. Range 8..10 is empty because row 1 becomes valid only at its
  // end, while 12..13 takes it, valid up to the start. Row 4 stays out of 12..13, since a planned
  // step goes by its start (14) and not by its validity. Quality 0 lets in row 5.
  for (const Case& c : {Case{7, 12, 13, 1, {1, 3, 2, 8}}, Case{1, 8, 10, 1, {}}, Case{1, 12, 13, 0, {1, 5, 3, 2, 8}},
                        Case{1, 15, 16, 0, {3, 2, 8}}, Case{1, 20, 20, 0, {9}}, Case{7, 0, 0, 0, {6}},
                        Case{1, 0, 99, 40, {1, 7, 3, 9, 2, 8, 4}}}) {
    SCOPED_TRACE(testing::Message() << c.iTicket << " " << c.dtFrom << ".." << c.dtTo);
    TPlanifDetailList list;
    // A step from before the load; it must be gone afterwards, as a load replaces the content.
    list.Add(Step(99));
    ASSERT_TRUE(list.LoadFromDB(c.iTicket, c.dtFrom, c.dtTo, c.iQuality, MainPlanifDb()));
    std::vector<int> ids = Ids(list);
    // Rows come ordered by resource code, then tour and order: the unplanned "-1" first.
    EXPECT_EQ(ids, c.ids);
  }
}

// A day's tour is whole whatever its steps' validities; the same codes on a later day, headed
// there by a step of order 1, are that day's tour.
TEST_F(PlanifDetailListDbTest, ARangeLoadsEachTourItSelectsWhole) {
  Insert(1, 10, "6", 12.3, 12, 12, 50, "W", 1);
  Insert(1, 11, "6", 13.3, 13, 13, 50, "W", 2);  // made valid only from the next day, timed there
  Insert(1, 12, "6", 13.4, 12, 12, 50, "W", 3);  // carried after it
  Insert(1, 13, "6", 14.3, 14, 14, 50, "W", 1);  // a copy of the day on day 14
  Insert(1, 14, "6", 14.4, 14, 14, 50, "W", 2);
  Insert(1, 15, "6", 16.3, 12, 16, 50, "W", 1);  // another copy, its validity spanning the days
  struct Case {
    double dtFrom, dtTo;
    std::vector<int> ids;
  };
  // Range 13..14 starts after step 10 but still gets it, because 11 and 12 belong to its tour.
  // Range 12..15 takes two days with the same codes, and their steps interleave by order: 10 and
  // 13 (order 1), 11 and 14 (order 2), then 12. Row 15 stays out of it, for it starts at 16.3
  // although it is valid from 12.
  for (const Case& c : {Case{12, 13, {10, 11, 12}}, Case{13, 14, {10, 11, 12}}, Case{14, 15, {13, 14}},
                        Case{16, 17, {15}}, Case{12, 15, {10, 13, 11, 14, 12}}}) {
    SCOPED_TRACE(testing::Message() << c.dtFrom << ".." << c.dtTo);
    TPlanifDetailList list;
    ASSERT_TRUE(list.LoadFromDB(1, c.dtFrom, c.dtTo, 0, MainPlanifDb()));
    EXPECT_EQ(Ids(list), c.ids);
  }
}

TEST_F(PlanifDetailListDbTest, TourLoadsFollowTheOrder) {
  Insert(1, 1, "5", 12, 10, 12, 50, "T", 3);
  Insert(1, 2, "5", 12, 10, 12, 50, "T", 1);
  Insert(1, 3, "5", 12, 10, 12, 50, "U", 2);
  Insert(1, 4, "5", 12, 14, 15, 50, "T", 2);
  Insert(1, 5, "6", 12, 10, 12, 50, "T", 2);
  Insert(3, 6, "5", 12, 10, 12, 50, "T", 2);
  TPlanifDetailList list;
  // Run 3 is asked for, but with dates run 1 is read here too. Row 4 starts at 12 like the others
  // and is left out by its validity, 14..15; rows 3 and 5 differ by tour or resource. With 0 and
  // 0, the next load reads run 3 itself.
  ASSERT_TRUE(list.LoadFromDB(3, 11, 12, 0, "5", "T", MainPlanifDb()));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
  ASSERT_TRUE(list.LoadFromDB(3, 0, 0, 0, "5", "T", MainPlanifDb()));
  EXPECT_EQ(Ids(list), (std::vector<int>{6}));
}

// The rows of some steps taken into a loaded list: a step the list holds takes its stored row in
// place (whoever points at it sees the row), the others join it where a load would put them.
TEST_F(PlanifDetailListDbTest, StepsLoadedByIdJoinALoadedListInItsOrder) {
  Insert(1, 1, "5", 12, 10, 12, 50, "T", 2);
  Insert(1, 2, "-1", 0, 10, 12);
  Insert(1, 3, "5", 12, 10, 12, 50, "T", 1);
  Insert(1, 4, "5", 12, 10, 12, 50, "T", 3);
  Insert(3, 5, "-1", 0, 10, 12);
  TPlanifDetailList list;
  ASSERT_TRUE(list.LoadFromDB(1, 10, 12, 0, MainPlanifDb()));
  // The owner returned is dropped at once, which destroys the step; steps 3 and 2 are now in the
  // database only, so the merge has to add them back.
  list.Delete(list.GetItemById(3));
  list.Delete(list.GetItemById(2));
  TPlanifDetail* held = list.GetItemById(1);
  held->iQuantity = 7;  // a copy that its row no longer says
  TPlanifDetailList fresh;
  // Number 5 belongs to run 3 and 99 doesn't exist; neither makes the load fail. The result is
  // ordered by number, not by tour, so placing the steps is left to TakeSteps.
  ASSERT_TRUE(fresh.LoadByIds(1, {3, 2, 1, 5, 99}, MainPlanifDb()));
  EXPECT_EQ(Ids(fresh), (std::vector<int>{1, 2, 3}));  // run 1's only, by number
  list.TakeSteps(fresh);
  EXPECT_EQ(fresh.Count(), 0);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(list.GetItemById(1), held);
  // The row was inserted without a quantity, so the stored 0 replaces the 7 set in memory.
  EXPECT_EQ(held->iQuantity, 0);
}

TEST_F(PlanifDetailListDbTest, AFailingLoadIsLoggedAndFalse) {
  // Without its table each query fails. Both forms of the load answer false instead of throwing,
  // and each writes one log line with the same prefix.
  Exec("DROP TABLE TBPLANIFDETAIL");
  TPlanifDetailList list;
  EXPECT_FALSE(list.LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
  EXPECT_FALSE(list.LoadFromDB(1, 0, 0, 0, "5", "T", MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  // rfind with position 0 can only match at the very start, so this tests a prefix.
  for (const auto& row : rows) EXPECT_EQ(row.sDetail.rfind("TPlanifDetailList.LoadFromDB/ERROR: ", 0), 0u);
}

TEST_F(PlanifDetailListDbTest, ThePlanningPassKeepsWhatItStoredBeforeAFailure) {
  TPlanifDetailList list;
  for (int i = 1; i <= 5; ++i) {
    Insert(1, i, "-1", 0, 10, 12);
    auto s = Step(i, "R", "T", i);
    s->dKMBefore = i * 1.5;
    s->dTimeAfter = i * 0.01;
    s->dResLati = 45;
    list.Add(std::move(s));
  }
  // The trigger aborts the update of step 4 alone. Steps 1 to 3 must stay stored and step 5 must
  // not be written: this pass goes row by row and stops at the first failure, unlike
  // UpdateStepsToDB, which keeps nothing.
  Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID = 4 "
      "BEGIN SELECT RAISE(ABORT, 'step 4 refused'); END;");
  EXPECT_FALSE(list.UpdateOnlyResAndTourToDB2(MainPlanifDb()));
  TPlanifDetailList stored;
  ASSERT_TRUE(stored.LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
  for (int i = 0; i < stored.Count(); ++i) {
    const TPlanifDetail& s = *stored.GetItem(i);
    SCOPED_TRACE(s.iId);
    if (s.iId <= 3) {
      EXPECT_EQ(s.sResCode, "R");
      EXPECT_EQ(s.iStepOrder, s.iId);
      EXPECT_DOUBLE_EQ(s.dKMBefore, s.iId * 1.5);
      EXPECT_DOUBLE_EQ(s.dTimeAfter, s.iId * 0.01);
      EXPECT_DOUBLE_EQ(s.dResLati, 45);
    } else {
      EXPECT_EQ(s.sResCode, "-1");
    }
  }
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].sDetail.find("step 4 refused"), std::string::npos);

  Exec("DROP TRIGGER refuse");
  // The list still holds its steps after the failure, so the same call can be repeated and now
  // stores the five, the first three once more.
  EXPECT_TRUE(list.UpdateOnlyResAndTourToDB2(MainPlanifDb()));
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE PLNDRESOURCECODE='R'"), "5");
  EXPECT_TRUE(TPlanifDetailList().UpdateOnlyResAndTourToDB2(MainPlanifDb()));
}

TEST_F(PlanifDetailListDbTest, MultipleDeleteRemovesOnlyTheGivenNumbers) {
  // Step 4 goes into run 2, to show that a delete goes by step number alone, whatever the run.
  for (int i = 1; i <= 4; ++i) Insert(i == 4 ? 2 : 1, i, "-1", 0, 10, 12);
  TPlanifDetailList list;
  // No numbers means nothing to delete and success, not a delete of the whole table.
  EXPECT_TRUE(list.MultipleDelete({}, MainPlanifDb()));
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL"), "4");
  // A number without a row, 99, doesn't turn the answer to false.
  EXPECT_TRUE(list.MultipleDelete({2, 4, 99}, MainPlanifDb()));
  EXPECT_EQ(Value("SELECT group_concat(PLNDID) FROM (SELECT PLNDID FROM TBPLANIFDETAIL ORDER BY PLNDID)"), "1,3");
  Exec("DROP TABLE TBPLANIFDETAIL");
  // The answer is discarded here: what is checked is that the failing delete doesn't throw.
  EXPECT_NO_THROW((void)list.MultipleDelete({1}, MainPlanifDb()));  // answers its failure
}

TEST_F(PlanifDetailListDbTest, WholeListUpdatesStoreEveryStep) {
  Insert(1, 1, "-1", 0, 10, 12);
  Insert(1, 2, "-1", 0, 10, 12);
  TPlanifDetailList list;
  ASSERT_TRUE(list.LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
  for (int i = 0; i < list.Count(); ++i) {
    list.GetItem(i)->sResCode = "Z";
    list.GetItem(i)->sLabel = "L" + std::to_string(i);
  }
  // Resource and label are both changed in memory, but this store writes the resource and leaves
  // the label empty in the rows; the label gets there only with UpdateToDB below.
  EXPECT_TRUE(list.UpdateOnlyResAndTourToDB(MainPlanifDb()));
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE PLNDRESOURCECODE='Z' AND PLNDLABEL=''"), "2");
  EXPECT_TRUE(list.UpdateToDB(MainPlanifDb()));
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE PLNDLABEL LIKE 'L%'"), "2");
}

TEST_F(PlanifDetailListDbTest, StepsWrittenTogetherAreStoredWholeOrNotAtAll) {
  TPlanifDetailList list;
  for (int i = 1; i <= 4; ++i) {
    Insert(1, i, "-1", 0, 10, 12);
    auto s = Step(i, "R", "T", i);
    s->sLabel = "L" + std::to_string(i);
    s->dKMAfter = i * 2.5;
    list.Add(std::move(s));
  }
  // The array borrows the steps, which the list goes on owning, so the list must outlive it.
  TArrayOfPlanifDetail steps;
  for (const auto& s : list) steps.push_back(s.get());
  const auto stored = [&](const char* sWhere) {
    return Value(std::string("SELECT count(*) FROM TBPLANIFDETAIL WHERE ") + sWhere);
  };
  // The third row is refused: the two before it are not kept either.
  Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID = 3 "
      "BEGIN SELECT RAISE(ABORT, 'step 3 refused'); END;");
  EXPECT_FALSE(UpdateStepsToDB(steps, MainPlanifDb()));
  // All four rows are as inserted, steps 1 and 2 included, which had been written before the
  // refusal.
  EXPECT_EQ(stored("PLNDRESOURCECODE='-1' AND PLNDLABEL=''"), "4");
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sDetail.rfind("UpdateStepsToDB/ERROR: ", 0), 0u);
  EXPECT_NE(rows[0].sDetail.find("step 3 refused"), std::string::npos);

  Exec("DROP TRIGGER refuse");
  EXPECT_TRUE(UpdateStepsToDB(steps, MainPlanifDb()));
  // The values were derived from the step number, so one condition on PLNDID checks each row
  // against its own step; row 2, for instance, must hold order 2, label L2 and 5.0 km.
  EXPECT_EQ(stored("PLNDRESOURCECODE='R' AND PLNDTOURCODE='T' AND PLNDSTEPORDER=PLNDID AND PLNDLABEL='L'||PLNDID "
                   "AND PLNDKMAFTER=PLNDID*2.5"),
            "4");
  EXPECT_TRUE(UpdateStepsToDB({}, MainPlanifDb()));

  // Told of each row; stopped at the third, it leaves none of them and logs nothing.
  for (const auto& s : list) s->sLabel = "M";
  std::vector<std::size_t> told;
  // The callback gets the number of rows written so far, and answering false cancels the store. It
  // notes the count before answering, so 3 is recorded and 4 is never reached.
  EXPECT_FALSE(UpdateStepsToDB(steps, MainPlanifDb(), [&](std::size_t iRows) {
    told.push_back(iRows);
    return iRows < 3;
  }));
  EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(stored("PLNDLABEL='M'"), "0");
  // The one line is that of the refused row above: a stop asked for by the caller isn't logged as
  // an error.
  EXPECT_EQ(LogRows().size(), 1u);
  EXPECT_TRUE(UpdateStepsToDB(steps, MainPlanifDb(), [](std::size_t) { return true; }));
  EXPECT_EQ(stored("PLNDLABEL='M'"), "4");
}

// A store of times writes what a timing sets and leaves every other column as the row holds it
// (another program's label, the codes and orders), whole or not at all as the store of rows.
TEST_F(PlanifDetailListDbTest, AStoreOfTimesWritesWhatATimingSetsAndNothingElse) {
  TPlanifDetailList list;
  for (int i = 1; i <= 3; ++i) {
    Insert(1, i, "R", 10.25, 10, 12, 50, "T", i);
    // Codes and orders differ from those of the row (Q, U and 10 + i against R, T and i), so that
    // a store writing too many columns would show.
    auto s = Step(i, "Q", "U", 10 + i);  // codes and orders in memory that the store leaves
    s->iTicketId = 1;
    s->sLabel = "L";
    s->dtStart = 11.5 + i;
    s->dKMBefore = 1.5 * i;
    s->dTimeBefore = 0.01 * i;
    s->dKMAfter = 2.5 * i;
    s->dTimeAfter = 0.02 * i;
    s->iDelay = i;
    s->iEarliness = 2 * i;
    s->iWaitingPeriod = 3 * i;
    s->iBreakOnRoad = 4 * i;
    s->iBreakAtTourPoint = 5 * i;
    s->sLastStatus = kStepStatusPlanned;
    s->dtLastStatusChange = 46000.5;
    list.Add(std::move(s));
  }
  // Changes the rows behind the list, whose steps still say "L"; the label must survive the store.
  Exec("UPDATE TBPLANIFDETAIL SET PLNDLABEL='theirs'");
  TArrayOfPlanifDetail steps;
  for (const auto& s : list) steps.push_back(s.get());
  const auto stored = [&](const char* sWhere) {
    return Value(std::string("SELECT count(*) FROM TBPLANIFDETAIL WHERE ") + sWhere);
  };
  // Each column has its own multiple of the step number, so two swapped columns would be noticed:
  // step 2 has delay 2, earliness 4 and waiting period 6. The real values are compared exactly,
  // which works because the SQL repeats the multiplications of the loop.
  const char* kTimes =
      "PLNDDTSTART=11.5+PLNDID AND PLNDKMBEFORE=1.5*PLNDID AND PLNDTIMEBEFORE=0.01*PLNDID AND "
      "PLNDKMAFTER=2.5*PLNDID AND PLNDTIMEAFTER=0.02*PLNDID AND PLNDDELAY=PLNDID AND PLNDEARLINESS=2*PLNDID AND "
      "PLNDWAITINGPERIOD=3*PLNDID AND PLNDBREAKPERIODONROAD=4*PLNDID AND PLNDBREAKPERIODATTOURPOINT=5*PLNDID AND "
      "PLNDLASTSTATUS='Planifié' AND PLNDLASTDATE=46000.5";
  const char* kUntouched = "PLNDLABEL='theirs' AND PLNDRESOURCECODE='R' AND PLNDTOURCODE='T' AND PLNDSTEPORDER=PLNDID";

  Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID = 3 "
      "BEGIN SELECT RAISE(ABORT, 'step 3 refused'); END;");
  // The empty braces mean no callback, so the store runs without reporting its rows.
  EXPECT_FALSE(UpdateStepsToDB(steps, MainPlanifDb(), {}, TStepColumns::scTimes));
  // The three rows keep the start they were inserted with, rows 1 and 2 included: the refusal of
  // row 3 undoes them.
  EXPECT_EQ(stored("PLNDDTSTART=10.25"), "3");
  Exec("DROP TRIGGER refuse");

  std::vector<std::size_t> told;
  EXPECT_TRUE(UpdateStepsToDB(
      steps, MainPlanifDb(),
      [&](std::size_t iRows) {
        told.push_back(iRows);
        return true;
      },
      TStepColumns::scTimes));
  EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(stored(kTimes), "3");
  EXPECT_EQ(stored(kUntouched), "3");
}

}  // namespace
}  // namespace tarnivo
