#include "dialogs/address_selection.h"

#include "dialogs/editor_fields.h"
#include "platform/sysutils.h"

namespace tarnivo {

void TAddressSelectionPresenter::DisplayAddress(const std::vector<TAddressCandidate>& candidates) {
  rows.clear();
  for (const TAddressCandidate& c : candidates)
    rows.push_back({IntToStr(c.iScore), c.sCountry, c.sPostCode, c.sCity, c.sStreet, c.sHouseNumber,
                    FormatPosition(c.dLatitude), FormatPosition(c.dLongitude)});
  iSelected = rows.empty() ? -1 : 0;
}

void TAddressSelectionPresenter::Select(int iRow) {
  if (iRow >= 0 && iRow < static_cast<int>(rows.size())) iSelected = iRow;
}

void TAddressSelectionPresenter::btValidClick() {
  if (iSelected >= 0) iResult = 1;
}

}  // namespace tarnivo
