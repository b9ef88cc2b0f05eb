#pragma once
// The colours that tell tours apart in the lists and on the map.
#include "Commun/color.h"

namespace tarnivo {

// The palette colour of a tour's position (modulo 16), white for a negative position.
TColor TourPaletteColor(int iPosition);

}  // namespace tarnivo
