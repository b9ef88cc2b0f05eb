#pragma once
// The time-window dialog "Définition d'un créneau": one start and one end of day.
#include "platform/date_time.h"

namespace tarnivo {

class TSetCreneauPresenter {
public:
  void setHourFromInMinutes(int iMinutes);
  void setHourToInMinutes(int iMinutes);
  int getHourFromInMinutes() const;
  int getHourToInMinutes() const;
  // An end of 00:00 shows the midnight mark "(*)".
  bool EndIsMidnight() const;
  void btValidClick() { iResult = 1; }

  TDateTime dtpStart1 = 0, dtpEnd1 = 0;
  int iResult = 0;
};

}  // namespace tarnivo
