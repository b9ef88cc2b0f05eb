// The data module's start and end: temporary folder, service addresses, translations,
// connection strings, schema upgrade and the TBCONFIG settings read once at start.
#include <exception>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "Commun/connection_strings.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const.h"
#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "data/config_settings.h"
#include "data/db_compaction.h"
#include "data/schema_steps.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/db_health.h"
#include "platform/write_result.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

namespace {

constexpr const char* kTempDirError =
    "Vous n'avez pas tous les droits sur le répertoire d'installation de l'application. Certaines fonctionnalités "
    "du logiciel ne fonctionneront pas correctement. Contactez votre administrateur réseau afin d'étendre vos "
    "droits.";
constexpr const char* kIniReadFailure = "Echec de lecture fichier INI";
constexpr int kServiceLogKB = 4096;

std::string JetConnectionStringFor(const std::string& sDbFile) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ProgramFolder() + sDbFile + ";Persist Security Info=False";
}

// The connection string of a key; an empty one gets the database beside the program, written back.
std::string ReadOrDefault(TIniFile& ini, std::string_view sSection, std::string_view sKey, const std::string& sDbFile) {
  std::string s = ini.ReadString(sSection, sKey);
  if (s.empty()) {
    s = JetConnectionStringFor(sDbFile);
    ini.WriteString(sSection, sKey, s);
  }
  return s;
}

// A database made by a later version of the program holds a schema this one does not know: it is
// refused before anything is written to it, with one box naming it and both versions. One that
// cannot be read is left to the checks that follow, which say why.
bool IsOfKnownSchema(const std::string& sConnection, const std::string& sStem) {
  const std::string sDbFile = DatabaseFileOf(sConnection);
  if (sDbFile.empty() || !FileExists(ResolveFilePath(sDbFile))) return true;
  // Read only: a connection that may write would set the file's journal first.
  const std::string sReader = "Data Source=" + sDbFile + ";Mode=Read";
  int iVersion = 0;
  try {
    iVersion = SchemaVersion(sReader);
  } catch (const std::exception& e) {
    LogDataModuleError("DataModuleCreate", e);
    return true;
  }
  CloseDatabase(sReader);
  const int iKnown = ProgramSchemaVersion(sStem);
  if (iVersion <= iKnown) return true;
  DisplayErrorBox(
      fmt::format("La base de données {} est de la version {} de son schéma, faite par une version plus "
                  "récente de Tarnivo, qui ne connaît que les versions jusqu'à la {} : rien n'y a été "
                  "écrit, et Tarnivo va se fermer.",
                  sDbFile, iVersion, iKnown));
  return false;
}

}  // namespace

std::string ProgramSettingsFile() { return SettingsIniFile(SettingsBaseName(ExeName())); }

void TdmData::DataModuleCreate() {
  bCreated = true;
  CartoGMV3 = nullptr;
  bShowStepOnMap = true;
  bShowStepUnPlannedOnMap = true;
  bAllDataCleared = false;
  sOrvaneSchedulerIniFile.clear();
  bIsSchedulerPresent = false;

  FsTempDir = ProgramFolder() + "TEMP/";
  try {
    if (!DirectoryExists(FsTempDir) && !ForceDirectories(FsTempDir)) ShowMessage(kTempDirError);
  } catch (const std::exception&) {
    ShowMessage(kTempDirError);
  }

  {
    std::lock_guard lock(csPositionsLock);
    FUnitsAndLocations.clear();
  }
  sAccount.clear();
  sLogin.clear();
  sPwd.clear();
  sTTWAccount.clear();
  sTTWLogin.clear();
  sTTWPwd.clear();
  sTTWPrefix.clear();
  FiLastMsgIdLoaded = -1;
  FdtLastMsgChange = 0;
  FiLastAlertIdLoaded = -1;
  FiNbNewMsg = 0;
  bIsLOCWorking = bIsMSGWorking = bIsPLNWorking = bIsENTWorking = bIsALERTWorking = bIsDRIVERWorking = false;

  InitWebServices();

  bool bValid = false;
  FLangItems =
      std::make_unique<TLangItemList>(ResolveFileName(ProgramFolder(), ChangeFileExt(ExeName(), ".lng")), bValid);
  FslLangInFile.clear();
  SetActiveLanguage(FLangItems.get());
  if (!bValid) ShowMessage(FLangItems->GetLastErrorString());

  ReadIni();
  // Checked before anything is written to them: a file that is no database would first fail its
  // schema steps with a box of their own, and a later program's schema is not this one's.
  bDatabasesUsable_ = IsOfKnownSchema(MainConnectionString, "main") &&
                      IsOfKnownSchema(MatrixConnectionString, "matrix") && CheckDatabaseAtStart(MainConnectionString);
  if (!bDatabasesUsable_) return;
  UpdateDB();
  // The settings cache may hold the values of the database used before ReadIni.
  ClearConfigValues();

  WorkingSet.SetlPOI(std::make_unique<TPOIList>());
  WorkingSet.SetlCLIENT(std::make_unique<TClientList>());
  LoadProfil();
  ReadStartupSettings();

  std::string sXTour = kXTourDefaultAddress;
  try {
    sXTour =
        TIniFile(ProgramSettingsFile()).ReadString(kIniSectionWebServices, kIniKeyXTourAddress, kXTourDefaultAddress);
  } catch (const std::exception&) {
    WriteServiceLog(kIniReadFailure, kServiceLogKB);
  }
  SetUpXTourService(sXTour);
}

void TdmData::DataModuleDestroy() {
  bCreated = false;
  slProfils.clear();
  // Never through a link: a TEMP that is one, or a link inside it, leaves its target as it is.
  if (!FsTempDir.empty()) RemoveFolderTree(FsTempDir);
  CartoGMV3 = nullptr;
  WorkingSet.Clear();
  FLangItems.reset();
}

void TdmData::ReadIni() {
  try {
    TIniFile ini(ProgramSettingsFile());
    MainConnectionString = ReadOrDefault(ini, "Database", "ConnectionString", "TARNIVO.MDB");
    InseeConnectionString = ReadOrDefault(ini, "Database", "INSEEConnectionString", "INSEE.MDB");
    MatrixConnectionString = ReadOrDefault(ini, "Matrix", "ConnectionString", "ORVANE_MATRIX.MDB");
  } catch (const std::exception&) {
    WriteServiceLog(kIniReadFailure, kServiceLogKB);
  }
  SetDistTimeDatabases({MainConnectionString, MatrixConnectionString});
  SetEventLogDatabase(MainConnectionString);
  SetConfigDatabase(MainConnectionString);
}

namespace {

// The numbered schema steps that the database's version lacks, from the program folder's schema.
void ApplyProgramSchemaSteps(const std::string& sConnection, const std::string& sStem) {
  const std::string sDbFile = DatabaseFileOf(sConnection);
  if (sDbFile.empty() || !FileExists(ResolveFilePath(sDbFile))) return;
  try {
    ApplySchemaSteps(sConnection, ResolveFileName(ProgramFolder(), "resources/schema"), sStem);
  } catch (const std::exception& e) {
    LogDataModuleError("UpdateDB", e);
    int iVersion = 0;
    try {
      iVersion = SchemaVersion(sConnection);
    } catch (const std::exception&) {
      // the box still names the file and the step's reason
    }
    DisplayErrorBox(fmt::format("La base de données {} n'a pas pu être mise à jour au-delà de la version {} de son "
                                "schéma : ce qui y était enregistré est intact.",
                                sDbFile, iVersion),
                    TWriteResult::Detail(e));
  }
}

}  // namespace

void TdmData::UpdateDB() {
  ApplyProgramSchemaSteps(MainConnectionString, "main");
  ApplyProgramSchemaSteps(MatrixConnectionString, "matrix");
  const std::string sFile = ResolveFileName(ProgramFolder(), "RUNONCE.SQL");
  if (!FileExists(sFile)) return;
  try {
    // Whole or not at all: a script left half done, or one holding a transaction open that every
    // later write of the session would join and lose at the close, is worse than none.
    ExecScriptInTransaction(MainConnectionString, ReadTextFile(sFile));
  } catch (const std::exception& e) {
    // Kept for the next start: nothing of it is in the database.
    LogDataModuleError("UpdateDB", e);
    DisplayErrorBox(
        fmt::format("Le script de mise à jour {} n'a pas pu être appliqué : rien n'en a été enregistré, "
                    "il sera essayé de nouveau au prochain démarrage.",
                    sFile),
        IsRefusedTransactionStatement(e)
            ? "Le script ne peut ni ouvrir, ni terminer, ni marquer une transaction : il s'exécute tout entier "
              "dans une transaction qui lui est propre."
            : TWriteResult::Detail(e));
    return;
  }
  DeleteFile(sFile);
}

void TdmData::ReadStartupSettings() {
  // The TBCONFIG rows of the configuration's table that the module holds; the settings file's
  // rows are read with the file (ReadSettingsIni).
  for (const TConfigSetting& s : ConfigSettings())
    if (!s.sSection && HasMember(s)) LoadHeldSetting(*this, s, std::string());
}

std::string TdmData::GetLangLabel(const std::string& sId, const std::string& sDefault) const {
  return FLangItems ? FLangItems->GetItemLabelById(sId, sDefault) : sDefault;
}

}  // namespace tarnivo
