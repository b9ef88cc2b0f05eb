#include "main/f_wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include "Commun/u_MultiLangue.h"
#include "gui/c_plain_text.h"
#include "gui/c_style.h"
#include "main/c_user_interface.h"
#include "ui_f_wait.h"

namespace tarnivo {

TFrmWait::TFrmWait(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmWait>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(302, 57);
  MarkProgressWindow(this);
  ui->labMsg->setText(QString::fromUtf8(kWaitWindowMessage));
  CenterOnScreen(this);
  show();
  // The loop that opened it holds the thread: paint now.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFrmWait::~TFrmWait() = default;

void TFrmWait::OfferCancel() {
  if (!cancel_.Offer(this, ui->btnCancel)) return;
  setFixedSize(302, 57 + ui->btnCancel->sizeHint().height() + layout()->spacing());
  // Over a modal dialog (an editor's geocoding), its button must not be blocked by it.
  if (QApplication::activeModalWidget() && windowModality() == Qt::NonModal && isVisible()) {
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
  }
}

void TFrmWait::reject() {
  // Where it offers the cancel, the window goes with what opened it, not by hand.
  if (cancel_.Offered())
    cancel_.Click();
  else
    QDialog::reject();
}

void TFrmWait::SetMessage(const std::string& sMessage) {
  ProgressResumed(this);
  SetPlainText(ui->labMsg, TranslateText(sMessage));
  ui->labMsg->repaint();
}

void TFrmWait::SetMaximum(int iMaximum) { ui->pb->setMaximum(iMaximum); }

void TFrmWait::SetProgress(int iValue) {
  const bool bBack = ProgressResumed(this);
  // The bar itself repaints whenever its value moves a pixel: it is only given the value when
  // the budget lets the window repaint, or when the window comes back from behind a box.
  if (!budget_.Due(iValue, ui->pb->maximum()) && !bBack) return;
  ui->pb->setValue(iValue);
  // Every window paints, as while a call waits (no command, timer or input but its "Annuler").
  PaintWhileCallWaits();
}

}  // namespace tarnivo
