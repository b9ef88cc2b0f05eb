#pragma once
// The optimisation progress window: stays on top while the local ordering runs and receives the
// optimisers' progress as the registered sink, from its creation until it goes away.
#include <memory>

#include <QDialog>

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

  // Shows the report and repaints within the call when its budget says so: the optimiser holds
  // the thread, and some report the same percentage for every step they handle.
  void OptimProgress(int iPhase, int iPercent) override;

  std::unique_ptr<Ui::FrmWaiting> ui;

private:
  int iNbMinuteTimeMachineMax_;
  TRepaintBudget budget_;
};

}  // namespace tarnivo
