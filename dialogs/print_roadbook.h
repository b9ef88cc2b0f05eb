#pragma once
// The roadbook print run: the rows of the two report tables of the main database, one header
// and one event per step for every checked tour, then one PDF per tour laid out from
// Tarnivo.rav, rendered and opened. The run gives the window back between two tours (it pumps
// the events) and stops there when asked; the failures of a run are told in one box at its end.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/report_tables.h"
#include "data/tour_views.h"
#include "dialogs/report_layout.h"
#include "lists/list_rows.h"
#include "planning/planif_database.h"
#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;
class TPlanifTour;
class TResourceDetail;

// The report ids prepared in one print run.
using TZYLArrayOfID = std::vector<int>;

// The time window of a step (minutes since midnight) as the roadbook shows it: "après HH:nn",
// "avant HH:nn", "[HH:nn-HH:nn]" or empty for the whole day.
std::string EventState(int iBeginSooner, int iBeginLater);
// Characters 1-50, 51-100, 101-150 and 151-200 of a description, each trimmed; the last ends in
// "…" when the description is longer.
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
bool ReportClearTables(TReportTables& tables);
bool ReportInsertHeader(TReportTables& tables, const TReportHeader& header);
bool ReportInsertEvent(TReportTables& tables, const TReportEvent& event);

// Writes the PDF of a laid-out report; raises on a failure.
using TReportRenderer = std::function<void(const TReportDocument& doc, const std::string& sFile)>;
// Opens a file with the desktop; false with the reason on a failure.
using TFileOpener = std::function<bool(const std::string& sFile, std::string& sError)>;
// The files the desktop could not open after all, each with why: its "open" may start, then
// fail (no application for the type). Waits for its answers until bStop says so.
using TOpenFailures = std::vector<std::pair<std::string, std::string>>;
using TOpenSettler = std::function<TOpenFailures(const std::function<bool()>& bStop)>;

inline constexpr const char* kReportLayoutFile = "Tarnivo.rav";
inline constexpr const char* kReportLogoFile = "LOGO_RAPPORT.BMP";

// The columns of the dialog's tour list: those of the main window's, without the load ratio.
const TListColumns& PrintTourColumns();

// What a print run did, for its one box at the end.
struct TPrintRunReport {
  int iPrinted = 0;                       // PDF files written
  std::vector<std::string> aNotOpened{};  // written, but the desktop could not open them
  std::string sOpenError{};               // the reason given for the first of them
  int iNotPrinted = 0;                    // tours whose roadbook failed
  std::string sPrintError{};              // the first failure's message
  bool bCancelled = false;                // asked to stop before the last tour
};
// The text of the one box of a run's failures ("" when there were none): how many roadbooks
// failed, how many files could not be opened and the folder they are in (on a line of its own),
// each with the first reason given; the sentences in the language of views' labels when given
// (STR_ROADBOOK_NOT_PRINTED[_ONE], STR_ROADBOOK_NOT_OPENED[_ONE]), else in French.
std::string PrintFailureText(const TPrintRunReport& report, const TTourViews* views = nullptr);

// Where a print run works: the database of the report tables and of the tours they print (the
// main one), and the folder that its run folders are made in (RoadBookFolder: the box of a
// desktop that cannot open them names them there, so the close must not empty it).
struct TPrintPlaces {
  TPlanifDb db;
  std::string sPdfDir;
};
// The roadbooks' folder beside the program, "ROADBOOK/", which the close keeps (it empties TEMP).
std::string RoadBookFolder();

class TPrintRoadBook {
public:
  // views: the tours to print, their steps and resources, the labels.
  TPrintRoadBook(const TTourViews& views, TPrintPlaces places, TReportRenderer renderer, TFileOpener opener,
                 TTextMeasure measure);

  bool bCompact = false;  // "compact" (RoadBook3) rather than "normal" (RoadBook)
  // The tours of the list, one per row (the row's iId is its index here).
  std::vector<TPlanifTour> aTours;

  // The opener, and what the desktop says of the run's files once it has answered (none: each
  // opening's answer is final).
  void SetOpener(TFileOpener opener, TOpenSettler settle = {}) {
    opener_ = std::move(opener);
    settle_ = std::move(settle);
  }

  // Refills aTours and answers the list's rows, none checked.
  TListRows DisplayTours();
  // The report connection (the places' database), the layout file beside the executable and the
  // logo, found once for the run.
  void ReportInit();
  // Empties the report tables and writes the checked tours' rows (indexes into aTours); the ids.
  // Pumps the events after each tour's rows and stops there once Cancel was called.
  TZYLArrayOfID ReportPrepare(const std::vector<int>& aChecked);
  // Prepares, then lays out, renders and opens one PDF per id, the layout read once for the run.
  // A tour is printed whole or not at all: one whose rows or pages do not hold every one of its
  // steps is a failure, and so is a file that could not be written whole (none is left at its
  // name).
  // progress(done, total) after each tour (total 0 while the rows are written), then the events
  // are pumped; after Cancel the run stops before the next tour and keeps what it printed. A
  // failure does not stop the run: the answer gathers them for ReportFailures, the openings the
  // desktop refused after they started included.
  TPrintRunReport ReportPrint(const std::vector<int>& aChecked, const std::function<void(int, int)>& progress = {});
  // The one error box of a run's failures (PrintFailureText), when it had any.
  void ReportFailures(const TPrintRunReport& report) const;
  // Asks the running ReportPrepare or ReportPrint to stop before its next tour.
  void Cancel() { bCancel_ = true; }
  bool Running() const { return bRunning_; }
  // The PDF name of a report id at that instant, in the run's folder: a new folder of the
  // places' PDF folder that only the user can enter (PrivateFilePath), made for the run's first
  // file, so that nobody else can have put a file or a link at that name and the run's files are
  // in one place. Raises when the folder cannot be made.
  std::string PdfFileName(int iReportId, TDateTime dtNow);

private:
  void PrintOne(const TReportLayout& layout, int iReportId, TPrintRunReport& report);

  const TTourViews& views_;
  TPrintPlaces places_;
  TReportRenderer renderer_;
  TFileOpener opener_;
  TOpenSettler settle_;
  TTextMeasure measure_;
  std::optional<TReportTables> tables_;
  std::string sLayoutFile_;
  std::string sLogoFile_;
  std::string sRunFolder_;  // of the run's PDF files, with its delimiter; empty before the first
  std::unordered_map<int, std::size_t> stepCounts_;  // by report id of the last preparation, its tour's steps
  bool bCancel_ = false;
  bool bRunning_ = false;
};

}  // namespace tarnivo
