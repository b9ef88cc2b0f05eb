/*
 * Checks how a process turns the name of its executable into settings names, reads its connection
 * strings through them and publishes the results at start. Table tests cover the name and string
 * functions; the fixture tests put INI files and registry values in a temporary folder, choose an
 * executable name and run the readers or InitProcessSettings. Results land in process-wide
 * strings, so the name has to be in place before a read and shared values are reset after each
 * fixture test. Session copies and XML names come last.
 */
#include "Commun/u_zyl_const.h"

#include <gtest/gtest.h>

#include "Commun/connection_strings.h"
#include "Commun/planning_item_type.h"
#include "Commun/session_ex.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::TempDir;
using test::WriteFileBytes;

TEST(SettingsNames, BaseNamesOfExecutables) {
  struct Case {
    const char* exe;
    const char* base;   // settings INI and registry key of the executable itself
    const char* main;   // source of the main connection string
    const char* other;  // source of the comm, addresses and matrix strings
  };
  // The base name is the lower-cased text before the first dot, so My.Tool.exe gives my. The main
  // string and the others follow separate rules: testpokra.exe.old loses the special case for
  // main, which becomes testpokra, but keeps it for the others, which stay orvane.
  const Case cases[] = {
      {"Planner.exe", "planner", "planner", "planner"},
      {"tarnivo", "tarnivo", "tarnivo", "tarnivo"},  // no "." : the whole name
      {"My.Tool.exe", "my", "my", "my"},
      {"ws_orvane_test.exe", "ws_orvane_test", "ORVANE", "ws_orvane_test"},
      {"WS_POKRA_SRV.EXE", "ws_pokra_srv", "ORVANE", "ws_pokra_srv"},
      {"testpokra.exe", "testpokra", "ORVANE", "orvane"},
      {"testpokra", "testpokra", "ORVANE", "orvane"},
      {"TestPokra.EXE", "testpokra", "ORVANE", "orvane"},
      {"orvane_batch.exe", "orvane_batch", "ORVANE", "orvane_batch"},
      {"orvane_batch", "orvane_batch", "ORVANE", "orvane_batch"},
      {"orvanetestpokra.exe", "orvanetestpokra", "ORVANETESTPOKRA", "orvanetestpokra"},
      {"pokratestpokra", "pokratestpokra", "ORVANETESTPOKRA", "pokratestpokra"},
      {"testpokra.exe.old", "testpokra", "testpokra", "orvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(SettingsBaseName(c.exe), c.base);
    EXPECT_EQ(MainSettingsBaseName(c.exe), c.main);
    EXPECT_EQ(OtherSettingsBaseName(c.exe), c.other);
  }
  EXPECT_EQ(SettingsRegistryKey("planner"), "SOFTWARE\\Veltrasco\\planner");
}

TEST(SettingsNames, DerivedDatabaseStrings) {
  struct Case {
    const char* main;
    const char* prev;
  };
  // Just the database file name is swapped, whatever its case; provider and folder stay. A string
  // that names another database comes back unchanged.
  const Case cases[] = {
      {"Provider=P;Data Source=/d/orvanev2.mdb", "Provider=P;Data Source=/d/ORVANE_PREV.MDB"},
      {"Provider=P;Data Source=/d/Orvane.Mdb", "Provider=P;Data Source=/d/ORVANE_PREV.MDB"},
      {"/d/ORVANE.MDB;/e/ORVANE.MDB", "/d/ORVANE_PREV.MDB;/e/ORVANE.MDB"},  // first one only
      {"Provider=P;Data Source=/d/TARNIVO.MDB", "Provider=P;Data Source=/d/TARNIVO.MDB"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    EXPECT_EQ(DerivedConnectionString(c.main, "ORVANE_PREV.MDB"), c.prev);
  }
}

// A program folder with its own executable name and registry stand-in.
class ProcessSettingsTest : public ::testing::Test {
protected:
  // Call it once per test, before the first read. On a second call make_unique would build the new
  // folder object before the assignment destroys the old one.
  void UseExe(const std::string& exeName) { exe_ = std::make_unique<ScopedProgramFolder>(dir.str(), exeName); }
  void Ini(const std::string& name, const std::string& content) { WriteFileBytes(dir.file(name), content); }
  void Registry(const std::string& base, const std::string& name, const std::string& value) {
    ASSERT_TRUE(WriteRegistryString(SettingsRegistryKey(base), name, value));
  }
  // A base name without a trace reads as the empty string, so a test can show that nothing was
  // written there.
  std::string Trace(const std::string& base) { return ReadRegistryString(SettingsRegistryKey(base), "LastTrace"); }
  void TearDown() override {
    // InitProcessSettings hands the main string to the event log and the settings cache too, so
    // all three are emptied; otherwise a later test would start with this one's database.
    MainConnectionString.clear();
    SetEventLogDatabase("");
    SetConfigDatabase("");
  }

  // Declared first because registry is built from it. Members are destroyed in reverse order, so
  // the folder also outlives the other two.
  TempDir dir;
  ScopedRegistryFolder registry{dir.file("registry")};
  std::unique_ptr<ScopedProgramFolder> exe_;
};

TEST_F(ProcessSettingsTest, MainStringFallsBackToTheRegistry) {
  UseExe("Planner.exe");
  Ini("planner.INI", "[Database]\nConnectionStringComm=comm\n");
  Registry("planner", "ConnectionString", "Data Source=/r/main.mdb");
  EXPECT_EQ(GetConnectionString(), "Data Source=/r/main.mdb");
  // This call reads the file again, so nothing is cached, and its value now wins over the registry
  // although section and key are in another letter case.
  Ini("planner.INI", "[DATABASE]\nconnectionstring=Data Source=/i/main.mdb\n");
  EXPECT_EQ(GetConnectionString(), "Data Source=/i/main.mdb");
}

TEST_F(ProcessSettingsTest, SettingsFileIsFoundWithoutRegardToCase) {
  UseExe("tarnivo");
  Ini("TARNIVO.INI", "[Database]\nConnectionString=Data Source=/x/TARNIVO.MDB\n");
  EXPECT_EQ(GetConnectionString(), "Data Source=/x/TARNIVO.MDB");
}

TEST_F(ProcessSettingsTest, ServerExecutableReadsItsMainStringElsewhere) {
  UseExe("ws_orvane_test.exe");
  // The [Map] values come from this file along with the main string. The executable's own file
  // supplies the other three, and its entry "ignored" shows that it has no say in the main one.
  Ini("ORVANE.INI", "[Database]\nConnectionString=main-from-orvane\n[Map]\nLocateIp=127.0.0.1\nLocatePort=8080\n");
  Ini("ws_orvane_test.INI",
      "[Database]\nConnectionString=ignored\nConnectionStringComm=comm-own\n"
      "[Addresses]\nConnectionString=addr-own\n[Matrix]\nConnectionString=matrix-own\n");
  InitProcessSettings();
  EXPECT_EQ(MainConnectionString, "main-from-orvane");
  // The event log and the settings cache are handed the main database.
  EXPECT_EQ(SetEventLogDatabase(""), "main-from-orvane");
  EXPECT_EQ(SetConfigDatabase(""), "main-from-orvane");
  EXPECT_EQ(CommConnectionString, "comm-own");
  EXPECT_EQ(AddressesConnectionString, "addr-own");
  EXPECT_EQ(MatrixConnectionString, "matrix-own");
  EXPECT_EQ(LocateIp, "127.0.0.1");
  EXPECT_EQ(LocatePort, "8080");
  // The trace goes under the executable's own base name, not under the name that supplied the main
  // string.
  EXPECT_NE(Trace("ws_orvane_test").find(" Connection=main-from-orvane"), std::string::npos);
  EXPECT_EQ(Trace("ORVANE"), "");
}

TEST_F(ProcessSettingsTest, OrvaneTestPokraReadsItsOwnUpperCaseFile) {
  UseExe("orvanetestpokra.exe");
  Ini("ORVANETESTPOKRA.INI", "[Database]\nConnectionString=pokra-main\n");
  EXPECT_EQ(GetConnectionString(), "pokra-main");
}

TEST_F(ProcessSettingsTest, ReaderFallbacks) {
  UseExe("tarnivo");
  Ini("tarnivo.INI", "[Database]\nConnectionString=main\n");
  Registry("tarnivo", "ConnectionString", "from-registry");
  InitProcessSettings();
  EXPECT_EQ(MainConnectionString, "main");
  EXPECT_EQ(CommConnectionString, "main");       // no ConnectionStringComm
  EXPECT_EQ(AddressesConnectionString, "main");  // read again from the file
  EXPECT_EQ(MatrixConnectionString, "");         // no fallback

  // Comm with neither its key nor a main string: the main reader runs (here the registry).
  Ini("tarnivo.INI", "[Other]\nX=1\n");
  // Without this the comm reader would return the main string still in memory and not reach the
  // registry.
  MainConnectionString.clear();
  EXPECT_EQ(GetConnectionStringComm(), "from-registry");
  EXPECT_EQ(GetAddressesConnectionString(), "from-registry");
}

TEST_F(ProcessSettingsTest, NothingConfiguredGivesEmptyStrings) {
  UseExe("tarnivo");
  InitProcessSettings();
  EXPECT_EQ(MainConnectionString, "");
  EXPECT_EQ(CommConnectionString, "");
  EXPECT_EQ(AddressesConnectionString, "");
  EXPECT_EQ(MatrixConnectionString, "");
  EXPECT_EQ(LocateIp, "");
  // The trace is still written: the start was reached.
  EXPECT_NE(Trace("tarnivo").find(" Connection="), std::string::npos);
}

TEST_F(ProcessSettingsTest, StartFillsEveryValueAndTracesWithoutPassword) {
  UseExe("Planner.exe");
  Ini("planner.INI",
      "[Database]\nConnectionString=Provider=P;Data Source=/d/orvanev2.mdb;Jet OLEDB:Database Password=hunter2\n");
  // The fixed time makes the whole trace comparable; 4 March 2026 is written day first, as
  // 04/03/2026.
  ScopedNow clock(EncodeDateTime(2026, 3, 4, 5, 6, 7, 0));
  InitProcessSettings();
  // The derived strings keep the password; the trace checked below ends right after "Password=".
  EXPECT_EQ(PrevConnectionString, "Provider=P;Data Source=/d/ORVANE_PREV.MDB;Jet OLEDB:Database Password=hunter2");
  EXPECT_EQ(RealisedConnectionString,
            "Provider=P;Data Source=/d/ORVANE_REALISE.MDB;Jet OLEDB:Database Password=hunter2");
  const std::string trace = Trace("planner");
  EXPECT_EQ(trace.find("hunter2"), std::string::npos) << trace;
  EXPECT_EQ(trace,
            "04/03/2026 05:06:07 Connection=Provider=P;Data Source=/d/orvanev2.mdb;Jet OLEDB:Database Password=");
  EXPECT_EQ(ProcessId, GetCurrentProcessId());
  EXPECT_EQ(ExeFileName, "Planner.exe");
  EXPECT_EQ(BaseColors[1], RGBToColor(0, 0, 255));
  EXPECT_EQ(ColorRed(BaseColors[15]), 128);
  EXPECT_EQ(ExtraColors[19], RGBToColor(255, 64, 192));
}

TEST_F(ProcessSettingsTest, SettingsCacheStartsFirst) {
  UseExe("tarnivo");
  // Static, so the lambda can name it without a capture.
  static std::string seenMain;
  seenMain = "unset";
  // "unset" would remain if the hook did not run, and "stale" would show if the start had not yet
  // emptied the main string.
  MainConnectionString = "stale";
  SettingsCacheStartHook = [] { seenMain = MainConnectionString; };
  InitProcessSettings();
  // The hook is process-wide and would otherwise run in later tests.
  SettingsCacheStartHook = nullptr;
  EXPECT_EQ(seenMain, "");  // before any connection string was read
}

TEST(Sessions, CopiesIgnoreNull) {
  TZYLSession s;
  s.SessionId = 5;
  s.UserId = 9;
  TZYLSessionEx ex;
  ex.Assign(&s);
  EXPECT_EQ(ex.SessionId, 5);
  EXPECT_EQ(ex.UserId, 9);
  // A bare nullptr would fit both pointer overloads, so each cast picks one.
  ex.Assign(static_cast<const TZYLSession*>(nullptr));
  ex.Assign(static_cast<const TZYLSessionEx*>(nullptr));
  ex.AssignTo(nullptr);
  EXPECT_EQ(ex.UserId, 9);
  auto copy = ex.GetSession();
  EXPECT_EQ(copy->SessionId, 5);
  EXPECT_EQ(copy->UserId, 9);
  TZYLSession other;
  other.Assign(*copy);
  EXPECT_EQ(other.UserId, 9);

  // On the wire: SessionId then UserId.
  const auto& info = TZYLSession::TypeInfo();
  ASSERT_EQ(info.members.size(), 2u);
  EXPECT_EQ(info.members[0].sXmlName, "SessionId");
  EXPECT_EQ(info.members[1].sXmlName, "UserId");
  // Enum values are written by name, so renaming one changes the wire text; adding one changes the
  // count of 20 below.
  EXPECT_EQ(EnumToXml(EnumTypeInfo(pitEquipmentOther), pitEquipmentOther), "pitEquipmentOther");
  EXPECT_EQ(EnumTypeInfo(pitNone).values.size(), 20u);
}

}  // namespace
}  // namespace tarnivo
