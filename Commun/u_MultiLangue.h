#pragma once
// The interface translation table: the labels of one language of the language file (TAB
// separated, one column per language after the identifier column), looked up by identifier
// with the caller's French default.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnivo {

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
};

class TLangItemList {
public:
  // Reads the language names of the file; bInitValid is false when the file is missing or names
  // no language (the table is usable, every lookup giving its default).
  TLangItemList(std::string sLangFile, bool& bInitValid);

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
  bool SelectColumn(std::int32_t iIndex);

  TLangError eError = leNone;
  std::string sErrorDetail;
  std::string sFileName;
  std::int32_t iSelectedColumn = 0;
  std::optional<std::vector<std::string>> slLanguages;
};

}  // namespace tarnivo
