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
  bool Held() const { return fd_ >= 0; }
  // True when another holder has the lock: the one answer that means another instance.
  bool HeldByAnother() const { return bHeldByAnother_; }
  // Why the lock could not be taken when it is neither held nor another's (the file cannot be
  // opened or locked): the file's name and the reason; empty otherwise.
  const std::string& Error() const { return sError_; }

private:
  int fd_ = -1;
  bool bHeldByAnother_ = false;
  std::string sError_;
};

// The lock file of the running program.
std::string InstanceLockFile();

// Takes the program's lock for the rest of the process on the first call; true when another
// instance holds it. Later calls in a process that holds it answer false. A lock that cannot be
// taken for another reason answers false too, its reason in *sError when given (empty when the
// lock is held).
bool IsAlreadyRunning(std::string* sError = nullptr);

}  // namespace tarnivo
