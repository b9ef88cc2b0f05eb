/*
 * Tests the import of the scheduler server's units and operations into a planification's resource
 * and step rows. The fixture points an importer at a scripted server through an ini file and
 * replaces geocoding with a stub. Tests build records with Unit and Joined, pass them with their
 * check marks to Validate or straight to the two row importers, then reload the rows from the
 * database, so that they judge what was stored. Validate works in a fixed order: the run's row,
 * the resources, the steps, then geocoding. The last test instead loads the records through
 * scripted SOAP answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "data/scheduler_import.h"
#include "data/scheduler_origin.h"
#include "dm_server_fixture.h"
#include "fakes/planning_items_writer.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/ini_file.h"

namespace tarnivo {
namespace {

// Keeps the texts in the order they came, so that a test can compare the whole sequence or look at
// the last one.
class TRecordingImportView : public TSchedulerImportView {
public:
  void ShowInfo(const std::string& sText) override { aInfo.push_back(sText); }
  void ShowProgress(int iPercent) override { aProgress.push_back(iPercent); }
  std::vector<std::string> aInfo;
  std::vector<int> aProgress;
};

// A unit whose code holds an apostrophe, to show what the import makes of it: "C'7" is stored as
// "C 7". The day runs from minute 480 (8:00) to minute 1080 (18:00).
std::unique_ptr<zyl::TZYLUnitData> Unit(int iId, const std::string& sName, double dLati, double dLongi) {
  auto u = std::make_unique<zyl::TZYLUnitData>();
  u->iID = iId;
  u->sName = sName;
  u->sCode = "C'" + std::to_string(iId);
  u->iDayBegin = 480;
  u->iDayEnd = 1080;
  // Halfway between two integers on purpose. Together with the quantity 3.5 in Joined it pins the
  // rounding: 12.5 gives 12 and 3.5 gives 4, which neither truncation nor rounding halves up would
  // both produce.
  u->dCapacity = 12.5;
  auto a = std::make_unique<zyl::TZYLAddressData>();
  a->sZipCode = "75011";
  a->sLocality = "Paris";
  a->sCountry = "F";
  a->dLati = dLati;
  a->dLongi = dLongi;
  u->Address = std::move(a);
  return u;
}

TZYLPlanningItemConsoRecord Joined(int iOperationId, const std::string& sClient, double dLength) {
  TZYLPlanningItemConsoRecord c;
  c.plnItemMaster.OperationId = iOperationId;
  c.plnItemMaster.ClientName = sClient;
  c.plnItemMaster.FullLocality = "12 rue \"Haute\" 69002 Lyon";
  c.plnItemMaster.sAddress = "12 rue \"Haute\"";
  c.plnItemMaster.sZipCode = "69002";
  c.plnItemMaster.sLocality = "Lyon";
  c.plnItemMaster.sCountry = "F";
  c.plnItemMaster.LatiIn = 45.75;
  c.plnItemMaster.LongiIn = 4.85;
  c.plnItemMaster.OperationQuantity = 3.5;
  c.dLength = dLength;
  return c;
}

// Tests that select run in the working set deselect it before they end, because run belongs to the
// fixture and the working set would otherwise keep a pointer to it after its destruction.
class SchedulerImportTest : public test::DataServerTest {
protected:
  // Importer and server meet through the ini file, so it must be written before the importer is
  // used. The Geocode stub notes the state the run is in when geocoding starts, then answers with
  // bGeocodeSucceeds.
  SchedulerImportTest() {
    sSchedulerIni = dir.file("OrvaneScheduler.ini");
    test::WriteFileBytes(sSchedulerIni, "[WEBSERVICES]\r\nPlanning=" + server.BaseUrl() + "IZYLPlanning\r\n");
    import = std::make_unique<TSchedulerImport>(dm, sSchedulerIni, MainPlanifDb());
    import->Geocode = [this](TPlanifSimu & ps) { iGeocodedState = ps.iState;
    return bGeocodeSucceeds;
  };
}

// Reads the list from the database at each call, so a test sees stored rows and not objects the
// import still holds in memory.
std::unique_ptr<TResourceList>
Resources(int iTicket = 1) {
  auto list = std::make_unique<TResourceList>();
  list->LoadFromDB(iTicket, 0, false, MainPlanifDb());
  return list;
}
std::unique_ptr<TPlanifDetailList> Steps(int iTicket = 1) {
  auto list = std::make_unique<TPlanifDetailList>();
  list->LoadFromDB(iTicket, 0, 0, -1, MainPlanifDb());
  return list;
}
// The working run as the dispatcher left it: one step, one vehicle, optimised.
void AddWorkingRun() {
  run.iTicketId = 1;
  run.sName = "Courante";
  // The file name and the maximum quantity are values the import doesn't supply; the first test
  // checks that they survive it.
  run.sSrcFileName = "/home/u/etapes.csv";
  run.iQuantityMax = 40;
  // Differs from the states an import ends in, so a failed import that altered the state would
  // show.
  run.iState = pssDataOptimized;
  ASSERT_TRUE(run.InsertIntoDB(MainPlanifDb()));
  test::TStepSpec step;
  step.iId = 1;
  step.sLabel = "Livraison";
  step.sRes = "1";
  step.sTour = "T1";
  step.iOrder = 1;
  test::InsertStep(step);
  test::TResourceSpec vehicle;
  vehicle.iId = 1;
  ASSERT_TRUE(test::NewResource(vehicle)->InsertToDB(MainPlanifDb()));
}
// Answers "(none)" when the run has no row, so one comparison covers both a wrong name and a
// missing run.
std::string StoredName(int iTicket) {
  TPlanifSimu stored;
  return stored.LoadFromDB(iTicket, MainPlanifDb()) ? stored.sName : "(none)";
}
std::set<int> Recorded(TSchedulerOrigin kind) { return SchedulerItemIds(kind, 1, MainPlanifDb()); }

TPlanifSimu run;
std::string sSchedulerIni;
std::unique_ptr<TSchedulerImport> import;
TRecordingImportView view;
// Stays -1 as long as the geocoding stub has not been called.
int iGeocodedState = -1;
bool bGeocodeSucceeds = true;
};  // namespace

// One import that mixes the ordinary and the special rows: units with and without a position,
// orders with no length, no separate address, no position or no name, and one unchecked row of
// each kind. The run's own step and vehicle must come through it untouched.
TEST_F(SchedulerImportTest, CheckedUnitsAndItemsBecomeResourcesAndStepsOfTheWorkingRun) {
  AddWorkingRun();
  dm.WorkingSet.SetPSSelected(&run);
  const auto withPosition = Unit(7, "Camion \"A\"", 48.85, 2.35);
  // Latitude -91 and longitude -181 lie just outside the valid ranges and mark a unit without a
  // position.
  const auto withoutPosition = Unit(9, "Camion B", -91, -181);
  const auto unchecked = Unit(11, "Camion C", 48, 2);
  std::vector<TZYLPlanningItemConsoRecord> items;
  // The orders are numbered 500 to 507. The last has a client name of blanks only, which counts as
  // no name: its step gets a generated label, "Etape007".
  for (int k = 0; k < 8; ++k) items.push_back(Joined(500 + k, k == 7 ? "  " : "Client " + std::to_string(k), 0.5));
  items[3].dLength = 0;
  // A server that sends the address only in one text.
  for (std::string* field : {&items[4].plnItemMaster.sAddress, &items[4].plnItemMaster.sZipCode,
                             &items[4].plnItemMaster.sLocality, &items[4].plnItemMaster.sCountry})
    field->clear();
  items[5].plnItemMaster.LatiIn = -91;
  items[5].plnItemMaster.LongiIn = -181;
  TItemRows itemRows;
  for (const auto& c : items) itemRows.push_back({&c, true});
  // Order 506 stays unchecked, so seven of the eight orders are imported.
  itemRows[6].bChecked = false;

  const auto outcome = import->Validate(
      "Tournées lundi", {{withPosition.get(), true}, {unchecked.get(), false}, {withoutPosition.get(), true}}, itemRows,
      view);
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage, kImportSuccess);
  // iResult is 1 after a successful import; it is 0 after one that failed or never started.
  EXPECT_EQ(import->iResult, 1);
  EXPECT_EQ(view.aInfo,
            (std::vector<std::string>{"Insertion en base de données", "Insertion en base réussie",
                                      "Ressources : importation en cours", "Ressources : importation réussie",
                                      "Etapes : importation en cours", "Etapes : importation réussie",
                                      "Géocodage en cours", "Géocodage terminé"}));
  // The selected planification is the working run's: it takes the name and its counters, and
  // keeps its own files and limits.
  EXPECT_EQ(import->Planif(), &run);
  EXPECT_EQ(dm.WorkingSet.PSSelected(), &run);
  EXPECT_EQ(iGeocodedState, pssToGeocode);  // the steps import left a row without position
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Tournées lundi");
  EXPECT_EQ(stored.sSrcFileName, "/home/u/etapes.csv");
  EXPECT_EQ(stored.iQuantityMax, 40);
  // The run now holds eight steps: its own and the seven checked orders. Six matches the imported
  // orders with a position, 500 to 504 and 507, and one matches the run's own step, the only one
  // planned on a vehicle.
  EXPECT_EQ((std::vector<int>{stored.iNbReaded, stored.iNbGeocoded, stored.iNbSecto1}), (std::vector<int>{8, 6, 1}));
  // A second run would mean that the import had created a planification instead of filling the
  // working one.
  EXPECT_EQ(StoredName(2), "(none)");

  const auto resources = Resources();
  // The run's own vehicle 1 and the checked units 7 and 9.
  ASSERT_EQ(resources->Count(), 3);
  const TResourceDetail& r7 = *resources->GetItemById(7);
  // Double quotes are dropped from the label, while the apostrophe in the code becomes a space.
  EXPECT_EQ(r7.sLabel, "Camion A");
  EXPECT_EQ(r7.sCode, "C 7");
  EXPECT_EQ(r7.iGeocoded, 100);
  EXPECT_EQ(r7.iBegin, 480);
  EXPECT_EQ(r7.iEnd3, 1080);
  EXPECT_EQ(r7.iCapacity, 12);  // half to even
  EXPECT_EQ(resources->GetItemById(9)->iGeocoded, 0);

  const auto steps = Steps();
  ASSERT_EQ(steps->Count(), 8);
  EXPECT_NE(steps->GetItemById(1), nullptr);
  const TPlanifDetail* s507 = steps->GetItemById(507);
  ASSERT_NE(s507, nullptr);
  EXPECT_EQ(s507->sLabel, "Etape007");
  // A length of 0 doesn't give a step of no duration: 2 minutes are stored.
  EXPECT_EQ(steps->GetItemById(503)->dDuration, 2);
  // 0.5 day times 1440 minutes is 720.
  EXPECT_EQ(steps->GetItemById(500)->dDuration, 720);
  const TPlanifDetail& s500 = *steps->GetItemById(500);
  // The house number is not split off: sNumAddress stays empty and the street text keeps its "12".
  EXPECT_EQ((std::vector<std::string>{s500.sNumAddress, s500.sAddress, s500.sCodePostal, s500.sCity, s500.sCodePays}),
            (std::vector<std::string>{"", "12 rue Haute", "69002", "Lyon", "F"}));
  // With the separate fields empty, the whole FullLocality text goes into sAddress, without its
  // quotes, and the postcode and city are left empty.
  const TPlanifDetail& s504 = *steps->GetItemById(504);
  EXPECT_EQ((std::vector<std::string>{s504.sAddress, s504.sCodePostal, s504.sCity}),
            (std::vector<std::string>{"12 rue Haute 69002 Lyon", "", ""}));
  EXPECT_EQ(steps->GetItemById(500)->iQuantity, 4);
  EXPECT_EQ(steps->GetItemById(500)->sLastStatus, kStepStatusImported);
  // Minute 1440 is the end of the day, so the imported step has no earlier limit on its start.
  EXPECT_EQ(steps->GetItemById(500)->iBeginLater, 1440);
  EXPECT_EQ(steps->GetItemById(505)->iGeocoded, 0);
  EXPECT_EQ(steps->GetItemById(506), nullptr);

  // What came from the server is recorded, the planner's own step and vehicle are not.
  EXPECT_EQ(Recorded(TSchedulerOrigin::soUnit), (std::set<int>{7, 9}));
  EXPECT_EQ(Recorded(TSchedulerOrigin::soOperation), (std::set<int>{500, 501, 502, 503, 504, 505, 507}));
  // A step deleted takes its record with it.
  ASSERT_TRUE(steps->GetItemById(500)->DeleteToDB(MainPlanifDb()));
  EXPECT_EQ(Recorded(TSchedulerOrigin::soOperation).count(500), 0u);
  dm.WorkingSet.SetPSSelected(nullptr);
}

// Calls the resource import alone, without Validate. Unit 1 has the number of a vehicle already in
// the run, so it is reported and not stored, and unit 2, which has no position, sets the state.
TEST_F(SchedulerImportTest, ResourcesEndInToGeocodeWhenAUnitHasNoPosition) {
  const auto a = Unit(1, "A", 48.85, 2.35);
  const auto b = Unit(2, "B", -91, -181);
  AddWorkingRun();
  const TSchedulerRowsReport first =
      ImportSchedulerResources(run, {{a.get(), true}, {b.get(), true}}, nullptr, MainPlanifDb());
  EXPECT_TRUE(first.Ok());
  EXPECT_EQ(first.iStored, 1);
  EXPECT_EQ(first.aAlreadyThere, std::vector<int>{1});  // the run's own vehicle 1
  EXPECT_EQ(run.iState, pssToGeocode);
  EXPECT_EQ(run.iInProgress, 100);
  const TSchedulerRowsReport again =
      ImportSchedulerResources(run, {{a.get(), true}, {b.get(), true}}, nullptr, MainPlanifDb());
  EXPECT_TRUE(again.Ok());
  EXPECT_EQ(again.iStored, 0);
  EXPECT_EQ(again.aAlreadyThere, (std::vector<int>{1, 2}));
  // Vehicle 2 still has no position in the database, yet the state is geocoded: the state follows
  // the rows this call stores, and it stored none.
  EXPECT_EQ(run.iState, pssDataGeocoded);
}

// Without a working run, Validate creates one as number 1 even when no row is checked. No stored
// row lacks a position, so the state ends as geocoded.
TEST_F(SchedulerImportTest, NothingCheckedOnAnEmptyDatabaseMakesTheWorkingRun) {
  const auto a = Unit(1, "A", 48.85, 2.35);
  const auto c = Joined(42, "X", 0.1);
  const auto outcome = import->Validate("Vide", {{a.get(), false}}, {{&c, false}}, view);
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(Resources()->Count(), 0);
  EXPECT_EQ(Steps()->Count(), 0);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Vide");
  EXPECT_EQ(stored.iState, pssDataGeocoded);
}

// The same orders imported twice: the second import says they are there, stores nothing and
// leaves no planification behind.
TEST_F(SchedulerImportTest, ASecondImportOfTheSameOrdersSaysTheyAreThere) {
  AddWorkingRun();
  const auto a = Unit(7, "A", 48.85, 2.35);
  const auto c = Joined(42, "X", 0.1);
  const auto d = Joined(43, "Y", 0.1);
  ASSERT_TRUE(import->Validate("Semaine 10", {{a.get(), true}}, {{&c, true}, {&d, true}}, view).bSucceeded);

  // A new importer carries nothing over from the first, so the rows already there have to be found
  // through the database. It also needs its own Geocode, as the fixture's stub is set on import
  // only.
  TSchedulerImport again(dm, sSchedulerIni, MainPlanifDb());
  again.Geocode = [](TPlanifSimu&) { return true; };
  const auto second = again.Validate("Semaine 10 bis", {{a.get(), true}}, {{&c, true}, {&d, true}}, view);
  // bStored and bSucceeded are both true although no row was added: finding everything already
  // there is a normal outcome, told apart by its message.
  EXPECT_TRUE(second.bStored);
  EXPECT_TRUE(second.bSucceeded);
  EXPECT_EQ(second.sMessage, std::string(kImportNothingNew) +
                                 "\nDéjà dans la planification, laissées telles quelles : les ressources 7 ;"
                                 " les interventions 42, 43.");
  // Own vehicle 1 and unit 7; on the next line, own step 1 and orders 42 and 43.
  EXPECT_EQ(Resources()->Count(), 2);
  EXPECT_EQ(Steps()->Count(), 3);
  EXPECT_EQ(StoredName(1), "Semaine 10");  // nothing came: not even the name is written
  TPlanifSimu leftover;
  EXPECT_FALSE(leftover.LoadFromDB(2, MainPlanifDb()));

  // One new order among known ones: it alone is added, the others are named.
  const auto e = Joined(44, "Z", 0.1);
  TSchedulerImport third(dm, sSchedulerIni, MainPlanifDb());
  third.Geocode = [](TPlanifSimu&) { return true; };
  // No unit is passed this time, so the message leaves out its part about resources.
  const auto outcome = third.Validate("Semaine 10", {}, {{&c, true}, {&e, true}}, view);
  EXPECT_EQ(outcome.sMessage, std::string(kImportSuccess) +
                                  "\nDéjà dans la planification, laissées telles quelles : les interventions 42.");
  EXPECT_EQ(Steps()->Count(), 4);
}

// An order that cannot be stored fails the whole import: nothing of it stays, the row of the
// working run and the planification in memory are as they were, and the box says why.
TEST_F(SchedulerImportTest, AFailedImportLeavesNoRowBehind) {
  AddWorkingRun();
  dm.WorkingSet.SetPSSelected(&run);
  // The trigger refuses order 43 by its label "Y". By then unit 7 and order 42 have gone in, so
  // the counts below hold only if the failure also undoes rows written earlier, in both tables.
  ExecScript(MainConnectionString,
             "CREATE TRIGGER TR_FULL BEFORE INSERT ON TBPLANIFDETAIL WHEN NEW.PLNDLABEL = 'Y' "
             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
  const auto a = Unit(7, "A", 48.85, 2.35);
  const auto good = Joined(42, "X", 0.1);
  const auto bad = Joined(43, "Y", 0.1);
  const auto outcome =
      import->Validate("Nouvelle_planification", {{a.get(), true}}, {{&good, true}, {&bad, true}}, view);
  // The two blanks after the dash are expected: the row report's own error text begins with a
  // blank.
  const std::string sWhy = "Etapes : importation échouée -  Etape 43 non enregistrée.";
  EXPECT_TRUE(outcome.bStarted);
  EXPECT_FALSE(outcome.bStored);
  EXPECT_FALSE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage, std::string(kImportFailed) + "\n" + sWhy);
  // The run in memory is compared as well as its row, since undoing the database work alone would
  // leave the new name and state in the object.
  EXPECT_EQ(import->iResult, 0);
  EXPECT_EQ(view.aInfo.back(), sWhy);
  EXPECT_EQ(StoredName(1), "Courante");
  EXPECT_EQ(run.sName, "Courante");
  EXPECT_EQ(run.iState, pssDataOptimized);
  EXPECT_EQ(Resources()->Count(), 1);
  EXPECT_EQ(Steps()->Count(), 1);
  EXPECT_TRUE(Recorded(TSchedulerOrigin::soOperation).empty());
  EXPECT_TRUE(Recorded(TSchedulerOrigin::soUnit).empty());
  EXPECT_TRUE(SchedulerOrders(1, MainPlanifDb()).empty());
  dm.WorkingSet.SetPSSelected(nullptr);
}

// A step's number is ours and an order's the server's: an order whose number a step holds (the
// planner's own step, one of another run, one the step editor numbered after the last import)
// is stored under a number of ours, linked to its operation, and a later import of it finds it.
TEST_F(SchedulerImportTest, AnOrderWhoseNumberAStepHoldsTakesANumberOfOurs) {
  AddWorkingRun();  // the planner's own step 1
  dm.WorkingSet.SetPSSelected(&run);
  // Run 3 holds a step 43, so that a number can be taken outside the run being imported into.
  TPlanifSimu other;
  other.iTicketId = 3;
  other.sName = "Ancienne";
  ASSERT_TRUE(other.InsertIntoDB(MainPlanifDb()));
  test::TStepSpec taken;
  taken.iTicket = 3;
  taken.iId = 43;
  test::InsertStep(taken);
  const auto first = Joined(42, "X", 0.1);
  // No step holds number 42, so this order keeps its own number.
  ASSERT_TRUE(import->Validate("Semaine 10", {}, {{&first, true}}, view).bSucceeded);
  // The step editor's next number follows the order's.
  TPlanifDetail local;
  local.iTicketId = 1;
  local.iId = NextStepId(MainPlanifDb());
  // The steps stored so far are 1 and 42 in run 1 and 43 in run 3. Getting 44 and not 43 shows
  // that the next number takes account of the other runs too.
  ASSERT_EQ(local.iId, 44);
  ASSERT_TRUE(local.InsertToDB(MainPlanifDb()));

  // Each of the three numbers is held by a different kind of step: 1 by the run's own, 43 by one
  // of run 3, 44 by the local step just inserted.
  const auto own = Joined(1, "Own", 0.1), elsewhere = Joined(43, "Elsewhere", 0.1), next = Joined(44, "Next", 0.1);
  TSchedulerImport second(dm, sSchedulerIni, MainPlanifDb());
  second.Geocode = [](TPlanifSimu&) { return true; };
  const auto outcome = second.Validate("Semaine 10", {}, {{&own, true}, {&elsewhere, true}, {&next, true}}, view);
  EXPECT_TRUE(outcome.bSucceeded) << outcome.sMessage;
  const std::map<int, int> orders = SchedulerOrders(1, MainPlanifDb());
  // Order 42 from the first import plus the three of the second.
  ASSERT_EQ(orders.size(), 4u);
  EXPECT_EQ(orders.at(42), 42);
  const auto steps = Steps();
  const struct {
    int iOperation;
    const char* sLabel;
  } linked[] = {{1, "Own"}, {43, "Elsewhere"}, {44, "Next"}};
  for (const auto& [iOperation, sLabel] : linked) {
    SCOPED_TRACE(iOperation);
    const int iStep = StepOfOperation(1, iOperation, MainPlanifDb());
    // 44 is the highest number held before the import, so the steps made for these orders must lie
    // above it.
    EXPECT_GT(iStep, 44);
    ASSERT_NE(steps->GetItemById(iStep), nullptr);
    EXPECT_EQ(steps->GetItemById(iStep)->sLabel, sLabel);
  }
  EXPECT_EQ(steps->GetItemById(1)->sLabel, "Livraison");  // the planner's own steps stay theirs
  EXPECT_EQ(test::StoredStep(43, 3).iTicketId, 3);
  // The recorded numbers are those of steps, not of operations. Operation 44 was imported, but
  // under a higher step number, so 44 must be absent here.
  EXPECT_EQ(Recorded(TSchedulerOrigin::soOperation).count(44), 0u);  // the local step is no operation

  // Step 44 is not operation 44, so the order can be recognised only by its link. The message
  // still names it by the server's number.
  TSchedulerImport third(dm, sSchedulerIni, MainPlanifDb());
  third.Geocode = [](TPlanifSimu&) { return true; };
  EXPECT_EQ(
      third.Validate("Semaine 10", {}, {{&next, true}}, view).sMessage,
      std::string(kImportNothingNew) + "\nDéjà dans la planification, laissées telles quelles : les interventions 44.");
  dm.WorkingSet.SetPSSelected(nullptr);
}

// A value of the server's records that its field cannot hold refuses its row, naming it: the
// quantity wrapped, a length or a date of 1e308 overflowed the dates once the step was timed.
TEST_F(SchedulerImportTest, AValueItsFieldCannotHoldRefusesTheRow) {
  AddWorkingRun();
  // Each case spoils one field and expects the exact message, with the field, its value and its
  // limits. The length limit of 24855.1347222222 days is 35791394 minutes, the largest whole
  // number of minutes whose seconds, 2147483640, still fit a 32-bit int.
  const struct {
    const char* sCase;
    std::function<void(TZYLPlanningItemConsoRecord&)> set;
    const char* sWhy;
  } items[] = {
      {"quantity", [](auto& c) { c.plnItemMaster.OperationQuantity = 3e9; },
       "Etape 42 non enregistrée : OperationQuantity vaut 3000000000, hors des limites (-2147483647 à 2147483647)."},
      {"length", [](auto& c) { c.dLength = 1e308; },
       "Etape 42 non enregistrée : dLength vaut 1E308, hors des limites (0 à 24855.1347222222)."},
      {"negative length", [](auto& c) { c.dLength = -1; },
       "Etape 42 non enregistrée : dLength vaut -1, hors des limites (0 à 24855.1347222222)."},
      {"earliest date", [](auto& c) { c.plnItemMaster.dReplanSooner = 1e308; },
       "Etape 42 non enregistrée : dReplanSooner vaut 1E308, hors des limites (01/01/0001 à 31/12/9999)."},
      {"latest date", [](auto& c) { c.plnItemMaster.dReplanLater = -1e7; },
       "Etape 42 non enregistrée : dReplanLater vaut -10000000, hors des limites (01/01/0001 à 31/12/9999)."},
  };
  for (const auto& k : items) {
    SCOPED_TRACE(k.sCase);
    TZYLPlanningItemConsoRecord c = Joined(42, "X", 0.1);
    // Every case starts from a fresh valid record, so the field set here is the only possible
    // reason for the refusal.
    k.set(c);
    const TSchedulerRowsReport report = ImportSchedulerSteps(run, {{&c, true}}, nullptr, MainPlanifDb());
    EXPECT_EQ(report.sError, std::string(" ") + k.sWhy);
    EXPECT_EQ(report.iStored, 0);
    // Only the run's own step is left: the refused order wrote nothing.
    EXPECT_EQ(Steps()->Count(), 1);
  }
  // The same for units: both ends of the day must lie within 0 to 1440 minutes, and the capacity
  // must fit an int and not be negative.
  const struct {
    const char* sCase;
    std::function<void(zyl::TZYLUnitData&)> set;
    const char* sWhy;
  } units[] = {
      {"start", [](auto& u) { u.iDayBegin = 2147483647; },
       "Ressource 7 non enregistrée : iDayBegin vaut 2147483647, hors des limites (0 à 1440)."},
      {"end", [](auto& u) { u.iDayEnd = -1; },
       "Ressource 7 non enregistrée : iDayEnd vaut -1, hors des limites (0 à 1440)."},
      {"capacity", [](auto& u) { u.dCapacity = 1e10; },
       "Ressource 7 non enregistrée : dCapacity vaut 10000000000, hors des limites (0 à 2147483647)."},
  };
  for (const auto& k : units) {
    SCOPED_TRACE(k.sCase);
    const auto u = Unit(7, "A", 48.85, 2.35);
    k.set(*u);
    const TSchedulerRowsReport report = ImportSchedulerResources(run, {{u.get(), true}}, nullptr, MainPlanifDb());
    EXPECT_EQ(report.sError, std::string(" ") + k.sWhy);
    EXPECT_EQ(Resources()->Count(), 1);
  }
  // Dates that are no number stay no date, as before.
  TZYLPlanningItemConsoRecord c = Joined(42, "X", 0.1);
  // Unlike the finite dates out of range above, NaN and infinity don't refuse the row; they count
  // as no limit. The earliest date becomes 0 and the latest 2958465, the day number of 31/12/9999.
  // Order 42 can be stored now because none of the refused cases left it behind.
  c.plnItemMaster.dReplanSooner = std::numeric_limits<double>::quiet_NaN();
  c.plnItemMaster.dReplanLater = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(ImportSchedulerSteps(run, {{&c, true}}, nullptr, MainPlanifDb()).Ok());
  const auto steps = Steps();
  const TPlanifDetail* stored = steps->GetItemById(42);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dtFrom, 0);
  EXPECT_EQ(stored->dtTo, 2958465);
}

// A server's position that is none (not a number, out of range) is stored as no position, not as
// the NaN that reloads as 0/0 nor as 95 degrees, and the row is left to be geocoded.
TEST_F(SchedulerImportTest, APositionThatIsNoneIsStoredAsNone) {
  AddWorkingRun();
  // Most cases pair one bad coordinate with a good one, for instance latitude 95 with longitude
  // 2.35. The good half must not survive: both are stored as none.
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double dLati, dLongi;
  } positions[] = {{kNaN, 2.35}, {48.85, kNaN}, {95, 2.35}, {48.85, 200}, {std::numeric_limits<double>::infinity(), 0}};
  int iId = 100;
  for (const auto& p : positions) {
    SCOPED_TRACE(iId);
    // Each case needs a new number, here 101 to 105; with a repeated one the row would be reported
    // as already there and the new position never stored.
    ++iId;
    TZYLPlanningItemConsoRecord c = Joined(iId, "X", 0.1);
    c.plnItemMaster.LatiIn = p.dLati;
    c.plnItemMaster.LongiIn = p.dLongi;
    ASSERT_TRUE(ImportSchedulerSteps(run, {{&c, true}}, nullptr, MainPlanifDb()).Ok());
    // The unit can share the order's number, since resources and steps are separate rows.
    const auto u = Unit(iId, "A", p.dLati, p.dLongi);
    ASSERT_TRUE(ImportSchedulerResources(run, {{u.get(), true}}, nullptr, MainPlanifDb()).Ok());
    const auto steps = Steps();
    const TPlanifDetail* step = steps->GetItemById(iId);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->dLati, kNoLatitude);
    EXPECT_EQ(step->dLongi, kNoLongitude);
    EXPECT_EQ(step->iGeocoded, 0);
    const auto resources = Resources();
    const TResourceDetail* resource = resources->GetItemById(iId);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->dLati, kNoLatitude);
    EXPECT_EQ(resource->dLongi, kNoLongitude);
    EXPECT_EQ(resource->iGeocoded, 0);
  }
}

// An empty name stops Validate before it does anything: no text is shown, no run is created, and
// bStarted tells this apart from an import that failed on the way.
TEST_F(SchedulerImportTest, NoNameDoesNothing) {
  const auto outcome = import->Validate("", {}, {}, view);
  EXPECT_FALSE(outcome.bStarted);
  EXPECT_EQ(outcome.sMessage, kImportNoName);
  EXPECT_EQ(import->iResult, 0);
  EXPECT_TRUE(view.aInfo.empty());
  TPlanifSimu stored;
  EXPECT_FALSE(stored.LoadFromDB(1, MainPlanifDb()));
}

TEST_F(SchedulerImportTest, LoadsUnitsAndItemsFromTheSchedulersAddress) {
  // The group number 77 is looked for in the request body further down.
  dm.Account = std::make_unique<zyl::TZYLAccountData>();
  dm.Account->iGroupId = 77;
  // The answer holds only a reference, "1", in place of the units; the array itself follows as a
  // separate element that the reader has to look up.
  server.Script(
      "IZYLUnit", "GetUnits",
      test::ZylAnswer(
          {test::ZylResponse(test::kUnitNs, "GetUnits", {{"return", test::ZylInt(0)}, {"units", test::ZylRef("1")}}),
           test::ZylMultiRefArray(
               "1",
               test::ZylArray("urn:u_zyl_unit", "TZYLArrayOfUnit", "urn:u_zyl_unit", "TZYLUnitData",
                              {test::ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitData",
                                                     {{"iID", test::ZylInt(5)}, {"sCode", test::ZylText("VL5")}})}))}));
  // The second operation points to the first through OperationRefId, so the two loaded records are
  // joined into one row under operation 10.
  TZYLPlanningItemRecordV2 main, linked;
  main.OperationId = 10;
  main.ClientName = "Dupré";
  linked.OperationId = 11;
  linked.OperationRefId = 10;
  // The items come as an attachment that the envelope names by its content id. The extra "tail"
  // after the packed records must not disturb the reading.
  server.Script(
      "IZYLPlanning", "XGetPlanningItemsNoDispatched",
      test::ZylMultipartReply(test::ZylEnvelope({test::ZylResponse(
                                  "urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                                  {{"return", test::ZylInt(0)}, {"items", test::ZylCid(test::kZylAttachmentId)}})}),
                              test::PackPlanningItems({main, linked}) + "tail"));

  ASSERT_TRUE(import->LoadUnits());
  ASSERT_EQ(import->FUnits.size(), 1u);
  EXPECT_EQ(import->FUnits[0]->sCode, "VL5");
  std::string sMessage;
  ASSERT_TRUE(import->LoadItems(sMessage)) << sMessage;
  EXPECT_EQ(import->operationNonDispatched.size(), 2u);
  ASSERT_EQ(import->opeConsoNonDispatched.size(), 1u);
  EXPECT_EQ(import->opeConsoNonDispatched[0].plnItemMaster.ClientName, "Dupré");
  // The fixture's ini file gives an address for IZYLPlanning only, yet the units are asked for at
  // IZYLUnit.
  EXPECT_EQ(server.Requests().front().sPath, "/soap/IZYLUnit");
  // The last request so far is the one LoadItems made, so it is the items request that carries the
  // group number.
  EXPECT_NE(server.LastRequest().sBody.find(">77<"), std::string::npos);

  // Scripting the same call again replaces its answer: the next load meets a SOAP fault.
  server.Script("IZYLPlanning", "XGetPlanningItemsNoDispatched",
                test::ZylFaultReply("SOAP-ENV:Server", "plus de session"));
  EXPECT_FALSE(import->LoadItems(sMessage));
  // rfind with position 0 tests for a prefix: the message begins with the fixed error text, and
  // the server's own reason is found somewhere in it.
  EXPECT_EQ(sMessage.rfind(kItemsLoadError, 0), 0u);
  EXPECT_NE(sMessage.find("plus de session"), std::string::npos);
  EXPECT_EQ(import->opeConsoNonDispatched.size(), 1u);  // kept as it was
  server.Script("IZYLUnit", "GetUnits", test::ZylFaultReply("SOAP-ENV:Server", "refused"));
  EXPECT_FALSE(import->LoadUnits());
}

}  // namespace tarnivo
}  // namespace tarnivo
