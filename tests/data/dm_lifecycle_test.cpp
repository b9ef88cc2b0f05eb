#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "data/schema_steps.h"
#include "fakes/ui_fake.h"
#include "full_disk.h"
#include "platform/data_protection.h"
#include "platform/db.h"
#include "platform/db_health.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/soap/transport.h"
#include "test_support.h"
#include "working_set_recorder.h"

namespace tarnivo {
namespace {

class DataModuleStartTest : public test::DatabaseTest {
protected:
  void SetConfig(const std::string& sKey, const std::string& sValue) {
    TDbQuery q(MainConnectionString, "INSERT INTO TBCONFIG(CFGKEY, CFGVALUE) VALUES(:k, :v)");
    q.SetParam("k", sKey).SetParam("v", sValue);
    q.ExecSQL();
  }
  std::string IniFile() const { return dir.file("tarnivo.INI"); }
  static std::string JetOf(const std::string& sFile) { return test::JetConnectionString(sFile); }
  std::string Jet(const std::string& sDb) const {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.str() + "/" + sDb + ";Persist Security Info=False";
  }
};

TEST_F(DataModuleStartTest, StartupSettingsMapEachValueByItsKeysOwnRule) {
  using Getter = std::function<double(const TdmData&)>;
  struct Case {
    const char* key;
    Getter field;
    // Expected for: missing, "0", "1", "2", "abc".
    double expected[5];
  };
  auto b = [](bool TdmData::*m) { return Getter([m](const TdmData& d) { return d.*m ? 1.0 : 0.0; }); };
  auto i = [](int TdmData::*m) { return Getter([m](const TdmData& d) { return double(d.*m); }); };
  const Case cases[] = {
      {"XTOUR_REDUC_TOUR", b(&TdmData::bReducTour), {0, 0, 1, 0, 0}},
      {"XTOUR_USE_HOURS_CONSTRAINTS", b(&TdmData::bUseHourConstraint), {1, 0, 1, 0, 1}},
      {"XTOUR_SWAP_STEP", b(&TdmData::bOptimStep), {1, 0, 1, 0, 1}},
      {"XTOUR_TIME_MACHINE", i(&TdmData::iNbMinuteTimeMachineMax), {2, 0, 1, 2, 2}},
      {"XTOUR_NB_MAX_TOUR", i(&TdmData::iNbMaxTour), {0, 0, 1, 2, 0}},
      {"XTOUR_NB_MAX_STEP_PER_TOUR", i(&TdmData::iNbMaxStepPerTour), {0, 0, 1, 2, 0}},
      {"XTOUR_DURATION_MAX", i(&TdmData::iDureeMax), {0, 0, 1, 2, 0}},
      {"XTOUR_DURATION_MAX_DRIVING", i(&TdmData::iDureeMaxConduite), {0, 0, 1, 2, 0}},
      {"XTOUR_DISTANCE_MAX", i(&TdmData::iDistanceMax), {0, 0, 1, 2, 0}},
      {"XTOUR_DISTANCE_MAX_NEAR", i(&TdmData::iDistanceMaxConsecutif), {0, 0, 1, 2, 0}},
      {"XTOUR_DISTANCE_MAX_FIRST_LAST", i(&TdmData::iDistanceMaxFirstLast), {0, 0, 1, 2, 0}},
      {"XTOUR_BALANCE", b(&TdmData::bBalance), {0, 0, 1, 0, 0}},
      {"XTOUR_BALANCE_TYPE", i(&TdmData::iBalanceType), {0, 0, 1, 2, 0}},
      {"XTOUR_BALANCE_IMPORTANCE", i(&TdmData::iBalanceImportance), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_NB_VEHICLE", i(&TdmData::iPriorityNbVehicle), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_NB_TOUR", i(&TdmData::iPriorityNbTour), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_DURATION_TOUR", i(&TdmData::iPriorityDurationTour), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_DURATION_DRIVING", i(&TdmData::iPriorityDurationDriving), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_DISTANCE", i(&TdmData::iPriorityDistance), {0, 0, 1, 2, 0}},
      {"XTOUR_PRIORITY_UNPLANNED", i(&TdmData::iPriorityUnplanned), {0, 0, 1, 2, 0}},
      {"IMPORT_UPDATE_CLIENT_ALREADY_PRESENT", b(&TdmData::bUpdateClientAlreadyPresent), {0, 0, 1, 0, 0}},
      {"IMPORT_STEP_LINK_CLIENT", b(&TdmData::bTryToLinkStepToClient), {0, 0, 1, 0, 0}},
      {"IMPORT_GROUP_STEP", b(&TdmData::bGroupStep), {0, 0, 1, 0, 0}},
      {"IMPORT_UPDATE_CLIENT_DURATION", b(&TdmData::bUpdateClientDuration), {0, 0, 1, 0, 0}},
      {"IMPORT_UPDATE_CLIENT_OPEN_HOURS", b(&TdmData::bUpdateClientOpenHours), {0, 0, 1, 0, 0}},
      {"DEFAULT_STEP_DURATION_MINUTE", Getter([](const TdmData& d) { return d.dDefaultDuration; }), {10, 0, 1, 2, 10}},
      {"IMPORT_STEP_AUTO_CREATE_CLIENT", b(&TdmData::bCreateClientImportingStep), {0, 0, 1, 0, 0}},
      {"IMPORT_STEP_ADD_DURATION", b(&TdmData::bAddDurationGroupStep), {1, 0, 1, 1, 1}},
  };
  const std::optional<std::string> values[] = {std::nullopt, "0", "1", "2", "abc"};
  for (const Case& c : cases) {
    for (int v = 0; v < 5; ++v) {
      TDbQuery(MainConnectionString, "DELETE FROM TBCONFIG").ExecSQL();
      if (values[v]) SetConfig(c.key, *values[v]);
      ClearConfigValues();
      TdmData dm;
      dm.ReadStartupSettings();
      EXPECT_EQ(c.field(dm), c.expected[v]) << c.key << " = " << values[v].value_or("(missing)");
    }
  }
}

TEST_F(DataModuleStartTest, ReadIniWithoutAFileWritesTheThreeDefaultsBack) {
  TdmData dm;
  dm.ReadIni();
  EXPECT_EQ(MainConnectionString, Jet("TARNIVO.MDB"));
  EXPECT_EQ(InseeConnectionString, Jet("INSEE.MDB"));
  EXPECT_EQ(MatrixConnectionString, Jet("ORVANE_MATRIX.MDB"));
  TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadString("Database", "ConnectionString"), Jet("TARNIVO.MDB"));
  EXPECT_EQ(ini.ReadString("Database", "INSEEConnectionString"), Jet("INSEE.MDB"));
  EXPECT_EQ(ini.ReadString("Matrix", "ConnectionString"), Jet("ORVANE_MATRIX.MDB"));
}

TEST_F(DataModuleStartTest, ReadIniKeepsExistingValuesInTheFileWhateverItsCase) {
  // A file named in another case is the settings file, not a second one beside it.
  test::WriteFileBytes(dir.file("Tarnivo.ini"),
                       "[Database]\r\nConnectionString=Data Source=/data/main.db\r\nINSEEConnectionString=\r\n");
  TdmData dm;
  dm.ReadIni();
  EXPECT_EQ(MainConnectionString, "Data Source=/data/main.db");
  EXPECT_EQ(InseeConnectionString, Jet("INSEE.MDB"));
  EXPECT_EQ(ProgramSettingsFile(), dir.file("Tarnivo.ini"));
  EXPECT_FALSE(FileExists(IniFile()));
  TIniFile ini(dir.file("Tarnivo.ini"));
  EXPECT_EQ(ini.ReadString("Database", "ConnectionString"), "Data Source=/data/main.db");
  EXPECT_EQ(ini.ReadString("Matrix", "ConnectionString"), Jet("ORVANE_MATRIX.MDB"));
}

int CountOf(const std::string& sConnection, const std::string& sSql) {
  TDbQuery q(sConnection, sSql);
  q.Open();
  return q.Field(0).AsInteger();
}

TEST_F(DataModuleStartTest, RunOnceFileRunsWholeInOneTransactionAndIsDeleted) {
  test::TFakeUserInterface ui;
  test::WriteFileBytes(dir.file("RUNONCE.SQL"),
                       "CREATE TABLE TBNEW (A INTEGER);\r\n"
                       "\r\n"
                       "    \r\n"
                       "  INSERT INTO TBNEW (A) VALUES (7);  \r\n"
                       "INSERT INTO TBNEW (A)\r\n  VALUES (8)");
  TdmData dm;
  dm.UpdateDB();
  EXPECT_EQ(CountOf(MainConnectionString, "SELECT COUNT(*) FROM TBNEW"), 2);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(FileExists(dir.file("RUNONCE.SQL")));
}

// A script that fails, or that would leave a transaction open or end the program's own, changes
// nothing, is said and logged, and stays for the next start; what the program writes afterwards
// is committed as it goes.
TEST_F(DataModuleStartTest, ARunOnceFileThatFailsOrHoldsATransactionChangesNothing) {
  const struct {
    const char* sName;
    const char* sScript;
    bool bTransaction;  // its cause said in the user's words
  } scripts[] = {
      {"a failing statement",
       "CREATE TABLE TBNEW (A INTEGER);\nINSERT INTO TBNEW (A) VALUES (1);\nALTER TABLE TBMISSING ADD COLUMN B "
       "INTEGER;\n",
       false},
      {"a BEGIN without its COMMIT", "BEGIN;\nCREATE TABLE TBNEW (A INTEGER);\n", true},
      {"a COMMIT half way", "CREATE TABLE TBNEW (A INTEGER);\nCOMMIT;\nINSERT INTO TBMISSING VALUES (1);\n", true},
      {"a savepoint", "SAVEPOINT s;\nCREATE TABLE TBNEW (A INTEGER);\n", true},
      {"a rollback", "CREATE TABLE TBNEW (A INTEGER);\nROLLBACK;\n", true},
  };
  const std::string sReader = "Data Source=" + sMainFile + ";Mode=Read";  // a connection of its own
  for (const auto& c : scripts) {
    SCOPED_TRACE(c.sName);
    test::TFakeUserInterface ui;
    test::WriteFileBytes(dir.file("RUNONCE.SQL"), c.sScript);
    TdmData dm;
    dm.UpdateDB();
    EXPECT_FALSE(TableExists(MainConnectionString, "TBNEW"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    EXPECT_NE(ui.boxes[0].sText.find("Le script de mise à jour " + dir.file("RUNONCE.SQL") +
                                     " n'a pas pu être appliqué : rien n'en a été enregistré"),
              std::string::npos)
        << ui.boxes[0].sText;
    EXPECT_EQ(
        ui.boxes[0].sText.ends_with("\r\n\r\nLe script ne peut ni ouvrir, ni terminer, ni marquer une transaction : "
                                    "il s'exécute tout entier dans une transaction qui lui est propre."),
        c.bTransaction)
        << ui.boxes[0].sText;
    EXPECT_TRUE(FileExists(dir.file("RUNONCE.SQL")));
    EXPECT_EQ(CountOf(MainConnectionString, "SELECT COUNT(*) FROM TBS_LOG WHERE LOGERRORDETAIL LIKE '%UpdateDB%'"), 1);
    // The day's work is written at once, seen by another reader and kept after the close.
    TDbQuery(MainConnectionString, "INSERT INTO TBPROFIL(PRFNAME, PRFCODE) VALUES ('car', 'c1')").ExecSQL();
    EXPECT_EQ(CountOf(sReader, "SELECT COUNT(*) FROM TBPROFIL WHERE PRFCODE = 'c1'"), 1);
    CloseAllDatabases();
    EXPECT_EQ(CountOf(MainConnectionString, "SELECT COUNT(*) FROM TBPROFIL WHERE PRFCODE = 'c1'"), 1);
    TDbQuery(MainConnectionString, "DELETE FROM TBPROFIL").ExecSQL();
    TDbQuery(MainConnectionString, "DELETE FROM TBS_LOG").ExecSQL();
  }
}

// A database of the first version (made from main.sql, as every database was before its schema
// had versions) takes the numbered steps of the program folder's schema at start: each whole, in
// order; one that fails is said and leaves the database whole at the version before it.
TEST_F(DataModuleStartTest, ADatabaseOfTheFirstVersionTakesTheSchemaSteps) {
  test::TFakeUserInterface ui;
  const std::string sSchema = dir.file("resources/schema");
  ForceDirectories(sSchema);
  test::MakeFirstVersionDatabase(sMainFile, "main");
  EXPECT_EQ(SchemaVersion(MainConnectionString), 1);
  test::WriteFileBytes(sSchema + "/main.2.sql", "ALTER TABLE TBPLANIFDETAIL ADD COLUMN PLNDNEWFIELD TEXT;\n");
  test::WriteFileBytes(sSchema + "/main.3.sql",
                       "CREATE TABLE TBSTEP3 (A INTEGER);\nALTER TABLE TBMISSING ADD COLUMN B INTEGER;\n");
  // Not steps: the reference rows, a name without a number.
  test::WriteFileBytes(sSchema + "/main.reference.sql", "DROP TABLE TBCONFIG;");
  test::WriteFileBytes(sSchema + "/main.x.sql", "DROP TABLE TBCONFIG;");
  EXPECT_EQ(SchemaSteps(sSchema, "main").size(), 2u);
  TdmData dm;
  dm.UpdateDB();
  EXPECT_EQ(SchemaVersion(MainConnectionString), 2);
  EXPECT_EQ(CountOf(MainConnectionString,
                    "SELECT COUNT(*) FROM pragma_table_info('TBPLANIFDETAIL') WHERE name = 'PLNDNEWFIELD'"),
            1);
  EXPECT_FALSE(TableExists(MainConnectionString, "TBSTEP3"));  // nothing of the failed step
  EXPECT_TRUE(TableExists(MainConnectionString, "TBCONFIG"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("La base de données " + sMainFile +
                                   " n'a pas pu être mise à jour au-delà de la version 2 de son schéma"),
            std::string::npos)
      << ui.boxes[0].sText;
  EXPECT_NE(ui.boxes[0].sText.find("main.3.sql"), std::string::npos);
  // Mended, the step is taken at the next start, and a database at the last version takes none.
  test::WriteFileBytes(sSchema + "/main.3.sql", "CREATE TABLE TBSTEP3 (A INTEGER);\n");
  dm.UpdateDB();
  EXPECT_EQ(SchemaVersion(MainConnectionString), 3);
  EXPECT_TRUE(TableExists(MainConnectionString, "TBSTEP3"));
  dm.UpdateDB();
  EXPECT_EQ(ui.boxes.size(), 1u);
  // A missing step is no reason to take a later one.
  test::WriteFileBytes(sSchema + "/main.5.sql", "CREATE TABLE TBSTEP5 (A INTEGER);\n");
  EXPECT_THROW(ApplySchemaSteps(MainConnectionString, sSchema, "main"), EDatabaseError);
  EXPECT_FALSE(TableExists(MainConnectionString, "TBSTEP5"));
}

// The steps of the tree itself bring a database of the first version to the last one.
TEST_F(DataModuleStartTest, TheTreesSchemaStepsApplyToADatabaseOfTheFirstVersion) {
  const std::string sSchema = (test::SourceDir() / "resources" / "schema").string();
  for (const char* sStem : {"main", "matrix"}) {
    SCOPED_TRACE(sStem);
    const bool bMain = std::string(sStem) == "main";
    const std::string sDb = bMain ? MainConnectionString : JetOf(MakeMatrix());
    test::MakeFirstVersionDatabase(bMain ? sMainFile : sMatrixFile, sStem);
    EXPECT_EQ(SchemaVersion(sDb), 1);
    const std::vector<TSchemaStep> steps = SchemaSteps(sSchema, sStem);
    EXPECT_EQ(ApplySchemaSteps(sDb, sSchema, sStem), steps.empty() ? 1 : steps.back().iVersion);
    EXPECT_EQ(ProgramSchemaVersion(sStem), steps.empty() ? 1 : steps.back().iVersion);
  }
  // The watched folder's files and the scheduler's orders came after the first version.
  EXPECT_EQ(SchemaVersion(MainConnectionString), 2);
  for (const char* sTable : {"TBWATCHEDFILE", "TBSCHEDULERORDER"})
    EXPECT_TRUE(TableExists(MainConnectionString, sTable)) << sTable;
  EXPECT_EQ(CountOf(MainConnectionString,
                    "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                    "('IX_TBSCHEDULERORDER_OPERATION', 'TR_TBPLANIFDETAIL_SCHEDULERORDER')"),
            2);
}

// A start on a full disk: the box of the schema steps that could not be taken names the database
// and says why in the user's words, not only SQLite's "disk I/O error".
TEST_F(DataModuleStartTest, AStartOnAFullDiskSaysWhichDatabaseAndWhy) {
  test::TFakeUserInterface ui;
  test::MakeFirstVersionDatabase(sMainFile, "main");
  std::filesystem::create_directories(dir.path() / "resources");
  std::filesystem::copy(test::SchemaFile(""), dir.path() / "resources" / "schema",
                        std::filesystem::copy_options::recursive);
  CloseAllDatabases();
  {
    const test::ScopedFileSizeLimit full(16384);  // not even the database's shared memory fits
    TdmData dm;
    dm.UpdateDB();
  }
  ASSERT_EQ(ui.boxes.size(), 1u);
  const std::string& sText = ui.boxes[0].sText;
  EXPECT_EQ(sText.rfind("La base de données " + sMainFile + " n'a pas pu être mise à jour", 0), 0u) << sText;
  const std::string sCause = DatabaseFailureText(std::filesystem::canonical(sMainFile).string(), SQLITE_IOERR);
  EXPECT_TRUE(sText.ends_with("\r\n\r\n" + sCause)) << sText;
  CloseAllDatabases();
  EXPECT_EQ(SchemaVersion(MainConnectionString), 1);
}

// A start checks its databases before anything is written to them: one of a later program's
// schema is refused with one box naming it and both versions, a main file that is no database
// gets the damage box alone (not first the schema steps' failure); either file stays byte for
// byte as it was, RUNONCE.SQL waits, and no window opens.
TEST_F(DataModuleStartTest, AStartRefusesADatabaseItCannotWorkOnAndWritesNothing) {
  const auto setVersion = [](const std::string& sFile, int iVersion) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(sFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(iVersion)).c_str(), nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close_v2(db);
  };
  const auto newer = [](const std::string& sFile, int iKnown) {
    return "La base de données " + sFile + " est de la version " + std::to_string(iKnown + 1) +
           " de son schéma, faite par une version plus récente de Tarnivo, qui ne connaît que les versions jusqu'à "
           "la " +
           std::to_string(iKnown) + " : rien n'y a été écrit, et Tarnivo va se fermer.";
  };
  MakeMatrix();
  CloseAllDatabases();
  test::WriteFileBytes(dir.file("tarnivo.lng"), "ID\tFrançais\tEnglish\r\n");
  const struct {
    const char* sName;
    bool bMain;
    int iVersion;  // 0: the file is no database
    std::string sBox;
  } cases[] = {
      {"a main database of a later schema", true, ProgramSchemaVersion("main") + 1,
       newer(sMainFile, ProgramSchemaVersion("main"))},
      {"a matrix of a later schema", false, ProgramSchemaVersion("matrix") + 1,
       newer(sMatrixFile, ProgramSchemaVersion("matrix"))},
      {"a main file that is no database", true, 0,
       "La base de données " + sMainFile +
           " est endommagée : Tarnivo ne peut pas s'en servir et va se fermer.\r\n\r\nElle n'a aucune sauvegarde "
           "intacte."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    const std::string sFile = c.bMain ? sMainFile : sMatrixFile;
    const std::string sKept = test::ReadFileBytes(sFile);
    if (c.iVersion > 0)
      setVersion(sFile, c.iVersion);
    else
      test::WriteFileBytes(sFile, std::string(8192, 'x'));
    const std::string sBefore = test::ReadFileBytes(sFile);
    test::WriteFileBytes(dir.file("RUNONCE.SQL"), "CREATE TABLE TBNEW (A INTEGER);\n");
    test::TFakeUserInterface ui;
    {
      TdmData dm;
      dm.DataModuleCreate();
      EXPECT_FALSE(dm.DatabasesUsable());
    }
    CloseAllDatabases();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
    EXPECT_EQ(ui.boxes[0].sText, c.sBox);
    EXPECT_TRUE(test::ReadFileBytes(sFile) == sBefore);
    EXPECT_TRUE(FileExists(dir.file("RUNONCE.SQL")));
    test::WriteFileBytes(sFile, sKept);
  }
  // At the program's own versions the start goes on.
  test::TFakeUserInterface ui;
  TdmData dm;
  dm.DataModuleCreate();
  EXPECT_TRUE(dm.DatabasesUsable());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(FileExists(dir.file("RUNONCE.SQL")));
}

TEST_F(DataModuleStartTest, RunOnceFileElsewhereIsNotRun) {
  ForceDirectories(dir.file("Import"));
  test::WriteFileBytes(dir.file("Import/RUNONCE.SQL"), "CREATE TABLE TBNEW (A INTEGER)\n");
  TdmData dm;
  dm.UpdateDB();
  EXPECT_TRUE(FileExists(dir.file("Import/RUNONCE.SQL")));
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM sqlite_master WHERE name='TBNEW'");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

TEST_F(DataModuleStartTest, CreationAndDestruction) {
  test::TFakeUserInterface ui;
  SetConfig("XTOUR_TIME_MACHINE", "5");
  test::WriteFileBytes(dir.file("RUNONCE.SQL"), "INSERT INTO TBPROFIL(PRFNAME, PRFCODE) VALUES ('car', 'c1')\n");
  test::WriteFileBytes(dir.file("tarnivo.INI"),
                       "[WebServices]\nOrvanet=https://127.0.0.1:1/ws_orvanet.asmx\nXTour=https://127.0.0.1:2/x.asmx\n"
                       "[Orvanet]\nPassword=p@ss\n");
  {
    TdmData dm;
    dm.DataModuleCreate();
    EXPECT_TRUE(DirectoryExists(dir.file("TEMP")));
    EXPECT_EQ(dm.FsTempDir, dir.str() + "/TEMP/");
    // No language file: its error is shown and the French texts stay.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkPlain);
    EXPECT_NE(ui.boxes[0].sText.find("tarnivo.lng"), std::string::npos);
    EXPECT_EQ(dm.GetLangLabel("STR_X", "défaut"), "défaut");
    EXPECT_EQ(MainConnectionString, Jet("TARNIVO.MDB"));
    EXPECT_EQ(dm.GetProfilCode("CAR"), "c1");  // profiles read after the upgrade ran
    EXPECT_EQ(dm.iNbMinuteTimeMachineMax, 5);
    EXPECT_TRUE(dm.bAddDurationGroupStep);
    EXPECT_EQ(dm.dDefaultDuration, 10);
    EXPECT_EQ(dm.FiLastMsgIdLoaded, -1);
    EXPECT_EQ(dm.FiLastAlertIdLoaded, -1);
    EXPECT_TRUE(dm.bShowStepOnMap);
    ASSERT_TRUE(dm.HTTPRIO_ORL && dm.HTTPRIO_XTOUR);
    EXPECT_EQ(dm.HTTPRIO_ORL->URL(), "https://127.0.0.1:1/ws_orvanet.asmx");
    EXPECT_EQ(dm.HTTPRIO_XTOUR->URL(), "https://127.0.0.1:2/x.asmx");
    EXPECT_EQ(dm.HTTPRIO_XTOUR->HttpOptions().iReceiveTimeoutMs, kXTourReceiveTimeoutMs);
    // Each request of that proxy gets the two hours itself, whatever the proxy's settings.
    ASSERT_TRUE(dm.HTTPRIO_XTOUR->OnBeforePost);
    HttpRequest request;
    dm.HTTPRIO_XTOUR->OnBeforePost(request);
    EXPECT_EQ(request.iReceiveTimeoutMs, 7200000);
    EXPECT_FALSE(dm.HTTPRIO_ORL->OnBeforePost);
    EXPECT_EQ(dm.OrvanetAccount.sAccount, "veltrasco");
    EXPECT_EQ(dm.OrvanetAccount.sPassword, "p@ss");
    // Kept protected in the file from this first reading on, and read back from it.
    const std::string sStored = TIniFile(dir.file("tarnivo.INI")).ReadString("Orvanet", "Password");
    EXPECT_TRUE(IsProtectedText(sStored)) << sStored;
    EXPECT_EQ(test::ReadFileBytes(dir.file("tarnivo.INI")).find("p@ss"), std::string::npos);
    dm.InitWebServices();
    EXPECT_EQ(dm.OrvanetAccount.sPassword, "p@ss");
    test::WriteFileBytes(dir.file("TEMP/a.kml"), "x");
    test::WriteFileBytes(dir.file("TEMP/.hidden"), "x");
  }
  EXPECT_FALSE(DirectoryExists(dir.file("TEMP")));
}

TEST_F(DataModuleStartTest, DestructionRemovesTheTempFolderNeverThroughALink) {
  test::TFakeUserInterface ui;
  test::TempDir outside;
  test::WriteFileBytes(outside.file("keep.pdf"), "x");
  TdmData dm;
  test::TRecordingWorkingSetListener listener(dm.WorkingSet);
  dm.DataModuleCreate();
  // The working set starts with its two empty lists and ends with nothing.
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"reload pois", "reload clients"}));
  ASSERT_TRUE(dm.WorkingSet.lPOI() && dm.WorkingSet.lCLIENT());
  EXPECT_EQ(dm.WorkingSet.lPOI()->Count(), 0);
  // A folder made for a file handed to the viewer, and links to a folder and a file elsewhere.
  const std::string sPdf = PrivateFilePath(dm.FsTempDir, "a.pdf");
  test::WriteFileBytes(sPdf, "x");
  test::WriteFileBytes(dir.file("TEMP/a.kml"), "x");
  ASSERT_EQ(symlink(outside.str().c_str(), dir.file("TEMP/docs").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("keep.pdf").c_str(), dir.file("TEMP/keep.pdf").c_str()), 0);
  listener.calls.clear();
  dm.DataModuleDestroy();
  EXPECT_EQ(listener.calls.size(), 6u);
  EXPECT_FALSE(dm.WorkingSet.lPOI() || dm.WorkingSet.lCLIENT());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("TEMP"))));
  EXPECT_TRUE(FileExists(outside.file("keep.pdf")));

  // A TEMP that is itself a link to a folder elsewhere: nothing there is deleted.
  ASSERT_EQ(symlink(outside.str().c_str(), dir.file("TEMP").c_str()), 0);
  TdmData linked;
  linked.DataModuleCreate();
  linked.DataModuleDestroy();
  EXPECT_TRUE(FileExists(outside.file("keep.pdf")));
}

TEST_F(DataModuleStartTest, UnwritableProgramFolderShowsTheRightsMessageAndGoesOn) {
  test::TFakeUserInterface ui;
  test::WriteFileBytes(dir.file("TEMP"), "a file where the folder should be");
  TdmData dm;
  dm.DataModuleCreate();
  ASSERT_GE(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText.rfind("Vous n'avez pas tous les droits", 0), 0u);
  EXPECT_EQ(MainConnectionString, Jet("TARNIVO.MDB"));
}

}  // namespace
}  // namespace tarnivo
