#pragma once
// The express step generation window: binds its two client lists to TGenStepPresenter and asks
// the confirmation and placement dialogs before generating.
#include <memory>

#include <QDialog>

#include "dialogs/generate_step.h"

class QTreeView;

namespace Ui {
class FrmGenStep;
}

namespace tarnivo {

class TListModel;

class TFrmGenStep : public QDialog {
  Q_OBJECT
public:
  TFrmGenStep(TTourEdits& dm, TPlanifDb db, QWidget* parent = nullptr);
  ~TFrmGenStep() override;

  void sbSelectClick();
  void sbUnSelectClick();
  void MoveSelected(int iDirection);
  // "Générer les étapes": the confirmation, the placement, then the steps; closes once made.
  void btSendClick();

  TGenStepPresenter p;
  std::unique_ptr<Ui::FrmGenStep> ui;

private:
  void FillLists();
  TTourEdits& dm_;
  TListModel* lvClient_ = nullptr;
  TListModel* lvClientSelected_ = nullptr;
};

}  // namespace tarnivo
