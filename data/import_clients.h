#pragma once
// Client and point-of-interest files: the import into TBCLIENT (with the aliases of
// TBCLIENTALIAS) and TBPOI, then the geocoding of what has no position, and the export of the
// loaded lists to ";" files.
#include <string>
#include <vector>

namespace tarnivo {

class TdmData;
class TClientList;
class TPOIList;

// The export headers; the client import also reads NOM_RUE as the address, so that an exported
// file imports again.
inline constexpr const char* kClientExportHeader =
    "NOM;CODE;PAYS;CODE_POSTAL;LOCALITE;NOM_RUE;LATITUDE;LONGITUDE;TYPE;TOUR_CODE;DESCRIPTION";
inline constexpr const char* kPOIExportHeader =
    "NOM;PAYS;CODE_POSTAL;LOCALITE;NOM_RUE;LATITUDE;LONGITUDE;TYPE;DESCRIPTION";

// One client per data line, in one transaction: a line with an alias stands for the client
// named by the alias (created when missing) and adds its NOM as that client's alias; bUpdate
// overwrites an existing client with the line. Each step is logged in TBS_LOG. Then the clients
// without position are geocoded. False, with the reason in sErrorOut, for a file that is empty,
// unreadable or whose header lacks NOM; true otherwise, sErrorOut holding the failed lines.
bool ImportClientFile(TdmData& dm, const std::string& sFileName, bool bUpdate, std::string& sErrorOut);
// One inactive point of interest per data line, in one transaction, then the geocoding of the
// points without position. Results as for the clients.
bool ImportPOIFile(TdmData& dm, const std::string& sFileName, std::string& sErrorOut);

// The lines of an export (header first; TYPE written as the files number it, from 1). An item
// whose line cannot be made is left out, counted in iErrors, its message kept in sLastError.
std::vector<std::string> ClientExportLines(const TClientList& list, int& iErrors, std::string& sLastError);
std::vector<std::string> POIExportLines(const TPOIList& list, int& iErrors, std::string& sLastError);
// Writes the list's lines (Windows-1252, CR LF), replacing the file. False when an item failed
// or the file could not be written; sReport then says why ("<message> nb erreurs=<n>" for failed
// items), else it is empty.
bool ExportClientFile(const TClientList* list, const std::string& sFileName, std::string& sReport);
bool ExportPOIFile(const TPOIList* list, const std::string& sFileName, std::string& sReport);

}  // namespace tarnivo
