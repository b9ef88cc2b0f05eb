#pragma once
// The scheduler import without widgets: the units and the planning items not yet given to a
// unit, fetched from the ZYL server through proxies of its own addressed from the scheduler's
// settings file, and the import of the checked ones into the working planification (its
// resources and steps, under the server's numbers, each recorded as taken from the server), then
// geocoded. The import is all or nothing: a row that cannot be stored leaves none behind.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/scheduler_items.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_simu.h"
#include "services/zyl_services.h"

namespace tarnivo {

class TdmData;

// A row of a list, in the order shown, with its check box.
template <class T>
struct TCheckedRow {
  const T* item = nullptr;
  bool bChecked = false;
};
using TUnitRows = std::vector<TCheckedRow<zyl::TZYLUnitData>>;
using TItemRows = std::vector<TCheckedRow<TZYLPlanningItemConsoRecord>>;

// What the window shows while the import runs.
class TSchedulerImportView {
public:
  virtual ~TSchedulerImportView() = default;
  virtual void ShowInfo(const std::string& sText) = 0;
  virtual void ShowProgress(int iPercent) = 0;
};

// The texts of the phases of "Valider".
inline constexpr const char* kImportNoName = "Vous devez indiquer un nom pour la planification.";
inline constexpr const char* kImportSuccess = "Les données ont été correctement importées et géocodées.";
inline constexpr const char* kImportNothingNew =
    "Les ressources et les interventions cochées sont déjà dans la planification : rien n'a été ajouté.";
inline constexpr const char* kImportPartly = "L'importation n'a pas entièrement réussi :";
inline constexpr const char* kImportFailed = "L'importation n'a pas eu lieu, rien n'a été enregistré :";
inline constexpr const char* kItemsLoadError = "Erreur GetPlanningNP/";

// The word the planification's file names carry.
inline constexpr const char* kSchedulerSource = "SCHEDULER";

// The base of the server's endpoints from the scheduler's settings file ("Planning" of
// [WEBSERVICES] without "IZYLPlanning"), else the program's; an unreadable file is logged.
std::string SchedulerBaseAddress(const std::string& sSchedulerIniFile, const char* sUnit);

// What one of the two imports did with its checked rows.
struct TSchedulerRowsReport {
  int iStored = 0;
  // The units or operations that the planification holds already, left as they are.
  std::vector<int> aAlreadyThere;
  // The rows that could not be stored, each with why; empty when every row was.
  std::string sError;
  bool Ok() const { return sError.empty(); }
};

// Resources: one per checked unit, in the order shown, numbered by the unit. Steps: one per
// checked joined item, numbered by its main item's operation. Each stored row is recorded as
// taken from the server. The caller holds the transaction that a failure rolls back.
TSchedulerRowsReport ImportSchedulerResources(TPlanifSimu& PS, const TUnitRows& rows, TSchedulerImportView* view,
                                              const TPlanifDb& db);
TSchedulerRowsReport ImportSchedulerSteps(TPlanifSimu& PS, const TItemRows& rows, TSchedulerImportView* view,
                                          const TPlanifDb& db);

class TSchedulerImport {
public:
  // The base address comes from the scheduler's settings file.
  TSchedulerImport(TdmData& dm, const std::string& sSchedulerIniFile, const TPlanifDb& db);
  ~TSchedulerImport();
  TSchedulerImport(const TSchedulerImport&) = delete;
  TSchedulerImport& operator=(const TSchedulerImport&) = delete;

  // Every unit of the account; false on any error, FUnits then empty.
  bool LoadUnits();
  // The items of the account's group, decoded and joined; false with the message text on an
  // error (a missing account included), the lists then as they were.
  bool LoadItems(std::string& sMessage);

  // The outcome of "Valider".
  struct TOutcome {
    bool bStarted = false;    // false: no name, nothing done
    bool bStored = false;     // the import is stored; false: nothing was written
    bool bSucceeded = false;  // every phase succeeded
    std::string sMessage;     // the plain message to show
  };
  // Adds the checked units and items to the working planification, whose row takes the name
  // typed and its counters, then geocodes it. The view is told each phase's text.
  TOutcome Validate(const std::string& sName, const TUnitRows& units, const TItemRows& items,
                    TSchedulerImportView& view);

  // The working planification the last "Valider" worked on: the selected one when it is the
  // working run's, else a record of its own of the run's row (null before).
  TPlanifSimu* Planif() const { return PS_; }

  std::string sUrlBase;
  std::shared_ptr<zyl::IZYLUNIT> UnitProxy;
  std::shared_ptr<zyl::IZYLPlanning> PlanningProxy;
  std::vector<TZYLPlanningItemRecordV2> operationNonDispatched;
  std::vector<TZYLPlanningItemConsoRecord> opeConsoNonDispatched;
  zyl::TZYLArrayOfUnit FUnits;
  int iResult = 0;
  // The geocoding of the planification (GeocodePlanifSimu of the rows not yet geocoded).
  std::function<bool(TPlanifSimu&)> Geocode;

private:
  TPlanifSimu& WorkingPlanif(bool& bRowExists);

  TdmData& dm_;
  TPlanifDb db_;
  std::unique_ptr<TPlanifSimu> own_;
  TPlanifSimu* PS_ = nullptr;
};

}  // namespace tarnivo
