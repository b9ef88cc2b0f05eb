#pragma once
// The software update: the program's version texts, the comparison with the server's, and the
// download of the installer into a private folder, its signature checked on the open file before
// that same file is started.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace tarnivo {

class TdmData;

inline constexpr const char* kServerVersionKey = "TARNITOURVersion";
inline constexpr const char* kInstallerFileName = "tarnivoinstaller.exe";
inline constexpr const char* kDefaultInstallerAddress =
    "https://download.orvane.invalid/DEMO/TRNVO/tarnivoinstaller.exe";
inline constexpr const char* kUpdateFolderPrefix = "Update.";
inline constexpr const char* kInstallerRejected =
    "Le programme d'installation téléchargé a été refusé : sa signature n'a pas pu être vérifiée. La mise à jour "
    "n'est pas installée.";
inline constexpr const char* kInstallerNotHttps =
    "La mise à jour n'est pas téléchargée : son adresse doit commencer par https://.";
// A detached Ed25519 signature: its 64 bytes are all that is fetched.
inline constexpr std::size_t kInstallerSignatureBytes = 64;

// The download failed (transport error or an answer other than 200).
class EUpdateError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// "%d.%d.%d.%d", or padded "%3.3d.%3.3d.%3.3d.%5.5d".
std::string FormatVersion(const std::array<int, 4>& aVersion, bool bPadded);
// The version of a file: an empty name is the running program, whose version the build sets
// (missing parts read 0); other files carry no version information here and give an empty text.
std::string GetFileVersionStr(const std::string& sFileName, bool bPadded);
// The server's text greater than ours, compared byte by byte; an empty server text never is.
bool IsNewerVersion(const std::string& sServer, const std::string& sOwn);
// Asks the server for its version; errors of the call pass to the caller.
bool IsNewVersionAvailable(TdmData& dm);

// [Update] Installer (https only) and PublicKey (the base64 Ed25519 key that signs installers;
// none: every installer is refused) of the settings file.
struct TUpdateSettings {
  std::string sInstallerUrl = kDefaultInstallerAddress;
  std::string sPublicKey;
  long iConnectTimeoutMs = 30000;
  long iReceiveTimeoutMs = 60000;          // longest silence of the download
  long iTotalTimeoutMs = 60L * 60 * 1000;  // longest whole download of the installer
  long iSignatureTotalTimeoutMs = 60000;   // and of its signature
  std::string sCaFile;                     // authorities to trust instead of the system's
};
TUpdateSettings ReadUpdateSettings(const std::string& sIniFile);

// GET of an https address written to the open file as it arrives, progress reported as it does
// (false from it cancels). True once whole, false when cancelled; EUpdateError on failure, saying
// it in the program's own sentence for the kind of failure.
using TDownloadProgress = std::function<bool(std::int64_t iReceived, std::int64_t iTotal)>;
bool DownloadUpdateFile(const std::string& sUrl, const TUpdateSettings& settings, int fd,
                        const TDownloadProgress& onProgress = {});
// The installer's detached signature at that address: its 64 bytes, or empty when the peer has
// none to give (a longer answer is none: it is not read beyond them).
std::string FetchInstallerSignature(const std::string& sUrl, const TUpdateSettings& settings);

// What the installer's run asks of its caller, each given when the hooks are made.
struct TUpdateHooks {
  using TDownload = std::function<bool(const std::string& sUrl, int fd)>;
  using TRun = std::function<bool(int fd, const std::string& sFile)>;
  TUpdateHooks(TDownload download, TRun run, std::function<void()> terminate)
      : Download(std::move(download)), Run(std::move(run)), Terminate(std::move(terminate)) {}

  // The installer's download into the open file (the window with its bar and "Annuler"): false
  // when the user cancelled.
  const TDownload Download;
  // Starts the checked open file (StartOpenFile).
  const TRun Run;
  // Ends the program once the installer runs.
  const std::function<void()> Terminate;
};

// Downloads the installer and its signature (address + ".sig") into a new private folder of
// sProgramFolder, checks the signature on the open file and starts that file, then Terminate.
// A refused installer is deleted with its folder, an error box says so and the answer is false;
// a cancelled download deletes them and answers false; a failed one deletes them too and passes
// its error on.
bool DownloadAndRunInstaller(const TUpdateSettings& settings, const std::string& sProgramFolder,
                             const TUpdateHooks& hooks);
// A leftover installer of an earlier run beside the program, or in a private folder there.
void DeleteLeftoverInstallers(const std::string& sProgramFolder);

}  // namespace tarnivo
