#pragma once
// The placement of new steps: binds its widgets to TValidExpressPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/generate_step.h"

namespace Ui {
class FrmValidExpress;
}

namespace tarnivo {

class TFrmValidExpress : public QDialog {
  Q_OBJECT
public:
  explicit TFrmValidExpress(TTourViews& dm, QWidget* parent = nullptr);
  ~TFrmValidExpress() override;
  void btValidClick();

  TValidExpressPresenter p;
  std::unique_ptr<Ui::FrmValidExpress> ui;

private:
  void ShowChoice();
  void ShowTours();
};

}  // namespace tarnivo
