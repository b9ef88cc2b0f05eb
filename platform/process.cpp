/*
 * Answers questions about the running program from two process-wide values: a replaceable
 * executable path and a copy of the argument list. Folder and name are cut from ExePath at each
 * call, so replacing the path moves them together, ParamStr(0) included.
 */
#include "platform/process.h"

#include <unistd.h>

#include <filesystem>

namespace tarnivo {

namespace {

std::string gExePathOverride;
std::vector<std::string> gArgs;

std::string RealExePath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace

std::string ExePath() {
  if (!gExePathOverride.empty()) return gExePathOverride;
  // Read once and kept, so a rename of the executable later on changes nothing; a failed read
  // stays an empty path, for which ExeFolder gives "./".
  static const std::string real = RealExePath();
  return real;
}

std::string ExeFolder() {
  const std::string p = ExePath();
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

std::string ExeName() {
  const std::string p = ExePath();
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string ProgramFolder() { return ExeFolder(); }

void SetExePath(std::string sPath) { gExePathOverride = std::move(sPath); }

// Scopes nest, each restoring the path it found, so they must end in the reverse order of their
// creation.
ScopedExePath::ScopedExePath(std::string sPath) {
  previous_ = std::move(gExePathOverride);
  gExePathOverride = std::move(sPath);
}

ScopedExePath::~ScopedExePath() { SetExePath(std::move(previous_)); }

namespace {
std::string JoinExe(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}
}  // namespace

ScopedProgramFolder::ScopedProgramFolder(const std::string& sFolder, const std::string& sExeName)
    : ScopedExePath(JoinExe(sFolder, sExeName)) {}

int GetCurrentProcessId() { return static_cast<int>(::getpid()); }

void SetCommandLine(int argc, const char* const* argv) { gArgs.assign(argv, argv + argc); }

// The program's own name is stored but not counted: three stored entries give 2, the highest index
// ParamStr accepts.
int ParamCount() { return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1; }

std::string ParamStr(int iIndex) {
  if (iIndex == 0) return ExePath();
  if (iIndex < 0 || iIndex >= static_cast<int>(gArgs.size())) return {};
  return gArgs[static_cast<std::size_t>(iIndex)];
}

}  // namespace tarnivo
