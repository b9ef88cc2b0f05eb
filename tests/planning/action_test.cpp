/*
 * Checks that step events survive the trip to TBPLANIFACTION and back, singly and as lists, and
 * that the text of a mission message splits into a message and an action. The database tests build
 * records with Event, store them through InsertToDB and read them back with the loaders or with
 * direct SQL. They expect row numbers to start at 1, so the order of the inserts in a test fixes
 * the numbers it checks later.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "clients_db_fixture.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

using ActionTest = test::ClientsDbTest;

// Gives the fields values that differ from the defaults and from each other, so that a column
// skipped or swapped on the way to the table shows up. iId stays at -1 because the table numbers
// the row.
TPlanifAction Event(int iStepId, const std::string& sStatus) {
  TPlanifAction a;
  a.iStepId = iStepId;
  a.iStatusId = 401;
  a.sStatus = sStatus;
  a.iUserStatusId = 7;
  a.sUserStatus = "livré";
  a.dtDate = EncodeDateTime(2026, 3, 4, 10, 15, 0, 0);
  a.dLati = 45.1;
  a.dLongi = 4.2;
  a.sAddressId = "A1";
  a.sAddress = "rue de la Paix";
  a.sZipCode = "75002";
  a.sCity = "Paris";
  a.sCountry = "F";
  return a;
}

// "step:status" of every event of the list, in list order.
std::vector<std::string> Events(const TPlanifActionList& list) {
  std::vector<std::string> v;
  for (int i = 0; i < list.Count(); ++i)
    v.push_back(fmt::format("{}:{}", list.GetItem(i)->iStepId, list.GetItem(i)->sStatus));
  return v;
}

// -91 and -181 lie just outside the ranges of latitude (-90 to 90) and longitude (-180 to 180), so
// an unset position cannot be taken for a real one, as 0, 0 could.
TEST(PlanifAction, NewEventHasNoStepAndNoPosition) {
  TPlanifAction a;
  EXPECT_EQ(a.iId, -1);
  EXPECT_EQ(a.iStepId, -1);
  EXPECT_EQ(a.iStatusId, 0);
  EXPECT_EQ(a.dLati, -91);
  EXPECT_EQ(a.dLongi, -181);
  EXPECT_EQ(a.dtDate, 0);
}

TEST_F(ActionTest, InsertTwiceGivesTwoRowsAndKeepsTheObjectUnnumbered) {
  TPlanifAction a = Event(12, "Terminé");
  ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));
  // The insert does not write the new number back, so the same object can be stored again as
  // another row. A caller that needs the number has to load the event.
  EXPECT_EQ(a.iId, -1);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(PLNAID) FROM TBPLANIFACTION"), "1,2");

  TPlanifAction loaded;
  ASSERT_TRUE(loaded.LoadFromDB(2, MainPlanifDb()));
  EXPECT_EQ(loaded.iId, 2);
  EXPECT_EQ(loaded.iStepId, 12);
  EXPECT_EQ(loaded.iStatusId, 401);
  EXPECT_EQ(loaded.sStatus, "Terminé");
  EXPECT_EQ(loaded.iUserStatusId, 7);
  EXPECT_EQ(loaded.sUserStatus, "livré");
  EXPECT_EQ(loaded.dtDate, a.dtDate);
  // EXPECT_EQ compares doubles exactly, so the coordinates must come back without any rounding;
  // the same holds for dtDate above.
  EXPECT_EQ(loaded.dLati, 45.1);
  EXPECT_EQ(loaded.dLongi, 4.2);
  EXPECT_EQ(loaded.sAddressId, "A1");
  EXPECT_EQ(loaded.sAddress, "rue de la Paix");
  EXPECT_EQ(loaded.sZipCode, "75002");
  EXPECT_EQ(loaded.sCity, "Paris");
  EXPECT_EQ(loaded.sCountry, "F");
}

TEST_F(ActionTest, LoadTrimsTheTexts) {
  // Direct SQL puts the blanks into the table whatever InsertToDB does with them, so the trimming
  // seen below belongs to the load.
  Exec(
      "INSERT INTO TBPLANIFACTION(PLNADID, PLNASTATUS, PLNAUSERSTATUS, PLNAADDID, PLNAADD, PLNAZIPCODE, "
      "PLNACITY, PLNACOUNTRY) VALUES(3, ' Sur site ', ' ok ', ' 9 ', ' rue ', ' 69001 ', ' Lyon ', ' F ')");
  TPlanifAction a;
  ASSERT_TRUE(a.LoadFromDBFromStepId(3, MainPlanifDb()));
  EXPECT_EQ(a.sStatus, "Sur site");
  EXPECT_EQ(a.sUserStatus, "ok");
  EXPECT_EQ(a.sAddressId, "9");
  EXPECT_EQ(a.sAddress, "rue");
  EXPECT_EQ(a.sZipCode, "69001");
  EXPECT_EQ(a.sCity, "Lyon");
  EXPECT_EQ(a.sCountry, "F");
}

TEST_F(ActionTest, SingleLoadersAnswerFalseWithoutARow) {
  ASSERT_TRUE(Event(4, "Envoyé").InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(Event(4, "Accepté").InsertToDB(MainPlanifDb()));
  TPlanifAction a;
  ASSERT_TRUE(a.LoadFromDBFromStepId(4, MainPlanifDb()));
  EXPECT_EQ(a.iId, 1);  // the step's first event
  EXPECT_EQ(a.sStatus, "Envoyé");

  // Starts with filled fields, so a failed load that reset or half filled the object would be
  // noticed.
  TPlanifAction none = Event(8, "x");
  EXPECT_FALSE(none.LoadFromDB(99, MainPlanifDb()));
  EXPECT_FALSE(none.LoadFromDBFromStepId(5, MainPlanifDb()));
  EXPECT_EQ(none.iStepId, 8);
  EXPECT_EQ(none.sStatus, "x");
}

TEST_F(ActionTest, EventsOfSeveralStepsComeByStepThenEvent) {
  for (const auto& [step, status] : std::vector<std::pair<int, std::string>>{
           {12, "Envoyé"}, {5, "Envoyé"}, {7, "Envoyé"}, {12, "Terminé"}, {5, "Terminé"}})
    ASSERT_TRUE(Event(step, status).InsertToDB(MainPlanifDb()));

  // The inserts number the events 1 to 5. Asking for 12, 5, 12 gives events 2 and 5 of step 5,
  // then 1 and 4 of step 12: neither the order of the request nor the repeated 12 affects the
  // result.
  TPlanifActionList list;
  ASSERT_TRUE(list.LoadFromDBFromStepIDs({12, 5, 12}, MainPlanifDb()));
  EXPECT_EQ(Events(list), (std::vector<std::string>{"5:Envoyé", "5:Terminé", "12:Envoyé", "12:Terminé"}));

  // A load replaces the former content: the four events give way to the one of step 7.
  ASSERT_TRUE(list.LoadFromDBFromStepIDs({7}, MainPlanifDb()));
  EXPECT_EQ(Events(list), (std::vector<std::string>{"7:Envoyé"}));

  EXPECT_FALSE(list.LoadFromDBFromStepIDs({}, MainPlanifDb()));
  EXPECT_EQ(list.Count(), 1);  // an empty request leaves the list as it was

  ASSERT_TRUE(list.LoadFromDBFromStepID(12, MainPlanifDb()));
  EXPECT_EQ(Events(list), (std::vector<std::string>{"12:Envoyé", "12:Terminé"}));
}

TEST_F(ActionTest, ManyStepIdsStayWithinTheBoundVariableLimit) {
  ASSERT_TRUE(Event(40000, "Terminé").InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(Event(3, "Terminé").InsertToDB(MainPlanifDb()));
  TZYLArrayOfId ids;
  // The ids run downwards and the two steps with events sit near opposite ends of the request.
  // However the loader divides the ids, it must reach both and still return step 3 before step
  // 40000.
  for (int i = 40000; i > 0; --i) ids.push_back(i);
  TPlanifActionList list;
  ASSERT_TRUE(list.LoadFromDBFromStepIDs(ids, MainPlanifDb()));
  EXPECT_EQ(Events(list), (std::vector<std::string>{"3:Terminé", "40000:Terminé"}));
}

TEST_F(ActionTest, StatusLookUpIsExact) {
  for (const char* status : {"TERMINÉ", "Envoyé", "Terminé", "Terminé"})
    ASSERT_TRUE(Event(6, status).InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(Event(9, "Terminé").InsertToDB(MainPlanifDb()));
  TPlanifActionList list;
  ASSERT_TRUE(list.LoadFromDBFromStepIDs({6, 9}, MainPlanifDb()));
  // Step 6 owns rows 1 to 4. TERMINÉ in row 1 differs in case and row 2 has another status, so row
  // 3 is the first exact match and its twin, row 4, is not reached.
  TPlanifAction* found = list.GetActionFromStepIdAndStatus(6, "Terminé");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->iId, 3);
  EXPECT_EQ(list.GetActionFromStepIdAndStatus(9, "Terminé")->iId, 5);
  EXPECT_EQ(list.GetActionFromStepIdAndStatus(6, "terminé"), nullptr);
  EXPECT_EQ(list.GetActionFromStepIdAndStatus(6, "Annulé"), nullptr);
  EXPECT_EQ(list.GetActionFromStepIdAndStatus(7, "Terminé"), nullptr);
}

TEST_F(ActionTest, UpdateAndDeleteByNumber) {
  ASSERT_TRUE(Event(6, "Envoyé").InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(Event(6, "Accepté").InsertToDB(MainPlanifDb()));
  TPlanifAction a;
  // The load sets iId to 1, and that number picks the row for the update and the delete below;
  // event 2 of the same step must stay untouched.
  ASSERT_TRUE(a.LoadFromDB(1, MainPlanifDb()));
  a.sStatus = "Refusé";
  a.dLati = 44;
  EXPECT_TRUE(a.UpdateToDB(MainPlanifDb()));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(PLNASTATUS || '@' || PLNALATI) FROM TBPLANIFACTION"),
            "Refusé@44.0,Accepté@45.1");
  EXPECT_TRUE(a.DeleteToDB(MainPlanifDb()));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(PLNAID) FROM TBPLANIFACTION"), "2");
}

// With the table gone, inserts and loads answer false and log a row, while update and delete let
// EDatabaseError through without logging. Seven failing calls therefore leave five rows.
TEST_F(ActionTest, FailuresOfTheTable) {
  Exec("DROP TABLE TBPLANIFACTION");
  TPlanifAction a = Event(1, "Envoyé");
  EXPECT_FALSE(a.InsertToDB(MainPlanifDb()));
  ASSERT_EQ(LogRows().size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the database's own error text after it
  // free to vary.
  EXPECT_EQ(LogRows()[0].rfind("1:TPlanifAction.InsertToDB error: ", 0), 0u) << LogRows()[0];
  EXPECT_FALSE(a.LoadFromDB(1, MainPlanifDb()));
  EXPECT_FALSE(a.LoadFromDBFromStepId(1, MainPlanifDb()));
  EXPECT_THROW((void)a.UpdateToDB(MainPlanifDb()), EDatabaseError);
  EXPECT_THROW((void)a.DeleteToDB(MainPlanifDb()), EDatabaseError);
  TPlanifActionList list;
  EXPECT_FALSE(list.LoadFromDBFromStepID(1, MainPlanifDb()));
  EXPECT_FALSE(list.LoadFromDBFromStepIDs({1, 2}, MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 5u);  // every failure that answers false leaves its row
  EXPECT_EQ(rows[1].rfind("1:TPlanifAction.LoadFromDB/ERROR: ", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("1:TPlanifAction.LoadFromDB/ERROR: ", 0), 0u) << rows[2];
  EXPECT_EQ(rows[3].rfind("1:TPlanifActionList.LoadFromDBFromStepID/ERROR: ", 0), 0u) << rows[3];
  EXPECT_EQ(rows[4].rfind("1:TPlanifActionList.LoadFromDBFromStepIDs/ERROR: ", 0), 0u) << rows[4];
}

TEST(MissionMessage, FromString) {
  struct Case {
    const char* sText;
    const char* sMessage;
    TMissionMessageAction action;
  };
  // A number after the first comma picks the action, and anything but 1 or 2 gives mmaNone. In
  // "Un, deux,1" the rest is " deux,1", which is not a number, so the final 1 has no effect.
  const Case cases[] = {
      {"  Adresse fausse  ,1", "Adresse fausse", mmaRegeocode},
      {"Client absent,2", "Client absent", mmaDuplicateMission},
      {"Livré,0", "Livré", mmaNone},
      {"  Sans virgule  ", "Sans virgule", mmaNone},
      {"Retard,x", "Retard", mmaNone},
      {"Retard,", "Retard", mmaNone},
      {"Retard,3", "Retard", mmaNone},
      {"Retard,257", "Retard", mmaNone},  // not cut to its low byte: unknown actions trigger nothing
      {"Retard,-1", "Retard", mmaNone},
      {"Un, deux,1", "Un", mmaNone},  // the message ends at the first comma
      {"", "", mmaNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sText);
    TMissionMessage m;
    // Both fields start with values that no case expects together, so FromString must overwrite
    // them even for an empty text.
    m.sMessage = "old";
    m.Action = mmaDuplicateMission;
    m.FromString(c.sText);
    EXPECT_EQ(m.sMessage, c.sMessage);
    EXPECT_EQ(m.Action, c.action);
  }
}

}  // namespace
}  // namespace tarnivo
