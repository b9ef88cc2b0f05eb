/*
 * Exercises the resource editor's presenter from the opening of a resource to the row it leaves in
 * the database. A test opens a new or listed resource, changes the form's fields, calls
 * btValidClick and loads the row again with Stored. The listed resource is a separate object owned
 * by the working set, and it takes the new values after a successful write. The tests also pin
 * down how figures typed as text are read, how one break and one depot are spread over several
 * fields, and when master tours reach the database.
 */
#include "dialogs/edit_ressource.h"

#include <gtest/gtest.h>

#include "dialogs/editor_fixture.h"
#include "planning/builders.h"

namespace tarnivo {
namespace {

class EditResourceTest : public test::EditorTest {
protected:
  // The profiles must exist before Presenter passes dm.VehicleProfiles() to the editor, since a
  // resource cannot be saved without choosing one.
  EditResourceTest() { ProvideProfiles(); }
  TEditResourcePresenter Presenter(TPlanifDb db = MainPlanifDb()) {
    return TEditResourcePresenter(dm, dm.VehicleProfiles(), services, dialogs, ScriptedInputBox(), std::move(db));
  }
  // A stored resource of run 1 with its depot placed, in the working set.
  TResourceDetail& Listed(int iId) {
    auto r = test::NewResource({.iId = iId,
                                .dLati = 48.9,
                                .dLongi = 2.4,
                                .dDestLati = 48.9,
                                .dDestLongi = 2.4,
                                .iDayBegin = 480,
                                .iDayEnd = 1080,
                                .sProfilName = "VL"});
    r->sLabel = "Camion";
    r->sCity = "Paris";
    r->iConsoX10 = 325;
    r->iCO2 = 180;
    r->iCapacity = 40;
    r->iGeocoded = 90;
    // The row is written before ownership moves to the working set. The returned reference then
    // lets a test change the listed object without touching the stored row.
    EXPECT_TRUE(r->InsertToDB(MainPlanifDb()));
    return SelectResource(std::move(r));
  }
  // Reads from run 1 into a new object, so the checks see what was written and not what the
  // presenter or the list still holds in memory.
  TResourceDetail Stored(int iId) {
    TResourceDetail r;
    EXPECT_TRUE(r.LoadFromDB(1, iId, MainPlanifDb()));
    return r;
  }
};

// Consumption is an integer count of tenths, so 325 is shown as 32.5 and must read back as 325.
TEST(Consumption, OneDecimalShownAndReadBack) {
  const struct {
    int iConso;
    const char* sShown;
  } cases[] = {{65, "6.5"}, {125, "12.5"}, {325, "32.5"}, {10, "1.0"}, {1234, "123.4"}, {0, "0.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConsumptionText(c.iConso), c.sShown);
    // The start value of -1 appears in none of the cases, so a read that leaves the result
    // untouched cannot pass.
    int iBack = -1;
    ASSERT_TRUE(ReadConsumption(c.sShown, iBack));
    EXPECT_EQ(iBack, c.iConso) << c.sShown;
  }
  int i = 7;
  EXPECT_TRUE(ReadConsumption("2.3", i));  // 22.999... x 10 is still 23 tenths
  EXPECT_EQ(i, 23);
  EXPECT_TRUE(ReadConsumption("7.29", i));  // truncated
  EXPECT_EQ(i, 72);
  // A text that is no number returns false and leaves the previous 72 in place. The editor's save
  // below likewise keeps the old consumption when the field is unreadable.
  EXPECT_FALSE(ReadConsumption("beaucoup", i));
  EXPECT_EQ(i, 72);
}

TEST_F(EditResourceTest, ANewResourceHasTheDefaultsAndTheNextNumberOfTheRun) {
  ASSERT_TRUE(test::NewResource({.iId = 6})->InsertToDB(MainPlanifDb()));
  // Numbers are counted within a run: resource 30 belongs to run 2 and is ignored, so the next
  // number in run 1 is 6 + 1 = 7.
  ASSERT_TRUE(test::NewResource({.iTicket = 2, .iId = 30})->InsertToDB(MainPlanifDb()));
  auto p = Presenter();
  p.createRessource();
  EXPECT_EQ(p.edID, "7");  // the working set holds no resource
  EXPECT_TRUE(p.cbSameDepot);
  EXPECT_FALSE(p.rbUseDriverRegulations);
  EXPECT_TRUE(p.cbReturnToDepot);
  EXPECT_EQ(p.edCapa, "100");
  EXPECT_EQ(p.edConso, "1.0");
  EXPECT_EQ(p.edCO2, "100");
  EXPECT_EQ(p.labFactor, "100 %");
  EXPECT_EQ(PickerMinutes(p.dtpBreakBegin), 720);
  EXPECT_EQ(PickerMinutes(p.dtpBreakEnd), 840);
  // The seventh day ends at 18:00 too, unlike a new client, whose last two days are closed.
  EXPECT_EQ(PickerMinutes(p.dtpEnd[6]), 1080);
  EXPECT_EQ(p.cbResProfil, (std::vector<std::string>{"PL 19T", "VL"}));
  // No profile is chosen at first. The list is in the order shown above, so the later tests pick
  // PL 19T with index 0 and VL with index 1.
  EXPECT_EQ(p.iProfil, -1);
  EXPECT_FALSE(p.bMasterTourButtons);
}

TEST_F(EditResourceTest, AProfileIsRequired) {
  auto p = Presenter();
  p.createRessource();
  // Starts on another page so that the jump to the page holding the missing field can be seen.
  p.iPage = rpOther;
  const TDialogAnswer a = p.btValidClick();
  EXPECT_FALSE(a.bClose);
  EXPECT_EQ(a.sFocus, "cbResProfil");
  EXPECT_EQ(p.iPage, rpProfile);
  EXPECT_EQ(BoxTexts().back(), "Vous devez renseigner un profil de conduite.");
  p.cbResProfilChange(0);
  EXPECT_EQ(p.labProfilDescr, "Poids lourd 19 tonnes");
}

TEST_F(EditResourceTest, AnUnchangedSaveKeepsEveryFigure) {
  TResourceDetail& listed = Listed(3);
  auto p = Presenter();
  p.EditResource(listed);
  EXPECT_EQ(p.edConso, "32.5");
  EXPECT_EQ(p.cbResProfil[static_cast<std::size_t>(p.iProfil)], "VL");
  // Saving reads every figure back from its text, so this catches a loss in the round trip, such
  // as 325 shown as 32.5 and stored as 32 or 320.
  ASSERT_TRUE(p.btValidClick().bClose);
  const TResourceDetail r = Stored(3);
  EXPECT_EQ(r.iConsoX10, 325);
  EXPECT_EQ(r.iCO2, 180);
  EXPECT_EQ(r.iCapacity, 40);
  EXPECT_EQ(r.sProfilName, "VL");
  EXPECT_TRUE(services.geocodeCalls.empty());
}

TEST_F(EditResourceTest, FiguresThatAreNoNumbers) {
  TResourceDetail& listed = Listed(3);
  auto p = Presenter();
  p.EditResource(listed);
  p.edCapa = "beaucoup";
  p.edConso = "?";
  p.edCO2 = "x";
  ASSERT_TRUE(p.btValidClick().bClose);
  const TResourceDetail r = Stored(3);
  // An unreadable capacity becomes 1000, not the earlier 40 and not the 100 of a new resource.
  // Consumption and CO2 keep their earlier values instead.
  EXPECT_EQ(r.iCapacity, 1000);
  EXPECT_EQ(r.iConsoX10, 325);
  EXPECT_EQ(r.iCO2, 180);
}

TEST_F(EditResourceTest, TheSameDepotIsCopiedAndTheBreakGoesToEveryDay) {
  TResourceDetail& listed = Listed(3);
  listed.iBreakBegin3 = 600;  // another day's break that the editor does not show
  listed.iDestGeocoded = 15;
  auto p = Presenter();
  p.EditResource(listed);
  p.cbSameDepotClick(true);
  p.address.sStreet = "rue du Dépôt";
  // House numbers are cut to ten characters when saved, so the last two digits, 12, are lost in
  // both depots.
  p.address.sHouseNumber = "123456789012";
  p.destAddress.sCity = "Ailleurs";  // hidden: no effect
  p.destAddress.ShowPosition(43.3, 5.4, 80);
  // The editor has one break for the whole week: 45 minutes between 690 (11:30) and 870 (14:30).
  // Saving writes it to all seven days and replaces the 600 set on day 3.
  p.dtpBreakLength = Date() + 45.0 / 1440;
  p.dtpBreakBegin = Date() + 690.0 / 1440;
  p.dtpBreakEnd = Date() + 870.0 / 1440;
  ASSERT_TRUE(p.btValidClick().bClose);
  const TResourceDetail r = Stored(3);
  EXPECT_EQ(r.iIsSameDepDest, 1);
  EXPECT_EQ(r.sNumAddress.str(), "1234567890");
  EXPECT_EQ(r.sDestNumAddress.str(), "1234567890");
  EXPECT_EQ(r.sDestAddress, "rue du Dépôt");
  EXPECT_EQ(r.sDestCity, "Paris");
  EXPECT_DOUBLE_EQ(r.dDestLati, 48.9);
  EXPECT_EQ(r.iDestGeocoded, 15);  // the end depot's score is not changed
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(r.GetBreakLength(d), 45) << d;
    EXPECT_EQ(r.GetBreakBegin(d), 690) << d;
    EXPECT_EQ(r.GetBreakEnd(d), 870) << d;
  }
  EXPECT_EQ(listed.iBreakBegin3, 690);  // the list's resource took the saved values
}

TEST_F(EditResourceTest, DepotsNeverPlacedAreGeocodedWhenSaved) {
  // The geocoder's reply and the chosen address mode are set beforehand, so the save can run
  // through its geocoding step without a user.
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(93)};
  dialogs.iModeAnswer = amFullAddress;
  auto p = Presenter();
  p.createRessource();
  p.cbResProfilChange(1);
  p.address.sCity = "Paris";
  p.address.sHouseNumber = "3";
  ASSERT_TRUE(p.btValidClick().bClose);
  // One call serves both depots, because a new resource starts with the same depot for departure
  // and return.
  ASSERT_EQ(services.geocodeCalls.size(), 1u);
  EXPECT_EQ(services.geocodeCalls[0].sHouseNumber, "3");  // the depot's number takes part
  const TResourceDetail r = Stored(1);
  EXPECT_DOUBLE_EQ(r.dLati, 48.85571);
  EXPECT_EQ(r.iGeocoded, 93);
  EXPECT_DOUBLE_EQ(r.dDestLati, 48.85571);  // the same depot

  // With an empty city the message is shown and the resource is saved unplaced.
  auto q = Presenter();
  q.createRessource();
  q.cbResProfilChange(1);
  ASSERT_TRUE(q.btValidClick().bClose);
  EXPECT_EQ(BoxTexts().back(), "Le nom de la ville ne peut pas être vide.");
  // The first resource took number 1, so this one is number 2. The pair -91/-181 lies outside the
  // valid ranges and marks a depot without a position.
  EXPECT_EQ(Stored(2).dLati, -91);
  EXPECT_EQ(Stored(2).dLongi, -181);
}

TEST_F(EditResourceTest, MasterToursAreWrittenByValiderOnly) {
  TResourceDetail& listed = Listed(3);
  auto p = Presenter();
  p.EditResource(listed);
  ASSERT_TRUE(p.bMasterTourButtons);
  // A single click uses both replies: AB is too short and brings up the message, then the prompt
  // opens again and " ABC " is accepted once trimmed.
  answers = {std::string("AB"), std::string(" ABC ")};
  p.btAddMasterTourClick();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Le nom de la nouvelle tournée cadre doit contenir au moins 3 caractères."});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(std::string("Nouvelle tournée cadre"), std::string()));
  EXPECT_EQ(asked[1].second, "AB");  // asked again with the last answer
  EXPECT_EQ(p.lbMasterTour, std::vector<std::string>{"ABC"});
  EXPECT_TRUE(GetResourceMasterTours(3, MainPlanifDb()).empty());  // the window may still be cancelled

  // Cancel, or an empty answer, gives up without a message.
  answers = {std::string("XY"), std::nullopt};
  p.btAddMasterTourClick();
  answers = {std::string("  ")};
  p.btAddMasterTourClick();
  // The second box comes from XY, which is too short. The cancelled prompt and the blank reply add
  // none.
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(p.lbMasterTour, std::vector<std::string>{"ABC"});
  ASSERT_TRUE(p.btValidClick().bClose);
  EXPECT_EQ(GetResourceMasterTours(3, MainPlanifDb()), std::vector<std::string>{"ABC"});

  auto q = Presenter();
  q.EditResource(listed);
  EXPECT_EQ(q.lbMasterTour, std::vector<std::string>{"ABC"});
  answers = {std::string("NORD")};
  q.btAddMasterTourClick();
  // Adding a tour does not select it, so deleting straight afterwards finds no selection.
  q.btDeleteMasterTourClick();
  EXPECT_EQ(BoxTexts().back(), "Aucune tournée cadre n'est sélectionnée.");
  q.iMasterTourSelected = 0;
  q.btDeleteMasterTourClick();
  EXPECT_EQ(q.lbMasterTour, std::vector<std::string>{"NORD"});
  // The window already shows NORD alone, but the table still holds ABC until btValidClick replaces
  // the stored tours with the list.
  EXPECT_EQ(GetResourceMasterTours(3, MainPlanifDb()), std::vector<std::string>{"ABC"});
  ASSERT_TRUE(q.btValidClick().bClose);
  EXPECT_EQ(GetResourceMasterTours(3, MainPlanifDb()), std::vector<std::string>{"NORD"});
}

TEST_F(EditResourceTest, AFailedWriteShowsItsBoxAndKeepsTheWindowOpen) {
  TResourceDetail& listed = Listed(3);
  auto p = Presenter(UnopenableDb());
  p.EditResource(listed);
  p.edName = "Nouveau nom";
  EXPECT_FALSE(p.btValidClick().bClose);
  EXPECT_EQ(p.iResult, 0);
  EXPECT_EQ(BoxTexts().back(), "La mise à jour de la ressource a échoué.");
  EXPECT_EQ(listed.sLabel, "Camion");

  auto q = Presenter();
  q.createRessource();
  q.edID = "3";  // already used in the run
  q.cbResProfilChange(0);
  // With a position shown the depot needs no geocoding, so the save goes on to the insert, where
  // number 3 is refused.
  q.address.ShowPosition(45, 4, 90);
  EXPECT_FALSE(q.btValidClick().bClose);
  EXPECT_EQ(q.iResult, 0);
  EXPECT_EQ(BoxTexts().back(),
            "La création de la ressource a échoué.\r\n\r\nVérifiez que l'identifiant saisi n'est pas déjà utilisé");
}

}  // namespace
}  // namespace tarnivo
