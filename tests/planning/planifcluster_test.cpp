/*
 * Builds tiny clustering plans by hand, runs one operation on each and compares the exact cost,
 * text, file bytes or drawing. Sectors are added before the customers that name them, and the
 * coordinates are picked so that every expected length can be worked out on paper. The planner
 * tests hand a pointer to such a plan to TPlanification, call Plan, then read the result back from
 * that same plan and from the lines collected through OnTrace. Painting goes to a canvas that
 * turns each primitive into one string, so the order of drawing is compared too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/u_planifcluster.h"
#include "planning/u_planification.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Records what is drawn, each primitive with the pen, brush or font it is drawn with.
class TRecordingCanvas : public TCanvas {
public:
  // The setters only store state. A colour or width shows up in ops when a later primitive uses
  // it, so a setter call with no drawing after it leaves no record.
  void SetPenColor(std::int32_t c) override { pen_ = c; }
  void SetPenWidth(int w) override { iPenWidth_ = w; }
  void SetBrushColor(std::int32_t c) override { brush_ = c; }
  // Every style but bsClear counts as filled, and the brush colour is then logged for ellipses.
  void SetBrushStyle(TBrushStyle s) override { bClear_ = s == TBrushStyle::bsClear; }
  void SetFontColor(std::int32_t c) override { font_ = c; }
  void MoveTo(int x, int y) override { at_ = {x, y}; }
  // The line starts at the last MoveTo or LineTo position and its end becomes the next start, so a
  // polyline needs a single MoveTo. Lines are the one primitive logged with the pen width.
  void LineTo(int x, int y) override {
    ops.push_back("line " + P(at_.X, at_.Y) + "-" + P(x, y) + " w" + IntToStr(iPenWidth_) + " " + Hex(pen_));
    at_ = {x, y};
  }
  void Ellipse(int x1, int y1, int x2, int y2) override {
    ops.push_back("ellipse " + P(x1, y1) + "-" + P(x2, y2) + " " + Hex(pen_) +
                  (bClear_ ? " clear" : " " + Hex(brush_)));
  }
  void TextOut(int x, int y, const std::string& s) override {
    ops.push_back("text " + P(x, y) + " " + s + " " + Hex(font_) + (bClear_ ? " clear" : ""));
  }
  std::vector<std::string> ops;

private:
  static std::string P(int x, int y) { return IntToStr(x) + "," + IntToStr(y); }
  // The cast to unsigned keeps a negative colour from reaching the formatter as a negative number.
  // Digits follow the stored value, so kRed prints as 0000FF, with red in the low byte.
  static std::string Hex(std::int32_t c) { return IntToHex(static_cast<std::uint32_t>(c), 6); }
  TPoint at_;
  // These starting values are what a primitive is logged with if the painter draws before setting
  // anything.
  int iPenWidth_ = 1;
  std::int32_t pen_ = 0, brush_ = 0xFFFFFF, font_ = 0;
  bool bClear_ = false;
};

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

// Twenty customers around (10000, 10000) within reach of sector 1 only.
void FillOneReachablePlan(TPlanifCluster& plan) {
  // Sector 2 lies about 14142 from the customers, far outside the radius of 1000 used by the
  // tests, while the farthest customer, at (10160, 10120), is 200 from sector 1.
  plan.AddStock(1, 10000, 10000, 1000, 0, kRed, 0, 0);
  plan.AddStock(2, 0, 0, 1000, 0, kGreen, 0, 0);
  // Five columns by four rows, 40 apart, give a block 160 wide and 120 high. The -1 means that no
  // sector is assigned yet.
  for (int i = 0; i < 20; ++i) plan.AddCustomer(100 + i, 10000 + (i % 5) * 40, 10000 + (i / 5) * 40, 1, -1, 0, 0, 0);
}

struct TTraceLine {
  int iLevel;
  std::string sMsg;
};

// Codes without an entry fall back to "Unknown Error". That includes 401, the code Plan returns on
// failure, so the cause of a failure has to be read from the trace.
TEST(Planification, ErrorTexts) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "No error"},
      {100, "PrepareData unknown error"},
      {110, "PrepareData method is not assigned"},
      {210, "PrepareData method is not assigned"},
      {200, "SaveData unknown error"},
      {300, "DoPlan unknown error"},
      {401, "Unknown Error"},
      {-5, "Unknown Error"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(TPlanification::GetErrorString(code), text) << code;
}

TEST(Planification, TrialRatiosFallByTheLargestShareOverTen) {
  // The ratio drops by a thousandth of the setting at each trial: with 50, trial 1 gives 0.95 and
  // trial 10 gives 0.5, and with 100 trial 10 reaches 0.
  for (int i = 1; i <= 10; ++i) EXPECT_DOUBLE_EQ(PlanTrialRatio(i, 50), 1 - 0.05 * i) << i;
  EXPECT_DOUBLE_EQ(PlanTrialRatio(10, 100), 0);
  // A setting of 0 raises an exception, which Plan turns into the division by zero message checked
  // in the next test.
  EXPECT_THROW(PlanTrialRatio(1, 0), Exception);
}

TEST(Planification, FailuresGive401WithTheirTrace) {
  // The clock is frozen because each trace message starts with the date and time, which the last
  // assertion compares literally.
  ScopedNow now(EncodeDateTime(2026, 3, 4, 5, 6, 7, 0));
  TPlanifCluster oneSector;
  oneSector.AddStock(1, 0, 0, 10, 0, kRed, 0, 0);
  oneSector.AddCustomer(10, 5, 5, 1, -1, 0, 0, 0);
  TPlanifCluster noRatio;
  FillOneReachablePlan(noRatio);
  struct TCase {
    const char* sName;
    // Null is a real case here: Plan must report the absent plan instead of dereferencing it.
    TPlanifCluster* plan;
    int iTauxAdjustMax;
    std::string sError;
  };
  const std::vector<TCase> cases = {
      {"no plan", nullptr, 50, "Plan/ERROR: no clustering plan"},
      {"one sector", &oneSector, 50, "Plan/ERROR: Il faut plus d'un secteur"},
      {"share of suspects 0", &noRatio, 0, "Plan/ERROR: Floating point division by zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    std::vector<TTraceLine> trace;
    TPlanification planification;
    planification.OnTrace = [&](const void* sender, int iLevel, const std::string& sMsg) {
      EXPECT_EQ(sender, &planification);
      trace.push_back({iLevel, sMsg});
    };
    planification.SetPlnCluster(c.plan);
    TZYLPlanOption option;
    option.iTauxAdjustMax = c.iTauxAdjustMax;
    planification.SetOptionPlan(option);
    // Plan lets no exception out in these cases. The caller gets 401, and the reason is the last
    // trace line, at level 3.
    EXPECT_EQ(planification.Plan(), 401);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().iLevel, 3);
    EXPECT_EQ(trace.back().sMsg, "04/03/2026 05:06:07 " + c.sError);
  }
}

TEST(Planification, EqualCostsKeepTheFirstMethodAndTrial) {
  ScopedNow now(EncodeDateTime(2026, 3, 4, 5, 6, 7, 0));
  struct TCase {
    int iTauxAdjustMax;
    int iSuspects;  // round(20 x share of the first trial)
  };
  // The expected counts come from the first trial's share: a setting of 50 gives 0.05 x 20 = 1
  // suspect, 100 gives 2 and 250 gives 5. A later trial that replaced an equal cost would leave a
  // different count.
  for (const TCase c : {TCase{50, 1}, TCase{100, 2}, TCase{250, 5}}) {
    SCOPED_TRACE(c.iTauxAdjustMax);
    TPlanifCluster plan;
    FillOneReachablePlan(plan);
    std::vector<std::string> trace;
    TPlanification planification;
    planification.OnTrace = [&](const void*, int iLevel, const std::string& sMsg) {
      // Cuts the stamp "04/03/2026 05:06:07 ", which is 10 + 1 + 8 + 1 = 20 characters, so that
      // only the level and the step remain.
      trace.push_back(IntToStr(iLevel) + " " + sMsg.substr(20));
    };
    planification.SetPlnCluster(&plan);
    TZYLPlanOption option;
    option.OptimCriteria = ocPerimeter;
    option.iMaxRadius = 1000;
    option.bAdjustSuspects = true;
    option.iTauxAdjustMax = c.iTauxAdjustMax;
    planification.SetOptionPlan(option);
    EXPECT_EQ(planification.Plan(), 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"3 Plan/BEGIN", "3 Plan/Before Plan", "3 DoPlan/BEGIN",
                                               "3 DoPlan/BEFORE CALC", "3 DoPlan/END", "3 Plan/END"}));
    int iSuspects = 0;
    // Every customer must end in sector 1, suspects included, since marking a customer as suspect
    // does not take it out of its sector here.
    for (const TCust* cust : plan.Custs()) {
      EXPECT_EQ(cust->Sector, plan.Stocks()[0]);
      iSuspects += cust->Suspect;
    }
    EXPECT_EQ(iSuspects, c.iSuspects);
    EXPECT_NE(plan.Outline(plan.Stocks()[0]), nullptr);
  }
}

TEST(PlanifCluster, BestMethodAndCriteria) {
  TPlanifCluster plan;
  FillOneReachablePlan(plan);
  TZYLPlanOption option;
  option.OptimCriteria = ocCost;
  double dCost = 0;
  // Within the radius only sector 1 reaches the customers: every method costs the same.
  EXPECT_EQ(plan.GetBestMethod(1, true, 1000, option, dCost), 1);
  // Sector 1's outline is the 160 x 120 rectangle of its customers.
  EXPECT_DOUBLE_EQ(dCost, 560);
  EXPECT_DOUBLE_EQ(plan.Stocks()[0]->Cost(), 560);
  // Every customer is assigned: the perimeter criterion is the outline alone.
  option.OptimCriteria = ocPerimeter;
  EXPECT_DOUBLE_EQ(plan.CalcSolution(4, 1, true, 1000, option), 560);
}

// An unassigned customer adds 100000 times its quantity, and a quantity below 1 is charged as 1:
// 0.2 gives 100000 and 2.5 gives 250000. The penalty is far larger than the outlines in these
// plans.
TEST(PlanifCluster, PeriCountsUnassignedCustomersByQuantity) {
  TPlanifCluster plan;
  plan.AddStock(1, 0, 0, 10, 0, kRed, 0, 0);
  plan.AddStock(2, 100, 0, 10, 0, kGreen, 0, 0);
  // An Id that matches no sector is accepted and leaves the customer unassigned.
  plan.AddCustomer(10, 10, 10, 0.2, 99, 0, 0, 0);  // no sector has the Id 99
  plan.AddCustomer(11, 20, 10, 2.5, -1, 0, 0, 0);
  EXPECT_EQ(plan.Custs()[0]->Sector, nullptr);
  EXPECT_EQ(plan.Peri(), 100000 + 250000);
  plan.AddCustomer(12, 0, 0, 1, 1, 0, 0, 0);
  plan.AddCustomer(13, 30, 40, 1, 1, 0, 0, 0);
  // The two assigned customers are 50 apart, and the closed outline goes there and back, which
  // adds 100 to the unchanged penalty.
  EXPECT_EQ(plan.Peri(), 350000 + 100);
  ASSERT_NE(plan.Outline(plan.Stocks()[1]), nullptr);
  // A sector without customers gets an outline that exists but holds no point, so callers must
  // test for empty as well as for null.
  EXPECT_TRUE(plan.Outline(plan.Stocks()[1])->empty());
}

// Unlike Peri, which goes round the customers alone, Link starts and ends at the sector: (0,0),
// (10,0), (10,10), (0,10) and back is 4 x 10 = 40. Sector 2 has no customers and adds nothing. The
// repeated customer Id 0 does no harm to the tour.
TEST(PlanifCluster, LinkToursEverySectorFromItself) {
  TPlanifCluster plan;
  plan.AddStock(1, 0, 0, 10, 0, kRed, 0, 0);
  plan.AddStock(2, 500, 500, 10, 0, kGreen, 0, 0);
  for (TPoint p : {TPoint{10, 0}, TPoint{10, 10}, TPoint{0, 10}}) plan.AddCustomer(0, p.X, p.Y, 1, 1, 0, 0, 0);
  EXPECT_EQ(plan.Link(), 40);
  const std::vector<TPoint>* outline = plan.Outline(plan.Stocks()[0]);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->size(), 5u);  // the sector twice and its three customers
}

TEST(PlanifCluster, ExportImportRoundTripKeepsEverySector) {
  test::TempDir dir;
  TPlanifCluster plan;
  // Negative coordinates are used on purpose, because the import shifts the whole plan and a plan
  // already starting at 0 would not show it.
  plan.AddStock(305, -50, 20, 12.5, 0, kRed, 0, 0);
  plan.AddStock(7, 300, -40, 8, 0, kGreen, 0, 0);
  plan.AddCustomer(1, 10, 10, 2.5, 7, 0, 0, 0);
  plan.AddCustomer(2, -20, 90, 1, -1, 0, 0, 0);
  plan.AddCustomer(3, 100, 0, 0.25, 305, 0, 0, 0);
  const std::string sFile = dir.file("plan.txt");
  const char cSeparator = DecimalSeparator();
  SetDecimalSeparator(',');  // the file keeps "." whatever the displays use
  // EXPECT is used so that a failed export still reaches the next line. An ASSERT would leave the
  // test at once and keep the comma separator for the tests that follow.
  EXPECT_TRUE(plan.ExportData(sFile));
  SetDecimalSeparator(cSeparator);
  // Customers are written before sectors, so the import can meet a sector Id before the sector
  // itself. Fields are separated by tabs, lines end in CR LF, and a customer without a sector has
  // an empty last field.
  EXPECT_EQ(test::ReadFileBytes(sFile),
            "C\t1\t10\t10\t2.5\t7\r\nC\t2\t-20\t90\t1\t\r\nC\t3\t100\t0\t0.25\t305\r\n"
            "S\t305\t-50\t20\t12.5\r\nS\t7\t300\t-40\t8\r\n");

  // With false the sector Ids in the file are ignored and all customers come back unassigned.
  for (bool bAffect : {true, false}) {
    SCOPED_TRACE(bAffect);
    TPlanifCluster back;
    back.AddCustomer(99, 0, 0, 1, -1, 0, 0, 0);  // replaced by the file
    ASSERT_TRUE(back.ImportData(sFile, bAffect));
    ASSERT_EQ(back.StocksCount(), 2);
    ASSERT_EQ(back.CustsCount(), 3);
    // The smallest X is -50 and the smallest Y is -40, over sectors and customers together. Both
    // are subtracted, so (-50, 20) becomes (0, 60) and (300, -40) becomes (350, 0).
    const std::vector<TPoint> sectors{{0, 60}, {350, 0}};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(back.Stocks()[i]->Id, plan.Stocks()[i]->Id);
      EXPECT_EQ(back.Stocks()[i]->Pos, sectors[i]);
      EXPECT_EQ(back.Stocks()[i]->Capacity, plan.Stocks()[i]->Capacity);
      // The file has no colour field, so an imported sector gets the fixed import colour.
      EXPECT_EQ(back.Stocks()[i]->Color, kSectorImportColor);
    }
    const std::vector<TPoint> custs{{60, 50}, {30, 130}, {150, 40}};
    for (int i = 0; i < 3; ++i) {
      const TCust& c = *back.Custs()[i];
      EXPECT_EQ(c.Id, plan.Custs()[i]->Id);
      EXPECT_EQ(c.Pos, custs[i]);
      EXPECT_EQ(c.Quantity, plan.Custs()[i]->Quantity);
      const TSector* original = plan.Custs()[i]->Sector;
      EXPECT_EQ(c.Sector ? c.Sector->Id : -1, bAffect && original ? original->Id : -1);
    }
    EXPECT_EQ(back.iMinX, 0);
    EXPECT_EQ(back.iMinY, 0);
    EXPECT_EQ(back.iMaxX, 350);
    EXPECT_EQ(back.iMaxY, 130);
    EXPECT_EQ(back.iWidth, 350);
    EXPECT_EQ(back.iHeight, 130);
  }
}

TEST(PlanifCluster, ImportRefusesWithoutLosingThePlan) {
  test::TempDir dir;
  TPlanifCluster plan;
  plan.AddStock(1, 0, 0, 10, 0, kRed, 0, 0);
  EXPECT_FALSE(plan.ImportData(dir.file("missing.txt"), true));
  EXPECT_EQ(plan.StocksCount(), 1);
  // The sector line is valid and comes before the faulty customer, so sector 2 would show up in
  // the plan if lines were applied as they are read.
  test::WriteFileBytes(dir.path() / "bad.txt", "S\t2\t0\t0\t5\r\nC\t3\tabc\t0\t1\t\r\n");
  // A missing file answers false, whereas an unreadable number throws. In both cases the old plan
  // must still be there.
  EXPECT_THROW(plan.ImportData(dir.file("bad.txt"), true), EConvertError);
  ASSERT_EQ(plan.StocksCount(), 1);
  EXPECT_EQ(plan.Stocks()[0]->Id, 1);
  // Other kinds of line are skipped; an unknown sector and missing numbers read as none and 0.
  test::WriteFileBytes(dir.path() / "odd.txt", "# note\r\nC\t4\t5\t6\t\t42\r\nS\t2\t1\t1\r\n");
  ASSERT_TRUE(plan.ImportData(dir.file("odd.txt"), true));
  ASSERT_EQ(plan.CustsCount(), 1);
  EXPECT_EQ(plan.Custs()[0]->Sector, nullptr);
  EXPECT_EQ(plan.Custs()[0]->Quantity, 0);
  // Reading 0 instead of 10 also shows that the file's sector took the place of the one added
  // above.
  EXPECT_EQ(plan.Stocks()[0]->Capacity, 0);
}

// The sector Id is split into hundreds and remainder: 305 gives unit 3 and dispo 5. A customer
// without a sector is still found but has -1 for both, and a click on nothing gives -1 three
// times.
TEST(PlanifCluster, HitTestSplitsTheSectorId) {
  TPlanifCluster plan;
  plan.AddStock(305, 0, 0, 10, 0, kRed, 0, 0);
  plan.AddStock(7, 400, 400, 10, 0, kGreen, 0, 0);
  plan.AddCustomer(55, 100, 100, 1, 305, 0, 0, 0);
  plan.AddCustomer(56, 300, 300, 1, -1, 0, 0, 0);
  // A 440 x 440 canvas maps the 400 x 400 extent one to one: (X + 20, 420 - Y).
  EXPECT_EQ(plan.PointToScreen(nullptr, 440, 440, {100, 100}), (TPoint{120, 320}));
  EXPECT_EQ(plan.ScreenToPoint(nullptr, 440, 440, {120, 320}), (TPoint{100, 100}));
  struct TCase {
    int x, y;
    int custId, iUnit, iDispo;
  };
  // The box lies around the clicked point and reaches 3 pixels each way. The customer is at x =
  // 120, so a click at 123 puts it on the left edge and a click at 117 puts it on the right edge.
  const std::vector<TCase> cases = {
      {120, 320, 55, 3, 5},   {118, 322, 55, 3, 5},   {123, 320, 55, 3, 5},  // left edge included
      {117, 320, -1, -1, -1},                                                // right edge excluded
      {320, 120, 56, -1, -1}, {200, 200, -1, -1, -1},
  };
  for (const auto& c : cases) {
    const TZYLAffectation a = plan.GetXYCust(nullptr, 440, 440, c.x, c.y);
    EXPECT_EQ(std::vector<int>({a.custId, a.iUnit, a.iDispo}), std::vector<int>({c.custId, c.iUnit, c.iDispo}))
        << c.x << "," << c.y;
  }
  // One point only: the extent has no size, and the mapping still gives a point on the canvas.
  TPlanifCluster single;
  single.AddCustomer(1, 5, 5, 1, -1, 0, 0, 0);
  EXPECT_EQ(single.PointToScreen(nullptr, 440, 440, {5, 5}), (TPoint{20, 20}));
}

TEST(PlanifCluster, PaintsOutlinesCustomersAndSectors) {
  TPlanifCluster plan;
  plan.AddStock(101, 0, 0, 10, 0, kRed, 0, 0);
  plan.AddStock(202, 400, 400, 10, 0, kGreen, 0, 0);
  const TSector* s1 = plan.Stocks()[0];
  plan.AddCustomer(1, 100, 0, 1, 101, 0, 0, 0);
  plan.AddCustomer(2, 0, 100, 1, 101, 0, 0, 0);
  plan.AddCustomer(3, 200, 200, 1, -1, 0, 0, 0);
  // Peri has to run before painting, as it builds the outlines that PaintPlanif draws.
  plan.Peri();  // outlines: sector 101 round its two customers, sector 202 empty
  plan.Custs()[0]->Group = 2;
  plan.Custs()[1]->Suspect = true;
  plan.Stocks()[1]->SetCentre(300, 300);
  // A centre at (0, 0) stands for none, which is why sector 101 gets no cross below.
  ASSERT_EQ(s1->Centre(), (TPoint{0, 0}));
  TRecordingCanvas canvas;
  plan.PaintPlanif(&canvas, 440, 440);
  // The order matters because later shapes cover earlier ones: outlines, then customers, then
  // sectors. A centre is drawn twice, first as a black cross of width 2 reaching 9 pixels, then as
  // a thinner one reaching 8 in the sector's colour, so a dark border stays visible. For (300,
  // 300) the middle is (320, 120).
  EXPECT_EQ(canvas.ops, (std::vector<std::string>{
                            // sector 101's outline, closed from its last point
                            "line 20,320-120,420 w2 0000FF",
                            "line 120,420-20,320 w2 0000FF",
                            // customer 1: a disc in its sector's colour and its group number
                            "ellipse 117,417-123,423 000000 0000FF",
                            "text 125,425 2 0000FF clear",
                            // customer 2, a suspect: a cross
                            "line 17,317-23,323 w1 0000FF",
                            "line 17,323-23,317 w1 0000FF",
                            // customer 3 without a sector
                            "ellipse 217,217-223,223 000000 F0CAA6",
                            // the sectors; only 202 has a centre
                            "ellipse 12,412-28,428 0000FF 0000FF",
                            "ellipse 412,12-428,28 00FF00 00FF00",
                            "line 311,111-329,129 w2 000000",
                            "line 311,129-329,111 w2 000000",
                            "line 312,112-328,128 w1 00FF00",
                            "line 312,128-328,112 w1 00FF00",
                        }));
}

}  // namespace
}  // namespace tarnivo
