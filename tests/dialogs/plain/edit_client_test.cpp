/*
 * Drives the client editor's presenter without a window: a test sets the fields a form would fill,
 * calls a button handler and reads the result back from the database with a fresh object.
 * createClientDetail or EditClientDetail fills those fields first, and btValidClick then writes
 * them. The fixture records message boxes, prompts and geocoding calls in ui, asked and services,
 * while answers holds the replies the prompts will receive. The hour pickers are arrays counted
 * from 0, whereas EndIsMidnight and the stored day fields count from 1.
 */
#include "dialogs/edit_client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/editor_fixture.h"
#include "dialogs/set_creneau.h"
#include "platform/db.h"
#include "platform/db_health.h"

namespace tarnivo {
namespace {

using test::EditorTest;

class EditClientTest : public EditorTest {
protected:
  TEditClientPresenter Presenter() {
    return TEditClientPresenter(dm, services, dialogs, ScriptedInputBox(), MainPlanifDb());
  }
  // The value returned by InsertToDB serves as the client's id in the tests, which pass it to
  // LoadFromDB to get the object being edited.
  int StoredClient(const std::string& sName) {
    TClientDetail c;
    c.sName = sName;
    c.dLati = 48.8;
    c.dLongi = 2.3;
    return c.InsertToDB(MainPlanifDb());
  }
};

TEST_F(EditClientTest, ANewClientShowsTheDefaultHours) {
  auto p = Presenter();
  p.createClientDetail();
  EXPECT_TRUE(p.bInsert);
  EXPECT_EQ(p.edID, "1");
  EXPECT_EQ(p.address.sCountry, "F");
  EXPECT_EQ(p.dtpDuration, 10);
  for (int d = 0; d < 5; ++d) {
    EXPECT_EQ(PickerMinutes(p.dtpStart[d]), 480) << d;
    EXPECT_EQ(PickerMinutes(p.dtpEnd[d]), 1080) << d;
  }
  // A closed day has 0 for both start and end. An end of 0 means midnight only when the day has a
  // start, as Monday shows below with 480 and 0.
  for (int d = 5; d < 7; ++d) {
    EXPECT_EQ(PickerMinutes(p.dtpStart[d]), 0) << d;
    EXPECT_EQ(PickerMinutes(p.dtpEnd[d]), 0) << d;
    EXPECT_FALSE(p.EndIsMidnight(d + 1)) << d;  // closed, not open until midnight
  }
  EXPECT_FALSE(p.EndIsMidnight(1));
  p.dtpEnd[0] = EncodeTime(0, 0, 0, 0);  // Monday from 08:00 until midnight
  EXPECT_TRUE(p.EndIsMidnight(1));
  // No aliases before the client is saved.
  EXPECT_FALSE(p.bAliasButtons);
  // The reply is ready in case a prompt opens, so an empty asked proves that the click stopped
  // before asking for a name.
  answers = {std::string("ALIAS")};
  p.btAddAliasClick();
  EXPECT_TRUE(asked.empty());
}

TEST_F(EditClientTest, ANewClientIsSavedWithoutAPositionAndWithItsHours) {
  auto p = Presenter();
  p.createClientDetail();
  // Double quotes are dropped from the name when it is saved, so this one is stored as Chez Paul.
  p.edName = "Chez \"Paul\"";
  p.address.sCity = "Lyon";
  p.dtpDuration = 35;
  // Date() has no time part, so the picker reads 0 minutes. Index 1 is the second day, stored in
  // iClose2.
  p.dtpEnd[1] = Date();  // Tuesday closes at 00:00
  ASSERT_TRUE(p.btValidClick().bClose);
  EXPECT_TRUE(services.geocodeCalls.empty());  // -91/-181 is no zero
  TClientDetail c;
  ASSERT_TRUE(c.LoadFromDB(p.Client->iId, MainPlanifDb()));
  EXPECT_EQ(c.sName, "Chez Paul");
  EXPECT_EQ(c.dLati, -91);
  EXPECT_EQ(c.dLongi, -181);
  EXPECT_EQ(c.iClose2, 0);
  EXPECT_EQ(c.iOpen1, 480);
  EXPECT_NEAR(c.dDuration, 35, 1e-6);
}

// Another program holds a write on the database: "Valider" says which file and why, and the
// window stays open with nothing stored.
TEST_F(EditClientTest, AWriteTheDatabaseFileRefusesSaysWhichFileAndWhy) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(sMainFile.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing a row, so the presenter's
  // insert meets a busy database.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto p = Presenter();
  p.createClientDetail();
  p.edName = "Chez Paul";
  p.address.sCity = "Lyon";
  EXPECT_FALSE(p.btValidClick().bClose);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"La création du client a échoué.\r\n\r\n" +
                                     DatabaseFailureText(std::filesystem::canonical(sMainFile).string(), SQLITE_BUSY)});
  TDbQuery count(MainConnectionString, "SELECT COUNT(*) AS N FROM TBCLIENT");
  count.Open();
  EXPECT_EQ(count.FieldByName("N").AsInteger(), 0);
}

TEST_F(EditClientTest, TheSameHoursForEveryDay) {
  const int iId = StoredClient("Atelier");
  TClientDetail listed;
  ASSERT_TRUE(listed.LoadFromDB(iId, MainPlanifDb()));
  TSetCreneauPresenter creneau;
  auto p = Presenter();
  p.EditClientDetail(listed);
  // The test plays the part of the window that links the two dialogs: it passes the first day's
  // hours to the hours dialog, then gives the validated result to SetAllDays.
  creneau.setHourFromInMinutes(PickerMinutes(p.dtpStart[0]));
  creneau.setHourToInMinutes(PickerMinutes(p.dtpEnd[0]));
  EXPECT_EQ(creneau.getHourFromInMinutes(), 480);
  // A time is a fraction of a day, so minutes are divided by 1440: 450 / 1440 is 07:30.
  creneau.dtpStart1 = Date() + 450.0 / 1440;  // 07:30
  creneau.dtpEnd1 = Date() + 720.0 / 1440;    // 12:00
  creneau.btValidClick();
  ASSERT_EQ(creneau.iResult, 1);
  p.SetAllDays(creneau.getHourFromInMinutes(), creneau.getHourToInMinutes());
  ASSERT_TRUE(p.btValidClick().bClose);
  TClientDetail c;
  ASSERT_TRUE(c.LoadFromDB(iId, MainPlanifDb()));
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(c.GetDayOpen(d), 450) << d;
    EXPECT_EQ(c.GetDayClose(d), 720) << d;
  }
  EXPECT_EQ(c.iBeginSooner, 450);
  EXPECT_EQ(c.iBeginLater, 720);
  EXPECT_EQ(listed.iOpen7, 450);  // the caller's client takes the saved values
}

TEST_F(EditClientTest, AliasesAreWrittenAtOnceByTheirButtons) {
  const int iId = StoredClient("Atelier");
  TClientDetail listed;
  ASSERT_TRUE(listed.LoadFromDB(iId, MainPlanifDb()));
  auto p = Presenter();
  p.EditClientDetail(listed);
  ASSERT_TRUE(p.bAliasButtons);
  // Each click takes one reply. Spaces are trimmed before the length is judged, so " AB " counts
  // as two characters and is refused, while ABC with three is accepted.
  answers = {std::string(" AB "), std::nullopt, std::string(" ATELIER NORD "), std::string("ABC")};
  p.btAddAliasClick();  // too short: nothing, no message
  p.btAddAliasClick();  // cancelled
  p.btAddAliasClick();
  p.btAddAliasClick();
  EXPECT_EQ(AskedCaptions(),
            (std::vector<std::string>{"Nouvel alias", "Nouvel alias", "Nouvel alias", "Nouvel alias"}));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(p.lbAlias, (std::vector<std::string>{"ABC", "ATELIER NORD"}));
  EXPECT_EQ(GetClientAliases(iId, MainPlanifDb()), (std::vector<std::string>{"ABC", "ATELIER NORD"}));
  p.btDeleteAliasClick();
  EXPECT_EQ(BoxTexts().back(), "Aucun alias n'est sélectionné.");
  // ABC was added last but stands first in the list, so index 0 deletes it and leaves ATELIER
  // NORD.
  p.iAliasSelected = 0;
  p.btDeleteAliasClick();
  EXPECT_EQ(GetClientAliases(iId, MainPlanifDb()), std::vector<std::string>{"ATELIER NORD"});
  EXPECT_EQ(p.lbAlias, std::vector<std::string>{"ATELIER NORD"});
}

TEST_F(EditClientTest, AFailedWriteKeepsTheWindowOpenAndTheListsClient) {
  const int iId = StoredClient("Atelier");
  TClientDetail listed;
  ASSERT_TRUE(listed.LoadFromDB(iId, MainPlanifDb()));
  // The client was loaded from the main database, but this presenter writes to one that cannot be
  // opened. No alias is asked for here, so the input box may be null.
  TEditClientPresenter p(dm, services, dialogs, nullptr, UnopenableDb());
  p.EditClientDetail(listed);
  p.edName = "Nouveau";
  EXPECT_FALSE(p.btValidClick().bClose);
  EXPECT_EQ(p.iResult, 0);
  EXPECT_EQ(BoxTexts().back(), "La mise à jour du client a échoué.");
  EXPECT_EQ(listed.sName, "Atelier");
}

TEST_F(EditClientTest, TheNextNumberFollowsTheClientView) {
  auto clients = std::make_unique<TClientList>();
  // The highest number is neither first nor last, so the expected 12 can come only from the
  // maximum, 11 + 1, and not from the list's order or its count of three.
  for (int id : {4, 11, 2}) {
    auto c = std::make_unique<TClientDetail>();
    c->iId = id;
    clients->Add(std::move(c));
  }
  dm.WorkingSet.SetClientSelected(std::move(clients));
  auto p = Presenter();
  EXPECT_EQ(p.GetNextClientId(), 12);
}

}  // namespace
}  // namespace tarnivo
