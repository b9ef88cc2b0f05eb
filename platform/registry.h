#pragma once
// Stand-in for the machine registry under HKEY_LOCAL_MACHINE\SOFTWARE\Veltrasco: each key below
// it is one INI-format file (values in section [Values]) under <folder>/, the folder being
// $XDG_CONFIG_HOME/Veltrasco/ (default ~/.config/Veltrasco/). Key names ignore case.
// "SOFTWARE\Veltrasco\tarnivo" is <folder>/tarnivo.ini; "...\a\b" is <folder>/a/b.ini.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sysutils.h"

namespace tarnivo {

class ERegistryException : public Exception {
public:
  using Exception::Exception;
};

// The folder holding the key files, with a trailing "/".
std::string RegistryFolder();
// Replaces the folder (tests); "" restores the default.
void SetRegistryFolder(const std::string& sFolder);
class ScopedRegistryFolder {
public:
  explicit ScopedRegistryFolder(const std::string& sFolder);
  ~ScopedRegistryFolder();
  ScopedRegistryFolder(const ScopedRegistryFolder&) = delete;
  ScopedRegistryFolder& operator=(const ScopedRegistryFolder&) = delete;

private:
  std::string previous_;
};

// The file of a key ("SOFTWARE\Veltrasco\x", with or without a leading "\" or the root name
// "HKEY_LOCAL_MACHINE\"); empty for a key outside SOFTWARE\Veltrasco\.
std::string RegistryKeyFile(std::string_view sKey);

// The design's registry object, always on the HKEY_LOCAL_MACHINE root.
class TRegistry {
public:
  TRegistry() = default;

  // Opens a key; bCanCreate creates it when missing. False when missing (and not created) or
  // outside the stand-in.
  bool OpenKey(std::string_view sKey, bool bCanCreate);
  bool OpenKeyReadOnly(std::string_view sKey);
  void CloseKey();
  bool KeyExists(std::string_view sKey) const;
  const std::string& CurrentPath() const { return sPath_; }

  // On the open key; false/empty when no key is open or the value is missing.
  bool ValueExists(std::string_view sName) const;
  std::string ReadString(std::string_view sName) const;
  // Raises ERegistryException when no key is open for writing or the file can't be written.
  void WriteString(std::string_view sName, std::string_view sValue);
  // Raises ERegistryException when the value is missing or not an integer.
  int ReadInteger(std::string_view sName) const;
  void WriteInteger(std::string_view sName, int iValue);
  bool DeleteValue(std::string_view sName);

private:
  std::string sPath_;
  std::string sFile_;
  bool bReadOnly_ = false;
};

// One-call forms: empty when the key or value is missing; WriteRegistryString creates the key
// and answers false when it can't.
std::string ReadRegistryString(std::string_view sKey, std::string_view sName);
bool WriteRegistryString(std::string_view sKey, std::string_view sName, std::string_view sValue);

}  // namespace tarnivo
