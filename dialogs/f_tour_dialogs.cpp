/*
 * Runs five small modal dialogs, most of which preselect a value, let the user change it and keep
 * the outcome in public fields. The two simplest only set iResult, the merge dialog lists
 * candidate steps, the inversion dialog delegates its choices and its write to State, and the copy
 * dialog gathers a name and a day. An opener fills a dialog through its setters or Init before
 * exec and reads the fields afterwards.
 */
#include "dialogs/f_tour_dialogs.h"

#include <QDate>

#include "Commun/u_gestion_chaine.h"
#include "data/tour_views.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_duplicate_tour.h"
#include "ui_f_invert_tour.h"
#include "ui_f_merge_step.h"
#include "ui_f_new_position.h"
#include "ui_f_select_date.h"

namespace tarnivo {

namespace {

// Works for any dialog with a public int iResult. The field goes back to 0 before the dialog
// closes, so a dialog shown again after a validation does not keep the earlier 1.
template <class Dialog>
void ConnectCancel(Dialog* d, QPushButton* btCancel) {
  QObject::connect(btCancel, &QPushButton::clicked, d, Guarded([d] {
                     d->iResult = 0;
                     d->reject();
                   }));
}

}  // namespace

TFrmNewPosition::TFrmNewPosition(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmNewPosition>()) {
  ui->setupUi(this);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] {
            iResult = 1;
            accept();
          }));
  ConnectCancel(this, ui->btCancel);
}

TFrmNewPosition::~TFrmNewPosition() = default;

// Selects by exact text, so with orders 1, 2 and 10 a current position of 1 finds index 0 and not
// the 10. When iCurrent is not among aOrders, findText gives -1 and nothing is preselected.
void TFrmNewPosition::SetPositions(const std::vector<int>& aOrders, int iCurrent) {
  ui->cbPos->clear();
  for (const int i : aOrders) ui->cbPos->addItem(QString::number(i));
  ui->cbPos->setCurrentIndex(ui->cbPos->findText(QString::number(iCurrent)));
}

// Reads the number shown, not the combo's index: orders may have gaps, so the two can differ. An
// empty text fails the conversion and gives -1.
int TFrmNewPosition::ChosenPosition() const {
  bool bOk = false;
  const int i = ui->cbPos->currentText().toInt(&bOk);
  return bOk ? i : -1;
}

TFrmSelectDate::TFrmSelectDate(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmSelectDate>()) {
  ui->setupUi(this);
  // Tomorrow is the proposed day; a cancelled dialog still answers ChosenDate, so iResult has to
  // be read first.
  ui->dtpDate->setDate(QDate::currentDate().addDays(1));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] {
            iResult = 1;
            accept();
          }));
  ConnectCancel(this, ui->btCancel);
}

TFrmSelectDate::~TFrmSelectDate() = default;

TDateTime TFrmSelectDate::ChosenDate() const { return FromQDate(ui->dtpDate->date()); }

// The texts are trimmed once here, for the labels built in Init. dm is kept by reference and has
// to outlive the dialog.
TFrmMergeStep::TFrmMergeStep(const TTourViews& dm, int _iStepId, const std::string& sName, const std::string& sCountry,
                             const std::string& sCity, const std::string& sZipCode, const std::string& sAddress,
                             QWidget* parent)
    : QDialog(parent), iStepId(_iStepId), sStepName(Trim(sName)), sStepCountry(Trim(sCountry)), sStepCity(Trim(sCity)),
      sStepZipCode(Trim(sZipCode)), sStepAddress(Trim(sAddress)), ui(std::make_unique<Ui::FrmMergeStep>()), dm_(dm) {
  ui->setupUi(this);
  lvSteps = new TListModel(MergeStepColumns(), TourColorIcon, this);
  SetUpListView(ui->lvSteps, lvSteps, false);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] {
            bOK = false;
            StepSelected = -1;
            reject();
          }));
}

TFrmMergeStep::~TFrmMergeStep() = default;

// Needed once between construction and exec: the constructor sets up an empty list, and only this
// call loads the labels and the steps that iStepId can be merged with.
void TFrmMergeStep::Init() {
  SetPlainText(ui->labNom, sStepName);
  SetPlainText(ui->labAdresse, sStepCountry + "-" + sStepZipCode + " " + sStepCity + ", " + sStepAddress);
  lvSteps->SetRows(MergeCandidateRows(dm_, iStepId));
}

// The chosen id is stored only when a row is current. A press without one keeps the dialog open
// and StepSelected at -1, so SelectStepToMerge still answers -1 if the window is then closed.
void TFrmMergeStep::btValidClick() {
  bOK = true;
  const int iId = CurrentId(ui->lvSteps, lvSteps);
  if (iId < 0) {
    DisplayErrorBox("Sélectionnez un client");
    return;
  }
  StepSelected = iId;
  accept();
}

// Blocks in exec until the dialog closes. Cancelling, closing the window and leaving without a row
// all come back as -1, so the caller has one value to test.
int SelectStepToMerge(const TTourViews& dm, int iStepId, const std::string& sName, const std::string& sCountry,
                      const std::string& sCity, const std::string& sZipCode, const std::string& sAddress,
                      QWidget* parent) {
  TFrmMergeStep frm(dm, iStepId, sName, sCountry, sCity, sZipCode, sAddress, parent);
  frm.Init();
  frm.exec();
  return frm.bOK ? frm.StepSelected : -1;
}

// dm is read here only and not kept, whereas db_ stays for the write in btValidClick. Without a
// selected planification the virtual resources flag passed to Fill is false.
TFrmInvertTour::TFrmInvertTour(const TTourViews& dm, TPlanifDb db, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmInvertTour>()), db_(std::move(db)) {
  ui->setupUi(this);
  const TPlanifSimu* planif = dm.WorkingSet.PSSelected();
  State.Fill(dm.WorkingSet.PDLSelected(), dm.WorkingSet.ResourcesSelected(), planif && planif->iVirtualResources == 1);
  {
    // Filling the combo would otherwise emit index changes, a visible choice the user never made.
    const QSignalBlocker block(ui->cbRes);
    for (const TInvertTour::TEntry& e : State.aResources) ui->cbRes->addItem(QString::fromStdString(e.sText));
    ui->cbRes->setCurrentIndex(State.aResources.empty() ? -1 : 0);
  }
  ShowTours();
  connect(ui->cbRes, qOverload<int>(&QComboBox::currentIndexChanged), this, Guarded([this](int i) {
            // State has to take the new resource first, since ShowTours draws State.aTours and
            // State.iNbStep.
            State.ChooseResource(i);
            ShowTours();
          }));
  connect(ui->cbTour, qOverload<int>(&QComboBox::currentIndexChanged), this, Guarded([this](int i) {
            State.ChooseTour(i);
            ui->labNbStep->setText(QString::number(State.iNbStep));
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] {
            State.iResult = 0;
            reject();
          }));
}

TFrmInvertTour::~TFrmInvertTour() = default;

// Redraws the tour combo from State and preselects its first entry. Its signals are blocked, so
// ChooseTour does not run and the step count has to be written here as well.
void TFrmInvertTour::ShowTours() {
  const QSignalBlocker block(ui->cbTour);
  ui->cbTour->clear();
  for (const TInvertTour::TEntry& e : State.aTours) ui->cbTour->addItem(QString::fromStdString(e.sText));
  ui->cbTour->setCurrentIndex(State.aTours.empty() ? -1 : 0);
  ui->labNbStep->setText(QString::number(State.iNbStep));
}

void TFrmInvertTour::btValidClick() {
  TWriteResult stored;
  {
    // The inner block ends the hourglass before an error box can open.
    THourglass hourglass;
    stored = State.Validate(db_);
  }
  // Nothing was stored: the dialog closes with no inversion to time.
  if (!stored) DisplayErrorBox(kInversionNotStoredText, stored.Cause());
  // Reached after a failed write too, so the dialog's own return code does not tell whether the
  // inversion was stored.
  accept();
}

TFrmDuplicateTour::TFrmDuplicateTour(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmDuplicateTour>()) {
  ui->setupUi(this);
  // The field and the picker start on the same day, so the field is usable even if SetSimuDateExec
  // is never called.
  dtDateExec = FromQDate(QDate::currentDate().addDays(1));
  ui->dtpDate->setDate(ToQDate(dtDateExec));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] {
            // The fields take the widgets' contents on validation only. After a cancel they still
            // hold what the setters gave, so the opener has to look at the dialog's return code.
            sSimuName = Trim(ui->eName->text().toStdString());
            dtDateExec = DateOf(FromQDate(ui->dtpDate->date()));
            accept();
          }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

TFrmDuplicateTour::~TFrmDuplicateTour() = default;

void TFrmDuplicateTour::SetSimuName(const std::string& sName) {
  sSimuName = Trim(sName);
  ui->eName->setText(QString::fromStdString(sSimuName));
}

// Compares the day part, so a bare time of day such as 0.5 counts as no day and leaves the current
// one in place. A value of 45000.75 is stored as 45000.
void TFrmDuplicateTour::SetSimuDateExec(TDateTime dt) {
  if (DateOf(dt) == 0) return;
  dtDateExec = DateOf(dt);
  ui->dtpDate->setDate(ToQDate(dtDateExec));
}

}  // namespace tarnivo
