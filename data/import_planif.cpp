#include "data/import_planif.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_resources.h"
#include "data/import_files.h"
#include "data/import_steps.h"
#include "data/u_planif_geocode.h"
#include "data/working_set_refresh.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/files.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Switches the working state off whatever ends the import.
class TWorkingGuard {
public:
  TWorkingGuard(bool& bWorking, TPlanifImportWindow& window) : bWorking_(bWorking), window_(window) {
    bWorking_ = true;
    window_.SetWorking(true);
  }
  ~TWorkingGuard() {
    bWorking_ = false;
    window_.SetWorking(false);
  }
  TWorkingGuard(const TWorkingGuard&) = delete;
  TWorkingGuard& operator=(const TWorkingGuard&) = delete;

private:
  bool& bWorking_;
  TPlanifImportWindow& window_;
};

std::string ImportCopy(const TdmData& dm, const std::string& sFile) {
  return sFile.empty() ? std::string() : IncludeTrailingPathDelimiter(dm.sDirectoryImport) + ExtractFileName(sFile);
}

}  // namespace

TPlanifImportSteps DataModuleImportSteps(TdmData& dm) {
  const auto import = [&dm](TPlanifSimu& PS, const std::vector<std::string>* lines, int& iFirstDay, int& iLastDay,
                            bool bCheckOnly, std::string& sError, std::vector<int>* aStepIds,
                            TResourceTourPairs* aResourceTours, TUnattendedImport* unattended) {
    std::vector<std::string> ids;
    TResourceTourList pairs;
    // The header check runs without the options.
    const bool bOpt = !bCheckOnly;
    const bool bOk =
        ImportStepFile(PS, iFirstDay, iLastDay, bCheckOnly, bOpt && dm.bTryToLinkStepToClient,
                       bOpt && dm.bUpdateClientDuration, bOpt && dm.bUpdateClientOpenHours, bOpt && dm.bGroupStep,
                       bOpt && dm.bAddDurationGroupStep, dm.dDefaultDuration, sError, dm.InseeConnection(), dm.MainDb(),
                       aStepIds ? &ids : nullptr, aResourceTours ? &pairs : nullptr, lines, unattended);
    if (aStepIds)
      for (const std::string& sId : ids) aStepIds->push_back(StrToIntDef(sId, -1));
    if (aResourceTours)
      for (int i = 0; i < pairs.Count(); ++i)
        aResourceTours->emplace_back(pairs.GetItem(i)->sResCode, pairs.GetItem(i)->sTourCode);
    return bOk;
  };
  return TPlanifImportSteps(
      [import](TPlanifSimu& PS, int& iFirstDay, int& iLastDay, bool bCheckOnly, std::string& sError,
               std::vector<int>* aStepIds, TResourceTourPairs* aResourceTours) {
        return import(PS, nullptr, iFirstDay, iLastDay, bCheckOnly, sError, aStepIds, aResourceTours, nullptr);
      },
      [import](TPlanifSimu& PS, const std::vector<std::string>& lines, int& iFirstDay, int& iLastDay,
               std::string& sError, std::vector<int>* aStepIds, TResourceTourPairs* aResourceTours,
               TUnattendedImport* unattended) {
        return import(PS, &lines, iFirstDay, iLastDay, false, sError, aStepIds, aResourceTours, unattended);
      },
      [&dm](TPlanifSimu& PS, bool bCheckOnly, std::string& sError, TResourceImportCounts* counts) {
        return ImportResourceFile(PS, bCheckOnly, sError, counts, dm.InseeConnection(), dm.MainDb());
      },
      [&dm](const TPlanifSimu& PS) { return GeocodePlanifSimu(dm, PS, false, dm.MainDb()); },
      [&dm] { return tarnivo::GeocodeClients(dm, false, dm.MainDb()); },
      [&dm](const TPlanifSimu& PS) { return tarnivo::UpdateStepsResourcePosition(PS, dm.MainDb()); });
}

bool DetectImportSeparator(const std::string& sFirstLine, std::string& sSep, std::string& sLabel) {
  if (sFirstLine.find('\t') != std::string::npos) {
    sSep = "\t";
    sLabel = "Tabulation";
  } else if (sFirstLine.find(';') != std::string::npos) {
    sSep = ";";
    sLabel = "point virgule";
  } else if (sFirstLine.find(',') != std::string::npos) {
    sSep = ",";
    sLabel = "virgule";
  } else {
    return false;
  }
  return true;
}

std::string ImportOutcomeText(const std::vector<std::string>& aFailureTexts, TImportOutcome eOutcome, bool bNewPlanif,
                              const std::string& sResources) {
  std::string s;
  if (aFailureTexts.empty()) {
    s = bNewPlanif ? kNewPlanifDone : kImportDone;
  } else {
    switch (eOutcome) {
      case TImportOutcome::ioRemarks:
        s = bNewPlanif ? "La planification a été créée, avec ces remarques :"
                       : "L'importation est terminée, avec ces remarques :";
        break;
      case TImportOutcome::ioPartial:
        s = bNewPlanif ? "La planification a été créée, des lignes n'ont pas été importées :"
                       : "L'importation est partielle, des lignes n'ont pas été importées :";
        break;
      case TImportOutcome::ioDone:
      case TImportOutcome::ioFailed:
        s = bNewPlanif ? "La planification a été créée avec des erreurs :" : "L'importation a rencontré des erreurs :";
        break;
    }
    for (const std::string& sText : aFailureTexts) s += "\n" + sText;
  }
  if (!sResources.empty()) s += "\n" + sResources;
  return s;
}

namespace {

// A record that only carries a file and its separator, for a header check that must leave the
// planification alone (a check may set its state and error).
std::unique_ptr<TPlanifSimu> CheckRecord(const TPlanifSimu& PS, const std::string& sFile, bool bSteps,
                                         const std::string& sSep) {
  auto probe = std::make_unique<TPlanifSimu>();
  probe->iTicketId = PS.iTicketId;
  (bSteps ? probe->sSrcFileName : probe->sSrcResourceFileName) = sFile;
  probe->sSeparator = sSep;
  return probe;
}

// The records of a file's lines that an import makes a step or a resource of, or refuses: blank
// lines and rows of separators make none.
std::int64_t DataRecordCount(const std::vector<std::string>& lines, char cSep) {
  const std::vector<std::string> records = JoinQuotedLines(lines, cSep);
  return std::count_if(records.begin() + (records.empty() ? 0 : 1), records.end(),
                       [cSep](const std::string& r) { return !IsBlankImportRecord(r, cSep); });
}

char SeparatorOf(const std::string& sSep) { return sSep.empty() ? ';' : sSep[0]; }

// The records of the file that its import did not store (0 when the file cannot be read again).
int NotImported(const std::string& sFile, const std::string& sSep, int iStored) {
  std::int64_t iRecords = 0;
  try {
    iRecords = DataRecordCount(ReadImportLines(sFile), SeparatorOf(sSep));
  } catch (const std::exception&) {
    return 0;
  }
  return static_cast<int>(std::clamp<std::int64_t>(iRecords - iStored, 0, INT32_MAX));
}

// The texts of a stage that ran and has something to say of lines: what it stored and how many
// lines it did not import when there are any (the label "partial": "%n" their count), else what
// it stored with remarks, each followed by its error text, which names each line; and the text of
// a stage that stored nothing of its file.
struct TRemarksLabels {
  const char* sPartialId;
  const char* sPartial;
  const char* sRemarksId;
  const char* sRemarks;
  const char* sFailed;
};

constexpr TRemarksLabels kStepRemarks = {
    "STR_IMPORT_STEPS_PARTIAL", "Etapes : %d étape(s) importée(s), %n ligne(s) non importée(s) :%s",
    "STR_IMPORT_STEPS_WITH_REMARKS", "Etapes : %d étape(s) importée(s), avec ces remarques :%s",
    "Etapes : importation échouée - "};
constexpr TRemarksLabels kResourceRemarks = {
    "STR_IMPORT_RESOURCES_PARTIAL",
    "Ressources : %a ressource(s) ajoutée(s), %u mise(s) à jour, %n ligne(s) non importée(s) :%s",
    "STR_IMPORT_RESOURCES_WITH_REMARKS",
    "Ressources : %a ressource(s) ajoutée(s), %u mise(s) à jour, avec ces remarques :%s",
    "Ressources : importation échouée - "};

// What a stage that ran and left remarks (sRemarks, the run's error text) says: it failed when it
// stored none of the file's records, else it is partial or only has remarks. iStored fills "%d",
// iAdded and iUpdated "%a" and "%u".
struct TStageRemarks {
  std::string sText;
  TImportOutcome eEnd;
};
TStageRemarks StageRemarks(const TdmData& dm, const TRemarksLabels& labels, const std::string& sFile,
                           const std::string& sSep, const std::string& sRemarks, int iStored, int iAdded = 0,
                           int iUpdated = 0) {
  const int iNotImported = NotImported(sFile, sSep, iStored + iAdded + iUpdated);
  if (iStored + iAdded + iUpdated == 0 && iNotImported > 0)
    return {labels.sFailed + Trim(sRemarks), TImportOutcome::ioFailed};
  const std::string sLabel = iNotImported > 0 ? dm.GetLangLabel(labels.sPartialId, labels.sPartial)
                                              : dm.GetLangLabel(labels.sRemarksId, labels.sRemarks);
  return {FillPlaceholders(sLabel, {{'n', IntToStr(iNotImported)},
                                    {'s', " " + Trim(sRemarks)},
                                    {'d', IntToStr(iStored)},
                                    {'a', IntToStr(iAdded)},
                                    {'u', IntToStr(iUpdated)}}),
          iNotImported > 0 ? TImportOutcome::ioPartial : TImportOutcome::ioRemarks};
}

// What the resource file added and updated.
std::string ResourceCountsText(const TdmData& dm, const TResourceImportCounts& counts) {
  const std::string sLabel =
      dm.GetLangLabel("STR_IMPORT_RESOURCE_COUNTS", "Ressources : %a ressource(s) ajoutée(s), %u mise(s) à jour.");
  return FillPlaceholders(sLabel, {{'a', IntToStr(counts.iAdded)}, {'u', IntToStr(counts.iUpdated)}});
}

// Each vehicle updated (its old and new name) with the tours that its new capacity no longer
// holds, on lines of their own.
std::string ResourceUpdatesText(const TdmData& dm, const TResourceImportCounts& counts) {
  const std::string sUpdated = dm.GetLangLabel("STR_IMPORT_RESOURCE_UPDATED", "Ressource %d mise à jour : %o → %n.");
  const std::string sOver = dm.GetLangLabel("STR_IMPORT_RESOURCE_OVER_CAPACITY",
                                            "Tournée(s) de %n que sa capacité de %c ne tient plus : %t.");
  std::string s;
  const auto line = [&s](const std::string& sLine) { s += (s.empty() ? "" : "\n") + sLine; };
  for (const TResourceUpdate& u : counts.aUpdated) {
    line(FillPlaceholders(sUpdated, {{'d', IntToStr(u.iId)}, {'o', u.sOldLabel}, {'n', u.sNewLabel}}));
    if (u.aToursOverCapacity.empty()) continue;
    std::string sTours;
    for (const std::string& sTour : u.aToursOverCapacity) sTours += (sTours.empty() ? "" : ", ") + sTour;
    line(FillPlaceholders(sOver, {{'n', u.sNewLabel}, {'c', IntToStr(u.iCapacity)}, {'t', sTours}}));
  }
  return s;
}

}  // namespace

TPlanifImportController::TPlanifImportController(TdmData& dm, TMode mode, TPlanifImportSteps steps,
                                                 TPlanifImportWindow& window)
    : dm_(dm), mode_(mode), steps_(std::move(steps)), window_(window) {
  if (mode_ == imNew) {
    // The new planification is the working run's row filled anew; read when it exists.
    own_ = std::make_unique<TPlanifSimu>();
    if (!own_->LoadFromDB(kWorkingTicketId, dm_.MainDb())) own_->iTicketId = -1;
    dtExec = Date() + 1;
  }
}

TPlanifImportController::~TPlanifImportController() = default;

TPlanifSimu* TPlanifImportController::Planif() const {
  TPlanifSimu* selected = dm_.WorkingSet.PSSelected();
  if (mode_ == imSelected) return selected;
  return selected && selected->iTicketId == kWorkingTicketId ? selected : own_.get();
}

bool TPlanifImportController::Failed() const {
  for (const std::string& s : aFailedStages)
    if (s == "Insertion en base" || s == "Ressources" || s == "Etapes") return true;
  return false;
}

TFileAnalysis TPlanifImportController::AnalysePlanifFile(const std::string& sFile) { return Analyse(sFile, true); }

TFileAnalysis TPlanifImportController::AnalyseResourceFile(const std::string& sFile) { return Analyse(sFile, false); }

TFileAnalysis TPlanifImportController::Analyse(const std::string& sFile, bool bSteps) {
  TFileAnalysis a;
  const std::vector<std::string> lines = ReadImportLines(sFile);
  if (!lines.empty()) DetectImportSeparator(lines[0], sSep, a.sSepLabel);
  a.sCount = lines.empty() ? std::string("Fichier vide") : IntToStr(DataRecordCount(lines, SeparatorOf(sSep)));
  (bSteps ? sStepSep : sResourceSep) = sSep;
  (bSteps ? sStepFileName : sResourceFileName) = sFile;
  TPlanifSimu* PS = Planif();
  if (!PS) {
    a.sControl = "Aucune planification sélectionnée.";
    return a;
  }
  (bSteps ? PS->sSrcFileName : PS->sSrcResourceFileName) = sFile;
  PS->sSeparator = sSep;
  std::string sError;
  a.sControl = CheckHeader(*PS, sFile, bSteps, sSep, sError) ? std::string(kSyntaxOk) : sError;
  return a;
}

bool TPlanifImportController::CheckHeader(const TPlanifSimu& PS, const std::string& sFile, bool bSteps,
                                          const std::string& sSep, std::string& sError) const {
  const std::unique_ptr<TPlanifSimu> probe = CheckRecord(PS, sFile, bSteps, sSep);
  if (bSteps) {
    int iFrom = dm_.iDateFrom, iTo = dm_.iDateTo;
    return steps_.ImportSteps(*probe, iFrom, iTo, true, sError, nullptr, nullptr);
  }
  return steps_.ImportResources(*probe, true, sError, nullptr);
}

void TPlanifImportController::Progress(const std::string& sText) { window_.ShowProgressText(sText); }

void TPlanifImportController::Stage(const std::string& sName, bool bOk, const std::string& sOk,
                                    const std::string& sFailed, TImportOutcome eNotOk) {
  Progress(bOk ? sOk : sFailed);
  if (!bOk) NotWhole(sName, sFailed, eNotOk);
}

void TPlanifImportController::NotWhole(const std::string& sName, const std::string& sText, TImportOutcome eEnd) {
  aFailedStages.push_back(sName);
  aFailureTexts.push_back(sText);
  eOutcome = std::max(eOutcome, eEnd);
}

void TPlanifImportController::FillNewPlanif(TPlanifSimu& PS, bool bRowExists) {
  PS.sName = sPlanifName;
  PS.dtBeginPlanification = dtExec;
  PS.sSeparator = sSep;
  // The working run's row takes the name and the day; its limits and state stay.
  if (bRowExists) return;
  if (PS.iTicketId == -1) PS.iTicketId = dm_.GetNextTicketId();
  PS.iNbResource = 0;
  PS.iQuantityMax = 1000;
  PS.iNbTourVisiteMax = 100;
  PS.iTourDurationMax = 720;
  PS.iQualityMin = 80;
  PS.iState = pssCreated;
  PS.sDataUser.clear();
}

bool TPlanifImportController::Validate() {
  iResult = 0;
  aFailedStages.clear();
  aFailureTexts.clear();
  eOutcome = TImportOutcome::ioDone;
  bStepsImported = false;
  iResourcesAdded = iResourcesUpdated = 0;
  // The range shown: its last day is the day before the data module's end bound. Steps without
  // dates take it, so that an import never moves the range by itself.
  FiNewDateFrom = dm_.iDateFrom;
  FiNewDateTo = std::max(dm_.iDateFrom, dm_.iDateTo - 1);
  const bool bSteps = !sStepFileName.empty(), bResources = !sResourceFileName.empty();
  if (mode_ == imSelected && !bSteps && !bResources) {
    ShowMessage(kNoFileChosen);
    return false;
  }
  TPlanifSimu* PS = Planif();
  if (!PS) {
    ShowMessage("Vous devez sélectionner une planification.");
    return false;
  }
  // Each chosen file's header first. A file refused is not imported and its name is not
  // written; in the import window, files all refused change nothing (not the planification's
  // row, its state nor its files) and the window stays open.
  std::string sStepHeaderError, sResourceHeaderError;
  const bool bResourcesOk =
      bResources && CheckHeader(*PS, sResourceFileName, false, sResourceSep, sResourceHeaderError);
  const bool bStepsOk = bSteps && CheckHeader(*PS, sStepFileName, true, sStepSep, sStepHeaderError);
  const std::string sResourcesRefused = "Ressources : importation échouée - " + sResourceHeaderError;
  const std::string sStepsRefused = "Etapes : importation échouée - " + sStepHeaderError;
  // The working run's row exists most often: it is updated, never inserted a second time. A file
  // refused keeps the names the row holds, whatever its analysis put in the record.
  TPlanifSimu stored;
  const bool bRowExists = PS->iTicketId != -1 && stored.LoadFromDB(PS->iTicketId, dm_.MainDb());
  if (bSteps && !bStepsOk) {
    PS->sSrcFileName = bRowExists ? stored.sSrcFileName : std::string();
    PS->sDstFileName = bRowExists ? stored.sDstFileName : std::string();
  }
  if (bResources && !bResourcesOk) {
    PS->sSrcResourceFileName = bRowExists ? stored.sSrcResourceFileName : std::string();
    PS->sDstResourceFileName = bRowExists ? stored.sDstResourceFileName : std::string();
  }
  if (mode_ == imSelected && !bStepsOk && !bResourcesOk) {
    if (bResources) Stage("Ressources", false, {}, sResourcesRefused);
    if (bSteps) Stage("Etapes", false, {}, sStepsRefused);
    ShowMessage(ImportOutcomeText(aFailureTexts, eOutcome, false));
    return false;
  }
  THourglass hourglass;
  iResult = 1;
  std::string sResourceCounts;
  {
    TWorkingGuard working(bWorking_, window_);
    if (bStepsOk || !bSteps) {
      PS->sSrcFileName = sStepFileName;
      PS->sDstFileName = ImportCopy(dm_, sStepFileName);
    }
    if (bResourcesOk || !bResources) {
      PS->sSrcResourceFileName = sResourceFileName;
      PS->sDstResourceFileName = ImportCopy(dm_, sResourceFileName);
    }
    if (mode_ == imNew) FillNewPlanif(*PS, bRowExists);
    Progress("Insertion en base de données");
    const bool bStored = bRowExists ? PS->UpdateToDB(dm_.MainDb()) : PS->InsertIntoDB(dm_.MainDb());
    Stage("Insertion en base", bStored, "Insertion en base réussie", "Insertion en base échouée");

    if (bResources) {
      Progress("Ressources : importation en cours");
      std::string sError = sResourceHeaderError;
      TResourceImportCounts counts;
      bool bOk = bResourcesOk;
      std::string sFailed = sResourcesRefused;
      TImportOutcome eEnd = TImportOutcome::ioFailed;
      if (bOk) {
        // Each file is read with the separator found in it.
        PS->sSeparator = sResourceSep;
        bOk = steps_.ImportResources(*PS, false, sError, &counts) && PS->iState != pssError;
        iResourcesAdded = counts.iAdded;
        iResourcesUpdated = counts.iUpdated;
        if (!bOk) {
          sFailed = "Ressources : importation échouée - " + (sError.empty() ? PS->sError : sError);
        } else if (!PS->sError.empty()) {
          // Lines refused or not stored stand in the run's error: the stage says once what it
          // stored and which lines it left.
          bOk = false;
          const TStageRemarks remarks = StageRemarks(dm_, kResourceRemarks, sResourceFileName, sResourceSep, PS->sError,
                                                     0, counts.iAdded, counts.iUpdated);
          sFailed = remarks.sText;
          eEnd = remarks.eEnd;
          if (eEnd != TImportOutcome::ioFailed) sResourceCounts = ResourceUpdatesText(dm_, counts);
        } else {
          const std::string sUpdates = ResourceUpdatesText(dm_, counts);
          sResourceCounts = ResourceCountsText(dm_, counts) + (sUpdates.empty() ? "" : "\n" + sUpdates);
        }
      }
      Stage("Ressources", bOk, "Ressources : importation réussie", sFailed, eEnd);
    }
    if (bSteps) {
      Progress("Etapes : importation en cours");
      std::string sError = sStepHeaderError;
      std::string sFailed = sStepsRefused;
      int iFrom = FiNewDateFrom, iTo = FiNewDateTo;
      bool bOk = bStepsOk;
      TImportOutcome eEnd = TImportOutcome::ioFailed;
      if (bOk) {
        PS->sSeparator = sStepSep;
        bOk = steps_.ImportSteps(*PS, iFrom, iTo, false, sError, nullptr, nullptr);
        if (!bOk) {
          sFailed = "Etapes : importation échouée - " + sError;
        } else if (PS->iState == pssError) {
          // A header without its required columns is reported in the run's state, not the result.
          bOk = false;
          sFailed = "Etapes : importation échouée - " + PS->sError;
        } else {
          bStepsImported = true;
          FiNewDateFrom = iFrom;
          FiNewDateTo = iTo;
          // Lines refused, dates moved, quotes read as they stand: the run's error text says which.
          if (!PS->sError.empty()) {
            bOk = false;
            const TStageRemarks remarks =
                StageRemarks(dm_, kStepRemarks, sStepFileName, sStepSep, PS->sError, PS->iNbReaded);
            sFailed = remarks.sText;
            eEnd = remarks.eEnd;
          }
        }
      }
      Stage("Etapes", bOk, "Etapes : importation réussie", sFailed, eEnd);
    }
    Progress("Géocodage en cours");
    Stage("Géocodage", steps_.GeocodePlanif(*PS), "Géocodage terminé", "Géocodage terminé avec échec");
    if (mode_ == imSelected && (dm_.bTryToLinkStepToClient || dm_.bCreateClientImportingStep) &&
        !steps_.GeocodeClients())
      NotWhole("Géocodage des clients", "Géocodage des clients terminé avec échec", TImportOutcome::ioFailed);
    const bool bPositions = steps_.UpdateStepsResourcePosition(*PS);
    if (mode_ == imNew) {
      Stage("Mise à jour des étapes", bPositions, "Mise à jour des étapes terminée",
            "Mise à jour des étapes terminée avec échec");
    } else if (!bPositions) {
      NotWhole("Mise à jour des étapes", "Mise à jour des étapes terminée avec échec", TImportOutcome::ioFailed);
    }
    // The geocoding worked on a record of its own; a row that was never stored is not another's.
    if (bStored) PS->LoadFromDB(PS->iTicketId, dm_.MainDb());
  }
  ShowMessage(ImportOutcomeText(aFailureTexts, eOutcome, mode_ == imNew, sResourceCounts));
  return true;
}

int TPlanifImportController::StoredProgress() const {
  const TPlanifSimu* PS = Planif();
  if (!PS) return -1;
  TPlanifSimu stored;
  return stored.LoadFromDB(PS->iTicketId, dm_.MainDb()) ? stored.iInProgress : -1;
}

}  // namespace tarnivo
