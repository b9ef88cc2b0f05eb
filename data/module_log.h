#pragma once
// The data module's event-log rows, which the windows built on it write in the same form.
#include <exception>
#include <string>

namespace tarnivo {

// One error row of the event log, "<unit>.<routine>/ERROR: <reason>", as every routine of the
// module writes it when it catches an error; the unit is "TdmData" for the module's own routines.
void LogDataModuleError(const char* sRoutine, const std::exception& e, const char* sUnit = "TdmData");
// One warning row of the event log, "<unit>.<routine>: <text>", for what a routine chose to leave
// out while it still succeeds.
void LogDataModuleWarning(const char* sRoutine, const std::string& sText, const char* sUnit = "TdmData");

}  // namespace tarnivo
