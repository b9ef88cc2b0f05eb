// Every box of a write that another program's hold on the database made fail says which file and
// why: the configuration's "Valider", "Générer des étapes", a master tour's deletion and the
// lists' deletions.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/config_planif.h"
#include "dialogs/edit_ressource.h"
#include "dialogs/editor_fixture.h"
#include "dialogs/generate_step.h"
#include "main/list_commands.h"
#include "main/recording_list_window.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/db_health.h"

namespace tarnivo {
namespace {

// The boxes, and a hook run each time the hourglass goes off (the end of a write).
class THookedUserInterface : public test::TFakeUserInterface {
public:
  // The base class handles the call first, then the hook runs, and only on the switch to off. An
  // empty hook is skipped, so cases that need none leave it unset.
  void SetHourglass(bool bOn) override {
    TFakeUserInterface::SetHourglass(bOn);
    if (!bOn && onHourglassOff) onHourglassOff();
  }
  std::function<void()> onHourglassOff;
};

// Another program writing the database: its write transaction holds it until released.
class THeldDatabase {
public:
  explicit THeldDatabase(const std::string& sFile) {
    // EXPECT and not ASSERT here, because a fatal assertion returns from its function and cannot
    // be used in a constructor.
    EXPECT_EQ(sqlite3_open_v2(sFile.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without a row being written: other connections can
    // still read, but their writes end in SQLITE_BUSY.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~THeldDatabase() {
    // Nothing was written under the transaction, so the rollback only gives the lock back and the
    // data stays as it was.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  // One object owns the connection; a copy would roll back and close it a second time.
  THeldDatabase(const THeldDatabase&) = delete;
  THeldDatabase& operator=(const THeldDatabase&) = delete;

private:
  sqlite3* db_ = nullptr;
};

class FailureCausesTest : public test::EditorTest {
protected:
  FailureCausesTest() {
    ProvideProfiles();
    dm.iDateFrom = static_cast<int>(Date());
    dm.iDateTo = static_cast<int>(Date()) + 3;
  }
  // One stored client, in both client lists; answers its number.
  int StoreClient() {
    TClientDetail c;
    c.sCode = "C5";
    c.sName = "Boulangerie";
    c.sLocality = "Paris";
    c.dLati = 48.85;
    c.dLongi = 2.35;
    EXPECT_TRUE(c.InsertRow(MainPlanifDb()));
    // Each list owns its entries, so each gets its own copy. The copies are made after InsertRow
    // so that they carry the stored client's number.
    for (const bool bShown : {false, true}) {
      auto list = std::make_unique<TClientList>();
      list->Add(std::make_unique<TClientDetail>(c));
      if (bShown)
        dm.WorkingSet.SetClientSelected(std::move(list));
      else
        dm.WorkingSet.SetlCLIENT(std::move(list));
    }
    return c.iId;
  }

  THookedUserInterface hooked;
  test::TRecordingListWindow window{dm};
  // Takes window by reference to work on, so window must stay declared above it.
  TListCommands commands{dm, window};
};

// Each case runs in two halves: prepare stores its data while the database is free, act then
// attempts the write while another connection holds it. The last box must be an error made of the
// case's own text, a blank line and the cause shared by all cases.
TEST_F(FailureCausesTest, EachFailedWritesBoxNamesTheDatabaseAndTheCause) {
  const std::string sIni = dir.file("tarnivo.INI");
  std::optional<TConfigPlanifPresenter> config;
  // Lives outside the lambdas because prepare builds the presenter and act uses it. Being set also
  // tells the loop below that the hold must begin late.
  std::optional<TEditResourcePresenter> resource;
  int iClient = 0;
  struct Case {
    const char* sName;
    std::function<void()> prepare;  // before the other program holds the database
    std::function<void()> act;      // while it does
    std::string sText;              // the box's own text
  };
  const Case cases[] = {
      {"the configuration's Valider",
       [&] {
         config.emplace(dm, sIni, [] {});
         config->FormCreate();
         // Flipped so that Valider has a changed value to write.
         config->cbGroupStep = !config->cbGroupStep;
       },
       [&] { EXPECT_TRUE(config->btValidClick()); }, "Les paramètres n'ont pas tous pu être enregistrés."},
      {"Générer des étapes", [&] { StoreClient(); },
       [&] {
         TGenStepPresenter p(dm, MainPlanifDb());
         // Row 0 is the one client that StoreClient listed, hence one failure out of one below.
         p.AddSelectedClient({0});
         EXPECT_EQ(p.Generate(1, 10, Date() + 1, Date() + 1, kUnplannedCode, kUnplannedCode, false, 0).iFailed, 1);
       },
       "1 étape(s) sur 1 n'ont pas pu être créées."},
      {"a master tour's deletion",
       [&] {
         auto r = test::NewResource({.iId = 3,
                                     .dLati = 48.9,
                                     .dLongi = 2.4,
                                     .dDestLati = 48.9,
                                     .dDestLongi = 2.4,
                                     .iDayBegin = 480,
                                     .iDayEnd = 1080,
                                     .sProfilName = "VL"});
         r->sLabel = "Camion";
         r->sCity = "Paris";
         ASSERT_TRUE(r->InsertRow(MainPlanifDb()));
         ASSERT_TRUE(AddResourceMasterTour(3, "NORD", MainPlanifDb()));
         // The list takes ownership here, so r is empty afterwards and the dialog is given the
         // listed object.
         TResourceDetail& listed = SelectResource(std::move(r));
         resource.emplace(dm, dm.VehicleProfiles(), services, dialogs, ScriptedInputBox(), MainPlanifDb());
         resource->EditResource(listed);
         resource->iMasterTourSelected = 0;
         // Only marks the tour as deleted in the dialog; the database is written by btValidClick
         // in act, where the box is expected.
         resource->btDeleteMasterTourClick();
       },
       [&] { resource->btValidClick(); }, "La tournée cadre n'a pas pu être supprimée."},
      {"the steps' deletion",
       [&] {
         test::InsertStep({.iTicket = 1, .iId = 40});
         auto steps = std::make_unique<TPlanifDetailList>();
         steps->Add(test::NewStep({.iTicket = 1, .iId = 40}));
         dm.WorkingSet.SetPDLSelected(std::move(steps));
         hooked.ScriptAnswers({true});
       },
       [&] { EXPECT_FALSE(commands.DeleteSelectedSteps({40})); }, "La suppression a échoué."},
      {"the resource's deletion",
       [&] {
         auto r = test::NewResource({.iId = 4, .dLati = 48.9, .dLongi = 2.4});
         ASSERT_TRUE(r->InsertRow(MainPlanifDb()));
         SelectResource(std::move(r));
         hooked.ScriptAnswers({true});
       },
       [&] { EXPECT_FALSE(commands.DeleteSelectedResource(4)); }, "La suppression a échoué."},
      {"the clients' deletion",
       [&] {
         // Set when prepare runs, not when the table is built; act captures it by reference and so
         // sees the stored number.
         iClient = StoreClient();
         hooked.ScriptAnswers({true});
       },
       [&] { EXPECT_FALSE(commands.DeleteSelectedClients({iClient})); }, "La suppression a échoué."},
      {"a point of interest's deletion",
       [&] {
         auto poi = std::make_unique<TPOIDetail>();
         poi->sLabel = "Dépôt";
         ASSERT_TRUE(poi->InsertToDB(MainPlanifDb()));
         // Must directly follow the insert: a further insert on the same connection would change
         // the number that is read.
         poi->iPOIId = static_cast<int>(LastInsertId(MainConnectionString));
         auto pois = std::make_unique<TPOIList>();
         pois->Add(std::move(poi));
         dm.WorkingSet.SetlPOI(std::move(pois));
         hooked.ScriptAnswers({true});
       },
       [&] { EXPECT_FALSE(commands.DeleteSelectedPOI(dm.WorkingSet.lPOI()->GetItem(0)->iPOIId)); },
       "La suppression a échoué."},
  };
  // The message names the resolved path, so the expected text resolves it too; otherwise a
  // temporary folder reached through a symbolic link would fail the comparison.
  const std::string sCause = DatabaseFailureText(std::filesystem::canonical(sMainFile).string(), SQLITE_BUSY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    c.prepare();
    // Cleared after prepare, so that only boxes shown during act count.
    hooked.boxes.clear();
    std::optional<THeldDatabase> held;
    // The master tours are written after the resource itself: the hold begins once it is.
    if (resource)
      hooked.onHourglassOff = [&] {
        // Only the first switch to off takes the hold. Without the check, a later one would
        // release the lock and take it again in the middle of the writes.
        if (!held) held.emplace(sMainFile);
      };
    else
      held.emplace(sMainFile);
    c.act();
    // The hook refers to held, which is local to this pass, so it must not stay set after it.
    hooked.onHourglassOff = nullptr;
    held.reset();
    // Emptied so that the following cases take the hold before act and not through the hook.
    resource.reset();
    ASSERT_FALSE(hooked.boxes.empty());
    // The last box is the one checked, since a deletion may have put its question in a box before.
    EXPECT_EQ(hooked.boxes.back().kind, TMessageBoxKind::mbkError);
    EXPECT_EQ(hooked.boxes.back().sText, c.sText + "\r\n\r\n" + sCause);
  }
}

}  // namespace
}  // namespace tarnivo
