/*
 * Compares the program's version with the one the server names, and fetches, checks and starts a
 * new installer. DownloadAndRunInstaller leads the second part: it makes a private folder, has a
 * hook write the installer into an open file, fetches the signature, verifies the file and hands
 * the same descriptor to the hook that starts it. A folder guard covers the whole run, so a
 * cancel, a refusal or an exception removes what was downloaded. Cancels and refusals come back as
 * false, while failures of the download, the file or the start travel as EUpdateError.
 */
#include "main/software_update.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/signed_file.h"
#include "platform/sysutils.h"
#include "platform/version.h"
#include "services/IZYLGeneralServices1.h"

namespace tarnivo {

namespace {

// 1 GiB, the response limit of the installer's download; FetchInstallerSignature replaces it with
// 64 bytes for its own request.
constexpr std::size_t kLargestInstaller = std::size_t{1024} * 1024 * 1024;

// Deletes the downloaded file and its folder unless kept.
class TDownloadFolder {
public:
  explicit TDownloadFolder(std::string sFolder) : sFolder_(std::move(sFolder)) {}
  // Runs on every return or exception that comes before Keep. The file goes first, so that the
  // folder is empty when its own removal is tried.
  ~TDownloadFolder() {
    if (bKeep_) return;
    DeleteFile(File());
    RemoveDir(sFolder_);
  }
  TDownloadFolder(const TDownloadFolder&) = delete;
  TDownloadFolder& operator=(const TDownloadFolder&) = delete;
  std::string File() const { return IncludeTrailingPathDelimiter(sFolder_) + kInstallerFileName; }
  void Keep() { bKeep_ = true; }

private:
  std::string sFolder_;
  bool bKeep_ = false;
};

// Sole owner of a file descriptor; a negative value means that none is open. Copies are barred
// because two owners would close the same number twice.
class TDescriptor {
public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closed now; false when the close reports a failure (a write that did not reach the disk).
  bool Close() {
    // The member is cleared before the close, so the destructor cannot close the number again
    // after the system has given it to another file. Without an open descriptor the answer is
    // false.
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && close(fd) == 0;
  }

private:
  int fd_;
};

}  // namespace

// The padded form lets texts be compared as versions: 3, 12, 0, 45 gives "003.012.000.00045". The
// widths are minimums, so a first part of 1000 takes four digits and no longer sorts properly.
std::string FormatVersion(const std::array<int, 4>& v, bool bPadded) {
  return bPadded ? fmt::format("{:03d}.{:03d}.{:03d}.{:05d}", v[0], v[1], v[2], v[3])
                 : fmt::format("{}.{}.{}.{}", v[0], v[1], v[2], v[3]);
}

// Reads up to four numbers between dots. "4.12" fills 4 and 12 and leaves two zeros, so the padded
// text is "004.012.000.00000". A part that is empty or holds anything but a number, as in "4.12b",
// makes the whole result empty.
std::string GetFileVersionStr(const std::string& sFileName, bool bPadded) {
  if (!sFileName.empty() && sFileName != ExePath()) return {};
  std::array<int, 4> v{};
  const std::string_view s = kProgramVersion;
  std::size_t iPos = 0;
  for (int& part : v) {
    // After the last part iPos stands one past the end: for "4.12" it becomes 5 with a size of 4,
    // and the remaining parts keep their zeros.
    if (iPos > s.size()) break;
    const std::size_t iEnd = std::min(s.find('.', iPos), s.size());
    const auto [ptr, ec] = std::from_chars(s.data() + iPos, s.data() + iEnd, part);
    if (ec != std::errc() || ptr != s.data() + iEnd) return {};
    iPos = iEnd + 1;
  }
  return FormatVersion(v, bPadded);
}

// Byte order equals version order only when both texts are padded: "003.010" is greater than
// "003.009", but "3.10" is less than "3.9".
bool IsNewerVersion(const std::string& sServer, const std::string& sOwn) { return !sServer.empty() && sServer > sOwn; }

bool IsNewVersionAvailable(TdmData& dm) {
  // Padded, because the comparison is textual; the server's value is used as it comes and has to
  // be in the same form.
  const std::string sOwn = GetFileVersionStr("", true);
  const std::string sServer = dm.GetZylGeneralServ()->GetConfigValue(kServerVersionKey);
  return IsNewerVersion(sServer, sOwn);
}

TUpdateSettings ReadUpdateSettings(const std::string& sIniFile) {
  const TIniFile ini(sIniFile);
  TUpdateSettings s;
  s.sInstallerUrl = Trim(ini.ReadString("Update", "Installer", kDefaultInstallerAddress));
  s.sPublicKey = Trim(ini.ReadString("Update", "PublicKey", ""));
  return s;
}

namespace {

HttpSettings UpdateHttpSettings(const TUpdateSettings& settings) {
  HttpSettings http;
  http.iConnectTimeoutMs = settings.iConnectTimeoutMs;
  http.iReceiveTimeoutMs = settings.iReceiveTimeoutMs;
  http.iTotalTimeoutMs = settings.iTotalTimeoutMs;
  http.sCaFile = settings.sCaFile;
  http.iMaxResponseBytes = kLargestInstaller;
  http.sUserAgent = "Mozilla/3.0 (compatible; Tarnivo)";
  return http;
}

HttpRequest UpdateRequest(const std::string& sUrl) {
  HttpRequest request;
  request.sUrl = sUrl;
  request.headers = {{"Accept", "text/html, */*"}};
  return request;
}

}  // namespace

bool DownloadUpdateFile(const std::string& sUrl, const TUpdateSettings& settings, int fd,
                        const TDownloadProgress& onProgress) {
  if (!StartsText("https://", sUrl)) throw EUpdateError(kInstallerNotHttps);
  THttpClient client(UpdateHttpSettings(settings));
  HttpRequest request = UpdateRequest(sUrl);
  bool bCancelled = false, bWriteFailed = false;
  if (onProgress)
    request.onProgress = [&](std::int64_t iReceived, std::int64_t iTotal) {
      bCancelled = !onProgress(iReceived, iTotal);
      return !bCancelled;
    };
  // Straight to the file: the installer is never held in memory (an error page written there
  // goes with the folder).
  request.onBody = [&](std::string_view sPiece) {
    bWriteFailed = !WriteToFile(fd, sPiece);
    return !bWriteFailed;
  };
  const HttpResult result = client.Perform(request);
  // Either callback can end the transfer by answering false, so the two flags are read before the
  // result. Otherwise a user's cancel could be reported as a failed download.
  if (bCancelled) return false;
  if (bWriteFailed) throw EUpdateError("Programme d'installation impossible à enregistrer");
  if (!result.Ok()) throw EUpdateError("Téléchargement impossible : " + HttpErrorText(*result.error));
  if (result.response.iStatus != 200)
    throw EUpdateError(fmt::format("Téléchargement impossible : réponse {}", result.response.iStatus));
  return true;
}

// A wrong address, a transport error and any status but 200 all give an empty text, so the caller
// has a single case to handle: a signature that does not verify.
std::string FetchInstallerSignature(const std::string& sUrl, const TUpdateSettings& settings) {
  if (!StartsText("https://", sUrl)) return {};
  HttpSettings http = UpdateHttpSettings(settings);
  http.iTotalTimeoutMs = settings.iSignatureTotalTimeoutMs;
  http.iMaxResponseBytes = kInstallerSignatureBytes;
  THttpClient client(http);
  HttpResult result = client.Perform(UpdateRequest(sUrl));
  if (!result.Ok() || result.response.iStatus != 200) return {};
  // The body is a member of a local, which a plain return would copy; the move avoids that.
  return std::move(result.response.sBody);
}

bool DownloadAndRunInstaller(const TUpdateSettings& settings, const std::string& sProgramFolder,
                             const TUpdateHooks& hooks) {
  if (!StartsText("https://", settings.sInstallerUrl)) {
    DisplayErrorBox(kInstallerNotHttps);
    return false;
  }
  const std::string sFolder = CreatePrivateFolder(IncludeTrailingPathDelimiter(sProgramFolder) + kUpdateFolderPrefix);
  if (sFolder.empty()) throw EUpdateError("Dossier de téléchargement impossible à créer");
  // The guard exists before the file does, so each later exit cleans up. It is also declared
  // before the descriptors, which are therefore closed before the deletion.
  TDownloadFolder folder(sFolder);
  const std::string sFile = folder.File();
  {
    // Written as it arrives, then closed: a file still open for writing cannot be started.
    TDescriptor out(CreatePrivateFile(sFile));
    if (out.Get() < 0) throw EUpdateError("Programme d'installation impossible à enregistrer");
    if (!hooks.Download(settings.sInstallerUrl, out.Get())) return false;
    if (!out.Close()) throw EUpdateError("Programme d'installation impossible à enregistrer");
  }
  // No signature: the check below refuses the file.
  const std::string sSignature = FetchInstallerSignature(settings.sInstallerUrl + ".sig", settings);
  // One descriptor serves both the check and the start, so the file that was verified is the file
  // that runs, even if its path has come to name another one meanwhile.
  const TDescriptor fd(OpenForCheck(sFile));
  if (!VerifyEd25519File(fd.Get(), sSignature, settings.sPublicKey)) {
    DisplayErrorBox(kInstallerRejected);
    return false;
  }
  if (!hooks.Run(fd.Get(), sFile)) throw EUpdateError("Programme d'installation impossible à lancer");
  // Kept before Terminate, since the running installer still needs its file, and ending the
  // program may unwind this scope.
  folder.Keep();
  hooks.Terminate();
  return true;
}

// A successful update leaves its folder behind because Keep stops the deletion; this clears it on
// a later call.
void DeleteLeftoverInstallers(const std::string& sProgramFolder) {
  const std::string sBase = IncludeTrailingPathDelimiter(sProgramFolder);
  DeleteFile(sBase + kInstallerFileName);
  // A link of that name leads to a folder that is not ours: nothing is deleted through it.
  for (const TFileInfo& f : ListFolder(sBase, std::string(kUpdateFolderPrefix) + "*", false, true))
    RemoveFolderTree(f.sPath);
}

}  // namespace tarnivo
