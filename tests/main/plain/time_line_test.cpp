// The time line of a tour: its range and divisions, its legs and step bars, its depot hints.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/time_line.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

// Puts the tours on one fixed day, so that the cases differ by hour and minute alone.
TDateTime At(int h, int m) { return EncodeDateTime(2024, 3, 12, h, m, 0, 0); }

std::unique_ptr<TPlanifDetail> Step(int iId, const std::string& sTour, TDateTime dtStart, double dKMBefore) {
  auto s = std::make_unique<TPlanifDetail>();
  s->iId = iId;
  s->sLabel = "Etape " + IntToStr(iId);
  s->sResCode = "3";
  s->sTourCode = sTour;
  s->dtStart = dtStart;
  s->dDuration = 30;
  // A leg's time is a fraction of a day, while dDuration above is in minutes: a step at 08:00
  // lasting 30 ends at 08:30.
  s->dTimeBefore = 20 / kMinsPerDay;
  s->dKMBefore = dKMBefore;
  s->dKMAfter = 7.6;
  s->sCodePays = "FR";
  s->sCodePostal = "75004";
  s->sCity = "Paris";
  s->sAddress = "rue de Rivoli";
  s->sLastStatus = "Planifié";
  return s;
}

TPlanifTour Tour(TDateTime dtBegin, TDateTime dtEnd, const std::string& sRes = "3") {
  TPlanifTour t;
  t.sResCode = sRes;
  t.sTourCode = "T1";
  t.dtBegin = dtBegin;
  t.dtEnd = dtEnd;
  return t;
}

TResourceDetail Resource(bool bSameDepot) {
  TResourceDetail r;
  r.sCodePays = "FR";
  r.sCodePostal = "94150";
  r.sCity = "Rungis";
  r.sAddress = "avenue de la Gare";
  r.sDestCodePays = "FR";
  r.sDestCodePostal = "93200";
  r.sDestCity = "Saint-Denis";
  r.sDestAddress = "quai de Seine";
  // Both addresses are filled in whatever the flag says, so iIsSameDepDest alone decides which one
  // the end depot's hint shows.
  r.iIsSameDepDest = bSameDepot ? 1 : 0;
  return r;
}

TEST(TimeLineTest, TheDateRangeBeforeAnyTour) {
  TTimeLine line;
  line.AddTimeLineSection("", "x", At(8, 0), At(9, 0));
  const int iDay = static_cast<int>(DateOf(At(0, 0)));
  // Starting again from a date range drops the section added above. Two days of 24 hours give 48
  // divisions.
  line.InitTimeLine(iDay, iDay + 2);
  EXPECT_TRUE(line.aSections.empty());
  EXPECT_TRUE(line.aIndicators.empty());
  EXPECT_EQ(line.dtRangeFrom, iDay);
  EXPECT_EQ(line.dtRangeTo, iDay + 2);
  EXPECT_EQ(line.iDivisions, 48);
  EXPECT_EQ(line.iSubDivisions, 2);
  EXPECT_EQ(line.iDivisionTicks, 15);
  EXPECT_EQ(line.iSubDivisionTicks, 5);
}

TEST(TimeLineTest, WholeHoursAroundTheTour) {
  TTimeLine line;
  // The range is widened to whole hours: 07:40 goes down to 07:00 and 16:10 up to 17:00, which
  // leaves 10 divisions of one hour.
  line.AddTimeLineDepotSections({}, {}, At(7, 40), At(16, 10));
  EXPECT_DOUBLE_EQ(line.dtRangeFrom, At(7, 0));
  EXPECT_NEAR(line.dtRangeTo, At(17, 0), 1e-9);
  EXPECT_EQ(line.iDivisions, 10);
  ASSERT_EQ(line.aIndicators.size(), 2u);
  EXPECT_EQ(line.aIndicators[0].eShape, TTimeLineShape::tsTriangleUp);
  EXPECT_EQ(line.aIndicators[1].eShape, TTimeLineShape::tsTriangleDown);
}

TEST(TimeLineTest, DepotHints) {
  struct Case {
    const char* sName;
    const TResourceDetail* res;
    std::string sStart, sEnd;
  };
  const TResourceDetail same = Resource(true), other = Resource(false);
  const Case cases[] = {
      {"returns to its start", &same, "DEPOT  [07:40] \r\nFR-94150 Rungis\r\navenue de la Gare",
       "DEPOT  [16:10] \r\nFR-94150 Rungis\r\navenue de la Gare"},
      {"returns elsewhere", &other, "DEPOT  [07:40] \r\nFR-94150 Rungis\r\navenue de la Gare",
       "DEPOT  [16:10] \r\nFR-93200 Saint-Denis\r\nquai de Seine"},
      {"resource not loaded", nullptr, "DEPOT  [07:40] \r\n- \r\n", "DEPOT  [16:10] \r\n- \r\n"},
  };
  for (const Case& c : cases) {
    TTimeLine line;
    TPlanifDetailList steps;
    // With no steps in the list the tour keeps its two depot marks and draws no leg between them.
    // A null resource still gives both hints, with a dash in place of the town.
    DrawTour(line, Tour(At(7, 40), At(16, 10)), c.res, &steps, 0, 1);
    ASSERT_EQ(line.aIndicators.size(), 2u) << c.sName;
    EXPECT_EQ(line.aIndicators[0].sHint, c.sStart) << c.sName;
    EXPECT_EQ(line.aIndicators[1].sHint, c.sEnd) << c.sName;
    EXPECT_TRUE(line.aSections.empty()) << c.sName;
  }
}

TEST(TimeLineTest, LegsAndStepsOfTheTourOnly) {
  TPlanifDetailList steps;
  steps.Add(Step(1, "T1", At(8, 0), 10.4));
  steps.Add(Step(2, "T2", At(9, 0), 3));  // another tour between the tour's steps
  steps.Add(Step(3, "T1", At(10, 0), 4.5));
  const TResourceDetail res = Resource(true);
  TTimeLine line;
  DrawTour(line, Tour(At(7, 40), At(11, 0)), &res, &steps, 0, 1);
  // Two steps of T1 make leg, bar, leg, bar, leg: one leg before each step and a closing one to
  // the depot. Step 2 belongs to T2 and adds nothing, though it lies between them in the list.
  ASSERT_EQ(line.aSections.size(), 5u);
  const TTimeLineSection& first = line.aSections[0];
  EXPECT_TRUE(first.bLeg);
  // The hint carries whole kilometres: 10.4 before step 1 shows as 10, and the 7.6 after the last
  // step shows as 8 on the closing leg.
  EXPECT_EQ(first.sHint, "10 km");
  EXPECT_DOUBLE_EQ(first.dtStart, At(7, 40));
  EXPECT_NEAR(first.dtEnd, At(8, 0), 1e-9);
  const TTimeLineSection& bar = line.aSections[1];
  EXPECT_FALSE(bar.bLeg);
  EXPECT_EQ(bar.iTag, 1);
  EXPECT_EQ(bar.sCaption, "Etape 1");
  EXPECT_EQ(bar.sHint, "Etape 1 1 - Etape 1 [08:00-08:30] Planifié\r\nFR-75004 Paris\r\nrue de Rivoli\r\n");
  // The second leg leaves at the end of step 1, not of step 2 of the other tour.
  EXPECT_NEAR(line.aSections[2].dtStart, At(8, 30), 1e-9);
  EXPECT_EQ(line.aSections[2].sHint, "4 km");  // 4.5 to even
  EXPECT_EQ(line.aSections[3].iTag, 3);
  // The closing leg runs from the end of step 3, 10:00 plus 30 minutes, to the tour's own end at
  // 11:00.
  EXPECT_NEAR(line.aSections[4].dtStart, At(10, 30), 1e-9);
  EXPECT_DOUBLE_EQ(line.aSections[4].dtEnd, At(11, 0));
  EXPECT_EQ(line.aSections[4].sHint, "8 km");
}

TEST(TimeLineTest, OneStepGivesTwoLegs) {
  TPlanifDetailList steps;
  steps.Add(Step(1, "T1", At(8, 0), 2));
  TTimeLine line;
  DrawTour(line, Tour(At(7, 40), At(8, 40)), nullptr, &steps, 0, 1);
  // The closing leg depends on there being a last step, not a second one, so n steps give n + 1
  // legs. The missing resource takes nothing away from the sections.
  ASSERT_EQ(line.aSections.size(), 3u);
  EXPECT_TRUE(line.aSections[0].bLeg);
  EXPECT_FALSE(line.aSections[1].bLeg);
  EXPECT_TRUE(line.aSections[2].bLeg);
}

TEST(TimeLineTest, ATourOfNoResourceShowsTheDateRange) {
  TPlanifDetailList steps;
  TTimeLine line;
  // The resource code -1 marks a tour of no resource: its own times are set aside and the dates
  // passed in are shown instead. One day, 45000 to 45001, gives 24 divisions and no depot marks.
  // In the tests above the tour has a resource, and the 0 and 1 passed there have no effect on the
  // range.
  DrawTour(line, Tour(At(7, 40), At(8, 40), "-1"), nullptr, &steps, 45000, 45001);
  EXPECT_TRUE(line.aIndicators.empty());
  EXPECT_EQ(line.dtRangeFrom, 45000);
  EXPECT_EQ(line.iDivisions, 24);
}

}  // namespace
}  // namespace tarnivo
