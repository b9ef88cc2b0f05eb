/*
 * Claims a file beside the executable for this process: IsAlreadyRunning gets its path from
 * InstanceLockFile, lets a TInstanceLock try it without waiting, and parks a successful lock in a
 * static map that lives as long as the process. An attempt ends held, held by another, or failed
 * with a reason.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/process.h"

namespace tarnivo {

namespace {

std::string LockFailure(const std::string& sFile, int err) {
  const char* sWhy = err == ELOOP ? "it is a symbolic link" : err == EISDIR ? "it is a folder" : std::strerror(err);
  return "cannot lock " + sFile + ": " + sWhy;
}

}  // namespace

TInstanceLock::TInstanceLock(const std::string& sFile) {
  // Close-on-exec keeps a program started from here from inheriting the descriptor and with it the
  // lock. A link at the name fails with ELOOP, which LockFailure words.
  const int fd = ::open(sFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    sError_ = LockFailure(sFile, errno);
    return;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Only a holder is another instance; any other failure is the file's.
    if (errno == EWOULDBLOCK)
      bHeldByAnother_ = true;
    else
      sError_ = LockFailure(sFile, errno);
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TInstanceLock::~TInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLockFile() { return ResolveFileName(ProgramFolder(), ChangeFileExt(ExeName(), ".tmp")); }

bool IsAlreadyRunning(std::string* sError) {
  if (sError) sError->clear();
  // One lock per program folder: tests run several program folders in one process.
  static std::map<std::string, std::unique_ptr<TInstanceLock>> held;
  const std::string sFile = InstanceLockFile();
  // flock ties the lock to one opening of the file, so a second attempt in this process would be
  // refused by its own first one.
  if (held.count(sFile)) return false;
  auto lock = std::make_unique<TInstanceLock>(sFile);
  if (lock->HeldByAnother()) return true;
  if (!lock->Held()) {
    if (sError) *sError = lock->Error();
    return false;
  }
  held.emplace(sFile, std::move(lock));
  return false;
}

}  // namespace tarnivo
