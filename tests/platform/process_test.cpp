/*
 * Checks the process helpers against what the system itself reports, then against replaced paths
 * and a hand-made command line. The overrides are scoped objects that nest, and the path functions
 * follow the innermost one.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tarnivo {
namespace {

TEST(Process, TheRunningExecutable) {
  const std::string path = ExePath();
  EXPECT_EQ(path, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(ExeName(), "test_platform");
  EXPECT_EQ(ExeFolder() + ExeName(), path);
  EXPECT_EQ(ExeFolder().back(), '/');
  EXPECT_EQ(ProgramFolder(), ExeFolder());
  EXPECT_EQ(GetCurrentProcessId(), static_cast<int>(getpid()));
}

TEST(Process, ReplacedExecutableAndProgramFolder) {
  const std::string real = ExePath();
  {
    ScopedExePath exe("/opt/app/Planner.exe");
    EXPECT_EQ(ExeName(), "Planner.exe");
    EXPECT_EQ(ExeFolder(), "/opt/app/");
    EXPECT_EQ(ProgramFolder(), "/opt/app/");
    {
      ScopedProgramFolder folder("/tmp/prog");
      EXPECT_EQ(ExePath(), "/tmp/prog/tarnivo");
      EXPECT_EQ(ProgramFolder(), "/tmp/prog/");
      // Overrides stack: this one hides /tmp/prog, and leaving the block uncovers
      // /opt/app/Planner.exe again.
      ScopedProgramFolder withSlash("/tmp/other/", "ws_orvane.exe");
      EXPECT_EQ(ExePath(), "/tmp/other/ws_orvane.exe");
    }
    EXPECT_EQ(ExePath(), "/opt/app/Planner.exe");
  }
  EXPECT_EQ(ExePath(), real);
}

TEST(Process, CommandLine) {
  const char* argv[] = {"tarnivo", "-import", "a b.txt"};
  SetCommandLine(3, argv);
  EXPECT_EQ(ParamCount(), 2);
  // Argument 0 is the executable's path, not argv[0]. ParamCount() leaves it out, giving 2 for
  // three entries, and an index past either end gives an empty string.
  EXPECT_EQ(ParamStr(0), ExePath());
  EXPECT_EQ(ParamStr(2), "a b.txt");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  SetCommandLine(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);
}

}  // namespace
}  // namespace tarnivo
