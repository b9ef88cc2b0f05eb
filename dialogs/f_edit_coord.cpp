#include "dialogs/f_edit_coord.h"

#include <QKeyEvent>

#include "dialogs/c_editor_widgets.h"
#include "main/c_convert.h"
#include "main/c_slot_guard.h"
#include "main/c_style.h"
#include "ui_f_edit_coord.h"

namespace tarnivo {

TFrmEditCoord::TFrmEditCoord(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmEditCoord>()) {
  ui->setupUi(this);
  ui->cbType->addItems({QStringLiteral("WGS84 (degrés décimaux)"), QStringLiteral("Lambert I"),
                        QStringLiteral("Lambert IIe")});
  ui->cbType->setCurrentIndex(ctWGS84);
  ui->ed1->installEventFilter(this);
  ui->ed2->installEventFilter(this);
  connect(ui->cbType, &QComboBox::currentIndexChanged, this, Guarded([this](int i) { cbTypeChange(i); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
  ToWidgets();
  CenterOnScreen(this);
}

TFrmEditCoord::~TFrmEditCoord() = default;

void TFrmEditCoord::ToWidgets() {
  const QSignalBlocker block(ui->cbType);
  ui->cbType->setCurrentIndex(p.cbType);
  ui->lab1->setText(Q(p.lab1));
  ui->lab2->setText(Q(p.lab2));
  ui->ed1->setText(Q(p.ed1));
  ui->ed2->setText(Q(p.ed2));
}

void TFrmEditCoord::FromWidgets() {
  p.ed1 = S(ui->ed1->text());
  p.ed2 = S(ui->ed2->text());
}

void TFrmEditCoord::SetInitialValues(int iType, double dLati, double dLongi) {
  p.SetInitialValues(iType, dLati, dLongi);
  ToWidgets();
}

void TFrmEditCoord::cbTypeChange(int iNewType) {
  FromWidgets();
  p.cbTypeChange(iNewType);
  ToWidgets();
}

void TFrmEditCoord::btValidClick() {
  FromWidgets();
  Answer(this, p.btValidClick());
}

bool TFrmEditCoord::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Control keys (arrows, deletion) carry no printable text and always pass.
    if (text.size() == 1 && text[0].isPrint() && !p.AcceptsKey(text[0].toLatin1())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarnivo
