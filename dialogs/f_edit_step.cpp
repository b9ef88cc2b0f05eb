#include "dialogs/f_edit_step.h"

#include <QTreeWidgetItem>

#include "dialogs/c_address_dialogs.h"
#include "dialogs/f_edit_client.h"
#include "main/c_convert.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_edit_step.h"

namespace tarnivo {

TFrmEditStep::TFrmEditStep(TdmData& dm, QWidget* parent)
    : QDialog(parent),
      own_(std::make_unique<TDefaultEditorServices>(dm, this)),
      dm_(dm),
      ui(std::make_unique<Ui::FrmEditStep>()),
      p(dm, own_->services, own_->dialogs) {
  Init();
}

TFrmEditStep::TFrmEditStep(TdmData& dm, TEditorServices& services, TAddressDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dm_(dm), ui(std::make_unique<Ui::FrmEditStep>()), p(dm, services, dialogs) {
  Init();
}

TFrmEditStep::~TFrmEditStep() = default;

void TFrmEditStep::Init() {
  ui->setupUi(this);
  ui->cbFlux->addItems({QStringLiteral("Enlèvement"), QStringLiteral("Livraison")});
  DigitsOnly(ui->edZC);
  DigitsOnly(ui->edContactTel);
  DigitsOnly(ui->edQty);
  ui->lvActions->setColumnWidth(0, 16);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnShowCustomer, &QPushButton::clicked, this, Guarded([this] { btnShowCustomerClick(); }));
  ConnectAddressPanel(this, *ui, p);
  CenterOnScreen(this);
}

void TFrmEditStep::CreatePlanifDetail() {
  p.CreatePlanifDetail();
  ToWidgets();
}

void TFrmEditStep::EditPlanifDetail(TPlanifDetail& step) {
  p.EditPlanifDetail(step);
  ToWidgets();
}

void TFrmEditStep::ToWidgets() {
  ui->labId->setText(Q(p.labId));
  ui->edCode->setText(Q(p.edCode));
  ui->edLabel->setText(Q(p.edLabel));
  ui->cbPriority->setChecked(p.cbPriority);
  ui->cbActive->setChecked(p.cbActive);
  ui->btnShowCustomer->setEnabled(p.btnShowCustomer);
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  ui->edContactName->setText(Q(p.edContactName));
  ui->edContactTel->setText(Q(p.edContactTel));
  ui->edContactEmail->setText(Q(p.edContactEmail));
  ui->edDescr->setText(Q(p.edDescr));
  ui->edMasterTour->setText(Q(p.edMasterTour));
  ui->cbFlux->setCurrentIndex(p.cbFlux);
  ui->edQty->setText(Q(p.edQty));
  SetPicker(ui->dtpDuration, p.dtpDuration);
  SetPicker(ui->dtpSooner, p.dtpSooner);
  SetPicker(ui->dtpLater, p.dtpLater);
  SetDatePicker(ui->dtpValidFrom, p.dtpValidFrom);
  SetDatePicker(ui->dtpValidTo, p.dtpValidTo);
  ui->shpTour->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080; border-radius: 9px;")
                                 .arg(ToQColor(p.shpTour).name()));
  ui->labResource->setText(Q(p.labResource));
  ui->labTour->setText(Q(p.labTour));
  ui->labOrdre->setText(Q(p.labOrdre));
  ui->labelStart->setText(Q(p.labelStart));
  ui->labStatus->setText(Q(p.labStatus));
  ui->gbActions->setTitle(Q(p.sActionsCaption));
  ui->lvActions->clear();
  for (const TStepActionRow& row : p.lvActions)
    ui->lvActions->addTopLevelItem(
        new QTreeWidgetItem({QString(), Q(row.sDate), Q(row.sAction), Q(row.sUserStatus), Q(row.sAddress)}));
  for (int i = 1; i < ui->lvActions->columnCount(); ++i) ui->lvActions->resizeColumnToContents(i);
}

void TFrmEditStep::FromWidgets() {
  p.edCode = S(ui->edCode->text());
  p.edLabel = S(ui->edLabel->text());
  p.cbPriority = ui->cbPriority->isChecked();
  p.cbActive = ui->cbActive->isChecked();
  WidgetsToPanel(AddressWidgetsOf(*ui), p.address);
  p.edContactName = S(ui->edContactName->text());
  p.edContactTel = S(ui->edContactTel->text());
  p.edContactEmail = S(ui->edContactEmail->text());
  p.edDescr = S(ui->edDescr->text());
  p.edMasterTour = S(ui->edMasterTour->text());
  p.cbFlux = ui->cbFlux->currentIndex();
  p.edQty = S(ui->edQty->text());
  p.dtpDuration = PickerValue(ui->dtpDuration);
  p.dtpSooner = PickerValue(ui->dtpSooner);
  p.dtpLater = PickerValue(ui->dtpLater);
  p.dtpValidFrom = DatePickerValue(ui->dtpValidFrom);
  p.dtpValidTo = DatePickerValue(ui->dtpValidTo);
}

void TFrmEditStep::btValidClick() {
  FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  Answer(this, answer);
}

void TFrmEditStep::btnShowCustomerClick() {
  std::unique_ptr<TClientDetail> client = p.LoadCustomer();
  if (!client) return;
  TFrmEditClient frm(dm_, this);
  frm.EditClientDetail(*client);
  frm.exec();
}

}  // namespace tarnivo
