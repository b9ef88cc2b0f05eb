#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace tarnivo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

class IniFileTest : public ::testing::Test {
protected:
  // A settings file as a person would leave it: comments, blank lines, odd case and spacing.
  void SetUp() override {
    WriteFileBytes(file,
                   "; settings\r\n"
                   "[Database]\r\n"
                   "ConnectionString = Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\T\\TARNIVO.MDB \r\n"
                   "; keep me\r\n"
                   "Empty=\r\n"
                   "Quoted=\"a;b\"\r\n"
                   "Count=12\r\n"
                   "Hex=0x1F\r\n"
                   "Bad=12a\r\n"
                   "\r\n"
                   "[GUI]\r\n"
                   "Language=FR\r\n"
                   "language=EN\r\n"
                   "[gui]\r\n"
                   "Other=1\r\n");
  }
  TempDir dir;
  std::string file = dir.file("tarnivo.ini");
};

TEST_F(IniFileTest, ReadsWithoutRegardToCase) {
  TIniFile ini(file);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Database", "ConnectionString", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\T\\TARNIVO.MDB"},
      {"DATABASE", "connectionstring", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\T\\TARNIVO.MDB"},
      {"Database", "Quoted", "\"a;b\""},  // verbatim, quotes kept
      {"Database", "Empty", ""},
      {"gui", "LANGUAGE", "FR"},   // the first of two keys
      {"GUI", "Other", "<none>"},  // only the first of two sections is read
      {"Database", "Missing", "<none>"},
      {"Missing", "Language", "<none>"},
      {"Database", "; keep me", "<none>"},  // comments are no keys
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(ini.ReadString("Database", "Missing"), "");
  EXPECT_TRUE(ini.ValueExists("database", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("Database", "Missing"));
  EXPECT_TRUE(ini.SectionExists("gui"));
  EXPECT_FALSE(ini.SectionExists("Matrix"));
}

TEST_F(IniFileTest, TypedReads) {
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("Database", "Count", -1), 12);
  EXPECT_EQ(ini.ReadInteger("Database", "Hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Database", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Database", "Empty", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Database", "Missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Database", "Count", false));
  EXPECT_FALSE(ini.ReadBool("GUI", "Missing", false));
  EXPECT_TRUE(ini.ReadBool("GUI", "Language", true));  // not an integer: the default
  ini.WriteString("Num", "A", "12,5");
  ini.WriteString("Num", "B", "0x");
  ini.WriteString("Num", "Big", "0xFFFFFFFF");
  EXPECT_EQ(ini.ReadFloat("Num", "A", 0), 12.5);
  EXPECT_EQ(ini.ReadFloat("Num", "Missing", 1.5), 1.5);
  EXPECT_EQ(ini.ReadInteger("Num", "B", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Num", "Big", 0), -1);
  EXPECT_EQ(ini.ReadInt64("Num", "Big", 0), 4294967295);
  ini.WriteFloat("Num", "F", 0.25);
  ini.WriteBool("Num", "T", true);
  ini.WriteInteger("Num", "I", -3);
  EXPECT_EQ(ini.ReadString("Num", "F"), "0.25");
  EXPECT_EQ(ini.ReadString("Num", "T"), "1");
  EXPECT_EQ(ini.ReadInteger("Num", "I", 0), -3);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine) {
  TIniFile ini(file);
  ini.WriteString("DATABASE", "connectionstring", "Data Source=/x/TARNIVO.MDB");  // replaced in place
  ini.WriteString("Database", "New", "v");             // after the section's last key, before the blank
  ini.WriteString("Matrix", "ConnectionString", "m");  // a new section at the end
  EXPECT_EQ(ReadFileBytes(file),
            "; settings\r\n"
            "[Database]\r\n"
            "ConnectionString=Data Source=/x/TARNIVO.MDB\r\n"
            "; keep me\r\n"
            "Empty=\r\n"
            "Quoted=\"a;b\"\r\n"
            "Count=12\r\n"
            "Hex=0x1F\r\n"
            "Bad=12a\r\n"
            "New=v\r\n"
            "\r\n"
            "[GUI]\r\n"
            "Language=FR\r\n"
            "language=EN\r\n"
            "[gui]\r\n"
            "Other=1\r\n"
            "[Matrix]\r\n"
            "ConnectionString=m\r\n");
  // A second object on the same file sees the writes at once.
  EXPECT_EQ(TIniFile(file).ReadString("matrix", "CONNECTIONSTRING"), "m");
}

TEST_F(IniFileTest, ListsAndDeletes) {
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadSection("GUI"), (std::vector<std::string>{"Language"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Database", "GUI"}));
  EXPECT_EQ(ini.ReadSectionValues("gui"), (std::vector<std::string>{"Language=FR"}));
  std::vector<std::string> keys;
  ini.ReadSection("Database", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"ConnectionString", "Empty", "Quoted", "Count", "Hex", "Bad"}));
  EXPECT_TRUE(ini.ReadSection("Missing").empty());

  ini.DeleteKey("gui", "LANGUAGE");  // both spellings go
  EXPECT_FALSE(ini.ValueExists("GUI", "Language"));
  EXPECT_TRUE(ini.SectionExists("GUI"));
  ini.EraseSection("GUI");  // both sections of that name
  EXPECT_FALSE(ini.SectionExists("GUI"));
  EXPECT_EQ(ini.ReadString("Database", "Count"), "12");
  const std::string before = ReadFileBytes(file);
  ini.DeleteKey("Database", "Missing");
  ini.EraseSection("Missing");
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(before.substr(before.size() - 11), "Bad=12a\r\n\r\n");
}

TEST(IniFile, CreatedOnFirstWrite) {
  TempDir dir;
  TIniFile ini(dir.file("new.ini"));
  EXPECT_EQ(ini.ReadString("GUI", "Login", "none"), "none");
  EXPECT_FALSE(ini.SectionExists("GUI"));
  ini.WriteString("GUI", "Login", "dupont");
  ini.WriteString("GUI", "Account", "");
  EXPECT_EQ(ReadFileBytes(dir.file("new.ini")), "[GUI]\r\nLogin=dupont\r\nAccount=\r\n");
  EXPECT_THROW(TIniFile(dir.file("no/folder.ini")).WriteString("A", "B", "C"), EIniFileException);
}

// The settings file is the user's: a link is written through, a new file and a file holding a
// password are the owner's only.
TEST(IniFile, ALinkedFileIsWrittenThroughAndAPasswordMakesItPrivate) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string sReal = dir.file("real/tarnivo.ini");
  WriteFileBytes(sReal, "[GUI]\r\nLastAccount=a\r\n");
  ASSERT_EQ(chmod(sReal.c_str(), 0644), 0);
  std::filesystem::create_symlink(sReal, dir.file("tarnivo.ini"));
  TIniFile ini(dir.file("tarnivo.ini"));
  ini.WriteString("GUI", "LastAccount", "b");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("tarnivo.ini")));
  EXPECT_EQ(ReadFileBytes(sReal), "[GUI]\r\nLastAccount=b\r\n");
  EXPECT_EQ(test::FileMode(sReal), 0644u);
  ini.WriteString("TomTomConnect", "Password", "enc1:AAAA");
  EXPECT_EQ(test::FileMode(sReal), 0600u);
  EXPECT_EQ(ini.ReadString("TomTomConnect", "Password"), "enc1:AAAA");

  const mode_t mask = umask(022);
  TIniFile(dir.file("new.ini")).WriteString("GUI", "LastAccount", "a");
  umask(mask);
  EXPECT_EQ(test::FileMode(dir.file("new.ini")), 0600u);
}

TEST(IniFile, HeldWritesChangeTheFileOnceAndSectionsReadInOnePass) {
  TempDir dir;
  const std::string file = dir.file("t.ini");
  WriteFileBytes(file, "[M]\r\nMessage2=b\r\nMESSAGE2=ignored\r\nMessage1= a \r\n[M]\r\nMessage3=c\r\n");
  TIniFile ini(file);
  ini.BeginUpdate();
  ini.WriteString("M", "Message4", "d");
  ini.WriteString("N", "K", "1");
  EXPECT_EQ(ini.ReadString("N", "K"), "1");  // what is held reads back
  EXPECT_EQ(TIniFile(file).ReadString("N", "K", "none"), "none");
  ini.UpdateFile();
  EXPECT_EQ(TIniFile(file).ReadString("N", "K"), "1");
  // The first section of the name, each key once as ReadString finds it.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Message2", "b"}, {"Message1", "a"}, {"Message4", "d"}};
  EXPECT_EQ(ini.ReadSectionPairs("m"), pairs);
  EXPECT_EQ(ini.ReadSectionValues("M"), (std::vector<std::string>{"Message2=b", "Message1=a", "Message4=d"}));
  // Nothing held, nothing written.
  const std::string sBefore = ReadFileBytes(file);
  ini.BeginUpdate();
  ini.UpdateFile();
  EXPECT_EQ(ReadFileBytes(file), sBefore);
}

// A long line (a pasted list, a log caught in the file) made every key's read split it again.
TEST(IniFile, AFileIsSplitOnceForAllItsKeysUntilItChanges) {
  TempDir dir;
  const std::string file = dir.file("tarnivo.ini");
  std::string sText = "[Big]\r\nLine=" + std::string(100000, 'x') + "\r\n[Keys]\r\n";
  for (int i = 0; i < 100; ++i) sText += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteFileBytes(file, sText);
  const std::uint64_t iBefore = IniFileSplits();
  for (int iObject = 0; iObject < 3; ++iObject) {
    const TIniFile ini(file);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ini.ReadInteger("Keys", "K" + std::to_string(i), -1), i);
    EXPECT_TRUE(ini.ValueExists("Big", "Line"));
  }
  EXPECT_EQ(IniFileSplits() - iBefore, 1u);

  // Whoever changes it, every read after sees the change: a write of this process, another
  // program's write of the same size at once, a file put in its place.
  TIniFile(file).WriteString("Keys", "K1", "11");
  EXPECT_EQ(TIniFile(file).ReadString("Keys", "K1"), "11");
  sText = ReadFileBytes(file);
  std::string sSameSize = sText;
  sSameSize.replace(sSameSize.find("K2=2"), 4, "K2=3");
  WriteFileBytes(file, sSameSize);
  EXPECT_EQ(TIniFile(file).ReadString("Keys", "K2"), "3");
  WriteFileBytes(dir.file("new.ini"), "[Keys]\r\nK2=4\r\n");
  std::filesystem::rename(dir.file("new.ini"), file);
  EXPECT_EQ(TIniFile(file).ReadString("Keys", "K2"), "4");
  std::filesystem::remove(file);
  EXPECT_EQ(TIniFile(file).ReadString("Keys", "K2", "none"), "none");
}

TEST(IniFile, AFileThatCantBeReadIsNotOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  TempDir dir;
  const std::string file = dir.file("locked.ini");
  WriteFileBytes(file, "[A]\r\nx=1\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);  // write-only
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("A", "x", "none"), "none");
  EXPECT_THROW(ini.WriteString("A", "y", "2"), EIniFileException);
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\nx=1\r\n");
}

TEST(IniFile, KeepsTheFileEncodingAndLineBreaks) {
  TempDir dir;
  const std::string file = dir.file("ansi.ini");
  WriteFileBytes(file, "[Export]\nFolder=C:\\Export\\R\xE9sultats\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("Export", "Folder"), "C:\\Export\\Résultats");
  ini.WriteString("Export", "Name", "Réf");
  EXPECT_EQ(ReadFileBytes(file),
            "[Export]\nFolder=C:\\Export\\R\xE9sultats\nName=R\xE9"
            "f\n");
  const std::string bom = dir.file("bom.ini");
  WriteFileBytes(bom, "\xEF\xBB\xBF[A]\r\nx=é\r\n");
  TIniFile(bom).WriteString("A", "y", "€");
  EXPECT_EQ(ReadFileBytes(bom), "\xEF\xBB\xBF[A]\r\nx=é\r\ny=€\r\n");
}

// Every section and "section/key=value" the file reads as, but the one key given.
std::vector<std::string> ReadsOtherThan(const TIniFile& ini, const std::string& sSection, const std::string& sKey) {
  std::vector<std::string> reads;
  for (const std::string& section : ini.ReadSections()) {
    reads.push_back("[" + section + "]");
    for (const std::string& key : ini.ReadSection(section))
      if (!SameText(section, sSection) || !SameText(key, sKey))
        reads.push_back(section + "/" + key + "=" + ini.ReadString(section, key));
  }
  return reads;
}

// Writing one value changes the bytes of its own line and nothing else, so no other line reads
// otherwise after the write, whatever encodings and line breaks the file mixes.
TEST(IniFile, AWriteChangesOnlyTheLineItWrites) {
  const auto utf16le = [](const std::string& s) {
    std::string out = "\xFF\xFE";
    for (char c : s) out += std::string{c, '\0'};
    return out;
  };
  struct Case {
    const char* sName;
    std::string before;
    const char *sSection, *sKey, *sValue;
    std::string after;
  } cases[] = {
      // The only byte that is not UTF-8 goes: the UTF-8 section name still reads as it did.
      {"mixed encodings",
       "[Fran\xC3\xA7"
       "ais]\r\nVille=Orl\xC3\xA9"
       "ans\r\n[Export]\r\nNom=caf\xE9\r\n",
       "Export", "Nom", "x",
       "[Fran\xC3\xA7"
       "ais]\r\nVille=Orl\xC3\xA9"
       "ans\r\n[Export]\r\nNom=x\r\n"},
      {"mixed line breaks", "[A]\r\nx=1\ny=2\rz=3", "A", "y", "5", "[A]\r\nx=1\ny=5\rz=3"},
      {"after a last line without a break", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"stray byte under a UTF-8 mark", "\xEF\xBB\xBF[A]\r\nx=\xFF\r\ny=1\r\n", "A", "y", "2",
       "\xEF\xBB\xBF[A]\r\nx=\xFF\r\ny=2\r\n"},
      // Outside the code page of the file, the line goes out in UTF-8 rather than as "?".
      {"character outside Windows-1252", "[A]\nx=R\xE9sultats\n", "A", "y", "\xC4\x80",
       "[A]\nx=R\xE9sultats\ny=\xC4\x80\n"},
      {"UTF-16", utf16le("[A]\r\nx=1\r\n"), "A", "x", "2", utf16le("[A]\r\nx=2\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TempDir dir;
    const std::string file = dir.file("tarnivo.ini");
    WriteFileBytes(file, c.before);
    TIniFile ini(file);
    const std::vector<std::string> reads = ReadsOtherThan(ini, c.sSection, c.sKey);
    ini.WriteString(c.sSection, c.sKey, c.sValue);
    EXPECT_EQ(ReadFileBytes(file), c.after);
    EXPECT_EQ(ReadsOtherThan(ini, c.sSection, c.sKey), reads);
    EXPECT_EQ(ini.ReadString(c.sSection, c.sKey), c.sValue);
  }
}

TEST(IniFile, RefusesWhatWouldChangeTheFileStructure) {
  TempDir dir;
  TIniFile ini(dir.file("x.ini"));
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "k", "line1\r\n[Other]"},
      {"A", "k", "a\nb"},
      {"A", "k=v", "x"},
      {"A", "", "x"},
      {"A]", "k", "x"},
      {"A\n", "k", "x"},
      {"", "k", "x"},
      {"A", "[B]", "x"},
      {"A", ";c", "x"},
  };
  for (const auto& c : cases) EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.key;
  EXPECT_FALSE(ini.SectionExists("A"));
}

}  // namespace
}  // namespace tarnivo
