#include "services/registrations.h"

#include "services/ws_getmap.h"

namespace tarnivo {

void RegisterServiceTypes() {
  RegisterWS_GetMap();
}

}  // namespace tarnivo
