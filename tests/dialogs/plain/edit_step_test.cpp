/*
 * Tests the step editor's presenter through three copies of a step: the stored row, the object in
 * the working set's list and the presenter's own Step. EditPlanifDetail or CreatePlanifDetail
 * fills the fields, btValidClick checks and cleans them, geocodes a step at 0/0, writes the row
 * and then updates the listed step. A refused check or failed write must leave both the row and
 * the listed step as they were. Other tests cover the panels that are shown but not edited: the
 * planning, the action history and the client button.
 */
#include "dialogs/edit_step.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <utility>

#include "Commun/position.h"
#include "Commun/u_MultiLangue.h"
#include "dialogs/editor_fixture.h"
#include "full_disk.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/db_health.h"

namespace tarnivo {
namespace {

using test::EditorTest;
using test::TStepSpec;

class EditStepTest : public EditorTest {
protected:
  TEditStepPresenter Presenter() { return TEditStepPresenter(dm, services, dialogs, MainPlanifDb()); }
  // A working set holding these steps of run 1, as the main window loads them.
  void LoadSteps(std::initializer_list<TStepSpec> specs) {
    // Each spec is used twice, once for a row and once for a separate object in the list. A change
    // to one is therefore not seen in the other, which lets the tests tell a database write from
    // an update of the list.
    auto list = std::make_unique<TPlanifDetailList>();
    for (const TStepSpec& s : specs) {
      test::InsertStep(s);
      list->Add(test::NewStep(s));
    }
    dm.WorkingSet.SetPDLSelected(std::move(list));
  }
  // Gives a reference into the current list, counted from 0. LoadSteps puts a new list in the
  // working set, so a reference should not be kept across a second call.
  TPlanifDetail& Listed(int i) { return *dm.WorkingSet.PDLSelected()->GetItem(i); }
};

TEST(IsValidEmail, EmptyOrSixCharactersWithBothSigns) {
  const struct {
    const char* s;
    bool bValid;
  } cases[] = {{"", true},
               {"a@b.fr", true},
               {"a@b.f", false},
               {"abcdef", false},
               {"abc@def", false},
               {"abc.def", false},
               {"jean.dupont@exemple.fr", true}};
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.s), c.bValid) << c.s;
}

TEST_F(EditStepTest, ANewStepHasTheDefaultsAndTheNextNumberOfTheDatabase) {
  // The loaded range is empty, but the database holds steps: the number follows the table's.
  test::InsertStep({.iId = 7});
  // The number is taken across all runs, so step 12 of run 2 counts although the new step belongs
  // to run 1: 12 + 1 = 13. Resources are numbered within their run instead.
  test::InsertStep({.iTicket = 2, .iId = 12});
  dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  auto p = Presenter();
  p.CreatePlanifDetail();
  EXPECT_TRUE(p.bInsert);
  EXPECT_EQ(p.labId, "13");
  EXPECT_EQ(p.Step->iTicketId, 1);
  EXPECT_EQ(p.address.sCountry, "F");
  EXPECT_EQ(p.edQty, "100");
  EXPECT_EQ(p.cbFlux, 1);
  EXPECT_EQ(PickerMinutes(p.dtpSooner), 480);
  // The start is a picker time, but the end is a plain count of minutes. That lets it hold 1440,
  // the end of the day, which a time of day cannot tell from 00:00.
  EXPECT_EQ(p.dtpLater, 1080);
  EXPECT_EQ(p.dtpDuration, 10);
  // Both validity dates begin on tomorrow's date, with no time part.
  EXPECT_EQ(p.dtpValidFrom, Date() + 1);
  EXPECT_EQ(p.dtpValidTo, Date() + 1);
  EXPECT_EQ(p.labTour, "");
  // White stands for a step without a tour.
  EXPECT_EQ(p.shpTour, RGBToColor(255, 255, 255));
}

TEST_F(EditStepTest, AnEmptyDatabaseProposesNumberOne) {
  auto p = Presenter();
  p.CreatePlanifDetail();
  EXPECT_EQ(p.labId, "1");
}

TEST_F(EditStepTest, TheTimeWindowIsNormalisedWhenSaved) {
  // An end that is not later than the start is moved to 1440. The start must be settled first:
  // 1439.8 rounds to 1440 and becomes 0, so the end of 480 is still later and stays. Compared with
  // 1440, it would have been moved to the end of the day.
  const struct {
    double dSooner;  // minutes shown by the picker
    int iLaterField;
    int iSooner, iLater;  // stored
  } cases[] = {
      {540, 0, 540, 1440},                              // 09:00-00:00: midnight at the end of the day
      {1080, 480, 1080, 1440},                          // 18:00-08:00
      {480, 1080, 480, 1080},  {1439.8, 480, 0, 480},   // a start read as 1440 becomes 0
      {0, 0, 0, 1440},         {600, 1440, 600, 1440},  // the day's end, shown 24:00
  };
  // Every case saves one new step in an empty table, so the proposed numbers run 1, 2, 3 and so
  // on, in step with this counter.
  int iId = 1;
  for (const auto& c : cases) {
    auto p = Presenter();
    p.CreatePlanifDetail();
    p.address.sCity = "Paris";
    // A position is given so that the save does not geocode the address; the test is about the
    // hours alone.
    p.address.ShowPosition(48.85, 2.35, 90);
    p.dtpSooner = Date() + c.dSooner / 1440;
    p.dtpLater = c.iLaterField;
    ASSERT_TRUE(p.btValidClick().bClose) << c.dSooner;
    const TPlanifDetail stored = test::StoredStep(iId++);
    EXPECT_EQ(stored.iBeginSooner, c.iSooner) << c.dSooner << "-" << c.iLaterField;
    EXPECT_EQ(stored.iBeginLater, c.iLater) << c.dSooner << "-" << c.iLaterField;
  }
}

TEST_F(EditStepTest, ValiderStoresTheTypedFieldsCleaned) {
  auto p = Presenter();
  p.CreatePlanifDetail();
  // The two quote characters are treated differently: a double quote is removed, giving C1, while
  // the apostrophe in the label becomes a space.
  p.edCode = "C\"1";
  p.edLabel = "L'atelier";
  p.cbPriority = true;
  // The stored flux is not the index of the box: index 0 is written as -1.
  p.cbFlux = 0;
  // A quantity with any stray character is not read in part: 12x is stored as 0, not as 12.
  p.edQty = "12x";
  p.edContactName = "  Jean  ";
  p.edContactEmail = " jean@exemple.fr ";
  p.edMasterTour = " NORD ";
  p.address.sStreet = "5 rue Lepic";
  p.address.sCity = "Paris";
  p.address.ShowPosition(48.88, 2.33, 95);
  p.dtpDuration = 25;
  // The half day added here is noon. A newly chosen validity date is stored as a whole day, so the
  // time is dropped.
  p.dtpValidFrom = Date() + 2 + 0.5;
  ASSERT_TRUE(p.btValidClick().bClose);
  EXPECT_EQ(p.iResult, 1);
  const TPlanifDetail s = test::StoredStep(1);
  EXPECT_EQ(s.sCode, "C1");
  EXPECT_EQ(s.sLabel, "L atelier");
  EXPECT_EQ(s.iPriority, 1);
  EXPECT_EQ(s.iFlux, -1);
  EXPECT_EQ(s.iQuantity, 0);
  EXPECT_EQ(s.sContactName, "Jean");
  EXPECT_EQ(s.sContactEmail, "jean@exemple.fr");
  EXPECT_EQ(s.sMasterTour, "NORD");
  EXPECT_EQ(s.sAddress, "5 rue Lepic");
  EXPECT_NEAR(s.dDuration, 25, 1e-6);
  EXPECT_EQ(s.dtFrom, Date() + 2);
  EXPECT_DOUBLE_EQ(s.dLati, 48.88);
  EXPECT_TRUE(services.geocodeCalls.empty());
}

TEST_F(EditStepTest, AFailedInsertShowsItsBoxAndKeepsTheWindowOpen) {
  test::InsertStep({.iId = 4});
  auto p = Presenter();
  p.CreatePlanifDetail();
  // Replaces the proposed number 5 with one that is taken, so the insert fails on the duplicate.
  p.labId = "4";  // already used
  p.address.sCity = "Paris";
  p.address.ShowPosition(48.85, 2.35, 90);
  const TDialogAnswer a = p.btValidClick();
  EXPECT_FALSE(a.bClose);
  EXPECT_EQ(p.iResult, 0);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText,
            "La création de l'étape a échoué.\r\n\r\nVérifiez que l'identifiant saisi n'est pas déjà utilisé");
  // Another number is accepted on the next try.
  p.labId = "5";
  // The same presenter is used again: a failed insert must leave it ready for another attempt with
  // the fields already typed.
  EXPECT_TRUE(p.btValidClick().bClose);
  EXPECT_EQ(test::StoredStep(5).iId, 5);
}

// "Valider" whose write the database file refuses (read-only, another program's write, a full
// disk): the box says which file and why, the list's step stays as it was, and a creation says
// the cause rather than a number already used.
TEST_F(EditStepTest, AWriteTheDatabaseFileRefusesSaysWhichFileAndWhy) {
  LoadSteps({{.iId = 3, .sLabel = "Avant", .dLati = 48.8, .dLongi = 2.3, .iGeocoded = 100}});
  const std::string sFile = std::filesystem::canonical(sMainFile).string();
  // Runs one refused save against the given database and returns the boxes it showed. The earlier
  // boxes are cleared first, so the result can be compared as a whole and an extra message would
  // fail the test. The checks inside hold for every cause: the window stays open, iResult stays 0
  // and the listed label is unchanged.
  const auto valider = [&](const TPlanifDb& db) {
    ui.boxes.clear();
    TEditStepPresenter p(dm, services, dialogs, db);
    p.EditPlanifDetail(Listed(0));
    p.edLabel = "Après";
    EXPECT_FALSE(p.btValidClick().bClose);
    EXPECT_EQ(p.iResult, 0);
    EXPECT_EQ(Listed(0).sLabel, "Avant");
    return BoxTexts();
  };
  // The expected text differs between the causes by the SQLite code alone; the file is named by
  // its full resolved path.
  const auto updateFailed = [&](int iCode) {
    return std::vector<std::string>{"La mise à jour de l'étape a échoué.\r\n\r\n" + DatabaseFailureText(sFile, iCode)};
  };
  // A read-only connection can still load the step, so the refusal comes at the update.
  EXPECT_EQ(valider({"Data Source=" + sMainFile + ";Mode=Read"}), updateFailed(SQLITE_READONLY));
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The second connection takes the write lock without changing anything and holds it for both
    // the update and the creation below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(valider(MainPlanifDb()), updateFailed(SQLITE_BUSY));
    ui.boxes.clear();
    auto p = Presenter();
    p.CreatePlanifDetail();
    // Number 9 is free, so the usual hint about a number already used would be wrong here; the box
    // must give the lock as the cause.
    p.labId = "9";
    p.address.sCity = "Paris";
    p.address.ShowPosition(48.85, 2.35, 90);
    EXPECT_FALSE(p.btValidClick().bClose);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"La création de l'étape a échoué.\r\n\r\n" +
                                                   DatabaseFailureText(sFile, SQLITE_BUSY)});
    // The lock has to be released before the next block, which expects a different error from the
    // same file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
  }
  {
    CloseAllDatabases();
    TDbQuery(MainConnectionString, "SELECT 1").Open();  // its journal files made before the disk fills
    // The limit lasts until the end of this block, so the final read of the step runs without it.
    const test::ScopedFileSizeLimit full(4096);
    // The limit makes the write call itself fail, which SQLite reports as an input/output error
    // and not as SQLITE_FULL.
    EXPECT_EQ(valider(MainPlanifDb()), updateFailed(SQLITE_IOERR));
  }
  EXPECT_EQ(test::StoredStep(3).sLabel, "Avant");
}

// A deletion file removed the step while its editor was open: "Valider" says so and stores
// nothing (an update of no row would say nothing at all).
TEST_F(EditStepTest, ValiderOnAStepDeletedMeanwhileSaysSo) {
  LoadSteps({{.iId = 3, .sCode = "A"}});
  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  // Deletes the row through the listed object, which itself stays in the list. The editor already
  // has its own values by then.
  ASSERT_TRUE(Listed(0).DeleteToDB(MainPlanifDb()));
  p.edCode = "B";
  const TDialogAnswer a = p.btValidClick();
  // The window closes here, unlike after a failed write, because there is no row left to save to.
  // iResult stays 0, so the caller is not told that something was stored.
  EXPECT_TRUE(a.bClose);
  EXPECT_EQ(p.iResult, 0);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes.back().sText.find(kStepGone), std::string::npos);
  TPlanifDetail stored;
  EXPECT_FALSE(stored.LoadFromDB(1, 3, MainPlanifDb()));
  // The typed code B must not reach the listed step either, since no write took place.
  EXPECT_EQ(Listed(0).sCode, "A");
}

TEST_F(EditStepTest, ANonNumericIdentifierOrABadEmailSavesNothing) {
  auto p = Presenter();
  p.CreatePlanifDetail();
  // The two mistakes are made in turn on the same presenter, so each message can be tied to its
  // own check. The number is corrected before the email is spoiled.
  p.labId = "x";
  EXPECT_FALSE(p.btValidClick().bClose);
  EXPECT_EQ(BoxTexts().back(), "Vous devez saisir un identifiant numérique et unique.");
  p.labId = "1";
  p.edContactEmail = "a@b.f";
  const TDialogAnswer a = p.btValidClick();
  EXPECT_FALSE(a.bClose);
  EXPECT_EQ(a.sFocus, "edContactEmail");
  EXPECT_EQ(BoxTexts().back(), "L'adresse email saisie est invalide.");
  TPlanifDetail none;
  // Number 1 was valid in the second attempt, so a missing row shows that the email check comes
  // before the insert.
  EXPECT_FALSE(none.LoadFromDB(1, 1, MainPlanifDb()));
}

TEST_F(EditStepTest, APositionAtZeroIsGeocodedBeforeTheStepIsSaved) {
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(96)};
  auto p = Presenter();
  p.CreatePlanifDetail();  // a new step lies at 0/0
  p.address.sStreet = "rue de Rivoli";
  p.address.sPostCode = "75004";
  p.address.sCity = "Paris";
  ASSERT_TRUE(p.btValidClick().bClose);
  // One call is expected, and its result is used in the same save: the row below has the
  // candidate's coordinates and its score of 96.
  ASSERT_EQ(services.geocodeCalls.size(), 1u);
  EXPECT_EQ(services.geocodeCalls[0].sCity, "Paris");
  EXPECT_EQ(services.geocodeCalls[0].sHouseNumber, "");  // the step's panel has no number field
  const TPlanifDetail s = test::StoredStep(1);
  EXPECT_DOUBLE_EQ(s.dLati, 48.85571);
  EXPECT_DOUBLE_EQ(s.dLongi, 2.35422);
  EXPECT_EQ(s.iGeocoded, 96);
  // The address texts were taken before the geocoding: the typed street stays.
  EXPECT_EQ(s.sAddress, "rue de Rivoli");
}

TEST_F(EditStepTest, WithAnEmptyCityTheStepIsSavedWhereItIs) {
  auto p = Presenter();
  p.CreatePlanifDetail();
  ASSERT_TRUE(p.btValidClick().bClose);
  EXPECT_TRUE(services.geocodeCalls.empty());
  // The message does not stop the save. The step is stored at 0/0, where it began, and the window
  // closes.
  EXPECT_EQ(BoxTexts().front(), "Le nom de la ville ne peut pas être vide.");
  EXPECT_EQ(test::StoredStep(1).dLati, 0);
}

TEST_F(EditStepTest, AStepWithoutAPositionShowsNoneAndIsSavedWithoutGeocoding) {
  // Half set, out of range or no number: no position, which "Valider" keeps without geocoding
  // (only a new step's 0/0 asks for it).
  const std::pair<double, double> positions[] = {{48.5, kNoLongitude},
                                                 {kNoLatitude, 2.3},
                                                 {kNoLatitude, kNoLongitude},
                                                 {95, 2.3},
                                                 {std::numeric_limits<double>::quiet_NaN(), 2.3}};
  // The geocoder has a good reply ready, so a call made by mistake would show both in the call
  // list and in the stored position.
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(96)};
  int iId = 0;
  for (const auto& [dLati, dLongi] : positions) {
    SCOPED_TRACE(testing::Message() << dLati << ", " << dLongi);
    // Each round stores a step under a new number and replaces the list, so Listed(0) is the step
    // of the current round.
    LoadSteps({{.iId = ++iId, .dLati = dLati, .dLongi = dLongi, .iGeocoded = 40}});
    auto p = Presenter();
    p.EditPlanifDetail(Listed(0));
    EXPECT_EQ(p.address.labLatitude, "");
    EXPECT_EQ(p.address.labLongitude, "");
    // The city is filled in so that an empty city cannot be the reason why no geocoding takes
    // place.
    p.address.sCity = "Paris";
    ASSERT_TRUE(p.btValidClick().bClose);
    EXPECT_TRUE(services.geocodeCalls.empty());
    const TPlanifDetail s = test::StoredStep(iId);
    // A half-valid pair is not kept: 48.5 with no longitude, or a latitude of 95, is stored with
    // both values set to none.
    EXPECT_EQ(s.dLati, kNoLatitude);
    EXPECT_EQ(s.dLongi, kNoLongitude);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EditStepTest, TheListsStepChangesOnlyAfterASuccessfulWrite) {
  LoadSteps({{.iId = 3, .sLabel = "Avant", .dLati = 48.8, .dLongi = 2.3, .iGeocoded = 40}});
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(97)};
  {
    // Geocoded, then given up: the list's step keeps its score and its label.
    auto p = Presenter();
    p.EditPlanifDetail(Listed(0));
    p.address.sCity = "Paris";
    // Geocoding on request changes the presenter's own Step at once, here from 40 to 97. Since
    // btValidClick is never called, the listed step must stay at 40.
    p.Geocode();
    p.edLabel = "Abandon";
    EXPECT_EQ(p.Step->iGeocoded, 97);
  }
  EXPECT_EQ(Listed(0).iGeocoded, 40);
  EXPECT_EQ(Listed(0).sLabel, "Avant");
  {
    auto p = Presenter();
    p.EditPlanifDetail(Listed(0));
    p.edLabel = "Refusé";
    // This address fails the email check, so the second attempt ends before any write and the new
    // label is lost with the presenter.
    p.edContactEmail = "mauvais";
    EXPECT_FALSE(p.btValidClick().bClose);
  }
  EXPECT_EQ(Listed(0).sLabel, "Avant");
  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  p.edLabel = "Après";
  ASSERT_TRUE(p.btValidClick().bClose);
  // After a successful write the listed step and the row carry the same label, so the list need
  // not be loaded again.
  EXPECT_EQ(Listed(0).sLabel, "Après");
  EXPECT_EQ(test::StoredStep(3).sLabel, "Après");
}

// The validity pickers show days, as the form reads them back: a day left as it was keeps the
// stored time (an order of the scheduler valid up to 18:00), a day chosen is a whole day.
TEST_F(EditStepTest, AValidityDayLeftAsItWasKeepsItsTime) {
  const TDateTime dtFrom = EncodeDateTime(2026, 12, 19, 8, 0, 0, 0), dtTo = EncodeDateTime(2026, 12, 19, 18, 0, 0, 0);
  LoadSteps({{.iId = 3,
              .sLabel = "Commande",
              .dLati = 48.8,
              .dLongi = 2.3,
              .iGeocoded = 100,
              .iQuantity = 2,
              .dtFrom = dtFrom,
              .dtTo = dtTo}});
  {
    auto p = Presenter();
    p.EditPlanifDetail(Listed(0));
    // Imitates a date picker that returns the day without its time. The day equals the stored one,
    // so saving keeps 08:00 and 18:00 although the fields now say midnight.
    p.dtpValidFrom = DateOf(p.dtpValidFrom);
    p.dtpValidTo = DateOf(p.dtpValidTo);
    p.edQty = "5";
    ASSERT_TRUE(p.btValidClick().bClose);
  }
  TPlanifDetail stored = test::StoredStep(3);
  EXPECT_EQ(stored.iQuantity, 5);
  EXPECT_DOUBLE_EQ(stored.dtFrom, dtFrom);
  EXPECT_DOUBLE_EQ(stored.dtTo, dtTo);

  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  // The end moves to the next day and is stored without a time, as 20 December at 00:00. The
  // start's day is untouched, so its 08:00 stays, which shows that the two dates are judged
  // separately.
  p.dtpValidTo = DateOf(dtTo) + 1;
  ASSERT_TRUE(p.btValidClick().bClose);
  stored = test::StoredStep(3);
  EXPECT_DOUBLE_EQ(stored.dtFrom, dtFrom);
  EXPECT_DOUBLE_EQ(stored.dtTo, DateOf(dtTo) + 1);
}

TEST_F(EditStepTest, TheHouseNumberIsShownBeforeTheStreetAndNotAddedAgain) {
  TStepSpec spec{.iId = 2, .dLati = 48.8, .dLongi = 2.3};
  LoadSteps({spec});
  // Set on the listed object after its row was stored, so the editor can have the number and
  // street only from the list.
  Listed(0).sNumAddress = std::string("12");
  Listed(0).sAddress = "rue Lepic";
  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  EXPECT_EQ(p.address.sStreet, "12 rue Lepic");
  ASSERT_TRUE(p.btValidClick().bClose);
  auto again = Presenter();
  // The first save stored the joined text from the street field. If the old number were still put
  // before it, the street would now read 12 12 rue Lepic.
  again.EditPlanifDetail(Listed(0));
  EXPECT_EQ(again.address.sStreet, "12 rue Lepic");
}

TEST_F(EditStepTest, ThePlanningPanelAndTheHistory) {
  auto r = test::NewResource({.iId = 7});
  r->sLabel = "Camion 7";
  // The step names its resource by number, and the panel looks up the label in the working set: 7
  // becomes Camion 7.
  SelectResource(std::move(r));
  LoadSteps({{.iId = 1,
              .sRes = "7",
              .sTour = "T1",
              .iOrder = 2,
              .dLati = 48.8,
              .dLongi = 2.3,
              .dtStart = EncodeDateTime(2026, 3, 10, 10, 30, 0, 0),
              .sStatus = "Planifié"},
             {.iId = 2, .sRes = "7", .sTour = kUnplannedCode}});
  const TPlanifAction a1 =
      test::StoredAction(1, "Sur site", EncodeDateTime(2026, 3, 10, 10, 35, 0, 0), "5 rue Lepic", "75018");
  // The second action copies the first and adds a user status and an address id. The id is then
  // shown in brackets before the address, while the first action has none.
  TPlanifAction a2 = a1;
  a2.sStatus = "Terminé";
  a2.sUserStatus = "RAS";
  a2.sAddressId = "A9";
  ASSERT_TRUE(a2.InsertToDB(MainPlanifDb()));

  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  EXPECT_EQ(p.labResource, "Camion 7");
  EXPECT_EQ(p.labTour, "T1");
  EXPECT_EQ(p.labOrdre, "2");
  EXPECT_EQ(p.labStatus, "Planifié");
  EXPECT_NE(p.shpTour, RGBToColor(255, 255, 255));
  EXPECT_EQ(p.sActionsCaption, "  Actions (2)");
  ASSERT_EQ(p.lvActions.size(), 2u);
  EXPECT_EQ(p.lvActions[0].sDate, "10/03/2026 10:35");
  EXPECT_EQ(p.lvActions[0].sAddress, "5 rue Lepic, Paris (F-75018)");
  EXPECT_EQ(p.lvActions[1].sAddress, "[A9] 5 rue Lepic, Paris (F-75018)");
  EXPECT_EQ(p.lvActions[1].sUserStatus, "RAS");
  EXPECT_EQ(p.lvActions[1].sAction, "Terminé");
  {
    // In English the stored French words read in English.
    bool bValid = false;
    TLangItemList table((test::SourceDir() / "resources" / "tarnivo.lng").string(), bValid);
    ASSERT_TRUE(bValid && table.SetLangIndex(table.GetLangIndex("English")));
    // The active language is a global pointer to this local table, so it is reset before the block
    // ends. The reset can come before the checks because EditPlanifDetail has already translated
    // the texts into the presenter's fields.
    SetActiveLanguage(&table);
    auto english = Presenter();
    english.EditPlanifDetail(Listed(0));
    SetActiveLanguage(nullptr);
    EXPECT_EQ(english.labStatus, "Planned");
    ASSERT_EQ(english.lvActions.size(), 2u);
    EXPECT_EQ(english.lvActions[0].sAction, "On site");
    EXPECT_EQ(english.lvActions[1].sAction, "Finished");
  }

  auto unplanned = Presenter();
  // This step still names resource 7, but the unplanned code as its tour leaves the whole planning
  // panel empty and the colour white. Both actions belong to step 1, so its history counts 0.
  unplanned.EditPlanifDetail(Listed(1));
  EXPECT_EQ(unplanned.labResource, "");
  EXPECT_EQ(unplanned.labTour, "");
  EXPECT_EQ(unplanned.labOrdre, "");
  EXPECT_EQ(unplanned.shpTour, RGBToColor(255, 255, 255));
  EXPECT_EQ(unplanned.sActionsCaption, "  Actions (0)");
}

TEST_F(EditStepTest, TheClientButtonFollowsTheStepsClient) {
  TClientDetail client;
  client.sName = "Boulangerie";
  const int iClient = client.InsertToDB(MainPlanifDb());
  ASSERT_GT(iClient, 0);
  LoadSteps({{.iId = 1}, {.iId = 2}});
  Listed(0).iClientId = iClient;
  // No client has this number. The button depends on the step having a client number, not on the
  // client being found.
  Listed(1).iClientId = iClient + 50;  // gone
  auto p = Presenter();
  p.EditPlanifDetail(Listed(0));
  EXPECT_TRUE(p.btnShowCustomer);
  auto loaded = p.LoadCustomer();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->sName, "Boulangerie");
  auto gone = Presenter();
  gone.EditPlanifDetail(Listed(1));
  EXPECT_TRUE(gone.btnShowCustomer);
  // The lookup happens when the client is asked for, and a missing client gives an empty result
  // that the caller has to test before use.
  EXPECT_FALSE(gone.LoadCustomer());
}

}  // namespace
}  // namespace tarnivo
