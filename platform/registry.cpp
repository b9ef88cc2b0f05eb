/*
 * Maps registry-style keys onto INI files. RelativeKey normalises a key and refuses what lies
 * outside the root, RegistryKeyFile places the result under the current folder, and OpenKey keeps
 * that file name in the object. Value calls build a short-lived TIniFile on it, so an open key is
 * only a name: no descriptor stays open, and replacing the folder later does not move it. Errors
 * of the INI layer on a write become ERegistryException or false.
 */
#include "platform/registry.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

constexpr std::string_view kValuesSection = "Values";

std::string gFolderOverride;

std::string DefaultFolder() {
  std::string base;
  // Only an absolute path counts here; a relative one is passed over in favour of HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = "/tmp";
  }
  return IncludeTrailingPathDelimiter(base) + "Veltrasco/";
}

// The key's path below SOFTWARE\Veltrasco, its parts separated by "/"; nullopt-like empty
// answer with ok=false for keys outside it.
bool RelativeKey(std::string_view key, std::string& rel) {
  // One separator from here on, so that the check for ".." below sees every part, whichever slash
  // the caller used. For example "\HKLM\SOFTWARE/Veltrasco/a/b\" loses its leading backslash,
  // root, prefix and trailing backslash in turn, and leaves as "a/b".
  std::string k = StringReplace(key, "/", "\\");
  while (!k.empty() && k.front() == '\\') k.erase(0, 1);
  for (std::string_view root : {"HKEY_LOCAL_MACHINE\\", "HKLM\\"})
    if (StartsText(root, k)) k.erase(0, root.size());
  constexpr std::string_view kPrefix = "SOFTWARE\\Veltrasco\\";
  if (!StartsText(kPrefix, k)) return false;
  k.erase(0, kPrefix.size());
  while (!k.empty() && k.back() == '\\') k.pop_back();
  if (k.empty()) return false;
  // A doubled separator inside the key gives an empty part and is refused too.
  for (const auto& part : SplitString(k, '\\'))
    if (part.empty() || part == "." || part == "..") return false;  // stays inside the folder
  rel = StringReplace(k, "\\", "/");
  return true;
}

}  // namespace

std::string RegistryFolder() { return gFolderOverride.empty() ? DefaultFolder() : gFolderOverride; }

void SetRegistryFolder(const std::string& sFolder) {
  gFolderOverride = sFolder.empty() ? std::string() : IncludeTrailingPathDelimiter(sFolder);
}

ScopedRegistryFolder::ScopedRegistryFolder(const std::string& sFolder) {
  // The override itself is saved, not RegistryFolder(): when it was empty, the destructor brings
  // back the default, worked out from the environment again.
  previous_ = gFolderOverride;
  SetRegistryFolder(sFolder);
}

ScopedRegistryFolder::~ScopedRegistryFolder() { SetRegistryFolder(previous_); }

std::string RegistryKeyFile(std::string_view sKey) {
  std::string rel;
  if (!RelativeKey(sKey, rel)) return {};
  // Key names ignore case: an existing file of another case is the key's file.
  return ResolveFileName(RegistryFolder(), rel + ".ini");
}

bool TRegistry::OpenKey(std::string_view sKey, bool bCanCreate) {
  // Closing first means that a failed open leaves no key open, instead of later writes landing in
  // the previous one.
  CloseKey();
  const std::string file = RegistryKeyFile(sKey);
  if (file.empty()) return false;
  if (!FileExists(file)) {
    if (!bCanCreate) return false;
    if (!ForceDirectories(ExtractFileDir(file))) return false;
    try {
      // An empty file is enough for the key to exist before it has a value.
      WriteTextFile(file, "");
    } catch (const EInOutError&) {
      return false;
    }
  }
  sPath_ = std::string(sKey);
  sFile_ = file;
  bReadOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view sKey) {
  if (!OpenKey(sKey, false)) return false;
  // Set after the open, because OpenKey clears the flag.
  bReadOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  sPath_.clear();
  sFile_.clear();
  bReadOnly_ = false;
}

bool TRegistry::KeyExists(std::string_view sKey) const {
  const std::string file = RegistryKeyFile(sKey);
  if (file.empty()) return false;
  // A key that has only subkeys is a folder without a file: creating "a\b" makes "a" exist here,
  // though OpenKey still needs bCanCreate to open it.
  return FileExists(file) || DirectoryExists(ChangeFileExt(file, ""));
}

bool TRegistry::ValueExists(std::string_view sName) const {
  return !sFile_.empty() && TIniFile(sFile_).ValueExists(kValuesSection, sName);
}

std::string TRegistry::ReadString(std::string_view sName) const {
  if (sFile_.empty()) return {};
  return TIniFile(sFile_).ReadString(kValuesSection, sName, "");
}

void TRegistry::WriteString(std::string_view sName, std::string_view sValue) {
  if (sFile_.empty() || bReadOnly_) throw ERegistryException("Failed to set data for '" + std::string(sName) + "'");
  try {
    TIniFile(sFile_).WriteString(kValuesSection, sName, sValue);
  } catch (const EIniFileException& e) {
    throw ERegistryException("Failed to set data for '" + std::string(sName) + "': " + e.what());
  }
}

int TRegistry::ReadInteger(std::string_view sName) const {
  int v = 0;
  if (!ValueExists(sName) || !TryStrToInt(ReadString(sName), v))
    throw ERegistryException("Invalid data type for '" + std::string(sName) + "'");
  return v;
}

void TRegistry::WriteInteger(std::string_view sName, int iValue) { WriteString(sName, IntToStr(iValue)); }

bool TRegistry::DeleteValue(std::string_view sName) {
  // The existence test makes the answer mean that a value was there to remove.
  if (sFile_.empty() || bReadOnly_ || !ValueExists(sName)) return false;
  try {
    TIniFile(sFile_).DeleteKey(kValuesSection, sName);
  } catch (const EIniFileException&) {
    return false;
  }
  return true;
}

std::string ReadRegistryString(std::string_view sKey, std::string_view sName) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(sKey)) return {};
  return reg.ReadString(sName);
}

bool WriteRegistryString(std::string_view sKey, std::string_view sName, std::string_view sValue) {
  TRegistry reg;
  // The key is created before its value is written, so a failed write can leave an empty key
  // behind.
  if (!reg.OpenKey(sKey, true)) return false;
  try {
    reg.WriteString(sName, sValue);
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

}  // namespace tarnivo
