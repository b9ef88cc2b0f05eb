/*
 * Drives the import controller the way its window does: a file is analysed, then Validate checks
 * the headers, imports the resources and the steps, and geocodes. The fixture is itself the window
 * and supplies fake import routines, so calls and progress texts are recorded in order and each
 * stage can be made to fail through a flag. Some tests put a real import routine in place of a
 * fake to check the messages built from real refusals. The planification under test is the
 * fixture's own object, shared with the data module by pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/d_data.h"
#include "data/import_planif.h"
#include "data/import_resources.h"
#include "fakes/ui_fake.h"
#include "import_noop.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// The order of preference decides, not the place in the line or the number of times a separator
// occurs: a line holding a tab, a semicolon and a comma is a tab file.
TEST(ImportSeparatorTest, TabThenSemicolonThenComma) {
  const struct {
    const char* sLine;
    const char* sSep;
    const char* sLabel;
  } cases[] = {
      {"NOM\tCODE;X,Y", "\t", "Tabulation"},
      {"NOM;CODE,X", ";", "point virgule"},
      {"NOM,CODE", ",", "virgule"},
  };
  for (const auto& c : cases) {
    std::string sSep = "?", sLabel;
    EXPECT_TRUE(DetectImportSeparator(c.sLine, sSep, sLabel)) << c.sLine;
    EXPECT_EQ(sSep, c.sSep);
    EXPECT_EQ(sLabel, c.sLabel);
  }
  // A file with a single column has no separator to find, so the caller's value stays as its
  // default.
  std::string sSep = ";", sLabel;
  EXPECT_FALSE(DetectImportSeparator("NOM", sSep, sLabel));
  EXPECT_EQ(sSep, ";");  // kept
}

// The controller is built with its window, never without one, and an import with every routine.
static_assert(
    !std::is_constructible_v<TPlanifImportController, TdmData&, TPlanifImportController::TMode, TPlanifImportSteps>);
static_assert(!std::is_default_constructible_v<TPlanifImportSteps>);

// Fake importers and window record what they were called with; the data module's range is 10..11.
class ImportControllerTest : public test::DatabaseTest, protected TPlanifImportWindow {
protected:
  void ShowProgressText(const std::string& s) override { texts.push_back(s); }
  // Goes into the same list as the import calls, so a test can check that the work lies between
  // the two.
  void SetWorking(bool bOn) override { calls.push_back(bOn ? "working on" : "working off"); }

  TdmData dm;
  // The data module keeps a pointer to this object, so what the controller changes in the
  // planification can be read here directly.
  TPlanifSimu selected;
  test::TFakeUserInterface ui;
  std::vector<std::string> calls, texts;
  // Read when a fake runs, not when it is built: a test may change a flag between the analysis and
  // Validate to make just the later call fail.
  bool bStepsOk = true, bResourcesOk = true, bGeocodeOk = true;
  // The range the fake step import reports; while iImportFirst is 0 it leaves the range it was
  // handed.
  int iImportFirst = 0, iImportLast = 0;
  std::function<void(TPlanifSimu&)> resourcesImported;
  // Two resources added, one updated, and no details of the update.
  TResourceImportCounts resourceCounts{2, 1, {}};

  // The row is stored as well as selected, because the controller updates the planification in the
  // database. The end of the date range is excluded, so 10 to 11 means day 10 alone.
  ImportControllerTest() {
    selected.iTicketId = 1;
    selected.iState = pssDataGeocoded;
    EXPECT_TRUE(selected.InsertIntoDB(MainPlanifDb()));
    dm.WorkingSet.SetPSSelected(&selected);
    dm.iDateFrom = 10;
    dm.iDateTo = 11;
    dm.sDirectoryImport = dir.file("Import");
  }
  // The selected object is destroyed before dm, being declared after it, so the pointer has to be
  // taken back first or the data module would end its life holding a dangling one.
  ~ImportControllerTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  TPlanifImportSteps Fakes() {
    // Starts from a full set of routines that do nothing, since the controller takes no set with a
    // gap, then replaces the ones whose calls matter here.
    TPlanifImportSteps s = test::NoImportSteps();
    s.ImportSteps = [this](TPlanifSimu& PS, int& iFirst, int& iLast, bool bCheck, std::string& sError,
                           std::vector<int>*, TResourceTourPairs*) {
      // The same routine serves for the check and for the import, so the record says which it was
      // and with which separator the planification was set at that moment.
      calls.push_back(std::string(bCheck ? "check" : "import") + " steps sep=" + PS.sSeparator);
      // A check must not move the range; only the import itself reports new dates.
      if (!bCheck && iImportFirst) {
        iFirst = iImportFirst;
        iLast = iImportLast;
      }
      if (!bStepsOk) sError = "Champ NOM non trouvé.";
      return bStepsOk;
    };
    s.ImportResources = [this](TPlanifSimu& PS, bool bCheck, std::string& sError, TResourceImportCounts* counts) {
      calls.push_back(std::string(bCheck ? "check" : "import") + " resources sep=" + PS.sSeparator);
      // As the real check of an empty file does.
      if (!bResourcesOk) {
        sError = "Champs NOM CODE_POSTAL non trouvés.";
        PS.iState = pssError;
      }
      if (!bCheck && resourcesImported) resourcesImported(PS);
      // Counts are given for a real import alone, and only to a caller that asked for them.
      if (!bCheck && counts) *counts = resourceCounts;
      return bResourcesOk;
    };
    s.GeocodePlanif = [this](const TPlanifSimu&) {
      calls.push_back("geocode");
      return bGeocodeOk;
    };
    s.GeocodeClients = [this] {
      calls.push_back("clients");
      return true;
    };
    s.UpdateStepsResourcePosition = [this](const TPlanifSimu&) {
      calls.push_back("positions");
      return true;
    };
    return s;
  }

  std::unique_ptr<TPlanifImportController> Make(TPlanifImportController::TMode mode) {
    return std::make_unique<TPlanifImportController>(dm, mode, Fakes(), Window());
  }
  TPlanifImportWindow& Window() { return *this; }
  // Writes the file in the test's own directory and returns its full path, ready to be handed to
  // an analysis.
  std::string File(const std::string& sName, const std::string& sContent) {
    WriteTextFile(dir.file(sName), sContent);
    return dir.file(sName);
  }
};

// A resource file with a line refused imports its other lines, and its stage says so once: what it
// added and updated, how many lines it left and why, never "failed" beside counts of success.
TEST_F(ImportControllerTest, AResourceFileWithALineRefusedReadsAsPartialOnce) {
  TPlanifImportSteps steps = Fakes();
  // The real resource import replaces the fake, so the refusal and its text come from the file
  // below and not from a flag.
  steps.ImportResources = [](TPlanifSimu& PS, bool bCheck, std::string& sError, TResourceImportCounts* counts) {
    return ImportResourceFile(PS, bCheck, sError, counts, InseeConnectionString, MainPlanifDb());
  };
  TPlanifImportController c(dm, TPlanifImportController::imSelected, steps, Window());
  // Already stored as resource 1: the first data line updates it, which is why the counts show one
  // addition and one update.
  auto held = test::NewResource({.iId = 1});
  held->sLabel = "Camion A";
  ASSERT_TRUE(held->InsertToDB(MainPlanifDb()));
  c.AnalyseResourceFile(
      File("r.csv", "NOM;LOCALITE;DEBUT\r\nCamion 1;Paris;08:00\r\nCamion 2;Lyon;7h\r\n\r\nCamion 4;Lille;09:00\r\n"));
  ASSERT_TRUE(c.Validate());
  const std::string sStage =
      "Ressources : 1 ressource(s) ajoutée(s), 1 mise(s) à jour, 1 ligne(s) non importée(s) :"
      " Ligne 3, colonne DEBUT : la valeur 7h n'est pas une heure (hh:mm) ni un nombre de minutes.";
  EXPECT_NE(std::find(texts.begin(), texts.end(), sStage), texts.end());
  // A single box closes the whole import; a second one would repeat the refusal.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "L'importation est partielle, des lignes n'ont pas été importées :\n" + sStage +
                                   "\nRessource 1 mise à jour : Camion A → Camion 1.");
  EXPECT_EQ(c.iResourcesAdded, 1);
  EXPECT_EQ(c.iResourcesUpdated, 1);
  // Not whole: no evaluation is offered.
  EXPECT_TRUE(c.Failed());
}

// The box names why the database refused a resource from that write itself: the log's newest row
// is another failure when the log cannot be written.
TEST_F(ImportControllerTest, TheBoxSaysWhyTheDatabaseRefusedAResource) {
  TPlanifImportSteps steps = Fakes();
  steps.ImportResources = [](TPlanifSimu& PS, bool bCheck, std::string& sError, TResourceImportCounts* counts) {
    return ImportResourceFile(PS, bCheck, sError, counts, InseeConnectionString, MainPlanifDb());
  };
  TPlanifImportController c(dm, TPlanifImportController::imSelected, steps, Window());
  c.AnalyseResourceFile(File("r.txt", "NOM\tLOCALITE\r\nCamion 1\tParis\r\n"));
  // The old log row has to be written before the trigger that blocks the log, which would refuse
  // it too. A box that took its reason from the newest log row would then show \"ancienne erreur\"
  // and not \"disque plein\".
  ExecScript(
      MainConnectionString,
      "INSERT INTO TBS_LOG (LOGERRORDETAIL) VALUES ('ancienne erreur');"
      "CREATE TEMP TRIGGER TR_NO_LOG BEFORE INSERT ON TBS_LOG BEGIN SELECT RAISE(ABORT, 'journal plein'); END;"
      "CREATE TEMP TRIGGER TR_REFUSE BEFORE INSERT ON TBRESOURCE BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
  ASSERT_TRUE(c.Validate());
  // Removed before the checks that follow, so a failed one does not leave the triggers on the
  // connection.
  ExecScript(MainConnectionString, "DROP TRIGGER TR_REFUSE; DROP TRIGGER TR_NO_LOG;");
  ASSERT_EQ(ui.boxes.size(), 1u);
  // Nothing of the file was stored: the stage failed.
  EXPECT_EQ(ui.boxes[0].sText,
            "L'importation a rencontré des erreurs :\n"
            "Ressources : importation échouée - Ligne 2 : ressource 1 non enregistrée (disque plein).");
}

TEST_F(ImportControllerTest, AnalysisCountsLinesFindsTheSeparatorAndChecksTheHeader) {
  auto c = Make(TPlanifImportController::imSelected);
  // The count leaves out the header: three lines, two records.
  const TFileAnalysis a = c->AnalysePlanifFile(File("e.csv", "NOM;CODE_POSTAL\r\nA;75001\r\nB;75002\r\n"));
  EXPECT_EQ(a.sSepLabel, "point virgule");
  EXPECT_EQ(a.sCount, "2");
  EXPECT_EQ(a.sControl, kSyntaxOk);
  EXPECT_EQ(selected.sSrcFileName, dir.file("e.csv"));
  // Turns the check into a refusal for the next call, through the controller already built.
  bResourcesOk = false;
  // An empty file offers no separator to detect: the label stays empty, the check still runs with
  // a semicolon, and its error is shown.
  const TFileAnalysis r = c->AnalyseResourceFile(File("r.txt", ""));
  EXPECT_EQ(r.sCount, "Fichier vide");
  EXPECT_EQ(r.sSepLabel, "");
  EXPECT_EQ(r.sControl, "Champs NOM CODE_POSTAL non trouvés.");
  EXPECT_EQ(calls, (std::vector<std::string>{"check steps sep=;", "check resources sep=;"}));
  // A file refused by its check leaves the planification's state alone.
  EXPECT_EQ(selected.iState, pssDataGeocoded);
}

TEST_F(ImportControllerTest, ValiderImportsEachFileWithItsOwnSeparatorThenGeocodes) {
  auto c = Make(TPlanifImportController::imSelected);
  dm.bTryToLinkStepToClient = true;
  c->AnalysePlanifFile(File("e.csv", "NOM;CODE_POSTAL\r\n"));
  c->AnalyseResourceFile(File("r.txt", "NOM\tCODE_POSTAL\r\n"));
  // Drops the checks made by the two analyses, so the list below holds what Validate does and
  // nothing else.
  calls.clear();
  iImportFirst = 20;
  iImportLast = 22;
  // Resource 3 changes its name and gets a capacity of 80, and its tour T1 carries 95, more than
  // it now holds. The box must name the old label, the new one and the tour.
  resourceCounts.aUpdated = {{3, "Camion Sud", "Camion Ouest", 80, {"T1 17/12/2026 (95)"}}};
  ASSERT_TRUE(c->Validate());
  // Both headers are checked before anything is written.
  EXPECT_EQ(calls, (std::vector<std::string>{"check resources sep=\t", "check steps sep=;", "working on",
                                             "import resources sep=\t", "import steps sep=;", "geocode", "clients",
                                             "positions", "working off"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Insertion en base de données", "Insertion en base réussie",
                                             "Ressources : importation en cours", "Ressources : importation réussie",
                                             "Etapes : importation en cours", "Etapes : importation réussie",
                                             "Géocodage en cours", "Géocodage terminé"}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  // Each vehicle updated is named, with the tours its new capacity no longer holds.
  EXPECT_EQ(ui.boxes[0].sText,
            std::string(kImportDone) +
                "\nRessources : 2 ressource(s) ajoutée(s), 1 mise(s) à jour."
                "\nRessource 3 mise à jour : Camion Sud → Camion Ouest."
                "\nTournée(s) de Camion Ouest que sa capacité de 80 ne tient plus : T1 17/12/2026 (95).");
  EXPECT_EQ(c->iResult, 1);
  EXPECT_FALSE(c->Failed());
  EXPECT_TRUE(c->bStepsImported);
  // The range reported by the step import replaces the one shown before, with its last day
  // included.
  EXPECT_EQ(c->FiNewDateFrom, 20);
  EXPECT_EQ(c->FiNewDateTo, 22);
  // The destination joins the data module's import directory and the bare file name; the folder
  // the file came from is left out.
  EXPECT_EQ(selected.sDstFileName, dir.file("Import") + "/e.csv");
}

TEST_F(ImportControllerTest, FailedStagesAreNamedInsteadOfTheSuccess) {
  auto c = Make(TPlanifImportController::imSelected);
  c->AnalysePlanifFile(File("e.csv", "X;Y\r\n"));
  c->AnalyseResourceFile(File("r.csv", "NOM;CODE_POSTAL\r\n"));
  // Set after the analysis, so the file passes its first check and is refused by the one Validate
  // makes. The geocoding fails as well, to show that one failed stage does not hide another.
  bStepsOk = false;
  bGeocodeOk = false;
  calls.clear();
  ASSERT_TRUE(c->Validate());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Etapes : importation échouée - Champ NOM non trouvé."), texts.end());
  EXPECT_EQ(c->aFailedStages, (std::vector<std::string>{"Etapes", "Géocodage"}));
  // The failures come first and the successful stage is still reported after them, so the user
  // knows what was stored.
  EXPECT_EQ(ui.boxes.back().sText,
            "L'importation a rencontré des erreurs :\n"
            "Etapes : importation échouée - Champ NOM non trouvé.\n"
            "Géocodage terminé avec échec\n"
            "Ressources : 2 ressource(s) ajoutée(s), 1 mise(s) à jour.");
  // The file refused by its check is not imported, its name is not written, and the range stays.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "import steps sep=;"), 0);
  // Read back from the database and not from the object in memory, since what matters is that the
  // refused step file never reached the row while the accepted resource file did.
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sSrcFileName, "");
  EXPECT_EQ(stored.sSrcResourceFileName, dir.file("r.csv"));
  EXPECT_FALSE(c->bStepsImported);
  EXPECT_TRUE(c->Failed());
  // The working state has to end even when stages fail, or the window would stay blocked.
  EXPECT_EQ(calls.back(), "working off");
}

// A file refused by its check, chosen alone, changes nothing: neither the planification's row
// (its state, its files) nor anything the geocoding would store; the window stays open.
TEST_F(ImportControllerTest, AFileRefusedAloneChangesNothing) {
  // Gives the row a state and a file from an earlier import, so a change to either would be seen.
  selected.iState = pssDataExported;
  selected.sSrcFileName = dir.file("avant.csv");
  ASSERT_TRUE(selected.UpdateToDB(MainPlanifDb()));
  // Uses the data module's real routines, because the point is that none of them writes anything,
  // which a fake could not prove.
  TPlanifImportController c(dm, TPlanifImportController::imSelected, DataModuleImportSteps(dm), Window());
  EXPECT_NE(c.AnalysePlanifFile(File("e.csv", "X;Y\r\nA;B\r\n")).sControl, kSyntaxOk);
  EXPECT_FALSE(c.Validate());
  EXPECT_EQ(c.iResult, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "L'importation a rencontré des erreurs :\nEtapes : importation échouée - Champ NOM/CODE  non trouvé.");
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.iState, pssDataExported);
  EXPECT_EQ(stored.sSrcFileName, dir.file("avant.csv"));
  // The analysis puts the new file name into the object in memory, so the refusal has to restore
  // the old name there too, not just leave the row alone.
  EXPECT_EQ(selected.sSrcFileName, dir.file("avant.csv"));
}

// The good lines of a step file are imported and the lines refused are named in the one box
// that ends the import, with the run's error text, as the resource stage does; the analysis
// counts no row of separators.
TEST_F(ImportControllerTest, TheStepStageShowsTheLinesItRefused) {
  TPlanifImportSteps steps = Fakes();
  // Only the step import is real; the geocoding stays fake, so the test needs no outside service.
  steps.ImportSteps = DataModuleImportSteps(dm).ImportSteps;
  TPlanifImportController c(dm, TPlanifImportController::imSelected, std::move(steps), Window());
  const TFileAnalysis a = c.AnalysePlanifFile(File("e.csv",
                                                   "NOM;CODE_RESSOURCE;CODE_TOURNEE;LATITUDE;LONGITUDE;DATE\r\n"
                                                   "A;;;48.85;2.35;\r\n"
                                                   "B;FN1;T1;48.85;2.35;\r\n"
                                                   "C;;;abc;2.35;\r\n"
                                                   "D;;;48.85;2.35;2026-12-17\r\n"
                                                   ";;;;;\r\n"
                                                   "E;;;48.86;2.36;\r\n"));
  // Six lines follow the header, and the one made of separators is not counted. It still keeps its
  // place in the numbering of lines.
  EXPECT_EQ(a.sCount, "5");
  ASSERT_TRUE(c.Validate());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "L'importation est partielle, des lignes n'ont pas été importées :\n"
            "Etapes : 2 étape(s) importée(s), 3 ligne(s) non importée(s) :"
            " Ligne 3, colonne CODE_RESSOURCE : la valeur FN1 n'est pas un nombre entier."
            " Ligne 4, colonne LATITUDE : la valeur abc n'est pas un nombre."
            " Ligne 5, colonne DATE : la valeur 2026-12-17 n'est pas une date au format dd/mm/yyyy[ HH:nn[:ss]].");
  // Both answers hold together: steps were stored, and the import does not count as a full
  // success.
  EXPECT_TRUE(c.bStepsImported);
  EXPECT_TRUE(c.Failed());
  TDbQuery q(MainConnectionString, "SELECT PLNDLABEL FROM TBPLANIFDETAIL ORDER BY PLNDID");
  q.Open();
  std::vector<std::string> labels;
  for (; !q.Eof(); q.Next()) labels.push_back(q.Field(0).AsString());
  // E comes after the refused lines and the blank one, so its presence shows that a refusal does
  // not stop the reading.
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "E"}));
}

// The box's heading says how the step file ended: every line taken with a remark (a start moved
// into its days), or none of its lines taken.
TEST_F(ImportControllerTest, TheBoxSaysWhetherLinesWereLeftOrOnlyRemarked) {
  // A range of one day, 17 December 2026. The step dated the 18th at 10:00 falls outside it and is
  // moved back, which counts as a remark and not as a refusal.
  dm.iDateFrom = static_cast<int>(EncodeDate(2026, 12, 17));
  dm.iDateTo = dm.iDateFrom + 1;
  const struct {
    const char* sName;
    const char* sFile;
    const char* sBox;
  } cases[] = {
      {"remarks", "NOM;DATE\r\nA;18/12/2026 10:00\r\n",
       "L'importation est terminée, avec ces remarques :\n"
       "Etapes : 1 étape(s) importée(s), avec ces remarques : 1 étape(s) déplacée(s) au 17/12/2026 : la date de "
       "leur colonne DATE tombait hors de leurs jours de validité."},
      {"none taken", "NOM;LATITUDE\r\nA;abc\r\n",
       "L'importation a rencontré des erreurs :\n"
       "Etapes : importation échouée - Ligne 2, colonne LATITUDE : la valeur abc n'est pas un nombre."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    // The fake interface belongs to the fixture and keeps its boxes from one case to the next.
    ui.boxes.clear();
    TPlanifImportSteps steps = Fakes();
    steps.ImportSteps = DataModuleImportSteps(dm).ImportSteps;
    TPlanifImportController import(dm, TPlanifImportController::imSelected, std::move(steps), Window());
    import.AnalysePlanifFile(File("e.csv", c.sFile));
    // True even when no line was taken: the answer says that the import ran, not that it
    // succeeded.
    ASSERT_TRUE(import.Validate());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].sText, c.sBox);
  }
}

// The fake import reports no dates here, as for steps without any, so the range handed to it comes
// back unchanged.
TEST_F(ImportControllerTest, TheRangeShownIsTheDefaultOfStepsWithoutDates) {
  auto c = Make(TPlanifImportController::imSelected);
  c->AnalysePlanifFile(File("e.csv", "NOM;CODE_POSTAL\r\n"));
  ASSERT_TRUE(c->Validate());
  EXPECT_TRUE(c->bStepsImported);
  // The data module shows day 10 alone (its end bound 11 is the day after).
  EXPECT_EQ(c->FiNewDateFrom, 10);
  EXPECT_EQ(c->FiNewDateTo, 10);
}

// Without a step import there is nothing to move the range, and bStepsImported stays false, so the
// caller can tell that no step has changed.
TEST_F(ImportControllerTest, OnlyAResourceFileKeepsTheRange) {
  auto c = Make(TPlanifImportController::imSelected);
  c->AnalyseResourceFile(File("r.csv", "NOM;CODE_POSTAL\r\n"));
  ASSERT_TRUE(c->Validate());
  EXPECT_FALSE(c->bStepsImported);
  EXPECT_EQ(c->FiNewDateFrom, 10);
  EXPECT_EQ(c->FiNewDateTo, 10);
}

TEST_F(ImportControllerTest, NoFileKeepsTheWindowOpenButTheNewPlanificationIsStillCreated) {
  auto c = Make(TPlanifImportController::imSelected);
  // On an existing planification, no file means nothing to do: the answer is false, a message is
  // shown, and no routine is called, not even the working state.
  EXPECT_FALSE(c->Validate());
  EXPECT_EQ(ui.boxes.back().sText, kNoFileChosen);
  EXPECT_TRUE(calls.empty());

  // The new planification is the working run's row: updated when it exists, never inserted
  // twice.
  dm.WorkingSet.SetPSSelected(nullptr);
  auto again = Make(TPlanifImportController::imNew);
  again->sPlanifName = "Lundi";
  ASSERT_TRUE(again->Validate());
  EXPECT_TRUE(again->WorkedOnItsOwn());
  EXPECT_EQ(ui.boxes.back().sText, kNewPlanifDone);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Lundi");
  // Only the name changes: the state the row was stored with is kept.
  EXPECT_EQ(stored.iState, pssDataGeocoded);

  // With the row gone, the same mode has to insert one. It takes ticket 1 again and gets the
  // default limits checked below.
  ASSERT_EQ(dm.DBDeletePlanifSimu(1), 0);
  auto n = Make(TPlanifImportController::imNew);
  n->sPlanifName = "Mardi";
  ASSERT_TRUE(n->Validate());
  const TPlanifSimu& PS = *n->Planif();
  EXPECT_EQ(PS.iTicketId, 1);
  EXPECT_EQ(PS.iQuantityMax, 1000);
  EXPECT_EQ(PS.iNbTourVisiteMax, 100);
  EXPECT_EQ(PS.iTourDurationMax, 720);
  EXPECT_EQ(PS.iQualityMin, 80);
  EXPECT_EQ(PS.sName, "Mardi");
  EXPECT_EQ(ui.boxes.back().sText, kNewPlanifDone);
  EXPECT_EQ(texts.back(), "Mise à jour des étapes terminée");
}

TEST_F(ImportControllerTest, StepHeaderErrorInTheRunsStateIsAFailure) {
  auto c = Make(TPlanifImportController::imSelected);
  // The file and its separator are set by hand in place of an analysis, so the planification's
  // state reaches Validate exactly as the test sets it.
  c->sStepFileName = dir.file("e.csv");
  c->sStepSep = ";";
  // The step import answers true for a header without its columns, the error standing in the run.
  selected.iState = pssError;
  selected.sError = "Champ NOM non trouvé.";
  // The fake step import answers true, so the failure can be found only in the planification's
  // state, and its text comes from sError.
  ASSERT_TRUE(c->Validate());
  EXPECT_EQ(c->aFailedStages, std::vector<std::string>{"Etapes"});
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Etapes : importation échouée - Champ NOM non trouvé."), texts.end());
}

}  // namespace
}  // namespace tarnivo
