#pragma once
// The confirmation of an express generation: binds its widgets to TConfGenStepPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/generate_step.h"

namespace Ui {
class FrmConfGenStep;
}

namespace tarnivo {

class TFrmConfGenStep : public QDialog {
  Q_OBJECT
public:
  explicit TFrmConfGenStep(QWidget* parent = nullptr);
  ~TFrmConfGenStep() override;
  void btSendClick();

  TConfGenStepPresenter p;
  std::unique_ptr<Ui::FrmConfGenStep> ui;
};

}  // namespace tarnivo
