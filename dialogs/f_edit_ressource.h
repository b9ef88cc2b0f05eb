/*
 * Declares the resource editor window, which owns its widgets, its presenter and the binding
 * between them. Callers build it, load it with createRessource or EditResource, then run it as a
 * dialog.
 */
#pragma once
// The resource editor window: binds its widgets to TEditResourcePresenter.
#include <array>
#include <memory>

#include <QDialog>

#include "data/editor_roles.h"
#include "dialogs/c_editor_widgets.h"
#include "dialogs/edit_ressource.h"
#include "gui/c_form_binding.h"

class QTimeEdit;

namespace Ui {
class FrmEditResource;
}

namespace tarnivo {

class TQtAddressDialogs;

class TFrmEditResource : public QDialog {
  Q_OBJECT

  std::unique_ptr<TQtAddressDialogs> own_;

public:
  TFrmEditResource(const TEditorRoles& roles, TVehicleProfiles profiles, QWidget* parent = nullptr);
  TFrmEditResource(const TEditorRoles& roles, TVehicleProfiles profiles, TAddressDialogs& dialogs, TInputBox inputBox,
                   QWidget* parent = nullptr);
  ~TFrmEditResource() override;

  void createRessource();
  void EditResource(TResourceDetail& resource);
  void btValidClick();

  std::unique_ptr<Ui::FrmEditResource> ui;
  // Stays after own_: members are built in the order declared, and p is given the dialogs own_
  // holds.
  TEditResourcePresenter p;

private:
  void Init();
  void Bind();
  void ShowMasterTours();
  TAddressWidgets StartDepot() const;
  TAddressWidgets EndDepot() const;
  std::array<QTimeEdit*, 7> starts_{}, ends_{};
  // Its rows refer to ui and p, so it is declared after both and destroyed before them.
  TFormBinding binding_;
};

}  // namespace tarnivo
