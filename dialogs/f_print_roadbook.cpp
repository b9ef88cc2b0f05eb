/*
 * Prints the checked tours through State and shows the progress of the run in the window. Events
 * still arrive during a run, so btValidClick, the stop button and reject all depend on
 * State.Running or State.Cancel. A close request during a run is only noted, and btValidClick
 * carries it out once the run has returned and its failures have been reported.
 */
#include "dialogs/f_print_roadbook.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "dialogs/c_report.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "platform/ui.h"
#include "ui_f_print_roadbook.h"

namespace tarnivo {

TFrmPrintRoadBook::TFrmPrintRoadBook(const TTourViews& views, TPrintPlaces places, QWidget* parent)
    : QDialog(parent), State(views, std::move(places), &RenderReportPdf, {}, ReportTextMeasure()),
      ui(std::make_unique<Ui::FrmPrintRoadBook>()), desktop_(std::make_unique<TDesktopOpener>()) {
  // State is built before desktop_, so its openers are handed over in the body, when both exist.
  ui->setupUi(this);
  // The run's box also counts the files the desktop refused once their opening had started.
  State.SetOpener([this](const std::string& sFile, std::string& sError) { return desktop_->Launch(sFile, sError); },
                  [this](const std::function<bool()>& bStop) { return desktop_->Settle(bStop); });
  // A desktop that refuses the files after the run's wait still gets the run's one box.
  desktop_->OnLateFailure([this](const std::string& sFile, const std::string& sWhy) {
    RunGuarded([&] {
      TPrintRunReport report;
      report.aNotOpened = {sFile};
      report.sOpenError = sWhy;
      State.ReportFailures(report);
    });
  });
  lvTour = new TListModel(PrintTourColumns(), TourColorIcon, this);
  SetUpListView(ui->lvTour, lvTour, true);
  ui->pb->setVisible(false);
  ui->btStop->setVisible(false);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btClose, &QPushButton::clicked, this, Guarded([this] { close(); }));
  // Not a command: it is the one button that must answer while the run holds the busy guard.
  connect(ui->btStop, &QPushButton::clicked, this, Guarded([this] { State.Cancel(); }));
}

TFrmPrintRoadBook::~TFrmPrintRoadBook() = default;

void TFrmPrintRoadBook::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing rereads the tours, since the window outlives changes to the working set.
  RunGuarded([this] { DisplayTours(); });
}

void TFrmPrintRoadBook::DisplayTours() {
  lvTour->SetRows(State.DisplayTours());
  for (int c = 0; c < lvTour->columnCount(); ++c) ui->lvTour->resizeColumnToContents(c);
}

void TFrmPrintRoadBook::btValidClick() {
  if (State.Running()) return;
  std::vector<int> checked;
  for (const TListRow& row : lvTour->Rows())
    if (row.iCheck == 1) checked.push_back(row.iId);
  if (checked.empty()) {
    ShowMessage("Aucune tournée n'est sélectionnée.");
    return;
  }
  State.bCompact = ui->rbCompact->isChecked();
  State.ReportInit();
  // An empty range makes the bar a busy indicator until the first progress call supplies the
  // total.
  ui->pb->setRange(0, 0);
  // Cleared before the run, as a close request may set it at any point during the run.
  bCloseAfterRun_ = false;
  TPrintRunReport report;
  {
    // The destructor restores the controls even if the run throws. It executes before the busy
    // member is released, and both are done before the failure box opens.
    struct TRun {
      TFrmPrintRoadBook& frm;
      const TBusyGuard busy;
      explicit TRun(TFrmPrintRoadBook& f) : frm(f) { frm.ShowRunning(true); }
      ~TRun() { frm.ShowRunning(false); }
    } run(*this);
    report = State.ReportPrint(checked, [this](int iDone, int iTotal) {
      ui->pb->setRange(0, iTotal);
      ui->pb->setValue(iDone);
    });
  }
  State.ReportFailures(report);
  if (bCloseAfterRun_) QDialog::reject();
}

void TFrmPrintRoadBook::reject() {
  if (!State.Running()) {
    QDialog::reject();
    return;
  }
  State.Cancel();
  // The window stays visible, so Qt ignores the close event and the dialog survives until the run
  // ends.
  bCloseAfterRun_ = true;
}

void TFrmPrintRoadBook::ShowRunning(bool bRunning) {
  ui->pb->setVisible(bRunning);
  ui->btStop->setVisible(bRunning);
  // The close button is left out, so it can still ask for a stop.
  for (QWidget* w : {static_cast<QWidget*>(ui->lvTour), static_cast<QWidget*>(ui->rbCompact),
                     static_cast<QWidget*>(ui->rbNormal), static_cast<QWidget*>(ui->btValid)})
    w->setEnabled(!bRunning);
  if (bRunning) ui->btStop->setFocus();
}

}  // namespace tarnivo
