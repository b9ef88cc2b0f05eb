/*
 * Edits one client, new or existing, with its address, its hours for seven days and its aliases.
 * Init prepares the widgets and ties them to the fields of p; createClientDetail or
 * EditClientDetail then loads p and shows it. Actions read the form into p first and show the
 * result afterwards, because p holds the working copy. The confirming button lets p decide whether
 * the window closes or where the focus goes.
 */
#include "dialogs/f_edit_client.h"

#include <QListWidget>

#include "dialogs/c_address_dialogs.h"
#include "dialogs/f_set_creneau.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_edit_client.h"

namespace tarnivo {

// Creates its own address dialogs and keeps them in own_ while p works with them.
TFrmEditClient::TFrmEditClient(const TEditorRoles& roles, QWidget* parent)
    : QDialog(parent), own_(std::make_unique<TQtAddressDialogs>(this)), ui(std::make_unique<Ui::FrmEditClient>()),
      p(roles.views, roles.services, *own_, QtInputBox(this), roles.db) {
  Init();
}

// Here the dialogs come from the caller, who must keep them alive as long as the editor; own_
// stays empty.
TFrmEditClient::TFrmEditClient(const TEditorRoles& roles, TAddressDialogs& dialogs, TInputBox inputBox, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmEditClient>()),
      p(roles.views, roles.services, dialogs, std::move(inputBox), roles.db) {
  Init();
}

TFrmEditClient::~TFrmEditClient() = default;

void TFrmEditClient::Init() {
  ui->setupUi(this);
  starts_ = {ui->dtpStart1, ui->dtpStart2, ui->dtpStart3, ui->dtpStart4, ui->dtpStart5, ui->dtpStart6, ui->dtpStart7};
  ends_ = {ui->dtpEnd1, ui->dtpEnd2, ui->dtpEnd3, ui->dtpEnd4, ui->dtpEnd5, ui->dtpEnd6, ui->dtpEnd7};
  marks_ = {ui->labMinuit1, ui->labMinuit2, ui->labMinuit3, ui->labMinuit4,
            ui->labMinuit5, ui->labMinuit6, ui->labMinuit7};
  ui->dtpDuration->setMaximum(kDurationFieldMax);
  DigitsOnly(ui->edID);
  DigitsOnly(ui->edZC);
  // The mark keeps its place while hidden, so the rows do not move when it shows.
  for (QLabel* mark : marks_) {
    QSizePolicy policy = mark->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(policy);
  }
  for (QTimeEdit* picker : starts_)
    connect(picker, &QTimeEdit::timeChanged, this, Guarded([this] {
              // The midnight marks are worked out from p, not from the pickers, so the new time
              // has to reach p before they are refreshed.
              binding_.FromWidgets();
              ShowMidnightMarks();
            }));
  for (QTimeEdit* picker : ends_)
    connect(picker, &QTimeEdit::timeChanged, this, Guarded([this] {
              binding_.FromWidgets();
              ShowMidnightMarks();
            }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnSetAll, &QPushButton::clicked, this, Guarded([this] { btnSetAllClick(); }));
  connect(ui->lbAlias, &QListWidget::itemSelectionChanged, this, Guarded([this] {
            const int iRow = SelectedRow(ui->lbAlias);
            const QListWidgetItem* item = iRow >= 0 ? ui->lbAlias->item(iRow) : nullptr;
            // Reset first, so that a cleared selection leaves no alias chosen for deletion.
            p.iAliasSelected = -1;
            if (!item) return;
            // The alias is found by its text, so the list's rows need not be in the order of
            // p.lbAlias. Among equal names the last one is taken.
            for (std::size_t i = 0; i < p.lbAlias.size(); ++i)
              if (Q(p.lbAlias[i]) == item->text()) p.iAliasSelected = static_cast<int>(i);
          }));
  connect(ui->btAddAlias, &QPushButton::clicked, this, Guarded([this] {
            p.btAddAliasClick();
            ShowAliases();
          }));
  connect(ui->btDeleteAlias, &QPushButton::clicked, this, Guarded([this] {
            p.btDeleteAliasClick();
            ShowAliases();
          }));
  ConnectAddressPanel(this, *ui, p);
  // Only sets up the links; no field of p is shown until one of the two loading methods calls
  // ToWidgets.
  Bind();
  CenterOnScreen(this);
}

void TFrmEditClient::createClientDetail() {
  p.createClientDetail();
  binding_.ToWidgets();
}

void TFrmEditClient::EditClientDetail(TClientDetail& client) {
  p.EditClientDetail(client);
  binding_.ToWidgets();
}

void TFrmEditClient::Bind() {
  // The number has two widgets of which one is visible: an edit while a client is being created, a
  // plain label once it exists.
  binding_.Text(ui->labId, p.labId)
      .Text(ui->edID, p.edID)
      .Visible(ui->edID, p.bInsert)
      .Visible(ui->labId, [this] { return !p.bInsert; })
      .Text(ui->edName, p.edName)
      .Text(ui->edDescr, p.edDescr)
      .Row(AddressRow(AddressWidgetsOf(*ui), p.address))
      .Value(ui->dtpDuration, p.dtpDuration);
  for (std::size_t i = 0; i < 7; ++i) binding_.Time(starts_[i], p.dtpStart[i]).Time(ends_[i], p.dtpEnd[i]);
  // Neither row has a read function. The first has no widget of its own and just recomputes the
  // marks when the form is shown, placed after the rows of the times they depend on.
  binding_.Row({{}, [this] { ShowMidnightMarks(); }, {}}).Row({{ui->lbAlias}, [this] { ShowAliases(); }, {}});
}

void TFrmEditClient::ShowMidnightMarks() {
  // EndIsMidnight counts days from 1, the arrays from 0: marks_[0] shows the answer for day 1.
  for (int i = 0; i < 7; ++i) marks_[i]->setVisible(p.EndIsMidnight(i + 1));
}

void TFrmEditClient::ShowAliases() {
  ShowNameList(ui->lbAlias, ui->btAddAlias, ui->btDeleteAlias, p.lbAlias, p.bAliasButtons, p.iAliasSelected);
}

void TFrmEditClient::btnSetAllClick() {
  // Also protects the other fields: the ToWidgets at the end rewrites the whole form from p and
  // would undo anything typed but not yet read.
  binding_.FromWidgets();
  TFrmSetCreneau frm(this);
  // The first day's hours are the proposal, in minutes since midnight: 08:30 is passed as 510.
  frm.SetHours(PickerMinutes(p.dtpStart[0]), PickerMinutes(p.dtpEnd[0]));
  frm.exec();
  // Any result other than 1 leaves the seven days as they were.
  if (frm.p.iResult != 1) return;
  p.SetAllDays(frm.p.getHourFromInMinutes(), frm.p.getHourToInMinutes());
  binding_.ToWidgets();
}

void TFrmEditClient::btValidClick() {
  binding_.FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  // The presenter may have changed the address while checking it, so the panel is refreshed even
  // when the window stays open, and before Answer closes it or moves the focus.
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  Answer(this, answer);
}

}  // namespace tarnivo
