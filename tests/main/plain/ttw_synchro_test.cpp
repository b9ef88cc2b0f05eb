// The queue synchronisation against the loopback WEBFLEET peer: statuses and step events read
// back from the database, the driver texts and their regeocode action, the run's passes.
#include <gtest/gtest.h>

#include "main/ttw_fixture_main.h"
#include "main/missions/ttw_synchro.h"
#include "planning/u_planif_basis_client.h"

namespace tarnivo::test {
namespace {

// Returns copies, so the events outlive the list that loaded them. EXPECT is used because the
// ASSERT macros cannot be placed in a function that returns a value.
std::vector<TPlanifAction> StepEvents(int iStepId) {
  TPlanifActionList list;
  EXPECT_TRUE(list.LoadFromDBFromStepID(iStepId, MainPlanifDb()));
  std::vector<TPlanifAction> events;
  for (int i = 0; i < list.Count(); ++i) events.push_back(*list.GetItem(i));
  return events;
}

class Synchro : public TTWWorkingSet {
protected:
  // The trace callback writes to traces, a member declared after synchro and so constructed later:
  // it may be called only once the fixture is fully built. The client is inserted first because
  // step 11 needs its database id before being stored. The client starts at 48.1 and the step at
  // 48.96, so a move shows on each of them separately.
  Synchro() : synchro(dm, [this](const std::string& m, const std::string& s) { traces.push_back(m + ": " + s); }) {
    TPlanifDetail s = TourStep(11, "1", "T1", 1);
    client.sName = "Boulangerie";
    client.dLati = 48.1;
    client.dLongi = 2.1;
    s.iClientId = client.InsertToDB(MainPlanifDb());
    EXPECT_GT(s.iClientId, 0);
    LoadSteps({s, TourStep(21, "2", "T2", 1)});
    auto word = std::make_unique<TMissionMessage>();
    // The word that asks for a move. The tests send it as "REGEOCODER" and "regeocoder" too, so
    // the match ignores case.
    word->FromString("Regeocoder,1");
    dm.RefMissionMessage.push_back(std::move(word));
  }
  // Scripts the reply to one pop: lines given together arrive in the same pass, and successive
  // calls feed successive passes. Once the script runs out, the pop finds the queue empty.
  void Queue(const std::vector<TQueueLine>& lines) {
    wf.Script("popQueueMessagesExtern", WebfleetReply(QueueCsv(lines)));
  }
  std::vector<std::string> TextsSent() const {
    std::vector<std::string> texts;
    for (const WebfleetCall& c : CallsOf("sendTextMessageExtern")) texts.push_back(c.Param("messagetext"));
    return texts;
  }

  TTTWSynchro synchro;
  TClientDetail client;
  std::vector<std::string> traces;
};

// Two ways to a code. Types such as 730 to 734 are their own code and ignore the state: 731 with
// state 5 stays 731. Type 760 takes the state as its code, so 760 with 102 gives 102 and "Lu". A
// state outside the table, such as 206, gives -1 and an empty text, while 749 keeps its code
// although its text is empty.
TEST(QueueStatus, TypeAndOrderStateGiveTheStoredCodeAndText) {
  struct Case {
    int iType, iState, iCode;
    const char* sText;
  } cases[] = {
      {730, 0, 730, "Accepté"},
      {731, 5, 731, "Refusé"},
      {732, 0, 732, "En cours"},
      {733, 0, 733, "Terminé"},
      {734, 0, 734, "Annulé"},
      {751, 0, 751, "Sur site"},
      {749, 0, 749, ""},
      {760, 100, 100, "Envoyé"},
      {760, 101, 101, "Reçu"},
      {760, 102, 102, "Lu"},
      {760, 103, 103, "Accepté"},
      {760, 201, 201, "En cours"},
      {760, 221, 221, "En cours"},
      {760, 241, 241, "En cours"},
      {760, 202, 202, "Sur site"},
      {760, 205, 205, "Sur site"},
      {760, 222, 222, "Sur site"},
      {760, 245, 245, "Sur site"},
      {760, 206, -1, ""},
      {760, 250, -1, ""},
      {760, 298, 298, "Suspendu"},
      {760, 299, 299, "Repris"},
      {760, 301, 301, "Annulé"},
      {760, 302, 302, "Refusé"},
      {760, 401, 401, "Terminé"},
      {760, 0, -1, ""},
      {752, 101, -1, ""},
      {761, 401, -1, ""},
      {999, 0, -1, ""},
  };
  for (const Case& c : cases) {
    const TQueueStatus st = QueueMessageStatus(c.iType, c.iState);
    EXPECT_EQ(st.iCode, c.iCode) << c.iType << "/" << c.iState;
    EXPECT_EQ(st.sText, c.sText) << c.iType << "/" << c.iState;
  }
  TTTWQueueMessage msg;
  // The type is the same in both checks, so the class decides. Being applied does not imply a
  // status: the table above gives -1 for type 752.
  msg.iMsgClass = 11;
  msg.iMsgTypeShort = 752;
  EXPECT_TRUE(IsAppliedQueueMessage(msg));
  msg.iMsgClass = 4;
  EXPECT_FALSE(IsAppliedQueueMessage(msg));
}

// The cut is at the first colon, so "a:b:c" keeps "b:c", and no colon gives an empty text. The
// driver's own text is then taken off the end with the blank before it: "Livré OK voisin" less
// "voisin" is "Livré OK".
TEST(QueueStatus, DriverTextIsThePartAfterTheColonWithoutTheDriversOwnText) {
  struct Case {
    const char *sMsgText, *sUserText, *sStatus;
  } cases[] = {
      {"Statut : Livré en main propre", "", "Livré en main propre"},
      {"sans deux-points", "", ""},
      {"Statut: Livré OK voisin", "voisin", "Livré OK"},
      {"a:b:c", "", "b:c"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriverStatusText(c.sMsgText, c.sUserText), c.sStatus) << c.sMsgText;
  // The caption names what a click will do, hence the opposite of the current state.
  EXPECT_STREQ(SynchroToggleCaption(true), "Désactiver synchro Info Emb.");
  EXPECT_STREQ(SynchroToggleCaption(false), "Activer synchro Info Emb.");
}

TEST_F(Synchro, AReadStateChangesTheStepAndWritesAnEventDatedInLocalTime) {
  // The second message is of type 752, which yields no status; step 21 must end without an event.
  Queue({{.sOrderNo = "0011", .iState = 102}, {.sOrderNo = "0021", .iType = 752, .sObjectNo = ""}});
  // The result counts status changes, not messages: two were read and one changed a step.
  EXPECT_EQ(synchro.SynchroIE(), 1);

  const TPlanifDetail s = StoredStep(11);
  EXPECT_EQ(s.sLastStatus, "Lu");
  EXPECT_DOUBLE_EQ(s.dtLastStatusChange, EncodeDateTime(2024, 7, 1, 10, 0, 0, 0));
  const auto events = StepEvents(11);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].iStatusId, 102);
  EXPECT_EQ(events[0].sStatus, "Lu");
  EXPECT_DOUBLE_EQ(events[0].dtDate, EncodeDateTime(2024, 7, 1, 10, 0, 0, 0));
  EXPECT_NEAR(events[0].dLati, 48.9, 1e-6);
  EXPECT_TRUE(StepEvents(21).empty());
  // One pass with messages, one that finds the queue empty; each pass with messages acknowledged.
  EXPECT_EQ(CallsOf("popQueueMessagesExtern").size(), 2u);
  EXPECT_EQ(CallsOf("ackQueueMessagesExtern").size(), 1u);
  EXPECT_EQ(CallsOf("popQueueMessagesExtern")[0].Param("msgclass"), "2");
}

// The second acceptance finds the status already in place and leaves the step alone, so its date
// stays 10:00 and does not become 11:00, the local time of 09:00 UTC. The event is still written,
// as history keeps repeats.
TEST_F(Synchro, TwoIdenticalAcceptancesUpdateOnceAndWriteTwoEvents) {
  Queue({{.sOrderNo = "0011", .iType = 730}, {.sOrderNo = "0011", .iType = 730, .sTime = "2024-07-01T09:00:00Z"}});
  EXPECT_EQ(synchro.SynchroIE(), 1);
  const TPlanifDetail s = StoredStep(11);
  EXPECT_EQ(s.sLastStatus, "Accepté");
  EXPECT_DOUBLE_EQ(s.dtLastStatusChange, EncodeDateTime(2024, 7, 1, 10, 0, 0, 0));  // the first one's time
  EXPECT_EQ(StepEvents(11).size(), 2u);
}

TEST_F(Synchro, AMessageFromAnotherVehicleChangesNothing) {
  // Step 11 is on vehicle 101. One message would change its status and the other its position, so
  // both paths are covered by the vehicle check.
  Queue({{.sOrderNo = "0011", .iType = 733, .sObjectNo = "102"},
         {.sOrderNo = "0011", .iType = 749, .sObjectNo = "102", .sText = "Action: regeocoder"}});
  EXPECT_EQ(synchro.SynchroIE(), 0);
  EXPECT_EQ(StoredStep(11).sLastStatus, kStepStatusPlanned);
  EXPECT_DOUBLE_EQ(StoredStep(11).dLati, 48.96);
  EXPECT_TRUE(StepEvents(11).empty());
  EXPECT_TRUE(TextsSent().empty());
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_NE(traces[0].find("vehicle 102"), std::string::npos);
  // Rejected messages are acknowledged with their batch like the others.
  EXPECT_EQ(CallsOf("ackQueueMessagesExtern").size(), 1u);
}

TEST_F(Synchro, AConfiguredDriverWordMovesTheStepAndItsClient) {
  Queue({{.sOrderNo = "0011",
          .iType = 749,
          .sText = "Action: REGEOCODER",
          .dLati = 48.8,
          .dLongi = 2.2,
          .sUserStatus = "7",
          .sUserText = ""}});
  // A move is not a status change, so the result is 0 even though the step and its client were
  // both rewritten.
  EXPECT_EQ(synchro.SynchroIE(), 0);
  const TPlanifDetail s = StoredStep(11);
  EXPECT_NEAR(s.dLati, 48.8, 1e-6);
  EXPECT_NEAR(s.dLongi, 2.2, 1e-6);
  EXPECT_EQ(s.sLastStatus, kStepStatusPlanned);  // a driver text leaves the status
  TClientDetail moved;
  ASSERT_TRUE(moved.LoadFromDB(client.iId, MainPlanifDb()));
  EXPECT_NEAR(moved.dLati, 48.8, 1e-6);
  const auto events = StepEvents(11);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].iStatusId, 749);
  // The event keeps the text as the driver sent it, not in the spelling of the configured word.
  EXPECT_EQ(events[0].sStatus, "REGEOCODER");
  EXPECT_EQ(events[0].iUserStatusId, 7);
  EXPECT_TRUE(TextsSent().empty());  // a move tells the driver nothing
}

TEST_F(Synchro, TheDriverIsToldWhenTheMoveCannotBeMade) {
  // Three outcomes in one batch: latitude 0 is an invalid position, order 9999 matches no step,
  // and the third text has no colon, so it yields no word and no move is attempted.
  Queue({{.sOrderNo = "0011", .iType = 749, .sText = "Action: regeocoder", .dLati = 0},
         {.sOrderNo = "9999", .iType = 749, .sText = "Action: Regeocoder"},
         {.sOrderNo = "0011", .iType = 749, .sText = "regeocoder"}});
  synchro.SynchroIE();
  EXPECT_EQ(TextsSent(), (std::vector<std::string>{"La mission n'a pas ete regeocodee (position invalide)",
                                                   "La mission n'a pas ete regeocodee (Etape non trouve)"}));
  EXPECT_DOUBLE_EQ(StoredStep(11).dLati, 48.96);
  const auto events = StepEvents(11);
  // The first and third messages each leave an event on step 11, the failed move included; order
  // 9999 has no step to attach one to.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].sStatus, "");  // no ":" gives an empty text
  // The answer goes to the vehicle the message came from.
  EXPECT_EQ(CallsOf("sendTextMessageExtern")[0].Param("objectno"), "101");
}

// An empty first pop ends the run: nothing to acknowledge, nothing traced, and the wait window is
// closed again.
TEST_F(Synchro, AnEmptyQueueCostsOnePop) {
  EXPECT_EQ(synchro.SynchroIE(), 0);
  EXPECT_EQ(CallsOf("popQueueMessagesExtern").size(), 1u);
  EXPECT_TRUE(CallsOf("ackQueueMessagesExtern").empty());
  EXPECT_TRUE(traces.empty());
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_EQ(ui.waitWindows[0]->messages, std::vector<std::string>{kSynchroWaitMessage});
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
}

TEST_F(Synchro, AQueueThatNeverEmptiesStopsAtTheBound) {
  synchro.iMaxPasses = 3;
  // Six replies for a bound of three, so it is the bound that stops the run and not the end of the
  // script.
  for (int i = 0; i < 6; ++i) Queue({{.sOrderNo = "0011", .iType = 730}});
  for (int i = 0; i < 6; ++i) wf.Script("ackQueueMessagesExtern", WebfleetReply("8,ack refused"));
  synchro.SynchroIE();
  EXPECT_EQ(CallsOf("popQueueMessagesExtern").size(), 3u);
  EXPECT_EQ(CallsOf("ackQueueMessagesExtern").size(), 3u);
  // One trace for each refused acknowledgement, then one for reaching the bound. A refused
  // acknowledgement does not end the run.
  ASSERT_EQ(traces.size(), 4u);
  EXPECT_EQ(traces[0], "SynchroIE: error TTWAckMessageQueue [8] ack refused");
  EXPECT_NE(traces[3].find("after 3 passes"), std::string::npos);
}

TEST_F(Synchro, AMissingQueueIsCreatedAndAFailedPopTraced) {
  wf.Script("popQueueMessagesExtern", WebfleetReply("WFCQ_E0022,queue not found"));
  synchro.SynchroIE();
  EXPECT_EQ(CallsOf("createQueueExtern").size(), 1u);
  // Created with the same message class that the pop asks for.
  EXPECT_EQ(CallsOf("createQueueExtern")[0].Param("msgclass"), "2");
  EXPECT_EQ(traces, std::vector<std::string>{"SynchroIE: error TTWPopMessageQueue [WFCQ_E0022] queue not found"});

  dm.tesEmbeddedSystem = tesNone;
  // Calls accumulate over the test, so the count is taken before the run and compared after it:
  // without an embedded system the run contacts nobody.
  const std::size_t iCalls = wf.Calls().size();
  synchro.SynchroIE();
  EXPECT_EQ(wf.Calls().size(), iCalls);
}

// Three steps are needed to reach the four actions: a pop that fails and creates the queue, a
// direct creation, then a batch whose unknown order 9999 causes both an acknowledgement and a text
// to the driver. The missions send the account with its blanks, the queue calls do not.
TEST_F(Synchro, EveryQueueCallSendsTheAccountTrimmed) {
  dm.sTTWLogin = " user ";
  dm.sTTWPwd = "pwd\t";
  wf.Script("popQueueMessagesExtern", WebfleetReply("WFCQ_E0022,queue not found"));
  synchro.SynchroIE();
  synchro.CreateTTWQueue();
  Queue({{.sOrderNo = "9999", .iType = 749, .sText = "Action: Regeocoder"}});
  synchro.SynchroIE();
  for (const char* sAction :
       {"popQueueMessagesExtern", "createQueueExtern", "ackQueueMessagesExtern", "sendTextMessageExtern"}) {
    SCOPED_TRACE(sAction);
    const auto calls = CallsOf(sAction);
    // Without this check an action that was never called would pass, its loop having nothing to
    // compare.
    ASSERT_FALSE(calls.empty());
    for (const WebfleetCall& c : calls) {
      EXPECT_EQ(c.Param("account"), "acc");
      EXPECT_EQ(c.Param("username"), "user");
      EXPECT_EQ(c.Param("password"), "pwd");
    }
  }
}

// "C11" is the code of step 11 and finds it. "0011", its number in the other mode, now matches
// nothing, so the step ends as "Terminé" and not "Refusé", with one change counted.
TEST_F(Synchro, InCodeModeTheOrderNumberIsTheStepCode) {
  dm.timmIdentifyMissionMode = timmCode;
  Queue({{.sOrderNo = "C11", .iType = 733}, {.sOrderNo = "0011", .iType = 731}});
  EXPECT_EQ(synchro.SynchroIE(), 1);
  EXPECT_EQ(StoredStep(11).sLastStatus, "Terminé");
}

}  // namespace
}  // namespace tarnivo::test
