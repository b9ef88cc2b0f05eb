/*
 * Shows a position as two coordinates in a chosen system and lets the user edit it. The presenter
 * p holds the values, and binding_ carries them to the widgets and back. A handler reads the edits
 * into p, lets p work, then shows its result or closes the dialog.
 */
#include "dialogs/f_edit_coord.h"

#include <utility>

#include <QKeyEvent>

#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "ui_f_edit_coord.h"

namespace tarnivo {

TFrmEditCoord::TFrmEditCoord(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmEditCoord>()) {
  ui->setupUi(this);
  ui->cbType->addItems(
      {QStringLiteral("WGS84 (degrés décimaux)"), QStringLiteral("Lambert I"), QStringLiteral("Lambert IIe")});
  // Set before the change handler is connected, so this first choice does not run it.
  ui->cbType->setCurrentIndex(ctWGS84);
  ui->ed1->installEventFilter(this);
  ui->ed2->installEventFilter(this);
  connect(ui->cbType, &QComboBox::currentIndexChanged, this, Guarded([this](int i) { cbTypeChange(i); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The type is the presenter's once its change handler ran; only the edits are read back.
  binding_.Index(ui->cbType, std::as_const(p.cbType))
      .Text(ui->lab1, p.lab1)
      .Text(ui->lab2, p.lab2)
      .Text(ui->ed1, p.ed1)
      .Text(ui->ed2, p.ed2);
  binding_.ToWidgets();
  CenterOnScreen(this);
}

TFrmEditCoord::~TFrmEditCoord() = default;

void TFrmEditCoord::SetInitialValues(int iType, double dLati, double dLongi) {
  p.SetInitialValues(iType, dLati, dLongi);
  binding_.ToWidgets();
}

void TFrmEditCoord::cbTypeChange(int iNewType) {
  // Read first, as ToWidgets below would otherwise overwrite what was typed since the last read.
  binding_.FromWidgets();
  p.cbTypeChange(iNewType);
  binding_.ToWidgets();
}

void TFrmEditCoord::btValidClick() {
  binding_.FromWidgets();
  Answer(this, p.btValidClick());
}

// Sees the key presses of both edits before they do; returning true swallows a character that p
// refuses.
bool TFrmEditCoord::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Control keys (arrows, deletion) carry no printable text and always pass.
    if (text.size() == 1 && text[0].isPrint() && !p.AcceptsKey(text[0].toLatin1())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarnivo
