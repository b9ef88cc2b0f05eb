#pragma once
// A planification run: a TBPLANIFSIMU row, its state, counters, limits and options.
#include <memory>
#include <string>
#include <vector>

#include "planning/u_planif_basis_steplist.h"
#include "planning/u_planif_option.h"
#include "platform/db_fwd.h"

namespace tarnivo {

class TResourceDetail;

// Stored as its ordinal in PLNSSTATE.
enum TPlanifSimuStatus : int {
  pssCreated = 0,
  pssImporting,
  pssDataImported,
  pssToGeocode,
  pssGeocoding,
  pssDataGeocoded,
  pssToOptimize,
  pssOptimizing,
  pssDataOptimized,
  pssToExport,
  pssExporting,
  pssDataExported,
  pssError,
};

// Stored as its ordinal in PLNSSIMUTYPE; selects the planner of the run.
enum TPlanifSimuType : int { pstClustering = 0, pstPlanifDateBegin, pstNone };

enum TAlgoOptimisation : int { aoTabu = 0, aoTWTabu };

// The cost that no slot may take.
inline constexpr double kImpossibleCost = -2147483647;
// What a command or an import answers when the run's own row could not be stored.
inline constexpr const char* kRunNotStored = "Echec de l'enregistrement de la planification";

// The French label of a state; "Etat inconnu" for a value outside the enumeration.
std::string GetPlanifSimuStateLabel(int iState);

class TPlanifSimu {
public:
  TPlanifSimu() = default;
  TPlanifSimu(const TPlanifSimu&) = delete;
  TPlanifSimu& operator=(const TPlanifSimu&) = delete;

  std::string GetStateLabel() const { return GetPlanifSimuStateLabel(iState); }

  // Fills the run from the current row of an open query over TBPLANIFSIMU; columns that older
  // databases lack read as 0 (PLNSQUALITYMIN) or empty (option and descriptions).
  bool LoadFromDB(const TDbQuery& SQL_in);
  // False when there is no such row (the run unchanged) or the query fails (logged).
  bool LoadFromDB(int iTicket, const TPlanifDb& db);
  // Write the 28 stored columns (all but the key and PLNSOPTION); false on failure, logged.
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  // UpdateToDB for a command that reports the failure: its cause comes with it.
  TWriteResult UpdateRow(const TPlanifDb& db);
  [[nodiscard]] bool InsertIntoDB(const TPlanifDb& db);
  // Stores the two descriptions given, leaving the properties alone.
  bool UpdateToDBOnlyDescr(const std::string& d1, const std::string& d2, const TPlanifDb& db);
  // Unplans every step of the run in the database.
  void InitDetails(const TPlanifDb& db);
  bool UpdateToDBOnlyStartAndStatus(const std::string& status, TDateTime start, const TPlanifDb& db);
  // Percent done of the running planner: base + Trunc(done / total * span); stored, and the
  // interface repainted, only when it changes. Nothing when total is 0.
  void SetProgress(int done, int total, double span, int base, const TPlanifDb& db);

  // The planner of the run's type: the date-begin planner, or the clustering entry for the
  // other types.
  bool PlanifOptimize(const TPlanifDb& db);
  // Clustering is not offered: false, nothing changed.
  bool PlanifCluster();
  // Gives every step of the run with a start, in order of start, to the cheapest of iNbResource
  // slots (codes "0", "1", ...; orders from 1), the others "-1" with order -1; false with the
  // run in pssError on a failure (u_planif_basis_datebegin.cpp).
  bool PlanifDateBegin(const TPlanifDb& db);
  // The cost of appending step to the slot list, kImpossibleCost when it cannot take it.
  double GetDateBeginCost(const TPlanifDetailList* list, const TPlanifDetail* step) const;
  // Orders one tour of the working planification with the local optimiser and reschedules its
  // steps (u_planif_basis_tourplan.cpp); false with sError set when it fails. The caller finds
  // the tour's resource (null: "Aucune ressource trouvée") and its driving profile code and toll
  // permission; TdmData::TourPlanWithTabu is the entry point that looks them up.
  bool TourPlanWithTabu(const TResourceDetail* res, const std::string& sProfile, bool bAllowToll,
                        const std::string& sResCode, const std::string& sTourCode, TDateTime dtStart, int iAmplitude,
                        TAlgoOptimisation algo, const TPlanifDb& db);

  int iTicketId = -1;
  std::string sName;
  int iAccountId = 0;
  int iUserId = 0;
  int SimuType = pstClustering;
  TDateTime dtCreation = 0;
  TDateTime dtEnd = 0;
  std::string sSrcFileName;
  std::string sDstFileName;
  std::string sSrcResourceFileName;
  std::string sDstResourceFileName;
  int iState = pssCreated;
  int iNbReaded = 0;
  int iNbGeocoded = 0;
  // The count of the run's planned steps (those given a resource), "Nb étapes optimisées" on the
  // planification panel; named after its column PLNSNBSECTO1.
  int iNbSecto1 = 0;
  int iNbSecto2 = 0;
  int iInProgress = 0;
  int iNbResource = 0;
  int iNbTourVisiteMax = 0;
  int iTauxAjustementMax = 10;  // not stored
  int iQuantityMax = 0;
  int iTourDurationMax = 0;
  std::string sError;
  std::string sSeparator;
  std::string sDataUser;
  std::string sPlanifOption;         // read, never written
  bool bAdjustSuspect = false;       // not stored
  bool bAdjustSuspectFinal = false;  // not stored
  int iRayonDepots = 0;              // not stored
  int iQualityMin = 90;
  int iTypeAlgo = 0;  // not stored
  int iVirtualResources = 0;
  bool bUseVirtualAttraction = false;  // not stored
  TDateTime dtBeginPlanification = 0;
  TDateTime dtEndPlanification = 0;  // not stored
  int iTabuTailleListe = 0;          // not stored
  int iTabuNtItMax = 0;              // not stored
  int iTabuNbItNaze = 0;             // not stored
  std::string sDescr1;
  std::string sDescr2;

  // Working step list of the planners; empty outside them.
  std::unique_ptr<TPlanifDetailList> FCurPlanifDetailList;
  // The date-begin planner's settings, made at its first run and kept.
  std::unique_ptr<TPlanifDateBeginOption> FPlanifDateBeginOption;

private:
  void SetStoredParams(TDbQuery& q) const;
  TWriteResult StoreRow(const TPlanifDb& db, const char* sRoutine, const std::string& sql) const;
};

using TArrayOfPlanifSimu = std::vector<std::unique_ptr<TPlanifSimu>>;

// Every run, ordered by name. On a failure a plain message box shows the error and runs is
// left empty.
void LoadPlanifSimus(TArrayOfPlanifSimu& runs, const TPlanifDb& db);

}  // namespace tarnivo
