#pragma once
// Settings files with the semantics of Windows profile files: sections and keys without regard
// to case, values verbatim (blanks around them trimmed; no escaping, quoting or lists), every
// other line and comment kept byte for byte when a value is written, a missing key read as its
// default. Without a byte order mark each line is read on its own, as UTF-8 when it is valid
// UTF-8 and as Windows-1252 otherwise, so that writing one line never changes how another reads;
// a line written into a Windows-1252 file is written in that code page when it can be.
// Each call reads or writes the file as it is, so two objects on one file see each other's writes,
// unless writes are held between BeginUpdate and UpdateFile. A file whose status (size, times,
// inode) has not changed since it was last read is read and split once for all its keys and
// objects, and a file changed within the last seconds is compared byte for byte instead.
//
// A settings file is the user's: one that is a symbolic link is written through to the file it
// names, keeping that file's mode; a new file is its owner's only (0600), and so is a file once it
// holds a value under a secret's key (IsSecretName: a password), whatever made it before.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sysutils.h"

namespace tarnivo {

class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

struct TIniHeldText;

class TIniFile {
public:
  // The file need not exist; it is created on the first write (its folder must exist).
  explicit TIniFile(std::string sFileName);

  const std::string& FileName() const { return sFileName_; }

  std::string ReadString(std::string_view sSection, std::string_view sKey, std::string_view sDefault = "") const;
  // Decimal, or hexadecimal after "0x"; anything else gives the default.
  int ReadInteger(std::string_view sSection, std::string_view sKey, int iDefault) const;
  std::int64_t ReadInt64(std::string_view sSection, std::string_view sKey, std::int64_t iDefault) const;
  // An integer not 0 is true; a missing or unreadable value gives the default.
  bool ReadBool(std::string_view sSection, std::string_view sKey, bool bDefault) const;
  // "." or "," as decimal separator.
  double ReadFloat(std::string_view sSection, std::string_view sKey, double dDefault) const;

  // Raise EIniFileException when the file can't be written.
  void WriteString(std::string_view sSection, std::string_view sKey, std::string_view sValue);
  void WriteInteger(std::string_view sSection, std::string_view sKey, std::int64_t iValue);
  void WriteBool(std::string_view sSection, std::string_view sKey, bool bValue);     // "1" / "0"
  void WriteFloat(std::string_view sSection, std::string_view sKey, double dValue);  // FloatToStr with "."

  bool SectionExists(std::string_view sSection) const;
  bool ValueExists(std::string_view sSection, std::string_view sKey) const;
  // Key names of a section, in file order, each once.
  std::vector<std::string> ReadSection(std::string_view sSection) const;
  void ReadSection(std::string_view sSection, std::vector<std::string>& keys) const;
  std::vector<std::string> ReadSections() const;
  // "key=value" lines of a section.
  std::vector<std::string> ReadSectionValues(std::string_view sSection) const;
  // The keys of a section with their values as ReadString gives them (each key once, in file
  // order), read in one pass.
  std::vector<std::pair<std::string, std::string>> ReadSectionPairs(std::string_view sSection) const;
  void EraseSection(std::string_view sSection);
  void DeleteKey(std::string_view sSection, std::string_view sKey);
  // From here the writes of this object are held (reads see them), until UpdateFile writes them
  // at once: the file then changes whole or, when the write fails, not at all.
  void BeginUpdate();
  // Writes what was held since BeginUpdate (nothing when nothing changed), then writes are
  // immediate again. Without BeginUpdate writes are immediate and this does nothing.
  void UpdateFile();

private:
  std::string sFileName_;
  std::shared_ptr<TIniHeldText> held_;
};

// How many times a settings file has been split into lines since the start: a test's measure of
// a file read once.
std::uint64_t IniFileSplits();

}  // namespace tarnivo
