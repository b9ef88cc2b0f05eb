// The watched-folder import in a temporary folder, with fake importers and services: the result
// files, the renaming, deletion files, and the files that must be left alone or not block others.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "data/import_planif.h"
#include "data/import_steps.h"
#include "data/schema_steps.h"
#include "data/watched_files.h"
#include "fakes/ui_fake.h"
#include "main/exchange/watched_folder.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(InputFilesTest, OldestFirstThenNameWithoutRegardToCase) {
  const TDateTime dt9 = EncodeDateTime(2024, 3, 5, 9, 0, 0, 0), dt10 = dt9 + 1.0 / 24;
  const TInputFile a("/in/a.CSV", dt10, 0), b("/in/b.TXT", dt9, 0), c("/in/C.del", dt9, 0);
  EXPECT_TRUE(CompareInputFiles(b, a));
  EXPECT_FALSE(CompareInputFiles(a, b));
  EXPECT_TRUE(CompareInputFiles(b, c));  // same time: "B" before "C"
  EXPECT_FALSE(CompareInputFiles(c, b));
}

TEST(InputFilesTest, ListsRegularFilesOfTheMaskInAnyCase) {
  test::TempDir dir;
  test::WriteFileBytes(dir.file("a.csv"), "x");
  test::WriteFileBytes(dir.file("B.CSV"), "x");
  test::WriteFileBytes(dir.file("c.txt"), "x");
  std::filesystem::create_directory(dir.path() / "d.csv");
  std::filesystem::create_symlink(dir.file("a.csv"), dir.path() / "link.csv");
  TInputFileList list;
  ListInputFiles(dir.str(), "*.CSV", list);
  std::vector<std::string> names;
  for (const auto& f : list) names.push_back(ExtractFileName(f->FsFileName));
  EXPECT_EQ(names, (std::vector<std::string>{"B.CSV", "a.csv"}));
  EXPECT_GT(list[0]->FdtCreate, EncodeDate(2000, 1, 1));
}

// The fixture is the import's window: it records the range shown, the reloads (which load
// reloaded), the tours optimised, the orders deleted and the trace.
// A step on its tour, whose order WEBFLEET holds.
const test::TStepSpec kPlanned12{
    .iId = 12, .sCode = "A", .sRes = "2", .sTour = "T1", .iOrder = 1, .sStatus = kStepStatusPlanned};

class WatchedFolderTest : public test::DatabaseTest, public TWatchedFolderWindow {
protected:
  TdmData dm;
  TPlanifSimu PS;
  TWatchedFolderImport w{dm, *this};
  std::vector<std::string> imported, traces, optimised, deletedOrders;
  std::vector<std::vector<std::string>> importedLines;
  std::pair<int, int> defaultDays;
  int iReloads = 0, iRangesShown = 0;
  // The step ids the fake import gives per data line, and the pairs.
  std::vector<int> aIds;
  TResourceTourPairs aPairs;
  std::vector<test::TStepSpec> reloaded;  // the working set after the reload
  // What happens to the input while it is imported.
  std::function<void(const std::string& sFile)> DuringImport;

  WatchedFolderTest() {
    PS.iTicketId = 1;
    PS.iState = pssDataOptimized;
    EXPECT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
    dm.iDateFrom = 50;
    dm.iDateTo = 51;
    dm.WorkingSet.SetPSSelected(&PS);
    dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
    auto resources = std::make_unique<TResourceList>();
    resources->Add(test::NewResource({.iId = 2}));
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    std::filesystem::create_directory(dir.path() / "in");
    w.sInputDir = dir.file("in") + "/";
    w.sOutputDir = w.sInputDir;
    w.Steps.ImportStepLines = [this](TPlanifSimu& P, const std::vector<std::string>& lines, int& iFirst, int& iLast,
                                     std::string&, std::vector<int>* ids, TResourceTourPairs* pairs,
                                     TUnattendedImport*) {
      imported.push_back(ExtractFileName(P.sSrcFileName) + " sep=" + (P.sSeparator == "\t" ? "TAB" : P.sSeparator));
      importedLines.push_back(lines);
      if (DuringImport) DuringImport(P.sSrcFileName);
      if (ExtractFileName(P.sSrcFileName).starts_with("poison")) throw std::runtime_error("disque illisible");
      defaultDays = {iFirst, iLast};
      iFirst = 100;
      iLast = 101;
      *ids = aIds;
      *pairs = aPairs;
      // As the step import leaves its planification.
      P.iState = pssToGeocode;
      EXPECT_TRUE(P.UpdateToDB(MainPlanifDb()));
      return true;
    };
    // As the geocoding does: through a record of its own.
    w.Steps.GeocodePlanif = [](const TPlanifSimu& P) {
      TPlanifSimu run;
      run.LoadFromDB(P.iTicketId, MainPlanifDb());
      run.iState = pssDataGeocoded;
      return run.UpdateToDB(MainPlanifDb());
    };
    w.Steps.GeocodeClients = [] { return true; };
    w.Steps.UpdateStepsResourcePosition = [](const TPlanifSimu&) { return true; };
  }
  ~WatchedFolderTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  void ShowRange(int iFirst, int iLast) override {
    ++iRangesShown;
    dm.iDateFrom = iFirst;
    dm.iDateTo = iLast + 1;
  }
  void Reload() override {
    ++iReloads;
    auto steps = std::make_unique<TPlanifDetailList>();
    for (const auto& spec : reloaded) steps->Add(test::NewStep(spec));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }
  bool OptimizeTour(const TResourceDetail* res, const std::string& sTour) override {
    optimised.push_back(std::to_string(res->iId) + "/" + sTour);
    return true;
  }
  void DeleteOrder(const std::string& sId) override { deletedOrders.push_back(sId); }
  void Trace(TZYLTypeLog, const std::string& s) override { traces.push_back(s); }

  // The working set's steps: those stored in the planification.
  void LoadStoredSteps() {
    auto steps = std::make_unique<TPlanifDetailList>();
    steps->LoadFromDB(1, 0, 0, 0, MainPlanifDb());
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }
  std::string In(const std::string& sName) const { return dir.file("in/" + sName); }
  void Drop(const std::string& sName, const std::string& sContent) { test::WriteFileBytes(In(sName), sContent); }
  // The first tick only notes the files; the second handles those that stood still.
  void TwoTicks() {
    w.RunPass();
    w.RunPass();
  }
};

TEST_F(WatchedFolderTest, StepFileResultLinesAfterTheOptimisation) {
  Drop("a.CSV", "NOM;CODE_POSTAL\r\nA;75001\r\n\r\nC;75003\r\n");
  aIds = {5, -1, 6};
  aPairs = {{"2", "T1"}, {"-1", "-1"}};
  test::TStepSpec s5{.iId = 5, .sCode = "A", .sRes = "2", .sTour = "T1", .iOrder = 1, .dLati = 48.8, .dLongi = 2.3};
  s5.dtStart = EncodeDateTime(2024, 3, 5, 8, 30, 0, 0);
  test::TStepSpec s6{.iId = 6, .sCode = "C", .dLati = -91, .dLongi = -181};
  // The answer reads the file's steps as the optimisation stored them.
  test::InsertStep(s5);
  test::InsertStep(s6);
  TwoTicks();
  EXPECT_EQ(imported, std::vector<std::string>{"a.CSV sep=;"});
  EXPECT_EQ(optimised, std::vector<std::string>{"2/T1"});  // the unplanned pair has no resource
  EXPECT_EQ(dm.iDateFrom, 100);
  EXPECT_EQ(dm.iDateTo, 102);
  EXPECT_EQ(test::ReadFileBytes(In("LOG_a.CSV")),
            "NOM;CODE_POSTAL;CODE_RESSOURCE_OPT;CODE_TOURNEE_OPT;DATE_OPT;ID;CODE_ERREUR;MESSAGE_ERREUR\r\n"
            "A;75001;2;T1;05/03/2024 08:30;5;0;\r\n"
            ";-1;-1;;-1;0;\r\n"
            "C;75003;-1;-1;-;6;2;L'adresse n' a pas pu \xEAtre g\xE9ocod\xE9"
            "e\r\n");
  EXPECT_FALSE(FileExists(In("a.CSV")));
  EXPECT_TRUE(FileExists(In("a.BAK")));
  EXPECT_EQ(traces.front(), "tiImportDataTimer: 1 file(s) to treat");
  // Steps without dates would take the day shown, not the day after it.
  EXPECT_EQ(defaultDays, (std::pair<int, int>{50, 50}));
  // The geocoding stored its state through a record of its own: the planification is read again,
  // so that the refresh cannot store the state of before over it.
  EXPECT_EQ(PS.iState, pssDataGeocoded);
}

// A step file refused whole (a header without its required columns, or empty) is answered in its
// result file and the log, and leaves the working planification's state alone: the exports it
// allowed stay allowed.
TEST_F(WatchedFolderTest, ARefusedFileIsAnsweredAndLeavesThePlanificationAlone) {
  w.Steps.ImportStepLines = DataModuleImportSteps(dm).ImportStepLines;
  Drop("h.CSV", "LABEL;PAYS\r\nA;F\r\n");
  TwoTicks();
  EXPECT_EQ(test::ReadFileBytes(In("LOG_h.CSV")),
            "LABEL;PAYS;CODE_RESSOURCE_OPT;CODE_TOURNEE_OPT;DATE_OPT;ID;CODE_ERREUR;MESSAGE_ERREUR\r\n"
            "A;F;-1;-1;;-1;1;Champ NOM/CODE  non trouv\xE9.\r\n");
  EXPECT_TRUE(FileExists(In("h.BAK")));
  EXPECT_NE(traces.back().find("AutoImportOptimizeStepFile import error (file=h.CSV, error=Champ NOM/CODE  non trouv"),
            std::string::npos);
  EXPECT_EQ(PS.iState, pssDataOptimized);
  TPlanifSimu stored;
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.iState, pssDataOptimized);
}

TEST_F(WatchedFolderTest, DeletionFileDeletesTheLoadedStepAndAnswersEveryLine) {
  test::InsertStep(kPlanned12);
  test::InsertStep({.iId = 13, .sCode = "B"});
  LoadStoredSteps();
  // Quoted cells as the imports read them: a separator inside a name, a record over two lines.
  Drop("d.DEL", "NOM;ID\r\n\"Dupont; Fils\";12\r\n\"Ligne\r\nsuivante\";13\r\nB;99\r\n");
  Drop("h.DEL", "ID\tNOM\r\n");
  TwoTicks();
  EXPECT_EQ(test::ReadFileBytes(In("LOG_d.DEL")),
            "NOM;ID;CODE_RESSOURCE;CODE_TOURNEE;ID_ETAPE;CODE_ERREUR;MESSAGE_ERREUR\r\n"
            "\"Dupont; Fils\";12;2;T1;12;0;\r\n"
            // Each line answered: the one joined into the record above says so, and is no deletion.
            "\"Ligne;-1;-1;13;0;Lignes 3 \xE0 4 : lues comme un seul enregistrement, une cellule entre guillemets "
            "les r\xE9unit.\r\n"
            "suivante\";13;-1;-1;-1;40;Lignes 3 \xE0 4 : lues comme un seul enregistrement, une cellule entre "
            "guillemets les r\xE9unit.\r\n"
            "B;99;-1;-1;-1;40;L'\xE9tape n'existe pas\r\n");
  // The steps deleted leave the views.
  EXPECT_EQ(iReloads, 1);
  EXPECT_EQ(test::ReadFileBytes(In("LOG_h.DEL")),
            "ID\tNOM\tCODE_RESSOURCE\tCODE_TOURNEE\tID_ETAPE\tCODE_ERREUR\tMESSAGE_ERREUR\r\n");
  EXPECT_EQ(deletedOrders.size(), 1u);
  TPlanifDetail gone;
  EXPECT_FALSE(gone.LoadFromDB(1, 12, MainPlanifDb()));
  EXPECT_FALSE(gone.LoadFromDB(1, 13, MainPlanifDb()));
  EXPECT_TRUE(FileExists(In("d.BAK")));
  EXPECT_TRUE(FileExists(In("h.BAK")));
  EXPECT_TRUE(imported.empty());
}

// The answer echoes each line in its input's encoding, step and deletion files alike; a file of
// plain ASCII is answered as the folder's ANSI peers write.
TEST_F(WatchedFolderTest, TheAnswerIsWrittenInTheEncodingOfItsInput) {
  const std::string sUnicode = "Piekarnia Łódź ☕";
  struct Case {
    const char* sName;
    TTextEncoding input;
    std::string sLabel;
    TTextEncoding answer;
  } cases[] = {
      {"utf8", TTextEncoding::Utf8, sUnicode, TTextEncoding::Utf8},
      {"utf8bom", TTextEncoding::Utf8Bom, sUnicode, TTextEncoding::Utf8Bom},
      {"utf16", TTextEncoding::Utf16Le, sUnicode, TTextEncoding::Utf16Le},
      {"ansi", TTextEncoding::Windows1252, "Café", TTextEncoding::Windows1252},
      {"ascii", TTextEncoding::Utf8, "Cafe", TTextEncoding::Windows1252},
  };
  aIds = {-1};
  for (const Case& c : cases) {
    for (const char* sExt : {".CSV", ".DEL"}) {
      SCOPED_TRACE(std::string(c.sName) + sExt);
      const std::string sName = c.sName + std::string(sExt);
      const std::string sLine = "99;" + c.sLabel;
      Drop(sName, EncodeText("ID;NOM\r\n" + sLine + "\r\n", c.input));
      TwoTicks();
      TTextEncoding read = TTextEncoding::Utf8;
      const std::string sAnswer = ReadTextFile(In("LOG_" + sName), read);
      EXPECT_EQ(read, c.answer);
      const std::vector<std::string> lines = SplitLines(sAnswer);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_TRUE(lines[1].starts_with(sLine + ";-1;-1;")) << lines[1];
    }
  }
}

// Each line of a deletion file is answered with what became of it (resource, tour, step id, code,
// message); the answer read back as text, whatever its encoding.
TEST_F(WatchedFolderTest, EveryDeletionLineSaysWhatBecameOfIt) {
  test::InsertStep(kPlanned12);
  test::InsertStep({.iId = 13, .sCode = "B"});
  LoadStoredSteps();
  const struct {
    const char* sLine;
    const char* sAnswer;
  } lines[] = {
      {"A;12", "2;T1;12;0;"},
      {"A bis; 12 ", "-1;-1;-1;41;L'étape a déjà été supprimée par une ligne précédente du fichier."},
      {"", "-1;-1;-1;0;"},
      {";", "-1;-1;-1;0;"},
      {"X;abc", "-1;-1;-1;42;L'identifiant \"abc\" n'est pas un nombre entier."},
      {"Y;", "-1;-1;-1;42;L'identifiant \"\" n'est pas un nombre entier."},
      {"B;13", "-1;-1;13;0;"},
      {"Z;99", "-1;-1;-1;40;L'étape n'existe pas"},
      {"Zero;0", "-1;-1;-1;40;L'étape n'existe pas"},
  };
  std::string sFile = "NOM;ID\r\n";
  std::vector<std::string> expected = {"NOM;ID;CODE_RESSOURCE;CODE_TOURNEE;ID_ETAPE;CODE_ERREUR;MESSAGE_ERREUR"};
  for (const auto& line : lines) {
    sFile += std::string(line.sLine) + "\r\n";
    expected.push_back(std::string(line.sLine) + ";" + line.sAnswer);
  }
  Drop("d.DEL", sFile);
  // A file without the column: each line says so, as a step file refused whole.
  Drop("n.DEL", "NOM;CODE\r\nA;12\r\n");
  TwoTicks();
  EXPECT_EQ(ReadImportLines(In("LOG_d.DEL")), expected);
  EXPECT_EQ(ReadImportLines(In("LOG_n.DEL")),
            (std::vector<std::string>{"NOM;CODE;CODE_RESSOURCE;CODE_TOURNEE;ID_ETAPE;CODE_ERREUR;MESSAGE_ERREUR",
                                      "A;12;-1;-1;-1;1;Champ ID non trouvé."}));
  EXPECT_EQ(deletedOrders.size(), 1u);
  TPlanifDetail gone;
  EXPECT_FALSE(gone.LoadFromDB(1, 12, MainPlanifDb()));
  EXPECT_FALSE(gone.LoadFromDB(1, 13, MainPlanifDb()));
}

// What a deletion file leaves of a tour runs 1..N again, stored with the deletion.
TEST_F(WatchedFolderTest, ADeletionFileLeavesNoGapInItsToursOrders) {
  test::InsertStep(kPlanned12);
  for (const int iOrder : {2, 3})
    test::InsertStep({.iId = 11 + iOrder,
                      .sCode = "B",
                      .sRes = "2",
                      .sTour = "T1",
                      .iOrder = iOrder,
                      .sStatus = kStepStatusPlanned});
  LoadStoredSteps();
  Drop("d.DEL", "ID\r\n13\r\n");
  TwoTicks();
  EXPECT_TRUE(FileExists(In("d.BAK")));
  EXPECT_EQ(test::StoredStep(12).iStepOrder, 1);
  EXPECT_EQ(test::StoredStep(14).iStepOrder, 2);
}

// A deletion file is one thing: a failure among its deletions leaves every step stored and no
// order cancelled (".ERR": nothing was done), and the file dropped again then deletes them all.
TEST_F(WatchedFolderTest, ADeletionFileDeletesAllOrNothing) {
  test::InsertStep(kPlanned12);
  test::InsertStep({.iId = 13, .sCode = "B", .sRes = "2", .sTour = "T1", .iOrder = 2, .sStatus = kStepStatusPlanned});
  test::InsertStep({.iId = 14, .sCode = "C"});
  LoadStoredSteps();
  // As a stop or a full disk on the second deletion.
  ExecScript(MainConnectionString,
             "CREATE TRIGGER TR_STOP BEFORE DELETE ON TBPLANIFDETAIL WHEN OLD.PLNDID = 13 "
             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
  const std::string sFile = "ID\r\n12\r\n13\r\n14\r\n";
  Drop("d.DEL", sFile);
  TwoTicks();
  EXPECT_TRUE(FileExists(In("d.ERR")));
  EXPECT_FALSE(FileExists(In("LOG_d.DEL")));
  EXPECT_TRUE(deletedOrders.empty());
  TPlanifDetail kept;
  for (const int iId : {12, 13, 14}) EXPECT_TRUE(kept.LoadFromDB(1, iId, MainPlanifDb())) << iId;
  EXPECT_EQ(iReloads, 0);

  ExecScript(MainConnectionString, "DROP TRIGGER TR_STOP;");
  Drop("d.DEL", sFile);
  TwoTicks();
  EXPECT_EQ(ReadImportLines(In("LOG_d.DEL")),
            (std::vector<std::string>{"ID\tCODE_RESSOURCE\tCODE_TOURNEE\tID_ETAPE\tCODE_ERREUR\tMESSAGE_ERREUR",
                                      "12\t2\tT1\t12\t0\t", "13\t2\tT1\t13\t0\t", "14\t-1\t-1\t14\t0\t"}));
  EXPECT_EQ(deletedOrders.size(), 2u);
  for (const int iId : {12, 13, 14}) EXPECT_FALSE(kept.LoadFromDB(1, iId, MainPlanifDb())) << iId;
}

// Deleted, then stopped before its answer was written (the output folder full): the file stays,
// is answered at a later tick from what it did, and its orders are cancelled once.
TEST_F(WatchedFolderTest, ADeletionFileDoneButNotAnsweredIsAnsweredFromWhatItDid) {
  test::InsertStep(kPlanned12);
  test::InsertStep({.iId = 13, .sCode = "B"});
  LoadStoredSteps();
  std::filesystem::create_directory(In("LOG_d.DEL"));  // no file can be written at that name
  Drop("d.DEL", "ID\r\n12\r\n13\r\n");
  TwoTicks();
  EXPECT_TRUE(FileExists(In("d.DEL")));
  EXPECT_TRUE(ListFolder(dir.file("in"), "*.ERR").empty());
  TPlanifDetail gone;
  EXPECT_FALSE(gone.LoadFromDB(1, 12, MainPlanifDb()));
  EXPECT_FALSE(gone.LoadFromDB(1, 13, MainPlanifDb()));
  std::filesystem::remove(In("LOG_d.DEL"));
  // Restarted: the working set no longer holds the steps deleted.
  dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  TWatchedFolderImport restarted{dm, *this};
  restarted.sInputDir = restarted.sOutputDir = w.sInputDir;
  restarted.RunPass();
  restarted.RunPass();
  EXPECT_EQ(ReadImportLines(In("LOG_d.DEL")),
            (std::vector<std::string>{"ID\tCODE_RESSOURCE\tCODE_TOURNEE\tID_ETAPE\tCODE_ERREUR\tMESSAGE_ERREUR",
                                      "12\t2\tT1\t12\t0\t", "13\t-1\t-1\t13\t0\t"}));
  EXPECT_EQ(deletedOrders.size(), 1u);
  EXPECT_TRUE(FileExists(In("d.BAK")));
}

// The folder's own answers are never input: the output folder named otherwise than the input
// folder, or moved elsewhere with the answers of before left in the input folder.
TEST_F(WatchedFolderTest, ItsOwnAnswersAreNeverInput) {
  std::filesystem::create_directory_symlink(dir.path() / "in", dir.path() / "link");
  std::filesystem::create_directory(dir.path() / "out");
  const std::string sIn = dir.file("in");
  const struct {
    const char* sName;
    std::string sOutputDir;
  } cases[] = {
      {"dot", sIn + "/./"},
      {"double slash", sIn + "//"},
      {"link", dir.file("link") + "/"},
      {"relative", std::filesystem::relative(sIn).string() + "/"},
      {"moved", dir.file("out") + "/"},
  };
  // Answers written while they went to the input folder: one of a step file, one of an empty
  // file, one of a deletion file.
  Drop("LOG_old.CSV",
       std::string("NOM;CODE_RESSOURCE_OPT;CODE_TOURNEE_OPT;DATE_OPT;ID;CODE_ERREUR;MESSAGE_ERREUR\r\n") +
           "A;-1;-1;;-1;3;La ligne n'a pas \xE9t\xE9 import\xE9"
           "e.\r\n");
  Drop("LOG_e.TXT", "");
  Drop("LOG_d.DEL", "ID\tCODE_RESSOURCE\tCODE_TOURNEE\tID_ETAPE\tCODE_ERREUR\tMESSAGE_ERREUR\r\n");
  aIds = {-1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    imported.clear();
    w.sOutputDir = c.sOutputDir;
    Drop("a.CSV", "NOM\r\nA\r\n");
    for (int i = 0; i < 6; ++i) w.RunPass();
    EXPECT_EQ(imported, std::vector<std::string>{"a.CSV sep=;"});
    EXPECT_TRUE(FileExists(IncludeTrailingPathDelimiter(c.sOutputDir) + "LOG_a.CSV"));
    EXPECT_TRUE(FileExists(In("LOG_d.DEL")));
  }
}

TEST_F(WatchedFolderTest, LeftAloneEmbAndResultFilesOfTheSameFolder) {
  Drop("x.EMB", "data");
  Drop("LOG_old.CSV", "NOM\r\nA\r\n");
  TwoTicks();
  w.RunPass();
  EXPECT_TRUE(imported.empty());
  EXPECT_TRUE(FileExists(In("x.EMB")));
  EXPECT_TRUE(FileExists(In("LOG_old.CSV")));
}

TEST_F(WatchedFolderTest, BakClashTakesATimeStampAndAnEmptyFileIsAnsweredEmpty) {
  Drop("e.TXT", "");
  Drop("e.BAK", "earlier");
  TwoTicks();
  w.RunPass();
  EXPECT_TRUE(imported.empty());  // refused before the import
  EXPECT_FALSE(FileExists(In("e.TXT")));
  EXPECT_EQ(test::ReadFileBytes(In("e.BAK")), "earlier");
  EXPECT_EQ(ListFolder(dir.file("in"), "e_*.BAK").size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(In("LOG_e.TXT")), "");
  EXPECT_NE(traces.back().find("AutoImportOptimizeStepFile import error (file=e.TXT, error=Le fichier"),
            std::string::npos);
  EXPECT_EQ(PS.iState, pssDataOptimized);
}

TEST_F(WatchedFolderTest, FailingFileIsSetAsideAndTheNextOneStillHandled) {
  Drop("poison.CSV", "NOM\r\nA\r\n");
  Drop("z.CSV", "NOM\r\nA\r\n");
  aIds = {-1};
  TwoTicks();
  EXPECT_EQ(imported, (std::vector<std::string>{"poison.CSV sep=;", "z.CSV sep=;"}));
  EXPECT_TRUE(FileExists(In("poison.ERR")));
  EXPECT_TRUE(FileExists(In("z.BAK")));
  EXPECT_NE(std::find(traces.begin(), traces.end(), "tiImportDataTimer error: disque illisible"), traces.end());
}

TEST_F(WatchedFolderTest, FileStillBeingWrittenWaitsForTheNextTick) {
  Drop("w.CSV", "NOM\r\n");
  w.RunPass();
  Drop("w.CSV", "NOM\r\nA\r\n");  // grew since the last tick
  w.RunPass();
  EXPECT_TRUE(imported.empty());
  aIds = {-1};
  w.RunPass();
  EXPECT_EQ(imported, std::vector<std::string>{"w.CSV sep=;"});
}

// Whoever drops files into the folder can leave links at the names the pass writes or renames
// to: the result file replaces the link, the input is set aside under another name, and the
// files the links lead to stay as they were.
TEST_F(WatchedFolderTest, LinksAtTheResultAndAsideNamesAreNeverFollowed) {
  const std::string sSettings = dir.file("tarnivo.ini");
  test::WriteFileBytes(sSettings, "[Database]\r\nConnectionString=TARNIVO.MDB\r\n");
  std::filesystem::create_symlink(sSettings, In("LOG_a.CSV"));
  std::filesystem::create_symlink(dir.file("nowhere.ini"), In("a.BAK"));
  Drop("a.CSV", "NOM\r\nA\r\n");
  aIds = {-1};
  TwoTicks();
  EXPECT_EQ(imported, std::vector<std::string>{"a.CSV sep=;"});
  EXPECT_EQ(test::ReadFileBytes(sSettings), "[Database]\r\nConnectionString=TARNIVO.MDB\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(In("LOG_a.CSV")));
  EXPECT_EQ(test::ReadFileBytes(In("LOG_a.CSV")),
            "NOM;CODE_RESSOURCE_OPT;CODE_TOURNEE_OPT;DATE_OPT;ID;CODE_ERREUR;MESSAGE_ERREUR\r\n"
            "A;-1;-1;;-1;3;La ligne n'a pas \xE9t\xE9 import\xE9"
            "e.\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(In("a.BAK")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.ini")));
  EXPECT_EQ(ListFolder(dir.file("in"), "a_*.BAK").size(), 1u);
}

// The input is read once: what others do to its name while the pass works on it (write it again,
// swap it for a link or a FIFO) changes neither what is imported nor what the answer says, and
// nothing is read through a link or waited on.
TEST_F(WatchedFolderTest, TheAnswerComesFromWhatWasImported) {
  const std::string sSecret = dir.file("secret.txt");
  test::WriteFileBytes(sSecret, "NOM\r\nmot de passe\r\n");
  struct Case {
    const char* sName;
    std::function<void(const std::string&)> swap;
  } cases[] = {
      {"rewritten", [](const std::string& f) { test::WriteFileBytes(f, "NOM\r\nB\r\nC\r\n"); }},
      {"link",
       [&](const std::string& f) {
         std::filesystem::remove(f);
         std::filesystem::create_symlink(sSecret, f);
       }},
      {"fifo",
       [](const std::string& f) {
         std::filesystem::remove(f);
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    importedLines.clear();
    DuringImport = c.swap;
    const std::string sName = std::string(c.sName) + ".CSV";
    Drop(sName, "NOM\r\nA\r\n");
    aIds = {-1};
    TwoTicks();
    ASSERT_EQ(importedLines.size(), 1u);
    EXPECT_EQ(importedLines[0], (std::vector<std::string>{"NOM", "A"}));
    EXPECT_EQ(test::ReadFileBytes(In("LOG_" + sName)),
              "NOM;CODE_RESSOURCE_OPT;CODE_TOURNEE_OPT;DATE_OPT;ID;CODE_ERREUR;MESSAGE_ERREUR\r\n"
              "A;-1;-1;;-1;3;La ligne n'a pas \xE9t\xE9 import\xE9"
              "e.\r\n");
    EXPECT_FALSE(FileExists(In(sName)));
  }
  EXPECT_EQ(test::ReadFileBytes(sSecret), "NOM\r\nmot de passe\r\n");
  // The link is set aside as it is; it leads on to the same file.
  EXPECT_TRUE(std::filesystem::is_symlink(In("link.BAK")));
}

// The real import, as nobody watches it: no question, every line answered with what became of it.
class WatchedFolderImportTest : public WatchedFolderTest {
protected:
  test::TFakeUserInterface ui;
  bool bStopAtOptimisation = false;

  WatchedFolderImportTest() {
    w.Steps.ImportStepLines = DataModuleImportSteps(dm).ImportStepLines;
    test::TResourceSpec vehicle;
    vehicle.iId = 2;
    EXPECT_TRUE(test::NewResource(vehicle)->InsertToDB(MainPlanifDb()));
  }
  bool OptimizeTour(const TResourceDetail* res, const std::string& sTour) override {
    // As the program killed while its tours are optimised: the rows are stored, nothing after.
    if (bStopAtOptimisation) throw std::runtime_error("arrêt");
    return WatchedFolderTest::OptimizeTour(res, sTour);
  }
  static int StepCount() {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBPLANIFDETAIL");
    q.Open();
    return q.Field(0).AsInteger();
  }
  // The answer's six last fields per line: resource, tour, date, id, code, message.
  std::vector<std::vector<std::string>> Answer(const std::string& sName) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& sLine : SplitLines(test::ReadFileBytes(In("LOG_" + sName)))) {
      std::vector<std::string> fields;
      std::size_t iFrom = 0;
      for (std::size_t i = sLine.find(';');; i = sLine.find(';', iFrom)) {
        fields.push_back(sLine.substr(iFrom, i == std::string::npos ? std::string::npos : i - iFrom));
        if (i == std::string::npos) break;
        iFrom = i + 1;
      }
      rows.emplace_back(fields.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(6, fields.size())),
                        fields.end());
    }
    return rows;
  }
  static constexpr const char* kFile =
      "NOM;CODE_RESSOURCE;CODE_TOURNEE;LATITUDE;LONGITUDE\r\n"
      "A;2;T1;48.85;2.35\r\n"
      "B;99;T2;48.86;2.36\r\n"
      "\r\n"
      "C;FN1;T3;48.87;2.37\r\n"
      "D;2;T1;48.88;2.38\r\n";
};

TEST_F(WatchedFolderImportTest, NoQuestionAndEveryLineSaysWhatBecameOfIt) {
  Drop("u.CSV", kFile);
  TwoTicks();
  EXPECT_TRUE(ui.boxes.empty());
  const auto rows = Answer("u.CSV");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][4], "0");
  // The vehicle the run lacks: the step is kept, unplanned, and the answer says so.
  EXPECT_EQ(rows[2][0], "-1");
  EXPECT_NE(rows[2][3], "-1");
  EXPECT_EQ(rows[2][4], kLineChangedCode);
  EXPECT_EQ(rows[2][5],
            "La ressource \"99\" n'existe pas : l'\xE9tape est import\xE9"
            "e non planifi\xE9"
            "e.");
  // An empty row says nothing; a refused line has its code and its reason.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"-1", "-1", "", "-1", "0", ""}));
  EXPECT_EQ(rows[4][3], "-1");
  EXPECT_EQ(rows[4][4], kLineRefusedCode);
  EXPECT_NE(rows[4][5], "");
  EXPECT_EQ(rows[5][4], "0");  // the lines after it are still imported
  EXPECT_EQ(StepCount(), 3);
  EXPECT_EQ(optimised, std::vector<std::string>{"2/T1"});
  EXPECT_TRUE(FileExists(In("u.BAK")));
  EXPECT_FALSE(FindWatchedFile("u.CSV", WatchedFileHash(ReadImportLines(In("u.BAK"))), MainPlanifDb()));
}

// Lines whose shape the import once stored wrong are answered as they became: a start moved into
// its days is answered 4 saying so, a validity that ends before it begins is refused naming its
// line in the file, and an empty first cell of a TAB file keeps the columns.
TEST_F(WatchedFolderImportTest, EachLineShapeIsAnsweredAsItBecame) {
  dm.iDateFrom = static_cast<int>(EncodeDate(2026, 12, 17));
  dm.iDateTo = dm.iDateFrom + 1;
  Drop("s.TXT",
       "CODE\tNOM\tLOCALITE\tCODE_POSTAL\tDATE_DEBUT\tDATE_AU_PLUS_TOT\tDATE_AU_PLUS_"
       "TARD\tDUREE\tLATITUDE\tLONGITUDE\r\n"
       "WF1\tWF Demain\tParis\t75012\t18/12/2026 10:00\t\t\t6\t48.85\t2.35\r\n"
       "WF2\tWF Inverse\tParis\t75012\t\t18/12/2026\t17/12/2026\t6\t48.85\t2.35\r\n"
       "\tMartin\tParis\t75012\t\t\t\t20\t48.85\t2.35\r\n");
  TwoTicks();
  // The answer read back as text, whatever its encoding; its six last fields per line.
  std::vector<std::vector<std::string>> rows;
  for (const std::string& sLine : ReadImportLines(In("LOG_s.TXT"))) {
    std::vector<std::string> fields;
    SplitToList(fields, sLine, "\t");
    rows.emplace_back(fields.end() - 6, fields.end());
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][2], "17/12/2026 10:00");
  EXPECT_EQ(rows[1][4], kLineChangedCode);
  EXPECT_EQ(rows[1][5],
            "La date 18/12/2026 10:00 de la colonne DATE_DEBUT tombait hors des jours de validité de l'étape, du "
            "17/12/2026 au 17/12/2026 : l'étape est placée le 17/12/2026 10:00.");
  EXPECT_EQ(rows[2][3], "-1");
  EXPECT_EQ(rows[2][4], kLineRefusedCode);
  EXPECT_EQ(rows[2][5], "Ligne 3 : la date au plus tôt 18/12/2026 est après la date au plus tard 17/12/2026.");
  EXPECT_EQ(rows[3][4], "0");
  const TPlanifDetail martin = test::StoredStep(std::stoi(rows[3][3]));
  EXPECT_EQ(martin.sLabel, "Martin");
  EXPECT_EQ(martin.sCity, "Paris");
  EXPECT_EQ(martin.sCodePostal, "75012");
  EXPECT_DOUBLE_EQ(martin.dDuration, 20);
  EXPECT_EQ(StepCount(), 2);
}

// Lines that a quoted cell joins into one record (a quote left open by mistake, or a cell over two
// lines) are each answered: the record's first line with its step, code 4 as it differs from the
// line alone, every line joined into it with code 3 and no step; both say which lines were read
// together.
TEST_F(WatchedFolderImportTest, LinesJoinedByAQuotedCellAreAnsweredLineByLine) {
  struct Case {
    const char* sName;
    std::string sFile;
    // Per line of the file after its header: whether it gave a step, its code and message.
    std::vector<std::tuple<bool, std::string, std::string>> want;
  };
  const std::string sJoined25 = JoinedLinesText(1, 4), sJoined23 = JoinedLinesText(1, 2);
  const Case cases[] = {
      {"stray.CSV",
       "NOM;ADRESSE;LATITUDE;LONGITUDE\r\nA;\"Chez Paul;48.81;2.31\r\nB;Bureau;48.82\r\nC;Cave;48.83;2.33\r\n"
       "D;Ecran 24\";48.84;2.34\r\nE;Gare;48.85;2.35\r\n",
       {{true, kLineChangedCode, sJoined25},
        {false, kLineRefusedCode, sJoined25},
        {false, kLineRefusedCode, sJoined25},
        {false, kLineRefusedCode, sJoined25},
        {true, "0", ""}}},
      {"cell.CSV",
       "NOM;DESCRIPTION;LATITUDE;LONGITUDE\r\nA;\"deux\r\nlignes\";48.81;2.31\r\nC;x;48.83;2.33\r\n",
       {{true, kLineChangedCode, sJoined23}, {false, kLineRefusedCode, sJoined23}, {true, "0", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    Drop(c.sName, c.sFile);
    TwoTicks();
    const std::vector<std::string> lines = ReadImportLines(In(std::string("LOG_") + c.sName));
    ASSERT_EQ(lines.size(), c.want.size() + 1);
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(i + 2);
      std::vector<std::string> fields;
      SplitToList(fields, lines[i + 1], ";");
      ASSERT_GE(fields.size(), 6u);
      const std::vector<std::string> answer(fields.end() - 6, fields.end());
      const auto& [bStep, sCode, sMessage] = c.want[i];
      EXPECT_EQ(answer[3] != "-1", bStep);
      EXPECT_EQ(answer[4], sCode);
      EXPECT_EQ(answer[5], sMessage);
    }
  }
}

// A file of the days shown adds its steps to those loaded: the range is not read again for every
// file that the folder takes, and the steps of earlier files stay.
TEST_F(WatchedFolderImportTest, AFileOfTheDaysShownJoinsItsStepsToThoseLoaded) {
  dm.iDateFrom = static_cast<int>(EncodeDate(2026, 12, 17));
  dm.iDateTo = dm.iDateFrom + 1;
  const std::string sFile = "NOM;CODE_RESSOURCE;CODE_TOURNEE;DATE_DEBUT\r\n";
  Drop("one.CSV", sFile + "A;2;T1;17/12/2026 09:00\r\n");
  TwoTicks();
  Drop("two.CSV", sFile + "B;-1;-1;17/12/2026 10:00\r\nC;2;T1;17/12/2026 11:00\r\n");
  TwoTicks();
  EXPECT_EQ(iRangesShown, 0);
  EXPECT_EQ(iReloads, 0);
  std::vector<std::string> codes;
  for (const auto& step : *dm.WorkingSet.PDLSelected()) codes.push_back(step->sCode + "/" + step->sTourCode.str());
  // In the order of a load: by resource, tour and order.
  EXPECT_EQ(codes, (std::vector<std::string>{"B/-1", "A/T1", "C/T1"}));
  TPlanifDetailList reloadedRange;
  reloadedRange.LoadFromDB(1, dm.iDateFrom, dm.iDateTo, -1, MainPlanifDb());
  EXPECT_EQ(reloadedRange.Count(), 3);
}

// A database kept from before the watched folder recorded its files (the first version of the
// schema) takes the later versions at start, and the folder then imports into it.
TEST_F(WatchedFolderImportTest, ADatabaseOfTheFirstVersionStartedTakesAFile) {
  test::MakeFirstVersionDatabase(sMainFile, "main");
  ASSERT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  test::TResourceSpec vehicle;
  vehicle.iId = 2;
  ASSERT_TRUE(test::NewResource(vehicle)->InsertToDB(MainPlanifDb()));
  std::filesystem::create_directories(dir.path() / "resources");
  std::filesystem::copy(test::SchemaFile(""), dir.path() / "resources" / "schema",
                        std::filesystem::copy_options::recursive);
  dm.UpdateDB();
  EXPECT_EQ(SchemaVersion(MainConnectionString), 2);
  EXPECT_TRUE(ui.boxes.empty());
  Drop("v.CSV", kFile);
  TwoTicks();
  const auto rows = Answer("v.CSV");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1][4], "0");
  EXPECT_EQ(rows[5][4], "0");
  EXPECT_EQ(StepCount(), 3);
  EXPECT_TRUE(FileExists(In("v.BAK")));
}

// Stopped after its rows were stored, before its input was set aside: the next start answers the
// file from what its import recorded, and optimises its tours, without importing it again.
TEST_F(WatchedFolderImportTest, AFileImportedBeforeAStopIsNeverImportedAgain) {
  Drop("k.CSV", kFile);
  bStopAtOptimisation = true;
  EXPECT_THROW(w.AutoImportOptimizeStepFile(In("k.CSV")), std::runtime_error);
  EXPECT_EQ(StepCount(), 3);
  bStopAtOptimisation = false;
  TWatchedFolderImport restarted{dm, *this};
  restarted.sInputDir = restarted.sOutputDir = w.sInputDir;
  restarted.Steps = w.Steps;
  restarted.RunPass();
  restarted.RunPass();
  EXPECT_EQ(StepCount(), 3);
  EXPECT_EQ(optimised, std::vector<std::string>{"2/T1"});
  const auto rows = Answer("k.CSV");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2][4], kLineChangedCode);
  EXPECT_EQ(rows[4][4], kLineRefusedCode);
  EXPECT_TRUE(FileExists(In("k.BAK")));
}

// Stopped while its tours were optimised, the file is found again with another planification
// selected, whose vehicle and step ids are the file's too: nothing of that planification is sent
// to the optimisation nor answered, and the file is answered from the steps of its own.
TEST_F(WatchedFolderImportTest, AResumedFileActsOnItsOwnPlanificationOnly) {
  Drop("k.CSV", kFile);
  bStopAtOptimisation = true;
  EXPECT_THROW(w.AutoImportOptimizeStepFile(In("k.CSV")), std::runtime_error);
  bStopAtOptimisation = false;
  TPlanifSimu other;
  other.iTicketId = 2;
  ASSERT_TRUE(other.InsertIntoDB(MainPlanifDb()));
  reloaded.clear();
  for (int iId = 1; iId <= 10; ++iId)
    reloaded.push_back({.iTicket = 2, .iId = iId, .sRes = "2", .sTour = "T9", .iOrder = iId});
  dm.WorkingSet.SetPSSelected(&other);
  Reload();
  TwoTicks();
  EXPECT_TRUE(optimised.empty());
  const auto rows = Answer("k.CSV");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][1], "T1");
  EXPECT_EQ(test::StoredStep(std::stoi(rows[1][3])).sLabel, "A");
  EXPECT_EQ(rows[5][1], "T1");
  EXPECT_EQ(rows[2][4], kLineChangedCode);
  EXPECT_EQ(StepCount(), 3);
  EXPECT_TRUE(FileExists(In("k.BAK")));
  dm.WorkingSet.SetPSSelected(&PS);
}

// The answer cannot be written (the output folder full): the file imported is never marked
// refused; it stays, is answered at a later tick, and its tours are not optimised twice.
TEST_F(WatchedFolderImportTest, AnAnswerNotWrittenIsRetriedAndTheFileNeverMarkedRefused) {
  std::filesystem::create_directory(In("LOG_f.CSV"));  // no file can be written at that name
  Drop("f.CSV", kFile);
  TwoTicks();
  EXPECT_TRUE(FileExists(In("f.CSV")));
  EXPECT_TRUE(ListFolder(dir.file("in"), "*.ERR").empty());
  EXPECT_NE(std::find_if(traces.begin(), traces.end(),
                         [](const std::string& t) { return t.find("retried at the next tick") != std::string::npos; }),
            traces.end());
  std::filesystem::remove(In("LOG_f.CSV"));
  w.RunPass();
  EXPECT_EQ(StepCount(), 3);
  EXPECT_EQ(optimised, std::vector<std::string>{"2/T1"});
  EXPECT_EQ(Answer("f.CSV").size(), 6u);
  EXPECT_TRUE(FileExists(In("f.BAK")));
  EXPECT_FALSE(FileExists(In("f.CSV")));
}

TEST_F(WatchedFolderTest, NoSelectedPlanificationTouchesNothing) {
  dm.WorkingSet.SetPSSelected(nullptr);
  Drop("a.CSV", "NOM\r\n");
  TwoTicks();
  EXPECT_TRUE(imported.empty());
  EXPECT_TRUE(FileExists(In("a.CSV")));
}

}  // namespace
}  // namespace tarnivo
