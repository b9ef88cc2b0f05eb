#pragma once
// The bulk dialogs of the selected steps' and clients' windows and durations: each only collects
// the change (dialogs/change_creneau.h); the opener applies it, moving the bar pb meanwhile.
#include <memory>

#include <QDialog>

#include "dialogs/change_creneau.h"

class QProgressBar;

namespace Ui {
class FrmChangeCreneau;
class FrmChangeDuration;
class FrmChangeCreneauHebdo;
}  // namespace Ui

namespace tarnivo {

class TFrmChangeCreneau : public QDialog {
  Q_OBJECT
public:
  explicit TFrmChangeCreneau(QWidget* parent = nullptr);
  ~TFrmChangeCreneau() override;
  void btValidClick();

  TChangeCreneau p;
  std::unique_ptr<Ui::FrmChangeCreneau> ui;
  QProgressBar* pb = nullptr;  // hidden; the opener's progress
};

class TFrmChangeDuration : public QDialog {
  Q_OBJECT
public:
  // dDefaultDuration: the settings' default step duration (minutes), the picker's first value.
  explicit TFrmChangeDuration(double dDefaultDuration, QWidget* parent = nullptr);
  ~TFrmChangeDuration() override;
  void btValidClick();

  TChangeDuration p;
  std::unique_ptr<Ui::FrmChangeDuration> ui;
  QProgressBar* pb = nullptr;  // hidden; the opener's progress
};

class TFrmChangeCreneauHebdo : public QDialog {
  Q_OBJECT
public:
  explicit TFrmChangeCreneauHebdo(QWidget* parent = nullptr);
  ~TFrmChangeCreneauHebdo() override;
  void btValidClick();

  TChangeCreneauHebdo p;
  std::unique_ptr<Ui::FrmChangeCreneauHebdo> ui;
};

// The bar of a bulk dialog shown and set to its range while the opener applies the change.
void StartProgress(QProgressBar* pb, int iMaximum);

}  // namespace tarnivo
