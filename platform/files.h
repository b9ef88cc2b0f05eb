#pragma once
// File and folder operations with Windows-like answers (false on failure, no exception), file
// names resolved without regard to case, and the design's path helpers ("/" as delimiter).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

// ---- Path texts ----
std::string IncludeTrailingPathDelimiter(std::string_view sPath);
std::string ExcludeTrailingPathDelimiter(std::string_view sPath);
std::string ExtractFilePath(std::string_view sFile);  // folder with trailing "/", "" when none
std::string ExtractFileDir(std::string_view sFile);   // folder without trailing "/"
std::string ExtractFileName(std::string_view sFile);
std::string ExtractFileExt(std::string_view sFile);  // ".txt", "" when none
std::string ChangeFileExt(std::string_view sFile, std::string_view sExt);
// Wildcards "*" and "?" against a file name, without regard to ASCII case.
bool MatchesMask(std::string_view sName, std::string_view sMask);

// ---- Case-insensitive resolution ----
// The existing entry of sFolder whose name equals sName without regard to case (an exact match
// first), as sFolder + its real name; when there is none, sFolder + sName. sName may hold
// sub-folders ("Import/a.txt"), each resolved in turn.
std::string ResolveFileName(std::string_view sFolder, std::string_view sName);
// Same on a full path: the folder part is taken as it stands, the last name resolved.
std::string ResolveFilePath(std::string_view sPath);

// ---- Queries ----
bool FileExists(const std::string& sFile);  // a file (not a folder)
bool DirectoryExists(const std::string& sFolder);
std::int64_t FileSize(const std::string& sFile);  // -1 when missing
// Modification time, local; 0 when missing.
TDateTime FileDateTime(const std::string& sFile);

// ---- Changes (false on failure) ----
bool CreateDir(const std::string& sFolder);
bool ForceDirectories(const std::string& sFolder);
bool RemoveDir(const std::string& sFolder);  // empty folder only
bool DeleteFile(const std::string& sFile);
// bFailIfExists: false when the target exists; otherwise it is replaced. A link at the target's
// name is never written through: it fails the copy, or is replaced by it.
bool CopyFile(const std::string& sFrom, const std::string& sTo, bool bFailIfExists);
// Fails when the target exists (any entry, a link too); works across file systems.
bool MoveFile(const std::string& sFrom, const std::string& sTo);
// Replaces an existing target atomically (same file system).
bool RenameFile(const std::string& sFrom, const std::string& sTo);
// Removes the folder and all it holds without following a link: a link inside goes as a link,
// its target untouched, and a folder name that is itself a link is left alone. False when
// something stays (a link at the name included).
bool RemoveFolderTree(const std::string& sFolder);

// ---- Files handed to other programs ----
// Where to write a file that another program then opens by its name (a PDF shown by the viewer):
// sName inside a new folder of sFolder that only the user can enter (mode 0700, a name nobody
// can guess), so that nobody else can have put a file or a link at that path first. The folder
// goes with its parent (RemoveFolderTree). Empty when the folder can't be made.
std::string PrivateFilePath(const std::string& sFolder, const std::string& sName);

// ---- Listing ----
struct TFileInfo {
  std::string sName;  // without folder
  std::string sPath;  // folder + name
  std::int64_t iSize = 0;
  TDateTime dtCreated = 0;  // the birth time where the file system keeps it, else the change time
  TDateTime dtModified = 0;
  bool bDirectory = false;
};
// Entries of a folder matching sMask (see MatchesMask), "." and ".." left out, sorted by name.
// bFiles / bFolders select the kinds.
std::vector<TFileInfo> ListFolder(const std::string& sFolder, std::string_view sMask = "*", bool bFiles = true,
                                  bool bFolders = false);

}  // namespace tarnivo
