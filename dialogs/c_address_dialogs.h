#pragma once
// The address actions' dialogs as windows: the address selection and the coordinate dialogs,
// shown modally over the editor.
#include "dialogs/address_actions.h"

class QWidget;

namespace tarnivo {

class TQtAddressDialogs : public TAddressDialogs {
public:
  explicit TQtAddressDialogs(QWidget* parent) : parent_(parent) {}
  int SelectAddress(const std::vector<TAddressCandidate>& candidates, int& iMode) override;
  bool EditCoord(double& dLati, double& dLongi) override;

private:
  QWidget* parent_;
};

}  // namespace tarnivo
