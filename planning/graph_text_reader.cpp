/*
 * Loads a whole graph file and hands it out line by line: Open fills lines_, NextLine puts the
 * next cleaned line in sLine_, and ReadHeader and ReadInteger parse that line. After Open,
 * ReadHeader comes before the caller's own NextLine, since it takes the next non-comment line as
 * the header. ReadInteger leaves the position with the caller, who passes it on from number to
 * number.
 */
#include "planning/graph_text_reader.h"

#include "planning/U_GRAPHES.h"
#include "platform/files.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

std::string WithoutBlanks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t') r += c;
  return r;
}

bool IsNumberChar(char c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); }

// The integer after sKey on the line; false when sKey is absent.
bool KeyValue(const TGraphTextReader& r, const char* sKey, std::int64_t iMin, std::int64_t iMax, std::int64_t& iValue) {
  // The keys may stand in any order: in "NX=12,NY=8", "NY=" is found at 6 and reading starts at 9.
  // An absent key leaves iValue untouched.
  const std::size_t at = r.Line().find(sKey);
  if (at == std::string::npos) return false;
  std::size_t pos = at + std::char_traits<char>::length(sKey);
  iValue = r.ReadInteger(pos, iMin, iMax);
  return true;
}

}  // namespace

void TGraphTextReader::Open(const std::string& sFileName, const std::string& sDefaultExt) {
  // Only the name itself is normalised: the folder is taken as it stands, and the name is then
  // found without regard to case, as the format's upper-case names were meant.
  std::string sName = UpperCase(WithoutBlanks(ExtractFileName(sFileName)));
  if (sName.find('.') == std::string::npos) sName += sDefaultExt;
  const std::string sPath = ResolveFileName(ExtractFilePath(sFileName), sName);
  std::string sText;
  if (!TryReadTextFile(sPath, sText) || sText.empty()) T_GRAPHE::Error("Lecture de graphe: fichier non trouve ou vide");
  // State changes only once the file is read, so a failed Open keeps the former lines and
  // position.
  lines_ = SplitLines(sText);
  next_ = 0;
  iLineNb_ = 0;
  sLine_.clear();
}

bool TGraphTextReader::NextLine() {
  while (next_ < lines_.size()) {
    const std::string& raw = lines_[next_++];
    ++iLineNb_;
    // Measured before the blanks go, and on comment lines too.
    if (Utf8Length(raw) > kMaxLineLength) T_GRAPHE::Error("Lecture de graphe:ligne trop longue");
    sLine_ = UpperCase(WithoutBlanks(raw));
    if (!sLine_.empty() && sLine_[0] != '*') return true;
  }
  sLine_.clear();
  return false;
}

std::string TGraphTextReader::AtLine() const { return " ligne " + IntToStr(iLineNb_); }

std::int64_t TGraphTextReader::ReadInteger(std::size_t& pos, std::int64_t iMin, std::int64_t iMax) const {
  if (pos >= sLine_.size()) T_GRAPHE::Error("Lecture de graphe: entier attendu" + AtLine());
  if (!IsNumberChar(sLine_[pos])) T_GRAPHE::Error("Lecture de graphe: caractŠre ill‚gal" + AtLine());
  const std::size_t start = pos;
  while (pos < sLine_.size() && IsNumberChar(sLine_[pos])) ++pos;
  std::int64_t v = 0;
  // A run such as "12-3" is converted as one piece, not as 12 followed by -3.
  if (!TryStrToInt64(std::string_view(sLine_).substr(start, pos - start), v) || v < iMin || v > iMax)
    T_GRAPHE::Error("Lecture de graphe: nombre invalide" + AtLine());
  // In "12,7" a read from 0 returns 12 and leaves pos at 3, on the 7.
  if (pos < sLine_.size() && sLine_[pos] == ',') ++pos;
  return v;
}

TGraphFileHeader TGraphTextReader::ReadHeader() {
  TGraphFileHeader h;
  std::int64_t v = 0;
  if (!NextLine() || !KeyValue(*this, "NX=", 0, kMaxGraphOrder, v)) T_GRAPHE::Error("Lecture de graphe: NX manquant");
  h.NX = static_cast<int>(v);
  if (KeyValue(*this, "NY=", 0, kMaxGraphOrder, v)) h.NY = static_cast<int>(v);
  if (h.NY != 0 && h.NX == 0) T_GRAPHE::Error("Lecture de graphe: mauvais NY");
  // Each passed its own limit of 1000, yet 600 and 500 together do not.
  if (h.NX + h.NY > kMaxGraphOrder) T_GRAPHE::Error("Lecture de graphe: NX+NY trop grand");
  if (KeyValue(*this, "COSTS=", 0, 3, v)) h.NCOSTS = static_cast<int>(v);
  if (KeyValue(*this, "NOARC=", INT32_MIN, INT32_MAX, v)) h.NoArc = static_cast<std::int32_t>(v);
  h.Simple = sLine_.find("SIMPLE") != std::string::npos || h.NY > 0;
  return h;
}

}  // namespace tarnivo
