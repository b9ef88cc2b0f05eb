#pragma once
// What the import-planification window and the new-planification dialog do without a widget: the
// analysis of a chosen step or resource file, and the import sequence (resources, steps,
// geocoding) with its progress texts. The window shows what the controller tells it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TPlanifSimu;

// The pairs (resource code, tour code) that a step import produced, in order, without duplicates.
using TResourceTourPairs = std::vector<std::pair<std::string, std::string>>;

// A step file import with the data module's options: the planification (its sSrcFileName and
// sSeparator), the day range in and out, check-only or import, the header error text out, and
// optionally per data line the id of its step (-1 for none) and the imported (resource, tour)
// pairs. False only for an empty file in import mode.
using TStepFileImporter =
    std::function<bool(TPlanifSimu& PS, int& iFirstDay, int& iLastDay, bool bCheckOnly, std::string& sError,
                       std::vector<int>* aStepIds, TResourceTourPairs* aResourceTours)>;
class TUnattendedImport;
// The same import, in import mode, of the file's lines as its caller read them (the watched
// folder reads its input once and answers from what it read), unattended when that is given.
using TStepLinesImporter = std::function<bool(TPlanifSimu& PS, const std::vector<std::string>& lines, int& iFirstDay,
                                              int& iLastDay, std::string& sError, std::vector<int>* aStepIds,
                                              TResourceTourPairs* aResourceTours, TUnattendedImport* unattended)>;
struct TResourceImportCounts;
// A resource file import (its sSrcResourceFileName and sSeparator), with what it added and
// updated out when counts is given.
using TResourceFileImporter =
    std::function<bool(TPlanifSimu& PS, bool bCheckOnly, std::string& sError, TResourceImportCounts* counts)>;

// What an import runs, every routine given: the data module's (DataModuleImportSteps), or a
// test's in their place.
struct TPlanifImportSteps {
  TPlanifImportSteps(TStepFileImporter importSteps, TStepLinesImporter importStepLines,
                     TResourceFileImporter importResources, std::function<bool(const TPlanifSimu& PS)> geocodePlanif,
                     std::function<bool()> geocodeClients,
                     std::function<bool(const TPlanifSimu& PS)> updateStepsResourcePosition)
      : ImportSteps(std::move(importSteps)), ImportStepLines(std::move(importStepLines)),
        ImportResources(std::move(importResources)), GeocodePlanif(std::move(geocodePlanif)),
        GeocodeClients(std::move(geocodeClients)), UpdateStepsResourcePosition(std::move(updateStepsResourcePosition)) {
  }

  TStepFileImporter ImportSteps;
  TStepLinesImporter ImportStepLines;
  TResourceFileImporter ImportResources;
  // The rows of the run not geocoded yet.
  std::function<bool(const TPlanifSimu& PS)> GeocodePlanif;
  std::function<bool()> GeocodeClients;
  std::function<bool(const TPlanifSimu& PS)> UpdateStepsResourcePosition;
};
// The data module's routines; the step import with the data module's options (none for the
// header check).
TPlanifImportSteps DataModuleImportSteps(TdmData& dm);

// How an import ended, the worse the later: every file whole; with remarks (a start moved, a
// quote read as it stands); partial (lines of a file not imported, the others are); failed (a
// stage that imported nothing, or did not run to its end).
enum class TImportOutcome { ioDone, ioRemarks, ioPartial, ioFailed };

// The separator of a first line: TAB, else ";", else ","; false when it holds none.
bool DetectImportSeparator(const std::string& sFirstLine, std::string& sSep, std::string& sLabel);

// The analysis labels of one file.
struct TFileAnalysis {
  std::string sSepLabel;  // "Tabulation", "point virgule", "virgule" or empty
  std::string sCount;     // data lines, or "Fichier vide"
  std::string sControl;   // "Syntaxe du fichier OK" or the header error text
};

inline constexpr const char* kSyntaxOk = "Syntaxe du fichier OK";
inline constexpr const char* kNoFileChosen = "Aucun fichier de données n'est sélectionné.";
inline constexpr const char* kImportDone = "Les données ont été correctement importées et géocodées.";
inline constexpr const char* kNewPlanifDone = "La planification a été créée.";

// What the controller asks of its window while an import runs.
class TPlanifImportWindow {
public:
  virtual ~TPlanifImportWindow() = default;
  // The stage under way.
  virtual void ShowProgressText(const std::string& sText) = 0;
  // On: progress bar at 0 and shown, the information shown, "Annuler" disabled, the refresh timer
  // on; off: the timer off, "Annuler" enabled (the bar and information hidden after success).
  virtual void SetWorking(bool bOn) = 0;
};

class TPlanifImportController {
public:
  enum TMode {
    imSelected,  // into the selected planification (the import window)
    imNew,       // the working planification's row filled anew (the new-planification dialog)
  };
  TPlanifImportController(TdmData& dm, TMode mode, TPlanifImportSteps steps, TPlanifImportWindow& window);
  ~TPlanifImportController();

  // The planification worked on: the selected one; in the new-planification dialog the selected
  // one when it is the working run's, else a record of its own of the working run's row (null
  // without one).
  TPlanifSimu* Planif() const;
  // True when the planification worked on is not the selected one: the caller reads the
  // planifications again.
  bool WorkedOnItsOwn() const { return own_ && Planif() == own_.get(); }

  // The chosen file: its analysis, and the planification's file name and separator. The header
  // is checked on a record of its own, so that a file refused leaves the planification's state
  // alone. A file whose first line holds no separator keeps the last one found.
  TFileAnalysis AnalysePlanifFile(const std::string& sFile);
  TFileAnalysis AnalyseResourceFile(const std::string& sFile);

  // "Valider": false when nothing was started (no file chosen in the import window, or every
  // file chosen refused by its header check, which the box says) and the window stays open; true
  // when the window closes.
  bool Validate();
  // The percent done of the run as its row holds it, read into a record of its own so that the
  // import's object is never reloaded under it; -1 when it cannot be read.
  int StoredProgress() const;
  bool Working() const { return bWorking_; }

  // The new planification's name and day (the dialog's hidden edits).
  std::string sPlanifName;
  TDateTime dtExec = 0;

  int iResult = 0;
  std::string sStepFileName, sResourceFileName;
  // The separator of the last file analysed, and each file's own.
  std::string sSep, sStepSep, sResourceSep;
  // The first and last day (both shown) of the steps imported; the range shown before the import.
  int FiNewDateFrom = 0, FiNewDateTo = 0;
  // True when a step file was imported: only then does the range move to its days.
  bool bStepsImported = false;
  // The stages that did not end whole, in order, and the text each showed; empty after a full
  // success.
  std::vector<std::string> aFailedStages, aFailureTexts;
  // How the import ended, its worst stage.
  TImportOutcome eOutcome = TImportOutcome::ioDone;
  // What the resource file added and updated.
  int iResourcesAdded = 0, iResourcesUpdated = 0;
  // A stage that brings data did not end whole (the planification's row, the resources, the
  // steps, also when it stored lines and left others): no evaluation is offered.
  bool Failed() const;

private:
  TFileAnalysis Analyse(const std::string& sFile, bool bSteps);
  bool CheckHeader(const TPlanifSimu& PS, const std::string& sFile, bool bSteps, const std::string& sSep,
                   std::string& sError) const;
  void Stage(const std::string& sName, bool bOk, const std::string& sOk, const std::string& sFailed,
             TImportOutcome eNotOk = TImportOutcome::ioFailed);
  void NotWhole(const std::string& sName, const std::string& sText, TImportOutcome eOutcome);
  void Progress(const std::string& sText);
  void FillNewPlanif(TPlanifSimu& PS, bool bRowExists);

  TdmData& dm_;
  TMode mode_;
  TPlanifImportSteps steps_;
  TPlanifImportWindow& window_;
  std::unique_ptr<TPlanifSimu> own_;
  bool bWorking_ = false;
};

// The final message: the success text, or a heading that says how the import ended and each
// stage's text that did not end whole on a line of its own; sResources, when not empty, says what
// the resource file added and updated.
std::string ImportOutcomeText(const std::vector<std::string>& aFailureTexts, TImportOutcome eOutcome, bool bNewPlanif,
                              const std::string& sResources = {});

}  // namespace tarnivo
