#pragma once
// "Impression des feuilles de routes": the tours of the working set with their figures; every
// checked tour is printed to a PDF of its own, which is then opened. Created once by the main
// window and shown again at each use, so the choices stay.
#include <memory>

#include <QDialog>

#include "dialogs/print_roadbook.h"

namespace Ui {
class FrmPrintRoadBook;
}

namespace tarnivo {

class TListModel;

class TFrmPrintRoadBook : public QDialog {
  Q_OBJECT
public:
  explicit TFrmPrintRoadBook(TdmData& dm, QWidget* parent = nullptr);
  ~TFrmPrintRoadBook() override;

  // Refills the tour list.
  void DisplayTours();
  // "Imprimer".
  void btValidClick();

  TPrintRoadBook State;
  std::unique_ptr<Ui::FrmPrintRoadBook> ui;
  TListModel* lvTour = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tarnivo
