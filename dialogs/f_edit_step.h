#pragma once
// The step editor window: binds its widgets to TEditStepPresenter.
#include <memory>

#include <QDialog>

#include "dialogs/c_editor_widgets.h"
#include "dialogs/edit_step.h"
#include "gui/c_form_binding.h"

namespace Ui {
class FrmEditStep;
}

namespace tarnivo {

class TListModel;
class TQtAddressDialogs;

class TFrmEditStep : public QDialog {
  Q_OBJECT

  // Before the presenter, which refers to them.
  std::unique_ptr<TQtAddressDialogs> own_;
  TTourViews& views_;
  TEditorServices& services_;

public:
  // The address dialogs as windows over the editor.
  TFrmEditStep(TTourViews& views, TEditorServices& services, QWidget* parent = nullptr);
  TFrmEditStep(TTourViews& views, TEditorServices& services, TAddressDialogs& dialogs, QWidget* parent = nullptr);
  ~TFrmEditStep() override;

  void CreatePlanifDetail();
  void EditPlanifDetail(TPlanifDetail& step);
  void btValidClick();
  void btnShowCustomerClick();

  std::unique_ptr<Ui::FrmEditStep> ui;
  TEditStepPresenter p;

private:
  void Init();
  void Bind();
  TFormBinding binding_;

  TListModel* lvActions_ = nullptr;
};

}  // namespace tarnivo
