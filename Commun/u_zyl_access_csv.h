#pragma once
// A separator-delimited text file held as a list of lines: one record a line, no quoting or
// escaping, fields trimmed of blanks, an optional header line checked against expected names.
#include <string>
#include <string_view>
#include <vector>

#include "Commun/u_zyl_access.h"
#include "Commun/u_zyl_conv.h"

namespace tarnivo {

class TCSVAccess : public TAccessManager {
public:
  TCSVAccess() = default;

  std::string ClassName() const override { return "TCSVAccess"; }

  std::string FileName;
  char FieldSeparator = '\t';
  bool UseHeader = true;
  bool CheckHeader = false;
  std::vector<std::string> Headers;  // expected names, in order; also written by AddHeaders
  std::vector<std::string> Lines;    // without the header

  // Reads the file into Lines and handles the header line: false (and Lines empty) when the
  // header is checked and does not hold the expected names. Raises EInOutError when the file
  // can't be read.
  bool Open();
  void Close() { Lines.clear(); }
  // Open, load every access type, Close (also when loading fails).
  void Load() override;
  // Loads every access type from the lines already held.
  void Read();
  // Writes Lines to FileName ("ANSI", CR LF), replacing the file; Lines is emptied even when
  // writing fails.
  void Save();
  // Headers, every access type's lines, Save; every error is swallowed and leaves Lines empty.
  void Update() override;

  void AddHeaders();
  int AddLine(const std::string& sString);
  void DeleteLine(int iIndex);
  const std::string& GetLine(int iIndex) const;
  // Appends the separator (only to a non-empty line), then the value.
  void AddField(int iLine, std::string_view sValue);
  void AddField(int iLine, const char* sValue) { AddField(iLine, std::string_view(sValue)); }
  void AddField(int iLine, const std::string& sValue) { AddField(iLine, std::string_view(sValue)); }
  void AddField(int iLine, int iValue);
  // General format, the decimal separator being AccessDecimalSeparator.
  void AddField(int iLine, double rValue);

  int LineCount() const { return static_cast<int>(Lines.size()); }
  // Separators in the line plus one.
  int GetFieldsCount(int iLine) const;
  int FieldsCount(int iLine) const { return GetFieldsCount(iLine); }

  // Field iIndex (0-based) trimmed; sDefaut when the line has fewer fields or the field is empty.
  std::string GetFieldAsStringEx(int iLine, int iIndex, const std::string& sDefaut) const;
  std::string GetFieldAsString(int iLine, int iIndex) const { return GetFieldAsStringEx(iLine, iIndex, {}); }
  // A field that is not a decimal integer raises EConvertError.
  int GetFieldAsIntegerEx(int iLine, int iIndex, int iDefaut) const;
  int GetFieldAsInteger(int iLine, int iIndex) const { return GetFieldAsIntegerEx(iLine, iIndex, 0); }
  // Accepts AccessDecimalSeparator, the system separator or "."; anything else raises EConvertError.
  double GetFieldAsFloatEx(int iLine, int iIndex, double rDefaut) const;
  double GetFieldAsFloat(int iLine, int iIndex) const { return GetFieldAsFloatEx(iLine, iIndex, 0.0); }
  // The field read with StrToHour and ":"; an empty field gives an hour that is not set.
  void GetFieldAsHourEx(int iLine, int iIndex, const std::string& sDefaut, THour& h) const;
  void GetFieldAsHour(int iLine, int iIndex, THour& h) const { GetFieldAsHourEx(iLine, iIndex, {}, h); }

  std::string FieldAsString(int iLine, int iIndex) const { return GetFieldAsString(iLine, iIndex); }
  int FieldAsInteger(int iLine, int iIndex) const { return GetFieldAsInteger(iLine, iIndex); }
  double FieldAsFloat(int iLine, int iIndex) const { return GetFieldAsFloat(iLine, iIndex); }
  std::string FieldAsStringEx(int iLine, int iIndex, const std::string& s) const {
    return GetFieldAsStringEx(iLine, iIndex, s);
  }
  int FieldAsIntegerEx(int iLine, int iIndex, int i) const { return GetFieldAsIntegerEx(iLine, iIndex, i); }
  double FieldAsFloatEx(int iLine, int iIndex, double r) const { return GetFieldAsFloatEx(iLine, iIndex, r); }
};

// Field iIndex of a separated line, untrimmed; false when the line ends before it starts.
bool ExtractSeparatedField(std::string_view sLine, char cSep, int iIndex, std::string_view& sField);

}  // namespace tarnivo
