#pragma once
// What the process knows about itself: its executable, the program folder beside it, its id and
// command line. Tests replace the executable's path (and with it the program folder).
#include <string>
#include <vector>

namespace tarnivo {

// Full path of the running executable (/proc/self/exe unless replaced).
std::string ExePath();
// Folder of the executable with a trailing "/".
std::string ExeFolder();
// File name of the executable without folder ("tarnivo").
std::string ExeName();
// The folder of every file "beside the executable", with a trailing "/": ExeFolder().
std::string ProgramFolder();

// Replaces the executable's path ("" restores the real one). Tests use a path in their own folder.
void SetExePath(std::string sPath);
class ScopedExePath {
public:
  explicit ScopedExePath(std::string sPath);
  ~ScopedExePath();
  ScopedExePath(const ScopedExePath&) = delete;
  ScopedExePath& operator=(const ScopedExePath&) = delete;

private:
  std::string previous_;
};
// The program folder for a scope: the executable becomes <sFolder>/<sExeName>.
class ScopedProgramFolder : public ScopedExePath {
public:
  explicit ScopedProgramFolder(const std::string& sFolder, const std::string& sExeName = "tarnivo");
};

int GetCurrentProcessId();

// The command line as the program entry received it; ParamStr(0) is ExePath().
void SetCommandLine(int argc, const char* const* argv);
int ParamCount();
std::string ParamStr(int iIndex);  // "" out of range

}  // namespace tarnivo
