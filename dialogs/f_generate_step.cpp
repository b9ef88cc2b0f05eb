#include "dialogs/f_generate_step.h"

#include <unordered_map>

#include <QMenu>
#include <QTreeWidgetItem>

#include "data/d_data.h"
#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_valid_express.h"
#include "gui/c_convert.h"
#include "gui/c_menus.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_generate_step.h"

namespace tarnivo {

namespace {
// The row indexes of a list's selected rows, in list order.
std::vector<int> SelectedRows(const QTreeWidget* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

using TClientsById = std::unordered_map<int, const TClientDetail*>;

// The clients by number, the first of a number as the list's own search finds it: the lists are
// refilled at every typed character, and a search per row would grow with the square of the list.
TClientsById ClientsById(const TClientList* clients) {
  TClientsById byId;
  if (clients) {
    byId.reserve(static_cast<std::size_t>(clients->Count()));
    for (const auto& c : *clients) byId.emplace(c->iId, &*c);
  }
  return byId;
}

void FillList(QTreeWidget* list, const std::vector<int>& ids, const TClientsById& clients) {
  list->clear();
  const QBrush odd(QColor(0xF0, 0xF0, 0xF0));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto found = clients.find(ids[i]);
    if (found == clients.end()) continue;
    const TClientDetail* c = found->second;
    QStringList texts;
    for (const std::string& s : GenStepClientRow(*c)) texts << Q(s);
    auto* item = new QTreeWidgetItem(texts);
    if (i % 2 == 1)
      for (int col = 0; col < texts.size(); ++col) item->setBackground(col, odd);
    list->addTopLevelItem(item);
  }
}
}  // namespace

TFrmGenStep::TFrmGenStep(TdmData& dm, QWidget* parent)
    : QDialog(parent), p(dm), ui(std::make_unique<Ui::FrmGenStep>()), dm_(dm) {
  ui->setupUi(this);
  for (QTreeWidget* list : {ui->lvClient, ui->lvClientSelected}) {
    list->setColumnWidth(0, 12);
    AddSelectAllMenu(list, new QMenu(list));
  }
  connect(ui->eSearch, &QLineEdit::textChanged, this, Guarded([this](const QString& s) {
            p.eSearchChange(S(s));
            FillLists();
          }));
  connect(ui->btEditSearch, &QPushButton::clicked, this, Guarded([this] {
            p.btEditSearchClick();
            FillLists();
          }));
  connect(ui->btEditCancel, &QPushButton::clicked, this, Guarded([this] {
            const QSignalBlocker block(ui->eSearch);
            ui->eSearch->clear();
            p.btEditCancelClick();
            FillLists();
          }));
  connect(ui->cbAutoSelect, &QCheckBox::toggled, this, Guarded([this](bool b) { p.cbAutoSelect = b; }));
  connect(ui->sbSelect, &QToolButton::clicked, this, Guarded([this] { sbSelectClick(); }));
  connect(ui->lvClient, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { sbSelectClick(); }));
  connect(ui->sbUnSelect, &QToolButton::clicked, this, Guarded([this] { sbUnSelectClick(); }));
  connect(ui->lvClientSelected, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { sbUnSelectClick(); }));
  connect(ui->sbTop, &QToolButton::clicked, this, Guarded([this] { MoveSelected(-1); }));
  connect(ui->sbBottom, &QToolButton::clicked, this, Guarded([this] { MoveSelected(1); }));
  connect(ui->btSend, &QPushButton::clicked, this, Guarded([this] { btSendClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  FillLists();
  CenterOnScreen(this);
}

TFrmGenStep::~TFrmGenStep() = default;

void TFrmGenStep::FillLists() {
  const TClientsById clients = ClientsById(dm_.WorkingSet.lCLIENT());
  FillList(ui->lvClient, p.lvClient, clients);
  FillList(ui->lvClientSelected, p.lvClientSelected, clients);
  for (QTreeWidget* list : {ui->lvClient, ui->lvClientSelected})
    for (int i = 1; i < list->columnCount(); ++i) list->resizeColumnToContents(i);
}

void TFrmGenStep::sbSelectClick() {
  p.AddSelectedClient(SelectedRows(ui->lvClient));
  FillLists();
}

void TFrmGenStep::sbUnSelectClick() {
  p.RemoveSelectedClient(SelectedRows(ui->lvClientSelected));
  FillLists();
}

void TFrmGenStep::MoveSelected(int iDirection) {
  const int iRow = ui->lvClientSelected->indexOfTopLevelItem(ui->lvClientSelected->currentItem());
  if (iRow < 0) return;
  const int iNew = p.SwapSelectedClients(iRow, iDirection);
  FillLists();
  ui->lvClientSelected->clearSelection();
  ui->lvClientSelected->setCurrentItem(ui->lvClientSelected->topLevelItem(iNew));
}

void TFrmGenStep::btSendClick() {
  TFrmConfGenStep conf(this);
  conf.exec();
  if (!conf.p.bOK) return;
  TFrmValidExpress placement(dm_, this);
  placement.exec();
  if (placement.p.iResult == 0) return;
  const TGenerationResult result =
      p.Generate(conf.p.Quantity(), conf.p.DurationMinutes(), conf.p.dtpFrom, conf.p.dtpTo, placement.p.sRes,
                 placement.p.sTour, placement.p.IsNewTour(), placement.p.dtExec);
  // Nothing made (the box said so): the choice stays for another try. Once some steps exist,
  // another try would make them twice.
  if (result.iCreated == 0 && result.iFailed > 0) return;
  accept();
}

}  // namespace tarnivo
