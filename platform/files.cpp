#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace fs = std::filesystem;

namespace {

TDateTime FromTimespec(const struct statx_timestamp& t) {
  return IncMilliSecond(UtcToLocal(UnixToDateTime(t.tv_sec)), t.tv_nsec / 1000000);
}

TDateTime FromTimespec(const timespec& t) {
  return IncMilliSecond(UtcToLocal(UnixToDateTime(t.tv_sec)), t.tv_nsec / 1000000);
}

bool MaskMatch(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with back-tracking to the last "*".
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || fold(mask[m]) == fold(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The real name of sName in sFolder (exact first, then without regard to case); empty when none.
std::string FindEntry(const std::string& folder, const std::string& name) {
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  if (fs::exists(dir / name, ec)) return name;
  std::string found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameText(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  return found;
}

// Empties the open folder fd (closed here) without following a link; false when something stays.
// Nesting deeper than any folder the program makes is left as it is.
bool EmptyFolder(int fd, int iDepth) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool bAll = true;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      bAll = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = iDepth > 0 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (sub < 0 || !EmptyFolder(sub, iDepth - 1) || ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) bAll = false;
    } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
      bAll = false;
    }
  }
  ::closedir(dir);
  return bAll;
}

}  // namespace

std::string IncludeTrailingPathDelimiter(std::string_view sPath) {
  std::string r(sPath);
  if (r.empty() || r.back() != '/') r.push_back('/');
  return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view sPath) {
  std::string r(sPath);
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

std::string ExtractFilePath(std::string_view sFile) {
  const auto slash = sFile.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(sFile.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view sFile) {
  const auto slash = sFile.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string("/") : std::string(sFile.substr(0, slash));
}

std::string ExtractFileName(std::string_view sFile) {
  const auto slash = sFile.rfind('/');
  return std::string(slash == std::string_view::npos ? sFile : sFile.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view sFile) {
  const std::string name = ExtractFileName(sFile);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view sFile, std::string_view sExt) {
  const auto slash = sFile.rfind('/');
  const auto dot = sFile.rfind('.');
  std::string r(sFile);
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) r.resize(dot);
  r.append(sExt);
  return r;
}

bool MatchesMask(std::string_view sName, std::string_view sMask) { return MaskMatch(sName, sMask); }

std::string ResolveFileName(std::string_view sFolder, std::string_view sName) {
  std::string folder = sFolder.empty() ? std::string() : IncludeTrailingPathDelimiter(sFolder);
  const std::vector<std::string> parts = SplitString(sName, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string real = part.empty() ? std::string() : FindEntry(folder, part);
    if (real.empty()) real = part;
    folder += real;
    if (i + 1 < parts.size()) folder += '/';
  }
  return folder;
}

std::string ResolveFilePath(std::string_view sPath) {
  return ResolveFileName(ExtractFilePath(sPath), ExtractFileName(sPath));
}

bool FileExists(const std::string& sFile) {
  std::error_code ec;
  return fs::is_regular_file(sFile, ec);
}

bool DirectoryExists(const std::string& sFolder) {
  std::error_code ec;
  return fs::is_directory(sFolder, ec);
}

std::int64_t FileSize(const std::string& sFile) {
  struct stat st {};
  if (::stat(sFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

TDateTime FileDateTime(const std::string& sFile) {
  struct stat st {};
  if (::stat(sFile.c_str(), &st) != 0) return 0;
  return FromTimespec(st.st_mtim);
}

bool CreateDir(const std::string& sFolder) { return ::mkdir(sFolder.c_str(), 0777) == 0; }

bool ForceDirectories(const std::string& sFolder) {
  if (sFolder.empty()) return false;
  std::error_code ec;
  fs::create_directories(sFolder, ec);
  return DirectoryExists(sFolder);
}

bool RemoveDir(const std::string& sFolder) { return ::rmdir(sFolder.c_str()) == 0; }

bool DeleteFile(const std::string& sFile) {
  if (!FileExists(sFile)) return false;
  return ::unlink(sFile.c_str()) == 0;
}

namespace {

// Copies sFrom into a new file sTo (created exclusively, never through a link) with the source's
// mode. A copy that fails part way (a full disk) leaves nothing at sTo; errno tells why.
bool CopyIntoNewFile(const std::string& sFrom, const std::string& sTo) {
  const int in = ::open(sFrom.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    const int err = errno;
    ::close(in);
    errno = err;
    return false;
  }
  const int out = ::open(sTo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    errno = err;
    return false;
  }
  bool bOk = ::fchmod(out, st.st_mode & 07777) == 0;
  std::vector<char> buffer(1 << 16);
  while (bOk) {
    // A large file (a database's backup) lets the window paint while it is copied.
    WorkTick();
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bOk = false;
      break;
    }
    for (ssize_t done = 0; bOk && done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        bOk = false;
      } else {
        done += w;
      }
    }
  }
  int err = bOk ? 0 : errno;
  // Space the file system only gives at the close (a delayed allocation) fails there.
  if (::close(out) != 0 && bOk) {
    bOk = false;
    err = errno;
  }
  ::close(in);
  if (!bOk) {
    ::unlink(sTo.c_str());
    errno = err;
  }
  return bOk;
}

}  // namespace

// A copy that fails (a full disk) leaves nothing behind and the target as it was; errno then says
// why.
bool CopyFile(const std::string& sFrom, const std::string& sTo, bool bFailIfExists) {
  if (!FileExists(sFrom)) {
    errno = ENOENT;
    return false;
  }
  // Without overwriting, the copy is created exclusively: nothing at the name, a link included,
  // is opened.
  if (bFailIfExists) return CopyIntoNewFile(sFrom, sTo);
  // Replacing: a new copy beside the target renamed over it, so that a link at the target's name
  // is replaced and never written through.
  static unsigned iCopies = 0;
  const std::string sTemp = sTo + ".copy-" + std::to_string(::getpid()) + "-" + std::to_string(++iCopies);
  if (!CopyIntoNewFile(sFrom, sTemp)) return false;
  if (::rename(sTemp.c_str(), sTo.c_str()) == 0) return true;
  const int err = errno;
  ::unlink(sTemp.c_str());
  errno = err;
  return false;
}

bool MoveFile(const std::string& sFrom, const std::string& sTo) {
  std::error_code ec;
  // The test for the target and the rename in one step, so that nothing standing at the name
  // meanwhile (a link included, even one that leads nowhere) is replaced.
  if (::renameat2(AT_FDCWD, sFrom.c_str(), AT_FDCWD, sTo.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system that cannot rename so: tested first.
    if (!fs::exists(sFrom, ec) || fs::exists(fs::symlink_status(sTo, ec))) return false;
    fs::rename(sFrom, sTo, ec);
    if (!ec) return true;
  } else if (errno == EXDEV) {
    ec = std::make_error_code(std::errc::cross_device_link);
  } else {
    return false;
  }
  if (ec != std::errc::cross_device_link || !FileExists(sFrom)) return false;
  // Another file system: copy, then remove the source only when the copy is whole.
  if (!CopyFile(sFrom, sTo, true)) return false;
  if (::unlink(sFrom.c_str()) != 0) {
    ::unlink(sTo.c_str());
    return false;
  }
  return true;
}

bool RenameFile(const std::string& sFrom, const std::string& sTo) { return ::rename(sFrom.c_str(), sTo.c_str()) == 0; }

bool RemoveFolderTree(const std::string& sFolder) {
  constexpr int kDepth = 16;
  const std::string folder = ExcludeTrailingPathDelimiter(sFolder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  return EmptyFolder(fd, kDepth) && ::rmdir(folder.c_str()) == 0;
}

std::string PrivateFilePath(const std::string& sFolder, const std::string& sName) {
  std::string folder = IncludeTrailingPathDelimiter(sFolder) + "tarnivo-XXXXXX";
  if (!::mkdtemp(folder.data())) return {};
  return folder + "/" + sName;
}

std::vector<TFileInfo> ListFolder(const std::string& sFolder, std::string_view sMask, bool bFiles, bool bFolders) {
  std::vector<TFileInfo> r;
  std::error_code ec;
  const std::string folder = IncludeTrailingPathDelimiter(sFolder);
  for (fs::directory_iterator it(sFolder, ec), end; !ec && it != end; it.increment(ec)) {
    TFileInfo info;
    info.sName = it->path().filename().string();
    if (!MatchesMask(info.sName, sMask)) continue;
    info.sPath = folder + info.sName;
    struct statx stx {};
    if (::statx(AT_FDCWD, info.sPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) continue;
    info.bDirectory = S_ISDIR(stx.stx_mode);
    if (info.bDirectory ? !bFolders : !bFiles) continue;
    info.iSize = info.bDirectory ? 0 : static_cast<std::int64_t>(stx.stx_size);
    info.dtModified = FromTimespec(stx.stx_mtime);
    info.dtCreated = (stx.stx_mask & STATX_BTIME) ? FromTimespec(stx.stx_btime) : FromTimespec(stx.stx_ctime);
    r.push_back(std::move(info));
  }
  std::sort(r.begin(), r.end(), [](const TFileInfo& a, const TFileInfo& b) { return a.sName < b.sName; });
  return r;
}

}  // namespace tarnivo
