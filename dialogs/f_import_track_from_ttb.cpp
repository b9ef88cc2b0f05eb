#include "dialogs/f_import_track_from_ttb.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

#include "dialogs/c_editor_widgets.h"
#include "main/c_convert.h"
#include "main/c_list_model.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_import_track_from_ttb.h"

namespace tarnivo {

namespace {

QIcon StandardIcon(QStyle::StandardPixmap icon) { return QApplication::style()->standardIcon(icon); }

}  // namespace

TFrmImportTrackTTB::TFrmImportTrackTTB(TdmData& dm, QWidget* parent)
    : QDialog(parent), p(dm), ui(std::make_unique<Ui::FrmImportTrackTTB>()) {
  ui->setupUi(this);
  lvVehiTrack = new TListModel(VehicleColumns(), this);
  lvTracks = new TListModel(TrackColumns(), this);
  lvReport = new TListModel(ReportColumns(), this);
  lvTracks->ImageIcon = [](int i) {
    return StandardIcon(i == 0 ? QStyle::SP_MediaPause : QStyle::SP_MessageBoxWarning);
  };
  lvReport->ImageIcon = [](int i) {
    return StandardIcon(i == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical);
  };
  SetUpListView(ui->lvVehiTrack, lvVehiTrack, false);
  SetUpListView(ui->lvTracks, lvTracks, false);
  SetUpListView(ui->lvReport, lvReport, false);
  ui->lvTracks->header()->resizeSection(0, 64);  // check box, image and number
  ui->lvReport->setHeaderHidden(true);
  ui->lvReport->header()->setStretchLastSection(true);

  p.OnTrackListFilled = [this] { lvTracks->SetRows(TrackListRows(p.lvTracks)); };
  p.OnProgress = [this] {
    ToWidgets();
    repaint();
  };
  p.FormCreate();
  lvVehiTrack->SetRows(p.VehicleListRows());
  ToWidgets();

  connect(lvVehiTrack, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
            if (iId >= 0 && iId < static_cast<int>(p.lvVehiTrack.size()))
              p.lvVehiTrack[static_cast<std::size_t>(iId)].bChecked = bChecked;
          }));
  connect(lvTracks, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
            if (iId >= 0 && iId < static_cast<int>(p.lvTracks.size())) p.lvTracks[static_cast<std::size_t>(iId)].bChecked = bChecked;
          }));
  connect(ui->btnNext, &QPushButton::clicked, this, Guarded([this] { btnNextClick(); }));
  connect(ui->btnPrevious, &QPushButton::clicked, this, Guarded([this] { btnPreviousClick(); }));
  connect(ui->btnValid, &QPushButton::clicked, this, Guarded([this] { btnValidClick(); }));
  connect(ui->btnCancel, &QPushButton::clicked, this, Guarded([this] {
            p.btnCancelClick();
            reject();
          }));
  connect(ui->btnClose, &QPushButton::clicked, this, Guarded([this] { accept(); }));
  connect(ui->btnSelectAllTracks, &QPushButton::clicked, this, Guarded([this] {
            p.btnSelectAllTracksClick();
            lvVehiTrack->SetAllChecked(true);
          }));
  connect(ui->btnUnselectAllTracks, &QPushButton::clicked, this, Guarded([this] {
            p.btnUnselectAllTracksClick();
            lvVehiTrack->SetAllChecked(false);
          }));
  connect(ui->cbDSPeriodEx, qOverload<int>(&QComboBox::activated), this, Guarded([this] {
            FromWidgets();
            p.cbDSPeriodExChange();
            ToWidgets();
          }));
  connect(ui->cbPositionFilter, qOverload<int>(&QComboBox::activated), this, Guarded([this] {
            FromWidgets();
            p.cbPositionFilterChange();
            ToWidgets();
          }));
  CenterOnScreen(this);
}

TFrmImportTrackTTB::~TFrmImportTrackTTB() = default;

void TFrmImportTrackTTB::FromWidgets() {
  p.edNewTour = S(ui->edNewTour->text());
  p.cbDSPeriodEx = ui->cbDSPeriodEx->currentIndex();
  p.dtpTrackFrom = DatePickerValue(ui->dtpTrackFrom);
  p.dtpTrackTo = DatePickerValue(ui->dtpTrackTo);
  p.cbImportPos = ui->cbImportPos->isChecked();
  p.cbPositionFilter = ui->cbPositionFilter->currentIndex();
  p.cbGeocodeTracks = ui->cbGeocodeTracks->isChecked();
}

void TFrmImportTrackTTB::ToWidgets() {
  QLabel* const steps[] = {ui->labStep1, ui->labStep2, ui->labStep3};
  for (int i = 0; i < 3; ++i)
    steps[i]->setStyleSheet(i == p.FiCurrentAgentStep ? "color: #fbb86f; text-decoration: underline;"
                                                      : "color: white;");
  ui->pcAgent->setCurrentIndex(p.FiCurrentAgentStep);
  ui->edNewTour->setText(Q(p.edNewTour));
  ui->cbDSPeriodEx->setCurrentIndex(p.cbDSPeriodEx);
  for (QWidget* w : {static_cast<QWidget*>(ui->labTrackFrom), static_cast<QWidget*>(ui->dtpTrackFrom),
                     static_cast<QWidget*>(ui->labTrackTo), static_cast<QWidget*>(ui->dtpTrackTo)})
    w->setVisible(p.bCustomRangeVisible);
  SetDatePicker(ui->dtpTrackFrom, p.dtpTrackFrom);
  SetDatePicker(ui->dtpTrackTo, p.dtpTrackTo);
  ui->cbImportPos->setChecked(p.cbImportPos);
  ui->cbPositionFilter->setCurrentIndex(p.cbPositionFilter);
  lvReport->SetRows(p.ReportListRows());
  ui->labImport->setVisible(p.labImportVisible);
  ui->pb->setMaximum(std::max(p.pbMax, 1));
  ui->pb->setValue(std::min(p.pbPosition, std::max(p.pbMax, 1)));
  ui->btnPrevious->setEnabled(p.btnPreviousEnabled);
  ui->btnNext->setEnabled(p.btnNextEnabled);
  ui->btnValid->setEnabled(p.btnValidEnabled);
  ui->btnValid->setVisible(p.btnValidVisible);
  ui->btnClose->setVisible(p.btnCloseVisible);
  ui->btnCancel->setEnabled(p.btnCancelEnabled);
  for (QWidget* w : {static_cast<QWidget*>(ui->btnSelectAllTracks), static_cast<QWidget*>(ui->btnUnselectAllTracks),
                     static_cast<QWidget*>(ui->cbGeocodeTracks)})
    w->setEnabled(!p.bRunning);
}

void TFrmImportTrackTTB::btnNextClick() {
  FromWidgets();
  p.btnNextClick();
  ToWidgets();
}

void TFrmImportTrackTTB::btnPreviousClick() {
  FromWidgets();
  p.btnPreviousClick();
  ToWidgets();
}

void TFrmImportTrackTTB::btnValidClick() {
  FromWidgets();
  // The buttons as the import left them, also after an error.
  struct TShowAtEnd {
    TFrmImportTrackTTB& f;
    ~TShowAtEnd() { RunGuarded([this] { f.ToWidgets(); }); }
  } showAtEnd{*this};
  // The main window's timers and commands wait: the working set stays as the import leaves it.
  const TBusyGuard busy;
  p.btnValidClick();
}

void TFrmImportTrackTTB::reject() {
  if (!p.bRunning) QDialog::reject();
}

}  // namespace tarnivo
