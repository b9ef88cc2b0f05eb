#include "data/import_planif.h"

#include <exception>

#include "data/d_data.h"
#include "data/import_resources.h"
#include "data/import_files.h"
#include "data/import_steps.h"
#include "data/u_planif_geocode.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/files.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// Switches the working state off whatever ends the import.
class TWorkingGuard {
public:
  TWorkingGuard(bool& bWorking, const std::function<void(bool)>& set) : bWorking_(bWorking), set_(set) {
    bWorking_ = true;
    if (set_) set_(true);
  }
  ~TWorkingGuard() {
    bWorking_ = false;
    if (set_) set_(false);
  }
  TWorkingGuard(const TWorkingGuard&) = delete;
  TWorkingGuard& operator=(const TWorkingGuard&) = delete;

private:
  bool& bWorking_;
  const std::function<void(bool)>& set_;
};

std::string ImportCopy(const TdmData& dm, const std::string& sFile) {
  return sFile.empty() ? std::string() : IncludeTrailingPathDelimiter(dm.sDirectoryImport) + ExtractFileName(sFile);
}

}  // namespace

TPlanifImportSteps DataModuleImportSteps(TdmData& dm) {
  TPlanifImportSteps s;
  s.ImportSteps = [&dm](TPlanifSimu& PS, int& iFirstDay, int& iLastDay, bool bCheckOnly, std::string& sError,
                        std::vector<int>* aStepIds, TResourceTourPairs* aResourceTours) {
    std::vector<std::string> ids;
    TResourceTourList pairs;
    // The header check runs without the options.
    const bool bOpt = !bCheckOnly;
    const bool bOk = ImportStepFile(PS, iFirstDay, iLastDay, bCheckOnly, bOpt && dm.bTryToLinkStepToClient,
                                    bOpt && dm.bUpdateClientDuration, bOpt && dm.bUpdateClientOpenHours,
                                    bOpt && dm.bGroupStep, bOpt && dm.bAddDurationGroupStep, dm.dDefaultDuration,
                                    sError, aStepIds ? &ids : nullptr, aResourceTours ? &pairs : nullptr);
    if (aStepIds)
      for (const std::string& sId : ids) aStepIds->push_back(StrToIntDef(sId, -1));
    if (aResourceTours)
      for (int i = 0; i < pairs.Count(); ++i) aResourceTours->emplace_back(pairs.GetItem(i)->sResCode, pairs.GetItem(i)->sTourCode);
    return bOk;
  };
  s.ImportResources = [](TPlanifSimu& PS, bool bCheckOnly, std::string& sError) {
    return ImportResourceFile(PS, bCheckOnly, sError);
  };
  s.GeocodePlanif = [&dm](const TPlanifSimu& PS) { return GeocodePlanifSimu(dm, PS, false); };
  s.GeocodeClients = [&dm] { return tarnivo::GeocodeClients(dm, false); };
  s.UpdateStepsResourcePosition = [](const TPlanifSimu& PS) { return tarnivo::UpdateStepsResourcePosition(PS); };
  return s;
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

std::string ImportOutcomeText(const std::vector<std::string>& aFailedStages, bool bNewPlanif) {
  if (aFailedStages.empty()) return bNewPlanif ? kNewPlanifDone : kImportDone;
  std::string s = bNewPlanif ? "La planification a été créée avec des erreurs :" : "L'importation a rencontré des erreurs :";
  for (std::size_t i = 0; i < aFailedStages.size(); ++i) s += (i ? ", " : " ") + aFailedStages[i];
  return s + ".";
}

TPlanifImportController::TPlanifImportController(TdmData& dm, TMode mode, TPlanifImportSteps steps)
    : dm_(dm), mode_(mode), steps_(std::move(steps)) {
  if (mode_ == imNew) {
    own_ = std::make_unique<TPlanifSimu>();
    own_->iTicketId = -1;
    dtExec = Date() + 1;
  }
}

TPlanifImportController::~TPlanifImportController() = default;

TPlanifSimu* TPlanifImportController::Planif() const {
  return mode_ == imNew ? own_.get() : dm_.WorkingSet.PSSelected();
}

TFileAnalysis TPlanifImportController::AnalysePlanifFile(const std::string& sFile) { return Analyse(sFile, true); }

TFileAnalysis TPlanifImportController::AnalyseResourceFile(const std::string& sFile) { return Analyse(sFile, false); }

TFileAnalysis TPlanifImportController::Analyse(const std::string& sFile, bool bSteps) {
  TFileAnalysis a;
  const std::vector<std::string> lines = ReadImportLines(sFile);
  a.sCount = lines.empty() ? std::string("Fichier vide") : IntToStr(static_cast<std::int64_t>(lines.size()) - 1);
  if (!lines.empty()) DetectImportSeparator(lines[0], sSep, a.sSepLabel);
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
  bool bOk = false;
  if (bSteps) {
    int iFrom = dm_.iDateFrom, iTo = dm_.iDateTo;
    bOk = steps_.ImportSteps && steps_.ImportSteps(*PS, iFrom, iTo, true, sError, nullptr, nullptr);
    if (!steps_.ImportSteps) sError = "Importation des étapes non disponible";
  } else {
    bOk = steps_.ImportResources && steps_.ImportResources(*PS, true, sError);
  }
  a.sControl = bOk ? std::string(kSyntaxOk) : sError;
  return a;
}

void TPlanifImportController::Progress(const std::string& sText) {
  if (ShowProgressText) ShowProgressText(sText);
}

void TPlanifImportController::Stage(const std::string& sName, bool bOk, const std::string& sOk,
                                    const std::string& sFailed) {
  Progress(bOk ? sOk : sFailed);
  if (!bOk) aFailedStages.push_back(sName);
}

void TPlanifImportController::FillNewPlanif() {
  TPlanifSimu& PS = *own_;
  if (PS.iTicketId == -1) PS.iTicketId = dm_.GetNextTicketId();
  PS.sName = sPlanifName;
  PS.dtBeginPlanification = dtExec;
  PS.iNbResource = 0;
  PS.iQuantityMax = 1000;
  PS.iNbTourVisiteMax = 100;
  PS.iTourDurationMax = 720;
  PS.iQualityMin = 80;
  PS.iState = pssCreated;
  PS.sSeparator = sSep;
  PS.sDataUser.clear();
}

bool TPlanifImportController::Validate() {
  iResult = 0;
  aFailedStages.clear();
  bStepsImported = false;
  FiNewDateFrom = dm_.iDateFrom;
  FiNewDateTo = dm_.iDateTo;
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
  THourglass hourglass;
  iResult = 1;
  {
    TWorkingGuard working(bWorking_, SetWorking);
    PS->sSrcFileName = sStepFileName;
    PS->sDstFileName = ImportCopy(dm_, sStepFileName);
    PS->sSrcResourceFileName = sResourceFileName;
    PS->sDstResourceFileName = ImportCopy(dm_, sResourceFileName);
    if (mode_ == imNew) FillNewPlanif();
    Progress("Insertion en base de données");
    const bool bStored = mode_ == imNew ? PS->InsertIntoDB() : PS->UpdateToDB();
    Stage("Insertion en base", bStored, "Insertion en base réussie", "Insertion en base échouée");

    if (bResources) {
      Progress("Ressources : importation en cours");
      // Each file is read with the separator found in it.
      PS->sSeparator = sResourceSep;
      std::string sError;
      // Lines that could not be stored stand in the run's error: that is no success either.
      const bool bOk = steps_.ImportResources(*PS, false, sError) && PS->iState != pssError && PS->sError.empty();
      if (!bOk && sError.empty()) sError = PS->sError;
      Stage("Ressources", bOk, "Ressources : importation réussie", "Ressources : importation échouée - " + sError);
    }
    if (bSteps) {
      Progress("Etapes : importation en cours");
      PS->sSeparator = sStepSep;
      std::string sError;
      int iFrom = FiNewDateFrom, iTo = FiNewDateTo;
      bool bOk = false;
      if (steps_.ImportSteps) {
        bOk = steps_.ImportSteps(*PS, iFrom, iTo, false, sError, nullptr, nullptr);
        // A header without its required columns is reported in the run's state, not the result.
        if (bOk && PS->iState == pssError) {
          bOk = false;
          sError = PS->sError;
        }
        bStepsImported = true;
        FiNewDateFrom = iFrom;
        FiNewDateTo = iTo;
        if (mode_ == imNew) {
          dm_.iDateFrom = iFrom;
          dm_.iDateTo = iTo;
        }
      } else {
        sError = "Importation des étapes non disponible";
      }
      Stage("Etapes", bOk, "Etapes : importation réussie", "Etapes : importation échouée - " + sError);
    }
    Progress("Géocodage en cours");
    Stage("Géocodage", steps_.GeocodePlanif(*PS), "Géocodage terminé", "Géocodage terminé avec échec");
    if (mode_ == imSelected && (dm_.bTryToLinkStepToClient || dm_.bCreateClientImportingStep) &&
        !steps_.GeocodeClients())
      aFailedStages.push_back("Géocodage des clients");
    const bool bPositions = steps_.UpdateStepsResourcePosition(*PS);
    if (mode_ == imNew)
      Stage("Mise à jour des étapes", bPositions, "Mise à jour des étapes terminée",
            "Mise à jour des étapes terminée avec échec");
    else if (!bPositions)
      aFailedStages.push_back("Mise à jour des étapes");
    // The geocoding worked on a record of its own; a row that was never stored is not another's.
    if (bStored) PS->LoadFromDB(PS->iTicketId);
  }
  ShowMessage(ImportOutcomeText(aFailedStages, mode_ == imNew));
  return true;
}

int TPlanifImportController::StoredProgress() const {
  const TPlanifSimu* PS = Planif();
  if (!PS) return -1;
  TPlanifSimu stored;
  return stored.LoadFromDB(PS->iTicketId) ? stored.iInProgress : -1;
}

}  // namespace tarnivo
