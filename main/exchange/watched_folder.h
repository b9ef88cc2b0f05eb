#pragma once
// The watched-folder import: every tick the step files dropped into the input folder are taken,
// oldest first. A ".TXT" or ".CSV" step file is imported into the selected planification,
// geocoded, its tours optimised by the remote service, and answered by a "LOG_" result file; a
// ".DEL" file deletes the steps it lists, all or none; a ".EMB" file is left alone. A handled input
// takes the extension ".BAK", one that failed before anything was imported or deleted ".ERR"; one
// that was, whose answer failed, stays, recorded as taken (data/watched_files.h), and is answered
// at a later tick. The answers ("LOG_" files) are never input.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Commun/log_type.h"
#include "data/import_planif.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TInputFile;
class TResourceDetail;
struct TImportLineReport;
struct TWatchedDeletion;
struct TWatchedFileRecord;

using TInputFileList = std::vector<std::unique_ptr<TInputFile>>;

// Adds every regular file of the folder matching the mask (without regard to case); symbolic
// links and other entries are left out.
void ListInputFiles(const std::string& sFolder, const std::string& sMask, TInputFileList& list);
// Creation time ascending, then name ascending without regard to case.
bool CompareInputFiles(const TInputFile& a, const TInputFile& b);

// The result and error texts of the result files.
inline constexpr const char* kNotGeocoded = "L'adresse n' a pas pu être géocodée";
inline constexpr const char* kStepMissing = "L'étape n'existe pas";
// The codes of a deletion file's lines besides 0 (deleted, or blank) and 40 (no such step).
inline constexpr const char* kDeleteRepeatedCode = "41";
inline constexpr const char* kStepDeletedAlready = "L'étape a déjà été supprimée par une ligne précédente du fichier.";
inline constexpr const char* kDeleteUnreadableCode = "42";
inline constexpr const char* kUnreadableIdFormat = "L'identifiant \"{}\" n'est pas un nombre entier.";
// Every line of a deletion file without that column, with the code of a file refused whole.
inline constexpr const char* kNoIdColumn = "Champ ID non trouvé.";
// The error code of every line of a step file refused whole (empty, or a header without its
// required columns); the message is why.
inline constexpr const char* kFileRefusedCode = "1";
// The error code of a line that gave no step (refused or failed), the message why; a blank line
// keeps code 0 and no message.
inline constexpr const char* kLineRefusedCode = "3";
inline constexpr const char* kLineNotImported = "La ligne n'a pas été importée.";
// The error code of a line whose step differs from what it says (kept unplanned: its vehicle is
// not in the planification), the message what and why.
inline constexpr const char* kLineChangedCode = "4";

// What the watched-folder import asks of the window.
class TWatchedFolderWindow {
public:
  virtual ~TWatchedFolderWindow() = default;
  // The pickers and the data module's range (iDateTo the day after the last day) to the file's
  // days, then the reload.
  virtual void ShowRange(int iFirstDay, int iLastDay) = 0;
  // The reload of the working set for the data module's range.
  virtual void Reload() = 0;
  // The remote optimisation of one loaded resource's tour (TdmData::XTourOptimizeOneTour).
  virtual bool OptimizeTour(const TResourceDetail* res, const std::string& sTourCode) = 0;
  // The WEBFLEET order deletion of a step (TTWDeleteOrder with the data module's account).
  virtual void DeleteOrder(const std::string& sOrderId) = 0;
  // A line of the import's trace.
  virtual void Trace(TZYLTypeLog iType, const std::string& sText) = 0;
};

class TWatchedFolderImport {
public:
  TWatchedFolderImport(TdmData& dm, TWatchedFolderWindow& window);

  // Both ending with the path delimiter; the result folder is the input folder when empty.
  std::string sInputDir, sOutputDir;

  // The import, geocoding and position routines (DataModuleImportSteps by default).
  TPlanifImportSteps Steps;

  // One tick: the files listed, those whose size and modification time did not change since the
  // previous tick handled in order. A file whose handling raises is traced and renamed ".ERR",
  // unless it was imported (then it stays, to be answered at the next tick); the files after it
  // are still handled. No question is ever asked.
  void RunPass();
  void AutoImportOptimizeStepFile(const std::string& sFile);
  void AutoImportDeleteStepFile(const std::string& sFile);
  void AutoImportEmbFile() {}

  // "LOG_" and the input's name in the result folder.
  std::string ResultFileName(const std::string& sFile) const;
  // The input's name with ".BAK"; when that name is taken, a time stamp before the extension.
  static std::string FreeName(const std::string& sFile, const std::string& sExt);

private:
  void MoveAside(const std::string& sFile, const std::string& sExt);
  // The file's days shown with its steps: the range changed and reloaded when it is another,
  // else the file's steps added to those loaded.
  void ShowFileSteps(const TWatchedFileRecord& taken);
  // The answer of each line of a step file from what its import gave for the line's record.
  std::vector<std::string> ResultLines(const std::vector<std::string>& lines, const std::vector<std::string>& records,
                                       const TImportLineReport& report, char cSep,
                                       const TWatchedFileRecord& taken) const;
  // The answer of each data line of a deletion file, and the orders to cancel, from the working
  // set and the stored steps; nothing is deleted yet.
  TWatchedDeletion PlanDeletions(const std::vector<std::string>& records, char cSep) const;
  void Log(TZYLTypeLog iType, const std::string& sText) const;

  struct TSeen {
    std::int64_t iSize = -1;
    TDateTime dtModified = 0;
    bool operator==(const TSeen&) const = default;
  };
  std::map<std::string, TSeen> seen_;
  // The file being handled was imported (its rows are stored).
  bool bTaken_ = false;
  TdmData& dm_;
  TWatchedFolderWindow& window_;
};

}  // namespace tarnivo
