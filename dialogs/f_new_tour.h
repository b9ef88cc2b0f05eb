#pragma once
// The tour creation and modification dialog: a name, a resource and a day, the unplanned steps on
// the left and the tour's steps in order on the right; "Valider" writes the tour
// (dialogs/new_tour.h), "Annuler" writes nothing.
#include <memory>

#include <QDialog>

#include "dialogs/new_tour.h"

class QTreeView;

namespace Ui {
class FrmTourNew;
}

namespace tarnivo {

class TListModel;

class TFrmTourNew : public QDialog {
  Q_OBJECT
public:
  TFrmTourNew(TTourViews& dm, TPlanifDb db, QWidget* parent = nullptr);
  ~TFrmTourNew() override;

  // nullptr: a creation.
  void Init(const TPlanifTour* tour);
  void btValidClick();
  void btnSelectStepClick();
  void btnUnSelectStepClick();
  void btnUpClick();
  void btnDownClick();
  void sbAddStepsClick();

  TTourNew p;  // sRes, sTour, dtBegin, dtEnd after OK
  TListModel* lvSteps = nullptr;
  TListModel* lvStepsSelected = nullptr;
  std::unique_ptr<Ui::FrmTourNew> ui;

private:
  void ShowLists();
  void ShowLeftPanel(bool bShown);
  void SelectSelectedRow(int iRow);
  // The right list's focused row one place up (-1) or down (1), then the only selected row.
  void MoveSelectedRow(int iDirection);

  TTourViews& dm_;
  const TPlanifDb db_;
  bool bIsFillingStep = false;
};

}  // namespace tarnivo
