/*
 * Moves records between a text file and an in-memory list of lines on which the access types work.
 * Loading reads the file, deals with the header and then runs the access types; updating runs the
 * other way, from an emptied list through header and access types to the file. The list is shared
 * by all of them and is emptied at the end of either path. Fields are found by counting separators
 * on each call.
 */
#include "Commun/u_zyl_access_csv.h"

#include <algorithm>

#include "platform/scope_exit.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

// Conversion with the system's decimal separator only: a text carrying the other one fails.
bool TryStrToFloatSystem(const std::string& s, double& d) {
  // Refusing the other separator lets GetFieldAsFloatEx go on to its second attempt: on a ","
  // system, "1.5" fails here until its point is replaced.
  const char cOther = DecimalSeparator() == ',' ? '.' : ',';
  if (s.find(cOther) != std::string::npos) return false;
  return TryStrToFloat(s, d);
}

void ReplaceFirst(std::string& s, char cOld, char cNew) {
  const std::size_t iPos = s.find(cOld);
  if (iPos != std::string::npos) s[iPos] = cNew;
}

}  // namespace

// Skips iIndex separators, then cuts at the next one. In "a;b;c" index 1 moves the start from 0 to
// 2 and ends at 3, giving "b"; in "a;" index 1 is an empty field and still true. The result points
// into sLine and lasts no longer than it.
bool ExtractSeparatedField(std::string_view sLine, char cSep, int iIndex, std::string_view& sField) {
  std::size_t iStart = 0;
  for (int i = 0; i < iIndex; ++i) {
    const std::size_t iPos = sLine.find(cSep, iStart);
    if (iPos == std::string_view::npos) return false;
    iStart = iPos + 1;
  }
  const std::size_t iEnd = sLine.find(cSep, iStart);
  sField = sLine.substr(iStart, iEnd == std::string_view::npos ? std::string_view::npos : iEnd - iStart);
  return true;
}

bool TCSVAccess::Open() {
  Lines.clear();
  Lines = ReadLinesFromFile(FileName);
  if (!UseHeader) return true;
  bool bResult = true;
  if (CheckHeader) {
    // The file may have more columns than expected, but not fewer; names are compared by position.
    bResult = !Lines.empty() && GetFieldsCount(0) >= static_cast<int>(Headers.size());
    for (std::size_t i = 0; bResult && i < Headers.size(); ++i)
      bResult = SameText(GetFieldAsString(0, static_cast<int>(i)), Headers[i]);
  }
  if (!bResult) {
    Lines.clear();
    return false;
  }
  if (!Lines.empty()) Lines.erase(Lines.begin());
  return true;
}

void TCSVAccess::Load() {
  // The result is not looked at: a refused header leaves no lines, and the access types then run
  // on an empty list.
  Open();
  const TScopeExit close([this] { Close(); });
  LoadAccessTypes();
}

void TCSVAccess::Read() { LoadAccessTypes(); }

void TCSVAccess::Save() {
  // Moved out before writing, so the list is already empty if the write raises.
  std::vector<std::string> lines = std::move(Lines);
  Lines.clear();
  WriteLinesToFile(FileName, lines);
}

void TCSVAccess::Update() {
  try {
    Lines.clear();
    AddHeaders();
    UpdateAccessTypes();
    Save();
  } catch (...) {
    Lines.clear();
  }
}

void TCSVAccess::AddHeaders() {
  if (!UseHeader) return;
  // Starts as an empty line, so the first name gets no separator in front.
  const int iLine = AddLine({});
  for (const auto& sName : Headers) AddField(iLine, sName);
}

int TCSVAccess::AddLine(const std::string& sString) {
  Lines.push_back(sString);
  return LineCount() - 1;
}

void TCSVAccess::DeleteLine(int iIndex) {
  GetLine(iIndex);
  Lines.erase(Lines.begin() + iIndex);
}

const std::string& TCSVAccess::GetLine(int iIndex) const {
  if (iIndex < 0 || iIndex >= LineCount()) RaiseListIndexError(iIndex);
  return Lines[static_cast<std::size_t>(iIndex)];
}

void TCSVAccess::AddField(int iLine, std::string_view sValue) {
  GetLine(iLine);
  std::string& sLine = Lines[static_cast<std::size_t>(iLine)];
  if (!sLine.empty()) sLine += FieldSeparator;
  sLine.append(sValue);
}

void TCSVAccess::AddField(int iLine, int iValue) { AddField(iLine, IntToStr(iValue)); }

void TCSVAccess::AddField(int iLine, double rValue) {
  std::string s = FloatToStr(rValue);
  // FloatToStr writes the system's separator; with "," there and "." for the storage, "1,5"
  // becomes "1.5".
  ReplaceFirst(s, DecimalSeparator(), AccessDecimalSeparator);
  AddField(iLine, s);
}

int TCSVAccess::GetFieldsCount(int iLine) const {
  const std::string& sLine = GetLine(iLine);
  return static_cast<int>(std::count(sLine.begin(), sLine.end(), FieldSeparator)) + 1;
}

std::string TCSVAccess::GetFieldAsStringEx(int iLine, int iIndex, const std::string& sDefaut) const {
  std::string_view sField;
  if (!ExtractSeparatedField(GetLine(iLine), FieldSeparator, iIndex, sField)) return sDefaut;
  std::string sResult = Trim(sField);
  return sResult.empty() ? sDefaut : sResult;
}

int TCSVAccess::GetFieldAsIntegerEx(int iLine, int iIndex, int iDefaut) const {
  // The default makes the round trip through text, so an empty field converts like a stored
  // number.
  return StrToInt(GetFieldAsStringEx(iLine, iIndex, IntToStr(iDefaut)));
}

// Tries the storage's separator first, then ".". With "," for both system and storage, "1.5" is
// refused at first, then becomes "1,5" and is read as 1.5. The error quotes the field as it was
// before any replacement.
double TCSVAccess::GetFieldAsFloatEx(int iLine, int iIndex, double rDefaut) const {
  const std::string sField = GetFieldAsStringEx(iLine, iIndex, FloatToStr(rDefaut));
  std::string s = sField;
  ReplaceFirst(s, AccessDecimalSeparator, DecimalSeparator());
  double d = 0;
  if (TryStrToFloatSystem(s, d)) return d;
  s = sField;
  ReplaceFirst(s, '.', DecimalSeparator());
  if (TryStrToFloatSystem(s, d)) return d;
  throw EConvertError("'" + sField + "' is not a valid floating point value");
}

void TCSVAccess::GetFieldAsHourEx(int iLine, int iIndex, const std::string& sDefaut, THour& h) const {
  StrToHour(GetFieldAsStringEx(iLine, iIndex, sDefaut), ":", h);
}

}  // namespace tarnivo
