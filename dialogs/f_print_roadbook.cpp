#include "dialogs/f_print_roadbook.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "data/tour_palette.h"
#include "dialogs/c_report.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "ui_f_print_roadbook.h"

namespace tarnivo {

TFrmPrintRoadBook::TFrmPrintRoadBook(TdmData& dm, QWidget* parent)
    : QDialog(parent),
      State(dm, &RenderReportPdf, &OpenWithDesktop, ReportTextMeasure()),
      ui(std::make_unique<Ui::FrmPrintRoadBook>()) {
  ui->setupUi(this);
  lvTour = new TListModel(PrintTourColumns(), this);
  lvTour->ImageIcon = [](int i) { return ColorIcon(TourPaletteColor(i)); };
  SetUpListView(ui->lvTour, lvTour, true);
  ui->pb->setVisible(false);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btClose, &QPushButton::clicked, this, Guarded([this] { close(); }));
}

TFrmPrintRoadBook::~TFrmPrintRoadBook() = default;

void TFrmPrintRoadBook::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunGuarded([this] { DisplayTours(); });
}

void TFrmPrintRoadBook::DisplayTours() {
  lvTour->SetRows(State.DisplayTours());
  for (int c = 0; c < lvTour->columnCount(); ++c) ui->lvTour->resizeColumnToContents(c);
}

void TFrmPrintRoadBook::btValidClick() {
  std::vector<int> checked;
  for (const TListRow& row : lvTour->Rows())
    if (row.iCheck == 1) checked.push_back(row.iId);
  State.bCompact = ui->rbCompact->isChecked();
  State.ReportInit();
  ui->pb->setValue(0);
  ui->pb->setVisible(true);
  struct THide {
    QProgressBar* pb;
    ~THide() { pb->setVisible(false); }
  } hide{ui->pb};
  State.ReportPrint(checked, [this](int iDone, int iTotal) {
    ui->pb->setMaximum(iTotal);
    ui->pb->setValue(iDone);
    ui->pb->repaint();
  });
}

}  // namespace tarnivo
