#include "dialogs/f_select_client.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidgetItem>

#include "Commun/u_gestion_chaine.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_select_client.h"

namespace tarnivo {

namespace {

constexpr int kIdRole = Qt::UserRole;

}  // namespace

TFrmSelectClient::TFrmSelectClient(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmSelectClient>()) {
  ui->setupUi(this);
  const int widths[] = {200, 60, 70, 150, 200};
  for (int i = 0; i < 5; ++i) ui->lvClient->setColumnWidth(i, widths[i]);
  ui->lvClient->header()->setSectionsClickable(true);
  connect(ui->lvClient->header(), &QHeaderView::sectionClicked, this,
          Guarded([this](int iColumn) { lvClientColumnClick(iColumn); }));
  connect(ui->rbExistingClient, &QRadioButton::clicked, this, Guarded([this] { rbExistingClientClick(); }));
  connect(ui->rbNewClient, &QRadioButton::clicked, this, Guarded([this] { rbNewClientClick(); }));
  connect(ui->rbNothingToDo, &QRadioButton::clicked, this, Guarded([this] { rbNothingToDoClick(); }));
  connect(ui->btOpenSteps, &QPushButton::clicked, this, Guarded([this] { btOpenStepsClick(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { btCancelClick(); }));
  CenterOnScreen(this);
}

TFrmSelectClient::~TFrmSelectClient() = default;

TSelectClientData TFrmSelectClient::Data() const {
  return {sStepName, sStepCountry, sStepZipCode, sStepCity, sStepAddress};
}

int TFrmSelectClient::Init(const TSelectClientChoice* prepared) {
  const TSelectClientData data = Data();
  ui->labNom->setText(Q(data.sStepName));
  ui->labAdresse->setText(Q(SelectClientAddressText(data)));
  const TSelectClientChoice choice = prepared ? *prepared : PrepareClientSelection(data, aid);
  rows_ = choice.rows;
  std::vector<int> selected;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (choice.selected[i]) selected.push_back(rows_[i].iId);
  FillList(selected);
  if (choice.iMatch < 0 && !selected.empty()) {
    // The row after the last selected one, or the last row, comes into view.
    int iLast = 0;
    for (int i = 0; i < ui->lvClient->topLevelItemCount(); ++i)
      if (ui->lvClient->topLevelItem(i)->isSelected()) iLast = i;
    const int iShown = std::min(iLast + 1, ui->lvClient->topLevelItemCount() - 1);
    ui->lvClient->scrollToItem(ui->lvClient->topLevelItem(iShown));
  }
  return choice.iMatch;
}

void TFrmSelectClient::FillList(const std::vector<int>& selectedIds) {
  QTreeWidget* lv = ui->lvClient;
  lv->setUpdatesEnabled(false);
  lv->clear();
  QList<QTreeWidgetItem*> items;
  for (const TSelectClientRow& row : rows_) {
    QStringList texts;
    for (const std::string& s : SelectClientRowTexts(row)) texts << Q(s);
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, kIdRole, row.iId);
    items << item;
  }
  lv->addTopLevelItems(items);
  for (QTreeWidgetItem* item : items)
    if (std::find(selectedIds.begin(), selectedIds.end(), item->data(0, kIdRole).toInt()) != selectedIds.end())
      item->setSelected(true);
  lv->setUpdatesEnabled(true);
}

std::vector<int> TFrmSelectClient::SelectedClientIds() const {
  std::vector<int> ids;
  for (int i = 0; i < ui->lvClient->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ui->lvClient->topLevelItem(i);
    if (item->isSelected()) ids.push_back(item->data(0, kIdRole).toInt());
  }
  return ids;
}

void TFrmSelectClient::EnableList(bool bEnabled) {
  ui->lvClient->setEnabled(bEnabled);
  QPalette palette = ui->lvClient->palette();
  palette.setColor(QPalette::Disabled, QPalette::Base, bEnabled ? palette.color(QPalette::Active, QPalette::Base)
                                                                : palette.color(QPalette::Active, QPalette::Mid));
  ui->lvClient->setPalette(palette);
}

void TFrmSelectClient::rbExistingClientClick() { EnableList(true); }
void TFrmSelectClient::rbNewClientClick() { EnableList(false); }
void TFrmSelectClient::rbNothingToDoClick() { EnableList(false); }

void TFrmSelectClient::btOpenStepsClick() {
  const std::vector<int> selected = SelectedClientIds();
  rows_ = LoadSelectClientRows({}, true);
  FillList(selected);
}

void TFrmSelectClient::btValidClick() {
  bOK = true;
  if (ui->rbNewClient->isChecked()) {
    ClientSelected = kSelectNewClient;
    accept();
    return;
  }
  if (ui->rbNothingToDo->isChecked()) {
    ClientSelected = kSelectNoClient;
    accept();
    return;
  }
  const std::vector<int> selected = SelectedClientIds();
  if (selected.empty()) {
    DisplayErrorBox("Sélectionnez un client");
    return;
  }
  ClientSelected = selected.front();
  RecordClientChoice(ClientSelected, Data());
  accept();
}

void TFrmSelectClient::btCancelClick() {
  bOK = false;
  ClientSelected = kSelectNewClient;
  reject();
}

void TFrmSelectClient::lvClientColumnClick(int iColumn) {
  const std::vector<int> selected = SelectedClientIds();
  SortSelectClientRows(rows_, iColumn, sort_.Click(iColumn));
  FillList(selected);
}

TQtClientChooser::TQtClientChooser() { previous_ = SetClientChooser(this); }

TQtClientChooser::~TQtClientChooser() { SetClientChooser(previous_); }

int TQtClientChooser::ChooseClient(const TSelectClientData& data, const TZYLArrayOfId& ids,
                                   const TSelectClientChoice& choice) {
  TFrmSelectClient dialog(QApplication::activeWindow());
  dialog.sStepName = data.sStepName;
  dialog.sStepCountry = data.sStepCountry;
  dialog.sStepZipCode = data.sStepZipCode;
  dialog.sStepCity = data.sStepCity;
  dialog.sStepAddress = data.sStepAddress;
  dialog.aid = ids;
  dialog.Init(&choice);
  dialog.exec();
  return dialog.bOK ? dialog.ClientSelected : kSelectNewClient;
}

}  // namespace tarnivo
