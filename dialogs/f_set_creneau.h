#pragma once
// The time-window dialog: binds its two pickers to TSetCreneauPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/set_creneau.h"
#include "gui/c_form_binding.h"

namespace Ui {
class FrmSetCreneau;
}

namespace tarnivo {

class TFrmSetCreneau : public QDialog {
  Q_OBJECT
public:
  explicit TFrmSetCreneau(QWidget* parent = nullptr);
  ~TFrmSetCreneau() override;

  void SetHours(int iFrom, int iTo);
  void btValidClick();

  TSetCreneauPresenter p;
  std::unique_ptr<Ui::FrmSetCreneau> ui;

private:
  TFormBinding binding_;
};

}  // namespace tarnivo
