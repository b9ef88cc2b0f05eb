#pragma once
// The wizard "Importation de trajets TomTom": for each chosen vehicle of the WEBFLEET account,
// the track points, stand-stills and idle exceptions of a period merged by time, and one tour of
// the working planification with one step per kept point, the vehicle's resource created when
// it does not exist yet. The window binds its three pages to TImportTrackTTBPresenter.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/editor_roles.h"
#include "data/ttw_credentials.h"
#include "lists/list_rows.h"
#include "planning/planif_database.h"
#include "platform/date_time.h"

namespace tarnivo {

// A point of the list; its image is none, 0 or 1.
enum TTrackKind { tkPosition, tkStandStill, tkIdle };

// One row of the point list, copied from its record, and where the record is.
struct TTrackRow {
  TTrackKind eKind = tkPosition;
  int iIndex = 0;   // in the answer list of its kind
  int iNumber = 0;  // "N°", from 1
  bool bChecked = false;
  TDateTime dtTime = 0;  // as recorded (UTC)
  int iDuration = 0;     // seconds; none for a position
  double dLati = 0, dLongi = 0;
  std::string sPosText;  // none for a position
};

// "Toutes" 1, "1 sur 2" 2 ... "1 sur 50" 50, by the filter's item index.
int PositionFilterStep(int iFilterIndex);

// The period asked of WEBFLEET: "Aujourd'hui" and "Hier" by their range code alone,
// "Personnalisé" from the "du" day's midnight to the midnight after the "au" day, in UTC.
struct TTrackPeriod {
  int iRangePattern = 0;
  TDateTime dtFrom = 0, dtTo = 0;
};
TTrackPeriod TrackPeriodRequest(int iPeriodIndex, TDateTime dtDayFrom, TDateTime dtDayTo);
// The track requests of a period: slices of at most two days once it is longer than that.
std::vector<std::pair<TDateTime, TDateTime>> TrackSlices(TDateTime dtFrom, TDateTime dtTo);
// "< 1 min", "1 jour 1 h 1 min", "2 jours", "3 h 5 min" ...
std::string TrackDurationText(int iSeconds);

// The three answers merged by time (stand-stills and idle exceptions by their start), a track
// point before a stand-still before an idle exception at equal times; track points listed only
// with bImportPos, each checked when its place among them is a multiple of iFilterStep. Every
// listed record's Tag takes its number.
std::vector<TTrackRow> MergeTrackRows(TTTWTracksList* tracks, TTTWStandStillsList* stops, TTTWIdleExceptionsList* immo,
                                      bool bImportPos, int iFilterStep);

// The three lists as the window shows them: the points ("N°" carrying the check box and the
// image, ids the row's place), the vehicles ("Id." carrying the check box) and the report.
enum class TTrackColumn { trcNumber, trcTime, trcDuration, trcPlace, trcLati, trcLongi };
const TListColumns& TrackColumns();
TListRows TrackListRows(const std::vector<TTrackRow>& rows);
const TListColumns& VehicleColumns();
const TListColumns& ReportColumns();

// Report details.
std::string TrackSelectionDetail(int iNbData, int iNbPos, int iNbStop, int iNbImmo);
std::string TourCreatedDetail(int iCreated, int iSelected);
std::string ToursCreatedDetail(int iTours);
// "[<order>] Position", "[<order>] Arrêt <text>", "[<order>] Immo <text>".
std::string TrackStepLabel(int iOrder, const TTrackRow& row);

// A line of the report: its icon 0 marks a success, 1 a problem, -1 none.
struct TTrackReportLine {
  std::string sText;
  int iIcon = -1;
};

inline constexpr double kTrackDefaultLati = 48.86246;
inline constexpr double kTrackDefaultLongi = 2.34043;

// What the import takes of the data module: the working run, its labels and the reverse geocoding
// of the kept points (editor), the WEBFLEET account of the reports, the database the tours are
// written to, and the run a new planification takes when none is selected (GetNextTicketId).
struct TTrackImportRoles {
  TEditorRoles editor;
  TTTWCredentials account;
  TPlanifDb db;
  int iNewTicket = 0;
};

// What the import tells its window, each given when the notices are made.
struct TTrackImportNotices {
  TTrackImportNotices(std::function<void()> trackListFilled, std::function<void()> progress)
      : TrackListFilled(std::move(trackListFilled)), Progress(std::move(progress)) {}

  // The point list was refilled.
  const std::function<void()> TrackListFilled;
  // The import moved on: its progress, a line of its report.
  const std::function<void()> Progress;
};

class TImportTrackTTBPresenter {
public:
  TImportTrackTTBPresenter(TTrackImportRoles roles, TTrackImportNotices notices);

  // Today's period, the first page, the account's vehicles.
  void FormCreate();
  void LoadVehicles();
  void btnNextClick();
  void btnPreviousClick();
  void btnValidClick();
  void btnCancelClick() { iResult = 0; }
  void btnSelectAllTracksClick();
  void btnUnselectAllTracksClick();
  void cbDSPeriodExChange();
  void cbPositionFilterChange();
  // Fetches the answers of that vehicle (-1: none) and fills the point list.
  void LoadVehicleData(int iVehicle);
  void FillTrackList();
  void ValidateSelection(const TTTWObject& vehicle);
  // The resource code of the vehicle's resource in run iTicket, created when none has its
  // number; empty (reported) when it cannot be created.
  std::string GetOrCreateResource(const TTTWObject& vehicle, int iTicket);
  void AddReport(const std::string& sText, const std::string& sDetail, int iIcon);

  int iResult = 0;
  int FiCurrentAgentStep = 0;
  std::unique_ptr<TTTWObjectList> FObjects;
  std::unique_ptr<TTTWTracksList> FTracks;
  std::unique_ptr<TTTWStandStillsList> FStops;
  std::unique_ptr<TTTWIdleExceptionsList> FImmo;
  int FiNbData = 0, FiNbPos = 0, FiNbStop = 0, FiNbImmo = 0;

  // ---- The controls ----
  std::string edNewTour;
  int cbDSPeriodEx = 0;  // "Aujourd'hui", "Hier", "Personnalisé"
  TDateTime dtpTrackFrom = 0, dtpTrackTo = 0;
  bool bCustomRangeVisible = false;
  bool cbImportPos = false;
  int cbPositionFilter = 0;
  // The vehicles: the record's slot in FObjects and its check.
  struct TVehicleRow {
    int iObject = 0;
    bool bChecked = true;
  };
  std::vector<TVehicleRow> lvVehiTrack;
  std::vector<TTrackRow> lvTracks;
  std::vector<TTrackReportLine> lvReport;
  bool labImportVisible = false;
  int pbMax = 100, pbPosition = 0;
  bool cbGeocodeTracks = false;
  // Buttons; the import holds them all off while it runs.
  bool btnPreviousEnabled = false, btnNextEnabled = true, btnValidEnabled = false, btnValidVisible = true,
       btnCloseVisible = false, btnCancelEnabled = true;
  bool bRunning = false;

  const TTTWObject* Vehicle(int iRow) const;
  TListRows VehicleListRows() const;
  TListRows ReportListRows() const;

private:
  void ShowStep();
  void ImportVehicle(const TTTWObject& vehicle, int iTicket, int& iTours);
  // The run's resources and steps as stored, into the working set.
  void ReloadRun(int iTicket);
  void Progress() const;

  TTrackImportRoles roles_;
  const TTrackImportNotices notices_;
};

}  // namespace tarnivo
