#pragma once
// The tour send dialog: the whole tour, or a part of it from one step to another.
#include <memory>

#include <QDialog>

#include "dialogs/send_tour.h"

namespace Ui {
class FrmSendTour;
}

namespace tarnivo {

class TFrmSendTour : public QDialog {
  Q_OBJECT
public:
  // steps, resources: the working set's steps and resources (read while the dialog is open).
  TFrmSendTour(const TPlanifDetailList* steps, const TResourceList* resources, QWidget* parent = nullptr);
  ~TFrmSendTour() override;

  void DisplayTour(const TPlanifTour& tour);

  // The dialog's outcome: iResult, iStepFrom, iStepTo.
  TSendTour State;
  std::unique_ptr<Ui::FrmSendTour> ui;

private:
  void EnableRange();

  const TPlanifDetailList* steps_;
  const TResourceList* resources_;
};

}  // namespace tarnivo
