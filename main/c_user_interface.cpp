#include "main/c_user_interface.h"

#include <QApplication>
#include <QCursor>

#include "Commun/u_MultiLangue.h"
#include "main/f_wait.h"

namespace tarnivo {

namespace {

constexpr const char* kProgressWindow = "tarnivoProgressWindow";
constexpr const char* kHiddenForBox = "tarnivoHiddenForBox";

void HideProgressWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->property(kProgressWindow).toBool() && w->isVisible()) {
      w->setProperty(kHiddenForBox, true);
      w->hide();
    }
}

}  // namespace

void MarkProgressWindow(QWidget* window) { window->setProperty(kProgressWindow, true); }

bool ProgressResumed(QWidget* window) {
  if (!window->property(kHiddenForBox).toBool()) return false;
  window->setProperty(kHiddenForBox, false);
  window->show();
  return true;
}

TQtUserInterface::TQtUserInterface() { previous_ = SetUserInterface(this); }

TQtUserInterface::~TQtUserInterface() { SetUserInterface(previous_); }

std::unique_ptr<QMessageBox> CreateMessageBox(TMessageBoxKind kind, const std::string& sCaption,
                                              const std::string& sText, QWidget* parent) {
  const bool bAsk = kind == TMessageBoxKind::mbkConfirmation;
  // Every box speaks the chosen language: its French text is looked up line by line. A plain
  // box's caption is the application's title alone, a name.
  const std::string sShownCaption = kind == TMessageBoxKind::mbkPlain ? sCaption : TranslateText(sCaption);
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromStdString(sShownCaption), QString(),
                                           bAsk ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(TranslateText(sText)));
  box->setDefaultButton(bAsk ? QMessageBox::Yes : QMessageBox::Ok);
  // A box must not hide under a stay-on-top window (the map window).
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != box.get() && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      box->setWindowFlag(Qt::WindowStaysOnTopHint);
      break;
    }
  return box;
}

bool TQtUserInterface::MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) {
  HideProgressWindows();
  auto box = CreateMessageBox(kind, sCaption, sText, QApplication::activeWindow());
  // A box raised under the hourglass shows the normal cursor while it waits.
  const bool bCursor = QApplication::overrideCursor() != nullptr;
  if (bCursor) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box->exec();
  if (bCursor) QApplication::restoreOverrideCursor();
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void TQtUserInterface::SetHourglass(bool bOn) {
  if (bOn)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<TWaitWindow> TQtUserInterface::CreateWaitWindow() { return std::make_unique<TFrmWait>(); }

void TQtUserInterface::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace tarnivo
