#pragma once
// Qt's own texts (the buttons of the boxes and input boxes, the file and print dialogs) in the
// user's language, from Debian's translations of Qt (package qt6-translations-l10n), loaded at
// start and again on each change of language.
#include <string>

namespace tarnivo {

// Replaces the translation of Qt's texts by the one of the language as the language file names
// it; English, a language without a translation of Qt or a missing file leave Qt's own English.
// Answers whether a translation is installed.
bool LoadQtTranslations(const std::string& sLanguage);

}  // namespace tarnivo
