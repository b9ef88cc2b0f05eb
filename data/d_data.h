#pragma once
// The data module: the one object that holds, for the program's life, the working set of the
// selected planification and the services that every window shares.
#include <cstddef>
#include <cstdint>
#include <map>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "Commun/log_type.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/position.h"
#include "Commun/zyl_session.h"
#include "data/editor_roles.h"
#include "data/editor_services.h"
#include "data/embedded_system.h"
#include "data/map_view.h"
#include "data/module_log.h"
#include "data/settings_file.h"
#include "data/tour_edits.h"
#include "data/tour_palette.h"
#include "data/vehicle_profiles.h"
#include "data/working_set.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "platform/write_result.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_steplist.h"
#include "services/zyl_services.h"

namespace tarnivo {

class TSoapProxy;
struct HttpRequest;
class XT_PlanningOptimize_Request;
class XT_PlanningOptimize_Response;
class ORL_GetInfoRouteResponse;
class WS_OrvanetSoap;
class TWaitWindow;

// The candidates a geocoding asks for and keeps: the editors' choice list, whose first one the
// bulk geocoding takes.
inline constexpr int kGeocodeCandidates = 20;

// What timing a tour does with its steps' statuses (RecalcTours).
enum class TTimingStatus { tsKeep, tsPlanned };

// A file found in the watched import folder.
class TInputFile {
public:
  TInputFile(std::string sFileName, TDateTime dtCreate, int Tag)
      : FsFileName(std::move(sFileName)), FdtCreate(dtCreate), FTag(Tag) {}
  std::string FsFileName;
  TDateTime FdtCreate = 0;
  int FTag = 0;
};

// Built-in service addresses; each is the default of a setting of the settings file.
inline constexpr const char* kXTourDefaultAddress = "http://scheduler.orvane.invalid/WS_OrvaneXTour.asmx";
// The error text of a failed remote optimisation, followed by the reason.
inline constexpr const char* kXTourErrorText = "Une erreur s'est produite pendant la phase d'optimisation";
inline constexpr const char* kRecalcNotStoredText =
    "Les temps de l'évaluation n'ont pas pu être enregistrés : rien n'a été enregistré.";
// The sign-in's box when the planification's counters, which it stores, could not be written;
// the cause follows it.
inline constexpr const char* kCountersNotStoredText =
    "Les compteurs de la planification n'ont pas pu être enregistrés.";
// The sign-in's box when the session could not be opened for another reason than a refusal; the
// reason follows it.
inline constexpr const char* kSessionFailedText = "La session n'a pas pu être ouverte.";
// The optimisation's box when the user cancelled the call: nothing of an answer was stored.
inline constexpr const char* kXTourCancelledText = "Optimisation annulée : rien n'a été enregistré.";
inline constexpr const char* kXTourNotStoredText =
    "Les étapes optimisées n'ont pas pu être enregistrées : rien n'a été enregistré.";
// An answer of the tour-optimisation service that is not written at all, for it names a step
// twice or a step that was not sent; what() is the reason, the program's own sentence.
class EXTourAnswerRefused : public Exception {
public:
  using Exception::Exception;
};
// The tour-optimisation service may take hours to answer.
inline constexpr long kXTourReceiveTimeoutMs = 7200000;
// Its answer carries about 700 bytes a step: a week of 50,000 steps passes the HTTP client's
// default limit, this one holds several weeks.
inline constexpr std::size_t kXTourMaxAnswerBytes = std::size_t{256} << 20;

// The geocoding session of the Orvanet requests.
struct TOrvanetAccount {
  std::string sAccount = "veltrasco";
  std::string sCode = "orvane";
  std::string sPassword;  // supplied with the installation; never logged
};

// The tour views and edits (data/tour_views.h, data/tour_edits.h) are roles of the module, so
// that a window needing only those takes them; the working set and the day range come with them.
class TdmData : public TTourEdits, public TEditorServices {
public:
  TdmData();
  ~TdmData() override;
  TdmData(const TdmData&) = delete;
  TdmData& operator=(const TdmData&) = delete;

  // ---- Life cycle ----
  // The module's start, run once by the program entry: temporary folder, service addresses,
  // translations, connection strings, schema upgrade, profiles and the start-up settings. A
  // database made by a later program, or a main database that is damaged, is said in a box and
  // stops the start before anything is written to it (DatabasesUsable then false).
  void DataModuleCreate();
  // False when the start refused the databases: the program opens no window on them.
  bool DatabasesUsable() const { return bDatabasesUsable_; }
  // The module's end: the temporary folder emptied and removed, the translations released.
  // Runs by itself when a created module is destroyed.
  void DataModuleDestroy();
  // Points the sixteen server proxies at their endpoints under one base: the scheduler file's
  // when the scheduler is present, else the settings file's (built-in default); and the Orvanet
  // proxy and account from the settings file.
  void InitWebServices();
  // Reads the three connection strings from the settings file; an empty one gets the database
  // beside the program and is written back.
  void ReadIni();
  // Runs RUNONCE.SQL of the program folder line by line, then deletes it.
  void UpdateDB();
  // Reads the remote-optimisation and import settings from TBCONFIG.
  void ReadStartupSettings();

  std::string GetLangLabel(const std::string& sId, const std::string& sDefault) const override;
  // The module as the editors take it: its tour views and its editor services.
  TEditorRoles EditorRoles() { return {*this, *this, MainDb()}; }
  // The main database the module opened (ReadIni), which the windows it hands it to work on.
  TPlanifDb MainDb() const;
  // The distance cache's database and the communes' (ReadIni): the close's maintenance compacts
  // the one, the imports look post codes up in the other.
  std::string MatrixConnection() const;
  std::string InseeConnection() const;

  // ---- Vehicle profiles ----
  // Fills slProfils from TBPROFIL, one line "name|description|profile id|code|toll" per row in
  // order of name. An error stops the loading; the lines read so far stay.
  void LoadProfil();
  // Field 0..4 of the profile whose name matches sProfilName (both trimmed, compared in upper
  // case); field 0 comes back in upper case. Empty text when no profile matches or the field
  // number is outside 0..4.
  std::string GetProfilField(const std::string& sProfilName, int numberField) const;
  std::string GetProfilDescription(const std::string& sProfilName) const;
  // The profiles of slProfils, in its order, as the resource editor offers them.
  TVehicleProfiles VehicleProfiles() const;
  // The driving profile code handed to the distance provider.
  std::string GetProfilCode(const std::string& sProfilName) const;
  // True when the profile's toll field is "1"; false for a name that matches no profile.
  bool GetProfilAllowToll(const std::string& sProfilName) const;
  // The profile id sent to the tour-optimisation service; 2000 when unknown or not a number.
  int GetProfilDimaId(const std::string& sProfilName) const;

  // ---- Database maintenance ----
  // Empties the distance cache; false when the statement fails.
  [[nodiscard]] bool ClearMatrix();
  // Deletes every step of every planification; sets bAllDataCleared on success.
  [[nodiscard]] bool ClearAllPlanif();
  // Corrects the clients' post codes from the reverse geocoding of their positions, asking
  // before a change of département.
  void UpdateCustomerZipCode();
  // Moves the steps / aliases of one client to another: 0, or 11 after an error box.
  [[nodiscard]] int AssignStepsToNewCustomerId(int iOldCliId, int iNewCliId);
  [[nodiscard]] int AssignAliasToNewCustomerId(int iOldCliId, int iNewCliId);

  // ---- The Orvanet service (d_data_geocode.cpp) ----
  // The service on HTTPRIO_ORL, the one every request below goes through; ESOAPError when the
  // proxy is not set up.
  std::shared_ptr<WS_OrvanetSoap> OrvanetService();
  // The one geocoding request: ORLGeocode with every address text sent, empty ones too, asking
  // kGeocodeCandidates. The answer's first kGeocodeCandidates items, in order, less the nil ones
  // and those whose position is none or whose score is outside 0..100 (a warning each); their
  // error code is not looked at. Nothing when the answer carried no result, or reported an error
  // and no candidate (a warning). Transport and SOAP errors raise.
  std::optional<std::vector<TAddressCandidate>> GeocodeEx(const std::string& sCountry, const std::string& sCP,
                                                          const std::string& sCity, const std::string& sAdress,
                                                          const std::string& sNoAdress);
  // GeocodeEx for the editors: an error is logged and gives nothing.
  std::optional<std::vector<TAddressCandidate>> GeocodeCandidates(const std::string& sCountry, const std::string& sCP,
                                                                  const std::string& sCity, const std::string& sAdress,
                                                                  const std::string& sNoAdress) override;
  // The first candidate's position and score; false with no position and 0 when there is none.
  // Errors of GeocodeEx raise.
  bool Geocode(const std::string& sCountry, const std::string& sCP, const std::string& sCity,
               const std::string& sAdress, const std::string& sNoAdress, double& dLati, double& dLongi, int& iQuality);
  // The address of a position (street without house number) from an answer of error code 0
  // whose first result has a score of 0 to 100; false on any failure, the outputs then untouched.
  // It asks kGeocodeCandidates, and the binding decodes no more.
  bool ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sCP, std::string& sCity,
                      std::string& sAddress, int& iQuality) override;
  // The road through the points in order (ORLGetInfoRoute, with an empty session); null when the
  // answer carried no result. Transport and SOAP errors raise.
  std::unique_ptr<ORL_GetInfoRouteResponse> GetInfoRoute(const std::vector<TCoord>& points);

  // ---- Tour and step edits (d_data_edits.cpp) ----
  // The edits write the database and leave PDLSelected holding every step of the selected run
  // (StepUpdateTour, StepInsert, and the unplanning that renumbers) or the date range
  // (TourChangeDate), each load announced to the working set's listeners; an unplanning that
  // renumbers nothing announces its steps changed in place. The caller still reloads the working
  // set afterwards. A resource code that is not a whole number raises EConvertError before
  // anything is changed.
  // Renumbers one tour from 1 and computes the legs marked with a km before of -1.
  void StepUpdateTour(const std::string& sRes, const std::string& sTour);
  // Moves the tour that PDLSelected holds of those codes, and its steps' validities, by the whole
  // days from its first step's day to dt's, and times it there; the move and the timing are
  // stored together or not at all, the failure said with its cause.
  TWriteResult TourChangeDate(const std::string& sRes, const std::string& sTour, TDateTime dt);
  // Unplans every step of the tour in the selected run. Database errors raise.
  void TourUnPlan(const std::string& sResCode, const std::string& sTourCode);
  // The steps of the selected run planned on a resource, whatever their day: how many, and all
  // of them unplanned (before the resource is deleted). Database errors raise.
  int ResourcePlannedSteps(const std::string& sResCode) const;
  void ResourceUnPlan(const std::string& sResCode);
  // Unplans steps of PDLSelected; their followers get their leg marked for computing, and with
  // bUpdateTour every planned tour that lost a step is renumbered. StepsUnPlan raises on
  // database errors.
  void StepUnPlan(int idStep, bool bUpdateTour);
  void StepsUnPlan(const std::vector<int>& aidSteps, bool bUpdateTour);
  // Puts a step before the step at iStepOrder of the tour (1: at its head); a position that no
  // step of the tour holds leaves the step unplanned.
  void StepInsert(int idStep, const std::string& sRes, const std::string& sTour, int iStepOrder);
  // Every new planification takes the working run.
  int GetNextTicketId() const;
  // Deletes a run's steps, resources and record, all or none: 0, or -1 after logging.
  [[nodiscard]] int DBDeletePlanifSimu(int id);
  // The ids under which steps are sent to the terminals as orders: at most 20 characters,
  // led by sTTWPrefix and "_" when set.
  std::string GetTTWOrderUniqueID(int iTicketId, int iStepId, const std::string& sStepCode) const;
  std::string GetTTWItiOrderUniqueID(const TPlanifDetail& Step) const;

  // ---- Service proxies ----
  // One proxy per interface of the ZYL server, living as long as the module; InitWebServices
  // points the sixteen that the module calls at their endpoints. The calling and control
  // interfaces are never addressed here.
  std::shared_ptr<TSoapProxy> HTTPRIOGeneralServ, HTTPRIOConnect, HTTPRIOUser, HTTPRIOMResource, HTTPRIOHResource,
      HTTPRIOOrganization, HTTPRIOUnit, HTTPRIOOperation, HTTPRIOScenario, HTTPRIOClient, HTTPRIOPlanning, HTTPRIOJob,
      HTTPRIOMap, HTTPRIOAdmin, HTTPRIOTracking, HTTPRIOAlert;
  std::shared_ptr<TSoapProxy> HTTPRIOCalling, HTTPRIOControl;
  std::shared_ptr<TSoapProxy> HTTPRIO_ORL;
  // Built by SetUpXTourService alone; a call while there is none is an error (CallXTour).
  std::shared_ptr<TSoapProxy> HTTPRIO_XTOUR;
  TOrvanetAccount OrvanetAccount;
  // Runs before each request of the tour-optimisation proxy: the service may take hours.
  static void HTTPRIO_XTOURBeforePost(HttpRequest& Data);
  // HTTPRIO_XTOUR at that address, with the service's time-out and HTTPRIO_XTOURBeforePost; the
  // start gives it the settings file's address.
  void SetUpXTourService(const std::string& sAddress);

  // One event-log row with that session (or none), type, error id, level and text.
  void Trace(const TZYLSession* s, TZYLTypeLog iType, int IdError, int iLevel, const std::string& sError) const;

  // ---- Translation and temporary folder ----
  std::unique_ptr<TLangItemList> FLangItems;
  std::vector<std::string> FslLangInFile;
  std::string FsTempDir;

  // ---- Server session and caches ----
  // Opens a session: 0, the server's refusal status, or -1 after a transport or SOAP error of
  // the login or the user read. The account and the fleets are asked whatever the status; when
  // they can't be read the account (and the fleets) are left empty and the status stands.
  int OpenSession(const std::string& _sLogin, const std::string& _sPwd);
  // Why the last OpenSession gave -1 (the server not reached, its certificate, the time-out, an
  // answer that cannot be read, its fault), as the user reads it; empty when the server answered
  // the login and the user read, refusing or not.
  std::string sSessionError;
  // A client login; its session replaces Session. 0, or -1 after an error.
  int OpenSessionClient(const std::string& _sLogin, const std::string& _sPwd);
  // The unit ids of one fleet; errors pass to the caller.
  zyl::TZYLArrayOfId GetUnitsIdFromFleet(int fleetId);

  // The callable interfaces of the proxies; the reference is the caller's, the proxy stays.
  std::shared_ptr<zyl::IZYLGeneralServices> GetZylGeneralServ();
  std::shared_ptr<zyl::IZYLConnection> GetZylConnect();
  std::shared_ptr<zyl::IZYLUser> GetZylUser();
  std::shared_ptr<zyl::IZYLMRESOURCE> GetZylMResource();
  std::shared_ptr<zyl::IZYLHRESOURCE> GetZylHResource();
  std::shared_ptr<zyl::IZYLORGANIZATION> GetZylOrganization();
  std::shared_ptr<zyl::IZYLUNIT> GetZylUnit();
  std::shared_ptr<zyl::IZYLOPERATION> GetZylOperation();
  std::shared_ptr<zyl::IZYLSCENARIO> GetZylScenario();
  std::shared_ptr<zyl::IZYLClient> GetZylClient();
  std::shared_ptr<zyl::IZYLPlanning> GetZylPlanning();
  std::shared_ptr<zyl::IZYLJOB> GetZylJob();
  std::shared_ptr<zyl::IZYL_MAP> GetZylMap();
  std::shared_ptr<zyl::IZYLADMIN> GetZylAdmin();
  std::shared_ptr<zyl::IZYLTRACKING> GetZylTracking();
  std::shared_ptr<zyl::IZYLALERT> GetZylAlert();
  // One session behind every interface: each returns Session itself.
  TZYLSession& GetSessionGenSrv() { return Session; }
  TZYLSession& GetSessionConnect() { return Session; }
  TZYLSession& GetSessionUser() { return Session; }
  TZYLSession& GetSessionOrg() { return Session; }
  TZYLSession& GetSessionUnit() { return Session; }
  TZYLSession& GetSessionHRes() { return Session; }
  TZYLSession& GetSessionMRes() { return Session; }
  TZYLSession& GetSessionOpe() { return Session; }
  TZYLSession& GetSessionSce() { return Session; }
  TZYLSession& GetSessionClient() { return Session; }
  TZYLSession& GetSessionPlanning() { return Session; }
  TZYLSession& GetSessionJob() { return Session; }
  TZYLSession& GetSessionAdmin() { return Session; }
  TZYLSession& GetSessionMap() { return Session; }
  TZYLSession& GetSessionTracking() { return Session; }
  TZYLSession& GetSessionAlert() { return Session; }

  // The period set to today, then the profiles, operation types, positions and operations
  // refreshed in that order; a server error stops it and passes to the caller.
  void ActiveAutomaticRefresh();
  // The period set to the day of dt (midnight to next midnight), then the operations refreshed.
  void SetDatePlanning(TDateTime dt);

  // Accessors of the caches. Each answers under its cache's lock (the operations lock also
  // guards the operation types) with a handle of its own on the cached record: the record stays
  // valid while the caller holds it, also after a refresh replaced the cache, and is never changed
  // once cached. An index outside 0..count-1 or an absent id gives null.
  int GetCountOperationsTypes() const;
  std::shared_ptr<const zyl::TZYLOperationTypeData> GetOperationTypeItemByIndex(int i) const;
  std::shared_ptr<const zyl::TZYLOperationTypeData> GetOperationTypeItemById(int id) const;
  int GetCountPlanningItems() const;
  std::shared_ptr<const zyl::TZYLOperationData> GetPlanningItemByIndex(int i) const;
  int GetCountLocations() const;
  std::shared_ptr<const zyl::TZYLUnitLocationData> GetLocationByIndex(int i) const;
  std::shared_ptr<const zyl::TZYLUnitLocationData> GetUnitAndLocationByIndex(int i) const;
  std::shared_ptr<const zyl::TZYLUnitLocationData> GetUnitAndLocationByUnitId(int unitId) const;

  bool bIsLOCWorking = false, bIsMSGWorking = false, bIsPLNWorking = false, bIsENTWorking = false,
       bIsALERTWorking = false, bIsDRIVERWorking = false;
  zyl::TZYLArrayOfProfileSendingMission FaProfilesSendingMission;
  TDateTime FdtPlanningFrom = 0, FdtPlanningTo = 0;
  int FiLastMsgIdLoaded = -1, FiLastAlertIdLoaded = -1;
  TDateTime FdtLastMsgChange = 0;
  int FiNbNewMsg = 0;
  // The units whose operations are cached: taken once, from the first positions that hold any.
  zyl::TZYLArrayOfId unitIds;
  int iNbItems = 0;
  std::string sAccount, sLogin, sPwd;
  TZYLSession Session;
  // Null until a login gives them.
  std::unique_ptr<zyl::TZYLUserData> User;
  std::unique_ptr<zyl::TZYLAccountData> Account;
  zyl::TZYLArrayOfFleetUnit aFleets;

  // ---- KML files (d_data_kml.cpp) ----
  // The tours of PDLSelected as KML, in sOutputFileName or the temporary folder's
  // "planif_locations.kml"; dtFrom and dtTo name the document's folder, sColorProfil is not used.
  // The cached last positions of the listed vehicles in the temporary folder's "kv_locations.kml".
  // Both answer the file name, also when the writing failed (logged); they never raise.
  std::string sGetKMLFileFromSelectedPlanifSimu(TDateTime dtFrom, TDateTime dtTo, const std::string& sColorProfil,
                                                int iLineWidth, const std::string& sOutputFileName);
  std::string sGetKMLFileFromLastLocation(const std::vector<int>& unitsId);

  // ---- Map window (owned by the main window) ----
  // Installed by the main window; null at start and at the end.
  TMapView* CartoGMV3 = nullptr;
  bool bShowStepOnMap = true, bShowStepUnPlannedOnMap = true;
  // Shows the position in the map window with that zoom; nothing without a
  // position (HasPosition) or without a map window.
  void CenterMap(double dLati, double dLongi, int zoom) override;

  // ---- On-board system and WEBFLEET account ----
  TTypeEmbeddedSystem tesEmbeddedSystem = tesNone;
  TTypeIdentifyMissionMode timmIdentifyMissionMode = timmID;
  // The configured driver messages; the settings reader replaces the list.
  std::vector<std::unique_ptr<TMissionMessage>> RefMissionMessage;
  std::string sTTWAccount, sTTWLogin, sTTWPwd, sTTWPrefix;

  // ---- Workstation options ----
  std::string sDirectoryImport, sDirectoryExport;
  bool FbAdjustSuspect = false, FbAdjustSuspectFinal = false;
  int FiRayonDepots = 0;

  // ---- Working set ----
  // WorkingSet, iDateFrom and iDateTo come with the tour views (data/tour_views.h): the selected
  // planification (PSSelected), the steps of the date range (PDLSelected, which the main window
  // recreates at every reload), the resources of the run (ResourcesSelected), the clients of the
  // client view (ClientSelected), the points of interest (lPOI) and every client (lCLIENT); lPOI
  // and lCLIENT are created empty at start.
  bool bAllDataCleared = false;

  // ---- Tour views and tour timing (d_data_views.cpp, d_data_timing.cpp; those of the roles
  // described with them) ----
  TArrayOfPlanifDetail aGetSteps(const std::string& sResCode, const std::string& sTourCode) const override;
  TArrayOfPlanifDetail aGetStepsUnPlanned() const override;
  TArrayOfPlanifTour aGetTours() const override;
  void aGetTours(TArrayOfPlanifTour& Tours) const;
  // Kept per version of PDLSelected, so colouring every row of a list stays linear.
  int getIndexTour(const std::string& sResCode, const std::string& sTourCode) const override;
  // Label of the first step with that tour code and order, whatever its resource.
  std::string GetStepLabel(const std::string& sTourCode, int iStepOrder) const;
  void RecalcTour(const TPlanifTour& _Tour) override;
  // RecalcTour for each tour as one command: the tours' steps found in one pass over the list,
  // one wait window whose bar counts the steps timed, the rows of every step timed written in
  // one transaction (all or, when one fails, none of them, logged) and one announcement. A leg
  // that fails ends its tour's timing, logged; the steps timed before it keep their new times
  // and the other tours are still timed. Failed, with the cause of the failure, when the rows
  // could not be written.
  // A retiming keeps each step's status (a step sent to its terminal stays "Envoyé"), only a step
  // still "Créé" becomes "Planifié"; the evaluation commands ask for "Planifié" on every step
  // not sent to a terminal (IsSentToIE), which keeps its status through every timing.
  TWriteResult RecalcTours(const std::vector<TPlanifTour>& tours, TTimingStatus eStatus = TTimingStatus::tsKeep);
  // RecalcTours in the caller's wait window, which it keeps for what follows (the evaluation's
  // refresh): its message names the timing, then the store. The store writes those columns of
  // each row: the whole row also stores what a command changed in memory before (orders, codes);
  // the times alone are for steps that hold what the database holds but their times (an
  // evaluation).
  TWriteResult RecalcTours(const std::vector<TPlanifTour>& tours, TTimingStatus eStatus, TWaitWindow& wait,
                           TStepColumns eStored = TStepColumns::scWholeRow);
  // Copies of the summaries of the planned tours that hold those steps of PDLSelected, each once,
  // in list order: a command that changes a tour's steps takes them first, and times the tours
  // again from their days once it made its change.
  std::vector<TPlanifTour> ToursOfSteps(const std::vector<int>& aidSteps) const;
  // RecalcTours on the steps as their orders now run: PDLSelected is sorted by resource, tour and
  // order first, so that orders a command changed in memory are walked in their new sequence.
  TWriteResult RecalcToursInOrder(const std::vector<TPlanifTour>& tours);
  // The local ordering of one tour of run (the design's TPlanifSimu.TourPlanWithTabu): the
  // resource is the one of ResourcesSelected whose number is sResCode, its profile's code and
  // toll permission drive the legs; TPlanifSimu::TourPlanWithTabu does the work.
  bool TourPlanWithTabu(TPlanifSimu& run, const std::string& sResCode, const std::string& sTourCode, TDateTime dtStart,
                        int iAmplitude, TAlgoOptimisation algo);

  // ---- Remote tour optimisation (d_data_xtour.cpp) ----
  // Both send the working set's date range to the tour-optimisation service through HTTPRIO_XTOUR
  // and write its answer into the steps of PDLSelected and their rows, then store the planned
  // count in PSSelected; progress goes to the registered progress sink. A step whose resource
  // code is no number raises EConvertError while the request is built, before anything is sent.
  // Every active resource and step; shows the error box of a failed call, or, once the answer
  // is stored, runs showStored (the caller's reload of the working set from the database) and
  // shows the final box with the time taken and what the working set then holds. True when an
  // answer came back and was stored (an answer whose rows could not be stored shows the error box).
  bool XTourOptimize(const std::function<void()>& showStored = {});
  // The "Planifié" steps of one resource's tour, kept under that tour code; shows no error box
  // (failures go to the event log). With _bConfirmIfUnscheduled the user may decline to save an
  // answer that leaves steps out. False at once without a resource or a tour code, or after a
  // failed call or an answer that could not be stored; true when an answer came back.
  bool XTourOptimizeOneTour(const TResourceDetail* _Res, const std::string& _sTourCode, bool _bConfirmIfUnscheduled);
  // Always false.
  bool IsXTourUsed() const;
  // Writes an answer of the service into the steps of PDLSelected (the one tour pRes and
  // sTourCode, or every tour for a null pRes) and stores their rows in one transaction, all or
  // none; announces the steps changed. Answers the number of steps planned, none when the rows
  // could not be stored. An answer that names a step twice (planned or left out), or a step of
  // PDLSelected that the request of that tour or tours does not send, raises EXTourAnswerRefused
  // before any step is changed.
  std::optional<int> StoreXTourAnswer(const XT_PlanningOptimize_Response& answer, const TResourceDetail* pRes,
                                      const std::string& sTourCode);

private:
  mutable std::uint64_t iTourIndexVersion_ = 0;  // PDLSelected's version the index was built from
  mutable std::map<std::pair<std::string, std::string>, int> tourIndex_;
  bool RunXTour(const TResourceDetail* pRes, const std::string& sTourCode, bool bConfirmIfUnscheduled,
                const std::function<void()>& showStored = {});
  std::unique_ptr<XT_PlanningOptimize_Response> CallXTour(const XT_PlanningOptimize_Request& request);

public:
  // ---- Scheduler mode ----
  std::string sOrvaneSchedulerIniFile;
  bool bIsSchedulerPresent = false;

  // ---- Vehicle profiles ----
  std::vector<std::string> slProfils;

  // ---- Remote-optimisation settings (minutes, kilometres) ----
  bool bReducTour = false, bUseHourConstraint = false, bOptimStep = false;
  int iNbMinuteTimeMachineMax = 0, iNbMaxTour = 0, iNbMaxStepPerTour = 0, iDureeMax = 0, iDureeMaxConduite = 0,
      iDistanceMax = 0, iDistanceMaxConsecutif = 0, iDistanceMaxFirstLast = 0;
  bool bBalance = false;
  int iBalanceType = 0, iBalanceImportance = 0, iPriorityNbVehicle = 0, iPriorityNbTour = 0, iPriorityDurationTour = 0,
      iPriorityDurationDriving = 0, iPriorityDistance = 0, iPriorityUnplanned = 0;

  // ---- Import settings ----
  bool bUpdateClientAlreadyPresent = false, bTryToLinkStepToClient = false, bGroupStep = false,
       bUpdateClientDuration = false, bUpdateClientOpenHours = false;
  double dDefaultDuration = 0;  // minutes
  bool bCreateClientImportingStep = false, bAddDurationGroupStep = false;

private:
  template <class T>
  using TCachedRecords = std::vector<std::shared_ptr<const T>>;

  // Guard the positions and the operations with their types; never held across a server call,
  // never both.
  mutable std::mutex csPositionsLock, csOperationsLock;
  TCachedRecords<zyl::TZYLOperationTypeData> FOperationsTypes;
  TCachedRecords<zyl::TZYLUnitLocationData> FUnitsAndLocations;
  TCachedRecords<zyl::TZYLOperationData> FaOperations;

  void RefreshProfilesSendingMission();
  void RefreshOperationTypes();
  void RefreshUnitsAndLocations();
  void RefreshOperations();

  bool bCreated = false;
  bool bDatabasesUsable_ = true;
};

// The one instance, created by the program entry (tests create their own).
extern std::unique_ptr<TdmData> dmData;

}  // namespace tarnivo
