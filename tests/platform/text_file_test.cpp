#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(Windows1252, EveryByteOfTheHighHalf) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0x80, "€"}, {0x81, "\xC2\x81"}, {0x82, "‚"},        {0x83, "ƒ"},        {0x84, "„"},        {0x85, "…"},
      {0x86, "†"}, {0x87, "‡"},        {0x88, "ˆ"},        {0x89, "‰"},        {0x8A, "Š"},        {0x8B, "‹"},
      {0x8C, "Œ"}, {0x8D, "\xC2\x8D"}, {0x8E, "Ž"},        {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x91, "‘"},
      {0x92, "’"}, {0x93, "“"},        {0x94, "”"},        {0x95, "•"},        {0x96, "–"},        {0x97, "—"},
      {0x98, "˜"}, {0x99, "™"},        {0x9A, "š"},        {0x9B, "›"},        {0x9C, "œ"},        {0x9D, "\xC2\x9D"},
      {0x9E, "ž"}, {0x9F, "Ÿ"},        {0xA0, "\xC2\xA0"}, {0xE9, "é"},        {0xFF, "ÿ"},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(Win1252ToUtf8(byte), c.utf8) << int(c.byte);
    EXPECT_EQ(Utf8ToWin1252(c.utf8), byte) << int(c.byte);
  }
  // All 256 bytes survive the round trip.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  EXPECT_TRUE(IsValidUtf8(Win1252ToUtf8(all)));
}

TEST(Windows1252, CharactersWithoutACode) {
  EXPECT_EQ(Utf8ToWin1252("a€b😀c中"),
            "a\x80"
            "b?c?");
  EXPECT_EQ(Utf8ToWin1252("x\xE9y", '_'), "x_y");  // invalid UTF-8 is no character either
}

TEST(Utf16, PairsAndBrokenUnits) {
  EXPECT_EQ(Utf16LeToUtf8(std::string("A\0\xE9\0\xAC\x20", 6)), "Aé€");
  EXPECT_EQ(Utf16BeToUtf8(std::string("\0A\x20\xAC", 4)), "A€");
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x3D\xD8\x00\xDE", 4)), "😀");
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x3D\xD8"
                                      "A\0",
                                      4)),
            "\xEF\xBF\xBD"
            "A");                                                     // lone high surrogate
  EXPECT_EQ(Utf16LeToUtf8(std::string("A\0B", 3)), "A\xEF\xBF\xBD");  // odd byte
}

TEST(TextFileRead, EncodingIsTakenFromTheContent) {
  struct Case {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
    const char* text;
  } cases[] = {
      {"utf8", "Cr\xC3\xA9teil\r\n", TTextEncoding::Utf8, "Créteil\r\n"},
      {"utf8 bom",
       "\xEF\xBB\xBF"
       "Cr\xC3\xA9teil",
       TTextEncoding::Utf8Bom, "Créteil"},
      {"ansi", "Cr\xE9teil \x80", TTextEncoding::Windows1252, "Créteil €"},
      {"ansi that looks almost utf8", "\xC3\xA9\xE9", TTextEncoding::Windows1252, "Ã©é"},
      {"utf16le",
       std::string("\xFF\xFE"
                   "C\0r\0\xE9\0",
                   8),
       TTextEncoding::Utf16Le, "Cré"},
      {"utf16be", std::string("\xFE\xFF\0C\0r\0\xE9", 8), TTextEncoding::Utf16Be, "Cré"},
      {"empty", "", TTextEncoding::Utf8, ""},
      {"bom only", "\xEF\xBB\xBF", TTextEncoding::Utf8Bom, ""},
      {"bom with a bad byte",
       "\xEF\xBB\xBF"
       "a\xE9",
       TTextEncoding::Utf8Bom, "a\xEF\xBF\xBD"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string file = dir.file("in.txt");
    WriteFileBytes(file, c.bytes);
    TTextEncoding enc;
    EXPECT_EQ(ReadTextFile(file, enc), c.text) << c.name;
    EXPECT_EQ(enc, c.encoding) << c.name;
  }
}

TEST(TextFileRead, MissingFile) {
  TempDir dir;
  EXPECT_THROW(ReadTextFile(dir.file("none.txt")), EInOutError);
  std::string text = "kept";
  EXPECT_FALSE(TryReadTextFile(dir.file("none.txt"), text));
  EXPECT_EQ(text, "kept");
}

// Whatever the name leads to, the read opens it once and reads from that descriptor only a
// regular file: a FIFO is refused at once instead of holding the thread; a link is refused where
// the reader asks; a file past the reader's limit is refused before it is read.
TEST(TextFileRead, OnlyARegularFileWithinItsLimit) {
  TempDir dir;
  WriteFileBytes(dir.file("plain.txt"), "NOM\r\nA\r\n");
  WriteFileBytes(dir.file("utf16.txt"), std::string("\xFF\xFE"
                                                    "a\0\r\0\n\0b\0\n\0c\0",
                                                    14));
  std::filesystem::create_symlink(dir.file("plain.txt"), dir.file("link.txt"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "folder.txt");
  const TReadOptions noLinks{.bFollowLinks = false};
  struct Case {
    const char* sName;
    TReadOptions options;
    const char* sLines;  // joined with "|"; null when refused
    const char* sError;
  } cases[] = {
      {"plain.txt", {}, "NOM|A", ""},
      {"link.txt", {}, "NOM|A", ""},
      {"link.txt", noLinks, nullptr, "it is a symbolic link"},
      {"fifo.txt", {}, nullptr, "not a regular file"},
      {"folder.txt", {}, nullptr, "not a regular file"},
      {"plain.txt", {.iMaxBytes = 8}, "NOM|A", ""},
      {"plain.txt", {.iMaxBytes = 7}, nullptr, "is too large (more than 7 bytes)"},
      {"plain.txt", {.iMaxLines = 2}, "NOM|A", ""},
      {"plain.txt", {.iMaxLines = 1}, nullptr, "has too many lines (more than 1)"},
      {"utf16.txt", {.iMaxLines = 3}, "a|b|c", ""},
      {"utf16.txt", {.iMaxLines = 2}, nullptr, "has too many lines (more than 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sName) + " " + std::to_string(c.options.bFollowLinks) + " " +
                 std::to_string(c.options.iMaxBytes) + " " + std::to_string(c.options.iMaxLines));
    try {
      const std::vector<std::string> lines = ReadLinesFromFile(dir.file(c.sName), c.options);
      ASSERT_TRUE(c.sLines);
      std::string sJoined;
      for (const std::string& line : lines) sJoined += (sJoined.empty() ? "" : "|") + line;
      EXPECT_EQ(sJoined, c.sLines);
    } catch (const EInOutError& e) {
      EXPECT_FALSE(c.sLines);
      EXPECT_NE(std::string(e.what()).find(c.sError), std::string::npos) << e.what();
      EXPECT_EQ(dynamic_cast<const EFileTooLarge*>(&e) != nullptr, c.options.iMaxBytes != 0);
      EXPECT_EQ(dynamic_cast<const EFileTooManyLines*>(&e) != nullptr, c.options.iMaxLines != 0);
    }
  }
  // A file that tells no size is read to its end.
  EXPECT_NE(ReadTextFile("/proc/self/status").find("Name:"), std::string::npos);
}

// The lines are read a block at a time: whatever stands at a block's edge (a CR LF pair, a
// character of several bytes, the first byte that is not UTF-8 far into the file), they are the
// lines of the whole text.
TEST(TextFileRead, LinesReadByBlocksAreTheLinesOfTheWholeText) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  const auto at = [](std::size_t iOffset, const std::string& sThere, const std::string& sAfter = "B\r\n") {
    return std::string(iOffset, 'a') + sThere + sAfter;
  };
  const struct {
    const char* sName;
    std::string bytes;
  } cases[] = {
      {"CR LF across the edge", at(kBlock - 1, "\r\n")},
      {"CR at the edge, a line after", at(kBlock - 1, "\r", "x\ny")},
      {"CR LF just before the edge", at(kBlock - 2, "\r\n")},
      {"a character across the edge", at(kBlock - 1, "\xC3\xA9\r\n")},
      {"the first ANSI byte in the second block", "d\xC3\xA9j\xC3\xA0\r\n" + at(kBlock, "\xE9")},
      {"a stray byte under a UTF-8 mark", "\xEF\xBB\xBF" + at(kBlock, "\xC3\r\xA9") + "\r\n"},
      {"UTF-16", std::string("\xFF\xFE"
                             "a\0\r\0\n\0b\0",
                             8)},
      {"no final break", at(kBlock + 5, "")},
      {"empty lines", "\n\n\r\r\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    WriteFileBytes(dir.file("lines.txt"), c.bytes);
    EXPECT_EQ(ReadLinesFromFile(dir.file("lines.txt")), SplitLines(DecodeText(c.bytes)));
  }
}

TEST(TextFileWrite, BytesOfEachEncoding) {
  struct Case {
    TTextEncoding encoding;
    std::string bytes;
  } cases[] = {
      {TTextEncoding::Utf8, "\xC3\xA9\xE2\x82\xAC"},
      {TTextEncoding::Utf8Bom, "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC"},
      {TTextEncoding::Windows1252, "\xE9\x80"},
      {TTextEncoding::Utf16Le, std::string("\xFF\xFE\xE9\0\xAC\x20", 6)},
      {TTextEncoding::Utf16Be, std::string("\xFE\xFF\0\xE9\x20\xAC", 6)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string file = dir.file("out.txt");
    WriteTextFile(file, "é€", c.encoding);
    EXPECT_EQ(ReadFileBytes(file), c.bytes) << int(c.encoding);
    EXPECT_EQ(ReadTextFile(file), "é€") << int(c.encoding);
  }
  EXPECT_THROW(WriteTextFile(dir.file("no/such/folder.txt"), "x"), EInOutError);
}

TEST(TextFileWrite, AnsiLinesWithCrLfAndAppend) {
  TempDir dir;
  const std::string file = dir.file("export.txt");
  WriteLinesToFile(file, {"Réf;Qté", "A;1"});
  EXPECT_EQ(ReadFileBytes(file),
            "R\xE9"
            "f;Qt\xE9\r\nA;1\r\n");
  AppendTextFile(file, "B;2\r\n", TTextEncoding::Windows1252);
  EXPECT_EQ(ReadLinesFromFile(file), (std::vector<std::string>{"Réf;Qté", "A;1", "B;2"}));
  const std::string log = dir.file("log.txt");
  AppendTextFile(log, "un\n");
  AppendTextFile(log, "deux\n", TTextEncoding::Utf8Bom);  // no BOM in the middle of a file
  EXPECT_EQ(ReadFileBytes(log), "un\ndeux\n");
}

std::vector<std::string> FolderEntries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
}

TEST(TextFileWrite, ReplacingKeepsTheModeAndLeavesNothingBeside) {
  TempDir dir;
  const std::string file = dir.file("TARNIVO.INI");
  WriteFileBytes(file, "[A]\r\nK=1\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  WriteTextFile(file, "[A]\r\nK=2\r\n");
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\nK=2\r\n");
  EXPECT_EQ(ModeOf(file), 0640u);
  // A new file gets the mode a plain create gives it.
  const mode_t mask = ::umask(022);
  WriteTextFile(dir.file("new.txt"), "x");
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir.file("new.txt")), 0644u);
  // A link standing at the name is replaced by the new file, with the mode of a new file: the file
  // it led to is left as it was, even one of another folder.
  std::filesystem::create_directory(dir.path() / "elsewhere");
  WriteFileBytes(dir.file("elsewhere/secret"), "kept");
  ASSERT_EQ(::chmod(dir.file("elsewhere/secret").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("elsewhere/secret"), dir.file("link.ini"));
  ::umask(022);
  WriteTextFile(dir.file("link.ini"), "[A]\r\nK=3\r\n");
  ::umask(mask);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link.ini")));
  EXPECT_EQ(ReadFileBytes(dir.file("link.ini")), "[A]\r\nK=3\r\n");
  EXPECT_EQ(ModeOf(dir.file("link.ini")), 0644u);
  EXPECT_EQ(ReadFileBytes(dir.file("elsewhere/secret")), "kept");
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\nK=2\r\n");
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"TARNIVO.INI", "elsewhere", "link.ini", "new.txt"}));
}

// A settings file its owner linked elsewhere: written through to the file it names, in that
// file's folder, keeping its mode; the link stays.
TEST(TextFileWrite, ThroughALinkWhenAsked) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "shared" / "conf");
  const std::string sReal = dir.file("shared/conf/tarnivo.ini");
  WriteFileBytes(sReal, "old");
  ASSERT_EQ(::chmod(sReal.c_str(), 0640), 0);
  // Through two links, the first relative.
  std::filesystem::create_symlink("conf/tarnivo.ini", dir.file("shared/hop.ini"));
  std::filesystem::create_symlink(dir.file("shared/hop.ini"), dir.file("tarnivo.ini"));
  TWriteOptions through;
  through.bThroughLink = true;
  WriteTextFile(dir.file("tarnivo.ini"), "new", TTextEncoding::Utf8, through);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("tarnivo.ini")));
  EXPECT_EQ(ReadFileBytes(sReal), "new");
  EXPECT_EQ(ModeOf(sReal), 0640u);
  EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"shared", "tarnivo.ini"}));
  // The owner's only, whatever the file was before; a new file takes the mode asked.
  TWriteOptions owner = through;
  owner.bOwnerOnly = true;
  WriteTextFile(dir.file("tarnivo.ini"), "secret", TTextEncoding::Utf8, owner);
  EXPECT_EQ(ModeOf(sReal), 0600u);
  TWriteOptions fresh;
  fresh.iNewFileMode = 0600;
  const mode_t mask = ::umask(022);
  WriteTextFile(dir.file("fresh.ini"), "x", TTextEncoding::Utf8, fresh);
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir.file("fresh.ini")), 0600u);
  // A link that leads nowhere makes the file where it leads.
  std::filesystem::create_symlink("shared/made.ini", dir.file("dangling.ini"));
  WriteTextFile(dir.file("dangling.ini"), "made", TTextEncoding::Utf8, through);
  EXPECT_EQ(ReadFileBytes(dir.file("shared/made.ini")), "made");
  // A loop of links is an error, not a hang.
  std::filesystem::create_symlink(dir.file("b.ini"), dir.file("a.ini"));
  std::filesystem::create_symlink(dir.file("a.ini"), dir.file("b.ini"));
  EXPECT_THROW(WriteTextFile(dir.file("a.ini"), "x", TTextEncoding::Utf8, through), EInOutError);
}

// Runs the write in a child process whose files may not grow past iLimit bytes (as on a full
// disk): answers 1 when the write raised, 0 when it did not.
int WriteUnderSizeLimit(const std::function<void()>& write, rlim_t iLimit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{iLimit, iLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      write();
    } catch (const std::exception&) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save cut short by the size limit leaves the old file byte for byte and reports the error,
// whichever writer goes through it.
TEST(TextFileWrite, AFailedSaveLeavesTheOldFileAsItWas) {
  std::string old = "[Values]\r\n";
  for (int i = 0; old.size() < 3000; ++i) old += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  const std::string big(8000, 'x');
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"text", [&](const std::string& f) { WriteTextFile(f, big); }},
      {"lines",
       [&](const std::string& f) {
         WriteLinesToFile(f, {big, big});
       }},
      {"ini", [&](const std::string& f) { TIniFile(f).WriteString("Values", "Key0", big); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir.file("tarnivo.ini");
    WriteFileBytes(file, old);
    EXPECT_EQ(WriteUnderSizeLimit([&] { c.write(file); }, 4096), 1) << c.name;
    EXPECT_EQ(ReadFileBytes(file), old) << c.name;
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"tarnivo.ini"}) << c.name;
  }
  // The registry stand-in writes its key files the same way.
  TempDir dir;
  ScopedRegistryFolder folder(dir.str());
  ASSERT_TRUE(WriteRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "Path", "/opt/tarnivo"));
  const std::string before = ReadFileBytes(dir.file("tarnivo.ini"));
  EXPECT_EQ(WriteUnderSizeLimit(
                [&] {
                  TRegistry reg;
                  if (!reg.OpenKey("SOFTWARE\\Veltrasco\\tarnivo", false)) return;
                  reg.WriteString("Path", big);
                },
                4096),
            1);
  EXPECT_EQ(ReadFileBytes(dir.file("tarnivo.ini")), before);
  EXPECT_EQ(ReadRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "Path"), "/opt/tarnivo");
}

TEST(TextLines, SplitAtEveryKindOfBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(JoinLines({"a"}, "\n"), "a\n");
}

}  // namespace
}  // namespace tarnivo
