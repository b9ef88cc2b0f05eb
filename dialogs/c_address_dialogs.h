#pragma once
// The address actions' dialogs as windows: the address selection and the coordinate dialogs,
// shown modally over the editor.
#include "dialogs/address_actions.h"
#include "dialogs/editor_services.h"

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

// What an editor uses when its opener gives no services of its own: geocoding and the map
// through the data module, the address dialogs as windows over the editor.
struct TDefaultEditorServices {
  TDefaultEditorServices(TdmData& dm, QWidget* parent) : services(dm), dialogs(parent) {}
  TDataModuleEditorServices services;
  TQtAddressDialogs dialogs;
};

}  // namespace tarnivo
