// The single-instance lock: only a holder of the lock is another instance; a lock file that
// cannot be opened or locked says why.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Both locks live in one process, so the lock has to tell two TInstanceLock objects apart, not
// just two processes. Losing to a holder is a normal answer: HeldByAnother() is true and Error()
// stays empty.
TEST(InstanceLock, OnlyAHolderIsAnotherInstance) {
  test::TempDir dir;
  const std::string sFile = dir.file("tarnivo.tmp");
  TInstanceLock first(sFile);
  ASSERT_TRUE(first.Held());
  EXPECT_FALSE(first.HeldByAnother());
  EXPECT_EQ(first.Error(), "");
  TInstanceLock second(sFile);
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.HeldByAnother());
  EXPECT_EQ(second.Error(), "");
}

TEST(InstanceLock, ALockFileThatCannotBeOpenedSaysWhy) {
  test::TempDir dir;
  const struct {
    const char* sName;
    void (*make)(const std::string&);
    const char* sReason;
  } cases[] = {
      {"a folder", [](const std::string& s) { std::filesystem::create_directory(s); }, "it is a folder"},
      {"a dangling link", [](const std::string& s) { std::filesystem::create_symlink("/nonexistent/x", s); },
       "it is a symbolic link"},
      {"in a missing folder", [](const std::string&) {}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    // The missing-folder case needs a path below "none", which nothing creates. The others get a
    // plain name in the temporary folder, where make() can put the obstacle.
    const std::string sFile = std::string(c.sName) == "in a missing folder" ? dir.file("none/tarnivo.tmp")
                                                                            : dir.file(std::string(c.sName) + ".tmp");
    c.make(sFile);
    TInstanceLock lock(sFile);
    EXPECT_FALSE(lock.Held());
    // This must stay false, or a broken path would look like a second instance.
    EXPECT_FALSE(lock.HeldByAnother());
    EXPECT_EQ(lock.Error(), "cannot lock " + sFile + ": " + c.sReason);
  }
}

TEST(InstanceLock, TheProgramStartsOnlyAgainstAHolder) {
  test::TempDir dir;
  const ScopedProgramFolder folder(dir.str());
  std::filesystem::create_directory(InstanceLockFile());
  std::string sError = "x";
  EXPECT_FALSE(IsAlreadyRunning(&sError));  // a folder in its place is no other instance
  EXPECT_EQ(sError, "cannot lock " + InstanceLockFile() + ": it is a folder");
  std::filesystem::remove(InstanceLockFile());
  {
    TInstanceLock other(InstanceLockFile());
    // sError still holds the folder message here, so the empty string expected next shows that the
    // call clears it.
    EXPECT_TRUE(IsAlreadyRunning(&sError));
    EXPECT_EQ(sError, "");
  }
  EXPECT_FALSE(IsAlreadyRunning(&sError));
  EXPECT_EQ(sError, "");
  // The call above took the lock and kept it after returning, so asking again must not mistake
  // that lock for another instance. The error argument may be left out.
  EXPECT_FALSE(IsAlreadyRunning());  // held by this process from now on
}

}  // namespace
}  // namespace tarnivo
