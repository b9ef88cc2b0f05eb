#pragma once
// The planification's export files: the delimited file with its navigation companion, TomTom
// itineraries (one ".itn" per tour) and the TomTom ".ov2" points file; and the choice of writer
// by the save dialog's filter. Text files are Windows-1252 with CR LF.
#include <memory>
#include <string>
#include <vector>

#include "planning/planif_database.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TPlanifAction;
class TPlanifActionList;
class TPlanifDetail;
class TPlanifSimu;
class TZYLZoneData;

// The value rounded to iPrecision significant digits or to iDecimals decimals, whichever keeps
// fewer digits, written with exactly iDecimals decimals and ".": 45.1234567 (8, 5) gives
// "45.12346", 1234.567 (5, 2) gives "1234.60".
std::string FormatFixed(double dValue, int iPrecision, int iDecimals);

// The delimited file's header: the fixed columns, one per status name, then "CODE".
std::string PlanifExportHeader(char cSep, const std::vector<std::string>& aStatusNames);
// One step's line; events holds the events of the exported steps.
std::string PlanifExportLine(const TPlanifDetail& step, char cSep, const std::vector<std::string>& aStatusNames,
                             const TPlanifActionList& events);
// The navigation file beside the export: folder + name without extension + "_nav.CSV".
std::string NavFileName(const std::string& sFile);
// "label","label",longitude,latitude,,,, : the label trimmed, as the export writes its texts
// (ExportCellText), always between quotes.
std::string NavLine(const TPlanifDetail& step);
// "longitude|latitude|description|2|", the degrees times 100000 rounded; a '|', a line break or
// another control of the description is written as a blank, a NUL is left out (WithoutControls).
std::string ItnLine(const TPlanifDetail& step);
// The chosen name with its final ".itn" (any case) replaced by sKey + ".itn"; a name without that
// extension gets sKey + ".itn" appended.
std::string ItnFileName(const std::string& sFile, const std::string& sKey);
// The suffix of one tour's file: "_" + tour when no other resource has a tour of that code among
// aPairs (resource, tour; trimmed), else "_" + resource + "_" + tour; safe for a file name.
std::string ItnTourKey(const std::string& sResCode, const std::string& sTourCode,
                       const std::vector<std::pair<std::string, std::string>>& aPairs);
// A text that can stand in a file name on the devices' and Windows' file systems too: each '/',
// '\', ':', '*', '?', '"', '<', '>', '|' and control becomes '_'.
std::string SafeFileNamePart(std::string s);
// Appends the step's record: type 2, length, longitude and latitude times 100000 truncated (all
// signed 32-bit little-endian), the Windows-1252 label of at most 255 bytes (without its NULs)
// and a zero byte.
void AppendOv2Record(std::string& sBuffer, const TPlanifDetail& step);

// Whether the step has a position to go to: geocoded, and a position (HasPosition).
// The ITN, OV2 and KML files leave the others out, where a device would take them for 0°/0°.
bool StepHasPosition(const TPlanifDetail& step);
// The warning naming the steps a file left out for want of a position; nothing when none was.
void LogStepsWithoutPosition(const char* sRoutine, const std::vector<const TPlanifDetail*>& steps);

// The zone of the option string's first ";" field "...IDZONE=type,value1,value2,value3"; null
// when the field names none (every step is exported).
std::unique_ptr<TZYLZoneData> ExportZoneFilter(const std::string& sPlanifOption);
bool StepInExportZone(const TZYLZoneData* zone, const TPlanifDetail& step);

// The three writers. An empty file name takes the planification's sDstFileName. A state that
// does not allow the export, or an error while writing, leaves the planification in pssError with
// sError set and answers false, and the files that export wrote before the error are removed;
// otherwise it ends in pssDataExported. The steps are those of the range loaded from db.
bool ExportPlanifFile(TPlanifSimu& PS, const std::string& sFileName, const std::vector<std::string>& aStatusNames,
                      TDateTime dtFirst, TDateTime dtEnd, const TPlanifDb& db);
bool ExportTomTomITN(TPlanifSimu& PS, const std::string& sFileName, TDateTime dtFirst, TDateTime dtEnd,
                     const TPlanifDb& db);
bool ExportTomTomOV2(TPlanifSimu& PS, const std::string& sFileName, TDateTime dtFirst, TDateTime dtEnd,
                     const TPlanifDb& db);

// The save dialog's choices, in the dialog's order.
enum TExportKind { ekCsv, ekTxt, ekOv2, ekItn, ekKml };
struct TExportFilter {
  const char* sDescription;
  const char* sExtension;  // ".csv"
};
inline constexpr TExportFilter kExportFilters[] = {
    {"Fichier CSV (séparateur point-virgule)", ".csv"},
    {"Fichier texte (séparateur tabulation)", ".txt"},
    {"POI TomTom", ".ov2"},
    {"Itinéraires planifiés TomTom", ".itn"},
    {"Fichiers Google Earth", ".kml"},
};
// "Tournees_yyyymmdd" for one day, else "Tournees_<first>_<last>".
std::string ExportDefaultFileName(int iDayFrom, int iDayTo);
// A file whose name holds no "." receives the filter's extension.
std::string ExportFileWithExtension(const std::string& sFile, TExportKind kind);
// The format a typed name asks for: the offered format its extension names (whatever the case),
// else the chosen filter's, so that "tours.kml" typed under the delimited filter is a KML file.
TExportKind ExportKindOfFile(const std::string& sFile, TExportKind chosen);

struct TExportOutcome {
  bool bOk = false;
  std::string sError;
};
// The command's export of the selected planification for the pickers' days iDayFrom..iDayTo
// (whole days, the last one included) into sFile by the kind its extension names, else by the
// chosen kind. Every format covers the same range. The status names are the configured driver messages.
TExportOutcome ExportPlanifByKind(TdmData& dm, TPlanifSimu& PS, TExportKind kind, const std::string& sFile,
                                  int iDayFrom, int iDayTo, int iLineWidth);

}  // namespace tarnivo
