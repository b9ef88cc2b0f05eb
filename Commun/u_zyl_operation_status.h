#pragma once
// Operation statuses of the ZYL server and the test of the planned ("theoretical") ones.
#include <array>
#include <cstdint>
#include <string_view>

namespace tarnivo {

enum TZYLOperationStatusId : std::uint8_t {
  osiNone,
  osiInCreation,
  osiOpen,
  osiDispatched,
  osiValidated,
  osiRefused,
  osiOnSite,
  osiDone,
  osiFailed,
  osiClosed,
  osiLocked,
  osiCanceled,
  osiSending,
  osiAccepted,
  osiComing,
  osiSuspended,
  osiInvoiced,
  osiReceived,
  osiRead,
  osiToBeDeleted,
  osiDeleted,
  osiNA
};

// The enumerators' names, as the server writes them, indexed by value.
extern const std::array<std::string_view, osiNA + 1> TZYLOperationStatusIdNames;
// The status of a name (exact spelling); false for a name the enumeration does not have.
bool TryOperationStatusIdFromName(std::string_view sName, TZYLOperationStatusId& status);

// True for a status that is still only planned: in creation, open, dispatched, validated, sending.
bool IsTheoricOperationStatus(int iStatus);

}  // namespace tarnivo
