#pragma once
// The step editor window: binds its widgets to TEditStepPresenter.
#include <memory>

#include <QDialog>

#include "data/editor_roles.h"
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
  TEditorRoles roles_;  // the client editor it opens takes them too

public:
  // The address dialogs as windows over the editor.
  explicit TFrmEditStep(const TEditorRoles& roles, QWidget* parent = nullptr);
  TFrmEditStep(const TEditorRoles& roles, TAddressDialogs& dialogs, QWidget* parent = nullptr);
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
