/*
 * Drives Qt widgets from tests: pumps the event loop while a condition is pending, polls for a
 * modal window, saves grabs as PNG files, and reads or selects rows through a view's model.
 * Waiting is done by handling events in the calling thread, so timers and queued signals keep
 * firing meanwhile. A QApplication must exist first.
 */
#include "gui_support.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace tarnivo::test {

std::string SaveGrab(QWidget* widget, const std::string& sName) {
  const char* dir = std::getenv("TARNIVO_GRAB_DIR");
  const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("grabs");
  std::filesystem::create_directories(folder);
  const std::string sFile = (folder / (sName + ".png")).string();
  QApplication::processEvents();
  widget->grab().save(QString::fromStdString(sFile), "PNG");
  return sFile;
}

bool WaitUntil(const std::function<bool()>& bDone, int iTimeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!bDone()) {
    if (clock.elapsed() > iTimeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void OnNextModal(std::function<void(QWidget*)> onModal, int iTimeoutMs) {
  // Arm this before the call that opens the window: exec() blocks its caller, but its own event
  // loop still fires this timer.
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, onModal = std::move(onModal), iTimeoutMs] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before onModal runs, since a handler that spins the event loop would otherwise let
      // another tick call it again.
      timer->stop();
      timer->deleteLater();
      onModal(modal);
    } else if (clock->elapsed() > iTimeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

int RowCount(const QAbstractItemView* view) { return view->model()->rowCount(); }

QString ShownText(const QString& sText, bool bPlainFormat) {
  if (bPlainFormat || !Qt::mightBeRichText(sText)) return sText;
  QTextDocument document;
  document.setHtml(sText);
  return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

QString CellText(const QAbstractItemView* view, int iRow, int iColumn) {
  return view->model()->index(iRow, iColumn).data().toString();
}

bool IsRowSelected(const QAbstractItemView* view, int iRow) { return view->selectionModel()->isRowSelected(iRow, {}); }

void SelectRow(QAbstractItemView* view, int iRow) {
  // Select without a clear flag leaves the rows already selected, and Rows widens column 0 to the
  // whole row.
  view->selectionModel()->select(view->model()->index(iRow, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace tarnivo::test
