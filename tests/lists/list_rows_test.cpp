// Cell formats, row builders, totals and pie slices of the main window's lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lists/list_formats.h"
#include "lists/list_rows.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/sysutils.h"

namespace tarnivo {
namespace {

TDateTime At(int h, int m) { return EncodeDateTime(2024, 3, 12, h, m, 0, 0); }

// A planned step of resource 3, tour T1, starting at 10:30 with window 08:00-10:00, timed 30
// minutes late.
std::unique_ptr<TPlanifDetail> Step(int iId, const std::string& sRes = "3", const std::string& sTour = "T1") {
  // Units differ between fields: dDuration, the window, the breaks and iDelay are minutes, while
  // dTimeBefore and dTimeAfter are fractions of a day, hence the division (20 and 10 minutes). A
  // step with resource "-1" gets order -1 instead of its id. The totals expected further down are
  // worked from these figures, so changing one here changes those sums.
  auto s = std::make_unique<TPlanifDetail>();
  s->iId = iId;
  s->sLabel = "Etape " + IntToStr(iId);
  s->sResCode = sRes;
  s->sTourCode = sTour;
  s->iStepOrder = sRes == "-1" ? -1 : iId;
  s->dtStart = At(10, 30);
  s->dDuration = 15;
  s->iBeginSooner = 480;
  s->iBeginLater = 600;
  s->dTimeBefore = 20 / kMinsPerDay;
  s->dTimeAfter = 10 / kMinsPerDay;
  s->dKMBefore = 12.34;
  s->dKMAfter = 5;
  s->iBreakOnRoad = 5;
  s->iBreakAtTourPoint = 10;
  s->iDelay = 30;
  return s;
}

using SC = TStepColumn;

std::string Cell(const TListRow& row, TStepColumn c) { return TStepTable::Text(row, c); }

TEST(CellFormatsTest, FormatsOfTheColumnTables) {
  struct Case {
    std::string sGot, sWant;
  };
  // The limits matter most here. Minute 1440 is shown as 24:00, not wrapped to 00:00. Latitude and
  // longitude have separate bounds: -91 is no latitude and gives an empty text, yet it is a valid
  // longitude and is printed. A percentage of a zero total is empty. A delay gets its star only
  // above the threshold: 10 against 10 has none, 11 has one. FormatHMS takes minutes, so 15.5 is
  // 15 minutes 30 seconds.
  const Case cases[] = {
      {FormatDay(0), "-"},
      {FormatDay(At(10, 30)), "12/03/24"},
      {FormatDayTime(At(7, 5)), "12/03/24 07:05"},
      {FormatStamp(0), ""},
      {FormatStamp(EncodeDateTime(2024, 3, 12, 7, 5, 9, 0)), "12/03/2024 07:05:09"},
      {FormatStepWindow(480, 1440), "[08:00-24:00]"},
      {FormatStepWindow(0, 0), "[00:00-00:00]"},
      {FormatOpeningWindow(510, 1080), "[08:30-18:00]"},
      {FormatHM(95), "01:35"},
      {FormatHM(1440 + 30), "24:30"},  // a day and more is shown whole
      {FormatHMS(15.5), "00:15:30"},
      {FormatHMS(1500), "25:00:00"},
      {FormatCoord(48.8566), "48.85660"},
      // The position of what is not geocoded is not shown as a number.
      {FormatLatitude(-91), ""},
      {FormatLongitude(-181), ""},
      {FormatLatitude(-90), "-90.00000"},
      {FormatLongitude(-91), "-91.00000"},
      {FormatPercent(50, 200), "25%"},
      {FormatPercent(5, 0), ""},
      {FormatDelay(0, 10), ""},
      {FormatDelay(10, 10), "00:10"},
      {FormatDelay(11, 10), "00:11 *"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sGot, c.sWant);
}

// The waiting and delay cells are the step's stored figures, whatever its window says of its
// start; an unplanned step shows none.
TEST(StepRowTest, FiguresOfPlannedAndUnplannedSteps) {
  struct Case {
    const char* sName;
    std::string sRes;
    int iWaiting, iDelay;
    std::string sPause, sWaiting, sDelay;
  };
  // Threshold 10.
  const Case cases[] = {
      {"late beyond the threshold", "3", 0, 30, "00:15", "", "00:30 *"},
      {"late by the threshold", "3", 0, 10, "00:15", "", "00:10"},
      {"waiting", "3", 15, 0, "00:15", "00:15", ""},
      {"on time, whatever its window", "3", 0, 0, "00:15", "", ""},
      {"unplanned", "-1", 15, 30, "", "", ""},
  };
  for (const Case& c : cases) {
    // The unplanned case stores 15 minutes of waiting and 30 of delay and still expects blank
    // cells, so it is the missing assignment that empties them, not a zero figure.
    auto s = Step(1, c.sRes, c.sRes == "-1" ? "-1" : "T1");
    s->iWaitingPeriod = c.iWaiting;
    s->iDelay = c.iDelay;
    const TListRow row = StepRow(*s, TStepRowContext{}, 0);
    EXPECT_EQ(row.Cells().size(), StepColumns().size()) << c.sName;
    // The pause is the sum of both breaks that Step() sets, 5 on the road and 10 at the tour
    // point, giving 00:15.
    EXPECT_EQ(Cell(row, SC::scPause), c.sPause) << c.sName;
    EXPECT_EQ(Cell(row, SC::scWaiting), c.sWaiting) << c.sName;
    EXPECT_EQ(Cell(row, SC::scDelay), c.sDelay) << c.sName;
  }
}

TEST(StepRowTest, ResourceCellWithRealAndVirtualResources) {
  TResourceList list;
  auto r = std::make_unique<TResourceDetail>();
  r->iId = 3;
  r->sLabel = "Camion 3";
  list.Add(std::move(r));
  const TResourceIndex index = IndexResources(&list);
  struct Case {
    std::string sRes;
    bool bVirtual;
    std::string sWant;
  };
  // Without virtual resources, code 3 is found in the index and gives its label; code 4 is not, so
  // the cell falls back to "Ressource" and the code. With virtual resources the label is passed
  // over even for code 3, which is loaded. Code "-1" is blank both ways.
  const Case cases[] = {
      {"3", false, "Camion 3"},  {"4", false, "Ressource4"}, {"-1", false, ""},
      {"3", true, "Ressource3"}, {"-1", true, ""},
  };
  for (const Case& c : cases) {
    auto s = Step(1, c.sRes, c.sRes == "-1" ? "-1" : "T1");
    const TStepRowContext ctx{10, c.bVirtual, &index};
    EXPECT_EQ(Cell(StepRow(*s, ctx, 0), SC::scResource), c.sWant) << c.sRes << (c.bVirtual ? " virtual" : "");
  }
}

// A step row is formatted when it is first read, from a copy: the step and the resources freed
// or changed after the fill (a reload) change nothing it shows, and a cell read alone, as a sort
// reads it, is the cell the whole row shows.
TEST(StepRowTest, ARowShowsItsStepAsFilledAfterTheStepAndResourcesAreGone) {
  auto resources = std::make_unique<TResourceList>();
  auto r = std::make_unique<TResourceDetail>();
  r->iId = 3;
  r->sLabel = "Camion 3";
  resources->Add(std::move(r));
  const auto index = std::make_unique<TResourceIndex>(IndexResources(resources.get()));
  auto s = Step(7);
  const TStepRowContext ctx{10, false, index.get()};
  const TListRow row = StepRow(*s, ctx, 0);
  // Not read until the step and the resources are freed, so its cells are first asked for after
  // that; those of the row above are read one by one before it.
  const TListRow inTour = TourStepRow(*s, ctx, 0);
  std::vector<std::string> alone;
  for (std::size_t i = 0; i < StepColumns().size(); ++i) alone.push_back(row.Cell(i));
  // Changed before it is freed: a row still reading the live step would show the new label, or
  // touch freed memory after the reset. The index outlives the resources here, so a row that
  // followed it back to the list would fail as well.
  s->sLabel = "Changée";
  s.reset();
  resources.reset();
  EXPECT_EQ(Cell(row, SC::scLabel), "Etape 7");
  EXPECT_EQ(Cell(row, SC::scResource), "Camion 3");
  EXPECT_EQ(Cell(row, SC::scDelay), "00:30 *");
  EXPECT_EQ(row.Cells(), alone);
  EXPECT_EQ(inTour.Cells()[3], "Etape 7");
  // One past the last column is a legal question: it gives an empty text and no cell.
  EXPECT_EQ(row.Cell(StepColumns().size()), "");
  EXPECT_FALSE(row.HasCell(StepColumns().size()));
}

TEST(StepRowTest, StatusStampAndDescription) {
  auto s = Step(7);
  s->sDataUser = "Sonner deux fois";
  s->dtLastStatusChange = 0;  // never changed status
  s->iBeginLater = 1440;
  s->iActive = 0;
  s->iPriority = 1;
  TListRow row = StepRow(*s, TStepRowContext{}, 2);
  EXPECT_EQ(row.iId, 7);
  EXPECT_EQ(row.iImage, 2);
  EXPECT_EQ(row.iCheck, 0);
  EXPECT_EQ(Cell(row, SC::scPriority), "!");
  EXPECT_EQ(Cell(row, SC::scStatusChange), "");
  EXPECT_EQ(Cell(row, SC::scDataUser), "Sonner deux fois");
  EXPECT_EQ(Cell(row, SC::scWindow), "[08:00-24:00]");
  EXPECT_EQ(Cell(row, SC::scKMBefore), "12.3");
  s->dtLastStatusChange = EncodeDateTime(2024, 3, 12, 9, 0, 0, 0);
  s->sLastStatus = "Envoyé";
  // The row made earlier holds its own copy, so the new stamp and status appear only in a row
  // built again.
  row = StepRow(*s, TStepRowContext{}, 2);
  EXPECT_EQ(Cell(row, SC::scStatusChange), "12/03/2024 09:00:00");
  EXPECT_EQ(Cell(row, SC::scStatus), "Envoyé");
}

TEST(StepRowTest, TheOtherStepListsShowTheirColumnsOfTheSameContent) {
  auto s = Step(7);
  s->sDataUser = "note";
  const TListRow unplanned = UnplannedStepRow(*s, TStepRowContext{});
  ASSERT_EQ(unplanned.Cells().size(), UnplannedStepColumns().size());
  EXPECT_EQ(UnplannedStepColumns()[3].sCaption, "Nom étape");
  EXPECT_EQ(unplanned.Cells()[3], "Etape 7");
  EXPECT_EQ(unplanned.iImage, kNoImage);
  const TListRow inTour = TourStepRow(*s, TStepRowContext{}, 4);
  ASSERT_EQ(inTour.Cells().size(), TourStepColumns().size());
  EXPECT_EQ(TourStepColumns().back().sCaption, "Description");
  EXPECT_EQ(inTour.Cells().back(), "note");
  EXPECT_EQ(TourStepColumns()[12].sCaption, "Ordre");
  EXPECT_EQ(inTour.Cells()[12], "7");
}

TEST(StepRowTest, TheOtherStepListsKeepTheirColumnsCaptionsAndSorts) {
  using Captions = std::vector<std::string>;
  struct Case {
    const char* sList;
    const TListColumns& columns;
    Captions captions;
    std::size_t iTextColumn;  // besides column 0, the one column sorted as text; 0 for none
  };
  const Case cases[] = {
      {"unplanned",
       UnplannedStepColumns(),
       {"", "!", "Ident.", "Nom étape", "Pays", "Code postal", "Ville", "Adresse", "Qté", "Au plus tôt", "Au plus tard",
        "Créneau", "Durée", "Latitude", "Longitude", "Qualité", "Status", "Dernière modification"},
       0},
      {"tour",
       TourStepColumns(),
       {"",
        "Ident.",
        "Code",
        "Nom",
        "Pays",
        "Code postal",
        "Ville",
        "Adresse",
        "Qté",
        "Au plus tôt",
        "Au plus tard",
        "Créneau",
        "Ordre",
        "Début",
        "Trajet avant",
        "Durée",
        "Trajet après",
        "Pause",
        "Attente",
        "Retard",
        "KM avt",
        "KM apr",
        "Latitude",
        "Longitude",
        "Qualité",
        "Status",
        "Dernière modification",
        "Description"},
       0},
      {"merge",
       MergeStepColumns(),
       {"",      "Tournée",     "Ressource", "Ordre",     "Ident.",  "Code",        "Nom",
        "Pays",  "Code postal", "Ville",     "Adresse",   "Qté",     "Au plus tôt", "Au plus tard",
        "Début", "Durée",       "Latitude",  "Longitude", "Qualité", "Status"},
       1},
  };
  for (const Case& c : cases) {
    Captions got;
    for (const TListColumn& col : c.columns) got.push_back(col.sCaption);
    EXPECT_EQ(got, c.captions) << c.sList;
    // In the merge list column 1, "Tournée", joins column 0 as text, so codes "9" and "10" sort
    // there with "10" first. The smart columns convert what reads as a number and put 9 first.
    for (std::size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(c.columns[i].eKind, i == 0 || i == c.iTextColumn ? TCompareKind::ckText : TCompareKind::ckSmart)
          << c.sList << " column " << i;
  }
}

TEST(TourRowTest, CellsWithAndWithoutTheResource) {
  TPlanifTour t;
  t.sResCode = "3";
  t.sTourCode = "T1";
  t.iNbStep = 4;
  t.dtBegin = At(7, 40);
  t.dtEnd = At(16, 10);
  t.dtTotalDuration = t.dtEnd - t.dtBegin;
  t.dtTotalDriving = t.dtTotalDuration / 4;
  t.dtTotalRetard = 25 / kMinsPerDay;
  t.dtTotalAvance = 5 / kMinsPerDay;
  t.dTotalKM = 101;
  t.iQuantity = 30;
  t.iGeoQualityMin = 80;
  t.iGeoQualityMax = 100;
  TResourceDetail res;
  res.sLabel = " Camion 3 ";
  res.iCapacity = 120;
  // 07:40 to 16:10 is 8 h 30, and a quarter of it is driving, so cell 20 is 25%. Cell 8 is also
  // 25%, but from the load: 30 of a capacity of 120. Cell 19 is the distance per step, 101 / 4 =
  // 25.25. Cell 1 has lost the blanks around the resource's label.
  const TListRow row = TourRow(t, &res, 0, 0);
  ASSERT_EQ(row.Cells().size(), TourColumns().size());
  EXPECT_EQ(row.Cells()[1], "Camion 3");
  EXPECT_EQ(row.Cells()[4], "12/03/2024 07:40");
  EXPECT_EQ(row.Cells()[6], "120");
  EXPECT_EQ(row.Cells()[8], "25%");
  EXPECT_EQ(row.Cells()[9], "101.0 km");
  EXPECT_EQ(row.Cells()[12], "08:30");
  EXPECT_EQ(row.Cells()[14], "00:25");  // lateness
  EXPECT_EQ(row.Cells()[15], "00:05");  // earliness
  EXPECT_EQ(row.Cells()[18], "80=>100");
  EXPECT_EQ(row.Cells()[19], "25.25");
  EXPECT_EQ(row.Cells()[20], "25%");

  // A tour of several days reads its whole length, not the time of day it ends at.
  t.dtTotalDuration = EncodeDateTime(2027, 1, 11, 16, 24, 0, 0) - EncodeDate(2026, 12, 17);
  t.dtTotalDriving = 1 + 2.5 / 24;
  // 17 December to 11 January is 25 days, 600 hours, and 16:24 more makes 616:24. Driving is one
  // day and 2.5 hours, 26:30.
  const TListRow severalDays = TourRow(t, &res, 0, 0);
  EXPECT_EQ(severalDays.Cells()[12], "616:24");
  EXPECT_EQ(severalDays.Cells()[13], "26:30");

  // A null resource blanks the name, the capacity and the load percentage, which needs the
  // capacity, while the tour's own fields such as its code stay.
  const TListRow orphan = TourRow(t, nullptr, 0, 0);
  EXPECT_EQ(orphan.Cells()[1], "");
  EXPECT_EQ(orphan.Cells()[6], "");
  EXPECT_EQ(orphan.Cells()[8], "");
  EXPECT_EQ(orphan.Cells()[2], "T1");
  const TListRow shown = TourDisplayRow(t, nullptr, 0, 0);
  EXPECT_EQ(shown.Cells()[5], "");
  EXPECT_EQ(shown.iCheck, 0);
}

// Steps of two tours of resource 3, one unplanned step, one step of resource "-1" in a tour of
// its own and one of resource 9, which is not loaded.
class ToursAndStepsTest : public ::testing::Test {
protected:
  ToursAndStepsTest() {
    steps.Add(Step(1, "3", "T1"));
    steps.Add(Step(2, "3", "T1"));
    steps.Add(Step(3, "3", "T2"));
    // T1 exists for resource 3 and for resource 9, so a tour is known by resource and tour code
    // together, not by the tour code alone.
    steps.Add(Step(4, "9", "T1"));
    steps.Add(Step(5, "-1", "-1"));
    steps.Add(Step(6, "-1", "T9"));
    auto r = std::make_unique<TResourceDetail>();
    r->iId = 3;
    r->sLabel = "Camion 3";
    r->iCapacity = 100;
    resources.Add(std::move(r));
  }
  TArrayOfPlanifTour Tours() const {
    TArrayOfPlanifTour tours;
    // The last number is the step count and has to agree with the steps the constructor adds; step
    // 5 is in no tour and has no entry. Naming std::tuple once fixes the type the other brace
    // lists convert to.
    for (auto [res, tour, n] : {std::tuple{"3", "T1", 2}, {"3", "T2", 1}, {"9", "T1", 1}, {"-1", "T9", 1}}) {
      auto t = std::make_unique<TPlanifTour>();
      t->sResCode = res;
      t->sTourCode = tour;
      t->iNbStep = n;
      t->dTotalKM = 10;
      t->dtTotalDuration = 1.0 / 24;
      tours.push_back(std::move(t));
    }
    return tours;
  }
  TPlanifDetailList steps;
  TResourceList resources;
};

TEST_F(ToursAndStepsTest, RowsTotalsAndImagesFromOnePass) {
  const TToursAndSteps out = BuildToursAndSteps(&steps, Tours(), &resources, false, 10);
  // The tour of resource "-1" has no tour row; the tour of the unknown resource keeps its row.
  ASSERT_EQ(out.lvTour.size(), 3u);
  ASSERT_EQ(out.lvTourDisplay.size(), 3u);
  EXPECT_EQ(out.lvTour[2].Cells()[1], "");
  EXPECT_EQ(out.aTours[2].sResCode, "9");
  // The steps of every summary, then the unplanned ones (step 6 is both).
  std::vector<int> ids;
  for (const auto& r : out.lvTickets) ids.push_back(r.iId);
  // Tours come in the order given: 1 and 2 from 3/T1, 3 from 3/T2, 4 from 9/T1, 6 from T9. The
  // unplanned steps 5 and 6 follow, which makes seven rows for six steps.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 6, 5, 6}));
  // Index 2 is step 3, from the second tour, and index 4 is step 6, whose tour of resource "-1"
  // has no row and whose ticket has no image.
  EXPECT_EQ(out.lvTickets[2].iImage, 1);
  EXPECT_EQ(out.lvTickets[4].iImage, kNoImage);
  EXPECT_EQ(Cell(out.lvTickets[3], SC::scResource), "Ressource9");
  ASSERT_EQ(out.lvTourStepUnplanned.size(), 2u);
  // Four planned steps of 15 minutes; driving: 20 before each tour's first step (four tours,
  // the one of resource "-1" included) and 10 after each planned step.
  EXPECT_DOUBLE_EQ(out.totals.dServiceMinutes, 60);
  // 80 + 40 = 120 minutes. Compared with a tolerance because the travel times are stored as
  // fractions of a day and converted back.
  EXPECT_NEAR(out.totals.dDrivingMinutes, 4 * 20 + 4 * 10, 1e-6);
  // Step 6 stores 30 minutes of delay too but is not counted: 120, not 150. The distance below
  // does include its tour, 4 x 10 km.
  EXPECT_EQ(out.totals.iDelayMinutes, 4 * 30);
  EXPECT_EQ(out.totals.iImportantDelays, 4);
  EXPECT_DOUBLE_EQ(out.totals.dTotalKM, 40);

  // The number of tours is passed in by the caller, so the label says 3, the rows shown, while
  // distance and duration cover all four tours: 4 x 1 hour gives 04:00.
  const TToursLabels labels = ToursLabels(out.totals, static_cast<int>(out.lvTour.size()));
  EXPECT_EQ(labels.sKM, "40.0 km");
  EXPECT_EQ(labels.sDuration, "04:00");
  EXPECT_EQ(labels.sRetard, "02:00");
  EXPECT_EQ(labels.sAttente, "00:00");
  EXPECT_EQ(labels.sNbRetard, "4");
  EXPECT_EQ(labels.sNbTour, "3");
}

TEST(ToursLabelsTest, ADaysTotalsShowTheirWholeHours) {
  TToursTotals totals;
  // One day and 19 minutes: the hours run on past 24 instead of starting again.
  totals.dtTotalDuration = (24 * 60 + 19) / 1440.0;
  totals.iDelayMinutes = 25 * 60 + 36;
  totals.iWaitingMinutes = 59;
  const TToursLabels l = ToursLabels(totals, 3);
  EXPECT_EQ(l.sDuration, "24:19");
  EXPECT_EQ(l.sRetard, "25:36");
  EXPECT_EQ(l.sAttente, "00:59");
  // No duration at all reads "-", whereas zero waiting minutes read 00:00.
  EXPECT_EQ(ToursLabels(TToursTotals{}, 0).sDuration, "-");
  EXPECT_EQ(PieSliceLabel({"Retard", 25 * 60 + 36, 0}), "Retard 25:36");
  // The part of a minute is dropped, not rounded: 6000.9999 minutes stay 100:00 and do not become
  // 100:01.
  EXPECT_EQ(PieSliceLabel({"Conduite", 100 * 60 + 0.9999, 0}), "Conduite 100:00");
}

// The totals and the chart's slices add up the figures the steps' rows show, which are those the
// timing stored: not the window against the start (the first step's window closed at 10:00).
TEST(ToursTotalsTest, TheTotalsAndTheChartAreTheStepsStoredFigures) {
  TPlanifDetailList steps;
  // Step() starts at 10:30 with a window closing at 10:00, so working the delay out again would
  // give the first step 30 minutes; its stored 0 must win and leave the sum at 45.
  const struct { int iWaiting, iDelay; } stored[] = {{0, 0}, {20, 0}, {0, 45}};
  for (int i = 0; i < 3; ++i) {
    auto st = Step(i + 1);
    st->iWaitingPeriod = stored[i].iWaiting;
    st->iDelay = stored[i].iDelay;
    steps.Add(std::move(st));
  }
  TArrayOfPlanifTour tours;
  auto t = std::make_unique<TPlanifTour>();
  t->sResCode = "3";
  t->sTourCode = "T1";
  t->iNbStep = 3;
  tours.push_back(std::move(t));
  const TToursAndSteps out = BuildToursAndSteps(&steps, tours, nullptr, false, 10);
  EXPECT_EQ(out.totals.iWaitingMinutes, 20);
  EXPECT_EQ(out.totals.iDelayMinutes, 45);
  EXPECT_EQ(out.totals.iImportantDelays, 1);
  EXPECT_EQ(ToursLabels(out.totals, 1).sAttente, "00:20");
  EXPECT_EQ(ToursLabels(out.totals, 1).sRetard, "00:45");
  const std::vector<TPieSlice> slices = PieSlices(out.totals);
  EXPECT_EQ(slices[2].dValue, 20);
  EXPECT_EQ(slices[3].dValue, 45);
  ASSERT_EQ(out.lvTickets.size(), 3u);
  EXPECT_EQ(Cell(out.lvTickets[1], SC::scWaiting), "00:20");
  EXPECT_EQ(Cell(out.lvTickets[0], SC::scDelay), "");
  EXPECT_EQ(Cell(out.lvTickets[2], SC::scDelay), "00:45 *");
}

TEST_F(ToursAndStepsTest, NothingPlannedGivesEmptyToursAndFourZeroSlices) {
  TPlanifDetailList onlyUnplanned;
  // This step still carries Step()'s 15 minutes of service, 20 and 10 of travel and 30 of delay.
  // The four zero slices below show that none of it counts while the step is unplanned.
  onlyUnplanned.Add(Step(5, "-1", "-1"));
  const TToursAndSteps out = BuildToursAndSteps(&onlyUnplanned, {}, &resources, false, 10);
  EXPECT_TRUE(out.lvTour.empty());
  EXPECT_EQ(out.lvTickets.size(), 1u);
  EXPECT_EQ(ToursLabels(out.totals, 0).sNbTour, "0");
  const auto slices = PieSlices(out.totals);
  // The slices are kept at zero rather than left out, so an index such as 3 for the delay stays
  // right.
  ASSERT_EQ(slices.size(), 4u);
  const char* labels[] = {"Conduite", "Intervention", "Attente", "Retard"};
  const TColor colours[] = {0x3FFF6C, 0xFF9A3F, 0x3FC2FF, 0x6C3FFF};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(slices[i].sLabel, labels[i]);
    EXPECT_EQ(slices[i].dValue, 0);
    EXPECT_EQ(slices[i].cColor, colours[i]);
  }
  // Null lists are accepted and give no rows.
  EXPECT_TRUE(BuildToursAndSteps(nullptr, {}, nullptr, false, 10).lvTickets.empty());
}

TEST(ListRowsTest, ResourceClientAndPointRows) {
  TResourceList resources;
  auto r = std::make_unique<TResourceDetail>();
  r->iId = 2;
  r->iBegin = 0;
  r->iEnd = 1080;
  r->iActive = 0;
  r->sNumAddress = "12";
  r->sAddress = "rue de Rivoli";
  resources.Add(std::move(r));
  const TListRows res = ResourceRows(&resources);
  ASSERT_EQ(res.size(), 1u);
  ASSERT_EQ(res[0].Cells().size(), ResourceColumns().size());
  EXPECT_EQ(res[0].Cells()[6], "-");  // starting at midnight
  EXPECT_EQ(res[0].Cells()[7], "18:00");
  EXPECT_EQ(res[0].Cells()[12], "12 rue de Rivoli");
  EXPECT_EQ(res[0].Cells()[13], "");  // not geocoded
  EXPECT_EQ(res[0].Cells()[14], "");
  EXPECT_EQ(res[0].iCheck, 0);

  TClientList clients;
  auto c = std::make_unique<TClientDetail>();
  c->iId = 5;
  c->sName = "Boulangerie";
  c->sCodePays = "FR";
  c->sCodePostal = "75001";
  c->dDuration = 90;
  c->dLati = 48.86;
  clients.Add(std::move(c));
  const TListRows cl = ClientRows(&clients);
  ASSERT_EQ(cl[0].Cells().size(), ClientColumns().size());
  EXPECT_EQ(cl[0].Cells()[10], "01:30");
  // No opening hours were set on this client, so these are the defaults a new TClientDetail
  // carries.
  EXPECT_EQ(cl[0].Cells()[11], "[08:00-18:00]");  // Monday
  EXPECT_EQ(cl[0].Cells()[16], "[00:00-00:00]");  // Saturday, closed
  // The key keeps the plain number at the same index as the formatted text, so a column can be
  // sorted by value instead of by text.
  EXPECT_DOUBLE_EQ(cl[0].aKeys[6], 48.86);
  EXPECT_EQ(cl[0].Cells()[6], "48.86000");
  EXPECT_EQ(cl[0].Cells()[7], "");  // a longitude not set
  EXPECT_EQ(ClientDisplayRows(&clients)[0].Cells()[3], "FR-75001");

  TPOIList pois;
  // Ids come out as 10, 15 and 20, apart from the types, so the image 2 expected below is the
  // type, not the id or the position.
  for (int iType : {2, 7, 12}) {
    auto p = std::make_unique<TPOIDetail>();
    p->iPOIId = 8 + iType;
    p->iType = iType;
    p->sAddress = " quai ";
    pois.Add(std::move(p));
  }
  TPOITypeLabels labels;
  labels.aLabels[2] = "Parking";
  const TListRows pr = POIRows(&pois, labels);
  EXPECT_EQ(pr[0].Cells()[3], "Parking");
  EXPECT_EQ(pr[0].Cells()[8], "quai");
  EXPECT_EQ(pr[0].iImage, 2);
  EXPECT_EQ(pr[1].Cells()[3], "");  // a type without a label
  EXPECT_EQ(pr[2].Cells()[3], "");
  EXPECT_EQ(POIDisplayRows(&pois, labels)[0].Cells()[2], "Parking");
}

TEST(ListRowsTest, ARefillKeepsTheChecksOfTheSameObjects) {
  auto tour = [](const char* sRes, const char* sTour, int iRow) {
    TPlanifTour t;
    t.sResCode = sRes;
    t.sTourCode = sTour;
    return TourDisplayRow(t, nullptr, iRow, iRow);
  };
  // Tour rows are numbered by position: a refill that orders them otherwise keeps the ticks on
  // the tours, not on the positions.
  TListRows before = {tour("1", "T1", 0), tour("2", "T1", 1), tour("3", "T2", 2)};
  before[1].iCheck = 1;
  TListRows after = {tour("2", "T1", 0), tour("3", "T2", 1), tour("4", "T1", 2)};
  // Tour 2/T1 is ticked at position 1 and found again at position 0. Matching by position would
  // instead tick 3/T2, which now sits at 1. Tour 4/T1 is new and stays unticked.
  KeepChecks(before, after);
  EXPECT_EQ(after[0].iCheck, 1);
  EXPECT_EQ(after[1].iCheck, 0);
  EXPECT_EQ(after[2].iCheck, 0);
  // Same resource and same position, yet two identities: the tour code takes part.
  EXPECT_NE(RowIdentity(tour("1", "T1", 0)), RowIdentity(tour("1", "T2", 0)));

  // Rows of objects go by their ids.
  TPOIList pois;
  for (int id : {4, 9}) {
    auto p = std::make_unique<TPOIDetail>();
    p->iPOIId = id;
    pois.Add(std::move(p));
  }
  TListRows shown = POIDisplayRows(&pois, {});
  shown[0].iCheck = 1;
  auto more = std::make_unique<TPOIDetail>();
  more->iPOIId = 2;
  pois.Add(std::move(more));
  TListRows refill = POIDisplayRows(&pois, {});
  // The refill holds 4, 9 and 2. Point 4 keeps its tick, and the added point 2 comes in unticked.
  KeepChecks(shown, refill);
  EXPECT_EQ(refill[0].iCheck, 1);
  EXPECT_EQ(refill[1].iCheck, 0);
  EXPECT_EQ(refill[2].iCheck, 0);
}

}  // namespace
}  // namespace tarnivo
