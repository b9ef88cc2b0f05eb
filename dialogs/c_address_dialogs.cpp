/*
 * Runs each address dialog modally and copies its values to the caller only after validation, so a
 * cancelled dialog leaves iMode and both coordinates untouched.
 */
#include "dialogs/c_address_dialogs.h"

#include "dialogs/f_address_selection.h"
#include "dialogs/f_edit_coord.h"

namespace tarnivo {

int TQtAddressDialogs::SelectAddress(const std::vector<TAddressCandidate>& candidates, int& iMode) {
  TFrmAddressSelection frm(parent_);
  frm.DisplayAddress(candidates);
  frm.exec();
  // The presenter's result decides here, not what exec returns.
  if (frm.p.iResult != 1) return -1;
  iMode = frm.p.rgMode;
  return frm.p.iSelected;
}

bool TQtAddressDialogs::EditCoord(double& dLati, double& dLongi) {
  TFrmEditCoord frm(parent_);
  frm.SetInitialValues(0, dLati, dLongi);
  if (frm.exec() != QDialog::Accepted) return false;
  dLati = frm.p.dlatiValidated;
  dLongi = frm.p.dlongiValidated;
  return true;
}

}  // namespace tarnivo
