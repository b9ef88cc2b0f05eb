/*
 * Shows captioned message boxes and cuts, replaces and normalises UTF-8 text. The three boxes
 * differ in kind and caption and share one rule for joining their two texts. ReplaceAll is the
 * base of the line-break, accent and phone routines, so its left-to-right, single-pass behaviour
 * carries over to them. Cutting and searching work on bytes, while routines that count or pick
 * characters go through the Utf8 helpers. The accent tables are the only data kept between calls.
 */
#include "Commun/u_gestion_chaine.h"

#include <algorithm>

#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

std::string Caption(const char* sKind) { return ApplicationTitle() + " - " + sKind; }

// Pairs of the accent tables, in the order in which they are applied.
struct TAccentTable {
  // Entry i here is replaced by entry i of plain, so both lists must have the same length.
  std::vector<std::string> accented;
  std::vector<std::string> plain;
};

// One string for each character, as an accented letter takes more than one byte in UTF-8; Utf8Copy
// counts from 1.
std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  const std::size_t n = Utf8Length(s);
  for (std::size_t i = 1; i <= n; ++i) out.push_back(Utf8Copy(s, i, 1));
  return out;
}

const TAccentTable& AccentTable(bool bAllCases) {
  static const TAccentTable all{CodePoints("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç"),
                                CodePoints("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc")};
  static const TAccentTable small{CodePoints("àáâãäåòóôõöøèéêëìíîïùúûüÿñç"), CodePoints("aaaaaaooooooeeeeiiiiuuuuync")};
  return bAllCases ? all : small;
}

}  // namespace

std::string MessageBoxText(const std::string& sText1, const std::string& sText2) {
  if (!sText1.empty() && !sText2.empty()) return sText1 + "\r\n\r\n" + sText2;
  return sText1.empty() ? sText2 : sText1;
}

void DisplayErrorBox(const std::string& sText1, const std::string& sText2) {
  ShowMessageBox(TMessageBoxKind::mbkError, Caption("Erreur"), MessageBoxText(sText1, sText2));
}

void DisplayInformationBox(const std::string& sText1, const std::string& sText2) {
  ShowMessageBox(TMessageBoxKind::mbkInformation, Caption("Information"), MessageBoxText(sText1, sText2));
}

bool AskConfirmation(const std::string& sText1, const std::string& sText2) {
  return ShowMessageBox(TMessageBoxKind::mbkConfirmation, Caption("Confirmation"), MessageBoxText(sText1, sText2));
}

// A last field and an empty field after a final separator look alike: "a;" returns "a" and leaves
// S empty, just as "a" does.
std::string ExtractField(std::string& S, char cSep) {
  const std::size_t iPos = S.find(cSep);
  if (iPos == std::string::npos) {
    std::string sResult = Trim(S);
    S.clear();
    return sResult;
  }
  std::string sResult = Trim(std::string_view(S).substr(0, iPos));
  S.erase(0, iPos + 1);
  return sResult;
}

std::string NextField(std::string_view S, std::size_t& iPos, char cSep) {
  // Clamped so that a position past the end yields an empty field instead of making substr throw.
  // For "a ;b" the calls give "a" with iPos 3, then "b" with iPos 4.
  const std::size_t iStart = std::min(iPos, S.size());
  const std::size_t iSep = S.find(cSep, iStart);
  const std::size_t iEnd = iSep == std::string_view::npos ? S.size() : iSep;
  iPos = iSep == std::string_view::npos ? S.size() : iSep + 1;
  return Trim(S.substr(iStart, iEnd - iStart));
}

void SplitToList(std::vector<std::string>& List, std::string_view S, std::string_view sSep) {
  // The list is emptied first, so S must not be a view of one of its own items.
  List.clear();
  if (sSep.empty()) {
    List.emplace_back(S);
    return;
  }
  std::size_t iStart = 0;
  for (;;) {
    const std::size_t iPos = S.find(sSep, iStart);
    if (iPos == std::string_view::npos) break;
    List.emplace_back(S.substr(iStart, iPos - iStart));
    iStart = iPos + sSep.size();
  }
  List.emplace_back(S.substr(iStart));
}

std::string ReplaceAll(std::string_view S, std::string_view sOld, std::string_view sNew) {
  // An empty text is found at every position without moving forward, so the loop would never end.
  if (sOld.empty()) return std::string(S);
  std::string sResult;
  sResult.reserve(S.size());
  std::size_t iStart = 0;
  for (;;) {
    const std::size_t iPos = S.find(sOld, iStart);
    if (iPos == std::string_view::npos) break;
    sResult.append(S.substr(iStart, iPos - iStart));
    sResult.append(sNew);
    iStart = iPos + sOld.size();
  }
  sResult.append(S.substr(iStart));
  return sResult;
}

std::string FillPlaceholders(std::string_view sLabel, std::initializer_list<std::pair<char, std::string_view>> values) {
  std::string sText;
  sText.reserve(sLabel.size());
  for (std::size_t i = 0; i < sLabel.size(); ++i) {
    // Without the length test, a "%" at the very end would read past the view. When a letter is
    // listed twice, the first value wins.
    const auto* value =
        sLabel[i] == '%' && i + 1 < sLabel.size()
            ? std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == sLabel[i + 1]; })
            : values.end();
    if (value == values.end()) {
      // Only this character is copied, so the next one is still examined: "%%a" with a = "1" gives
      // "%1".
      sText += sLabel[i];
      continue;
    }
    sText += value->second;
    ++i;
  }
  return sText;
}

// A CR LF pair therefore gives two blanks.
std::string ReplaceLineBreaks(std::string_view S) { return ReplaceAll(ReplaceAll(S, "\r", " "), "\n", " "); }

std::string RemoveAccents(std::string_view S, bool bAllCases) {
  const TAccentTable& table = AccentTable(bAllCases);
  std::string sResult(S);
  // The replacements are plain ASCII letters and the searched ones are not, so no round can alter
  // the result of an earlier one.
  for (std::size_t i = 0; i < table.accented.size(); ++i)
    sResult = ReplaceAll(sResult, table.accented[i], table.plain[i]);
  return sResult;
}

std::string FormatDateTimeOrDash(std::string_view sFormat, TDateTime dtValue) {
  if (dtValue == 0) return "-";
  return FormatDateTime(sFormat, dtValue);
}

std::string RemovePunctuation(std::string_view S) {
  std::string sResult;
  // Going byte by byte is enough: the removed characters are ASCII, and no byte of a longer UTF-8
  // character equals one of them.
  for (char c : Trim(S)) {
    switch (c) {
      case ' ':
      case '.':
      case ',':
      case ';':
      case ':':
      case '(':
      case ')':
      case '[':
      case ']':
      case '+': break;
      default: sResult += c;
    }
  }
  return sResult;
}

std::string FormatPhoneNumber(std::string_view S) {
  std::string sResult = Trim(S);
  // The length is measured before the inner blanks go, so "1 2 3" counts as 5 characters and is
  // formatted.
  if (Utf8Length(sResult) < 5 || (!S.empty() && S.front() == '+')) return sResult;
  // Blanks go before padding so that they do not count as digits: "1 23 45 67 89" becomes
  // "123456789", then "0123456789", then "01 23 45 67 89".
  sResult = ReplaceAll(sResult, " ", "");
  while (Utf8Length(sResult) < 10) sResult.insert(0, "0");
  std::string sFormatted;
  for (std::size_t iPair = 0; iPair < 5; ++iPair) {
    if (iPair > 0) sFormatted += ' ';
    sFormatted += Utf8Copy(sResult, iPair * 2 + 1, 2);
  }
  return sFormatted;
}

}  // namespace tarnivo
