// The step moves and merges, the tour commands, the bulk changes, the client attachment and the
// tour dialogs' plain state on a SQLite working set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/select_client.h"
#include "dialogs/change_creneau.h"
#include "dialogs/new_tour.h"
#include "dialogs/tour_dialogs.h"
#include "main/list_commands.h"
#include "main/recording_list_window.h"
#include "main/ttw_fixture_main.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"

namespace tarnivo::test {
namespace {

// Base of the command tests. A command works on the steps loaded in dm.WorkingSet and writes to
// the database, so the tests look at both sides: Loaded gives the step in memory, StoredStep the
// row as it was written. Comparing the two shows a change that reached one side and not the other.
class TourCommands : public TTWWorkingSet {
protected:
  // The pointer belongs to the loaded list, so it has to be fetched again once the list has been
  // replaced.
  TPlanifDetail* Loaded(int iId) const { return dm.WorkingSet.PDLSelected()->GetItemById(iId); }
  // The result follows the ids passed, not the tour. After step 15 has moved to position 2, asking
  // for 11 to 15 gives 1, 3, 4, 5, 2: the last number is the position of step 15.
  std::vector<int> Orders(const std::vector<int>& ids) const {
    std::vector<int> orders;
    for (int id : ids) orders.push_back(StoredStep(id).iStepOrder);
    return orders;
  }
  // Clients 1 (of step 11) and 2 (of step 12), loaded as the client view.
  void LoadTwoClients() {
    // The clients are tied to no step here; a test that needs the link sets iClientId on the steps
    // itself.
    auto clients = std::make_unique<TClientList>();
    for (auto [sName, sAddress] : {std::pair{"Boulangerie", "rue Haute"}, std::pair{"Epicerie", "rue Basse"}}) {
      auto c = std::make_unique<TClientDetail>();
      c->sName = sName;
      c->sAddress = sAddress;
      c->sCodePostal = "75001";
      c->sLocality = "Paris";
      c->sCodePays = "FR";
      // The insertion gives the client the id that the tests later read as iFrom and iTo. It comes
      // before the move into the list, which leaves c empty.
      ASSERT_GT(c->InsertToDB(MainPlanifDb()), 0);
      clients->Add(std::move(c));
    }
    dm.WorkingSet.SetClientSelected(std::move(clients));
  }
  static int Count(const std::string& sSql) {
    // Runs on a query of its own, so the count comes from the tables and not from the loaded
    // lists. The statement must yield a row whose first field is a number.
    TDbQuery q(MainConnectionString, sSql);
    q.Open();
    return q.Field(0).AsInteger();
  }

  // Declared before commands, which is built from it: members are initialised in the order of
  // their declaration. The window supplies the merge target and counts the reloads and client
  // changes that the commands ask for.
  TRecordingListWindow window{dm};
  TListCommands commands{dm, window};
};

// Tour 1/T1 with five steps 11..15, tour 2/T2 with two steps, one unplanned step.
class TourOfFive : public TourCommands {
protected:
  // Tests that loop over cases call this again for each one. They empty TBPLANIFDETAIL first,
  // because the same step ids are stored anew.
  void SetUp() override {
    std::vector<TPlanifDetail> steps;
    // Step 10 + i has order i, so orders reading 1 to 5 for steps 11 to 15 mean that nothing has
    // moved.
    for (int i = 1; i <= 5; ++i) steps.push_back(TourStep(10 + i, "1", "T1", i));
    steps.push_back(TourStep(21, "2", "T2", 1));
    steps.push_back(TourStep(22, "2", "T2", 2));
    TPlanifDetail unplanned = TourStep(31, kUnplannedCode, kUnplannedCode, kUnplannedOrder);
    unplanned.sLastStatus = kStepStatusCreated;
    steps.push_back(unplanned);
    LoadSteps(steps);
  }
};

TEST_F(TourOfFive, MovingAStepShiftsTheStepsBetweenInItsTourOnly) {
  struct Case {
    // Moving 15 to 2 pushes 12, 13 and 14 one place back, to 3, 4 and 5. Moving 12 to 5 draws 13,
    // 14 and 15 one place forward, to 2, 3 and 4. Moving 13 to its own place 3 changes nothing,
    // yet still counts as a success.
    int iStep, iNew;
    std::vector<int> aOrders;  // of 11..15 afterwards
  } cases[] = {
      {15, 2, {1, 3, 4, 5, 2}},
      {12, 5, {1, 5, 2, 3, 4}},
      {13, 3, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // Stored and loaded afresh.
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourOfFive::SetUp();
    EXPECT_TRUE(commands.MoveStep(c.iStep, c.iNew));
    EXPECT_EQ(Orders({11, 12, 13, 14, 15}), c.aOrders) << c.iStep << " to " << c.iNew;
    // The other tour uses the orders 1 and 2 as well, so a shift that looked at the order alone,
    // without the tour, would show here.
    EXPECT_EQ(Orders({21, 22}), (std::vector<int>{1, 2}));
  }
}

// Every leg 10 km and 15 minutes; both vehicles work 08:00 to 18:00 every day.
class TimedTourOfFive : public TourOfFive {
protected:
  TimedTourOfFive() {
    // The provider is shared by the whole program, so the one in place before is kept and put back
    // by the destructor. Without that, later tests would go on getting these constant legs.
    previous_ = SetDistTimeProvider(
        [](const std::string&, bool, double& km, double, double, double, double, double, double& days, bool, bool) {
          km = 10;
          // The travel time is returned as a fraction of a day: 15 minutes out of 1440.
          days = 15.0 / 1440;
        });
    // Changes the loaded resources, not their rows. This runs in the constructor, before SetUp
    // loads the steps, so the resources must already be there from the base fixture. The hours are
    // minutes from midnight: 480 is 08:00 and 1080 is 18:00.
    for (int id : {1, 2}) {
      TResourceDetail* r = dm.WorkingSet.ResourcesSelected()->GetItemById(id);
      for (int* b : {&r->iBegin1, &r->iBegin2, &r->iBegin3, &r->iBegin4, &r->iBegin5, &r->iBegin6, &r->iBegin7})
        *b = 480;
      for (int* e : {&r->iEnd1, &r->iEnd2, &r->iEnd3, &r->iEnd4, &r->iEnd5, &r->iEnd6, &r->iEnd7}) *e = 1080;
    }
  }
  ~TimedTourOfFive() override { SetDistTimeProvider(previous_); }
  // The stored starts of a tour's steps in their order, minutes from the tour's Monday.
  static std::vector<double> Starts(const std::string& sRes, const std::string& sTour) {
    // Reads into a list of its own rather than from dm, so the times returned are those in the
    // database even when the loaded steps hold others.
    TPlanifDetailList list;
    EXPECT_TRUE(list.LoadFromDB(1, 0, 0, 0, sRes, sTour, MainPlanifDb()));
    // Rounded to whole minutes, since a time is a floating-point fraction of a day and would not
    // compare equal otherwise. Monday 08:15 comes out as 495, and 11:00 as 660.
    std::vector<double> starts;
    for (int i = 0; i < list.Count(); ++i)
      starts.push_back(std::round((list.GetItem(i)->dtStart - EncodeDate(2024, 7, 1)) * 1440));
    return starts;
  }

private:
  TDistTimeProvider previous_;
};

TEST_F(TimedTourOfFive, EveryCommandThatChangesATourTimesItAgain) {
  // Untimed, the tour reads 11:00 to 15:00; timed, it starts at 08:15 with 15 minutes a leg.
  struct Case {
    const char* sName;
    std::function<void(TListCommands&, TRecordingListWindow&, TdmData&)> command;
    // A timed tour leaves at 480 and reaches its first step after a 15-minute leg, at 495; the
    // next ones follow at 15 minutes plus the duration of the step before. For 2/T2, 660 and 720
    // are the untimed 11:00 and 12:00, which shows that a tour the command leaves alone is not
    // timed either.
    std::vector<double> aT1, aT2;  // starts by order afterwards
  } cases[] = {
      {"move",
       [](TListCommands& c, TRecordingListWindow&, TdmData&) { c.MoveStep(15, 2); },
       {495, 510, 525, 540, 555},
       {660, 720}},
      {"durations",
       [](TListCommands& c, TRecordingListWindow&, TdmData&) { c.ChangeStepDurations({12}, 30, {}); },
       {495, 510, 555, 570, 585},
       {660, 720}},
      {"windows",
       [](TListCommands& c, TRecordingListWindow&, TdmData&) {
         TChangeCreneau change;
         // Step 11 may not begin before minute 600, so the vehicle waits there although it could
         // arrive at 495. The four other steps follow at 15 minutes each, up to 660.
         change.Validate(occSet, 600, occNothingToDo, 0);
         c.ChangeStepWindows({11}, change, {});
       },
       {600, 615, 630, 645, 660},
       {660, 720}},
      {"edit",
       [](TListCommands& c, TRecordingListWindow&, TdmData&) {
         c.EditStep(13, [](TPlanifDetail& s) {
           // Step 13 starts at 525 and now lasts 45 minutes, so with the leg of 15 the next step
           // starts at 585. The callback plays the editor: it stores the step itself and returns a
           // positive result when that worked.
           s.dDuration = 45;
           return s.UpdateToDB(MainPlanifDb()) ? 1 : 0;
         });
       },
       {495, 510, 525, 585, 600},
       {660, 720}},
      {"merge",
       [](TListCommands& c, TRecordingListWindow& w, TdmData& dm) {
         dm.bAddDurationGroupStep = true;
         // Changed in the loaded step alone, which is where the merge takes the duration from.
         // Step 12 starts at 510 and now lasts 20 minutes longer, so the step after it starts at
         // 545. Both tours are timed here: step 22 is the last one left in 2/T2 and moves to 495
         // as its first.
         dm.WorkingSet.PDLSelected()->GetItemById(21)->dDuration = 20;
         w.iMergeTarget = 12;
         c.MergeSelectedSteps(21);
       },
       {495, 510, 545, 560, 575},
       {495}},
      {"unplan",
       [this](TListCommands& c, TRecordingListWindow&, TdmData&) {
         // The command asks for confirmation, and this scripted answer accepts it. The same holds
         // for the deletion below.
         ui.ScriptAnswers({true});
         // With step 11 gone, step 12 takes its place at 495, and four starts remain instead of
         // five.
         c.UnplanSelectedSteps({11});
       },
       {495, 510, 525, 540},
       {660, 720}},
      {"delete",
       [this](TListCommands& c, TRecordingListWindow&, TdmData&) {
         ui.ScriptAnswers({true});
         c.DeleteSelectedSteps({11});
       },
       {495, 510, 525, 540},
       {660, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourOfFive::SetUp();
    // Sent to its terminal: the retiming leaves that as it is.
    TDbQuery(MainConnectionString, "UPDATE TBPLANIFDETAIL SET PLNDLASTSTATUS='Reçu' WHERE PLNDID=14").ExecSQL();
    // The row was changed behind the loaded list's back, so the loaded step gets the same status;
    // otherwise the command would start from a step that disagrees with its row.
    Loaded(14)->sLastStatus = "Reçu";
    // These two hide the fixture's window and commands for the length of a case. The reload passes
    // no new steps to LoadSteps, so the lists are filled again from what the command has stored.
    TRecordingListWindow reloading(dm);
    reloading.onReload = [this] { LoadSteps({}); };
    TListCommands commands(dm, reloading);
    c.command(commands, reloading, dm);
    EXPECT_EQ(Starts("1", "T1"), c.aT1);
    EXPECT_EQ(Starts("2", "T2"), c.aT2);
    EXPECT_EQ(StoredStep(12).sLastStatus, kStepStatusPlanned);
    EXPECT_EQ(StoredStep(14).sLastStatus, "Reçu");
  }
}

// A deleted step leaves no gap in its tour's orders, whichever command deletes it; a tour that loses
// nothing keeps its orders.
TEST_F(TourOfFive, DeletingStepsLeavesEachTourNumberedFromOne) {
  struct Case {
    const char* sName;
    std::function<void(TListCommands&, TRecordingListWindow&)> command;
    // Tour 1/T1 alone is listed here; what happens to tour 2/T2 is checked apart, at the end of
    // each case.
    std::vector<int> aLeft, aOrders;  // the steps of 1/T1 left, their stored orders afterwards
  } cases[] = {
      {"one in the middle",
       [](TListCommands& c, TRecordingListWindow&) { c.DeleteSelectedSteps({13}); },
       {11, 12, 14, 15},
       {1, 2, 3, 4}},
      {"the first and one of another tour",
       [](TListCommands& c, TRecordingListWindow&) {
         // The selection mixes two tours and is not in tour order. Both tours have to close up:
         // 12, 13 and 15 become 1, 2 and 3, and step 22 becomes the first of 2/T2.
         c.DeleteSelectedSteps({11, 21, 14});
       },
       {12, 13, 15},
       {1, 2, 3}},
      {"merged into another tour's step",
       [](TListCommands& c, TRecordingListWindow& w) {
         // A merge deletes its source: step 12 goes into step 22 of the other tour, so 1/T1 closes
         // up as after a deletion, while 2/T2 keeps its two steps and their orders.
         w.iMergeTarget = 22;
         c.MergeSelectedSteps(12);
       },
       {11, 13, 14, 15},
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourOfFive::SetUp();
    ui.ScriptAnswers({true});
    c.command(commands, window);
    EXPECT_EQ(Orders(c.aLeft), c.aOrders);
    // Orders looks at the steps expected to remain. The count adds that no other step of T1 has
    // survived.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTOURCODE='T1'"), static_cast<int>(c.aLeft.size()));
    // Tour 2/T2 lost step 21 in the second case: its other step leads it.
    EXPECT_EQ(StoredStep(22).iStepOrder, std::string(c.sName).starts_with("the first") ? 1 : 2);
  }
}

// A step's change and its tour's new times are stored together or not at all: when the times
// cannot be stored, the orders and the edited duration are not kept either, and the box says so.
TEST_F(TimedTourOfFive, AChangeWhoseTimingCannotBeStoredIsNotStoredAtAll) {
  struct Case {
    const char* sName;
    std::function<bool(TListCommands&)> command;
  } cases[] = {
      {"move", [](TListCommands& c) { return c.MoveStep(15, 2); }},
      {"edit",
       [](TListCommands& c) {
         return c.EditStep(13, [](TPlanifDetail& s) {
           s.dDuration = 45;
           return s.UpdateToDB(MainPlanifDb()) ? 1 : 0;
         }) > 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourOfFive::SetUp();
    const double dDuration = StoredStep(13).dDuration;
    // The trigger refuses an update that alters the start and lets the others through. The new
    // orders or the edited duration can thus be written, and the failure comes with the times,
    // when there is already something to undo.
    ExecScript(MainConnectionString,
               "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDDTSTART<>OLD.PLNDDTSTART "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ui.boxes.clear();
    EXPECT_FALSE(c.command(commands));
    // Removed within the case, since the next one creates a trigger of the same name, which SQLite
    // would refuse while this one exists.
    ExecScript(MainConnectionString, "DROP TRIGGER refuse;");
    EXPECT_EQ(Orders({11, 12, 13, 14, 15}), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(StoredStep(13).dDuration, dDuration);
    // These are the untimed starts, an hour apart from 11:00; a timing that had been kept even in
    // part would show 495 or another value on the 15-minute steps.
    EXPECT_EQ(Starts("1", "T1"), (std::vector<double>{660, 720, 780, 840, 900}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    // Searching backwards from position 0 can match at the very start alone, so this checks that
    // the message begins with the text and leaves open what follows it.
    EXPECT_EQ(ui.boxes[0].sText.rfind(kRecalcNotStoredText, 0), 0u) << ui.boxes[0].sText;
  }
}

TEST_F(TimedTourOfFive, AnEditThatLeavesTheTimesAloneKeepsThem) {
  // The label has no bearing on the times, so the tour is not timed again. Had it been, the starts
  // would run from 495 rather than stay at 660 and onwards.
  const int iResult = commands.EditStep(13, [](TPlanifDetail& s) {
    s.sLabel = "Pharmacie";
    return s.UpdateToDB(MainPlanifDb()) ? 1 : 0;
  });
  EXPECT_EQ(iResult, 1);
  EXPECT_EQ(Starts("1", "T1"), (std::vector<double>{660, 720, 780, 840, 900}));
  // A cancelled editor changes nothing either.
  EXPECT_EQ(commands.EditStep(13, [](TPlanifDetail&) { return 0; }), 0);
  // No step has the id 999. The 0 cannot come from the callback, which would answer 1, so an
  // unknown step gives the same result as a cancelled editor.
  EXPECT_EQ(commands.EditStep(999, [](TPlanifDetail&) { return 1; }), 0);
}

TEST_F(TourOfFive, DeletingAResourceSaysHowManyStepsItHasAndUnplansThem) {
  struct Case {
    int iRes;
    // With step 22 unplanned beforehand, resource 2 has one step left and the question uses the
    // singular. With both unplanned there is nothing to announce, and the generic question stands
    // alone.
    std::vector<int> aUnplan;  // first, to leave the resource fewer steps
    const char* sSaid;         // in the question, before the generic one
    std::vector<int> aSteps;   // its steps, unplanned with it
  } cases[] = {
      {1, {}, "La ressource a 5 étapes planifiées, qui seront déplanifiées avec elle.", {11, 12, 13, 14, 15}},
      {2, {22}, "La ressource a 1 étape planifiée, qui sera déplanifiée avec elle.", {21}},
      {2, {21, 22}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iRes);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourOfFive::SetUp();
    TResourceDetail stored;
    // Stores the resource again when its row is missing: the second case deletes resource 2, and
    // the third needs it once more. The loaded list still holds the object to insert.
    if (!stored.LoadFromDB(1, c.iRes, MainPlanifDb())) {
      ASSERT_TRUE(dm.WorkingSet.ResourcesSelected()->GetItemById(c.iRes)->InsertToDB(MainPlanifDb()));
    }
    for (int id : c.aUnplan) dm.StepUnPlan(id, false);
    ui.boxes.clear();
    window.iReloads = 0;
    // One answer for each of the two calls below: the first declines, the second accepts. That is
    // why two boxes are expected, and why the text is read from the second.
    ui.ScriptAnswers({false, true});
    EXPECT_FALSE(commands.DeleteSelectedResource(c.iRes));  // "no": nothing changes
    EXPECT_TRUE(stored.LoadFromDB(1, c.iRes, MainPlanifDb()));
    for (int id : c.aSteps) EXPECT_EQ(StoredStep(id).sResCode.str(), std::to_string(c.iRes)) << id;
    EXPECT_TRUE(commands.DeleteSelectedResource(c.iRes));
    ASSERT_EQ(ui.boxes.size(), 2u);
    const std::string sQuestion = "Voulez-vous vraiment supprimer la ressource (cette opération est irréversible) ?";
    // The sentence about the steps stands between the title and the question, with its own line
    // break, so a resource without steps leaves no blank line there.
    EXPECT_EQ(ui.boxes[1].sText, std::string("Suppression de ressources\r\n\r\n") +
                                     (*c.sSaid ? std::string(c.sSaid) + "\r\n" : std::string()) + sQuestion);
    EXPECT_FALSE(stored.LoadFromDB(1, c.iRes, MainPlanifDb()));
    for (int id : c.aSteps) {
      const TPlanifDetail s = StoredStep(id);
      EXPECT_EQ(s.sResCode.str(), kUnplannedCode) << id;
      EXPECT_EQ(s.sTourCode.str(), kUnplannedCode) << id;
      // Clearing the codes alone would not do: a step that loses its resource also goes back to
      // the status of a newly created one.
      EXPECT_EQ(s.sLastStatus, kStepStatusCreated) << id;
    }
    // One reload for two calls, so the declined one did not touch the lists.
    EXPECT_EQ(window.iReloads, 1);
  }
  // The other vehicle's tour stays as it was.
  EXPECT_EQ(StoredStep(11).sResCode.str(), "1");
}

TEST_F(TourCommands, ANewStepOutsideTheDaysShownSaysOnWhichDaysItIs) {
  const TDateTime dtMonday = EncodeDate(2024, 7, 1);
  dm.iDateFrom = static_cast<int>(dtMonday);
  // The end day is not included: with Tuesday as iDateTo, a step valid on Tuesday alone is already
  // outside. A step valid from Sunday to Thursday overlaps Monday and gets no text. One valid day
  // is worded with a single date, several with the first and the last.
  dm.iDateTo = static_cast<int>(dtMonday) + 1;  // Monday alone is shown
  const std::string sAfter = ", en dehors des jours affichés : elle n'apparaît pas dans la liste.";
  struct Case {
    TDateTime from, to;
    std::string sText;
  } cases[] = {
      {dtMonday, dtMonday, ""},
      {dtMonday - 1, dtMonday + 3, ""},
      {dtMonday + 1, dtMonday + 1, "L'étape est valide le 02/07/2024" + sAfter},
      {dtMonday + 1, dtMonday + 3, "L'étape est valide du 02/07/2024 au 04/07/2024" + sAfter},
      {dtMonday - 3, dtMonday - 1, "L'étape est valide du 28/06/2024 au 30/06/2024" + sAfter},
  };
  for (const Case& c : cases) {
    TPlanifDetail s = TourStep(31, kUnplannedCode, kUnplannedCode, kUnplannedOrder);
    s.dtFrom = c.from;
    s.dtTo = c.to;
    EXPECT_EQ(commands.StepOutsideShownDaysText(s), c.sText) << c.sText;
  }
  // After the reload, the box; none for a step the list shows.
  TPlanifDetail hidden = TourStep(31, kUnplannedCode, kUnplannedCode, kUnplannedOrder);
  hidden.dtFrom = hidden.dtTo = dtMonday + 1;
  // Reloads and then shows the box, as the step is valid on Tuesday. The second call, for Monday,
  // reloads as well but shows nothing, hence two reloads and one box.
  commands.StepCreated(hidden);
  hidden.dtFrom = hidden.dtTo = dtMonday;
  commands.StepCreated(hidden);
  EXPECT_EQ(window.iReloads, 2);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkInformation);
  EXPECT_EQ(ui.boxes[0].sText, "L'étape est valide le 02/07/2024" + sAfter);
}

TEST_F(TourOfFive, AnUnplannedStepOffersNoPositionAndDoesNotMove) {
  EXPECT_TRUE(TourPositions(*dm.WorkingSet.PDLSelected(), *Loaded(31)).empty());
  // The positions offered are those of the step's own tour: two for 2/T2, whatever the length of
  // the other tour.
  EXPECT_EQ(TourPositions(*dm.WorkingSet.PDLSelected(), *Loaded(21)), (std::vector<int>{1, 2}));
  EXPECT_FALSE(commands.MoveStep(31, 1));
  EXPECT_FALSE(commands.MoveStep(11, -1));  // the empty choice
  EXPECT_EQ(Orders({11, 31}), (std::vector<int>{1, -1}));
  // A refused move leaves the lists alone too, as nothing was written that they would have to
  // show.
  EXPECT_EQ(window.iReloads, 0);
}

TEST_F(TourOfFive, MergingAStepWithItselfIsRefused) {
  window.iMergeTarget = 12;
  EXPECT_FALSE(commands.MergeSelectedSteps(12));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("Vous devez sélectionner 2 étapes différentes."), std::string::npos);
  EXPECT_TRUE(StepStored(12));
  // Here -1 means that no target was chosen. The merge ends without a message, so the box counted
  // below is still the one from the attempt above.
  window.iMergeTarget = -1;
  EXPECT_FALSE(commands.MergeSelectedSteps(12));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(TourOfFive, TheMergeListLeavesOutItsSourceAndListsToursFirst) {
  const TListRows rows = MergeCandidateRows(dm, 12);
  std::vector<int> ids;
  for (const TListRow& r : rows) ids.push_back(r.iId);
  EXPECT_EQ(ids, (std::vector<int>{11, 13, 14, 15, 21, 22, 31}));
  EXPECT_EQ(rows.front().iImage, 0);
  // Row 4 is step 21, the first of 2/T2, as step 12 is left out of the rows before it. The image
  // changes from one tour to the next, and the unplanned step at the end has none.
  EXPECT_EQ(rows[4].iImage, 1);
  EXPECT_EQ(rows.back().iImage, kNoImage);
}

TEST_F(TourOfFive, AMergeAddsTheQuantityAttachesTheClientAndRenumbersTheTour) {
  LoadTwoClients();
  const int iFrom = dm.WorkingSet.ClientSelected()->Item(0)->iId, iTo = dm.WorkingSet.ClientSelected()->Item(1)->iId;
  Loaded(12)->iClientId = iFrom;
  Loaded(21)->iClientId = iTo;
  ASSERT_TRUE(Loaded(12)->UpdateToDB(MainPlanifDb()) && Loaded(21)->UpdateToDB(MainPlanifDb()));
  // Set after the steps were stored, so these quantities exist in memory alone. The merged row
  // holding 3 + 4 = 7 shows that the sum is taken from the loaded steps.
  Loaded(12)->iQuantity = 3;
  Loaded(21)->iQuantity = 4;
  dm.bAddDurationGroupStep = true;
  window.iMergeTarget = 21;
  // Accepts the question about the clients, which comes up because the two steps have different
  // ones. The source step's client is then absorbed by the target's.
  ui.ScriptAnswers({true});
  EXPECT_TRUE(commands.MergeSelectedSteps(12));

  ASSERT_GE(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("Voulez-vous rattacher le client \"Boulangerie (FR-75001 rue Haute)\" au client "
                                   "\"Epicerie (FR-75001 rue Basse)\" ?"),
            std::string::npos);
  EXPECT_FALSE(StepStored(12));
  EXPECT_EQ(StoredStep(21).iQuantity, 7);
  EXPECT_EQ(StoredStep(21).iClientId, iTo);
  EXPECT_EQ(Orders({11, 13, 14, 15}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBCLIENT WHERE CLIID=" + std::to_string(iFrom)), 0);
  // The absorbed client lives on as an alias of the other one, made of its name, address, postal
  // code and town joined by slashes. Its own row is gone.
  EXPECT_TRUE(ClientAliasExists(iTo, "Boulangerie/rue Haute/75001/Paris", MainPlanifDb()));
  EXPECT_EQ(window.iClientsChanged, 1);
}

TEST_F(TourOfFive, AMergedQuantityThatAStepCannotHoldIsRefusedBeforeAnyChange) {
  // Both ends of a 32-bit integer are tried: 2147483000 + 1000 passes the upper limit of
  // 2147483647, and the negative pair passes the lower limit of -2147483648.
  for (const auto& [iSource, iTarget] : {std::pair{2147483000, 1000}, std::pair{-2147483000, -1000}}) {
    SCOPED_TRACE(iSource);
    ui.boxes.clear();
    Loaded(12)->iQuantity = iSource;
    Loaded(21)->iQuantity = iTarget;
    window.iMergeTarget = 21;
    EXPECT_FALSE(commands.MergeSelectedSteps(12));
    // The error is the one box shown, so the check comes before any question is put to the user.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    EXPECT_NE(ui.boxes[0].sText.find("dépasse ce qu'une étape peut porter"), std::string::npos);
    EXPECT_TRUE(StepStored(12));
    EXPECT_EQ(Loaded(21)->iQuantity, iTarget);
  }
}

TEST_F(TourOfFive, AFailingWriteRollsTheWholeMergeBack) {
  LoadTwoClients();
  const int iFrom = dm.WorkingSet.ClientSelected()->Item(0)->iId, iTo = dm.WorkingSet.ClientSelected()->Item(1)->iId;
  Loaded(12)->iClientId = iFrom;
  Loaded(21)->iClientId = iTo;
  ASSERT_TRUE(Loaded(12)->UpdateToDB(MainPlanifDb()) && Loaded(21)->UpdateToDB(MainPlanifDb()));
  // The source step cannot be deleted: the last write of the merge fails.
  TDbQuery(
      MainConnectionString,
      "CREATE TRIGGER keep12 BEFORE DELETE ON TBPLANIFDETAIL WHEN OLD.PLNDID=12 BEGIN SELECT RAISE(ABORT, 'kept'); END")
      .ExecSQL();
  window.iMergeTarget = 21;
  ui.ScriptAnswers({true});
  EXPECT_FALSE(commands.MergeSelectedSteps(12));

  // The last box is looked at because the question about the clients was shown before the error.
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkError);
  EXPECT_TRUE(StepStored(12));
  // Attaching the client had already been accepted when the deletion failed. The step's client,
  // the client's row and the alias are checked one by one, because the merge changes all three and
  // has to undo them together.
  EXPECT_EQ(StoredStep(12).iClientId, iFrom);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBCLIENT WHERE CLIID=" + std::to_string(iFrom)), 1);
  EXPECT_FALSE(ClientAliasExists(iTo, "Boulangerie/rue Haute/75001/Paris", MainPlanifDb()));
}

TEST_F(TourOfFive, AttachingAClientMovesStepsAndAliasesOrNothing) {
  LoadTwoClients();
  const int iFrom = dm.WorkingSet.ClientSelected()->Item(0)->iId, iTo = dm.WorkingSet.ClientSelected()->Item(1)->iId;
  Loaded(12)->iClientId = iFrom;
  ASSERT_TRUE(Loaded(12)->UpdateToDB(MainPlanifDb()));
  // Gives the source client an alias to hand over. Without such a row there would be nothing to
  // update, and the trigger below would not fire.
  ASSERT_TRUE(AddClientAlias(iFrom, "ancien nom", MainPlanifDb()));

  TDbQuery(MainConnectionString,
           "CREATE TRIGGER noalias BEFORE UPDATE ON TBCLIENTALIAS BEGIN SELECT RAISE(ABORT, 'no'); END")
      .ExecSQL();
  EXPECT_FALSE(commands.AttachClientTo(iFrom, iTo));
  EXPECT_EQ(StoredStep(12).iClientId, iFrom);  // the steps moved first, then rolled back
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBCLIENT WHERE CLIID=" + std::to_string(iFrom)), 1);

  // With the trigger gone the same call succeeds, so the refusal alone made the first one fail and
  // left nothing behind that blocks another attempt.
  TDbQuery(MainConnectionString, "DROP TRIGGER noalias").ExecSQL();
  EXPECT_TRUE(commands.AttachClientTo(iFrom, iTo));
  EXPECT_EQ(StoredStep(12).iClientId, iTo);
  EXPECT_TRUE(ClientAliasExists(iTo, "ancien nom", MainPlanifDb()));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBCLIENT WHERE CLIID=" + std::to_string(iFrom)), 0);
}

// The client selection dialog answering one client and recording the candidates it was given.
class TPickingChooser : public TClientChooser {
public:
  // Puts itself in place as the program's chooser for as long as the object lives. The destructor
  // restores the one before, so no pointer to a destroyed chooser stays behind.
  explicit TPickingChooser(int iAnswer) : iAnswer_(iAnswer) { previous_ = SetClientChooser(this); }
  ~TPickingChooser() override { SetClientChooser(previous_); }
  int ChooseClient(const TSelectClientData&, const TZYLArrayOfId& ids, const TSelectClientChoice&,
                   const TPlanifDb&) override {
    // One entry per call, so the size of shownIds tells how often the dialog was opened and an
    // empty list means that it was not.
    shownIds.push_back(ids);
    return iAnswer_;
  }
  std::vector<TZYLArrayOfId> shownIds;

private:
  int iAnswer_;
  TClientChooser* previous_ = nullptr;
};

TEST_F(TourOfFive, AttachingToAnotherClientAsksThenOffersEveryOtherClient) {
  LoadTwoClients();
  const int iFrom = dm.WorkingSet.ClientSelected()->Item(0)->iId, iTo = dm.WorkingSet.ClientSelected()->Item(1)->iId;
  Loaded(12)->iClientId = iFrom;
  ASSERT_TRUE(Loaded(12)->UpdateToDB(MainPlanifDb()));
  const std::string sClient = "SELECT COUNT(*) FROM TBCLIENT WHERE CLIID=" + std::to_string(iFrom);

  TPickingChooser chooser(iTo);
  // Declining the question ends the command before the dialog: no list of candidates is recorded
  // and the client keeps its row.
  ui.ScriptAnswers({false});
  EXPECT_FALSE(commands.AttachClientToOther(iFrom));
  EXPECT_TRUE(chooser.shownIds.empty());
  EXPECT_EQ(Count(sClient), 1);

  ui.ScriptAnswers({true});
  EXPECT_TRUE(commands.AttachClientToOther(iFrom));
  ASSERT_EQ(chooser.shownIds.size(), 1u);
  // Of the two clients loaded, the one being attached is left out, as it cannot be attached to
  // itself.
  EXPECT_EQ(chooser.shownIds[0], TZYLArrayOfId{iTo});
  EXPECT_EQ(StoredStep(12).iClientId, iTo);
  EXPECT_EQ(Count(sClient), 0);
}

TEST_F(TourOfFive, UnplanningToursAsksOnceAndUnplansEachOne) {
  TPlanifTour t1, t2;
  t1.sResCode = "1";
  t1.sTourCode = "T1";
  t2.sResCode = "2";
  t2.sTourCode = "T2";
  // An empty selection gives false with no answer scripted for it, so the two answers below belong
  // to the two calls that follow.
  EXPECT_FALSE(commands.UnplanSelectedTours({}));
  ui.ScriptAnswers({false, true});
  EXPECT_FALSE(commands.UnplanSelectedTours({t1}));
  EXPECT_EQ(StoredStep(11).sTourCode.str(), "T1");
  // Two tours are selected, but a single answer is left: one question covers the whole selection,
  // and one reload follows it.
  EXPECT_TRUE(commands.UnplanSelectedTours({t1, t2}));
  EXPECT_NE(ui.boxes[1].sText.find("déplanifier les tournées sélectionnées"), std::string::npos);
  for (int id : {11, 15, 21, 22}) EXPECT_EQ(StoredStep(id).sResCode.str(), kUnplannedCode) << id;
  EXPECT_EQ(window.iReloads, 1);
}

TEST_F(TourOfFive, BulkWindowsAndDurationsChangeTheSelectedStepsOnly) {
  for (int id : {11, 12}) {
    Loaded(id)->iBeginSooner = 480;
    Loaded(id)->iBeginLater = 1400;
  }
  TChangeCreneau change;
  change.Validate(occDec, 30, occInc, 60);  // advance the start, delay the end
  int iLast = 0;
  // Step 999 does not exist. It is passed over, yet the progress still counts it and reaches 3,
  // the number of ids selected.
  commands.ChangeStepWindows({11, 12, 999}, change, [&](int k) { iLast = k; });
  EXPECT_EQ(iLast, 3);
  // 480 less 30 gives 450. At the other end, 1400 plus 60 would give 1460, which goes past
  // midnight and is cut to 1440.
  EXPECT_EQ(StoredStep(11).iBeginSooner, 450);
  EXPECT_EQ(StoredStep(11).iBeginLater, 1440);  // limited to the end of the day
  EXPECT_EQ(StoredStep(13).iBeginSooner, 0);
  // An empty progress function is accepted, so a caller that shows no progress need not supply
  // one.
  commands.ChangeStepDurations({12}, 25, {});
  EXPECT_DOUBLE_EQ(StoredStep(12).dDuration, 25);
  EXPECT_DOUBLE_EQ(StoredStep(11).dDuration, TourStep(11, "1", "T1", 1).dDuration);
}

TEST_F(TourOfFive, TheInversionRenumbersTheChosenTourInListOrder) {
  TInvertTour inv;
  inv.Fill(dm.WorkingSet.PDLSelected(), dm.WorkingSet.ResourcesSelected(), false);
  // Two resources for three groups of loaded steps: the unplanned step 31 adds no entry of its
  // own.
  ASSERT_EQ(inv.aResources.size(), 2u);
  EXPECT_EQ(inv.aResources[0].sText, "Fourgon 1");
  inv.ChooseResource(1);
  ASSERT_EQ(inv.aTours.size(), 1u);
  EXPECT_EQ(inv.aTours[0].sText, "T2");
  // Choosing a resource also selects its first tour, so the five steps of T1 are counted without a
  // separate choice of tour.
  inv.ChooseResource(0);
  EXPECT_EQ(inv.iNbStep, 5);
  ASSERT_TRUE(inv.Validate(MainPlanifDb()));
  EXPECT_EQ(inv.iResult, 1);
  EXPECT_EQ(Orders({11, 12, 13, 14, 15}), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(Orders({21, 22}), (std::vector<int>{1, 2}));
}

TEST_F(TourOfFive, AnInversionThatCannotBeStoredLeavesTheTourAsItWasStoredAndLoaded) {
  TInvertTour inv;
  inv.Fill(dm.WorkingSet.PDLSelected(), dm.WorkingSet.ResourcesSelected(), false);
  inv.ChooseResource(0);
  // The tour's last row fails, after the others were written.
  ExecScript(MainConnectionString,
             "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID=15 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // Validate renumbers the loaded steps as well as the rows. When the write of step 15 fails, the
  // rows are rolled back by the database, but the orders in memory have to be put back too, as the
  // last check shows.
  const TWriteResult stored = inv.Validate(MainPlanifDb());
  ExecScript(MainConnectionString, "DROP TRIGGER refuse;");
  EXPECT_FALSE(stored);
  EXPECT_NE(stored.Message().find("refused"), std::string::npos) << stored.Message();
  EXPECT_EQ(inv.iResult, 0);  // the command has no inversion to time
  EXPECT_EQ(Orders({11, 12, 13, 14, 15}), (std::vector<int>{1, 2, 3, 4, 5}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Loaded(10 + i)->iStepOrder, i);
}

TEST_F(TourCommands, AnUnsortedTourIsInvertedInListOrderAndNoTourChangesNothing) {
  // Listed as 11 (order 2) then 12 (order 1): the loader would sort them.
  auto steps = std::make_unique<TPlanifDetailList>();
  for (auto [iId, iOrder] : {std::pair{11, 2}, std::pair{12, 1}}) {
    auto s = std::make_unique<TPlanifDetail>(TourStep(iId, "1", "T1", iOrder));
    ASSERT_TRUE(s->InsertToDB(MainPlanifDb()));
    steps->Add(std::move(s));
  }
  // Hands the list over as built, bypassing the loader, so step 11 with order 2 stays ahead of
  // step 12 with order 1.
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  TInvertTour inv;
  inv.Fill(dm.WorkingSet.PDLSelected(), nullptr, true);
  // No resource list was given, so the text is built from the resource code in place of a name.
  EXPECT_EQ(inv.aResources[0].sText, "Ressource1");
  ASSERT_TRUE(inv.Validate(MainPlanifDb()));
  // The numbers go by place in the list: the first of two steps gets 2 and the second gets 1,
  // which here equals what was stored. Reversing the stored orders instead would give 1 and 2.
  EXPECT_EQ(Orders({11, 12}), (std::vector<int>{2, 1}));

  TInvertTour empty;
  empty.Fill(nullptr, nullptr, false);
  // Having no tour to invert is not an error: the call succeeds, and iResult stays at 0 to say
  // that nothing was done.
  EXPECT_TRUE(empty.Validate(MainPlanifDb()));
  EXPECT_EQ(empty.iResult, 0);
  EXPECT_TRUE(empty.sTourSelected.empty());
}

// The tour dialog over tour 1/T1 (steps 11, 12) and three unplanned steps 31..33 of 10, 20 and
// 30 minutes; resource 1 starts its days at 08:00.
class TourDialog : public TourCommands {
protected:
  // The three unplanned steps have different durations, so the provisional starts of a new tour
  // show which step's duration was added. Zero in both validity dates means that the step has no
  // validity period.
  void SetUp() override {
    std::vector<TPlanifDetail> steps = {TourStep(11, "1", "T1", 1), TourStep(12, "1", "T1", 2),
                                        TourStep(21, "2", "T9", 1)};
    for (int i = 1; i <= 3; ++i) {
      TPlanifDetail s = TourStep(30 + i, kUnplannedCode, kUnplannedCode, kUnplannedOrder);
      s.sLastStatus = kStepStatusCreated;
      s.dDuration = 10.0 * i;
      s.dtFrom = s.dtTo = 0;
      steps.push_back(s);
    }
    LoadSteps(steps);
    TResourceDetail* r = Res(1);
    for (int* begin : {&r->iBegin1, &r->iBegin2, &r->iBegin3, &r->iBegin4, &r->iBegin5, &r->iBegin6, &r->iBegin7})
      *begin = 480;
    dm.iDateFrom = dm.iDateTo = static_cast<int>(kMonday);
  }
  TResourceDetail* Res(int iId) const { return dm.WorkingSet.ResourcesSelected()->GetItemById(iId); }
  // Carries just the resource, the code and the first day: enough for the dialog to find the
  // tour's steps among those loaded.
  TPlanifTour T1() const {
    TPlanifTour t;
    t.sResCode = "1";
    t.sTourCode = "T1";
    t.dtBegin = kMonday;
    return t;
  }
  static constexpr double kMonday = 45474;  // 1 July 2024
};

TEST_F(TourDialog, TheNameCheckAcceptsTheTourItselfAndOtherResources) {
  struct Case {
    bool bModification;
    std::string sName;
    int iRes;
    TTourNewCheck expected;
  } cases[] = {
      {false, "T1", 1, TTourNewCheck::tncNameUsed},
      {false, "T1", 2, TTourNewCheck::tncOk},
      {true, "T1", 1, TTourNewCheck::tncOk},             // the name kept
      {true, "T9", 2, TTourNewCheck::tncNameUsed},       // another tour's
      {false, "T9xxxxxxxxZZ", 2, TTourNewCheck::tncOk},  // cut to 10: "T9xxxxxxxx"
      {false, "   ", 1, TTourNewCheck::tncNoName},
      {false, "T5", 0, TTourNewCheck::tncNoResource},
  };
  for (const Case& c : cases) {
    TTourNew p(dm);
    const TPlanifTour t = T1();
    p.Init(c.bModification ? &t : nullptr);
    // A creation starts with an empty right-hand list and needs a step in it to pass the check;
    // the last case of this test leaves it empty and gets tncNoStep. A modification already has
    // its tour's steps.
    if (!c.bModification) p.Add({31});
    EXPECT_EQ(p.Check(c.sName, c.iRes ? Res(c.iRes) : nullptr, kMonday), c.expected) << c.sName << " " << c.iRes;
  }
  TTourNew cut(dm);
  cut.Init(nullptr);
  cut.Add({31});
  TPlanifDetail* s = dm.WorkingSet.PDLSelected()->GetItemById(21);
  // Changes the loaded step alone, which is what the check compares with. The name typed has 12
  // characters and is cut to ABCDEFGHIJ, so it collides although the two differ as typed.
  s->sTourCode = "ABCDEFGHIJ";
  EXPECT_EQ(cut.Check("ABCDEFGHIJKL", Res(2), kMonday), TTourNewCheck::tncNameUsed);
  TTourNew none(dm);
  none.Init(nullptr);
  EXPECT_EQ(none.Check("T5", Res(1), kMonday), TTourNewCheck::tncNoStep);
}

TEST_F(TourDialog, ACreationWritesOrdersAndProvisionalStartsOneMinuteApart) {
  TTourNew p(dm);
  p.Init(nullptr);
  EXPECT_EQ(p.aLeft, (std::vector<int>{31, 32, 33}));
  EXPECT_TRUE(p.aRight.empty());
  p.Add({33, 31, 32});
  EXPECT_EQ(p.aRight, (std::vector<int>{31, 32, 33}));  // in the left list's order
  ASSERT_EQ(p.Check("T5", Res(1), kMonday), TTourNewCheck::tncOk);
  ASSERT_TRUE(p.Write("T5", *Res(1), kMonday, false, MainPlanifDb()));

  // A start is the one before plus that step's duration and one minute: 08:00 + 10 + 1 gives
  // 08:11, and 08:11 + 20 + 1 gives 08:32. No travel time is counted in them.
  const char* starts[] = {"08:00", "08:11", "08:32"};
  for (int i = 0; i < 3; ++i) {
    const TPlanifDetail s = StoredStep(31 + i);
    EXPECT_EQ(s.sResCode.str(), "1");
    EXPECT_EQ(s.sTourCode.str(), "T5");
    EXPECT_EQ(s.iStepOrder, i + 1);
    EXPECT_EQ(s.sLastStatus, kStepStatusPlanned);
    EXPECT_EQ(FormatDateTime("hh:nn", s.dtStart), starts[i]);
    EXPECT_DOUBLE_EQ(s.dResLati, Res(1)->dLati);
  }
  EXPECT_EQ(p.sRes, "1");
  EXPECT_EQ(p.dtBegin, kMonday);
}

TEST_F(TourDialog, RemovingAStepBringsItBackAndOnlyTheTourSLeaversAreUnplanned) {
  const TPlanifTour t = T1();
  TTourNew p(dm);
  p.Init(&t);
  EXPECT_EQ(p.aRight, (std::vector<int>{11, 12}));
  p.Remove(12);
  EXPECT_EQ(p.aRight, std::vector<int>{11});
  EXPECT_EQ(p.aLeft, (std::vector<int>{31, 32, 33, 12}));  // in list order, the unplanned steps first
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->GetItemById(12)->sTourCode.str(), "T1");  // not before OK
  // The first step is already at the top, so it keeps index 0.
  EXPECT_EQ(p.MoveUp(0), 0);
  ASSERT_TRUE(p.Write("T1", *Res(1), kMonday, false, MainPlanifDb()));
  // Step 12 was in the tour when the dialog opened and is no longer on the right, which makes it a
  // leaver. Until Write, removing it changes the dialog's lists and not the step.
  EXPECT_EQ(StoredStep(12).sResCode.str(), kUnplannedCode);
  EXPECT_EQ(StoredStep(12).sLastStatus, kStepStatusCreated);
  EXPECT_EQ(StoredStep(21).sTourCode.str(), "T9");  // left list, but never in this tour
  EXPECT_EQ(StoredStep(31).sResCode.str(), kUnplannedCode);
}

TEST_F(TourDialog, ATourThatCannotBeStoredLeavesEveryStepAsItWasStoredAndLoaded) {
  struct Case {
    const char* sName;
    bool bModification;
    // The two rows belong to different parts of the write: 33 is the last step to enter the tour,
    // 12 the step that leaves it. By the time either fails, other steps have been changed and must
    // be put back.
    int iRefused;  // the row whose write fails, after the others
  } cases[] = {
      {"a creation's last step", false, 33},
      {"a modification's step leaving the tour", true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFDETAIL").ExecSQL();
    TourDialog::SetUp();
    const TPlanifTour t = T1();
    TTourNew p(dm);
    p.Init(c.bModification ? &t : nullptr);
    if (c.bModification) p.Remove(12);
    p.Add({31, 32, 33});
    ExecScript(MainConnectionString, "CREATE TRIGGER refuse BEFORE UPDATE ON TBPLANIFDETAIL WHEN NEW.PLNDID=" +
                                         std::to_string(c.iRefused) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const TWriteResult stored = p.Write(c.bModification ? "T1" : "T5", *Res(1), kMonday, false, MainPlanifDb());
    ExecScript(MainConnectionString, "DROP TRIGGER refuse;");
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.Message().find("refused"), std::string::npos) << stored.Message();
    for (int id : {11, 12, 31, 32, 33}) {
      SCOPED_TRACE(id);
      // Steps 11 and 12 were in T1 before and 31 to 33 were unplanned, in the creation as in the
      // modification.
      const std::string sTour = id < 30 ? "T1" : kUnplannedCode;
      EXPECT_EQ(StoredStep(id).sTourCode.str(), sTour);
      EXPECT_EQ(Loaded(id)->sTourCode.str(), sTour);
      // Compared with the row rather than with a constant, so that memory and database are shown
      // to agree whatever order the step has.
      EXPECT_EQ(Loaded(id)->iStepOrder, StoredStep(id).iStepOrder);
      EXPECT_EQ(Loaded(id)->sLastStatus, StoredStep(id).sLastStatus);
    }
  }
}

TEST_F(TourDialog, TheValidityQuestionComesOnlyForADayOutsideAStepsValidity) {
  TPlanifDetail* s = dm.WorkingSet.PDLSelected()->GetItemById(31);
  s->dtFrom = kMonday;
  s->dtTo = kMonday + 4;  // Monday to Friday
  TTourNew p(dm);
  p.Init(nullptr);
  p.Add({31, 32});  // 32 has no validity
  EXPECT_EQ(p.Check("T5", Res(1), kMonday + 2), TTourNewCheck::tncOk);
  // Saturday falls after step 31's Friday, and one step outside its validity is enough for the
  // question.
  ASSERT_EQ(p.Check("T5", Res(1), kMonday + 5), TTourNewCheck::tncValidity);
  // The true stands for a yes to that question: the validity moves to the tour's day and keeps its
  // length. Monday to Friday spans 4 days, so from day 5 it runs to day 9, which also becomes the
  // tour's end.
  ASSERT_TRUE(p.Write("T5", *Res(1), kMonday + 5, true, MainPlanifDb()));
  EXPECT_EQ(p.dtEnd, kMonday + 9);
  EXPECT_EQ(StoredStep(31).dtFrom, kMonday + 5);
  EXPECT_EQ(StoredStep(31).dtTo, kMonday + 9);
  // A step without a validity period has nothing to move and keeps its zero.
  EXPECT_EQ(StoredStep(32).dtFrom, 0);
}

}  // namespace
}  // namespace tarnivo::test
