#pragma once
// The client editor window: binds its widgets to TEditClientPresenter.
#include <array>
#include <memory>

#include <QDialog>

#include "data/editor_roles.h"
#include "dialogs/c_editor_widgets.h"
#include "dialogs/edit_client.h"
#include "gui/c_form_binding.h"

class QLabel;
class QTimeEdit;

namespace Ui {
class FrmEditClient;
}

namespace tarnivo {

class TQtAddressDialogs;

class TFrmEditClient : public QDialog {
  Q_OBJECT

  std::unique_ptr<TQtAddressDialogs> own_;

public:
  // The address dialogs and the input box as windows over the editor.
  explicit TFrmEditClient(const TEditorRoles& roles, QWidget* parent = nullptr);
  TFrmEditClient(const TEditorRoles& roles, TAddressDialogs& dialogs, TInputBox inputBox, QWidget* parent = nullptr);
  ~TFrmEditClient() override;

  void createClientDetail();
  void EditClientDetail(TClientDetail& client);
  void btValidClick();
  // "Affecter pour tous les jours": the time-window dialog preset with Monday's hours.
  void btnSetAllClick();

  std::unique_ptr<Ui::FrmEditClient> ui;
  TEditClientPresenter p;

private:
  void Init();
  void Bind();
  void ShowAliases();
  void ShowMidnightMarks();
  std::array<QTimeEdit*, 7> starts_{}, ends_{};
  std::array<QLabel*, 7> marks_{};
  TFormBinding binding_;
};

}  // namespace tarnivo
