#pragma once
// A step: one stop of a planification, a TBPLANIFDETAIL row.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Commun/position.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_string10.h"
#include "platform/date_time.h"
#include "platform/db_fwd.h"
#include "platform/write_result.h"

namespace tarnivo {

// Step status texts.
inline constexpr const char* kStepStatusCreated = "Créé";
inline constexpr const char* kStepStatusPlanned = "Planifié";
inline constexpr const char* kStepStatusImported = "Importé";
// Codes and order of an unplanned step.
inline constexpr const char* kUnplannedCode = "-1";
inline constexpr int kUnplannedOrder = -1;

// "INSERT INTO TBPLANIFDETAIL(...) VALUES(:...)" over every column and TAG, PLNDID included or
// left to the database (the statement that InsertToDB2 expects). The parameters are named as in
// every statement on steps (imports and exports use the same).
std::string PlanifDetailInsertSQL(bool bWithId);
// The columns an update of a step's row writes: every column but the keys and TAG; what a timing
// sets (start, legs, delays, waiting, breaks, status and its date); or what an ordering sets
// (those, and the vehicle's code and position, the tour and the order). The last two are for a
// step whose other columns hold what the database holds: those, and their indexes, stay untouched.
enum class TStepColumns { scWholeRow, scTimes, scPlans };
// "UPDATE TBPLANIFDETAIL SET <those columns> WHERE PLNDTICKETID=:tid AND PLNDID=:id" (the whole
// row's is the statement that UpdateToDB2 expects).
std::string PlanifDetailUpdateSQL(TStepColumns columns = TStepColumns::scWholeRow);
// One more than the highest step number the database ever gave or still names (1 for none), so
// that a deleted step's number is never given again: PLNDID is the key of the whole table,
// whatever the run, and InsertToDB stores the number its creator set.
int NextStepId(const TPlanifDb& db);
// The first of n orders that follow iHighest, a tour's highest order (at least 1): none when the
// last of them would pass the largest order a step holds.
std::optional<int> NextStepOrders(std::int64_t iHighest, std::int64_t n);
// The highest order of the tour's steps (run, resource code, tour code) as stored, whatever a
// window has loaded; 0 for a tour without steps.
std::int64_t HighestStepOrder(int iTicketId, const std::string& sResCode, const std::string& sTourCode,
                              const TPlanifDb& db);
// The flags that the step list sets on several steps at once.
enum class TStepFlag { sfActive, sfPriority };
// Sets one flag of the steps whose ids are given; the ids are bound as integers, never spliced
// into the statement. Nothing runs for an empty list. Raises on a database error.
void SetStepsFlag(TStepFlag eFlag, int iValue, const std::vector<int>& aidSteps, const TPlanifDb& db);
// What a command that cannot number the steps it adds to a tour says (label
// "STR_TOUR_ORDERS_FULL").
inline constexpr const char* kTourOrdersFullLabel = "STR_TOUR_ORDERS_FULL";
inline constexpr const char* kTourOrdersFullText =
    "Les numéros d'ordre de la tournée iraient au-delà de 2147483647 : aucune étape n'y est ajoutée.";

// The pause between a failed full-row update and its retry; tests replace it.
using TPlanifSleep = std::function<void(int iMilliseconds)>;
// Installs a pause (an empty one restores the real sleep); answers the previous one.
TPlanifSleep SetPlanifSleep(TPlanifSleep sleep);

class TPlanifDetail {
public:
  TPlanifDetail();

  // Fills the step from the current row of an open query over TBPLANIFDETAIL. Columns that
  // older databases lack keep their values; dtFrom/dtTo then frame the day of dtStart.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The row of that run and number / the lowest-numbered row of that run and code / the
  // lowest-numbered row of that run and tour code. False, the step unchanged, when there is
  // none; database errors reach the caller.
  bool LoadFromDB(int iTicket, int iStepId, const TPlanifDb& db);
  bool LoadFromDB(int iTicket, const std::string& sStepCode, const TPlanifDb& db);
  bool LoadFromDBFromTourCode(int iTicket, const std::string& sTour, const TPlanifDb& db);
  // Smallest PLNDID of the rows carrying that tag, -1 when none; errors reach the caller.
  static int GetIdFromTag(const std::string& sTag, const TPlanifDb& db);

  // Writes every column of the row (keys iTicketId, iId), texts cut as the inserts do.
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  // The same on a query that holds PlanifDetailUpdateSQL(); one retry after 300 ms.
  [[nodiscard]] bool UpdateToDB2(TDbQuery& SQL);
  // Inserts with PLNDID = iId; iId then is the key of the new row, -1 after a failure.
  [[nodiscard]] bool InsertToDB(const TPlanifDb& db);
  // UpdateToDB and InsertToDB for a command that reports the failure: its cause comes with it.
  TWriteResult UpdateRow(const TPlanifDb& db);
  TWriteResult InsertRow(const TPlanifDb& db);
  // Inserts through a query that holds PlanifDetailInsertSQL(false); the database numbers the
  // row and iId takes that number (-1 after a failure). False at once without a query.
  [[nodiscard]] bool InsertToDB2(TDbQuery* SQL);

  [[nodiscard]] bool UpdateOnlyTag(const std::string& sTag, const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyDescr(const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyStatus(const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyResAndTourToDB(const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyLatLonToDB(const TPlanifDb& db);
  [[nodiscard]] bool DeleteToDB(const TPlanifDb& db);

  // Unplanned in memory only; the caller stores it.
  void UnPlan();
  // Unplanned: its resource code or its tour code is "-1".
  bool IsUnPlanned() const { return sResCode == kUnplannedCode || sTourCode == kUnplannedCode; }
  // Same resource code and tour code: both steps lie in one run of the list.
  bool SameTourAs(const TPlanifDetail& o) const { return sResCode == o.sResCode && sTourCode == o.sTourCode; }
  // Sets iActive and stores it.
  void ActiveStep(bool _bActive, const TPlanifDb& db);
  // Handed to the vehicle terminals / live on a terminal (exact status texts).
  bool IsSentToIE() const;
  bool IsActiveOnIE() const;

  // Sets every parameter of the column table into a query, texts cut to their column's width,
  // but PLNDID when !bWithId and TAG when !bWithTag.
  void SetParams(TDbQuery& SQL, bool bWithId, bool bWithTag, const std::string& sTag = {}) const;
  // Sets the parameters of PlanifDetailUpdateSQL(columns).
  void SetUpdateParams(TDbQuery& SQL, TStepColumns columns) const;

  int iTicketId = 0;
  int iId = 0;
  std::string sCode;
  std::string sLabel;
  std::string sCodePays;
  std::string sCodePostal;
  std::string sCodeInsee;
  std::string sCity;
  std::string sAddress;
  TString10 sNumAddress;
  int iGeocoded = 0;
  double dLati = 0;
  double dLongi = 0;
  int iQuantity = 0;
  TDateTime dtStart = 0;
  double dDuration = 0;  // minutes
  std::string sDataUser;
  TString10 sResCode = kUnplannedCode;
  TString10 sTourCode = kUnplannedCode;
  int iStepOrder = kUnplannedOrder;
  double dResLati = kNoLatitude;
  double dResLongi = kNoLongitude;
  int iBeginSooner = 0;  // minutes since midnight
  int iBeginLater = 0;
  TDateTime dtLastStatusChange = 0;
  int iLastStatusID = 0;  // not stored
  std::string sLastStatus = kStepStatusCreated;
  double dKMBefore = 0;
  double dTimeBefore = 0;  // days
  double dKMAfter = 0;
  double dTimeAfter = 0;
  TDateTime dtFrom = 0;
  TDateTime dtTo = 0;
  int iFlux = 1;  // 1 delivery, -1 pick-up
  std::string sMasterTour;
  int iDelay = 0;
  int iEarliness = 0;
  int iWaitingPeriod = 0;
  int iBreakOnRoad = 0;
  int iBreakAtTourPoint = 0;
  int iPriority = 0;
  int iActive = 1;
  int iClientId = -1;
  std::string sContactName;
  std::string sContactTel;
  std::string sContactEmail;

private:
  bool LoadFirstRow(TDbQuery& q);
  TWriteResult UpdateRow2(TDbQuery& SQL);
  [[nodiscard]] bool RunPartialUpdate(const TPlanifDb& db, const std::string& sSet,
                                      const std::function<void(TDbQuery&)>& setParams);
};

}  // namespace tarnivo
