#pragma once
// The coordinate dialog: binds its widgets to TEditCoordPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/edit_coord.h"
#include "gui/c_form_binding.h"

namespace Ui {
class FrmEditCoord;
}

namespace tarnivo {

class TFrmEditCoord : public QDialog {
  Q_OBJECT
public:
  explicit TFrmEditCoord(QWidget* parent = nullptr);
  ~TFrmEditCoord() override;

  void SetInitialValues(int iType, double dLati, double dLongi);
  // "Valider": closes with OK once the position is read, else stays with its error box shown.
  void btValidClick();
  void cbTypeChange(int iNewType);

  TEditCoordPresenter p;
  std::unique_ptr<Ui::FrmEditCoord> ui;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TFormBinding binding_;
};

}  // namespace tarnivo
