/*
 * Builds a web view whose page has its own profile and filters navigation by address. The order
 * matters: the profile is created first because the page needs it, then handed to the page, and
 * the page is configured before the view shows it.
 */
#include "main/c_news_view.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tarnivo {

namespace {

class TNewsPage : public QWebEnginePage {
public:
  using QWebEnginePage::QWebEnginePage;

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    // An http address is refused; about:blank has no https scheme and needs its own test.
    return url.scheme() == QLatin1String("https") || url.toString() == QLatin1String("about:blank");
  }
};

}  // namespace

QWebEngineView* CreateNewsView(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setObjectName(QStringLiteral("WebBrowser"));
  // A profile without a storage name keeps nothing on disk. It goes with the page, after it.
  auto* profile = new QWebEngineProfile;
  auto* page = new TNewsPage(profile, view);
  // Children are deleted in QObject's destructor, after the page's own has run, so the profile
  // outlives the page as Qt WebEngine requires.
  profile->setParent(page);
  QWebEngineSettings* s = page->settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  view->setPage(page);
  return view;
}

}  // namespace tarnivo
