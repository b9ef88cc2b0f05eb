/*
 * Checks how a workstation's settings file becomes the fields of the data module and of the main
 * settings, and what is written back to it. Read puts a tarnivo.ini into the fixture's temporary
 * directory and runs ReadSettingsIni on it; the tests then compare the fields that it filled.
 * Reading can also write: default connection strings and the protected form of a clear password go
 * into the file, so several tests look at its content and its permissions too.
 */
#include "data/workstation_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "data/d_data.h"
#include "platform/data_protection.h"
#include "platform/ini_file.h"
#include "planning/u_planif_basis_log.h"
#include "services/ttw_transport.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// dm and main serve all the reads of one test, so a later Read also shows that a key no longer in
// the file puts its field back to the default.
class WorkstationSettingsTest : public test::DatabaseTest {
protected:
  std::string IniFile() const { return dir.file("tarnivo.ini"); }
  // Replaces the whole content, so a key stored by an earlier read is gone again.
  void Read(const std::string& sContent) {
    test::WriteFileBytes(IniFile(), sContent);
    ReadSettingsIni(dm, main);
  }
  // Without a log file the text is empty, so a search in it finds nothing instead of failing on
  // the open.
  std::string Log() const {
    const std::string sFile = dir.file(kPlanifLogFileName);
    return std::filesystem::exists(sFile) ? test::ReadFileBytes(sFile) : std::string();
  }
  static unsigned Mode(const std::string& sFile) {
    // stat follows a link, so for a linked file the mode is that of its target. If stat fails, the
    // zeroed struct gives 0, which no comparison with 0600 accepts.
    struct stat st {};
    ::stat(sFile.c_str(), &st);
    return st.st_mode & 0777;
  }
  TdmData dm;
  TMainSettings main;
};

TEST_F(WorkstationSettingsTest, FilesToSettings) {
  // The three keys of a whole account. The case that leaves out the password gets tesNone in spite
  // of its type 2.
  const std::string kAccount = "[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\nPassword=pw\r\n";
  struct Case {
    const char* sName;
    std::string sContent;
    // An absent or out-of-range Type counts as 2. With a whole account that gives tesTomTom, as
    // for Type=7; without one it gives tesNone, as for the empty file. Type 1 does not look at the
    // account.
    TTypeEmbeddedSystem eSystem;
    // Active=1 is not enough: it stays false as long as no input folder is given.
    bool bAutoImport;
    // A folder gets a trailing slash if it has none: /data/in becomes /data/in/, while /data/in/
    // stays as it is. If the input folder stands alone, the output folder takes its value.
    std::string sInput, sOutput;
    // The text ends at the first comma, and what follows is the action: "Refus, colis abîmé,1"
    // gives "Refus" with mmaNone, as the rest is not 1. Gaps and empty entries are skipped, and
    // Message4 lies beyond a count of 3. Under the huge count, message2 comes before Message10,
    // the later Message2 does not replace it, and Message02, Message-1 and Message are not taken
    // as numbered keys.
    std::vector<std::pair<std::string, TMissionMessageAction>> messages;
  } cases[] = {
      {"empty file", "", tesNone, false, "", "", {}},
      {"type 2 with the whole account", "[Embedded System]\r\nType=2\r\n" + kAccount, tesTomTom, false, "", "", {}},
      {"type 2 without a password",
       "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n",
       tesNone,
       false,
       "",
       "",
       {}},
      {"type absent, account whole", kAccount, tesTomTom, false, "", "", {}},
      {"type 1 needs no account", "[Embedded System]\r\nType=1\r\n", tesOrvaneFleet, false, "", "", {}},
      {"type out of range", "[Embedded System]\r\nType=7\r\n" + kAccount, tesTomTom, false, "", "", {}},
      {"auto import without an input folder",
       "[AutoImport]\r\nActive=1\r\nStepOutputDir=/data/out\r\n",
       tesNone,
       false,
       "",
       "/data/out/",
       {}},
      {"auto import, results beside the input",
       "[AutoImport]\r\nActive=1\r\nStepInputDir=/data/in\r\n",
       tesNone,
       true,
       "/data/in/",
       "/data/in/",
       {}},
      {"auto import off, both folders",
       "[AutoImport]\r\nActive=0\r\nStepInputDir=/data/in/\r\nStepOutputDir=/data/out\r\n",
       tesNone,
       false,
       "/data/in/",
       "/data/out/",
       {}},
      {"a message number missing",
       "[MissionMessage]\r\nMessageNb=3\r\nMessage1=Client absent,1\r\nMessage3=Livré,0\r\nMessage4=au-delà,1\r\n",
       tesNone,
       false,
       "",
       "",
       {{"Client absent", mmaRegeocode}, {"Livré", mmaNone}}},
      {"a comma inside the text",
       "[MissionMessage]\r\nMessageNb=2\r\nMessage1=Refus, colis abîmé,1\r\nMessage2=\r\n",
       tesNone,
       false,
       "",
       "",
       {{"Refus", mmaNone}}},
      // A count is never trusted: the keys the file holds are read, in their numbers' order.
      {"a count of 2^31 - 1",
       "[MissionMessage]\r\nMessageNb=2147483647\r\nMessage10=Dix,0\r\nmessage2=Deux,1\r\nMessage02=zéro,0\r\n"
       "Message2=autre,0\r\nMessage-1=moins,0\r\nMessage=rien,0\r\n",
       tesNone,
       false,
       "",
       "",
       {{"Deux", mmaRegeocode}, {"Dix", mmaNone}}},
      {"a negative count", "[MissionMessage]\r\nMessageNb=-5\r\nMessage1=Un,0\r\n", tesNone, false, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    Read(c.sContent);
    EXPECT_EQ(dm.tesEmbeddedSystem, c.eSystem);
    EXPECT_EQ(main.FbAutoImport, c.bAutoImport);
    EXPECT_EQ(main.FsStepInputDir, c.sInput);
    EXPECT_EQ(main.FsStepOutputDir, c.sOutput);
    // Has to stop the test on a difference, as the loop uses one index for both lists.
    ASSERT_EQ(dm.RefMissionMessage.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(dm.RefMissionMessage[i]->sMessage, c.messages[i].first);
      EXPECT_EQ(dm.RefMissionMessage[i]->Action, c.messages[i].second);
    }
  }
}

TEST_F(WorkstationSettingsTest, NumbersOptionsAndTheirDefaults) {
  // The values compared next are thus the defaults of keys that the file does not hold.
  Read("");
  EXPECT_EQ(main.iDbNbDaysRetention, 2);
  EXPECT_FALSE(dm.FbAdjustSuspect);
  EXPECT_FALSE(dm.FbAdjustSuspectFinal);
  EXPECT_EQ(dm.FiRayonDepots, 20000);
  EXPECT_EQ(dm.timmIdentifyMissionMode, timmID);
  Read(
      "[Database]\r\nLogMissionDaysRetention=9\r\n[Planification]\r\nAdjustSuspect=1\r\nAdjustSuspectFinal=2\r\n"
      "RayonDepots=5000\r\n[Embedded System]\r\nIdentifyMissionMode=1\r\n[TomTomConnect]\r\nPrefix=AC\r\n");
  EXPECT_EQ(main.iDbNbDaysRetention, 9);
  EXPECT_TRUE(dm.FbAdjustSuspect);
  // AdjustSuspectFinal=2 reads as false, while AdjustSuspect=1 just above reads as true.
  EXPECT_FALSE(dm.FbAdjustSuspectFinal);
  EXPECT_EQ(dm.FiRayonDepots, 5000);
  EXPECT_EQ(dm.timmIdentifyMissionMode, timmCode);
  EXPECT_EQ(dm.sTTWPrefix, "AC");
}

TEST_F(WorkstationSettingsTest, TheAuthorityOfWebfleetAndItsRelayIsTheSettingsFiles) {
  // The transport settings are reached through free functions and not through dm, so they outlast
  // this test. They are saved here and put back on its last line.
  const TTWTransportSettings before = TTWTransport();
  Read("[TomTomConnect]\r\nCaFile=/etc/tarnivo/ca.pem\r\n");
  EXPECT_EQ(TTWTransport().sCaFile, "/etc/tarnivo/ca.pem");
  // Reading the authority leaves the other transport settings alone, here the receive time-out.
  EXPECT_EQ(TTWTransport().iReceiveTimeoutMs, before.iReceiveTimeoutMs);
  Read("");
  EXPECT_EQ(TTWTransport().sCaFile, "");  // the system's
  SetTTWTransport(before);
}

TEST_F(WorkstationSettingsTest, AMalformedNumberTakesItsDefaultAndTheLaterKeysAreRead) {
  // RayonDepots holds the letter O among its zeros, which makes 1O00 no number. A sound key stands
  // after each bad one, to show that the reading goes on.
  Read(
      "[Database]\r\nLogMissionDaysRetention=deux\r\n[Planification]\r\nRayonDepots=1O00\r\nAdjustSuspect=1\r\n"
      "[Embedded "
      "System]\r\nType=x\r\nIdentifyMissionMode=1\r\n[MissionMessage]\r\nMessageNb=1\r\nMessage1=Livré,0\r\n");
  EXPECT_EQ(main.iDbNbDaysRetention, 2);
  EXPECT_EQ(dm.FiRayonDepots, 20000);
  EXPECT_TRUE(dm.FbAdjustSuspect);
  EXPECT_EQ(dm.tesEmbeddedSystem, tesNone);  // the default 2, without an account
  EXPECT_EQ(dm.timmIdentifyMissionMode, timmCode);
  EXPECT_EQ(dm.RefMissionMessage.size(), 1u);
  const std::string sLog = Log();
  // Each malformed number is logged under its section and key.
  for (const char* sKey :
       {"[Database] LogMissionDaysRetention", "[Planification] RayonDepots", "[Embedded System] Type"})
    EXPECT_NE(sLog.find(std::string("Echec de lecture fichier INI : ") + sKey), std::string::npos) << sKey;
  // The log names the key but does not quote the value that could not be read.
  EXPECT_EQ(sLog.find("deux"), std::string::npos);
}

TEST_F(WorkstationSettingsTest, EmptyConnectionStringsGetTheDatabasesBesideTheProgram) {
  // Covers both ways to have no value: this key is present but empty, the two others checked below
  // are absent.
  Read("[Database]\r\nConnectionString=\r\n");
  // Opened after Read, so it shows what ReadSettingsIni wrote back and not what the test put
  // there.
  const TIniFile file(IniFile());
  for (const auto& [sSection, sKey, sDb] : {std::tuple{"Database", "ConnectionString", "TARNIVO.MDB"},
                                            std::tuple{"Database", "INSEEConnectionString", "INSEE.MDB"},
                                            std::tuple{"Matrix", "ConnectionString", "ORVANE_MATRIX.MDB"}}) {
    const std::string sValue = file.ReadString(sSection, sKey);
    EXPECT_NE(sValue.find("Data Source=" + dir.str() + "/" + sDb), std::string::npos) << sValue;
  }
  // The string in use is the one that was stored, so the next start connects to the same database.
  EXPECT_EQ(MainConnectionString, file.ReadString("Database", "ConnectionString"));
}

TEST_F(WorkstationSettingsTest, AClearPasswordSignsInAndIsStoredProtected) {
  Read("[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\nPassword=s3cret\r\n");
  // The first reading hands the clear password to the module and, in the same pass, replaces it in
  // the file by its protected form.
  EXPECT_EQ(dm.sTTWPwd, "s3cret");
  EXPECT_EQ(dm.tesEmbeddedSystem, tesTomTom);
  const std::string sStored = TIniFile(IniFile()).ReadString("TomTomConnect", "Password");
  EXPECT_TRUE(IsProtectedText(sStored));
  // Searches the raw bytes, so a clear copy left under another key or in a comment would be found
  // as well.
  EXPECT_EQ(test::ReadFileBytes(IniFile()).find("s3cret"), std::string::npos);
  EXPECT_EQ(Mode(IniFile()), 0600u);
  // Read again from its protected form; later writes keep the file its owner's only.
  dm.sTTWPwd.clear();
  ReadSettingsIni(dm, main);
  EXPECT_EQ(dm.sTTWPwd, "s3cret");
  // A text already protected is not protected a second time: the stored value stays the same.
  EXPECT_EQ(TIniFile(IniFile()).ReadString("TomTomConnect", "Password"), sStored);
  WriteGuiIni(IniFile(), "a", "b", "English");
  EXPECT_EQ(Mode(IniFile()), 0600u);
}

TEST_F(WorkstationSettingsTest, APasswordProtectedForAnotherUserReadsAsNoneAndStaysAsItIs) {
  // Protected with the present key, which the next line overwrites with 32 other bytes. From then
  // on the text cannot be read back, as if another user had protected it.
  const std::string sForeign = ProtectText("s3cret");
  test::WriteFileBytes(DataProtectionKeyFile(), std::string(32, 'z'));
  Read("[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\nPassword=" + sForeign +
       "\r\n");
  EXPECT_EQ(dm.sTTWPwd, "");
  // Without its password the account is incomplete, so type 2 falls back to tesNone.
  EXPECT_EQ(dm.tesEmbeddedSystem, tesNone);
  // A password that cannot be read is neither emptied nor protected again, so it stays readable
  // for the holder of its key.
  EXPECT_EQ(TIniFile(IniFile()).ReadString("TomTomConnect", "Password"), sForeign);
  EXPECT_NE(Log().find("Echec de lecture fichier INI"), std::string::npos);
}

// A settings file its owner linked elsewhere stays a link: what the program writes (the default
// connection strings, a password protected at its first reading) goes to the file it names,
// which is then the owner's only; a file the program creates is so from the start.
TEST_F(WorkstationSettingsTest, ALinkedFileIsWrittenThroughAndKeptPrivate) {
  test::TempDir elsewhere;
  const std::string sReal = elsewhere.file("poste.ini");
  test::WriteFileBytes(sReal,
                       "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n"
                       "Password=s3cret\r\n");
  // Starts out readable by all, so the 0600 checked below must come from the program's own write.
  ASSERT_EQ(chmod(sReal.c_str(), 0644), 0);
  ASSERT_EQ(symlink(sReal.c_str(), IniFile().c_str()), 0);
  ReadSettingsIni(dm, main);
  EXPECT_EQ(dm.sTTWPwd, "s3cret");
  EXPECT_TRUE(std::filesystem::is_symlink(IniFile()));
  const std::string sContent = test::ReadFileBytes(sReal);
  EXPECT_EQ(sContent.find("s3cret"), std::string::npos);
  // Tells a password stored in protected form from one that was simply removed, which the check
  // above would let pass.
  EXPECT_NE(sContent.find("Password=enc1:"), std::string::npos);
  EXPECT_NE(sContent.find("ConnectionString="), std::string::npos);
  EXPECT_EQ(Mode(sReal), 0600u);

  // Removes the link and not its target, so the next reading finds no settings file.
  std::filesystem::remove(IniFile());
  // Under a mask of 022 a plain creation gives 0644, so 0600 shows that the program sets the mode
  // itself. The mask belongs to the whole process and is put back right after the call.
  const mode_t mask = umask(022);
  ReadSettingsIni(dm, main);  // creates the file with the default connection strings
  umask(mask);
  // Must hold before the mode is compared, as Mode cannot tell an absent file from one with no
  // permissions.
  ASSERT_TRUE(std::filesystem::exists(ProgramSettingsFile()));
  EXPECT_EQ(Mode(ProgramSettingsFile()), 0600u);
}

TEST_F(WorkstationSettingsTest, WrittenPasswordMakesANewFileTheOwnersOnly) {
  // Called without a Read before it, so the write has to create the file.
  WriteTTWPassword(IniFile(), "neuf");
  EXPECT_EQ(Mode(IniFile()), 0600u);
  EXPECT_EQ(UnprotectText(TIniFile(IniFile()).ReadString("TomTomConnect", "Password")), "neuf");
}

TEST_F(WorkstationSettingsTest, LastLoginAndDisplayOption) {
  // Read before the test writes a file: empty names, French and an option that is off are the
  // defaults.
  TGuiIni gui = ReadGuiIni(IniFile());
  EXPECT_EQ(gui.sLastAccount, "");
  EXPECT_EQ(gui.sLastUserLogin, "");
  EXPECT_EQ(gui.sLastLanguage, "Français");
  EXPECT_FALSE(ReadFirstLastRoute(IniFile()));
  test::WriteFileBytes(IniFile(), "; poste 3\r\n[Display]\r\nFirstLastRoute=1\r\n");
  WriteGuiIni(IniFile(), "ACME", "dupont", "English");
  gui = ReadGuiIni(IniFile());
  EXPECT_EQ(gui.sLastAccount, "ACME");
  EXPECT_EQ(gui.sLastUserLogin, "dupont");
  EXPECT_EQ(gui.sLastLanguage, "English");
  EXPECT_TRUE(ReadFirstLastRoute(IniFile()));
  // Compares the whole file: the write appends its own section and leaves the comment, the other
  // section and their order as they were.
  EXPECT_EQ(test::ReadFileBytes(IniFile()),
            "; poste 3\r\n[Display]\r\nFirstLastRoute=1\r\n[GUI]\r\nLastAccount=ACME\r\nLastUserLogin=dupont\r\n"
            "LastLanguage=English\r\n");
}

}  // namespace
}  // namespace tarnivo
