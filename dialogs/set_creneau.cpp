/*
 * Keeps the start and end of a time window as picker values and takes or gives them as minutes.
 */
#include "dialogs/set_creneau.h"

#include "dialogs/editor_fields.h"

namespace tarnivo {

void TSetCreneauPresenter::setHourFromInMinutes(int iMinutes) { dtpStart1 = MinutesToPicker(iMinutes); }
void TSetCreneauPresenter::setHourToInMinutes(int iMinutes) { dtpEnd1 = MinutesToPicker(iMinutes); }
int TSetCreneauPresenter::getHourFromInMinutes() const { return PickerMinutes(dtpStart1); }
int TSetCreneauPresenter::getHourToInMinutes() const { return PickerMinutes(dtpEnd1); }
// The remainder makes 1440 minutes count as midnight just as 0 does.
bool TSetCreneauPresenter::EndIsMidnight() const { return PickerMinutes(dtpEnd1) % 1440 == 0; }

}  // namespace tarnivo
