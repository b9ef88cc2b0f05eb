/*
 * Exercises the file helpers on real files in temporary folders: taking path names apart, matching
 * masks, finding names whatever their case, copying, moving, removing and listing. The operations
 * report failure through their result, such as false, -1 or an empty value, so the tests check
 * that result and then what is left on disk. Several tests plant symbolic links that lead out of
 * the folder, to show that copying and tree removal stay inside it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "full_disk.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(FilePaths, PartsOfAName) {
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFilePath("c.txt"), "");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExtractFileName("/a/b/"), "");
  // Only the last part of the path counts: the dot in the folder name b.d starts no extension,
  // here or in ChangeFileExt.
  EXPECT_EQ(ExtractFileExt("/a/b.d/c.TXT"), ".TXT");
  EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
  EXPECT_EQ(ChangeFileExt("/in/step.TXT", ".BAK"), "/in/step.BAK");
  EXPECT_EQ(ChangeFileExt("/in.d/step", ".BAK"), "/in.d/step.BAK");
  EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  // The root keeps its slash, as nothing would be left without it.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(FilePaths, Masks) {
  // A mask has to cover the whole name, in any case. A star also stands for no characters at all,
  // while a question mark needs exactly one, so "a?" does not match "a".
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"steps.TXT", "*.txt", true},
      {"steps.txt.bak", "*.txt", false},
      {"a.bak_240101120000", "*.bak_*", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"anything", "*", true},
      {"", "*", true},
      {"x.CSV", "*.C?V", true},
      {"LOG_a.txt", "LOG_*", true},
      {"aXbXc", "a*b*c", true},
      {"aXbX", "a*b*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FileResolver, FindsANameWithoutRegardToCase) {
  TempDir dir;
  const std::string folder = dir.str() + "/";
  WriteFileBytes(folder + "TARNIVO.INI", "x");
  ASSERT_TRUE(ForceDirectories(folder + "Import/Sub"));
  WriteFileBytes(folder + "Import/Sub/Steps.TXT", "y");
  // Each part of the path is matched by itself. From the first part that is not found, the text
  // stays as given, so IMPORT/new.txt names a new file inside the existing Import folder.
  struct Case {
    const char* name;
    std::string resolved;
  } cases[] = {
      {"tarnivo.ini", folder + "TARNIVO.INI"},
      {"TARNIVO.INI", folder + "TARNIVO.INI"},
      {"import/SUB/steps.txt", folder + "Import/Sub/Steps.TXT"},
      {"missing.ini", folder + "missing.ini"},
      {"IMPORT/new.txt", folder + "Import/new.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveFileName(dir.str(), c.name), c.resolved) << c.name;
  EXPECT_EQ(ResolveFilePath(folder + "Tarnivo.ini"), folder + "TARNIVO.INI");
  // An exact match wins over another spelling.
  WriteFileBytes(folder + "tarnivo.ini", "z");
  EXPECT_EQ(ResolveFileName(folder, "tarnivo.ini"), folder + "tarnivo.ini");
  // Neither file matches exactly now that both exist; capitals sort before small letters, so the
  // upper-case name wins.
  EXPECT_EQ(ResolveFileName(folder, "Tarnivo.Ini"), folder + "TARNIVO.INI");  // the first by name
}

TEST(FileOps, CopyMoveRenameDelete) {
  TempDir dir;
  const std::string a = dir.file("a.txt"), b = dir.file("b.txt"), c = dir.file("c.txt");
  WriteFileBytes(a, "hello");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(FileExists(dir.str()));
  EXPECT_TRUE(DirectoryExists(dir.str()));
  EXPECT_EQ(FileSize(a), 5);
  EXPECT_EQ(FileSize(b), -1);

  // The last argument makes the copy fail when the target exists.
  EXPECT_TRUE(CopyFile(a, b, true));
  EXPECT_EQ(ReadFileBytes(b), "hello");
  WriteFileBytes(a, "changed");
  EXPECT_FALSE(CopyFile(a, b, true));  // the target exists
  EXPECT_EQ(ReadFileBytes(b), "hello");
  EXPECT_TRUE(CopyFile(a, b, false));
  EXPECT_EQ(ReadFileBytes(b), "changed");
  EXPECT_FALSE(CopyFile(dir.file("none"), c, false));

  EXPECT_FALSE(MoveFile(a, b));  // never over an existing file
  EXPECT_TRUE(MoveFile(a, c));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(ReadFileBytes(c), "changed");

  WriteFileBytes(a, "new");
  // Unlike MoveFile, this takes the place of an existing target. The source is gone afterwards, so
  // the repeat below fails.
  EXPECT_TRUE(RenameFile(a, c));  // replaces
  EXPECT_EQ(ReadFileBytes(c), "new");
  EXPECT_FALSE(RenameFile(a, c));

  EXPECT_TRUE(DeleteFile(c));
  EXPECT_FALSE(DeleteFile(c));
  EXPECT_FALSE(DeleteFile(dir.str()));  // a folder is no file
}

TEST(FileOps, ACopyThatFailsPartWayLeavesNothingBehind) {
  TempDir dir;
  const std::string a = dir.file("a.db"), b = dir.file("b.db");
  // Larger than the limit of 131072 bytes set below, so the copy fails after part of it has been
  // written.
  WriteFileBytes(a, std::string(200000, 'x'));
  WriteFileBytes(b, "old");
  // Both ways of copying: over an existing file, whose old content must survive, and to a name
  // that is still free.
  for (const bool bFailIfExists : {false, true}) {
    const std::string sTo = bFailIfExists ? dir.file("new.db") : b;
    {
      const test::ScopedFileSizeLimit full(131072);  // the disk fills part way through
      // Cleared so that EFBIG can only come from the copy; the clean-up after the failure must not
      // overwrite it.
      errno = 0;
      EXPECT_FALSE(CopyFile(a, sTo, bFailIfExists)) << bFailIfExists;
      EXPECT_EQ(errno, EFBIG);
    }
    // Only the source and the old target: no part of a copy, under any name.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.db", "b.db"})) << bFailIfExists;
    EXPECT_EQ(ReadFileBytes(b), "old");
  }
}

TEST(FileOps, Folders) {
  TempDir dir;
  const std::string deep = dir.str() + "/x/y/z";
  // CreateDir makes only the last folder and fails when its parents are missing; ForceDirectories
  // makes the whole chain, and accepts one that is already there.
  EXPECT_FALSE(CreateDir(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(CreateDir(dir.str() + "/TEMP"));
  EXPECT_FALSE(CreateDir(dir.str() + "/TEMP"));
  WriteFileBytes(deep + "/f", "");
  EXPECT_FALSE(RemoveDir(deep));  // not empty
  EXPECT_TRUE(DeleteFile(deep + "/f"));
  EXPECT_TRUE(RemoveDir(deep));
  EXPECT_FALSE(DirectoryExists(deep));
}

// A backup copy replaces what stands at its name: a link there is replaced, never written through.
TEST(FileOps, ACopyNeverWritesThroughALinkAtItsName) {
  TempDir dir, outside;
  WriteFileBytes(dir.file("db"), "database");
  WriteFileBytes(outside.file("precious"), "kept");
  ASSERT_EQ(symlink(outside.file("precious").c_str(), dir.file("db.bak").c_str()), 0);
  // A link at the target name counts as an existing file, so this copy is refused.
  EXPECT_FALSE(CopyFile(dir.file("db"), dir.file("db.bak"), true));
  EXPECT_TRUE(CopyFile(dir.file("db"), dir.file("db.bak"), false));
  EXPECT_EQ(ReadFileBytes(outside.file("precious")), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("db.bak")));
  EXPECT_EQ(ReadFileBytes(dir.file("db.bak")), "database");
  // The link's target does not exist. A check that followed the link would find nothing in the
  // way, and the copy would then create the file in the other folder.
  ASSERT_EQ(symlink(outside.file("made").c_str(), dir.file("dangling").c_str()), 0);
  EXPECT_FALSE(CopyFile(dir.file("db"), dir.file("dangling"), true));
  EXPECT_FALSE(std::filesystem::exists(outside.file("made")));
  // No working copy is left in the folder, neither by the refused copies nor by the one that
  // succeeded.
  EXPECT_EQ(ListFolder(dir.str(), "*.copy-*").size(), 0u);
}

// The program's temporary folder goes at the end: never through a link, whoever placed it.
TEST(FileOps, AFolderTreeGoesWithoutFollowingALink) {
  TempDir dir, outside;
  WriteFileBytes(outside.file("keep"), "x");
  const std::string tree = dir.file("TEMP");
  ASSERT_TRUE(ForceDirectories(tree + "/a/b"));
  WriteFileBytes(tree + "/a/b/f", "x");
  WriteFileBytes(tree + "/.hidden", "x");
  // Links to a folder, to a file and to nothing: each has to be removed as a link, with its target
  // untouched.
  ASSERT_EQ(symlink(outside.str().c_str(), (tree + "/a/to_folder").c_str()), 0);
  ASSERT_EQ(symlink(outside.file("keep").c_str(), (tree + "/to_file").c_str()), 0);
  ASSERT_EQ(symlink("/nowhere", (tree + "/dangling").c_str()), 0);
  EXPECT_TRUE(RemoveFolderTree(tree + "/"));
  // symlink_status does not follow links, so this also fails if a link were left at the name.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree)));
  EXPECT_TRUE(FileExists(outside.file("keep")));

  // The name itself a link: nothing is removed.
  ASSERT_EQ(symlink(outside.str().c_str(), tree.c_str()), 0);
  EXPECT_FALSE(RemoveFolderTree(tree));
  EXPECT_TRUE(FileExists(outside.file("keep")));
  EXPECT_FALSE(RemoveFolderTree(dir.file("missing")));
}

TEST(FileOps, APrivateFilePathIsInAFolderOfTheUsersOwn) {
  TempDir dir;
  const std::string a = PrivateFilePath(dir.str(), "roadbook.pdf");
  // The same request again, this time with a trailing slash: each call makes a new folder, so
  // equal file names do not collide.
  const std::string b = PrivateFilePath(dir.str() + "/", "roadbook.pdf");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractFileName(a), "roadbook.pdf");
  EXPECT_EQ(ExtractFilePath(ExtractFileDir(a)), dir.str() + "/");
  // Only the folder is made; creating the file is left to the caller.
  EXPECT_FALSE(std::filesystem::exists(a));
  struct stat st {};
  // lstat looks at the entry itself, so a link to a folder would not pass as one.
  ASSERT_EQ(lstat(ExtractFileDir(a).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateFilePath(dir.file("missing"), "x.pdf"), "");
}

TEST(FileListing, NamesSizesAndTimes) {
  TempDir dir;
  const std::string folder = dir.str();
  WriteFileBytes(dir.file("b.TXT"), "12345");
  WriteFileBytes(dir.file("a.txt"), "1");
  WriteFileBytes(dir.file("c.csv"), "");
  // A folder whose name fits the mask, to show that the listing of files leaves it out.
  ASSERT_TRUE(CreateDir(dir.file("sub.txt")));
  // A known modification time: 2024-01-15 10:30 UTC.
  utimbuf times{1705314600, 1705314600};
  ASSERT_EQ(utime(dir.file("a.txt").c_str(), &times), 0);

  const auto files = ListFolder(folder, "*.txt");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].sName, "a.txt");
  EXPECT_EQ(files[0].sPath, dir.file("a.txt"));
  EXPECT_EQ(files[0].iSize, 1);
  EXPECT_FALSE(files[0].bDirectory);
  EXPECT_EQ(files[1].sName, "b.TXT");
  EXPECT_EQ(files[1].iSize, 5);
  // The listing gives local time, so it is turned to UTC before the comparison; the test then
  // holds in any time zone.
  EXPECT_EQ(DateTimeToUnix(LocalToUtc(files[0].dtModified)), 1705314600);
  EXPECT_TRUE(SameDateTime(FileDateTime(dir.file("a.txt")), files[0].dtModified));
  // Creation time is now-ish (the file system's birth time or, lacking it, the change time).
  EXPECT_LT(std::abs(files[1].dtCreated - Now()), 1.0 / 24);

  // The two flags choose files and folders; here only folders are wanted.
  const auto folders = ListFolder(folder, "*", false, true);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].sName, "sub.txt");
  EXPECT_TRUE(folders[0].bDirectory);
  EXPECT_EQ(ListFolder(folder).size(), 3u);
  EXPECT_TRUE(ListFolder(dir.file("missing")).empty());
  EXPECT_EQ(FileDateTime(dir.file("missing")), 0);
}

}  // namespace
}  // namespace tarnivo
