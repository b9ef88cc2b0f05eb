#pragma once
// The news browser of the login page: its own off-the-record profile, https pages only, nothing
// of the program reachable from the page (no channel, no local files, no new windows).
class QWebEngineView;
class QWidget;

namespace tarnivo {

// A browser named "WebBrowser", child of parent.
QWebEngineView* CreateNewsView(QWidget* parent);

}  // namespace tarnivo
