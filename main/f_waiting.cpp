#include "main/f_waiting.h"

#include "Commun/u_MultiLangue.h"
#include "gui/c_plain_text.h"
#include "gui/c_style.h"
#include "main/c_user_interface.h"
#include "main/optim_progress_view.h"
#include "ui_f_waiting.h"

namespace tarnivo {

TFrmWaiting::TFrmWaiting(int iNbMinuteTimeMachineMax, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmWaiting>()), iNbMinuteTimeMachineMax_(iNbMinuteTimeMachineMax) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  CenterOnScreen(this);
  MarkProgressWindow(this);
  RegisterOptimProgressSink(this);
}

TFrmWaiting::~TFrmWaiting() { UnregisterOptimProgressSink(this); }

void TFrmWaiting::OfferCancel() { cancel_.Offer(this, ui->btnCancel); }

void TFrmWaiting::ShowReload() {
  SetPlainText(ui->labProgressBar2, TranslateText(kXTourReloadingText));
  ui->btnCancel->setEnabled(false);
}

void TFrmWaiting::reject() {
  // Where it offers the cancel, the window goes with the command that opened it, not by hand;
  // Escape cancels only while "Annuler" may.
  if (!cancel_.Offered())
    QDialog::reject();
  else if (ui->btnCancel->isEnabled())
    cancel_.Click();
}

void TFrmWaiting::OptimProgress(int iPhase, int iPercent) {
  const bool bBack = ProgressResumed(this);
  // What the window shows depends on the phase and the percentage only; a window back from
  // behind a box shows them at once.
  if (!budget_.DueAt(iPhase * 101 + iPercent) && !bBack) return;
  const TOptimProgressView v = OptimProgressView(iPhase, iPercent, iNbMinuteTimeMachineMax_, bRemote_);
  SetPlainText(ui->labProgressBar, TranslateText(v.sPhase));
  SetPlainText(ui->labProgressBar2, TranslateText(v.sSecondLine));
  ui->pbDetail->setValue(v.iDetail);
  ui->pb->setValue(v.iOverall);
  // The whole screen paints, not only this window: another window dragged over the main one
  // leaves it to be painted again.
  PaintWhileCallWaits();
}

}  // namespace tarnivo
