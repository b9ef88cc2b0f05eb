#include "dialogs/f_address_selection.h"

#include <QRadioButton>
#include <QTreeWidgetItem>

#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_address_selection.h"

namespace tarnivo {

TFrmAddressSelection::TFrmAddressSelection(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmAddressSelection>()) {
  ui->setupUi(this);
  connect(ui->lvAddress, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            if (item) p.Select(ui->lvAddress->indexOfTopLevelItem(item));
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(this);
}

TFrmAddressSelection::~TFrmAddressSelection() = default;

void TFrmAddressSelection::DisplayAddress(const std::vector<TAddressCandidate>& candidates) {
  p.DisplayAddress(candidates);
  const QSignalBlocker block(ui->lvAddress);
  ui->lvAddress->clear();
  for (const auto& row : p.rows) {
    QStringList texts;
    for (const std::string& s : row) texts << Q(s);
    ui->lvAddress->addTopLevelItem(new QTreeWidgetItem(texts));
  }
  if (p.iSelected >= 0) ui->lvAddress->setCurrentItem(ui->lvAddress->topLevelItem(p.iSelected));
  for (int i = 0; i < ui->lvAddress->columnCount(); ++i) ui->lvAddress->resizeColumnToContents(i);
}

int TFrmAddressSelection::Mode() const {
  const QRadioButton* modes[] = {ui->rbMode0, ui->rbMode1, ui->rbMode2, ui->rbMode3};
  for (int i = 0; i < 4; ++i)
    if (modes[i]->isChecked()) return i;
  return amWithoutNumber;
}

void TFrmAddressSelection::btValidClick() {
  p.rgMode = Mode();
  p.btValidClick();
  accept();
}

}  // namespace tarnivo
