/*
 * Exercises a registry lookalike that keeps each key as an ini file below a folder. The tests go
 * from mapping a key to its file, through choosing the folder, to reading and writing values by
 * TRegistry or by the one-call helpers. ScopedRegistryFolder points the storage at a temporary
 * directory, so it has to be in place before a key is touched.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(Registry, KeysMapToFilesBelowTheFolder) {
  TempDir dir;
  ScopedRegistryFolder folder(dir.str());
  const std::string base = dir.str() + "/";
  // An empty file name means that the key is refused: a foreign prefix, no name after the prefix,
  // a ".." step or an empty step. Accepted keys may carry the root name and a backslash at either
  // end, and the prefix matches in any case while the last name keeps its own, as in ORVANE.ini.
  struct Case {
    const char* key;
    std::string file;
  } cases[] = {
      {"SOFTWARE\\Veltrasco\\tarnivo", base + "tarnivo.ini"},
      {"\\SOFTWARE\\Veltrasco\\ORVANE", base + "ORVANE.ini"},
      {"HKEY_LOCAL_MACHINE\\Software\\veltrasco\\planner\\", base + "planner.ini"},
      {"SOFTWARE\\Veltrasco\\a\\b", base + "a/b.ini"},
      {"SOFTWARE\\Other\\tarnivo", ""},
      {"SOFTWARE\\Veltrasco\\", ""},
      {"SOFTWARE\\Veltrasco\\..\\x", ""},
      {"SOFTWARE\\Veltrasco\\a\\\\b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistryKeyFile(c.key), c.file) << c.key;
}

// Sets environment variables for a scope, restoring the old values after.
class ScopedEnv {
public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv or unsetenv runs, because the pointer from getenv may
    // not survive the change. The flag tells a variable that was unset from one that was set to an
    // empty string.
    saved_.push_back({name, old ? old : "", old != nullptr});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Restores in reverse because a name can be set several times. XDG_CONFIG_HOME is set five
    // times below, and its original value sits in the first of those entries, so that entry must
    // be applied last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

TEST(Registry, DefaultFolderFollowsXdgConfigHome) {
  ScopedEnv env;
  // A fixed HOME makes the fallback folder predictable for the cases where XDG_CONFIG_HOME is not
  // usable.
  env.Set("HOME", "/home/planner");
  struct Case {
    const char* xdg;
    const char* folder;
  } cases[] = {
      {"/tmp/cfg", "/tmp/cfg/Veltrasco/"},
      {"/tmp/cfg/", "/tmp/cfg/Veltrasco/"},
      {"relative", "/home/planner/.config/Veltrasco/"},  // only an absolute path counts
      {"", "/home/planner/.config/Veltrasco/"},
      {nullptr, "/home/planner/.config/Veltrasco/"},
  };
  for (const auto& c : cases) {
    env.Set("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(RegistryFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
  }
  {
    // The scoped folder wins over the environment and gets its missing final slash; after the
    // block the environment decides again.
    ScopedRegistryFolder folder("/tmp/elsewhere");
    EXPECT_EQ(RegistryFolder(), "/tmp/elsewhere/");
  }
  EXPECT_EQ(RegistryFolder(), "/home/planner/.config/Veltrasco/");
}

TEST(Registry, ReadingNeverCreatesAKey) {
  TempDir dir;
  ScopedRegistryFolder folder(dir.str() + "/Veltrasco");
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Veltrasco\\tarnivo", false));
  EXPECT_FALSE(reg.OpenKeyReadOnly("SOFTWARE\\Veltrasco\\tarnivo"));
  // With no key open, reads give an empty string while a write raises, as the last line of this
  // test expects.
  EXPECT_EQ(reg.ReadString("ConnectionString"), "");
  EXPECT_FALSE(reg.ValueExists("ConnectionString"));
  EXPECT_EQ(ReadRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "ConnectionString"), "");
  EXPECT_FALSE(DirectoryExists(dir.str() + "/Veltrasco"));
  EXPECT_THROW(reg.WriteString("LastTrace", "x"), ERegistryException);
}

TEST(Registry, WriteCreatesTheKeyAndReadBack) {
  TempDir dir;
  ScopedRegistryFolder folder(dir.str() + "/Veltrasco");
  ASSERT_TRUE(WriteRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "LastTrace", "InitProcessSettings/END"));
  EXPECT_EQ(ReadFileBytes(dir.str() + "/Veltrasco/tarnivo.ini"), "[Values]\r\nLastTrace=InitProcessSettings/END\r\n");

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("software\\veltrasco\\TARNIVO", false));  // key names ignore case
  // The file was written as tarnivo.ini with the value LastTrace, yet both are found here under
  // another case.
  EXPECT_EQ(reg.ReadString("lasttrace"), "InitProcessSettings/END");
  reg.WriteString("LastTrace", "second");
  reg.WriteInteger("Count", 4);
  EXPECT_EQ(reg.ReadInteger("Count"), 4);
  // ReadInteger has no default to fall back on: text that is no number and a missing value both
  // raise, unlike ReadString, which gives an empty string.
  EXPECT_THROW(reg.ReadInteger("LastTrace"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_TRUE(reg.DeleteValue("Count"));
  EXPECT_FALSE(reg.DeleteValue("Count"));
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\Veltrasco\\tarnivo"));
  EXPECT_FALSE(reg.KeyExists("SOFTWARE\\Veltrasco\\orvane"));
  reg.CloseKey();
  // Closing the key leaves the object without values, but the file keeps them, as the helper's
  // read of "second" shows.
  EXPECT_EQ(reg.ReadString("LastTrace"), "");
  EXPECT_EQ(ReadRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "LastTrace"), "second");

  // A read-only key refuses writes.
  ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\Veltrasco\\tarnivo"));
  EXPECT_THROW(reg.WriteString("LastTrace", "x"), ERegistryException);
  EXPECT_EQ(reg.ReadString("LastTrace"), "second");
}

TEST(Registry, AValueWithALineBreakIsRefused) {
  TempDir dir;
  ScopedRegistryFolder folder(dir.str());
  // Written as it stands, this text would add a second [Values] section with a ConnectionString of
  // its own. The helper refuses the whole value and reports false instead of raising.
  EXPECT_FALSE(WriteRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "LastTrace", "a\r\n[Values]\r\nConnectionString=x"));
  EXPECT_EQ(ReadRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "ConnectionString"), "");
}

TEST(Registry, AKeyThatCantBeCreated) {
  TempDir dir;
  // A plain file occupies the folder's name, so no directory can be made there. Both ways of
  // creating a key report this by returning false.
  WriteFileBytes(dir.file("Veltrasco"), "a file where the folder should be");
  ScopedRegistryFolder folder(dir.file("Veltrasco"));
  EXPECT_FALSE(WriteRegistryString("SOFTWARE\\Veltrasco\\tarnivo", "LastTrace", "x"));
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Veltrasco\\tarnivo", true));
}

}  // namespace
}  // namespace tarnivo
