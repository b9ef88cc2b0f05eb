#pragma once
// The scheduler import without widgets: the units and the planning items not yet given to a
// unit, fetched from the ZYL server through proxies of its own addressed from the scheduler's
// settings file, and the import of the checked ones into a new planification of the working run
// (its resources and steps), then geocoded and selected.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/scheduler_items.h"
#include "planning/u_planif_basis_fields.h"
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
inline constexpr const char* kImportPartly = "L'importation n'a pas entièrement réussi :";
inline constexpr const char* kImportFailed = "L'importation n'a pas eu lieu, rien n'a été enregistré :";
inline constexpr const char* kItemsLoadError = "Erreur GetPlanningNP/";

// The word the planification's file names carry.
inline constexpr const char* kSchedulerSource = "SCHEDULER";

// The base of the server's endpoints from the scheduler's settings file ("Planning" of
// [WEBSERVICES] without "IZYLPlanning"), else the program's; an unreadable file is logged.
std::string SchedulerBaseAddress(const std::string& sSchedulerIniFile, const char* sUnit);

// Resources: one per checked row, in the order shown. The error text gathers the rows that
// could not be filled or stored; false when it is not empty.
bool ImportSchedulerResources(TPlanifSimu& PS, const TUnitRows& rows, std::string& sError,
                              TSchedulerImportView* view = nullptr, const TPlanifDb& db = MainPlanifDb());
// Steps: one per checked joined item, numbered by its main item's operation.
bool ImportSchedulerSteps(TPlanifSimu& PS, const TItemRows& rows, std::string& sError,
                          TSchedulerImportView* view = nullptr, const TPlanifDb& db = MainPlanifDb());

class TSchedulerImport {
public:
  // The base address comes from the scheduler's settings file; the planification is new.
  TSchedulerImport(TdmData& dm, const std::string& sSchedulerIniFile, const TPlanifDb& db = MainPlanifDb());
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
    bool bStarted = false;   // false: no name, nothing done
    bool bStored = false;     // the planification has its row; false: nothing was written
    bool bSucceeded = false;  // every phase succeeded
    std::string sMessage;     // the plain message to show
  };
  // Creates, fills, geocodes and selects the planification. The view is told each phase's text.
  TOutcome Validate(const std::string& sName, const TUnitRows& units, const TItemRows& items,
                    TSchedulerImportView& view);

  std::string sUrlBase;
  std::shared_ptr<zyl::IZYLUNIT> UnitProxy;
  std::shared_ptr<zyl::IZYLPlanning> PlanningProxy;
  std::vector<TZYLPlanningItemRecordV2> operationNonDispatched;
  std::vector<TZYLPlanningItemConsoRecord> opeConsoNonDispatched;
  zyl::TZYLArrayOfUnit FUnits;
  std::unique_ptr<TPlanifSimu> PS;
  int iResult = 0;
  // The geocoding of the new planification (GeocodePlanifSimu of the rows not yet geocoded).
  std::function<bool(TPlanifSimu&)> Geocode;

private:
  TdmData& dm_;
  TPlanifDb db_;
};

}  // namespace tarnivo
