#pragma once
// The rules of the main window's shell that need no widget: the login page's languages, focus
// and news pages, the scheduler variant, the caption and the trace lines.
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

class TLangItemList;

// The application title and the titles of the scheduler variant.
inline constexpr const char* kApplicationTitle = "Tarnivo";
inline constexpr const char* kSchedulerTitle = "ORVANE Planner";
inline constexpr const char* kSchedulerTitle1 = "ORVANE";
inline constexpr const char* kSchedulerTitle2 = "Planner";
inline constexpr const char* kSchedulerIniName = "OrvaneScheduler.ini";

// The scheduler's settings file beside the program; its presence switches the variant on.
std::string SchedulerIniFile();

// The languages of the login page: the language file's, or "Français" alone when it names none.
std::vector<std::string> LoginLanguages(const TLangItemList* table);

enum class TLoginFocus { lfAccount, lfLogin, lfPwd };
// The first empty of account and login, else the password.
TLoginFocus LoginFocus(std::string_view sAccount, std::string_view sLogin);

// The language selected when the login runs: the selection, or the first when none is.
int LoginLanguageIndex(int iSelected);

// " - V" and the version after the caption.
std::string VersionCaption(const std::string& sCaption, const std::string& sVersion);

// "dd/mm/yyyy hh:mm:ss:zzz;<module>;<message>", a line of the window's trace list.
std::string TraceLine(TDateTime dt, const std::string& sModule, const std::string& sMsg);

// The news pages: [WebServices] News (the language's page, "{language}" standing for its name)
// and NewsDefault. An empty address shows no news page.
inline constexpr const char* kIniKeyNews = "News";
inline constexpr const char* kIniKeyNewsDefault = "NewsDefault";
inline constexpr const char* kNewsDefaultPattern = "https://news.tarnivo.invalid/{language}/";
inline constexpr const char* kNewsDefaultPage = "https://news.tarnivo.invalid/";
inline constexpr const char* kBlankPage = "about:blank";

struct TNewsPages {
  std::string sLanguagePattern = kNewsDefaultPattern;
  std::string sDefault = kNewsDefaultPage;
};
TNewsPages ReadNewsPages(const std::string& sIniFile);

// Which page the news browser shows: the language's page first; after a failure the same page
// once more, then the default page, then "about:blank" for the rest of the run. Only https
// addresses are shown: any other becomes "about:blank".
class TNewsNavigation {
public:
  explicit TNewsNavigation(TNewsPages pages) : pages_(std::move(pages)) {}
  bool Enabled() const { return !pages_.sLanguagePattern.empty(); }
  std::string First(const std::string& sLanguage) const;
  std::string AfterError(const std::string& sLanguage);
  int Errors() const { return iErrors_; }

private:
  TNewsPages pages_;
  int iErrors_ = 0;
};

// The address itself when it is https, else "about:blank".
std::string HttpsOnly(const std::string& sUrl);

}  // namespace tarnivo
