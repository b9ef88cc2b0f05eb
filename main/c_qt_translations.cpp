/*
 * Swaps the application's translator for Qt's own texts. The old one goes before the new language
 * is examined, so every early return leaves Qt's built-in English.
 */
#include "main/c_qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "Commun/u_MultiLangue.h"

namespace tarnivo {

// The QPointer turns null if the application deletes the translator first, so it is not deleted
// twice.
bool LoadQtTranslations(const std::string& sLanguage) {
  // The application owns the translator; this keeps the one installed, to take it out again.
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  const std::string sCode = LanguageLocaleCode(sLanguage);
  if (sCode.empty() || sCode == "en" || !QCoreApplication::instance()) return false;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QString::fromStdString(sCode)), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Without this, each failed load would leave a translator attached to the application until
    // exit.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace tarnivo
