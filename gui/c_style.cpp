#include "gui/c_style.h"

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// The resource file is linked into a static library: its registration must be asked for.
static void InitStyleResource() { Q_INIT_RESOURCE(tarnivo); }

namespace tarnivo {

void ApplyApplicationStyle(QApplication& app) {
  InitStyleResource();
  QFile file(QStringLiteral(":/tarnivo.qss"));
  if (file.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

void CenterOnScreen(QWidget* window) {
  const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (parent && !parent->isVisible()) parent = nullptr;
  const QScreen* screen = parent && parent->screen() ? parent->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // No bigger than the free area, its title bar (unknown until it shows) counted: a window
  // taller than a laptop's screen would put its buttons below the edge. Its layout keeps it
  // from going under its own minimum.
  window->resize(window->size().boundedTo(area.size() - QSize(0, kTitleBarAllowance)));
  // Over the window that opened it, as the user expects; wholly on the screen all the same. A
  // window's position is that of its frame, whose title bar lies above the contents.
  const QPoint centre = parent ? parent->frameGeometry().center() : area.center();
  QPoint topLeft = centre - QPoint(window->width() / 2, (window->height() + kTitleBarAllowance) / 2);
  topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - window->width())));
  topLeft.setY(std::clamp(topLeft.y(), area.top(),
                          std::max(area.top(), area.bottom() + 1 - window->height() - kTitleBarAllowance)));
  if (QWindow* handle = window->isVisible() ? window->windowHandle() : nullptr)
    handle->setFramePosition(topLeft);
  else
    window->move(topLeft);
}

}  // namespace tarnivo
