/*
 * Lists geocoding candidates and lets the user choose one, along with a mode given by four radio
 * buttons. DisplayAddress fills the presenter first and the list second; after that, a change of
 * the current row goes to the presenter through Select. The confirming button hands over the mode,
 * lets the presenter finish and closes the dialog as accepted.
 */
#include "dialogs/f_address_selection.h"

#include <QHeaderView>
#include <QRadioButton>

#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "lists/c_list_model.h"
#include "ui_f_address_selection.h"

namespace tarnivo {

TFrmAddressSelection::TFrmAddressSelection(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmAddressSelection>()) {
  ui->setupUi(this);
  lvAddress_ = new TListModel(AddressColumns(), NoImageIcon, this);
  SetUpListView(ui->lvAddress, lvAddress_, false, TListHeader::lhFixed);
  ui->lvAddress->header()->resizeSection(0, 50);
  // Connected after SetUpListView because a Qt view gets a new selection model when a model is set
  // on it, and a connection to the earlier one would stay silent.
  connect(ui->lvAddress->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this](const QModelIndex& current, const QModelIndex&) {
            if (current.isValid()) p.Select(current.row());
          }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(this);
}

TFrmAddressSelection::~TFrmAddressSelection() = default;

void TFrmAddressSelection::DisplayAddress(const std::vector<TAddressCandidate>& candidates) {
  p.DisplayAddress(candidates);
  // The presenter chose its row already: showing it writes nothing back.
  const QSignalBlocker block(ui->lvAddress->selectionModel());
  lvAddress_->SetRows(AddressRows(candidates));
  // A negative selection means no row is chosen, for example with no candidates; the list then
  // opens without a current row.
  if (p.iSelected >= 0) ui->lvAddress->setCurrentIndex(lvAddress_->index(p.iSelected, 0));
}

int TFrmAddressSelection::Mode() const {
  const QRadioButton* modes[] = {ui->rbMode0, ui->rbMode1, ui->rbMode2, ui->rbMode3};
  for (int i = 0; i < 4; ++i)
    if (modes[i]->isChecked()) return i;
  // Reached when none of the four buttons is checked.
  return amWithoutNumber;
}

void TFrmAddressSelection::btValidClick() {
  // The presenter does not see the radio buttons, so the mode must be stored before its own
  // btValidClick runs.
  p.rgMode = Mode();
  p.btValidClick();
  accept();
}

}  // namespace tarnivo
