#pragma once
// The configuration window: a tree menu over its pages (the pager's tabs hidden), "Annuler" and
// "Valider"; binds its controls to TConfigPlanifPresenter.
#include <memory>
#include <string>

#include <QDialog>

#include "dialogs/config_planif.h"
#include "gui/c_form_binding.h"

namespace Ui {
class FrmConfigPlanif;
}

namespace tarnivo {

class TFrmConfigPlanif : public QDialog {
  Q_OBJECT
public:
  // The window opens filled (FormCreate).
  TFrmConfigPlanif(TdmData& dm, const std::string& sIniFile, QWidget* parent = nullptr);
  ~TFrmConfigPlanif() override;

  void btValidClick();
  // Shows the page of the tree's entry.
  void tvMenuChange(int iEntry);

  TConfigPlanifPresenter p;
  std::unique_ptr<Ui::FrmConfigPlanif> ui;

signals:
  // The main window reloads its working set for its date range.
  void ReloadData();

private:
  void Bind();
  // A row of the settings table bound to its widget, found by the control's name.
  void BindSetting(const TConfigSetting& s);
  void ToWidgets();
  void FromWidgets();
  void ShowMessages();
  void ReadMessages();
  void ShowExclusions();

  TFormBinding binding_;
};

}  // namespace tarnivo
