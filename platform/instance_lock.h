#pragma once
// One instance of the program at a time: an exclusive lock (flock, never waiting) on the file
// named after the executable with the extension ".tmp" in the program folder. The lock goes with
// the process. The file stays behind: removing it at the end would let a starting instance lock a
// file that is no longer the one the next instance opens.
#include <string>

namespace tarnivo {

// An exclusive lock held for the object's life.
class TInstanceLock {
public:
  explicit TInstanceLock(const std::string& sFile);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  // False when another holder has the file (or it can't be opened).
  bool Held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// The lock file of the running program.
std::string InstanceLockFile();

// Takes the program's lock for the rest of the process on the first call; true when another
// instance holds it. Later calls in a process that holds it answer false.
bool IsAlreadyRunning();

}  // namespace tarnivo
