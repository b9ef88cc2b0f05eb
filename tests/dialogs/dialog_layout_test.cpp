// Every dialog as a desktop user meets it: "Annuler" and "Valider" in one order, Tab stopping at
// its fields only and going through them as they are laid out, the whole window on a laptop's
// screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>

#include "all_dialogs.h"
#include "editor_fixture.h"
#include "gui/c_style.h"
#include "gui_support.h"

namespace tarnivo {
namespace {

// A widget that Tab may stop at: something the user types in, chooses or presses.
bool IsField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QAbstractSlider*>(w);
}

// The widgets Tab stops at, in the order it visits them from the first.
std::vector<QWidget*> TabStops(QWidget* window) {
  std::vector<QWidget*> stops;
  QWidget* w = window;
  for (int i = 0; i < 1000; ++i) {
    w = w->nextInFocusChain();
    if (w == window) break;
    // A widget that hands its focus on (a tab widget to its tab bar) is passed over, as Tab does.
    if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
        w->window() == window)
      stops.push_back(w);
  }
  return stops;
}

QPushButton* ButtonWithText(QWidget* window, const QString& sText) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == sText && b->isVisibleTo(window)) return b;
  return nullptr;
}

class DialogLayoutTest : public test::EditorTest {};

TEST_F(DialogLayoutTest, ButtonsTabOrderAndSizeAreTheSameEverywhere) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  for (const test::TDialogCase& c : test::AllDialogs()) {
    SCOPED_TRACE(c.sName);
    std::unique_ptr<QWidget> dialog = c.make(dm, dir.str());
    dialog->show();
    QApplication::processEvents();

    // The affirmative button last, as in every other dialog of the program.
    QPushButton* cancel = ButtonWithText(dialog.get(), "Annuler");
    QPushButton* valid = ButtonWithText(dialog.get(), "Valider");
    if (cancel && valid) {
      EXPECT_LT(cancel->mapTo(dialog.get(), QPoint()).x(), valid->mapTo(dialog.get(), QPoint()).x());
    }

    // Tab stops only at fields, and through the fields of one box as they are read: left to
    // right, then the next row down.
    const std::vector<QWidget*> stops = TabStops(dialog.get());
    // The progress windows alone hold nothing to type in or press.
    const bool bProgress = std::string(c.sName) == "FrmWait" || std::string(c.sName) == "FrmWaiting";
    EXPECT_NE(stops.empty(), !bProgress);
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_TRUE(IsField(stops[i])) << stops[i]->metaObject()->className() << " "
                                     << stops[i]->objectName().toStdString();
      if (i == 0 || stops[i]->parentWidget() != stops[i - 1]->parentWidget()) continue;
      const QRect prev = stops[i - 1]->geometry(), cur = stops[i]->geometry();
      const bool bSameRow = cur.top() < prev.bottom() && prev.top() < cur.bottom();
      EXPECT_TRUE(bSameRow ? cur.left() > prev.left() : cur.top() >= prev.bottom() - 2)
          << stops[i - 1]->objectName().toStdString() << " -> " << stops[i]->objectName().toStdString();
    }

    // Its frame within a 1366 x 768 screen once the window manager adds the title bar.
    EXPECT_LE(dialog->width(), std::min(1366, area.width()));
    EXPECT_LE(dialog->height() + kTitleBarAllowance, std::max(768, area.height()));
    dialog->hide();
  }
}

}  // namespace
}  // namespace tarnivo
