/*
 * Turns status names into values by their position in one table, and tells the planned statuses
 * from the rest.
 */
#include "Commun/u_zyl_operation_status.h"

namespace tarnivo {

// The order must follow the enumeration, because the search casts the index: "osiOpen" stands at
// index 2 and becomes value 2.
const std::array<std::string_view, osiNA + 1> TZYLOperationStatusIdNames = {
    "osiNone",    "osiInCreation",  "osiOpen",    "osiDispatched", "osiValidated", "osiRefused",
    "osiOnSite",  "osiDone",        "osiFailed",  "osiClosed",     "osiLocked",    "osiCanceled",
    "osiSending", "osiAccepted",    "osiComing",  "osiSuspended",  "osiInvoiced",  "osiReceived",
    "osiRead",    "osiToBeDeleted", "osiDeleted", "osiNA"};

bool TryOperationStatusIdFromName(std::string_view sName, TZYLOperationStatusId& status) {
  for (std::size_t i = 0; i < TZYLOperationStatusIdNames.size(); ++i) {
    if (TZYLOperationStatusIdNames[i] == sName) {
      status = static_cast<TZYLOperationStatusId>(i);
      return true;
    }
  }
  return false;
}

bool IsTheoricOperationStatus(int iStatus) {
  // The planned values are 1 to 4 and 12, so a single range test would not do; -1 or an unknown
  // number gives false.
  switch (iStatus) {
    case osiInCreation:
    case osiOpen:
    case osiDispatched:
    case osiValidated:
    case osiSending: return true;
    default: return false;
  }
}

}  // namespace tarnivo
