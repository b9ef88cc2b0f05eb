#include "Commun/u_MultiLangue.h"

#include <algorithm>

#include "Commun/u_access_csv.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/files.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// A TAB-separated reader of the whole file, without a header.
std::unique_ptr<TCSVAccess> OpenLanguageFile(const std::string& sFile) {
  auto csv = std::make_unique<TCSVAccess>();
  csv->FileName = ResolveFilePath(sFile);
  csv->UseHeader = false;
  csv->Open();
  return csv;
}

}  // namespace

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
    sErrorDetail = "Initialization file do not contain any language";
    eError = leFileFormat;
    bInitValid = false;
  }
}

void TLangItemList::GetAvailableLangInFile(std::vector<std::string>* slLang) const {
  if (!slLang) return;
  try {
    const auto pCsv = OpenLanguageFile(sFileName);
    const TCSVAccess& csv = *pCsv;
    if (csv.LineCount() == 0) return;
    for (int i = 1; i < csv.GetFieldsCount(0); ++i) slLang->push_back(csv.GetFieldAsString(0, i));
  } catch (const std::exception& e) {
    // The languages read so far stay; the program runs in French without the others.
    WriteEventLog(nullptr, tlError, 0, std::string("TLangItemList.GetAvailableLangInFile ") + e.what());
  }
}

bool TLangItemList::InitLangItems() {
  Items.clear();
  bool bResult = true;
  try {
    const auto pCsv = OpenLanguageFile(sFileName);
    const TCSVAccess& csv = *pCsv;
    const int iFields = csv.LineCount() > 0 ? csv.GetFieldsCount(0) : 0;
    for (int iLine = 1; iLine < csv.LineCount(); ++iLine) {
      if (csv.GetFieldsCount(iLine) != iFields) {
        sErrorDetail = "Line #" + IntToStr(iLine) + "do contain the correct number of fields";
        eError = leFileFormat;
        bResult = false;
        break;
      }
      Items.push_back(std::make_unique<TLangItem>(UpperCase(csv.GetFieldAsString(iLine, 0)),
                                                  csv.GetFieldAsString(iLine, iSelectedColumn)));
    }
  } catch (const std::exception& e) {
    // An unreadable file ends the reading; what was read stays.
    WriteEventLog(nullptr, tlError, 0, std::string("TLangItemList.InitLangItems ") + e.what());
  }
  std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a->sId < b->sId; });
  return bResult;
}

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
  sErrorDetail = "The language index must be in the gap 0 to " + IntToStr(iCount - 1) + ". Selected index is " +
                 IntToStr(iIndex);
  eError = leLanguageIndex;
  return false;
}

bool TLangItemList::SetLang(const std::string& sLanguage) {
  const std::int32_t iIndex = GetLangIndex(sLanguage);
  return iIndex >= 0 && SelectColumn(iIndex);
}

std::string LanguageLocaleCode(const std::string& sLanguage) {
  struct TName {
    const char* sName;
    const char* sCode;
  };
  static constexpr TName kNames[] = {{"Français", "fr"},   {"English", "en"},  {"Deutsch", "de"},
                                     {"Español", "es"},    {"Italiano", "it"}, {"Nederlands", "nl"},
                                     {"Português", "pt"}, {"Polski", "pl"}};
  const std::string sWanted = Trim(sLanguage);
  for (const TName& n : kNames)
    if (SameText(sWanted, n.sName)) return n.sCode;
  return {};
}

std::int32_t TLangItemList::GetLangIndex(const std::string& sLanguage) const {
  if (!slLanguages) return -1;
  const std::string sWanted = Trim(sLanguage);
  for (std::size_t i = 0; i < slLanguages->size(); ++i)
    if (Trim((*slLanguages)[i]) == sWanted) return static_cast<std::int32_t>(i);
  return -1;
}

std::string TLangItemList::GetItemLabelById(const std::string& sId, const std::string& sDefaultValue) const {
  if (Items.empty()) return sDefaultValue;
  const std::string sKey = UpperCase(sId);
  if (sKey < Items.front()->sId || sKey > Items.back()->sId) return sDefaultValue;
  if (Items.front()->sId == sKey) return Items.front()->sLabel;
  if (Items.back()->sId == sKey) return Items.back()->sLabel;
  // The bounds are known not to match: search strictly between them.
  std::size_t lo = 0, hi = Items.size() - 1;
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

const TLangItem* TLangItemList::GetItemAtIndex(int iIndex) const {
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
    case leNone:
      return "Initialization done succesfully";
    case leFileNotExists:
      return "Language resource file '" + sFileName + "' does not exist. " + "Default language is French.";
    case leFileFormat:
      return !sErrorDetail.empty() ? sErrorDetail : "The format of '" + sFileName + "' file is incorrect";
    case leLanguageIndex:
      return !sErrorDetail.empty() ? sErrorDetail
                                   : "The language index (" + IntToStr(iSelectedColumn) + ") in  '" + sFileName +
                                         "' file is incorrect";
    case leUserCancel:
      return "The user has canceled the language selection";
    default:
      return "Unknown error";
  }
}

}  // namespace tarnivo
