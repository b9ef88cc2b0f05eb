/*
 * Joins the generated form, the list model and a public presenter, from which the choice can still
 * be read after the dialog has closed.
 */
#pragma once
// The address selection dialog: binds its widgets to TAddressSelectionPresenter.
#include <memory>
#include <vector>

#include <QDialog>

#include "dialogs/address_selection.h"

namespace Ui {
class FrmAddressSelection;
}

namespace tarnivo {

class TListModel;

class TFrmAddressSelection : public QDialog {
  Q_OBJECT
public:
  explicit TFrmAddressSelection(QWidget* parent = nullptr);
  // Defined in the .cpp, where the form's type is complete: unique_ptr cannot delete a type that
  // is only declared.
  ~TFrmAddressSelection() override;

  void DisplayAddress(const std::vector<TAddressCandidate>& candidates);
  void btValidClick();
  int Mode() const;

  TAddressSelectionPresenter p;
  std::unique_ptr<Ui::FrmAddressSelection> ui;

private:
  // Owned by the dialog as its Qt parent, so it is not deleted by hand.
  TListModel* lvAddress_ = nullptr;
};

}  // namespace tarnivo
