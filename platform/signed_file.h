#pragma once
// Files that the program runs after downloading them: a private folder to hold them, the check
// of their detached Ed25519 signature on the open file, and the start of that same open file, so
// that what was checked is what runs.
#include <string>
#include <string_view>

namespace tarnivo {

// A new folder "<sPrefix>XXXXXX" readable by its owner only (mode 0700); empty on failure.
std::string CreatePrivateFolder(const std::string& sPrefix);
// Creates a new file of mode 0700 open for writing (an existing file or a link of that name is
// refused); -1 on failure.
int CreatePrivateFile(const std::string& sFile);
// Writes all the bytes to the open file; false on failure (a full disk).
bool WriteToFile(int fd, std::string_view sBytes);
// CreatePrivateFile, WriteToFile and close.
bool WritePrivateFile(const std::string& sFile, std::string_view sBytes);
// Opens a regular file for reading without following a link; -1 on failure. Not closed on exec,
// so that a script can be started from it.
int OpenForCheck(const std::string& sFile);
// True when sSignature (64 bytes) is the Ed25519 signature of the whole content of the open file
// under the public key (32 bytes, base64). A malformed key or signature is false. The file is
// mapped, not copied: an installer is read once.
bool VerifyEd25519File(int fd, std::string_view sSignature, std::string_view sPublicKeyBase64);
// Starts the open file as a new process with argument 0 sName, not waiting for it; false when
// the process could not be made. The descriptor stays the caller's.
bool StartOpenFile(int fd, const std::string& sName);

}  // namespace tarnivo
