#pragma once
// "Impression des feuilles de routes": the tours of the working set with their figures; every
// checked tour is printed to a PDF of its own, which is then opened. Created once by the main
// window and shown again at each use, so the choices stay. While a run prints, the window answers
// (the run pumps the events under a busy guard, so no command or timer handler starts): its bar
// shows the tours done, and "Arrêter", "Fermer" or closing the window stop the run before its next
// tour (closing it then closes the window once the run has stopped). The files are opened with
// the desktop's "open", whose answer to the run's first file the run waits for at its end (a few
// seconds at most), so that its one box also counts the files of a desktop that cannot open them;
// a desktop that answers later still gets the run's box, once, when its refusal comes.
#include <memory>

#include <QDialog>

#include "dialogs/print_roadbook.h"

namespace Ui {
class FrmPrintRoadBook;
}

namespace tarnivo {

class TDesktopOpener;
class TListModel;

class TFrmPrintRoadBook : public QDialog {
  Q_OBJECT
public:
  TFrmPrintRoadBook(const TTourViews& views, TPrintPlaces places, QWidget* parent = nullptr);
  ~TFrmPrintRoadBook() override;

  // Refills the tour list.
  void DisplayTours();
  // "Imprimer".
  void btValidClick();
  // While a run prints: asks it to stop before its next tour, and closes the window after it.
  void reject() override;

  TPrintRoadBook State;
  std::unique_ptr<Ui::FrmPrintRoadBook> ui;
  TListModel* lvTour = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The options, the list and the buttons as a run needs them (bRunning) or after it.
  void ShowRunning(bool bRunning);

  bool bCloseAfterRun_ = false;
  std::unique_ptr<TDesktopOpener> desktop_;
};

}  // namespace tarnivo
