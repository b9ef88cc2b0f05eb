/*
 * Guides the user through importing tracks in three pages: the vehicles, the tracks and the
 * report. The presenter p holds the current page, the lists and the state of the buttons. Handlers
 * read the widgets into p, call it, then show it again through binding_. The import runs inside
 * btnValidClick, and p reports back through two notices that redraw the window meanwhile. While
 * p.bRunning is set, the window refuses to close.
 */
#include "dialogs/f_import_track_from_ttb.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_import_track_from_ttb.h"

namespace tarnivo {

namespace {

QIcon StandardIcon(QStyle::StandardPixmap icon) { return QApplication::style()->standardIcon(icon); }

}  // namespace

// The two notices given to p use lvTracks and binding_, which are ready only later in this
// constructor. They must not be called before the models are made and Bind has run.
TFrmImportTrackTTB::TFrmImportTrackTTB(TTrackImportRoles roles, QWidget* parent)
    : QDialog(parent), p(std::move(roles), TTrackImportNotices([this] { lvTracks->SetRows(TrackListRows(p.lvTracks)); },
                                                               [this] {
                                                                 binding_.ToWidgets();
                                                                 // Paints now, as the import holds the event loop and
                                                                 // an ordinary update would wait until it ends.
                                                                 repaint();
                                                               })),
      ui(std::make_unique<Ui::FrmImportTrackTTB>()) {
  ui->setupUi(this);
  lvVehiTrack = new TListModel(VehicleColumns(), NoImageIcon, this);
  // Image 0 is the pause icon, any other number the warning; the report model below chooses
  // between its tick and error icons in the same way.
  lvTracks = new TListModel(
      TrackColumns(), [](int i) { return StandardIcon(i == 0 ? QStyle::SP_MediaPause : QStyle::SP_MessageBoxWarning); },
      this);
  lvReport = new TListModel(
      ReportColumns(),
      [](int i) { return StandardIcon(i == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical); }, this);
  SetUpListView(ui->lvVehiTrack, lvVehiTrack, false);
  SetUpListView(ui->lvTracks, lvTracks, false);
  SetUpListView(ui->lvReport, lvReport, false);
  ui->lvTracks->header()->resizeSection(0, 64);  // check box, image and number
  ui->lvReport->setHeaderHidden(true);
  ui->lvReport->header()->setStretchLastSection(true);

  Bind();
  // Sets the presenter's starting state, so the vehicle rows and the bound widgets are filled
  // after it.
  p.FormCreate();
  lvVehiTrack->SetRows(p.VehicleListRows());
  // "Id." carries the check box and the vehicle number: as wide as they are, not a bare box's width.
  ui->lvVehiTrack->resizeColumnToContents(0);
  binding_.ToWidgets();

  // The list keeps its own check marks, so a click is copied to the presenter here. The id is an
  // index into p.lvVehiTrack: with 3 vehicles, 0 to 2 are taken, while -1 or 3 is ignored.
  connect(lvVehiTrack, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
            if (iId >= 0 && iId < static_cast<int>(p.lvVehiTrack.size()))
              p.lvVehiTrack[static_cast<std::size_t>(iId)].bChecked = bChecked;
          }));
  connect(lvTracks, &TListModel::rowChecked, this, Guarded([this](int, int iId, bool bChecked) {
            if (iId >= 0 && iId < static_cast<int>(p.lvTracks.size()))
              p.lvTracks[static_cast<std::size_t>(iId)].bChecked = bChecked;
          }));
  connect(ui->btnNext, &QPushButton::clicked, this, Guarded([this] { btnNextClick(); }));
  connect(ui->btnPrevious, &QPushButton::clicked, this, Guarded([this] { btnPreviousClick(); }));
  connect(ui->btnValid, &QPushButton::clicked, this, Guarded([this] { btnValidClick(); }));
  // The presenter hears of the cancel first. reject then closes the window, unless an import is
  // still running.
  connect(ui->btnCancel, &QPushButton::clicked, this, Guarded([this] {
            p.btnCancelClick();
            reject();
          }));
  connect(ui->btnClose, &QPushButton::clicked, this, Guarded([this] { accept(); }));
  // The marks live in two places, so both are set: the presenter's, which the import reads, and
  // the model's, which the user sees.
  connect(ui->btnSelectAllTracks, &QPushButton::clicked, this, Guarded([this] {
            p.btnSelectAllTracksClick();
            lvVehiTrack->SetAllChecked(true);
          }));
  connect(ui->btnUnselectAllTracks, &QPushButton::clicked, this, Guarded([this] {
            p.btnUnselectAllTracksClick();
            lvVehiTrack->SetAllChecked(false);
          }));
  // activated comes only from the user's choice, not from setCurrentIndex, so ToWidgets does not
  // run this handler again. The widgets are read first, so that refilling them loses no other
  // entry.
  connect(ui->cbDSPeriodEx, qOverload<int>(&QComboBox::activated), this, Guarded([this] {
            binding_.FromWidgets();
            p.cbDSPeriodExChange();
            binding_.ToWidgets();
          }));
  connect(ui->cbPositionFilter, qOverload<int>(&QComboBox::activated), this, Guarded([this] {
            binding_.FromWidgets();
            p.cbPositionFilterChange();
            binding_.ToWidgets();
          }));
  CenterOnScreen(this);
}

TFrmImportTrackTTB::~TFrmImportTrackTTB() = default;

void TFrmImportTrackTTB::Bind() {
  binding_
      .Row({{ui->labStep1, ui->labStep2, ui->labStep3},
            [this] {
              // Highlights the label of the current page: step 1 marks labStep2, as the steps
              // count from 0.
              QLabel* const steps[] = {ui->labStep1, ui->labStep2, ui->labStep3};
              for (int i = 0; i < 3; ++i)
                steps[i]->setStyleSheet(i == p.FiCurrentAgentStep ? "color: #fbb86f; text-decoration: underline;"
                                                                  : "color: white;");
            },
            {}})
      .Row({{ui->pcAgent}, [this] { ui->pcAgent->setCurrentIndex(p.FiCurrentAgentStep); }, {}})
      .Text(ui->edNewTour, p.edNewTour)
      .Index(ui->cbDSPeriodEx, p.cbDSPeriodEx);
  // The casts give labels and date fields one common type for the list. All four appear together,
  // for a custom period.
  for (QWidget* w : {static_cast<QWidget*>(ui->labTrackFrom), static_cast<QWidget*>(ui->dtpTrackFrom),
                     static_cast<QWidget*>(ui->labTrackTo), static_cast<QWidget*>(ui->dtpTrackTo)})
    binding_.Visible(w, p.bCustomRangeVisible);
  binding_.Date(ui->dtpTrackFrom, p.dtpTrackFrom)
      .Date(ui->dtpTrackTo, p.dtpTrackTo)
      .Check(ui->cbImportPos, p.cbImportPos)
      .Index(ui->cbPositionFilter, p.cbPositionFilter)
      // The model's own signals refresh the view: nothing of it is held.
      .Row({{}, [this] { lvReport->SetRows(p.ReportListRows()); }, {}})
      .Visible(ui->labImport, p.labImportVisible)
      .Row({{ui->pb},
            [this] {
              // The maximum is kept at 1 or more, because a QProgressBar with a range of 0 to 0
              // shows an endless busy bar. The position is capped because setValue ignores one
              // beyond the maximum: 12 of 10 shows as 10, and 0 of 0 as an empty bar.
              ui->pb->setMaximum(std::max(p.pbMax, 1));
              ui->pb->setValue(std::min(p.pbPosition, std::max(p.pbMax, 1)));
            },
            {}})
      .Enabled(ui->btnPrevious, p.btnPreviousEnabled)
      .Enabled(ui->btnNext, p.btnNextEnabled)
      .Enabled(ui->btnValid, p.btnValidEnabled)
      .Visible(ui->btnValid, p.btnValidVisible)
      .Visible(ui->btnClose, p.btnCloseVisible)
      .Enabled(ui->btnCancel, p.btnCancelEnabled);
  // Held off while the import runs.
  for (QWidget* w : {static_cast<QWidget*>(ui->btnSelectAllTracks), static_cast<QWidget*>(ui->btnUnselectAllTracks),
                     static_cast<QWidget*>(ui->cbGeocodeTracks)})
    binding_.Row({{w}, [this, w] { w->setEnabled(!p.bRunning); }, {}});
  // The check box has two bindings: its mark here, and its enabled state in the loop above.
  binding_.Check(ui->cbGeocodeTracks, p.cbGeocodeTracks);
}

void TFrmImportTrackTTB::btnNextClick() {
  binding_.FromWidgets();
  p.btnNextClick();
  binding_.ToWidgets();
}

void TFrmImportTrackTTB::btnPreviousClick() {
  binding_.FromWidgets();
  p.btnPreviousClick();
  binding_.ToWidgets();
}

// Runs the import with the entries as they now stand. The two local objects are destroyed in
// reverse order, so the busy guard ends before the window is shown again, on a normal return and
// on an exception alike.
void TFrmImportTrackTTB::btnValidClick() {
  binding_.FromWidgets();
  // The buttons as the import left them, also after an error.
  struct TShowAtEnd {
    TFrmImportTrackTTB& f;
    ~TShowAtEnd() {
      // An exception must not leave a destructor, least of all while another is being handled: the
      // program would end. RunGuarded keeps it inside.
      RunGuarded([this] { f.binding_.ToWidgets(); });
    }
  } showAtEnd{*this};
  // The main window's timers and commands wait: the working set stays as the import leaves it.
  const TBusyGuard busy;
  p.btnValidClick();
}

// Escape and the title bar's button also end up here through QDialog, so this one test keeps the
// window open during an import.
void TFrmImportTrackTTB::reject() {
  if (!p.bRunning) QDialog::reject();
}

}  // namespace tarnivo
