/*
 * Small helpers for the login form, the caption, trace lines and the news page. The news addresses
 * come from an ini file, and TNewsNavigation picks one of them, its error count deciding how far
 * to fall back.
 */
#include "main/shell.h"

#include "Commun/u_MultiLangue.h"
#include "Commun/u_gestion_chaine.h"
#include "data/settings_file.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {

std::string SchedulerIniFile() { return ResolveFileName(ProgramFolder(), kSchedulerIniName); }

std::vector<std::string> LoginLanguages(const TLangItemList* table) {
  std::vector<std::string> names;
  if (table) table->GetAvailableLangInFile(&names);
  // Covers both a null table and one that yields no language, so the result holds at least one
  // name.
  if (names.empty()) names.emplace_back("Français");
  return names;
}

TLoginFocus LoginFocus(std::string_view sAccount, std::string_view sLogin) {
  if (sAccount.empty()) return TLoginFocus::lfAccount;
  if (sLogin.empty()) return TLoginFocus::lfLogin;
  return TLoginFocus::lfPwd;
}

// A negative index, meaning no selection, becomes the first entry: -1 gives 0, 2 stays 2.
int LoginLanguageIndex(int iSelected) { return iSelected < 0 ? 0 : iSelected; }

std::string VersionCaption(const std::string& sCaption, const std::string& sVersion) {
  return sCaption + " - V" + sVersion;
}

std::string TraceLine(TDateTime dt, const std::string& sModule, const std::string& sMsg) {
  return FormatDateTime("dd/mm/yyyy hh:MM:ss:zzzz", dt) + ";" + sModule + ";" + sMsg;
}

TNewsPages ReadNewsPages(const std::string& sIniFile) {
  const TIniFile file(sIniFile);
  TNewsPages pages;
  pages.sLanguagePattern = file.ReadString(kIniSectionWebServices, kIniKeyNews, kNewsDefaultPattern);
  pages.sDefault = file.ReadString(kIniSectionWebServices, kIniKeyNewsDefault, kNewsDefaultPage);
  return pages;
}

std::string HttpsOnly(const std::string& sUrl) { return StartsText("https://", sUrl) ? sUrl : kBlankPage; }

std::string TNewsNavigation::First(const std::string& sLanguage) const {
  // The check runs after the substitution, so it judges the final address.
  return HttpsOnly(ReplaceAll(pages_.sLanguagePattern, "{language}", sLanguage));
}

std::string TNewsNavigation::AfterError(const std::string& sLanguage) {
  // The count is read before it is raised: error 1 sees 0 and tries the language page again, error
  // 2 sees 1 and takes the default page, later ones get the blank page, which ends the retries.
  const int iCount = iErrors_++;
  if (iCount == 0) return First(sLanguage);
  if (iCount == 1) return HttpsOnly(pages_.sDefault);
  return kBlankPage;
}

}  // namespace tarnivo
