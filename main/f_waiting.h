#pragma once
// The optimisation progress window: stays on top while the local ordering or the remote
// optimisation runs and receives the optimisers' progress as the registered sink, from its
// creation until it goes away. The remote optimisation's offers "Annuler".
#include <memory>

#include <QDialog>

#include "main/c_user_interface.h"
#include "platform/ui.h"

namespace Ui {
class FrmWaiting;
}

namespace tarnivo {

class TFrmWaiting : public QDialog, public TOptimProgressSink {
  Q_OBJECT
public:
  // iNbMinuteTimeMachineMax: the estimate shown while tours are optimised.
  explicit TFrmWaiting(int iNbMinuteTimeMachineMax, QWidget* parent = nullptr);
  ~TFrmWaiting() override;

  // Shows the report and, when its budget says so, lets the windows paint within the call (as
  // while a call waits: no command, timer or input but its "Annuler"): the optimiser holds the
  // thread, and some report the same percentage for every step they handle.
  void OptimProgress(int iPhase, int iPercent) override;
  bool OptimCancelled() const override { return cancel_.Cancelled(); }

  // Shows "Annuler", which ends the service call that the command waits for (and any it would
  // make after it, while the window shows); Escape and the window's closing do the same.
  void OfferCancel();
  bool Cancelled() const { return cancel_.Cancelled(); }

  // The remote optimisation's window: its second line says what runs on the window's thread
  // before and after the call (the request, the answer's store), and ShowReload the reload that
  // follows the store, which "Annuler" can no longer undo.
  void ShowRemoteSteps() { bRemote_ = true; }
  void ShowReload();

  std::unique_ptr<Ui::FrmWaiting> ui;

protected:
  void reject() override;

private:
  TCancelButton cancel_;
  int iNbMinuteTimeMachineMax_;
  bool bRemote_ = false;
  TRepaintBudget budget_;
};

}  // namespace tarnivo
