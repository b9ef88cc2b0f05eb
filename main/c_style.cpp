#include "main/c_style.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// The resource file is linked into a static library: its registration must be asked for.
static void InitStyleResource() { Q_INIT_RESOURCE(tarnivo); }

namespace tarnivo {

void ApplyApplicationStyle(QApplication& app) {
  InitStyleResource();
  QFile file(QStringLiteral(":/tarnivo.qss"));
  if (file.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

void CenterOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // No bigger than the free area, its title bar (unknown until it shows) counted: a window
  // taller than a laptop's screen would put its buttons below the edge. Its layout keeps it
  // from going under its own minimum.
  constexpr int kTitleBarAllowance = 32;
  window->resize(window->size().boundedTo(area.size() - QSize(0, kTitleBarAllowance)));
  window->move(area.center() - window->rect().center());
}

}  // namespace tarnivo
