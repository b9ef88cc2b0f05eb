/*
 * Edits one planned step: its address, contact, quantity, time window and validity, with its tour,
 * status and actions shown beside them. CreatePlanifDetail or EditPlanifDetail loads the presenter
 * p, and binding_ then fills the widgets. btValidClick reads the widgets back and lets p decide.
 * The customer button opens the client editor on top, using the same roles.
 */
#include "dialogs/f_edit_step.h"

#include <QHeaderView>

#include "dialogs/c_address_dialogs.h"
#include "dialogs/f_edit_client.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_edit_step.h"

namespace tarnivo {

TFrmEditStep::TFrmEditStep(const TEditorRoles& roles, QWidget* parent)
    : QDialog(parent), own_(std::make_unique<TQtAddressDialogs>(this)), roles_(roles),
      ui(std::make_unique<Ui::FrmEditStep>()), p(roles.views, roles.services, *own_, roles.db) {
  Init();
}

// Uses the caller's address dialogs, so own_ stays empty and the caller must keep them alive while
// p refers to them.
TFrmEditStep::TFrmEditStep(const TEditorRoles& roles, TAddressDialogs& dialogs, QWidget* parent)
    : QDialog(parent), roles_(roles), ui(std::make_unique<Ui::FrmEditStep>()),
      p(roles.views, roles.services, dialogs, roles.db) {
  Init();
}

TFrmEditStep::~TFrmEditStep() = default;

void TFrmEditStep::Init() {
  ui->setupUi(this);
  // The choice is bound by index, so the order counts: 0 is "Enlèvement" and 1 is "Livraison".
  ui->cbFlux->addItems({QStringLiteral("Enlèvement"), QStringLiteral("Livraison")});
  DigitsOnly(ui->edZC);
  DigitsOnly(ui->edContactTel);
  DigitsOnly(ui->edQty);
  // Raised before a step is loaded, because the field clips a larger value to its maximum.
  ui->dtpDuration->setMaximum(kDurationFieldMax);
  // The window is the model's Qt parent and deletes it, so lvActions_ is a plain pointer. The
  // model must exist before the binding first shows the actions.
  lvActions_ = new TListModel(StepActionColumns(), NoImageIcon, this);
  SetUpListView(ui->lvActions, lvActions_, false, TListHeader::lhFixed);
  ui->lvActions->header()->resizeSection(0, 16);
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnShowCustomer, &QPushButton::clicked, this, Guarded([this] { btnShowCustomerClick(); }));
  ConnectAddressPanel(this, *ui, p);
  Bind();
  CenterOnScreen(this);
}

void TFrmEditStep::CreatePlanifDetail() {
  p.CreatePlanifDetail();
  binding_.ToWidgets();
}

void TFrmEditStep::EditPlanifDetail(TPlanifDetail& step) {
  p.EditPlanifDetail(step);
  binding_.ToWidgets();
}

// Binds by reference to p's fields, so later ToWidgets calls show whatever p holds by then. The
// rows given as lambdas cover what has no ready-made binding: the tour's colour, the group title
// and the action list.
void TFrmEditStep::Bind() {
  binding_.Text(ui->labId, p.labId)
      .Text(ui->edCode, p.edCode)
      .Text(ui->edLabel, p.edLabel)
      .Check(ui->cbPriority, p.cbPriority)
      .Check(ui->cbActive, p.cbActive)
      .Enabled(ui->btnShowCustomer, p.btnShowCustomer)
      .Row(AddressRow(AddressWidgetsOf(*ui), p.address))
      .Text(ui->edContactName, p.edContactName)
      .Text(ui->edContactTel, p.edContactTel)
      .Text(ui->edContactEmail, p.edContactEmail)
      .Text(ui->edDescr, p.edDescr)
      .Text(ui->edMasterTour, p.edMasterTour)
      .Index(ui->cbFlux, p.cbFlux)
      .Text(ui->edQty, p.edQty)
      .Value(ui->dtpDuration, p.dtpDuration)
      .Time(ui->dtpSooner, p.dtpSooner)
      .Value(ui->dtpLater, p.dtpLater)
      .Date(ui->dtpValidFrom, p.dtpValidFrom)
      .Date(ui->dtpValidTo, p.dtpValidTo)
      .Row({{ui->shpTour},
            [this] {
              // name() gives the colour as #rrggbb, so pure red becomes "background-color:
              // #ff0000".
              ui->shpTour->setStyleSheet(
                  QStringLiteral("background-color: %1; border: 1px solid #808080; border-radius: 9px;")
                      .arg(ToQColor(p.shpTour).name()));
            },
            {}})
      .Text(ui->labResource, p.labResource)
      .Text(ui->labTour, p.labTour)
      .Text(ui->labOrdre, p.labOrdre)
      .Text(ui->labelStart, p.labelStart)
      .Text(ui->labStatus, p.labStatus)
      .Row({{ui->gbActions}, [this] { ui->gbActions->setTitle(Q(p.sActionsCaption)); }, {}})
      .Row({{ui->lvActions}, [this] { lvActions_->SetRows(StepActionRows(p.lvActions)); }, {}});
}

void TFrmEditStep::btValidClick() {
  binding_.FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  // The address is shown again from the presenter after its check, before Answer may close the
  // window.
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  Answer(this, answer);
}

// Loads the step's customer and edits it in a modal window over this one. Nothing opens when the
// presenter returns no client.
void TFrmEditStep::btnShowCustomerClick() {
  std::unique_ptr<TClientDetail> client = p.LoadCustomer();
  if (!client) return;
  // Declared after client, so it is destroyed first and the client it edits outlives it.
  TFrmEditClient frm(roles_, this);
  frm.EditClientDetail(*client);
  frm.exec();
}

}  // namespace tarnivo
