// Missions and itineraries sent to the loopback WEBFLEET peer, their cancellation and the purge,
// with the statuses read back from the database.
#include "main/missions/ttw_missions.h"

#include <gtest/gtest.h>

#include "fakes/http_server.h"
#include "main/ttw_fixture_main.h"
#include "scoped_language.h"

namespace tarnivo::test {
namespace {

// The fixture is the missions' window: it keeps the reports shown and counts the reloads.
class Missions : public TTWWorkingSet, public TMissionWindow {
protected:
  // Keeps a copy of each report in arrival order, so a test can index them: a cancellation that
  // fails in both of its passes leaves two entries.
  void ShowReport(const TMissionReport& r) override { reports.push_back(r); }
  void Reload() override { ++iReloads; }

  // Built with the fixture itself as window, so its callbacks land in the two overrides above. It
  // is declared before reports and iReloads and therefore constructed before them: a callback made
  // from its constructor would touch members that do not exist yet.
  TTTWMissions missions{dm, *this};
  std::vector<TMissionReport> reports;
  int iReloads = 0;
};

// The sign alone decides: -1 and -5 both give 2, zero gives 1, and 1 and 4 both give 3.
TEST(MissionRules, OrderTypeFollowsTheFlow) {
  for (auto [iFlux, iType] : {std::pair{-1, 2}, {-5, 2}, {0, 1}, {1, 3}, {4, 3}})
    EXPECT_EQ(TTWOrderType(iFlux), iType) << iFlux;
}

// Date and time come from two separate functions, so each row checks that they agree on the same
// UTC instant. 00:30 on 1 January less one hour is 23:30 on 31 December, and the date has to step
// back with it. On 31 March local clocks jump from 02:00 to 03:00, so 03:30 is already UTC+2 and
// gives 01:30; the winter offset would give 02:30.
TEST(MissionRules, OrderDateAndTimeAreUtcByTheEuropeanRule) {
  struct Case {
    TDateTime dtLocal;
    const char *sDate, *sTime;
  } cases[] = {
      {EncodeDateTime(2024, 7, 1, 10, 0, 0, 0), "2024-07-01", "08:00:00"},   // summer: UTC+2
      {EncodeDateTime(2024, 1, 15, 10, 0, 0, 0), "2024-01-15", "09:00:00"},  // winter: UTC+1
      {EncodeDateTime(2024, 1, 1, 0, 30, 0, 0), "2023-12-31", "23:30:00"},   // the day before in UTC
      {EncodeDateTime(2024, 3, 31, 3, 30, 0, 0), "2024-03-31", "01:30:00"},  // just after the switch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TTWOrderDate(c.dtLocal), c.sDate);
    EXPECT_EQ(TTWOrderTime(c.dtLocal), c.sTime);
  }
}

TEST(MissionRules, OrderTextsAreHeldTo500Characters) {
  TPlanifDetail s;
  s.sLabel = std::string(498, 'a');
  s.sDataUser = "data";
  // 498 letters, the four of "<br>" and the four of "data" make 506 characters. The cut counts raw
  // characters and so can fall inside the tag, leaving "<b" as characters 499 and 500.
  EXPECT_EQ(TTWDestinationOrderText(s), std::string(498, 'a') + "<b");
  s.sLabel = "Boulangerie";
  s.sCodePostal = " 75001 ";
  s.sCity = " Paris";
  s.sAddress = "rue de Rivoli ";
  // The blanks around postcode, city and address are trimmed before the parts are joined, so the
  // separators stay single: " 75001 " and " Paris" become "75001-Paris".
  EXPECT_EQ(TTWPlainOrderText(s), "Boulangerie - 75001-Paris rue de Rivoli<br>data");
}

TEST_F(Missions, ATourOfThreeStepsIsAskedForAndSentLastStepFirst) {
  // Steps 11 to 13 form the tour; step 14 belongs to no vehicle and no tour, and must be neither
  // counted in the question nor sent.
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2), TourStep(13, "1", "T1", 3),
             TourStep(14, "-1", "-1", -1)});
  ui.ScriptAnswers({true});
  // The range 0 to -1 sets no limit: the three steps of the tour go out. The next test narrows it
  // to 2..2 and keeps step 12 alone.
  missions.SendOrders("1", "T1", 0, -1);

  ASSERT_GE(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkConfirmation);
  EXPECT_NE(ui.boxes[0].sText.find("Etes-vous sûr de vouloir envoyer 3 missions ?"), std::string::npos);
  EXPECT_NE(ui.boxes[1].sText.find("3 missions traitées : 3 envois réussis, aucune erreur"), std::string::npos);
  const auto sends = CallsOf("sendDestinationOrderExtern");
  ASSERT_EQ(sends.size(), 3u);
  // The order number is the step id padded to four digits. The walk goes backwards, so step 13 is
  // the first call and step 11 the third.
  EXPECT_EQ(sends[0].Param("orderid"), "0013");
  EXPECT_EQ(sends[2].Param("orderid"), "0011");
  EXPECT_EQ(sends[0].Param("objectno"), "101");
  // The account goes as configured; only its check ignores the blanks around it.
  EXPECT_EQ(sends[0].Param("account"), " acc ");
  // The date carries an explicit zero offset because it is the UTC date, to be read together with
  // the UTC time that follows.
  EXPECT_EQ(sends[0].Param("orderdate"), "2024-07-01T+00:00");
  EXPECT_EQ(sends[0].Param("ordertime"), "11:00:00");  // 13:00 local in summer
  // Type 3 is what TTWOrderType gives for a positive flow.
  EXPECT_EQ(sends[0].Param("ordertype"), "3");
  EXPECT_EQ(sends[0].Param("street"), "12 rue de Rivoli");
  for (int iId : {11, 12, 13}) {
    // Read back from the database, so the check covers the written row and not just the object in
    // memory.
    const TPlanifDetail s = StoredStep(iId);
    EXPECT_EQ(s.sLastStatus, kTTWStatusSent) << iId;
    EXPECT_GT(s.dtLastStatusChange, 0) << iId;
  }
  EXPECT_EQ(StoredStep(14).sLastStatus, kStepStatusPlanned);
  // With no failure the summary box is the whole outcome; the report window is kept for runs that
  // have errors to list.
  EXPECT_TRUE(reports.empty());
}

TEST_F(Missions, OneStepIsAskedInTheSingularAndARangeLimitsTheOrders) {
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2), TourStep(13, "1", "T1", 3)});
  ui.ScriptAnswers({true});
  // Both bounds are included: 2 to 2 selects the step at position 2, and the question then uses
  // the singular.
  missions.SendOrders("1", "T1", 2, 2);
  EXPECT_NE(ui.boxes[0].sText.find("envoyer 1 mission ?"), std::string::npos);
  ASSERT_EQ(CallsOf("sendDestinationOrderExtern").size(), 1u);
  EXPECT_EQ(CallsOf("sendDestinationOrderExtern")[0].Param("orderid"), "0012");
}

TEST_F(Missions, ARefusalIsNotSentAndNothingPlannedAsksNothing) {
  // No answer is scripted, so the confirmation comes back as No and the command stops before its
  // first call.
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(14, "-1", "-1", -1)});
  missions.SendOrders("1", "T1", 0, -1);  // the question answered No
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(wf.Calls().empty());

  // Cleared so that the second half counts from zero. No step belongs to tour T9, and an empty
  // selection ends the command before the question.
  ui.boxes.clear();
  missions.SendOrders("1", "T9", 0, -1);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(wf.Calls().empty());
}

TEST_F(Missions, AVehicleWithoutNumberIsAFailureListedWithItsReason) {
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(21, "2", "T2", 1)});
  // One scripted reply is enough: step 21, on vehicle 2 which has no number, fails before any
  // call, so the reply is used by step 11.
  wf.Script("sendDestinationOrderExtern", WebfleetReply("8011,vehicle unknown"));
  ui.ScriptAnswers({true});
  missions.SendOrders("", "", 0, -1);

  ASSERT_EQ(reports.size(), 1u);
  // Operation 0 marks a report about sending; the cancellation test below expects 1.
  EXPECT_EQ(reports[0].iTypeOperation, 0);
  EXPECT_EQ(reports[0].iNbSuccess, 0);
  EXPECT_EQ(reports[0].iNbError, 2);
  // Every failure has its line, the step without a vehicle number too (walked last step first).
  EXPECT_EQ(reports[0].slMissions, (std::vector<std::string>{"1-21", "1-11"}));
  // slErrors runs parallel to slMissions: the entry at one index is the reason for the mission at
  // the same index. A refusal by the peer is written as its code in brackets followed by its text.
  EXPECT_EQ(reports[0].slErrors, (std::vector<std::string>{kTTWNoVehicleError, "[8011] vehicle unknown"}));
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSendFailed);
  // An order that was never attempted leaves the step planned; only the one the peer refused is
  // marked as failed.
  EXPECT_EQ(StoredStep(21).sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(CallsOf("sendDestinationOrderExtern").size(), 1u);
}

// The reason is composed as the command runs: in English it is English, the peer's own text as
// it came.
TEST_F(Missions, InEnglishTheReasonOfAVehicleWithoutNumberIsEnglish) {
  // Must be a named local: an unnamed temporary would be destroyed at the end of this statement,
  // before the command composes its texts.
  const test::ScopedLanguage english("English");
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(21, "2", "T2", 1)});
  wf.Script("sendDestinationOrderExtern", WebfleetReply("8011,vehicle unknown"));
  ui.ScriptAnswers({true});
  missions.SendOrders("", "", 0, -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].slErrors,
            (std::vector<std::string>{"The vehicle's TomTom identifier is missing", "[8011] vehicle unknown"}));
}

// A peer that cannot be reached: the transport's sentence is the program's own, so it reads in
// the user's language, its technical detail as it came.
TEST_F(Missions, InEnglishAPeerThatCannotBeReachedIsReportedInEnglish) {
  const test::ScopedLanguage english("English");
  const std::string sClosed = "https://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort()) + "/relay";
  // Only the relay address points to a closed port; the other one still leads to the loopback
  // peer. The itinerary fails all the same, which shows that it travels through the relay.
  SetTTWSettings(MakeTTWEndpointSettings(kTestApiKey, wf.ExternUrl(), sClosed));
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2)});
  // The first answer confirms the sending, the second chooses the return to the depot.
  ui.ScriptAnswers({true, true});
  missions.SendItineraries("", "");
  ASSERT_EQ(reports.size(), 1u);
  // Two steps but one error, because a tour goes out as a single order.
  ASSERT_EQ(reports[0].slErrors.size(), 1u);
  const std::string& sError = reports[0].slErrors[0];
  // The code inside the brackets and whatever follows the detail are left open; just the fixed
  // part of the sentence is compared.
  EXPECT_TRUE(sError.starts_with("[")) << sError;
  EXPECT_NE(sError.find("] The connection to the server failed. Detail: ERROR_INTERNET_CANNOT_CONNECT (12029): "),
            std::string::npos)
      << sError;
}

TEST_F(Missions, AStepNotGeocodedGoesAsAPlainOrderWithItsAddress) {
  // The last argument, 0, makes the step one without geocoding, which switches the call from
  // sendDestinationOrderExtern to sendOrderExtern. The address then has to travel inside the order
  // text.
  LoadSteps({TourStep(11, "1", "T1", 1, 0)});
  ui.ScriptAnswers({true});
  missions.SendOrders("1", "T1", 0, -1);
  const auto sends = CallsOf("sendOrderExtern");
  ASSERT_EQ(sends.size(), 1u);
  // The "<br>" that TTWPlainOrderText puts before the data reaches the peer as a CR LF pair.
  EXPECT_EQ(sends[0].Param("ordertext"), "Client 11 - 75001-Paris rue de Rivoli\r\nSonner deux fois");
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSent);
}

TEST_F(Missions, PreconditionsEndTheCommandWithTheirBox) {
  LoadSteps({TourStep(11, "1", "T1", 1)});
  planif.iVirtualResources = 1;
  missions.SendOrders("", "", 0, -1);
  // Reset so that the next two commands get past the resource mode check and stop at the
  // credentials. A password made of a single blank counts as missing.
  planif.iVirtualResources = 0;
  dm.sTTWPwd = " ";
  missions.SendItineraries("", "");
  missions.CancelSending("", "");
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_NE(ui.boxes[0].sText.find("sélectionnez le mode \"Ressources réelles\"."), std::string::npos);
  EXPECT_NE(ui.boxes[1].sText.find("configurez l'identifiant de connexion WEBFLEET.Connect."), std::string::npos);
  // Cancelling has its own wording for the same missing credentials, hence a separate text to
  // check.
  EXPECT_NE(ui.boxes[2].sText.find("Pour annuler l'envoi des missions, configurez"), std::string::npos);
  EXPECT_TRUE(wf.Calls().empty());
}

// The expected destination depends on the answer to the depot question, so the answer and its
// expected values travel together.
struct ItineraryCase {
  bool bReturnToDepot;
  const char* sLatitude;
  const char* sStreet;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failure would show the
// struct as raw bytes.
void PrintTo(const ItineraryCase& c, std::ostream* os) { *os << (c.bReturnToDepot ? "return to depot" : "last step"); }

// TEST_P needs the parameter interface on its fixture. Adding it in a derived class leaves
// Missions usable by the plain TEST_F tests.
class Itineraries : public Missions, public ::testing::WithParamInterface<ItineraryCase> {};

TEST_P(Itineraries, OneOrderPerTourWithItsStepsAsWaypoints) {
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2), TourStep(21, "1", "T2", 1),
             TourStep(22, "1", "T2", 2, 0)});
  ui.ScriptAnswers({true, GetParam().bReturnToDepot});
  missions.SendItineraries("", "");

  // T2 has a step not geocoded: no itinerary, nothing reported about it.
  const auto sends = CallsOf("sendDestinationOrder");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].sMethod, "POST");
  // The itinerary's number joins the month and day of the tour, 0701, to the padded id of its last
  // step, 0012. CancelSending must arrive at the same number to delete it.
  EXPECT_EQ(sends[0].Param("orderid"), "0701_0012");
  // Coordinates are sent as whole millionths of a degree: 48.97 becomes 48970000.
  EXPECT_EQ(sends[0].Param("latitude"), GetParam().sLatitude);
  EXPECT_EQ(sends[0].Param("street"), GetParam().sStreet);
  EXPECT_NE(sends[0].Param("ordertext").find("Client 11 - Client 12\r\nTournées du jour"), std::string::npos);
  // The name "wp" is repeated once for each waypoint, so the parameters are counted one by one.
  // The count is 2 whichever destination was chosen.
  int iWaypoints = 0;
  for (const auto& [sName, sValue] : sends[0].params) iWaypoints += sName == "wp";
  EXPECT_EQ(iWaypoints, 2);
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSent);
  EXPECT_EQ(StoredStep(12).sLastStatus, kTTWStatusSent);
  // Step 21 is geocoded itself but stays planned, because one step without a position holds back
  // the whole tour.
  EXPECT_EQ(StoredStep(21).sLastStatus, kStepStatusPlanned);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, so the spaced texts
// of PrintTo cannot serve here.
INSTANTIATE_TEST_SUITE_P(Depot, Itineraries,
                         ::testing::Values(ItineraryCase{true, "48750000", "1 rue du Depot"},
                                           ItineraryCase{false, "48970000", "12 rue de Rivoli"}),
                         [](const auto& info) { return info.param.bReturnToDepot ? "ReturnToDepot" : "LastStep"; });

TEST_F(Missions, AnItineraryWithoutVehicleIsReportedAndLeavesItsSteps) {
  // Vehicle 2 has no number. Unlike a tour with a step not geocoded, which is skipped silently,
  // this one is reported, still without a call or a change of status.
  LoadSteps({TourStep(21, "2", "T2", 1)});
  ui.ScriptAnswers({true, false});
  missions.SendItineraries("", "");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].slMissions, std::vector<std::string>{"1-21"});
  EXPECT_EQ(reports[0].slErrors, std::vector<std::string>{kTTWNoVehicleError});
  EXPECT_TRUE(wf.Calls().empty());
  EXPECT_EQ(StoredStep(21).sLastStatus, kStepStatusPlanned);
}

TEST_F(Missions, CancellingATourTakesTheUnknownOrderAsCancelled) {
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2), TourStep(21, "1", "T2", 1)});
  // Each of the three deletions gets the 9080 refusal. An order the peer does not know is already
  // gone, so the tour's steps still become cancelled.
  for (int i = 0; i < 3; ++i) wf.Script("deleteOrderExtern", WebfleetReply("9080,order not found"));
  missions.CancelSending("1", "T1");

  const auto deletes = CallsOf("deleteOrderExtern");
  ASSERT_EQ(deletes.size(), 3u);  // the itinerary, then both missions
  EXPECT_EQ(deletes[0].Param("orderid"), "0701_0012");
  // The missions are cancelled in the order they are sent, last step first.
  EXPECT_EQ(deletes[1].Param("orderid"), "0012");
  EXPECT_EQ(deletes[0].Param("mark_deleted"), "1");
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSendCancelled);
  EXPECT_EQ(StoredStep(12).sLastStatus, kTTWStatusSendCancelled);
  // Step 21 is on the same vehicle but in tour T2, outside the selection.
  EXPECT_EQ(StoredStep(21).sLastStatus, kStepStatusPlanned);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Missions, AFailedCancellationIsReportedAndMarksTheItinerary) {
  LoadSteps({TourStep(11, "1", "T1", 1)});
  // Two replies, since the itinerary and the mission are deleted by separate calls. Code 12 does
  // not get the leniency shown to 9080.
  wf.Script("deleteOrderExtern", WebfleetReply("12,internal"));
  wf.Script("deleteOrderExtern", WebfleetReply("12,internal"));
  missions.CancelSending("", "");
  // One report per cancel pass: the itinerary's, then the mission's.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].iTypeOperation, 1);
  // The itinerary is listed by its order number, the mission by its step label.
  EXPECT_EQ(reports[0].slMissions, std::vector<std::string>{"0701_0011"});
  EXPECT_EQ(reports[1].slMissions, std::vector<std::string>{"1-11"});
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusCancelFailed);
}

TEST_F(Missions, CancellingOneStepRefusesTheUnknownOrder) {
  LoadSteps({TourStep(11, "1", "T1", 1, 100)});
  // The pointer serves for both attempts: Reload in this fixture only counts and leaves the
  // working set as it is.
  TPlanifDetail* step = dm.WorkingSet.PDLSelected()->GetItemById(11);
  wf.Script("deleteOrderExtern", WebfleetReply("9080,order not found"));
  ui.ScriptAnswers({true, true});
  // For a single step the 9080 refusal is an error, unlike in the tour cancellation: the user gets
  // the error box, the status stays planned and the window is not reloaded.
  missions.CancelStepSending(step);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[1].sText.find("La suppression a échouée."), std::string::npos);
  EXPECT_EQ(StoredStep(11).sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(iReloads, 0);

  // The scripted refusal is used up, so the peer now accepts. The step becomes not sent, a
  // different status from the cancelled one a tour leaves.
  missions.CancelStepSending(step);
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusNotSent);
  EXPECT_EQ(iReloads, 1);
}

TEST_F(Missions, OneStepIsSentWithItsOwnBoxes) {
  LoadSteps({TourStep(11, "1", "T1", 1), TourStep(21, "2", "T2", 1)});
  // A missing vehicle number gives an information box, with neither a question before it nor a
  // call.
  missions.SendStepWithMessage(dm.WorkingSet.PDLSelected()->GetItemById(21));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkInformation);
  EXPECT_TRUE(wf.Calls().empty());

  wf.Script("sendDestinationOrderExtern", WebfleetReply("8011,vehicle unknown"));
  missions.SendStepWithMessage(dm.WorkingSet.PDLSelected()->GetItemById(11));
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes.back().sText.find("vehicle unknown"), std::string::npos);
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSendFailed);

  // The same step can be sent again after a failure; success replaces the failed status.
  missions.SendStepWithMessage(dm.WorkingSet.PDLSelected()->GetItemById(11));
  EXPECT_NE(ui.boxes.back().sText.find("Envoi OK"), std::string::npos);
  EXPECT_EQ(StoredStep(11).sLastStatus, kTTWStatusSent);
  // Three attempts, one reload: only the successful one refreshes the window.
  EXPECT_EQ(iReloads, 1);
  EXPECT_FALSE(ui.waitWindows.empty());
}

TEST_F(Missions, PurgingAVehicle) {
  const TResourceList& resources = *dm.WorkingSet.ResourcesSelected();
  // Resource 2 has no number, so the command ends before its confirmation and uses no scripted
  // answer.
  missions.PurgeVehicleOrders(resources.GetItemById(2));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("La ressource n'a pas de code d'informatique embarquée"), std::string::npos);
  EXPECT_TRUE(wf.Calls().empty());

  // One confirmation for each of the two purges that follow; the scripted refusal meets only the
  // first.
  ui.ScriptAnswers({true, true});
  wf.Script("clearOrdersExtern", WebfleetReply("45,denied"));
  missions.PurgeVehicleOrders(resources.GetItemById(1));
  // Box 0 is left from resource 2, so box 1 is the question and box 2 the error of the first
  // purge.
  EXPECT_NE(ui.boxes[1].sText.find("toutes les missions reçues par Fourgon 1 ."), std::string::npos);
  EXPECT_NE(ui.boxes[2].sText.find("Erreur: [45] denied."), std::string::npos);
  missions.PurgeVehicleOrders(resources.GetItemById(1));
  EXPECT_NE(ui.boxes.back().sText.find("La purge est terminée"), std::string::npos);
  EXPECT_EQ(CallsOf("clearOrdersExtern").back().Param("objectno"), "101");
  // The refused purge did not reload.
  EXPECT_EQ(iReloads, 1);
}

}  // namespace
}  // namespace tarnivo::test
