#pragma once
// The roadbook print run: the rows of the two report tables of the main database, one header
// and one event per step for every checked tour, then one PDF per tour laid out from
// Tarnivo.rav, rendered and opened.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/report_layout.h"
#include "lists/list_rows.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TDbQuery;
class TPlanifDetail;
class TPlanifTour;
class TResourceDetail;

struct TReportHeader {
  int iReportId = 0;
  int iObjectId = -1;
  std::string sObjectName;
  std::string sDateDebut, sDateFin;
  std::string sDureeConduite, sDureeTravail, sDureeArrets;
  std::string sDistanceKM;
  int iNbArret = 0;
  std::string sEditionUser, sEditionDate;
};

struct TReportEvent {
  int iReportId = 0;
  int iEventId = 0;
  int iObjectId = 0;
  std::string sJobId;
  TDateTime dtStart = 0;
  std::string sDateDebut, sDateFin, sDuree;
  std::string sState, sState2;
  std::string sDistanceKM, sStatus;
  std::string sDescr0, sDescr1, sDescr2, sDescr3, sDescr4;
  std::string sImage;
  std::string sPrest1, sPrest2, sPrest3, sPrest4;
  std::string sUrgent;
};

// The report ids prepared in one print run.
using TZYLArrayOfID = std::vector<int>;

// The time window of a step (minutes since midnight) as the roadbook shows it: "après HH:nn",
// "avant HH:nn", "[HH:nn-HH:nn]" or empty for the whole day.
std::string EventState(int iBeginSooner, int iBeginLater);
// Characters 1-50, 51-100, 101-150 and 151-200 of a description, each trimmed.
std::array<std::string, 4> DescriptionSlices(const std::string& sDescr);
// The header of a tour; resource is null when it is not in the working set.
TReportHeader MakeReportHeader(const TPlanifTour& tour, const TResourceDetail* resource, int iReportId);
TReportEvent MakeReportEvent(const TPlanifDetail& step, int iReportId, bool bCompact);

// The ids of one print run: the first is the time of day in hundredths of a second, each later
// one the previous + 1, so two tours of a run never share an id.
class TReportIdSource {
public:
  explicit TReportIdSource(TDateTime dtNow);
  int NewReportId() { return iNext_++; }

private:
  int iNext_;
};

// Each shows its error box and answers false on a failure.
bool ReportClearTables(const std::string& sConnection);
bool ReportInsertHeader(TDbQuery& q, const TReportHeader& header);
bool ReportInsertEvent(TDbQuery& q, const TReportEvent& event);

// The rows of one report id, read back from the report tables (events by their start).
TReportData ReadReport(const std::string& sConnection, int iReportId);

// Writes the PDF of a laid-out report; raises on a failure.
using TReportRenderer = std::function<void(const TReportDocument& doc, const std::string& sFile)>;
// Opens a file with the desktop; false with the reason on a failure.
using TFileOpener = std::function<bool(const std::string& sFile, std::string& sError)>;

inline constexpr const char* kReportLayoutFile = "Tarnivo.rav";
inline constexpr const char* kReportLogoFile = "LOGO_RAPPORT.BMP";

// The columns of the dialog's tour list: those of the main window's, without the load ratio.
const TListColumns& PrintTourColumns();

class TPrintRoadBook {
public:
  TPrintRoadBook(TdmData& dm, TReportRenderer renderer, TFileOpener opener, TTextMeasure measure);

  bool bCompact = false;  // "compact" (RoadBook3) rather than "normal" (RoadBook)
  // The tours of the list, one per row (the row's iId is its index here).
  std::vector<TPlanifTour> aTours;

  void SetOpener(TFileOpener opener) { opener_ = std::move(opener); }

  // Refills aTours and answers the list's rows, none checked.
  TListRows DisplayTours();
  // The report connection (the main database) and the layout file beside the executable.
  void ReportInit();
  // Empties the report tables and writes the checked tours' rows (indexes into aTours); the ids.
  TZYLArrayOfID ReportPrepare(const std::vector<int>& aChecked);
  // Prepares, then lays out, renders and opens one PDF per id; progress(done, total) after each.
  void ReportPrint(const std::vector<int>& aChecked, const std::function<void(int, int)>& progress = {});
  // The PDF name of a report id at that instant.
  std::string PdfFileName(int iReportId, TDateTime dtNow) const;

private:
  void PrintOne(int iReportId);

  TdmData& dm_;
  TReportRenderer renderer_;
  TFileOpener opener_;
  TTextMeasure measure_;
  std::string sConnection_;
  std::string sLayoutFile_;
};

}  // namespace tarnivo
