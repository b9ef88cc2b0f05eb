#pragma once
// The new point of interest: binds its widgets to TNewPOIPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/new_poi.h"

namespace Ui {
class FrmNewPOI;
}

namespace tarnivo {

class TFrmNewPOI : public QDialog {
  Q_OBJECT
public:
  explicit TFrmNewPOI(TPlanifDb db, QWidget* parent = nullptr);
  ~TFrmNewPOI() override;
  // The controls from POI, which the opener filled.
  void Display();
  void btValidClick();

  TNewPOIPresenter p;
  std::unique_ptr<Ui::FrmNewPOI> ui;
};

}  // namespace tarnivo
