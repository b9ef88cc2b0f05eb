/*
 * Checks how chosen clients become planned steps, from the selection lists to the stored rows. The
 * fixture stores three clients and puts them in the working set with three resources. The tests
 * pick rows in TGenStepPresenter, call Generate and read the new steps back through Made. The
 * presenters fill their lists from the working set when they are built, so data such as LoadTour's
 * must be in place first. The confirmation, the placement dialog and the new point of interest are
 * tested apart from Generate.
 */
#include "dialogs/generate_step.h"

#include <gtest/gtest.h>

#include "Commun/u_wszyl_general_services.h"
#include "dialogs/editor_fixture.h"
#include "dialogs/new_poi.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

using test::TStepSpec;

class GenerateStepTest : public test::EditorTest {
protected:
  GenerateStepTest() {
    auto clients = std::make_unique<TClientList>();
    // The two numbers are opening and closing times in minutes since midnight: 450 is 07:30 and
    // 720 is 12:00.
    AddClient(*clients, "C1", "Boulangerie", 450, 720);
    AddClient(*clients, "C2", "Pharmacie", 0, 1080);
    AddClient(*clients, "C3", "Garage", 600, 1440);  // open until midnight
    dm.WorkingSet.SetlCLIENT(std::move(clients));
    auto resources = std::make_unique<TResourceList>();
    for (int id : {7, 8, 9}) {
      auto r = test::NewResource({.iId = id, .dLati = 48.9, .dLongi = 2.4, .iDayBegin = 480, .iDayEnd = 1080});
      r->sLabel = id == 9 ? "Camion 7" : "Camion " + std::to_string(id);  // 9 repeats 7's label
      resources->Add(std::move(r));
    }
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    dm.iDateFrom = static_cast<int>(Date());
    dm.iDateTo = static_cast<int>(Date()) + 3;
  }
  void AddClient(TClientList& list, const char* sCode, const char* sName, int iOpen, int iClose) {
    auto c = std::make_unique<TClientDetail>();
    c->sCode = sCode;
    c->sName = sName;
    c->sLocality = "Paris";
    c->dLati = 48.85;
    c->dLongi = 2.35;
    c->iGeocoded = 95;
    c->iBeginSooner = iOpen;
    c->iBeginLater = iClose;
    c->iId = c->InsertToDB(MainPlanifDb());
    // A fatal assertion leaves only this function: after a failed insert the client is missing
    // from the list while the constructor goes on.
    ASSERT_GT(c->iId, 0);
    list.Add(std::move(c));
  }
  // The tour T1 of resource 7 the day after tomorrow, orders 1 to 4, loaded.
  void LoadTour() {
    const TDateTime dtDay = Date() + 2;
    auto list = std::make_unique<TPlanifDetailList>();
    for (int i = 1; i <= 4; ++i) {
      TStepSpec spec{.iId = 100 + i,
                     .sRes = "7",
                     .sTour = "T1",
                     .iOrder = i,
                     .dLati = 48.8,
                     .dLongi = 2.3,
                     .dtStart = dtDay + (480 + 30 * i) / 1440.0,
                     .dtFrom = dtDay,
                     .dtTo = dtDay};
      // Stored and loaded from the same spec, so the database and the working set agree on steps
      // 101 to 104.
      test::InsertStep(spec);
      list->Add(test::NewStep(spec));
    }
    dm.WorkingSet.SetPDLSelected(std::move(list));
  }
  // The steps made: those stored above the given number, by number.
  std::vector<TPlanifDetail> Made(int iAbove) {
    std::vector<TPlanifDetail> v;
    // Reads exactly three numbers, so it fits only tests that make three steps: Made(40) reads 41,
    // 42 and 43.
    for (int id = iAbove + 1; id <= iAbove + 3; ++id) v.push_back(test::StoredStep(id));
    return v;
  }
  std::vector<int> AllClients() const {
    std::vector<int> v;
    for (const auto& c : *dm.WorkingSet.lCLIENT()) v.push_back(c->iId);
    return v;
  }
};

TEST_F(GenerateStepTest, ThreeClientsIntoNoTourBecomeUnplannedStepsForTomorrow) {
  test::InsertStep({.iTicket = 2, .iId = 40});  // the numbers follow the database's
  TGenStepPresenter p(dm, MainPlanifDb());
  // Takes row positions in the list of available clients, not client numbers.
  p.AddSelectedClient({0, 1, 2});
  // Quantity 3, 30 minutes, first and last day, resource, tour. The final date is for a new tour
  // only, and the false before it says this is none.
  const TGenerationResult r = p.Generate(3, 30, Date() + 1, Date() + 1, kUnplannedCode, kUnplannedCode, false, 0);
  EXPECT_EQ(r.iCreated, 3);
  EXPECT_EQ(r.iFailed, 0);
  const auto steps = Made(40);
  EXPECT_EQ(steps[0].sLabel, "Boulangerie");
  EXPECT_EQ(steps[2].sLabel, "Garage");
  for (const TPlanifDetail& s : steps) {
    EXPECT_EQ(s.iStepOrder, kUnplannedOrder);
    EXPECT_EQ(s.sTourCode, kUnplannedCode);
    EXPECT_EQ(s.iQuantity, 3);
    EXPECT_DOUBLE_EQ(s.dDuration, 30);
    EXPECT_EQ(DateOf(s.dtStart), Date() + 1);
    EXPECT_EQ(s.sLastStatus, kStepStatusCreated);  // not timed as a tour
    EXPECT_EQ(s.iClientId, -1);
  }
  // The start is the chosen day plus the client's opening time: 450 / 1440 is 0.3125 of a day,
  // 07:30.
  EXPECT_DOUBLE_EQ(steps[0].dtStart, Date() + 1 + 450 / 1440.0);
  EXPECT_EQ(steps[0].iBeginLater, 720);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GenerateStepTest, AnExistingTourWhoseHighestOrderIsFourTakesFiveSixSeven) {
  LoadTour();
  TGenStepPresenter p(dm, MainPlanifDb());
  // The rows given as 2, 0 are added in list order, as Boulangerie then Garage. Only one row is
  // then left, so the next call finds Pharmacie at position 0.
  p.AddSelectedClient({2, 0});
  p.AddSelectedClient({0});  // the one left: Pharmacie
  ASSERT_EQ(p.lvClientSelected.size(), 3u);
  // Tomorrow is passed as the day, yet the steps must take the tour's own day, the one after, as
  // checked below.
  const TGenerationResult r = p.Generate(1, 10, Date() + 1, Date() + 1, "7", "T1", false, 0);
  EXPECT_EQ(r.iCreated, 3);
  const auto steps = Made(104);
  EXPECT_EQ(steps[0].sLabel, "Boulangerie");  // list order of the available rows
  EXPECT_EQ(steps[2].sLabel, "Pharmacie");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(steps[i].iStepOrder, 5 + i);
    EXPECT_EQ(steps[i].sResCode, "7");
    EXPECT_EQ(DateOf(steps[i].dtStart), Date() + 2) << i;  // the tour's day
  }
  // The steps joined the loaded ones.
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 7);
}

TEST_F(GenerateStepTest, OrdersPastTheLargestAreRefusedAndNothingIsMade) {
  LoadTour();
  TPlanifDetail& last = *dm.WorkingSet.PDLSelected()->GetItemById(104);
  // The first value leaves no order to follow it. The second leaves two, 2147483646 and
  // 2147483647, for three clients: the whole request is refused, not just its third step.
  for (const int iHighest : {2147483647, 2147483645}) {
    SCOPED_TRACE(iHighest);
    ui.boxes.clear();
    // Changed in the loaded list alone, the stored row keeping order 4: the highest order is taken
    // from the working set.
    last.iStepOrder = iHighest;
    TGenStepPresenter p(dm, MainPlanifDb());
    p.AddSelectedClient({0, 1, 2});
    const TGenerationResult r = p.Generate(1, 10, Date() + 1, Date() + 1, "7", "T1", false, 0);
    EXPECT_EQ(r.iCreated, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    EXPECT_NE(ui.boxes[0].sText.find("aucune étape ne peut y être ajoutée"), std::string::npos);
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBPLANIFDETAIL");
    q.Open();
    // Only LoadTour's four steps are stored, so no part of the refused request was written.
    EXPECT_EQ(q.Field(0).AsInteger(), 4);
  }
}

TEST_F(GenerateStepTest, ANewTourStartsAtOrderOneOnItsDate) {
  TGenStepPresenter p(dm, MainPlanifDb());
  p.AddSelectedClient({0, 1, 2});
  // Differs from both the first and the last day passed below, so the checks show which date ends
  // up in which field.
  const TDateTime dtExec = Date() + 3;
  const TGenerationResult r = p.Generate(1, 10, Date() + 1, Date() + 5, "8", "NOUVELLE_TOURNEE", true, dtExec);
  EXPECT_EQ(r.iCreated, 3);
  const auto steps = Made(0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(steps[i].iStepOrder, i + 1);
    EXPECT_EQ(steps[i].sTourCode, "NOUVELLE_T");  // cut to 10 characters
    EXPECT_EQ(DateOf(steps[i].dtStart), dtExec);
    EXPECT_EQ(steps[i].dtTo, Date() + 5);
  }
}

TEST_F(GenerateStepTest, FailuresAreCountedAndSummarised) {
  TGenStepPresenter p(dm, MainPlanifDb());
  p.AddSelectedClient({0, 1});
  // Put between the two real clients, to show that the run goes on to the one after the failure.
  p.lvClientSelected.insert(p.lvClientSelected.begin() + 1, 9999);  // a client gone from the list
  const TGenerationResult r = p.Generate(1, 10, Date() + 1, Date() + 1, kUnplannedCode, kUnplannedCode, false, 0);
  EXPECT_EQ(r.iCreated, 2);
  EXPECT_EQ(r.iFailed, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "1 étape(s) sur 3 n'ont pas pu être créées.");
}

TEST_F(GenerateStepTest, TheListsFilterSelectAndOrder) {
  TGenStepPresenter p(dm, MainPlanifDb());
  EXPECT_EQ(p.lvClient, AllClients());
  const auto row = GenStepClientRow(*dm.WorkingSet.lCLIENT()->GetItem(1));
  EXPECT_EQ(row.Cells()[2], "Pharmacie");
  EXPECT_EQ(row.Cells()[7], "95");
  EXPECT_EQ(row.Cells()[9], "-");  // no earliest time
  // 1080 minutes is 18:00.
  EXPECT_EQ(row.Cells()[10], "18:00");
  // A day ending at midnight reads as in the step list.
  EXPECT_EQ(GenStepClientRow(*dm.WorkingSet.lCLIENT()->GetItem(2)).Cells()[10], "24:00");

  p.eSearchChange("ar");  // no automatic selection: nothing refilled
  EXPECT_EQ(p.lvClient.size(), 3u);
  // "Paris" contains "ar" too and is every client's locality, so a result of two also shows that
  // the locality is not searched.
  p.btEditSearchClick();  // "Pharmacie", "Garage"
  EXPECT_EQ(p.lvClient.size(), 2u);
  p.cbAutoSelect = true;
  // Matches the code "C3" despite the spaces and the lower case. Garage moves across, and no other
  // client matches, which leaves the available list empty.
  p.eSearchChange(" c3 ");  // a unique match moves at once
  EXPECT_TRUE(p.lvClient.empty());
  ASSERT_EQ(p.lvClientSelected.size(), 1u);
  p.btEditCancelClick();
  // With the search cleared the list is filled again, but without Garage, which is already
  // selected.
  EXPECT_EQ(p.lvClient.size(), 2u);
  p.AddSelectedClient({1, 0});
  const std::vector<int> all = AllClients();
  EXPECT_EQ(p.lvClientSelected, (std::vector<int>{all[2], all[0], all[1]}));
  // Answers the row's position after the move, which stays the same when there is no neighbour to
  // swap with.
  EXPECT_EQ(p.SwapSelectedClients(0, -1), 0);  // not past the first
  EXPECT_EQ(p.SwapSelectedClients(2, 1), 2);   // nor the last
  EXPECT_EQ(p.SwapSelectedClients(1, -1), 0);
  EXPECT_EQ(p.lvClientSelected, (std::vector<int>{all[0], all[2], all[1]}));
  // Both positions refer to the list before the removal. The clients go back to the available rows
  // in their list order.
  p.RemoveSelectedClient({0, 2});
  EXPECT_EQ(p.lvClientSelected, std::vector<int>{all[2]});
  EXPECT_EQ(p.lvClient, (std::vector<int>{all[0], all[1]}));
}

TEST_F(GenerateStepTest, TheConfirmationReadsItsValues) {
  TConfGenStepPresenter c;
  EXPECT_EQ(c.DurationMinutes(), 10);
  EXPECT_EQ(c.Quantity(), 1);
  // Text that is no number falls back to a quantity of 1.
  c.edQtyExpress = "x";
  EXPECT_EQ(c.Quantity(), 1);
  c.edQtyExpress = " 25 ";
  EXPECT_EQ(c.Quantity(), 25);
  // Only the time of day counts: 30 / 1440 of a day is read as 30 minutes.
  c.dtpDurationExpress = Date() + 30.0 / 1440;
  EXPECT_EQ(c.DurationMinutes(), 30);
  c.dtpFrom = Date() + 4;
  c.dtpTo = Date() + 2;
  // An end before the start is raised to the start on sending: day 2 becomes day 4.
  c.btSendClick();
  EXPECT_TRUE(c.bOK);
  EXPECT_EQ(c.dtpTo, Date() + 4);
  c.btCancelClick();
  EXPECT_FALSE(c.bOK);
}

TEST_F(GenerateStepTest, ThePlacementDialog) {
  // Must come before the presenter, whose tour list is filled on construction.
  LoadTour();
  TValidExpressPresenter v(dm);
  // One entry per label, the first resource with it.
  ASSERT_EQ(v.cbResource.size(), 2u);
  EXPECT_EQ(v.cbResource[0].sText, "Camion 7");
  EXPECT_EQ(v.cbResource[0].iId, 7);
  ASSERT_EQ(v.cbTour.size(), 1u);
  EXPECT_EQ(v.cbTour[0].sText, "T1");
  EXPECT_EQ(v.labNbStep, "4");
  EXPECT_EQ(v.dtpNewDateExec, Date() + 1);

  EXPECT_TRUE(v.btValidClick().bClose);  // no tour at first
  EXPECT_EQ(v.sRes, "-1");
  EXPECT_EQ(v.sTour, "-1");
  EXPECT_EQ(v.iResult, 1);

  v.iChoice = TValidExpressPresenter::ecExistingTour;
  ASSERT_TRUE(v.btValidClick().bClose);
  EXPECT_EQ(v.sRes, "7");
  EXPECT_EQ(v.sTour, "T1");
  EXPECT_FALSE(v.IsNewTour());

  // A resource without a tour leaves nothing to follow.
  v.cbResourceChange(1);
  EXPECT_TRUE(v.cbTour.empty());
  EXPECT_EQ(v.labNbStep, "-");
  // Set to 0 so that the check after the click shows a refused click leaving the result alone.
  v.iResult = 0;
  EXPECT_FALSE(v.btValidClick().bClose);
  EXPECT_EQ(v.iResult, 0);
  EXPECT_EQ(BoxTexts().back(), "Aucune tournée n'est sélectionnée.");

  v.iChoice = TValidExpressPresenter::ecNewTour;
  v.edNewTour = "  ";
  EXPECT_FALSE(v.btValidClick().bClose);
  EXPECT_EQ(BoxTexts().back(), "Le nom de la tournée ne peut pas être vide.");
  v.edNewTour = " SOIR ";
  v.iResource2 = 1;
  // The added 0.4 is a time of day, 09:36; the date handed back must be the whole day without it.
  v.dtpNewDateExec = Date() + 3 + 0.4;
  ASSERT_TRUE(v.btValidClick().bClose);
  EXPECT_TRUE(v.IsNewTour());
  EXPECT_EQ(v.sRes, "8");
  EXPECT_EQ(v.sTour, "SOIR");
  EXPECT_EQ(v.dtExec, Date() + 3);
}

TEST_F(GenerateStepTest, ANewPointOfInterestIsStoredWithItsType) {
  // The labels are numbered from 1 and the types from 0: POI1 names type 0 and POI5 names type 4.
  ASSERT_EQ(SetZYLConfigValue("LABEL_TYPE_POI1", "Dépôt"), 0);  // where the configuration writes the labels
  ASSERT_EQ(SetZYLConfigValue("LABEL_TYPE_POI5", "Parking"), 0);
  // Loads the labels just written, so it must run before the presenter looks them up.
  FillConfigValues();
  TNewPOIPresenter p(MainPlanifDb());
  p.POI->dLati = 48.858370;
  p.POI->dLongi = 2.294481;
  p.POI->sCity = "Paris";
  p.Display();
  // Shown with five decimals: 48.858370 reads 48.85837, and 2.294481 reads 2.29448.
  EXPECT_EQ(p.labLati, "48.85837");
  EXPECT_EQ(p.labLongi, "2.29448");
  EXPECT_EQ(p.edCity, "Paris");
  EXPECT_EQ(p.labType, "Dépôt");
  p.cbTypeChange(4);
  EXPECT_EQ(p.labType, "Parking");
  p.cbTypeChange(1);
  EXPECT_EQ(p.labType, "");  // no label for that type
  p.cbTypeChange(4);
  p.edName = "Tour Eiffel";
  ASSERT_TRUE(p.btValidClick());
  TPOIList pois;
  ASSERT_TRUE(pois.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(pois.Count(), 1);
  EXPECT_EQ(pois.GetItem(0)->sLabel, "Tour Eiffel");
  // The type is stored as its position from 0, not as the number in the label's key.
  EXPECT_EQ(pois.GetItem(0)->iType, 4);
  EXPECT_EQ(pois.GetItem(0)->iActive, 1);
}

}  // namespace
}  // namespace tarnivo
