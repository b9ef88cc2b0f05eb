#include "main/exchange/watched_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "data/import_steps.h"
#include "data/step_deletion.h"
#include "data/working_set_refresh.h"
#include "data/watched_files.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr const char* kResultDateFormat = "dd/mm/yyyy hh:nn";
const std::vector<std::string> kStepResultColumns = {"CODE_RESSOURCE_OPT", "CODE_TOURNEE_OPT", "DATE_OPT", "ID",
                                                     "CODE_ERREUR",        "MESSAGE_ERREUR"};

TDateTime LocalTime(const struct statx_timestamp& t) {
  return IncMilliSecond(UtcToLocal(UnixToDateTime(t.tv_sec)), t.tv_nsec / 1000000);
}

// The entry itself, never what a link points to; false when it cannot be read.
bool StatEntry(const std::string& sPath, struct statx& stx) {
  return ::statx(AT_FDCWD, sPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0;
}

bool HasExtension(const std::string& sFile, const char* sExt) { return SameText(ExtractFileExt(sFile), sExt); }

// A record whose every cell is empty (blanks, quotes and separators only).
bool IsBlankRecord(const std::string& sRecord, char cSep) {
  return std::all_of(sRecord.begin(), sRecord.end(), [cSep](char c) {
    return c == cSep || c == '"' || c == '\'' || c == ' ' || c == '\t' || c == '\r';
  });
}

std::string Fields(const std::vector<std::string>& values, char cSep) {
  std::string s;
  for (const std::string& v : values) s += cSep + v;
  return s;
}

const std::vector<std::string> kDeleteResultColumns = {"CODE_RESSOURCE", "CODE_TOURNEE", "ID_ETAPE", "CODE_ERREUR",
                                                       "MESSAGE_ERREUR"};

// The answer of a deletion file's line that deleted its step (resource, tour, id, code, message).
bool DeletesAStep(const std::vector<std::string>& answer) { return answer[3] == "0" && answer[2] != "-1"; }

// Two names of one folder (".", "//", a link, a relative path) are one folder: what they resolve
// to is compared, the texts only when one cannot be read.
bool SameFolder(const std::string& sA, const std::string& sB) {
  struct stat a {
  }, b{};
  if (::stat(sA.c_str(), &a) == 0 && ::stat(sB.c_str(), &b) == 0) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  std::error_code ecA, ecB;
  const auto pathA = std::filesystem::weakly_canonical(ExcludeTrailingPathDelimiter(sA), ecA);
  const auto pathB = std::filesystem::weakly_canonical(ExcludeTrailingPathDelimiter(sB), ecB);
  return !ecA && !ecB && pathA == pathB;
}

// The first line of a file, at most 64 KiB of it; opened as the reads of the folder are (never
// through a link, never waiting on a FIFO); nullopt when it is no regular file that can be read.
std::optional<std::string> FirstLine(const std::string& sFile) {
  const int fd = ::open(sFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string s(std::size_t{64} * 1024, '\0');
  const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, s.data(), s.size()) : -1;
  ::close(fd);
  if (n < 0) return std::nullopt;
  s.resize(static_cast<std::size_t>(n));
  return s.substr(0, s.find_first_of("\r\n"));
}

// An answer this program wrote: "LOG_" and the input's name, empty (the answer of an empty file)
// or headed by the input's header and the answer's columns. Such a file left in the input folder
// (the output folder moved since) is never input.
bool IsAnswerFile(const std::string& sFile) {
  if (!SameText(ExtractFileName(sFile).substr(0, 4), "LOG_")) return false;
  const std::optional<std::string> sHeader = FirstLine(sFile);
  if (!sHeader) return false;
  if (sHeader->empty()) return true;
  for (const char cSep : {';', '\t'})
    for (const auto* columns : {&kStepResultColumns, &kDeleteResultColumns})
      if (sHeader->ends_with(Fields(*columns, cSep))) return true;
  return false;
}

// An answer goes back in the encoding of its input. A file of plain ASCII reads alike in every
// one of them: it is answered as the ANSI files of the folder's peers are.
TTextEncoding AnswerEncoding(TTextEncoding input, const std::vector<std::string>& lines) {
  if (input != TTextEncoding::Utf8) return input;
  for (const std::string& sLine : lines)
    if (std::any_of(sLine.begin(), sLine.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      return TTextEncoding::Utf8;
  return TTextEncoding::Windows1252;
}

// The lines of record iRecord among the file's lines, first and last.
std::pair<std::size_t, std::size_t> RecordLines(const TImportLineReport& report, std::size_t iRecord,
                                                std::size_t iLineCount) {
  const std::size_t iFirst = report.aFirstLine[iRecord];
  const std::size_t iEnd = iRecord + 1 < report.aFirstLine.size() ? report.aFirstLine[iRecord + 1] : iLineCount;
  return {iFirst, iEnd - 1};
}

// Each line of a record with its answer: the first takes the record's, every line joined into it
// the fields of a line that gave nothing of its own, and each of them says that it was joined.
// The lines are echoed as they were read, one answer per line of the file.
void AnswerRecord(std::vector<std::string>& result, const std::vector<std::string>& lines,
                  std::pair<std::size_t, std::size_t> span, const std::vector<std::string>& answer,
                  const std::vector<std::string>& joinedAnswer, char cSep) {
  result.push_back(lines[span.first] + Fields(answer, cSep));
  for (std::size_t i = span.first + 1; i <= span.second; ++i) result.push_back(lines[i] + Fields(joinedAnswer, cSep));
}

// The steps a file's lines gave.
TZYLArrayOfId StepIds(const TWatchedFileRecord& taken) {
  TZYLArrayOfId ids;
  for (int iId : taken.aIds)
    if (iId > 0) ids.push_back(iId);
  return ids;
}

std::string WithNote(const std::string& sText, const std::string& sNote) {
  return sNote.empty() ? sText : sText.empty() ? sNote : sText + " " + sNote;
}

}  // namespace

void ListInputFiles(const std::string& sFolder, const std::string& sMask, TInputFileList& list) {
  const std::string sDir = IncludeTrailingPathDelimiter(sFolder);
  for (const TFileInfo& info : ListFolder(sFolder, sMask, true, true)) {
    struct statx stx {};
    // Only regular files: a link could make the import read or rename a file elsewhere.
    if (!StatEntry(sDir + info.sName, stx) || !S_ISREG(stx.stx_mode)) continue;
    list.push_back(std::make_unique<TInputFile>(
        sDir + info.sName, LocalTime((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime), 0));
  }
}

bool CompareInputFiles(const TInputFile& a, const TInputFile& b) {
  if (a.FdtCreate != b.FdtCreate) return a.FdtCreate < b.FdtCreate;
  return UpperCase(ExtractFileName(a.FsFileName)) < UpperCase(ExtractFileName(b.FsFileName));
}

TWatchedFolderImport::TWatchedFolderImport(TdmData& dm, TWatchedFolderWindow& window)
    : Steps(DataModuleImportSteps(dm)), dm_(dm), window_(window) {}

void TWatchedFolderImport::Log(TZYLTypeLog iType, const std::string& sText) const { window_.Trace(iType, sText); }

std::string TWatchedFolderImport::ResultFileName(const std::string& sFile) const {
  const std::string sDir = sOutputDir.empty() ? sInputDir : sOutputDir;
  return IncludeTrailingPathDelimiter(sDir) + "LOG_" + ExtractFileName(sFile);
}

std::string TWatchedFolderImport::FreeName(const std::string& sFile, const std::string& sExt) {
  std::string sName = ChangeFileExt(sFile, sExt);
  // Any entry takes the name, a link too: what it leads to is neither looked at nor replaced.
  struct statx stx {};
  if (!StatEntry(sName, stx)) return sName;
  return ChangeFileExt(sFile, "") + "_" + FormatDateTime("yyyymmddhhnnsszzz", Now()) + sExt;
}

void TWatchedFolderImport::MoveAside(const std::string& sFile, const std::string& sExt) {
  if (!MoveFile(sFile, FreeName(sFile, sExt)))
    throw EInOutError("Impossible de renommer le fichier " + ExtractFileName(sFile));
}

void TWatchedFolderImport::RunPass() {
  if (!dm_.WorkingSet.PSSelected()) {
    Log(tlError, "tiImportDataTimer error: aucune planification sélectionnée");
    return;
  }
  TInputFileList all;
  for (const char* sMask : {"*.TXT", "*.CSV", "*.DEL", "*.EMB"}) ListInputFiles(sInputDir, sMask, all);
  // Where the answers go, every "LOG_" name is one of them.
  const bool bSameFolder = sOutputDir.empty() || SameFolder(sOutputDir, sInputDir);
  // Only files that stood still since the previous tick: a writer may still be at work.
  std::map<std::string, TSeen> seen;
  TInputFileList files;
  for (auto& f : all) {
    if (bSameFolder && SameText(ExtractFileName(f->FsFileName).substr(0, 4), "LOG_")) continue;
    const TSeen now{FileSize(f->FsFileName), FileDateTime(f->FsFileName)};
    seen[f->FsFileName] = now;
    const auto it = seen_.find(f->FsFileName);
    if (it != seen_.end() && it->second == now && !IsAnswerFile(f->FsFileName)) files.push_back(std::move(f));
  }
  seen_ = std::move(seen);
  std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return CompareInputFiles(*a, *b); });
  if (!files.empty()) Log(tlEvent, fmt::format("tiImportDataTimer: {} file(s) to treat", files.size()));
  for (const auto& f : files) {
    const std::string& sFile = f->FsFileName;
    // The window lives between two files: a pass of many files never holds it throughout.
    if (&f != &files.front()) ProcessMessages();
    bTaken_ = false;
    try {
      if (HasExtension(sFile, ".TXT") || HasExtension(sFile, ".CSV"))
        AutoImportOptimizeStepFile(sFile);
      else if (HasExtension(sFile, ".DEL"))
        AutoImportDeleteStepFile(sFile);
      else
        AutoImportEmbFile();
    } catch (const std::exception& e) {
      Log(tlError, std::string("tiImportDataTimer error: ") + e.what());
      // ".ERR" says that nothing was imported or deleted: a file that was stays where it is,
      // recorded as taken, and is answered at the next tick.
      if (bTaken_) {
        Log(tlError, fmt::format("tiImportDataTimer: file={} imported, its answer is retried at the next tick",
                                 ExtractFileName(sFile)));
        continue;
      }
      // Out of the masks, so that it never blocks the files after it again.
      if (FileExists(sFile)) MoveFile(sFile, FreeName(sFile, ".ERR"));
    }
  }
}

void TWatchedFolderImport::AutoImportOptimizeStepFile(const std::string& sFile) {
  TPlanifSimu* PS = dm_.WorkingSet.PSSelected();
  if (!PS) throw Exception("Aucune planification sélectionnée");
  const std::string sResult = ResultFileName(sFile);
  const char cSep = HasExtension(sFile, ".CSV") ? ';' : '\t';
  // Read once: the import and the answer both come from these lines, whatever the file becomes
  // meanwhile.
  TTextEncoding encoding = TTextEncoding::Windows1252;
  const std::vector<std::string> lines = ReadImportLines(sFile, false, &encoding);
  encoding = AnswerEncoding(encoding, lines);
  TImportLineReport report;
  const std::vector<std::string> records = JoinQuotedLines(lines, cSep, &report);
  // A file refused is answered and set aside; the working planification is left as it was.
  std::string sRefused;
  std::vector<TStepFileColumn> aKinds;
  if (lines.empty()) {
    sRefused = "Le fichier \"" + sFile + "\" est vide";
  } else if (std::string sHeaderError; !ReadStepHeader(records[0], cSep, aKinds, sHeaderError)) {
    sRefused = sHeaderError;
  }
  if (!sRefused.empty()) {
    std::vector<std::string> result;
    if (!lines.empty()) result.push_back(lines[0] + Fields(kStepResultColumns, cSep));
    for (std::size_t i = 1; i < lines.size(); ++i)
      result.push_back(lines[i] + Fields({"-1", "-1", "", "-1", kFileRefusedCode, sRefused}, cSep));
    WriteLinesToFile(sResult, result, encoding);
    MoveAside(sFile, ".BAK");
    Log(tlError,
        fmt::format("AutoImportOptimizeStepFile import error (file={}, error={})", ExtractFileName(sFile), sRefused));
    return;
  }

  // A file imported already (the program stopped before it was set aside, or its answer could
  // not be written) is answered from what its import recorded, never imported again.
  const std::string sName = ExtractFileName(sFile), sHash = WatchedFileHash(lines);
  std::optional<TWatchedFileRecord> taken = FindWatchedFile(sName, sHash, dm_.MainDb());
  if (taken) {
    bTaken_ = true;
    Log(tlEvent, fmt::format("AutoImportOptimizeStepFile: file={} imported already, answered from its record", sName));
  } else {
    PS->sSeparator = std::string(1, cSep);
    PS->sSrcFileName = sFile;
    PS->sDstFileName = sFile;
    (void)PS->UpdateToDB(dm_.MainDb());  // the import stores the run again and is checked
    // Steps without dates take the range shown: its last day is the one before the end bound.
    int iFirst = dm_.iDateFrom, iLast = std::max(dm_.iDateFrom, dm_.iDateTo - 1);
    TWatchedFileRecord record;
    record.iTicketId = PS->iTicketId;
    std::string sError;
    // The file is taken in the transaction of its rows.
    TUnattendedImport unattended([&](const std::vector<std::string>& lIds, const TResourceTourList& pairs,
                                     const std::vector<std::string>& aNotes, int iFrom, int iTo) {
      TWatchedFileRecord r;
      r.iTicketId = PS->iTicketId;
      r.iFirstDay = iFrom;
      r.iLastDay = iTo;
      for (const std::string& sId : lIds) r.aIds.push_back(StrToIntDef(sId, -1));
      r.aNotes = aNotes;
      for (int i = 0; i < pairs.Count(); ++i)
        r.aPairs.emplace_back(pairs.GetItem(i)->sResCode, pairs.GetItem(i)->sTourCode);
      RecordWatchedFile(sName, sHash, r, dm_.MainDb());
    });
    if (!Steps.ImportStepLines(*PS, lines, iFirst, iLast, sError, &record.aIds, &record.aPairs, &unattended)) {
      WriteLinesToFile(sResult, {});
      MoveAside(sFile, ".BAK");
      PS->LoadFromDB(PS->iTicketId, dm_.MainDb());
      Log(tlError, fmt::format("AutoImportOptimizeStepFile import error (file={}, error={})", sName,
                               sError.empty() ? PS->sError : sError));
      return;
    }
    bTaken_ = true;
    record.iFirstDay = iFirst;
    record.iLastDay = iLast;
    record.aNotes = std::move(unattended.aNotes);
    taken = std::move(record);
  }
  // A file resumed after a stop belongs to the planification that took it: the selected one may
  // be another since, whose tours and steps are none of the file's.
  if (taken->iTicketId != PS->iTicketId) {
    Log(tlError, fmt::format("AutoImportOptimizeStepFile: file={} was imported into planification {}, which is not "
                             "selected: its tours are not optimised",
                             sName, taken->iTicketId));
    WriteLinesToFile(sResult, ResultLines(lines, records, report, cSep, *taken), encoding);
    MoveAside(sFile, ".BAK");
    ForgetWatchedFile(sName, sHash, dm_.MainDb());
    return;
  }
  // The rows are stored: the window lives between the stages of a long file too.
  ProcessMessages();
  if (!taken->bOptimised) {
    if (!Steps.GeocodePlanif(*PS))
      Log(tlError, fmt::format("AutoImportOptimizeStepFile PlanifGeocode error (file={})", sName));
    if (dm_.bTryToLinkStepToClient || dm_.bCreateClientImportingStep) Steps.GeocodeClients();
    Steps.UpdateStepsResourcePosition(*PS);
    // The geocoding stored the planification's state through a record of its own: read again, so
    // that the refresh does not store the state of before over it.
    PS->LoadFromDB(PS->iTicketId, dm_.MainDb());
    dm_.WorkingSet.Changed(TWorkingSetPart::wspPlanif);
  }
  ShowFileSteps(*taken);
  ProcessMessages();
  if (!taken->bOptimised) {
    for (const auto& [sRes, sTour] : taken->aPairs) {
      const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
      const TResourceDetail* res = resources ? resources->GetItemById(StrToIntDef(sRes, -1)) : nullptr;
      if (res) window_.OptimizeTour(res, sTour);
    }
    MarkWatchedFileOptimised(sName, sHash, dm_.MainDb());
  }
  ProcessMessages();
  // The optimisation stored its answers in the loaded steps and in their rows: the working set
  // shows them without a reload, and the answer reads the file's rows.
  const std::vector<std::string> result = ResultLines(lines, records, report, cSep, *taken);
  ProcessMessages();
  WriteLinesToFile(sResult, result, encoding);
  MoveAside(sFile, ".BAK");
  ForgetWatchedFile(sName, sHash, dm_.MainDb());
}

void TWatchedFolderImport::ShowFileSteps(const TWatchedFileRecord& taken) {
  // The days shown already: the file's steps join the loaded ones, the rest is not read again.
  if (dm_.WorkingSet.PDLSelected() && dm_.iDateFrom == taken.iFirstDay && dm_.iDateTo == taken.iLastDay + 1) {
    LoadWorkingStepsById(dm_, StepIds(taken), dm_.MainDb());
    return;
  }
  window_.ShowRange(taken.iFirstDay, taken.iLastDay);
}

std::vector<std::string> TWatchedFolderImport::ResultLines(const std::vector<std::string>& lines,
                                                           const std::vector<std::string>& records,
                                                           const TImportLineReport& report, char cSep,
                                                           const TWatchedFileRecord& taken) const {
  // The file's steps as stored, read at once: wherever they lie, in the days shown or not.
  TPlanifDetailList stored;
  stored.LoadByIds(taken.iTicketId, StepIds(taken), dm_.MainDb());
  std::unordered_map<int, const TPlanifDetail*> steps;
  for (const auto& step : stored) steps.emplace(step->iId, step.get());

  std::vector<std::string> result;
  result.push_back(lines[0] + Fields(kStepResultColumns, cSep));
  // One note and one step per record, as the import counted them; an answer per line of the file.
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto span = RecordLines(report, i, lines.size());
    const std::string sJoined = span.second > span.first ? JoinedLinesText(span.first, span.second) : std::string();
    const int iId = i - 1 < taken.aIds.size() ? taken.aIds[i - 1] : -1;
    const std::string sNote = i - 1 < taken.aNotes.size() ? taken.aNotes[i - 1] : std::string();
    const auto it = iId > 0 ? steps.find(iId) : steps.end();
    const std::vector<std::string> joined{"-1", "-1", "", "-1", kLineRefusedCode, sJoined};
    if (it == steps.end()) {
      // A blank line gives no step and says nothing; any other line without a step was refused.
      if (sNote.empty() && sJoined.empty() && IsBlankRecord(records[i], cSep))
        AnswerRecord(result, lines, span, {"-1", "-1", "", "-1", "0", ""}, joined, cSep);
      else
        AnswerRecord(
            result, lines, span,
            {"-1", "-1", "", "-1", kLineRefusedCode, WithNote(sNote.empty() ? kLineNotImported : sNote, sJoined)},
            joined, cSep);
      continue;
    }
    const TPlanifDetail& step = *it->second;
    const bool bNoPosition = !HasPosition(step.dLati, step.dLongi);
    std::string sCode = "0", sMessage;
    // A step read from more lines than its own differs from what its line says.
    if (!sNote.empty() || !sJoined.empty()) {
      sCode = kLineChangedCode;
      sMessage = WithNote(WithNote(sNote, sJoined), bNoPosition ? kNotGeocoded : "");
    } else if (bNoPosition) {
      sCode = "2";
      sMessage = kNotGeocoded;
    }
    AnswerRecord(result, lines, span,
                 {step.sResCode, step.sTourCode, FormatDateTimeOrDash(kResultDateFormat, step.dtStart),
                  IntToStr(step.iId), sCode, sMessage},
                 joined, cSep);
  }
  return result;
}

void TWatchedFolderImport::AutoImportDeleteStepFile(const std::string& sFile) {
  const std::string sResult = ResultFileName(sFile);
  TTextEncoding encoding = TTextEncoding::Windows1252;
  const std::vector<std::string> lines = ReadImportLines(sFile, false, &encoding);
  encoding = AnswerEncoding(encoding, lines);
  char cSep = '\t';
  if (!lines.empty() && lines[0].find('\t') == std::string::npos && lines[0].find(';') != std::string::npos) cSep = ';';
  // Records and fields as the imports read them: a quoted cell may hold the separator or a line
  // break.
  TImportLineReport report;
  const std::vector<std::string> records = JoinQuotedLines(lines, cSep, &report);
  const std::string sName = ExtractFileName(sFile), sHash = WatchedFileHash(lines);
  // A file that deleted already (the program stopped before it was set aside, or its answer could
  // not be written) is answered from its record and deletes nothing more.
  std::optional<TWatchedDeletion> done = FindWatchedDeletion(sName, sHash, dm_.MainDb());
  if (done) {
    bTaken_ = true;
    Log(tlEvent, fmt::format("AutoImportDeleteStepFile: file={} handled already, answered from its record", sName));
  } else {
    // The file's deletions and its record are stored together or not at all: ".ERR" then means
    // that nothing was deleted.
    const TPlanifDb db = dm_.MainDb();
    TDbTransaction transaction(db.sConnection);
    done = PlanDeletions(records, cSep);
    std::vector<int> ids;
    for (const auto& answer : done->aAnswers)
      if (DeletesAStep(answer)) ids.push_back(StrToIntDef(answer[2], -1));
    // Their tours are renumbered and timed again in the same transaction.
    if (const TWriteResult deleted = DeleteSteps(dm_, ids); !deleted)
      throw EDatabaseError("Les étapes du fichier n'ont pas pu être supprimées : " + deleted.Message());
    RecordWatchedDeletion(sName, sHash, *done, db);
    transaction.Commit();
    bTaken_ = true;
  }
  // The orders of the steps that were deleted, once.
  if (!done->bCancelled) {
    for (const std::string& sOrderId : done->aOrders) {
      try {
        window_.DeleteOrder(sOrderId);
      } catch (const std::exception& e) {
        // The order's answer is not examined; a failed call only leaves a trace.
        Log(tlError, std::string("AutoImportDeleteStepFile TTWDeleteOrder error: ") + e.what());
      }
    }
    MarkWatchedFileOptimised(sName, sHash, dm_.MainDb());
  }
  // The steps deleted leave the views.
  if (std::any_of(done->aAnswers.begin(), done->aAnswers.end(), DeletesAStep)) window_.Reload();
  std::vector<std::string> result;
  if (!records.empty()) result.push_back(lines[0] + Fields(kDeleteResultColumns, cSep));
  for (std::size_t i = 1; i < records.size(); ++i) {
    // Each line is answered: those joined into a record by a quoted cell say so.
    const auto span = RecordLines(report, i, lines.size());
    const std::string sJoined = span.second > span.first ? JoinedLinesText(span.first, span.second) : std::string();
    std::vector<std::string> answer = i - 1 < done->aAnswers.size()
                                          ? done->aAnswers[i - 1]
                                          : std::vector<std::string>{"-1", "-1", "-1", "40", kStepMissing};
    answer[4] = WithNote(answer[4], sJoined);
    AnswerRecord(result, lines, span, answer, {"-1", "-1", "-1", "40", sJoined}, cSep);
  }
  WriteLinesToFile(sResult, result, encoding);
  MoveAside(sFile, ".BAK");
  ForgetWatchedFile(sName, sHash, dm_.MainDb());
}

TWatchedDeletion TWatchedFolderImport::PlanDeletions(const std::vector<std::string>& records, char cSep) const {
  TWatchedDeletion done;
  const TPlanifSimu* PS = dm_.WorkingSet.PSSelected();
  if (!PS) throw Exception("Aucune planification sélectionnée");
  done.iTicketId = PS->iTicketId;
  if (records.size() < 2) return done;
  std::vector<std::string> header;
  for (std::size_t iPos = 0; iPos < records[0].size() && header.size() <= kImportMaxColumns;)
    header.push_back(ReadImportField(records[0], iPos, cSep));
  const auto itId = std::find(header.begin(), header.end(), "ID");
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const auto lineId = [&](std::size_t i, int& iId) {
    const std::string sId =
        Trim(CleanImportValue(SplitImportLine(records[i], cSep, static_cast<int>(itId - header.begin()) + 1).back()));
    return std::pair{sId, TryStrToInt(sId, iId)};
  };
  // The steps as they are stored, whose status says whether WEBFLEET holds their order: read at
  // once for the whole file, and a read that fails fails the file (nothing deleted).
  TPlanifDetailList stored;
  if (itId != header.end()) {
    TZYLArrayOfId ids;
    for (std::size_t i = 1; i < records.size(); ++i)
      if (int iId = 0; !IsBlankRecord(records[i], cSep) && lineId(i, iId).second && iId >= 1) ids.push_back(iId);
    if (!stored.LoadByIds(done.iTicketId, ids, dm_.MainDb()))
      throw Exception("Les étapes du fichier n'ont pas pu être lues");
  }
  std::set<int> deleted;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto answer = [&done](const std::string& sCode, const std::string& sMessage) {
      done.aAnswers.push_back({"-1", "-1", "-1", sCode, sMessage});
    };
    if (IsBlankRecord(records[i], cSep)) {
      answer("0", "");
      continue;
    }
    if (itId == header.end()) {
      answer(kFileRefusedCode, kNoIdColumn);
      continue;
    }
    int iId = 0;
    if (const auto [sId, bRead] = lineId(i, iId); !bRead) {
      answer(kDeleteUnreadableCode, fmt::format(kUnreadableIdFormat, sId));
      continue;
    }
    if (deleted.contains(iId)) {
      answer(kDeleteRepeatedCode, kStepDeletedAlready);
      continue;
    }
    const TPlanifDetail* step = iId >= 1 && steps && steps->GetItemById(iId) ? stored.GetItemById(iId) : nullptr;
    if (!step) {
      answer("40", kStepMissing);
      continue;
    }
    deleted.insert(iId);
    if (step->sLastStatus != kStepStatusCreated)
      done.aOrders.push_back(dm_.GetTTWOrderUniqueID(done.iTicketId, step->iId, step->sCode));
    done.aAnswers.push_back({step->sResCode, step->sTourCode, IntToStr(step->iId), "0", ""});
  }
  return done;
}

}  // namespace tarnivo
