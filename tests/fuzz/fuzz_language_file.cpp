// The language file: its heading of language names, each column's items and their look-up.
#include "Commun/u_MultiLangue.h"
#include "fuzz_support.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = fuzz::ScratchFile(fuzz::Text(data, size), ".lng");
  bool bValid = false;
  TLangItemList table(file, bValid);
  std::vector<std::string> names;
  table.GetAvailableLangInFile(&names);
  // LanguageNames() may be null; the count is then 0 and the loop is skipped, while the calls
  // after it still run.
  const std::size_t iLanguages = table.LanguageNames() ? table.LanguageNames()->size() : 0;
  // The caps of 8 languages and 64 items hold one input to at most 512 rounds of look-ups, however
  // large a table its bytes declare.
  for (std::size_t i = 0; i < iLanguages && i < 8; ++i) {
    table.SetLangIndex(static_cast<std::int32_t>(i));
    for (int k = 0; k < table.Count() && k < 64; ++k) {
      const std::string id = table.GetItemIdAtIndex(k);
      (void)table.GetItemLabelById(id, "défaut");
      (void)table.GetItemLabelAtIndex(k);
    }
  }
  (void)table.SetLangIndex(-1);
  (void)table.SetLang("Français");
  (void)table.GetLastErrorString();
  return 0;
}
