/*
 * Checks the views a data module derives from its selected step list: the tours with their totals,
 * and the steps, index, colour and labels. Each test puts steps into the working set, then asks
 * the module. Neighbouring steps with the same resource and tour code form a tour, and its index
 * is its position among the tours, so the answers depend on the order of the list and must follow
 * its changes. A code of -1 stands for no resource or no tour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Commun/color.h"
#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "planning/builders.h"
#include "test_support.h"

namespace tarnivo {
namespace {

const TDateTime kDay = EncodeDate(2026, 3, 2);

using test::Minutes;

// The duration and the driving times are in minutes, sooner and later in minutes of the day, start
// in days. Initialisers that name the fields must keep the declaration order, as the language
// demands.
struct StepSpec {
  std::string label = {};
  std::string res = {}, tour = {};
  int order = 1;
  TDateTime start = 0;
  int sooner = 0, later = 0;
  double duration = 0;
  double kmBefore = 0, kmAfter = 0;
  double minutesBefore = 0, minutesAfter = 0;
  int quality = 100;
  int quantity = 0;
  int delay = 0, earliness = 0;  // stored minutes
};

// Only the driving times are divided by 1440, to become fractions of a day; the duration is handed
// on in minutes. Delay and earliness are set afterwards as given, so they need not agree with the
// start and the window.
std::unique_ptr<TPlanifDetail> MakeStep(const StepSpec& spec) {
  auto step = test::NewStep({.sLabel = spec.label,
                             .sRes = spec.res,
                             .sTour = spec.tour,
                             .iOrder = spec.order,
                             .iGeocoded = spec.quality,
                             .iSooner = spec.sooner,
                             .iLater = spec.later,
                             .dDuration = spec.duration,
                             .iQuantity = spec.quantity,
                             .dtStart = spec.start,
                             .dKMBefore = spec.kmBefore,
                             .dTimeBefore = spec.minutesBefore / 1440,
                             .dKMAfter = spec.kmAfter,
                             .dTimeAfter = spec.minutesAfter / 1440});
  step->iDelay = spec.delay;
  step->iEarliness = spec.earliness;
  return step;
}

// The working set of a data module over a temporary database (for the delay setting).
class ViewsTest : public test::DatabaseTest {
protected:
  ViewsTest() { dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>()); }
  void Steps(const std::vector<StepSpec>& specs) {
    // A fresh list each time, so nothing is left from the previous call when a test loops over
    // cases.
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    for (const StepSpec& spec : specs) dm.WorkingSet.PDLSelected()->Add(MakeStep(spec));
  }
  // The admissible delay; nullptr removes the key.
  void AdmissibleDelay(const char* value) {
    // The old row goes first in both cases, so nullptr leaves the setting missing.
    // FillConfigValues comes last, to take up what the table now holds. A failed assertion leaves
    // only this helper, not the test that called it.
    TDbQuery q(MainConnectionString, "DELETE FROM TBCONFIG WHERE CFGKEY='TRNVO_RETARD_ADMISSIBLE'");
    q.ExecSQL();
    if (value) {
      ASSERT_EQ(SetZYLConfigValue("TRNVO_RETARD_ADMISSIBLE", value), 0);
    }
    FillConfigValues();
  }
  std::vector<std::string> Labels(const TArrayOfPlanifDetail& steps) {
    std::vector<std::string> labels;
    for (const TPlanifDetail* s : steps) labels.push_back(s->sLabel);
    return labels;
  }

  TdmData dm;
};

// A, B ("3", "T1"), C unplanned, D ("4", "T1"), E ("3", "-1"), F ("-1", "T9").
class ViewsRunsTest : public ViewsTest {
protected:
  ViewsRunsTest() {
    Steps({{.label = "A", .res = "3", .tour = "T1", .order = 1},
           {.label = "B", .res = "3", .tour = "T1", .order = 2},
           {.label = "C", .res = "-1", .tour = "-1", .order = -1},
           {.label = "D", .res = "4", .tour = "T1", .order = 3},
           {.label = "E", .res = "3", .tour = "-1", .order = -1},
           {.label = "F", .res = "-1", .tour = "T9", .order = 2}});
  }
};

TEST_F(ViewsRunsTest, ToursAreTheRunsWithATourCode) {
  const TArrayOfPlanifTour tours = dm.aGetTours();
  ASSERT_EQ(tours.size(), 3u);
  // C and E have no tour code and give no tour. F has no resource, but its tour code is enough. T1
  // appears twice because resources 3 and 4 each have their own.
  const struct {
    const char *res, *tour;
    int steps;
  } expected[] = {{"3", "T1", 2}, {"4", "T1", 1}, {"-1", "T9", 1}};
  for (std::size_t i = 0; i < tours.size(); ++i) {
    EXPECT_EQ(tours[i]->sResCode, expected[i].res) << i;
    EXPECT_EQ(tours[i]->sTourCode, expected[i].tour) << i;
    EXPECT_EQ(tours[i]->iNbStep, expected[i].steps) << i;
    EXPECT_EQ(tours[i]->iTicketId, -1);
    EXPECT_TRUE(tours[i]->bIsRealResource);
  }
  TArrayOfPlanifTour filled;
  dm.aGetTours(filled);
  EXPECT_EQ(filled.size(), 3u);
}

TEST_F(ViewsRunsTest, StepsOfATourAndUnplannedStepsAreTheListsOwn) {
  const TArrayOfPlanifDetail steps = dm.aGetSteps("3", "T1");
  EXPECT_EQ(Labels(steps), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(steps[0], dm.WorkingSet.PDLSelected()->GetItem(0));  // not a copy
  EXPECT_EQ(Labels(dm.aGetSteps("-1", "T9")), (std::vector<std::string>{"F"}));
  EXPECT_TRUE(dm.aGetSteps("3", "t1").empty());  // codes are case-sensitive
  // A step is unplanned when either code is -1, so F is listed here and also among the steps of
  // T9.
  EXPECT_EQ(Labels(dm.aGetStepsUnPlanned()), (std::vector<std::string>{"C", "E", "F"}));
}

TEST_F(ViewsRunsTest, IndexColourAndLabelOfATour) {
  // Colours hold red in the low byte and blue in the high one, so 0x0000FF is red. Codes that lead
  // to no tour give index -1 and white.
  const struct {
    const char *res, *tour;
    int index;
    TColor colour;
  } cases[] = {
      {"3", "T1", 0, 0x0000FF},    // red
      {"4", "T1", 1, 0x008000},    // green
      {"-1", "T9", 2, 0x1496BE},   //
      {"3", "-1", -1, 0xFFFFFF},   // no tour: white
      {"-1", "-1", -1, 0xFFFFFF},  //
      {"3", "t1", -1, 0xFFFFFF},   //
      {"5", "T1", -1, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dm.getIndexTour(c.res, c.tour), c.index) << c.res << "/" << c.tour;
    EXPECT_EQ(dm.getTourColor(c.res, c.tour), c.colour) << c.res << "/" << c.tour;
  }
  // The label is found by tour code and order alone, and is empty when no step has both.
  EXPECT_EQ(dm.GetStepLabel("T1", 2), "B");
  EXPECT_EQ(dm.GetStepLabel("T1", 3), "D");  // whatever its resource
  EXPECT_EQ(dm.GetStepLabel("T9", 2), "F");
  EXPECT_EQ(dm.GetStepLabel("T1", 9), "");
}

TEST_F(ViewsRunsTest, TheIndexFollowsEveryChangeOfTheList) {
  // This lookup comes before the changes, so that an index kept from it would show up as a wrong
  // answer below.
  EXPECT_EQ(dm.getIndexTour("4", "T1"), 1);

  dm.WorkingSet.PDLSelected()->Delete(0);  // A
  dm.WorkingSet.PDLSelected()->Delete(0);  // B
  // With A and B gone, D's tour is the first one left; C stands ahead of it but has no tour.
  EXPECT_EQ(dm.getIndexTour("4", "T1"), 0);
  EXPECT_EQ(dm.getIndexTour("3", "T1"), -1);

  dm.WorkingSet.PDLSelected()->Add(MakeStep({.label = "G", .res = "0", .tour = "T0"}));
  EXPECT_EQ(dm.getIndexTour("0", "T0"), 2);
  dm.WorkingSet.PDLSelected()->OrderByTourOrder();  // "-1" < "0" < "3" < "4"
  EXPECT_EQ(dm.getIndexTour("-1", "T9"), 0);
  EXPECT_EQ(dm.getIndexTour("0", "T0"), 1);

  // A step's code changed in place, then the list touched.
  dm.WorkingSet.PDLSelected()->GetItem(2)->sTourCode = "T5";  // G
  // The field was written directly on the step, so the list has to be told of the change.
  dm.WorkingSet.PDLSelected()->Touch();
  EXPECT_EQ(dm.getIndexTour("0", "T5"), 1);

  // A new list of the same content still gets its own index.
  Steps({{.label = "H", .res = "7", .tour = "T7"}});
  EXPECT_EQ(dm.getIndexTour("7", "T7"), 0);
  EXPECT_EQ(dm.getIndexTour("-1", "T9"), -1);

  // A reload in place.
  ASSERT_TRUE(dm.WorkingSet.PDLSelected()->LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
  // The load replaces the content of the same list object, so H and its tour are gone.
  EXPECT_EQ(dm.getIndexTour("7", "T7"), -1);
}

TEST_F(ViewsTest, TheFiguresOfATour) {
  Steps({{.res = "3",
          .tour = "T1",
          .start = kDay + 0.4,
          .duration = 15,
          .kmBefore = 12,
          .kmAfter = 8,
          .minutesBefore = 30,
          .minutesAfter = 20,
          .quality = 80,
          .quantity = 5},
         {.res = "3",
          .tour = "T1",
          .start = kDay + 0.5,
          .sooner = 600,
          .duration = 30,
          .kmBefore = 8,
          .kmAfter = 40,
          .minutesBefore = 20,
          .minutesAfter = 50,
          .quality = 95,
          .quantity = 7}});
  const TArrayOfPlanifTour tours = dm.aGetTours();
  ASSERT_EQ(tours.size(), 1u);
  const TPlanifTour& t = *tours[0];
  EXPECT_EQ(t.iNbStep, 2);
  // The tour begins at the first start less the drive there, 576 - 30 = 546 minutes, and ends
  // after the last step's work and final drive, 720 + 30 + 50 = 800.
  EXPECT_NEAR(Minutes(t.dtBegin - kDay), 0.4 * 1440 - 30, 1e-6);
  EXPECT_NEAR(Minutes(t.dtEnd - kDay), 0.5 * 1440 + 30 + 50, 1e-6);
  EXPECT_NEAR(Minutes(t.dtTotalDuration), Minutes(t.dtEnd - t.dtBegin), 1e-9);
  // The second step's 8 km before are the same drive as the first step's 8 km after, so the total
  // is 60, not 68. Driving time follows the same rule and gives 100 minutes.
  EXPECT_DOUBLE_EQ(t.dTotalKM, 12 + 8 + 40);  // km before counted once, for the first step
  EXPECT_DOUBLE_EQ(t.dFirstKM, 12);
  EXPECT_DOUBLE_EQ(t.dLastKM, 40);
  EXPECT_NEAR(Minutes(t.dtTotalDriving), 30 + 20 + 50, 1e-9);
  EXPECT_EQ(t.iGeoQualityMin, 80);
  EXPECT_EQ(t.iGeoQualityMax, 95);
  EXPECT_EQ(t.iQuantity, 12);
  // One step with a limit is enough: only the second has a sooner value.
  EXPECT_TRUE(t.bHasHourConstraint);
}

// A tour's load is counted on 64 bits: two large steps do not wrap it.
TEST_F(ViewsTest, TheLoadOfATourDoesNotWrap) {
  // Each quantity fits in a signed 32-bit integer, whose limit is 2,147,483,647, but their sum
  // does not.
  Steps({{.res = "3", .tour = "T1", .quantity = 2'000'000'000}, {.res = "3", .tour = "T1", .quantity = 2'000'000'000}});
  const TArrayOfPlanifTour tours = dm.aGetTours();
  ASSERT_EQ(tours.size(), 1u);
  EXPECT_EQ(tours[0]->iQuantity, 4'000'000'000);
}

// A tour's earliness and lateness are its steps' stored ones, as the step list and the totals
// read them: after "Optimiser" the answer's figures, not the window against the start.
TEST_F(ViewsTest, EarlinessAndLatenessOfAStep) {
  struct Case {
    const char* name;
    const char* delay;  // the admissible delay setting; nullptr: missing
    std::string res;
    int sooner, later;
    int storedEarly, storedLate;
    double early, late;  // minutes
    int nbLate, nbImportant;
    bool constrained;
  };
  // The start, 10:30, is minute 630. In the early case the window opens at 660, 30 minutes away,
  // yet the stored 15 is reported. A delay is important only above the setting, so 30 counts
  // against 29 but not against 30. With resource -1 the tour still exists and keeps its
  // constraint, but the stored figures are not added.
  const Case cases[] = {
      {"30 late", "10", "3", 480, 600, 0, 30, 0, 30, 1, 1, true},
      {"30 late, not above 30", "30", "3", 480, 600, 0, 30, 0, 30, 1, 0, true},
      {"30 late, above 29", "29", "3", 480, 600, 0, 30, 0, 30, 1, 1, true},
      {"missing setting gives 10", nullptr, "3", 480, 615, 0, 15, 0, 15, 1, 1, true},
      {"unreadable setting gives 10", "abc", "3", 480, 620, 0, 10, 0, 10, 1, 0, true},
      {"early", "10", "3", 660, 720, 15, 0, 15, 0, 0, 0, true},
      // The start (10:30) is past the window; what the timing stored says it is not late.
      {"stored on time", "10", "3", 480, 560, 0, 0, 0, 0, 0, 0, true},
      {"no window", "10", "3", 0, 0, 0, 0, 0, 0, 0, 0, false},
      {"an unplanned step's figures", "10", "-1", 480, 600, 5, 30, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdmissibleDelay(c.delay);
    Steps({{.res = c.res,
            .tour = "T1",
            .start = EncodeDateTime(2026, 3, 2, 10, 30, 0, 0),
            .sooner = c.sooner,
            .later = c.later,
            .delay = c.storedLate,
            .earliness = c.storedEarly}});
    const TArrayOfPlanifTour tours = dm.aGetTours();
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_NEAR(Minutes(tours[0]->dtTotalAvance), c.early, 1e-9);
    EXPECT_NEAR(Minutes(tours[0]->dtTotalRetard), c.late, 1e-9);
    EXPECT_EQ(tours[0]->iNbRetard, c.nbLate);
    EXPECT_EQ(tours[0]->iNbRetardImportant, c.nbImportant);
    EXPECT_EQ(tours[0]->bHasHourConstraint, c.constrained);
  }
}

TEST_F(ViewsTest, ThePaletteRepeatsPastSixteenTours) {
  std::vector<StepSpec> specs;
  // Each step has its own resource, so the single code T gives 18 tours.
  for (int i = 0; i < 18; ++i) specs.push_back({.res = fmt::format("R{:02}", i), .tour = "T"});
  Steps(specs);
  const struct {
    int position;
    TColor colour;
  } cases[] = {{0, 0x0000FF},  {7, 0x808080},  {9, 0xFFFFFF}, {14, 0x808080},
               {15, 0xC0C0C0}, {16, 0x0000FF}, {17, 0x008000}};
  // Position 16 takes the first colour again and 17 the second. A colour does not identify a tour:
  // 7 and 14 share a grey, and 9 has the white that also means no tour.
  for (const auto& c : cases) {
    const std::string res = fmt::format("R{:02}", c.position);
    EXPECT_EQ(dm.getIndexTour(res, "T"), c.position);
    EXPECT_EQ(dm.getTourColor(res, "T"), c.colour) << c.position;
  }
}

TEST_F(ViewsTest, AnEmptyOrMissingListGivesEmptyViews) {
  // The fixture's empty list is tried first, then a null one; the views must give the same neutral
  // answers for both.
  for (bool bMissing : {false, true}) {
    if (bMissing) dm.WorkingSet.SetPDLSelected(nullptr);
    EXPECT_TRUE(dm.aGetTours().empty());
    EXPECT_TRUE(dm.aGetSteps("3", "T1").empty());
    EXPECT_TRUE(dm.aGetStepsUnPlanned().empty());
    EXPECT_EQ(dm.getIndexTour("3", "T1"), -1);
    EXPECT_EQ(dm.getTourColor("3", "T1"), 0xFFFFFF);
    EXPECT_EQ(dm.GetStepLabel("T1", 1), "");
  }
}

}  // namespace
}  // namespace tarnivo
