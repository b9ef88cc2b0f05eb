// The step, resource and client list commands on a SQLite working set, the step deletions and
// unplannings against the loopback WEBFLEET peer.
#include <gtest/gtest.h>

#include "main/list_commands.h"
#include "main/ttw_fixture_main.h"
#include "main/missions/ttw_missions.h"
#include "main/recording_list_window.h"
#include "platform/db.h"

namespace tarnivo::test {
namespace {

// Runs the list commands on a loaded working set and checks each effect where it lands: the
// message boxes, the order deletions received by the WEBFLEET peer, the stored rows and the
// window's reload count. A test that expects a question must queue its answers before calling the
// command. Three steps of one tour differ in their sent status, and a step of another tour shows
// whether a command reaches beyond its selection.
class ListCommands : public TTWWorkingSet {
protected:
  // Steps 11 and 12 sent to the vehicle, 13 never sent.
  void LoadThreeSteps() {
    TPlanifDetail a = TourStep(11, "1", "T1", 1), b = TourStep(12, "1", "T1", 2), c = TourStep(13, "1", "T1", 3);
    a.sLastStatus = kTTWStatusSent;
    // A status other than the plain sent one, yet the order of this step is deleted as well.
    b.sLastStatus = "Reçu";
    c.sLastStatus = kStepStatusCreated;
    LoadSteps({a, b, c, TourStep(21, "2", "T2", 1)});
  }
  // The order ids as the peer received them, zero-padded to four digits: step 11 arrives as
  // "0011".
  std::vector<std::string> DeletedOrders() const {
    std::vector<std::string> ids;
    for (const WebfleetCall& c : CallsOf("deleteOrderExtern")) ids.push_back(c.Param("orderid"));
    return ids;
  }

  // Declared before the commands, which are built with it: members are initialised in declaration
  // order.
  TRecordingListWindow window{dm};
  TListCommands commands{dm, window};
};

TEST(StepQuestions, SingularForOneStepAndTheCountBetweenThePartsOtherwise) {
  // The caller gives just the verb. For one step the number is left out entirely; for 3 it stands
  // between "les" and "missions".
  EXPECT_EQ(StepQuestion("supprimer", 1),
            "Voulez-vous vraiment supprimer la mission (cette opération est irréversible) ?");
  EXPECT_EQ(StepQuestion("déplanifier", 3),
            "Voulez-vous vraiment déplanifier les 3 missions sélectionnées (cette opération est irréversible) ?");
}

TEST_F(ListCommands, DeletingStepsDeletesTheOrdersOfSentStepsOnly) {
  LoadThreeSteps();
  // One answer is enough, as a single question covers the whole selection.
  ui.ScriptAnswers({true});
  EXPECT_TRUE(commands.DeleteSelectedSteps({11, 12, 13}));

  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkConfirmation);
  EXPECT_NE(ui.boxes[0].sText.find("Suppression d'étape"), std::string::npos);
  EXPECT_NE(ui.boxes[0].sText.find("supprimer les 3 missions"), std::string::npos);
  EXPECT_EQ(DeletedOrders(), (std::vector<std::string>{"0011", "0012"}));  // 13 was never sent
  for (const WebfleetCall& c : CallsOf("deleteOrderExtern")) EXPECT_EQ(c.Param("mark_deleted"), "1");
  for (int id : {11, 12, 13}) EXPECT_FALSE(StepStored(id)) << id;
  // Step 21 belongs to the other tour and was not selected.
  EXPECT_TRUE(StepStored(21));
  EXPECT_EQ(window.iReloads, 1);
}

TEST_F(ListCommands, AFailingOrderDeletionStillDeletesTheStep) {
  LoadThreeSteps();
  // The peer answers the order deletion with an error, and the command must still return true and
  // remove the row.
  wf.Script("deleteOrderExtern", WebfleetReply("12,internal"));
  ui.ScriptAnswers({true});
  EXPECT_TRUE(commands.DeleteSelectedSteps({11}));
  EXPECT_NE(ui.boxes[0].sText.find("supprimer la mission"), std::string::npos);
  EXPECT_FALSE(StepStored(11));
  EXPECT_EQ(ui.boxes.size(), 1u);  // the outcome of the order is not reported
}

TEST_F(ListCommands, RefusedOrEmptyCommandsChangeNothing) {
  LoadThreeSteps();
  // Two answers for the two commands with a selection; the calls with an empty list return false
  // before any question, so they use none.
  ui.ScriptAnswers({false, false});
  EXPECT_FALSE(commands.DeleteSelectedSteps({11, 13}));
  EXPECT_FALSE(commands.UnplanSelectedSteps({12}));
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_FALSE(commands.DeleteSelectedSteps({}));
  EXPECT_FALSE(commands.UnplanSelectedSteps({}));
  EXPECT_EQ(ui.boxes.size(), 2u);  // nothing selected asks nothing
  // Steps 11 and 12 have orders, so a call made before the answer was known would show up here.
  EXPECT_TRUE(wf.Calls().empty());
  for (int id : {11, 12, 13}) EXPECT_EQ(StoredStep(id).sResCode.str(), "1") << id;
  EXPECT_EQ(window.iReloads, 0);
}

TEST_F(ListCommands, UnplanningStepsCancelsTheirOrdersAndRenumbersTheTour) {
  LoadThreeSteps();
  ui.ScriptAnswers({true});
  EXPECT_TRUE(commands.UnplanSelectedSteps({12, 13}));

  EXPECT_NE(ui.boxes[0].sText.find("Déplanification d'étape"), std::string::npos);
  EXPECT_NE(ui.boxes[0].sText.find("déplanifier les 2 missions"), std::string::npos);
  // Step 13 is unplanned too, but it was only created, so it has no order to cancel.
  EXPECT_EQ(DeletedOrders(), std::vector<std::string>{"0012"});
  for (int id : {12, 13}) {
    const TPlanifDetail s = StoredStep(id);
    // An unplanned step stays stored, with "-1" as resource and -1 as order, unlike a deleted one.
    EXPECT_EQ(s.sResCode.str(), "-1") << id;
    EXPECT_EQ(s.iStepOrder, -1) << id;
  }
  EXPECT_EQ(StoredStep(11).iStepOrder, 1);
  EXPECT_EQ(StoredStep(21).sResCode.str(), "2");
  EXPECT_EQ(window.iReloads, 1);
}

TEST_F(ListCommands, MarksSetTheFlagInMemoryAndInTheDatabaseOfTheSelectedStepsOnly) {
  // The rows run in sequence on the same steps without reloading them, so each expectation builds
  // on the marks before it: priority on gives 1, 1 because the row above set the steps active
  // again. Changing the order of the rows changes the expected values.
  struct Case {
    TStepMark mark;
    int iActive, iPriority;  // of the marked steps afterwards
  } cases[] = {
      {TStepMark::smInactive, 0, 0},
      {TStepMark::smActive, 1, 0},
      {TStepMark::smPriorityOn, 1, 1},
      {TStepMark::smPriorityOff, 1, 0},
  };
  LoadThreeSteps();
  for (const Case& c : cases) {
    // Emptied for each mark, so that the count of one below concerns this mark alone.
    ui.boxes.clear();
    commands.MarkSelectedSteps({11, 13}, c.mark);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkInformation);
    EXPECT_NE(ui.boxes[0].sText.find("Traitement effectué avec succès."), std::string::npos);
    for (int id : {11, 13}) {
      const TPlanifDetail s = StoredStep(id);
      EXPECT_EQ(s.iActive, c.iActive) << id;
      EXPECT_EQ(s.iPriority, c.iPriority) << id;
      // The loaded copy must change along with the stored row, since no reload follows to bring it
      // up to date.
      const TPlanifDetail* loaded = dm.WorkingSet.PDLSelected()->GetItemById(id);
      EXPECT_EQ(loaded->iActive, c.iActive) << id;
      EXPECT_EQ(loaded->iPriority, c.iPriority) << id;
    }
    // Step 12 lies between the two marked steps and keeps its initial flags throughout.
    EXPECT_EQ(StoredStep(12).iActive, 1);
    EXPECT_EQ(StoredStep(12).iPriority, 0);
  }
  EXPECT_EQ(window.iReloads, 0);
}

TEST_F(ListCommands, MarkingNothingRunsNoStatementAndShowsNoBox) {
  LoadThreeSteps();
  commands.MarkSelectedSteps({}, TStepMark::smInactive);
  commands.MarkSelectedSteps({999}, TStepMark::smInactive);  // not loaded
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(StoredStep(11).iActive, 1);
}

TEST_F(ListCommands, AFailingMarkShowsTheDatabaseError) {
  LoadThreeSteps();
  // Dropped after loading: the step is still found in memory, so the command gets as far as its
  // statement, which then fails.
  TDbQuery(MainConnectionString, "DROP TABLE TBPLANIFDETAIL").ExecSQL();
  commands.MarkSelectedSteps({11}, TStepMark::smPriorityOn);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[0].sText.find("Erreur dans le traitement.\r\n"), std::string::npos);
}

TEST_F(ListCommands, DeletingAResourceAsksThenReloads) {
  // The first deletion is refused and the second accepted, hence boxes[1] below for the accepted
  // question and a single reload at the end.
  ui.ScriptAnswers({false, true});
  EXPECT_FALSE(commands.DeleteSelectedResource(2));
  EXPECT_NE(dm.WorkingSet.ResourcesSelected()->GetItemById(2), nullptr);
  EXPECT_TRUE(commands.DeleteSelectedResource(2));
  EXPECT_NE(ui.boxes[1].sText.find("supprimer la ressource"), std::string::npos);
  // Read straight from the table; being at the end right after opening means the row is gone.
  TDbQuery q(MainConnectionString, "SELECT RESID FROM TBRESOURCE WHERE RESID=2");
  q.Open();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(window.iReloads, 1);
  EXPECT_FALSE(commands.DeleteSelectedResource(-1));  // no focused row
  // Still the two earlier questions: an id of -1 is turned down without asking.
  EXPECT_EQ(ui.boxes.size(), 2u);
}

}  // namespace
}  // namespace tarnivo::test
