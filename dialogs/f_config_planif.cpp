#include "dialogs/f_config_planif.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QScrollArea>
#include <QTreeWidget>

#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_config_planif.h"

namespace tarnivo {

namespace {

void SetCombo(QComboBox* combo, int iIndex) { combo->setCurrentIndex(iIndex < combo->count() ? iIndex : -1); }

void FillCombo(QComboBox* combo, const std::vector<std::string>& items, int iIndex) {
  combo->clear();
  for (const std::string& s : items) combo->addItem(Q(s));
  SetCombo(combo, iIndex);
}

}  // namespace

TFrmConfigPlanif::TFrmConfigPlanif(TdmData& dm, const std::string& sIniFile, QWidget* parent)
    : QDialog(parent), p(dm, sIniFile), ui(std::make_unique<Ui::FrmConfigPlanif>()) {
  ui->setupUi(this);
  // The pages scroll when the screen is low, so that the buttons stay in sight.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sbxConfig"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own: its fields are
  delete ui->layBody->replaceWidget(ui->pcConfig, scroll);
  scroll->setWidget(ui->pcConfig);
  for (auto* edit : {ui->edDefaultDuration, ui->edDist, ui->edDistFirstLast, ui->edDistConsecutif, ui->edRayon})
    DigitsOnly(edit);
  // Radio buttons of one choice, whatever box they sit in.
  auto* system = new QButtonGroup(this);
  for (auto* rb : {ui->rbIENone, ui->rbIEOrvaneFleet, ui->rbIETomTom}) system->addButton(rb);
  auto* identify = new QButtonGroup(this);
  for (auto* rb : {ui->rbIdentifyMissionByID, ui->rbIdentifyMissionByCode}) identify->addButton(rb);
  auto* balance = new QButtonGroup(this);
  for (auto* rb : {ui->rbBalanceDuree, ui->rbBalanceQuantity}) balance->addButton(rb);

  p.ReloadData = [this] { emit ReloadData(); };
  p.FormCreate();
  ToWidgets();
  // What the widgets show (an edit's length, a combo without the stored item) is what the user
  // leaves untouched.
  FromWidgets();
  p.MarkShown();
  ui->tvMenu->setCurrentItem(ui->tvMenu->topLevelItem(0));
  tvMenuChange(0);

  connect(ui->tvMenu, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            if (item) tvMenuChange(ui->tvMenu->indexOfTopLevelItem(item));
          }));
  connect(ui->cbBalance, &QCheckBox::clicked, this, Guarded([this] {
            FromWidgets();
            p.cbBalanceClick();
            ShowExclusions();
          }));
  connect(ui->cbReducTour, &QCheckBox::clicked, this, Guarded([this] {
            FromWidgets();
            p.cbReducTourClick();
            ShowExclusions();
          }));
  connect(ui->cbHourConstraint, &QCheckBox::clicked, this, Guarded([this] {
            FromWidgets();
            p.cbHourConstraintClick();
            ShowExclusions();
          }));
  connect(ui->btnAddMessage, &QPushButton::clicked, this, Guarded([this] {
            ReadMessages();
            p.btnAddMessageClick(QtInputBox(this));
            ShowMessages();
          }));
  connect(ui->btnDeleteMessage, &QPushButton::clicked, this, Guarded([this] {
            ReadMessages();
            p.btnDeleteMessageClick(ui->lbCommandStatusMessages->currentRow());
            ShowMessages();
          }));
  connect(ui->btnClearAllPlanif, &QPushButton::clicked, this, Guarded([this] { p.btnClearAllPlanifClick(); }));
  connect(ui->btnClearMatrix, &QPushButton::clicked, this, Guarded([this] { p.btnClearMatrixClick(); }));
  connect(ui->btnUpdateCustomerZipCode, &QPushButton::clicked, this,
          Guarded([this] { p.btnUpdateCustomerZipCodeClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  CenterOnScreen(this);
}

TFrmConfigPlanif::~TFrmConfigPlanif() = default;

void TFrmConfigPlanif::tvMenuChange(int iEntry) {
  QWidget* const pages[] = {ui->stpDisplay, ui->stpImport, ui->stpPOI, ui->stpOptimXTOUR, ui->stpInfoEmb, ui->stpTools};
  if (iEntry >= 0 && iEntry < static_cast<int>(std::size(pages))) ui->pcConfig->setCurrentWidget(pages[iEntry]);
}

void TFrmConfigPlanif::ShowMessages() {
  ui->lbCommandStatusMessages->clear();
  for (const TConfigMessageLine& line : p.lbCommandStatusMessages) {
    auto* item = new QListWidgetItem(Q(line.sText), ui->lbCommandStatusMessages);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(line.bChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void TFrmConfigPlanif::ReadMessages() {
  p.lbCommandStatusMessages.clear();
  for (int i = 0; i < ui->lbCommandStatusMessages->count(); ++i) {
    const QListWidgetItem* item = ui->lbCommandStatusMessages->item(i);
    p.lbCommandStatusMessages.push_back({S(item->text()), item->checkState() == Qt::Checked});
  }
}

void TFrmConfigPlanif::ShowExclusions() {
  ui->cbBalance->setChecked(p.cbBalance);
  ui->cbReducTour->setChecked(p.cbReducTour);
  ui->rbBalanceDuree->setEnabled(p.BalanceTypeEnabled());
  ui->rbBalanceQuantity->setEnabled(p.BalanceTypeEnabled());
}

void TFrmConfigPlanif::ToWidgets() {
  ui->cbDisplayDEPOT->setChecked(p.cbDisplayDEPOT);
  ui->cbUpdateClientAlreadyPresent->setChecked(p.cbUpdateClientAlreadyPresent);
  ui->cbLinkStepToClient->setChecked(p.cbLinkStepToClient);
  ui->cbUpdateClientDuration->setChecked(p.cbUpdateClientDuration);
  ui->cbUpdateClientOpenHours->setChecked(p.cbUpdateClientOpenHours);
  ui->cbAutoCreateClientFromStep->setChecked(p.cbAutoCreateClientFromStep);
  ui->cbGroupStep->setChecked(p.cbGroupStep);
  ui->cbAddDurationStep->setChecked(p.cbAddDurationStep);
  ui->edDefaultDuration->setText(Q(p.edDefaultDuration));
  QLineEdit* const types[] = {ui->edType1, ui->edType2, ui->edType3, ui->edType4, ui->edType5,
                              ui->edType6, ui->edType7, ui->edType8, ui->edType9, ui->edType10};
  for (int i = 0; i < kConfigPoiTypes; ++i) types[i]->setText(Q(p.edType[static_cast<std::size_t>(i)]));

  ui->cbReducTour->setChecked(p.cbReducTour);
  ui->cbOptimStep->setChecked(p.cbOptimStep);
  ui->cbHourConstraint->setChecked(p.cbHourConstraint);
  SetCombo(ui->cbMaxTimeMachine, p.cbMaxTimeMachine);
  FillCombo(ui->cbMaxTour, p.cbMaxTourItems, p.cbMaxTour);
  FillCombo(ui->cbMaxStep, p.cbMaxStepItems, p.cbMaxStep);
  SetPicker(ui->dtpDuration, p.dtpDuration);
  SetPicker(ui->dtpConduite, p.dtpConduite);
  ui->edDist->setText(Q(p.edDist));
  ui->edDistFirstLast->setText(Q(p.edDistFirstLast));
  ui->edDistConsecutif->setText(Q(p.edDistConsecutif));
  ui->cbBalance->setChecked(p.cbBalance);
  (p.rbBalanceQuantity ? ui->rbBalanceQuantity : ui->rbBalanceDuree)->setChecked(true);
  ui->tbBalanceImportance->setValue(p.tbBalanceImportance);
  SetCombo(ui->cbPriorityNbVehi, p.cbPriorityNbVehi);
  SetCombo(ui->cbPriorityNbTour, p.cbPriorityNbTour);
  SetCombo(ui->cbPriorityDureeTour, p.cbPriorityDureeTour);
  SetCombo(ui->cbPriorityConduite, p.cbPriorityConduite);
  SetCombo(ui->cbPriorityDistance, p.cbPriorityDistance);
  SetCombo(ui->cbPriorityUnplanned, p.cbPriorityUnplanned);
  ShowExclusions();

  QRadioButton* const systems[] = {ui->rbIENone, ui->rbIEOrvaneFleet, ui->rbIETomTom};
  systems[p.rbIE]->setChecked(true);
  (p.rbIdentifyMission == timmCode ? ui->rbIdentifyMissionByCode : ui->rbIdentifyMissionByID)->setChecked(true);
  ui->edAccount->setText(Q(p.edAccount));
  ui->edUser->setText(Q(p.edUser));
  ui->edPassword->setText(Q(p.edPassword));
  ui->edPrefix->setText(Q(p.edPrefix));
  ShowMessages();

  ui->cbAdjust->setChecked(p.cbAdjust);
  ui->cbFinalAdjust->setChecked(p.cbFinalAdjust);
  ui->edRayon->setText(Q(p.edRayon));
  SetCombo(ui->cbRetard, p.cbRetard);
  SetCombo(ui->cbPenalite, p.cbPenalite);
  SetCombo(ui->cbCoefRetard, p.cbCoefRetard);
  SetCombo(ui->cbTriTabou, p.cbTriTabou);
  ui->cbBoucle->setChecked(p.cbBoucle);
}

void TFrmConfigPlanif::FromWidgets() {
  p.cbDisplayDEPOT = ui->cbDisplayDEPOT->isChecked();
  p.cbUpdateClientAlreadyPresent = ui->cbUpdateClientAlreadyPresent->isChecked();
  p.cbLinkStepToClient = ui->cbLinkStepToClient->isChecked();
  p.cbUpdateClientDuration = ui->cbUpdateClientDuration->isChecked();
  p.cbUpdateClientOpenHours = ui->cbUpdateClientOpenHours->isChecked();
  p.cbAutoCreateClientFromStep = ui->cbAutoCreateClientFromStep->isChecked();
  p.cbGroupStep = ui->cbGroupStep->isChecked();
  p.cbAddDurationStep = ui->cbAddDurationStep->isChecked();
  p.edDefaultDuration = S(ui->edDefaultDuration->text());
  const QLineEdit* const types[] = {ui->edType1, ui->edType2, ui->edType3, ui->edType4, ui->edType5,
                                    ui->edType6, ui->edType7, ui->edType8, ui->edType9, ui->edType10};
  for (int i = 0; i < kConfigPoiTypes; ++i) p.edType[static_cast<std::size_t>(i)] = S(types[i]->text());

  p.cbReducTour = ui->cbReducTour->isChecked();
  p.cbOptimStep = ui->cbOptimStep->isChecked();
  p.cbHourConstraint = ui->cbHourConstraint->isChecked();
  p.cbMaxTimeMachine = ui->cbMaxTimeMachine->currentIndex();
  p.cbMaxTour = ui->cbMaxTour->currentIndex();
  p.cbMaxStep = ui->cbMaxStep->currentIndex();
  p.dtpDuration = TimeOf(PickerValue(ui->dtpDuration));
  p.dtpConduite = TimeOf(PickerValue(ui->dtpConduite));
  p.edDist = S(ui->edDist->text());
  p.edDistFirstLast = S(ui->edDistFirstLast->text());
  p.edDistConsecutif = S(ui->edDistConsecutif->text());
  p.cbBalance = ui->cbBalance->isChecked();
  p.rbBalanceQuantity = ui->rbBalanceQuantity->isChecked();
  p.tbBalanceImportance = ui->tbBalanceImportance->value();
  p.cbPriorityNbVehi = ui->cbPriorityNbVehi->currentIndex();
  p.cbPriorityNbTour = ui->cbPriorityNbTour->currentIndex();
  p.cbPriorityDureeTour = ui->cbPriorityDureeTour->currentIndex();
  p.cbPriorityConduite = ui->cbPriorityConduite->currentIndex();
  p.cbPriorityDistance = ui->cbPriorityDistance->currentIndex();
  p.cbPriorityUnplanned = ui->cbPriorityUnplanned->currentIndex();

  p.rbIE = ui->rbIETomTom->isChecked() ? tesTomTom : ui->rbIEOrvaneFleet->isChecked() ? tesOrvaneFleet : tesNone;
  p.rbIdentifyMission = ui->rbIdentifyMissionByCode->isChecked() ? timmCode : timmID;
  p.edAccount = S(ui->edAccount->text());
  p.edUser = S(ui->edUser->text());
  p.edPassword = S(ui->edPassword->text());
  p.edPrefix = S(ui->edPrefix->text());
  ReadMessages();

  p.cbAdjust = ui->cbAdjust->isChecked();
  p.cbFinalAdjust = ui->cbFinalAdjust->isChecked();
  p.edRayon = S(ui->edRayon->text());
  p.cbRetard = ui->cbRetard->currentIndex();
  p.cbPenalite = ui->cbPenalite->currentIndex();
  p.cbCoefRetard = ui->cbCoefRetard->currentIndex();
  p.cbTriTabou = ui->cbTriTabou->currentIndex();
  p.cbBoucle = ui->cbBoucle->isChecked();
}

void TFrmConfigPlanif::btValidClick() {
  FromWidgets();
  if (p.btValidClick()) accept();
}

}  // namespace tarnivo
