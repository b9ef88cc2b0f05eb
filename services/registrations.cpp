#include "services/registrations.h"

#include "services/ws_getmap.h"
#include "services/zyl_binding.h"

namespace tarnivo {

void RegisterServiceTypes() {
  RegisterWS_GetMap();
  zyl::RegisterZYLServices();
}

}  // namespace tarnivo
