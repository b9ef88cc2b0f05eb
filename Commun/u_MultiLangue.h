#pragma once
// The interface translation table: the labels of one language of the language file (TAB
// separated, one column per language after the identifier column), looked up by identifier
// with the caller's French default.
//
// Texts built in code (message boxes, captions set at run time, list headers) have no
// identifier: they are found by their French wording, the file's French column. Any line of the
// file serves; a line whose identifier is "*" exists for that alone and wins over the others. A
// French wording holding %s (any text) or %d (a whole number) is a pattern: a text the code
// composed ("Etes-vous sûr de vouloir envoyer 3 missions ?") is matched against it and its
// inserted parts go, in their order, into the placeholders of the chosen language's text (an
// inserted text that has a line of its own translated too); %% stands for a percent sign in a
// pattern.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnivo {

class TCSVAccess;

// The identifier of a line that translates a text by its French wording alone.
inline constexpr const char* kTextLineId = "*";

enum TLangError : std::int32_t {
  leNone = 0,
  leFileNotExists = 1,
  leFileFormat = 2,
  leLanguageIndex = 3,
  leUserCancel = 4,
  leUnknown = 5,
};

// The locale code ("fr", "en", ...) of a language as the heading of the language file names it,
// in its own tongue ("Français", "English"); empty for a name it does not know.
std::string LanguageLocaleCode(const std::string& sLanguage);

class TLangItem {
public:
  TLangItem(std::string sItemId, std::string sItemLabel) : sId(std::move(sItemId)), sLabel(std::move(sItemLabel)) {}
  std::string sId;  // in capitals
  std::string sLabel;
  std::string sFrench;  // the line's text in the French column
};

class TLangItemList {
public:
  // Reads the language names of the file; bInitValid is false when the file is missing or names
  // no language (the table is usable, every lookup giving its default).
  TLangItemList(std::string sLangFile, bool& bInitValid);
  // Stops being the active table (SetActiveLanguage) when it was.
  ~TLangItemList();
  TLangItemList(const TLangItemList&) = delete;
  TLangItemList& operator=(const TLangItemList&) = delete;

  // Appends the language names of the file's heading line; an error is logged and ends it.
  void GetAvailableLangInFile(std::vector<std::string>* slLang) const;
  // Reloads the items of the selected column; false when a line has the wrong number of fields
  // (the items before it stay).
  bool InitLangItems();
  // Selects a language by its 0-based index and reloads the items.
  bool SetLangIndex(std::int32_t iIndex);
  bool SetLang(const std::string& sLanguage);
  // -1 when no language has that name (names trimmed, case kept).
  std::int32_t GetLangIndex(const std::string& sLanguage) const;
  std::string GetItemLabelById(const std::string& sId, const std::string& sDefaultValue) const;
  // The item, or the label, of sId (compared in capitals); null when the table has none.
  const TLangItem* FindItem(const std::string& sId) const;
  const std::string* FindLabel(const std::string& sId) const;

  // True while texts stay as the code wrote them: no language selected, or the French one.
  bool SpeaksFrench() const { return bFrench_; }
  // The text of the selected language whose French wording is sFrench (trimmed), exact or by
  // pattern; none when the file has no such line or its label there is empty.
  std::optional<std::string> FindText(const std::string& sFrench) const;
  // sText in the selected language, line by line, each line's blanks around it kept; a line
  // without a translation stays French and is remembered in TextMisses. Unchanged while the
  // table speaks French.
  std::string TranslateText(const std::string& sText) const;
  // The lines TranslateText found no translation for (lines with a letter only), since the
  // last language change; the first kMaxTextMisses of them.
  static constexpr std::size_t kMaxTextMisses = 1000;
  const std::set<std::string>& TextMisses() const { return misses_; }

  int Count() const { return static_cast<int>(Items.size()); }
  std::string GetItemIdAtIndex(int iIndex) const;
  std::string GetItemLabelAtIndex(int iIndex) const;
  const TLangItem* GetItemAtIndex(int iIndex) const;

  TLangError GetLastError() const { return eError; }
  std::string GetLastErrorString() const;

  // The language names of the heading; none when the file does not exist.
  const std::optional<std::vector<std::string>>& LanguageNames() const { return slLanguages; }
  std::int32_t SelectedColumn() const { return iSelectedColumn; }

  std::string FsSelectedLang;
  std::vector<std::unique_ptr<TLangItem>> Items;  // sorted by sId

private:
  // A French wording with placeholders, cut at them.
  struct TTextPattern {
    std::vector<std::string> aLiterals;       // one more than aPlaceholders
    std::vector<char> aPlaceholders;          // 's' or 'd'
    std::vector<std::string> aLabelLiterals;  // the label cut at its placeholders likewise
  };
  bool SelectColumn(std::int32_t iIndex);
  static int FrenchColumn(const TCSVAccess& csv, int iFields);
  void IndexTexts(const TCSVAccess& csv, int iFields, int iFrench);
  static std::optional<TTextPattern> ParsePattern(const std::string& sFrench);

  TLangError eError = leNone;
  std::string sErrorDetail;
  std::string sFileName;
  std::int32_t iSelectedColumn = 0;
  std::optional<std::vector<std::string>> slLanguages;

  bool bFrench_ = true;
  std::unordered_map<std::string, std::string> textLabels_;  // French wording -> label
  std::vector<TTextPattern> patterns_;                       // the longest literal text first
  mutable std::set<std::string> misses_;
};

// True when s holds a letter (ASCII or accented Latin): a text that may need a translation;
// numbers, times, punctuation and symbols ("▶", "12:30") never do.
bool HasLetter(std::string_view s);

// The table that texts built in code are translated with: the data module installs its own for
// its life. TranslateText(sText) is sText in its language, sText itself without one.
void SetActiveLanguage(const TLangItemList* table);
const TLangItemList* ActiveLanguage();
std::string TranslateText(const std::string& sText);

}  // namespace tarnivo
