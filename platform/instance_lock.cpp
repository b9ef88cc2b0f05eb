#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/process.h"

namespace tarnivo {

TInstanceLock::TInstanceLock(const std::string& sFile) {
  const int fd = ::open(sFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TInstanceLock::~TInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLockFile() { return ResolveFileName(ProgramFolder(), ChangeFileExt(ExeName(), ".tmp")); }

bool IsAlreadyRunning() {
  // One lock per program folder: tests run several program folders in one process.
  static std::map<std::string, std::unique_ptr<TInstanceLock>> held;
  const std::string sFile = InstanceLockFile();
  if (held.count(sFile)) return false;
  auto lock = std::make_unique<TInstanceLock>(sFile);
  if (!lock->Held()) return true;
  held.emplace(sFile, std::move(lock));
  return false;
}

}  // namespace tarnivo
