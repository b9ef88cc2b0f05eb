#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "data/scheduler_import.h"
#include "dm_server_fixture.h"
#include "fakes/planning_items_writer.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/ini_file.h"

namespace tarnivo {
namespace {

class TRecordingImportView : public TSchedulerImportView {
public:
  void ShowInfo(const std::string& sText) override { aInfo.push_back(sText); }
  void ShowProgress(int iPercent) override { aProgress.push_back(iPercent); }
  std::vector<std::string> aInfo;
  std::vector<int> aProgress;
};

std::unique_ptr<zyl::TZYLUnitData> Unit(int iId, const std::string& sName, double dLati, double dLongi) {
  auto u = std::make_unique<zyl::TZYLUnitData>();
  u->iID = iId;
  u->sName = sName;
  u->sCode = "C'" + std::to_string(iId);
  u->iDayBegin = 480;
  u->iDayEnd = 1080;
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

class SchedulerImportTest : public test::DataServerTest {
protected:
  SchedulerImportTest() {
    sSchedulerIni = dir.file("OrvaneScheduler.ini");
    test::WriteFileBytes(sSchedulerIni, "[WEBSERVICES]\r\nPlanning=" + server.BaseUrl() + "IZYLPlanning\r\n");
    import = std::make_unique<TSchedulerImport>(dm, sSchedulerIni);
    import->Geocode = [this](TPlanifSimu& ps) {
      iGeocodedState = ps.iState;
      return bGeocodeSucceeds;
    };
  }

  std::unique_ptr<TResourceList> Resources(int iTicket = 1) {
    auto list = std::make_unique<TResourceList>();
    list->LoadFromDB(iTicket, 0, false);
    return list;
  }
  std::unique_ptr<TPlanifDetailList> Steps(int iTicket = 1) {
    auto list = std::make_unique<TPlanifDetailList>();
    list->LoadFromDB(iTicket, 0, 0, -1);
    return list;
  }
  // The working run as the dispatcher left it: one step, no resource.
  void AddWorkingRun() {
    TPlanifSimu run;
    run.iTicketId = 1;
    run.sName = "Courante";
    ASSERT_TRUE(run.InsertIntoDB());
    test::TStepSpec step;
    step.iId = 1;
    step.sLabel = "Livraison";
    test::InsertStep(step);
  }
  std::string StoredName(int iTicket) {
    TPlanifSimu stored;
    return stored.LoadFromDB(iTicket) ? stored.sName : "(none)";
  }

  std::string sSchedulerIni;
  std::unique_ptr<TSchedulerImport> import;
  TRecordingImportView view;
  int iGeocodedState = -1;
  bool bGeocodeSucceeds = true;
};

TEST_F(SchedulerImportTest, CheckedUnitsAndItemsBecomeResourcesAndStepsOfTheWorkingRun) {
  const auto withPosition = Unit(7, "Camion \"A\"", 48.85, 2.35);
  const auto withoutPosition = Unit(9, "Camion B", -91, -181);
  const auto unchecked = Unit(11, "Camion C", 48, 2);
  std::vector<TZYLPlanningItemConsoRecord> items;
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
  itemRows[6].bChecked = false;

  const auto outcome = import->Validate("Tournées lundi",
                                        {{withPosition.get(), true}, {unchecked.get(), false}, {withoutPosition.get(), true}},
                                        itemRows, view);
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage, kImportSuccess);
  EXPECT_EQ(import->iResult, 1);
  EXPECT_EQ(view.aInfo, (std::vector<std::string>{"Insertion en base de données", "Insertion en base réussie",
                                                  "Ressources : importation en cours", "Ressources : importation réussie",
                                                  "Etapes : importation en cours", "Etapes : importation réussie",
                                                  "Géocodage en cours", "Géocodage terminé"}));
  EXPECT_EQ(dm.WorkingSet.PSSelected(), import->PS.get());
  EXPECT_EQ(import->PS->iTicketId, 1);
  EXPECT_EQ(import->PS->sSrcFileName, kSchedulerSource);
  EXPECT_EQ(iGeocodedState, pssToGeocode);  // the steps import left a row without position

  const auto resources = Resources();
  ASSERT_EQ(resources->Count(), 2);
  const TResourceDetail& r7 = *resources->GetItemById(7);
  EXPECT_EQ(r7.sLabel, "Camion A");
  EXPECT_EQ(r7.sCode, "C 7");
  EXPECT_EQ(r7.iGeocoded, 100);
  EXPECT_EQ(r7.iBegin, 480);
  EXPECT_EQ(r7.iEnd3, 1080);
  EXPECT_EQ(r7.iCapacity, 12);  // half to even
  EXPECT_EQ(resources->GetItemById(9)->iGeocoded, 0);

  const auto steps = Steps();
  ASSERT_EQ(steps->Count(), 7);
  const TPlanifDetail* s507 = steps->GetItemById(507);
  ASSERT_NE(s507, nullptr);
  EXPECT_EQ(s507->sLabel, "Etape007");
  EXPECT_EQ(steps->GetItemById(503)->dDuration, 2);
  EXPECT_EQ(steps->GetItemById(500)->dDuration, 720);
  const TPlanifDetail& s500 = *steps->GetItemById(500);
  EXPECT_EQ((std::vector<std::string>{s500.sNumAddress, s500.sAddress, s500.sCodePostal, s500.sCity, s500.sCodePays}),
            (std::vector<std::string>{"", "12 rue Haute", "69002", "Lyon", "F"}));
  const TPlanifDetail& s504 = *steps->GetItemById(504);
  EXPECT_EQ((std::vector<std::string>{s504.sAddress, s504.sCodePostal, s504.sCity}),
            (std::vector<std::string>{"12 rue Haute 69002 Lyon", "", ""}));
  EXPECT_EQ(steps->GetItemById(500)->iQuantity, 4);
  EXPECT_EQ(steps->GetItemById(500)->sLastStatus, kStepStatusImported);
  EXPECT_EQ(steps->GetItemById(500)->iBeginLater, 1440);
  EXPECT_EQ(steps->GetItemById(505)->iGeocoded, 0);
  EXPECT_EQ(steps->GetItemById(506), nullptr);
}

TEST_F(SchedulerImportTest, ResourcesEndInToGeocodeWhenAUnitHasNoPosition) {
  const auto a = Unit(1, "A", 48.85, 2.35);
  const auto b = Unit(2, "B", -91, -181);
  TPlanifSimu& PS = *import->PS;
  PS.iTicketId = 1;
  ASSERT_TRUE(PS.InsertIntoDB());
  std::string sError;
  EXPECT_TRUE(ImportSchedulerResources(PS, {{a.get(), true}, {b.get(), true}}, sError));
  EXPECT_EQ(PS.iState, pssToGeocode);
  EXPECT_EQ(PS.iNbReaded, 2);
  EXPECT_EQ(PS.iNbGeocoded, 1);
  EXPECT_EQ(PS.iInProgress, 100);
  EXPECT_TRUE(ImportSchedulerResources(PS, {{a.get(), true}, {b.get(), false}}, sError) == false);
  EXPECT_EQ(sError, " Ressource 1 non enregistrée.");
}

TEST_F(SchedulerImportTest, NothingCheckedCreatesAnEmptyPlanification) {
  const auto a = Unit(1, "A", 48.85, 2.35);
  const auto c = Joined(42, "X", 0.1);
  const auto outcome = import->Validate("Vide", {{a.get(), false}}, {{&c, false}}, view);
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_EQ(Resources()->Count(), 0);
  EXPECT_EQ(Steps()->Count(), 0);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1));
  EXPECT_EQ(stored.sName, "Vide");
  EXPECT_EQ(stored.iState, pssDataGeocoded);
}

TEST_F(SchedulerImportTest, AnImportTakesATicketOfItsOwnAndLeavesTheWorkingRunAsItIs) {
  AddWorkingRun();
  const auto a = Unit(1, "A", 48.85, 2.35);
  const auto c = Joined(42, "X", 0.1);
  const auto outcome = import->Validate("Nouvelle_planification", {{a.get(), true}}, {{&c, true}}, view);
  EXPECT_TRUE(outcome.bSucceeded);
  EXPECT_TRUE(outcome.bStored);
  EXPECT_EQ(import->PS->iTicketId, 2);
  EXPECT_EQ(StoredName(1), "Courante");
  EXPECT_EQ(StoredName(2), "Nouvelle_planification");
  EXPECT_EQ(Resources(1)->Count(), 0);
  EXPECT_EQ(Steps(1)->Count(), 1);
  EXPECT_EQ(Resources(2)->Count(), 1);
  ASSERT_EQ(Steps(2)->Count(), 1);
  EXPECT_NE(Steps(2)->GetItemById(42), nullptr);

  // A second import of the same items takes the next ticket; the operation that is a step
  // already cannot be stored again, and the message names that phase and the geocoding.
  TSchedulerImport again(dm, sSchedulerIni);
  again.Geocode = [](TPlanifSimu&) { return false; };
  const auto second = again.Validate("Deux", {{a.get(), true}}, {{&c, true}}, view);
  EXPECT_TRUE(second.bStored);
  EXPECT_FALSE(second.bSucceeded);
  EXPECT_EQ(again.PS->iTicketId, 3);
  EXPECT_EQ(second.sMessage, std::string(kImportPartly) +
                                 "\nEtapes : importation échouée -  Etape 42 non enregistrée."
                                 "\nGéocodage terminé avec échec");
  EXPECT_EQ(dm.WorkingSet.PSSelected(), again.PS.get());
  EXPECT_EQ(Resources(3)->Count(), 1);
  EXPECT_EQ(Steps(3)->Count(), 0);
}

TEST_F(SchedulerImportTest, AFailedInsertOfThePlanificationWritesNothing) {
  AddWorkingRun();
  TPlanifSimu selected;
  dm.WorkingSet.SetPSSelected(&selected);
  // A planification that already holds the run's ticket: its row cannot be inserted.
  import->PS->iTicketId = 1;
  const auto a = Unit(5, "A", 48.85, 2.35);
  const auto c = Joined(42, "X", 0.1);
  const auto outcome = import->Validate("Nouvelle_planification", {{a.get(), true}}, {{&c, true}}, view);
  EXPECT_TRUE(outcome.bStarted);
  EXPECT_FALSE(outcome.bStored);
  EXPECT_FALSE(outcome.bSucceeded);
  EXPECT_EQ(outcome.sMessage, std::string(kImportFailed) + "\nInsertion en base échouée");
  EXPECT_EQ(import->iResult, 0);
  EXPECT_EQ(view.aInfo, (std::vector<std::string>{"Insertion en base de données", "Insertion en base échouée"}));
  EXPECT_EQ(StoredName(1), "Courante");
  EXPECT_EQ(Resources(1)->Count(), 0);
  ASSERT_EQ(Steps(1)->Count(), 1);
  EXPECT_EQ(Steps(1)->GetItemById(42), nullptr);
  EXPECT_EQ(dm.WorkingSet.PSSelected(), &selected);
  dm.WorkingSet.SetPSSelected(nullptr);
}

TEST_F(SchedulerImportTest, NoNameDoesNothing) {
  const auto outcome = import->Validate("", {}, {}, view);
  EXPECT_FALSE(outcome.bStarted);
  EXPECT_EQ(outcome.sMessage, kImportNoName);
  EXPECT_EQ(import->iResult, 0);
  EXPECT_TRUE(view.aInfo.empty());
  TPlanifSimu stored;
  EXPECT_FALSE(stored.LoadFromDB(1));
}

TEST_F(SchedulerImportTest, LoadsUnitsAndItemsFromTheSchedulersAddress) {
  dm.Account = std::make_unique<zyl::TZYLAccountData>();
  dm.Account->iGroupId = 77;
  server.Script("IZYLUnit", "GetUnits",
                test::ZylAnswer({test::ZylResponse(test::kUnitNs, "GetUnits",
                                                   {{"return", test::ZylInt(0)}, {"units", test::ZylRef("1")}}),
                                 test::ZylMultiRefArray(
                                     "1", test::ZylArray("urn:u_zyl_unit", "TZYLArrayOfUnit", "urn:u_zyl_unit", "TZYLUnitData",
                                                         {test::ZylInlineRecord("urn:u_zyl_unit", "TZYLUnitData",
                                                                                {{"iID", test::ZylInt(5)},
                                                                                 {"sCode", test::ZylText("VL5")}})}))}));
  TZYLPlanningItemRecordV2 main, linked;
  main.OperationId = 10;
  main.ClientName = "Dupré";
  linked.OperationId = 11;
  linked.OperationRefId = 10;
  server.Script("IZYLPlanning", "XGetPlanningItemsNoDispatched",
                test::ZylMultipartReply(
                    test::ZylEnvelope({test::ZylResponse("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                                                         {{"return", test::ZylInt(0)},
                                                          {"items", test::ZylCid(test::kZylAttachmentId)}})}),
                    test::PackPlanningItems({main, linked}) + "tail"));

  ASSERT_TRUE(import->LoadUnits());
  ASSERT_EQ(import->FUnits.size(), 1u);
  EXPECT_EQ(import->FUnits[0]->sCode, "VL5");
  std::string sMessage;
  ASSERT_TRUE(import->LoadItems(sMessage)) << sMessage;
  EXPECT_EQ(import->operationNonDispatched.size(), 2u);
  ASSERT_EQ(import->opeConsoNonDispatched.size(), 1u);
  EXPECT_EQ(import->opeConsoNonDispatched[0].plnItemMaster.ClientName, "Dupré");
  EXPECT_EQ(server.Requests().front().sPath, "/soap/IZYLUnit");
  EXPECT_NE(server.LastRequest().sBody.find(">77<"), std::string::npos);

  server.Script("IZYLPlanning", "XGetPlanningItemsNoDispatched", test::ZylFaultReply("SOAP-ENV:Server", "plus de session"));
  EXPECT_FALSE(import->LoadItems(sMessage));
  EXPECT_EQ(sMessage.rfind(kItemsLoadError, 0), 0u);
  EXPECT_NE(sMessage.find("plus de session"), std::string::npos);
  EXPECT_EQ(import->opeConsoNonDispatched.size(), 1u);  // kept as it was
  server.Script("IZYLUnit", "GetUnits", test::ZylFaultReply("SOAP-ENV:Server", "refused"));
  EXPECT_FALSE(import->LoadUnits());
}

}  // namespace
}  // namespace tarnivo
