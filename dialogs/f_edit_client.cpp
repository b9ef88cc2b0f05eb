#include "dialogs/f_edit_client.h"

#include <QListWidget>

#include "dialogs/c_address_dialogs.h"
#include "dialogs/f_set_creneau.h"
#include "main/c_convert.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_edit_client.h"

namespace tarnivo {

TFrmEditClient::TFrmEditClient(TdmData& dm, QWidget* parent)
    : QDialog(parent),
      own_(std::make_unique<TDefaultEditorServices>(dm, this)),
      ui(std::make_unique<Ui::FrmEditClient>()),
      p(dm, own_->services, own_->dialogs, QtInputBox(this)) {
  Init();
}

TFrmEditClient::TFrmEditClient(TdmData& dm, TEditorServices& services, TAddressDialogs& dialogs, TInputBox inputBox,
                               QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmEditClient>()), p(dm, services, dialogs, std::move(inputBox)) {
  Init();
}

TFrmEditClient::~TFrmEditClient() = default;

void TFrmEditClient::Init() {
  ui->setupUi(this);
  starts_ = {ui->dtpStart1, ui->dtpStart2, ui->dtpStart3, ui->dtpStart4, ui->dtpStart5, ui->dtpStart6, ui->dtpStart7};
  ends_ = {ui->dtpEnd1, ui->dtpEnd2, ui->dtpEnd3, ui->dtpEnd4, ui->dtpEnd5, ui->dtpEnd6, ui->dtpEnd7};
  marks_ = {ui->labMinuit1, ui->labMinuit2, ui->labMinuit3, ui->labMinuit4,
            ui->labMinuit5, ui->labMinuit6, ui->labMinuit7};
  DigitsOnly(ui->edID);
  DigitsOnly(ui->edZC);
  // The mark keeps its place while hidden, so the rows do not move when it shows.
  for (QLabel* mark : marks_) {
    QSizePolicy policy = mark->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(policy);
  }
  for (int i = 0; i < 7; ++i)
    connect(ends_[i], &QTimeEdit::timeChanged, this, Guarded([this] {
              FromWidgets();
              ShowMidnightMarks();
            }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnSetAll, &QPushButton::clicked, this, Guarded([this] { btnSetAllClick(); }));
  connect(ui->lbAlias, &QListWidget::currentRowChanged, this, Guarded([this](int) {
            const QListWidgetItem* item = ui->lbAlias->currentItem();
            p.iAliasSelected = -1;
            if (!item) return;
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
  CenterOnScreen(this);
}

void TFrmEditClient::createClientDetail() {
  p.createClientDetail();
  ToWidgets();
}

void TFrmEditClient::EditClientDetail(TClientDetail& client) {
  p.EditClientDetail(client);
  ToWidgets();
}

void TFrmEditClient::ToWidgets() {
  ui->labId->setText(Q(p.labId));
  ui->edID->setText(Q(p.edID));
  ui->edID->setVisible(p.bInsert);
  ui->labId->setVisible(!p.bInsert);
  ui->edName->setText(Q(p.edName));
  ui->edDescr->setText(Q(p.edDescr));
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  SetPicker(ui->dtpDuration, p.dtpDuration);
  for (int i = 0; i < 7; ++i) {
    const QSignalBlocker block(ends_[i]);
    SetPicker(starts_[i], p.dtpStart[i]);
    SetPicker(ends_[i], p.dtpEnd[i]);
  }
  ShowMidnightMarks();
  ShowAliases();
}

void TFrmEditClient::ShowMidnightMarks() {
  for (int i = 0; i < 7; ++i) marks_[i]->setVisible(p.EndIsMidnight(i + 1));
}

void TFrmEditClient::ShowAliases() {
  ShowNameList(ui->lbAlias, ui->btAddAlias, ui->btDeleteAlias, p.lbAlias, p.bAliasButtons, p.iAliasSelected);
}

void TFrmEditClient::FromWidgets() {
  p.edID = S(ui->edID->text());
  p.edName = S(ui->edName->text());
  p.edDescr = S(ui->edDescr->text());
  WidgetsToPanel(AddressWidgetsOf(*ui), p.address);
  p.dtpDuration = PickerValue(ui->dtpDuration);
  for (int i = 0; i < 7; ++i) {
    p.dtpStart[i] = PickerValue(starts_[i]);
    p.dtpEnd[i] = PickerValue(ends_[i]);
  }
}

void TFrmEditClient::btnSetAllClick() {
  FromWidgets();
  TFrmSetCreneau frm(this);
  frm.SetHours(PickerMinutes(p.dtpStart[0]), PickerMinutes(p.dtpEnd[0]));
  frm.exec();
  if (frm.p.iResult != 1) return;
  p.SetAllDays(frm.p.getHourFromInMinutes(), frm.p.getHourToInMinutes());
  ToWidgets();
}

void TFrmEditClient::btValidClick() {
  FromWidgets();
  const TDialogAnswer answer = p.btValidClick();
  PanelToWidgets(p.address, AddressWidgetsOf(*ui));
  Answer(this, answer);
}

}  // namespace tarnivo
