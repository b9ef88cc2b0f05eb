/*
 * Loads one language column of a TAB-separated file and answers lookups by identifier and by
 * French wording, exact or with placeholders. The constructor reads only the heading's names and
 * checks the field counts; the labels come when a language is selected. That reload fills the
 * sorted items for the identifier lookups, then the text map and the pattern list behind FindText.
 * TranslateText splits a text into lines and sends each through FindText. The free function of
 * that name uses one process-wide table pointer, which is not owned.
 */
#include "Commun/u_MultiLangue.h"

#include <algorithm>

#include "Commun/u_access_csv.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/files.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

const TLangItemList* gActiveLanguage = nullptr;

// A TAB-separated reader of the whole file, without a header.
std::unique_ptr<TCSVAccess> OpenLanguageFile(const std::string& sFile) {
  auto csv = std::make_unique<TCSVAccess>();
  csv->FileName = ResolveFilePath(sFile);
  csv->UseHeader = false;
  csv->Open();
  return csv;
}

// The first line after the header whose number of fields is not the header's; -1 when none.
int WrongFieldCountLine(const TCSVAccess& csv) {
  // An empty file expects 0 fields and never enters the loop, so it gives -1.
  const int iFields = csv.LineCount() > 0 ? csv.GetFieldsCount(0) : 0;
  for (int iLine = 1; iLine < csv.LineCount(); ++iLine)
    if (csv.GetFieldsCount(iLine) != iFields) return iLine;
  return -1;
}

// The number shown counts the heading as 0: the third line read is reported as "Ligne 2".
std::string WrongFieldCountText(int iLine) {
  return "Ligne " + IntToStr(iLine) + " : le nombre de champs est incorrect";
}

}  // namespace

// Failures are told through bInitValid and the error fields. slLanguages receives a value only
// after the existence check, so a missing file leaves it unset while a file without languages
// leaves it set but empty.
TLangItemList::TLangItemList(std::string sLangFile, bool& bInitValid) : sFileName(std::move(sLangFile)) {
  bInitValid = true;
  if (!FileExists(ResolveFilePath(sFileName))) {
    eError = leFileNotExists;
    bInitValid = false;
    return;
  }
  slLanguages.emplace();
  GetAvailableLangInFile(&*slLanguages);
  if (slLanguages->empty()) {
    sErrorDetail = "Le fichier de langues ne contient aucune langue";
    eError = leFileFormat;
    bInitValid = false;
    return;
  }
  // Said at the start, not only once a language is chosen: the labels end at that line.
  try {
    if (const int iLine = WrongFieldCountLine(*OpenLanguageFile(sFileName)); iLine > 0) {
      // The names already read stay, so a language can still be selected and gets the labels above
      // the wrong line.
      sErrorDetail = WrongFieldCountText(iLine);
      eError = leFileFormat;
      bInitValid = false;
    }
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, 0, std::string("TLangItemList.Create ") + e.what());
  }
}

TLangItemList::~TLangItemList() {
  // Withdraws only this table's own registration; another table made active meanwhile keeps its
  // place.
  if (gActiveLanguage == this) gActiveLanguage = nullptr;
}

void TLangItemList::GetAvailableLangInFile(std::vector<std::string>* slLang) const {
  if (!slLang) return;
  try {
    const auto pCsv = OpenLanguageFile(sFileName);
    const TCSVAccess& csv = *pCsv;
    if (csv.LineCount() == 0) return;
    // Field 0 heads the identifier column, so a language's list index is its file column minus 1.
    // With "Français" in column 1 and "English" in column 2, English has index 1. SelectColumn
    // relies on this offset.
    for (int i = 1; i < csv.GetFieldsCount(0); ++i) slLang->push_back(csv.GetFieldAsString(0, i));
  } catch (const std::exception& e) {
    // The languages read so far stay; the program runs in French without the others.
    WriteEventLog(nullptr, tlError, 0, std::string("TLangItemList.GetAvailableLangInFile ") + e.what());
  }
}

bool TLangItemList::InitLangItems() {
  // Everything is emptied first, so no label, pattern or miss of the former language survives a
  // reload that fails halfway.
  Items.clear();
  textLabels_.clear();
  patterns_.clear();
  misses_.clear();
  bool bResult = true;
  try {
    const auto pCsv = OpenLanguageFile(sFileName);
    const TCSVAccess& csv = *pCsv;
    const int iFields = csv.LineCount() > 0 ? csv.GetFieldsCount(0) : 0;
    const int iFrench = FrenchColumn(csv, iFields);
    const int iWrong = WrongFieldCountLine(csv);
    for (int iLine = 1; iLine < csv.LineCount(); ++iLine) {
      // iWrong is -1 for a regular file and is then never met. Otherwise the items before that
      // line stay, and IndexTexts stops at the same line through its own field count test.
      if (iLine == iWrong) {
        sErrorDetail = WrongFieldCountText(iLine);
        eError = leFileFormat;
        bResult = false;
        break;
      }
      // Identifiers are stored in capitals because the lookups capitalise the one they seek and
      // then compare exactly.
      Items.push_back(std::make_unique<TLangItem>(UpperCase(csv.GetFieldAsString(iLine, 0)),
                                                  csv.GetFieldAsString(iLine, iSelectedColumn)));
      Items.back()->sFrench = csv.GetFieldAsString(iLine, iFrench);
    }
    IndexTexts(csv, iFields, iFrench);
  } catch (const std::exception& e) {
    // An unreadable file ends the reading; what was read stays.
    WriteEventLog(nullptr, tlError, 0, std::string("TLangItemList.InitLangItems ") + e.what());
  }
  // Runs after a caught exception too, since the binary searches need sorted items. Being stable,
  // it keeps lines that share an identifier, such as the "*" ones, in file order.
  std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a->sId < b->sId; });
  return bResult;
}

// The caller must have checked iIndex, as the list is read here without a test. The result is true
// even when the reload stops at a wrong line; GetLastError then gives leFileFormat.
bool TLangItemList::SelectColumn(std::int32_t iIndex) {
  iSelectedColumn = iIndex + 1;
  FsSelectedLang = (*slLanguages)[static_cast<std::size_t>(iIndex)];
  InitLangItems();
  return true;
}

bool TLangItemList::SetLangIndex(std::int32_t iIndex) {
  if (!slLanguages || slLanguages->empty()) return false;
  const auto iCount = static_cast<std::int32_t>(slLanguages->size());
  if (iIndex >= 0 && iIndex <= iCount - 1) return SelectColumn(iIndex);
  // A refused index leaves the current selection and its items untouched. With three languages, 0
  // to 2 are accepted and 3 ends here.
  sErrorDetail = "L'index de langue doit être compris entre 0 et " + IntToStr(iCount - 1) +
                 " ; index choisi : " + IntToStr(iIndex);
  eError = leLanguageIndex;
  return false;
}

bool TLangItemList::SetLang(const std::string& sLanguage) {
  const std::int32_t iIndex = GetLangIndex(sLanguage);
  // An unknown name gives -1 and stops before SelectColumn, so the current language stays; no
  // error is recorded for it.
  return iIndex >= 0 && SelectColumn(iIndex);
}

std::string LanguageLocaleCode(const std::string& sLanguage) {
  struct TName {
    const char* sName;
    const char* sCode;
  };
  static constexpr TName kNames[] = {{"Français", "fr"}, {"English", "en"},    {"Deutsch", "de"},   {"Español", "es"},
                                     {"Italiano", "it"}, {"Nederlands", "nl"}, {"Português", "pt"}, {"Polski", "pl"}};
  const std::string sWanted = Trim(sLanguage);
  for (const TName& n : kNames)
    if (SameText(sWanted, n.sName)) return n.sCode;
  return {};
}

std::int32_t TLangItemList::GetLangIndex(const std::string& sLanguage) const {
  if (!slLanguages) return -1;
  const std::string sWanted = Trim(sLanguage);
  // When two headings carry the same name, the first one is taken.
  for (std::size_t i = 0; i < slLanguages->size(); ++i)
    if (Trim((*slLanguages)[i]) == sWanted) return static_cast<std::int32_t>(i);
  return -1;
}

std::string TLangItemList::GetItemLabelById(const std::string& sId, const std::string& sDefaultValue) const {
  if (Items.empty()) return sDefaultValue;
  const std::string sKey = UpperCase(sId);
  // Beyond the two ends there is nothing to find; the empty test above is what makes front and
  // back valid.
  if (sKey < Items.front()->sId || sKey > Items.back()->sId) return sDefaultValue;
  if (Items.front()->sId == sKey) return Items.front()->sLabel;
  if (Items.back()->sId == sKey) return Items.back()->sLabel;
  // The bounds are known not to match: search strictly between them.
  std::size_t lo = 0, hi = Items.size() - 1;
  // The item at lo is below the key and the one at hi above it. A gap of 1 gives half 0, so
  // nothing is left between them and the default is returned. With items 0 to 5 and a key just
  // under the last, the probes are 2, 3 and 4, then the loop ends.
  while (lo != hi) {
    const std::size_t half = (hi - lo) / 2;
    if (half == 0) break;
    const TLangItem& item = *Items[lo + half];
    if (item.sId < sKey)
      lo += half;
    else if (item.sId > sKey)
      hi = lo + half;
    else
      return item.sLabel;
  }
  return sDefaultValue;
}

const TLangItem* TLangItemList::FindItem(const std::string& sId) const {
  const std::string sKey = UpperCase(sId);
  const auto it =
      std::lower_bound(Items.begin(), Items.end(), sKey,
                       [](const std::unique_ptr<TLangItem>& item, const std::string& k) { return item->sId < k; });
  // lower_bound stops at the first item not below the key, so among equal identifiers the first in
  // file order is returned, and a different identifier there means none.
  return it != Items.end() && (*it)->sId == sKey ? it->get() : nullptr;
}

const std::string* TLangItemList::FindLabel(const std::string& sId) const {
  const TLangItem* item = FindItem(sId);
  // The pointer leads into Items and holds only until the next InitLangItems. An item with an
  // empty label still gives a non-null pointer.
  return item ? &item->sLabel : nullptr;
}

bool HasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Without the cast, a platform with signed char would see the lead bytes as negative and miss
    // the range. "é" is C3 A9 and counts; "▶" is E2 96 B6 and does not.
    const auto u = static_cast<unsigned char>(c);
    // The lead bytes of U+00C0 to U+027F in UTF-8: accented Latin letters.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= 0xC3 && u <= 0xC9);
  });
}

namespace {

// A text cut at its placeholders (%s, %d): the literal pieces around them, "%%" read as a percent
// sign, one piece more than placeholders.
struct TPieces {
  // No string can be made from the int 1, so this is the size constructor: one empty piece, ready
  // for the text before the first placeholder.
  std::vector<std::string> aLiterals{1};
  std::vector<char> aPlaceholders;  // 's' or 'd'
};

// "Envoyer %d sur 50%%" gives the pieces "Envoyer " and " sur 50%" with the placeholder 'd'. A
// percent sign before another character, or at the very end, stays literal.
TPieces CutAtPlaceholders(const std::string& sText) {
  TPieces p;
  for (std::size_t i = 0; i < sText.size(); ++i) {
    const char c = sText[i];
    const char next = i + 1 < sText.size() ? sText[i + 1] : '\0';
    if (c == '%' && (next == 's' || next == 'd')) {
      p.aPlaceholders.push_back(next);
      p.aLiterals.emplace_back();
      ++i;
    } else if (c == '%' && next == '%') {
      p.aLiterals.back() += '%';
      ++i;
    } else {
      p.aLiterals.back() += c;
    }
  }
  return p;
}

}  // namespace

std::optional<TLangItemList::TTextPattern> TLangItemList::ParsePattern(const std::string& sFrench) {
  TPieces pieces = CutAtPlaceholders(sFrench);
  // Without a placeholder the caller stores the wording as written in the exact map, where "%%"
  // remains two signs.
  if (pieces.aPlaceholders.empty()) return std::nullopt;
  TTextPattern p;
  p.aLiterals = std::move(pieces.aLiterals);
  p.aPlaceholders = std::move(pieces.aPlaceholders);
  return p;
}

namespace {

// Matches sText from iPos against the pattern's pieces from iPiece on, the inserted parts
// going to aValues. A text part takes as little as it can, so that the literal after it
// anchors it; a number takes digits only.
bool MatchPieces(std::string_view sText, std::size_t iPos, const std::vector<std::string>& aLiterals,
                 const std::vector<char>& aPlaceholders, std::size_t iPiece, std::vector<std::string>& aValues) {
  const std::string& sLiteral = aLiterals[iPiece];
  // iPos never passes the end of the text, so the unsigned subtraction cannot wrap.
  if (sText.size() - iPos < sLiteral.size() || sText.compare(iPos, sLiteral.size(), sLiteral) != 0) return false;
  iPos += sLiteral.size();
  // The last literal must also end the text: a pattern matches the whole of it, not just its
  // beginning.
  if (iPiece == aPlaceholders.size()) return iPos == sText.size();
  const bool bNumber = aPlaceholders[iPiece] == 'd';
  std::size_t iEnd = iPos;
  if (bNumber && iEnd < sText.size() && sText[iEnd] == '-') ++iEnd;
  // A number needs at least one digit after its optional minus sign, while a text part may be
  // empty.
  const std::size_t iFirst = bNumber ? iEnd + 1 : iPos;
  for (iEnd = iFirst; iEnd <= sText.size(); ++iEnd) {
    // The newest character taken must be a digit. For "%d étapes" on "12 étapes", "1" is tried
    // first, the literal after it fails on "2 étapes", and "12" then fits.
    if (bNumber && (sText[iEnd - 1] < '0' || sText[iEnd - 1] > '9')) break;
    aValues.emplace_back(sText.substr(iPos, iEnd - iPos));
    if (MatchPieces(sText, iEnd, aLiterals, aPlaceholders, iPiece + 1, aValues)) return true;
    // Takes back the part just tried, so that a failed attempt leaves aValues as it found it.
    aValues.pop_back();
  }
  return false;
}

// The label's pieces with aValues in its placeholders, in their order.
std::string FillPattern(const std::vector<std::string>& aLabelLiterals, const std::vector<std::string>& aValues) {
  std::string sResult = aLabelLiterals.front();
  for (std::size_t i = 1; i < aLabelLiterals.size(); ++i) {
    // Values go in by position, whatever kind of placeholder the label has there. A label with
    // more placeholders than values leaves the extra ones empty; one with fewer drops the values
    // left over.
    if (i - 1 < aValues.size()) sResult += aValues[i - 1];
    sResult += aLabelLiterals[i];
  }
  return sResult;
}

}  // namespace

int TLangItemList::FrenchColumn(const TCSVAccess& csv, int iFields) {
  // The one the heading calls so; the first language otherwise.
  for (int i = 1; i < iFields; ++i)
    if (LanguageLocaleCode(csv.GetFieldAsString(0, i)) == "fr") return i;
  return 1;
}

void TLangItemList::IndexTexts(const TCSVAccess& csv, int iFields, int iFrench) {
  // Set before the tests so that leaving early keeps texts in French.
  bFrench_ = true;
  // Column 0 holds the identifiers and is also the value before a language is selected.
  if (iSelectedColumn <= 0 || iSelectedColumn >= iFields) return;
  bFrench_ = iSelectedColumn == iFrench;
  if (bFrench_) return;
  // The lines meant for texts first, so that they win over a form's line of the same wording.
  for (const bool bTextLines : {true, false})
    for (int iLine = 1; iLine < csv.LineCount() && csv.GetFieldsCount(iLine) == iFields; ++iLine) {
      if ((csv.GetFieldAsString(iLine, 0) == kTextLineId) != bTextLines) continue;
      std::string sFrench = csv.GetFieldAsString(iLine, iFrench);
      std::string sLabel = csv.GetFieldAsString(iLine, iSelectedColumn);
      // A line without a label is not indexed, so its text counts as untranslated instead of
      // becoming blank.
      if (sFrench.empty() || sLabel.empty()) continue;
      if (std::optional<TTextPattern> pattern = ParsePattern(sFrench)) {
        pattern->aLabelLiterals = CutAtPlaceholders(sLabel).aLiterals;
        patterns_.push_back(std::move(*pattern));
      } else {
        // emplace keeps an entry that is already there, which is what lets the first pass, and
        // then the earlier line, win.
        textLabels_.emplace(std::move(sFrench), std::move(sLabel));
      }
    }
  // The most specific pattern first: "Suppression de %d étapes" before "Suppression de %s".
  const auto literalSize = [](const TTextPattern& p) {
    // Counts bytes: in the example above, 23 for the first pattern (its "é" takes two) against 15
    // for the second. In the other order, %s would swallow "3 étapes" whole.
    std::size_t n = 0;
    for (const std::string& s : p.aLiterals) n += s.size();
    return n;
  };
  std::stable_sort(patterns_.begin(), patterns_.end(),
                   [&](const TTextPattern& a, const TTextPattern& b) { return literalSize(a) > literalSize(b); });
}

std::optional<std::string> TLangItemList::FindText(const std::string& sFrench) const {
  const std::string sText = Trim(sFrench);
  // An exact wording goes before the patterns, however specific they are.
  if (const auto it = textLabels_.find(sText); it != textLabels_.end()) return it->second;
  std::vector<std::string> aValues;
  for (const TTextPattern& p : patterns_) {
    aValues.clear();
    // The first pattern that fits ends the search, so the order set by IndexTexts decides between
    // several.
    if (!MatchPieces(sText, 0, p.aLiterals, p.aPlaceholders, 0, aValues)) continue;
    // An inserted text with a line of its own is said in the language too ("Géocodage").
    for (std::size_t i = 0; i < aValues.size(); ++i)
      if (p.aPlaceholders[i] == 's')
        if (const auto it = textLabels_.find(aValues[i]); it != textLabels_.end()) aValues[i] = it->second;
    // Inserted parts were looked up in the exact map only; they are not matched against the
    // patterns in turn.
    return FillPattern(p.aLabelLiterals, aValues);
  }
  return std::nullopt;
}

std::string TLangItemList::TranslateText(const std::string& sText) const {
  if (bFrench_) return sText;
  std::string sResult;
  std::size_t iStart = 0;
  // The equality gives a last turn to an empty text and to the empty line after a final line feed.
  // "A\nB" has size 3: the lines start at 0 and 2, and the next start, 4, ends the loop.
  while (iStart <= sText.size()) {
    std::size_t iEnd = sText.find('\n', iStart);
    if (iEnd == std::string::npos) iEnd = sText.size();
    const std::string_view sLine = std::string_view(sText).substr(iStart, iEnd - iStart);
    // The blanks and the CR around the line's words stay where they are.
    std::size_t iFirst = 0, iLast = sLine.size();
    while (iFirst < iLast && static_cast<unsigned char>(sLine[iFirst]) <= ' ') ++iFirst;
    while (iLast > iFirst && static_cast<unsigned char>(sLine[iLast - 1]) <= ' ') --iLast;
    const std::string sWords(sLine.substr(iFirst, iLast - iFirst));
    sResult += sLine.substr(0, iFirst);
    // Lines of digits or symbols are copied as they are and never reach the misses.
    if (!HasLetter(sWords)) {
      sResult += sWords;
    } else if (std::optional<std::string> sLabel = FindText(sWords)) {
      sResult += *sLabel;
    } else {
      // A long session meets texts without end (a server's messages): the first ones are kept.
      if (misses_.size() < kMaxTextMisses) misses_.insert(sWords);
      sResult += sWords;
    }
    sResult += sLine.substr(iLast);
    // Only a line that ended at a line feed gets one back, so the last line gains none.
    if (iEnd < sText.size()) sResult += '\n';
    iStart = iEnd + 1;
  }
  return sResult;
}

void SetActiveLanguage(const TLangItemList* table) { gActiveLanguage = table; }
const TLangItemList* ActiveLanguage() { return gActiveLanguage; }
std::string TranslateText(const std::string& sText) {
  // The result is a copy in both cases, so it stays valid after the active table changes or goes
  // away.
  return gActiveLanguage ? gActiveLanguage->TranslateText(sText) : sText;
}

const TLangItem* TLangItemList::GetItemAtIndex(int iIndex) const {
  // The null given here becomes an empty string in the two methods below. Indexes follow the
  // sorted order of the identifiers, not the file's.
  if (iIndex < 0 || iIndex >= Count()) return nullptr;
  return Items[static_cast<std::size_t>(iIndex)].get();
}

std::string TLangItemList::GetItemIdAtIndex(int iIndex) const {
  const TLangItem* item = GetItemAtIndex(iIndex);
  return item ? item->sId : std::string();
}

std::string TLangItemList::GetItemLabelAtIndex(int iIndex) const {
  const TLangItem* item = GetItemAtIndex(iIndex);
  return item ? item->sLabel : std::string();
}

std::string TLangItemList::GetLastErrorString() const {
  switch (eError) {
    case leNone: return "Initialisation réussie";
    case leFileNotExists:
      return StringReplace("Le fichier de langues '%s' n'existe pas. La langue par défaut est le français.", "%s",
                           sFileName);
    case leFileFormat:
      // The detail recorded with the error is preferred, since it names the line; the general text
      // serves when there is none.
      return !sErrorDetail.empty() ? sErrorDetail
                                   : StringReplace("Le format du fichier '%s' est incorrect", "%s", sFileName);
    case leLanguageIndex:
      // The number is put in before the file name, so a "%d" inside the name is left alone.
      return !sErrorDetail.empty() ? sErrorDetail
                                   : StringReplace(StringReplace("L'index de langue (%d) du fichier '%s' est incorrect",
                                                                 "%d", IntToStr(iSelectedColumn)),
                                                   "%s", sFileName);
    case leUserCancel: return "L'utilisateur a annulé le choix de la langue";
    default: return "Erreur inconnue";
  }
}

}  // namespace tarnivo
