#include "dialogs/config_planif.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "main/workstation_settings.h"
#include "planning/u_twtabu.h"
#include "platform/data_protection.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kDefaultRetardAdmissible = 10;
constexpr int kDefaultCoefLegerRetard = 20;  // tenths
constexpr int kDefaultStepDuration = 10;     // minutes, for a duration that is no integer
constexpr int kTriTabouLatest = 1;

// The six ranks of the optimisation: their key, combo and data-module field.
struct TPrioritySetting {
  const char* sKey;
  int TConfigControls::*combo;
  int TdmData::*field;
};
const TPrioritySetting kPriorities[] = {
    {"XTOUR_PRIORITY_NB_VEHICLE", &TConfigPlanifPresenter::cbPriorityNbVehi, &TdmData::iPriorityNbVehicle},
    {"XTOUR_PRIORITY_NB_TOUR", &TConfigPlanifPresenter::cbPriorityNbTour, &TdmData::iPriorityNbTour},
    {"XTOUR_PRIORITY_DURATION_TOUR", &TConfigPlanifPresenter::cbPriorityDureeTour, &TdmData::iPriorityDurationTour},
    {"XTOUR_PRIORITY_DURATION_DRIVING", &TConfigPlanifPresenter::cbPriorityConduite,
     &TdmData::iPriorityDurationDriving},
    {"XTOUR_PRIORITY_DISTANCE", &TConfigPlanifPresenter::cbPriorityDistance, &TdmData::iPriorityDistance},
    {"XTOUR_PRIORITY_UNPLANNED", &TConfigPlanifPresenter::cbPriorityUnplanned, &TdmData::iPriorityUnplanned},
};

template <std::size_t N>
int IndexOfText(const std::array<const char*, N>& items, const std::string& sText) {
  for (std::size_t i = 0; i < N; ++i)
    if (sText == items[i]) return static_cast<int>(i);
  return -1;
}

template <std::size_t N>
std::string TextOf(const std::array<const char*, N>& items, int iIndex) {
  return iIndex >= 0 && iIndex < static_cast<int>(N) ? items[static_cast<std::size_t>(iIndex)] : std::string();
}

// "1.5" -> 15: the coefficient items have one decimal.
int Tenths(const std::string& sItem) {
  std::string s = sItem;
  std::erase(s, '.');
  return StrToIntDef(s, 0);
}

int IndexInRange(int iValue, int iCount) { return iValue >= 0 && iValue < iCount ? iValue : -1; }

std::vector<std::string> LimitItems(int iCount) {
  std::vector<std::string> items{kConfigNoLimit};
  for (int i = 1; i <= iCount; ++i) items.push_back(std::to_string(i));
  return items;
}

bool IsOne(const char* sKey) { return GetZYLConfigValueAsInteger(sKey) == 1; }
const char* OneZero(bool b) { return b ? "1" : "0"; }

int Minutes(TDateTime dt) { return static_cast<int>(Round(dt * kMinsPerDay)); }

// A distance as typed: its integer, or 0 for what is none (the data module then keeps its value).
std::string DistanceText(const std::string& sTyped, int& iField) {
  int v = 0;
  if (!TryStrToInt(Trim(sTyped), v)) return "0";
  iField = v;
  return std::to_string(v);
}

}  // namespace

std::string CleanMissionMessageText(const std::string& sText) {
  std::string s;
  s.reserve(sText.size());
  for (char c : sText)
    if (c != ',' && c != '\r' && c != '\n') s += c;
  return Trim(s);
}

TConfigPlanifPresenter::TConfigPlanifPresenter(TdmData& dm, std::string sIniFile)
    : FsIniFile(std::move(sIniFile)), dm_(dm) {}

void TConfigPlanifPresenter::DisplaySettings() {
  cbReducTour = dm_.bReducTour;
  cbOptimStep = dm_.bOptimStep;
  cbHourConstraint = dm_.bUseHourConstraint;
  cbMaxTimeMachine = IndexOfText(kConfigTimeMachineItems, std::to_string(dm_.iNbMinuteTimeMachineMax));
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  cbMaxTourItems = LimitItems(resources ? resources->Count() : 0);
  cbMaxStepItems = LimitItems(steps ? steps->Count() : 0);
  cbMaxTour = IndexInRange(dm_.iNbMaxTour, static_cast<int>(cbMaxTourItems.size()));
  cbMaxStep = IndexInRange(dm_.iNbMaxStepPerTour, static_cast<int>(cbMaxStepItems.size()));
  dtpDuration = dm_.iDureeMax / kMinsPerDay;
  dtpConduite = dm_.iDureeMaxConduite / kMinsPerDay;
  edDist = std::to_string(dm_.iDistanceMax);
  edDistFirstLast = std::to_string(dm_.iDistanceMaxFirstLast);
  edDistConsecutif = std::to_string(dm_.iDistanceMaxConsecutif);
  cbBalance = dm_.bBalance;
  rbBalanceQuantity = dm_.iBalanceType != 0;
  tbBalanceImportance = dm_.iBalanceImportance;
  for (const TPrioritySetting& r : kPriorities)
    this->*r.combo = IndexInRange(dm_.*r.field, static_cast<int>(kConfigPriorityItems.size()));
}

void TConfigPlanifPresenter::ReadIni() {
  const TIniFile file(FsIniFile);
  const auto readInt = [&](const char* sSection, const char* sKey, int iDefault) {
    return StrToIntDef(Trim(file.ReadString(sSection, sKey)), iDefault);
  };
  timm = readInt(ini::kEmbeddedSystem, ini::kIdentifyMissionMode, timmID) == timmCode ? timmCode : timmID;
  const int iType = readInt(ini::kEmbeddedSystem, ini::kType, tesTomTom);
  tes = iType >= tesNone && iType <= tesTomTom ? static_cast<TTypeEmbeddedSystem>(iType) : tesNone;
  sAccount = file.ReadString(ini::kTomTomConnect, ini::kAccount);
  sUser = file.ReadString(ini::kTomTomConnect, ini::kUserLogin);
  bPasswordUnreadable_ = false;
  try {
    sPassword = UnprotectText(file.ReadString(ini::kTomTomConnect, ini::kPassword));
  } catch (const EDataProtectionError&) {
    // A lost or damaged key, or another user's value: shown empty, kept as stored.
    sPassword.clear();
    bPasswordUnreadable_ = true;
  }
  sPrefix = file.ReadString(ini::kTomTomConnect, ini::kPrefix);
  if (tes == tesTomTom && (sAccount.empty() || sUser.empty() || (sPassword.empty() && !bPasswordUnreadable_)))
    tes = tesNone;

  lbCommandStatusMessages.clear();
  for (const auto& message : dm_.RefMissionMessage)
    lbCommandStatusMessages.push_back({message->sMessage, message->Action == mmaRegeocode});

  edRayon = std::to_string(readInt(ini::kPlanification, ini::kRayonDepots, kDefaultRayonDepots));
  cbAdjust = readInt(ini::kPlanification, ini::kAdjustSuspect, 0) == 1;
  cbFinalAdjust = readInt(ini::kPlanification, ini::kAdjustSuspectFinal, 0) == 1;
  cbDisplayDEPOT = readInt(ini::kDisplay, ini::kFirstLastRoute, 0) == 1;
}

void TConfigPlanifPresenter::ReadConfigTable() {
  cbUpdateClientAlreadyPresent = IsOne("IMPORT_UPDATE_CLIENT_ALREADY_PRESENT");
  cbLinkStepToClient = IsOne("IMPORT_STEP_LINK_CLIENT");
  cbUpdateClientDuration = IsOne("IMPORT_UPDATE_CLIENT_DURATION");
  cbUpdateClientOpenHours = IsOne("IMPORT_UPDATE_CLIENT_OPEN_HOURS");
  cbAutoCreateClientFromStep = IsOne("IMPORT_STEP_AUTO_CREATE_CLIENT");
  cbGroupStep = IsOne("IMPORT_GROUP_STEP");
  // As the data module reads it: cumulated unless set to 0, a missing key included.
  cbAddDurationStep = GetZYLConfigValueAsInteger("IMPORT_STEP_ADD_DURATION") != 0;
  // -1 is "not set" (missing or no number), shown empty.
  const int iDuration = GetZYLConfigValueAsInteger("DEFAULT_STEP_DURATION_MINUTE");
  edDefaultDuration = iDuration == -1 ? std::string() : std::to_string(iDuration);

  const auto valueOr = [](const char* sKey, int iMissing) {
    const int v = GetZYLConfigValueAsInteger(sKey);
    return v == -1 ? iMissing : v;
  };
  cbRetard = IndexOfText(kConfigRetardItems, std::to_string(valueOr("TRNVO_RETARD_ADMISSIBLE", kDefaultRetardAdmissible)));
  // The optimiser's own default, so that the window shows what the ordering uses.
  cbPenalite = IndexOfText(kConfigPenaliteItems, std::to_string(valueOr("TRNVO_PENALITE_RETARD", kDefaultPenaliteRetard)));
  const int iCoef = valueOr("TRNVO_COEF_LEGER_RETARD", kDefaultCoefLegerRetard);
  cbCoefRetard = -1;
  for (std::size_t i = 0; i < kConfigCoefRetardItems.size(); ++i)
    if (Tenths(kConfigCoefRetardItems[i]) == iCoef) cbCoefRetard = static_cast<int>(i);
  // The stored index itself; a missing value selects "au plus tard".
  const int iTri = GetZYLConfigValueAsInteger("TRNVO_TABOU_TRI");
  cbTriTabou = iTri == 0 ? 0 : kTriTabouLatest;
  cbBoucle = GetZYLConfigValueAsInteger("ORVANE_ROUTE_FOR_TABU") <= 0;

  edType = ReadPOITypeLabels().aLabels;
}

void TConfigPlanifPresenter::FormCreate() {
  sAccount.clear();
  sUser.clear();
  sPassword.clear();
  sPrefix.clear();
  DisplaySettings();
  ReadIni();
  ReadConfigTable();
  rbIE = tes;
  rbIdentifyMission = timm;
  edAccount = sAccount;
  edUser = sUser;
  edPassword = sPassword;
  edPrefix = sPrefix;
  MarkShown();
  if (bPasswordUnreadable_)
    DisplayErrorBox("Le mot de passe TomTom WEBFLEET enregistré ne peut pas être lu avec la clé de protection " +
                    DataProtectionKeyFile() + " : il est conservé tel quel. Saisissez-le de nouveau pour le remplacer.");
}

int TConfigPlanifPresenter::TimeMachineMinutes() const {
  return StrToIntDef(TextOf(kConfigTimeMachineItems, cbMaxTimeMachine), 0);
}

void TConfigPlanifPresenter::MarkShown() { shown_ = static_cast<const TConfigControls&>(*this); }

void TConfigPlanifPresenter::cbBalanceClick() {
  if (cbBalance) cbReducTour = false;
}

void TConfigPlanifPresenter::cbReducTourClick() {
  if (cbReducTour) cbBalance = false;
}

void TConfigPlanifPresenter::cbHourConstraintClick() { cbReducTourClick(); }

void TConfigPlanifPresenter::btnAddMessageClick(const TInputBox& input) {
  const std::optional<std::string> answer =
      input("Ajouter un message", "Saisir le libellé du nouveau message (attention aux minuscules et majuscules)", "");
  if (!answer) return;
  const std::string sText = Trim(*answer);
  if (!sText.empty()) lbCommandStatusMessages.push_back({sText, false});
}

void TConfigPlanifPresenter::btnDeleteMessageClick(int iSelected) {
  if (iSelected < 0 || iSelected >= static_cast<int>(lbCommandStatusMessages.size())) return;
  const auto it = lbCommandStatusMessages.begin() + iSelected;
  if (AskConfirmation("Voulez-vous supprimer le message \"" + it->sText + "\" ?")) lbCommandStatusMessages.erase(it);
}

void TConfigPlanifPresenter::WriteIni() {
  TIniFile file(FsIniFile);
  // The WEBFLEET identifier: what the user changed. Leaving WEBFLEET empties it; left as shown it
  // keeps what the file holds, a password that does not decrypt included.
  const bool bSystemChosen = Touched(&TConfigControls::rbIE);
  if (bSystemChosen) file.WriteInteger(ini::kEmbeddedSystem, ini::kType, tes);
  file.WriteInteger(ini::kEmbeddedSystem, ini::kIdentifyMissionMode, timm);
  const bool bEmptied = bSystemChosen && tes != tesTomTom;
  if (bEmptied || (tes == tesTomTom && Touched(&TConfigControls::edAccount)))
    file.WriteString(ini::kTomTomConnect, ini::kAccount, sAccount);
  if (bEmptied || (tes == tesTomTom && Touched(&TConfigControls::edUser)))
    file.WriteString(ini::kTomTomConnect, ini::kUserLogin, sUser);
  if (bEmptied)
    file.WriteString(ini::kTomTomConnect, ini::kPassword, "");
  else if (tes == tesTomTom && Touched(&TConfigControls::edPassword))
    WriteTTWPassword(FsIniFile, sPassword);
  if (Touched(&TConfigControls::edPrefix)) file.WriteString(ini::kTomTomConnect, ini::kPrefix, sPrefix);

  dm_.RefMissionMessage.clear();
  file.EraseSection(ini::kMissionMessage);
  file.WriteInteger(ini::kMissionMessage, ini::kMessageNb, static_cast<int>(lbCommandStatusMessages.size()));
  int k = 0;
  for (const TConfigMessageLine& line : lbCommandStatusMessages) {
    ++k;
    const std::string sText = CleanMissionMessageText(line.sText);
    if (sText.empty()) continue;
    auto message = std::make_unique<TMissionMessage>();
    message->sMessage = sText;
    message->Action = line.bChecked ? mmaRegeocode : mmaNone;
    file.WriteString(ini::kMissionMessage, ini::kMessage + std::to_string(k),
                     sText + "," + std::to_string(static_cast<int>(message->Action)));
    dm_.RefMissionMessage.push_back(std::move(message));
  }

  file.WriteInteger(ini::kPlanification, ini::kRayonDepots, StrToIntDef(Trim(edRayon), kDefaultRayonDepots));
  file.WriteInteger(ini::kPlanification, ini::kAdjustSuspect, cbAdjust ? 1 : 0);
  file.WriteInteger(ini::kPlanification, ini::kAdjustSuspectFinal, cbFinalAdjust ? 1 : 0);
  file.WriteInteger(ini::kDisplay, ini::kFirstLastRoute, cbDisplayDEPOT ? 1 : 0);
}

namespace {

// One setting of the table; bStored goes false when it could not be written.
void Store(bool& bStored, const std::string& sKey, const std::string& sValue) {
  if (SetZYLConfigValue(sKey, sValue) != 0) bStored = false;
}

}  // namespace

bool TConfigPlanifPresenter::StoreShown(bool& bStored, const char* sKey, bool bTouched,
                                        const std::string& sValue) const {
  // Left as shown, the control may not be able to show what is stored (an item no combo offers,
  // "2" for a check box, no number): that stays. A missing key is written as shown.
  if (!bTouched && (!GetZYLConfigValue(sKey).empty() || sValue.empty())) return false;
  Store(bStored, sKey, sValue);
  return true;
}

bool TConfigPlanifPresenter::btValidClick() {
  const THourglass hourglass;
  sAccount = edAccount;
  sUser = edUser;
  sPassword = edPassword;
  sPrefix = edPrefix;
  tes = rbIE;
  // A stored password that cannot be read is still there until the user types another.
  const bool bPasswordKept = bPasswordUnreadable_ && !Touched(&TConfigControls::edPassword);
  if (tes != tesTomTom) {
    sAccount.clear();
    sUser.clear();
    sPassword.clear();
  } else if (sAccount.empty() || sUser.empty() || (sPassword.empty() && !bPasswordKept)) {
    DisplayErrorBox("Vérifiez l'identifiant TomTom WEBFLEET");
    return false;
  }
  timm = rbIdentifyMission;
  WriteIni();

  // The keys of the import and the ordering, which the cache then holds at once.
  bool bStored = true;
  using C = TConfigControls;
  const auto flag = [&](const char* sKey, bool C::*box, bool TdmData::*field) {
    if (StoreShown(bStored, sKey, Touched(box), OneZero(this->*box))) dm_.*field = this->*box;
  };
  flag("IMPORT_UPDATE_CLIENT_ALREADY_PRESENT", &C::cbUpdateClientAlreadyPresent, &TdmData::bUpdateClientAlreadyPresent);
  flag("IMPORT_STEP_LINK_CLIENT", &C::cbLinkStepToClient, &TdmData::bTryToLinkStepToClient);
  flag("IMPORT_GROUP_STEP", &C::cbGroupStep, &TdmData::bGroupStep);
  flag("IMPORT_UPDATE_CLIENT_DURATION", &C::cbUpdateClientDuration, &TdmData::bUpdateClientDuration);
  flag("IMPORT_UPDATE_CLIENT_OPEN_HOURS", &C::cbUpdateClientOpenHours, &TdmData::bUpdateClientOpenHours);
  if (StoreShown(bStored, "DEFAULT_STEP_DURATION_MINUTE", Touched(&C::edDefaultDuration), edDefaultDuration))
    dm_.dDefaultDuration = StrToIntDef(Trim(edDefaultDuration), kDefaultStepDuration);
  flag("IMPORT_STEP_AUTO_CREATE_CLIENT", &C::cbAutoCreateClientFromStep, &TdmData::bCreateClientImportingStep);
  flag("IMPORT_STEP_ADD_DURATION", &C::cbAddDurationStep, &TdmData::bAddDurationGroupStep);
  StoreShown(bStored, "TRNVO_PENALITE_RETARD", Touched(&C::cbPenalite), Trim(TextOf(kConfigPenaliteItems, cbPenalite)));
  StoreShown(bStored, "TRNVO_RETARD_ADMISSIBLE", Touched(&C::cbRetard), Trim(TextOf(kConfigRetardItems, cbRetard)));
  const std::string sCoef = TextOf(kConfigCoefRetardItems, cbCoefRetard);
  StoreShown(bStored, "TRNVO_COEF_LEGER_RETARD", Touched(&C::cbCoefRetard),
             sCoef.empty() ? std::string() : std::to_string(Tenths(sCoef)));
  StoreShown(bStored, "TRNVO_TABOU_TRI", Touched(&C::cbTriTabou),
             std::to_string(cbTriTabou < 0 ? kTriTabouLatest : cbTriTabou));
  // One box for two keys: left as shown, a pair the box cannot tell apart (a route without the
  // matrix) stays as it is.
  StoreShown(bStored, "ORVANE_ROUTE_FOR_TABU", Touched(&C::cbBoucle), cbBoucle ? "0" : "2");
  StoreShown(bStored, "ORVANE_USE_MATRIX_FOR_TABU", Touched(&C::cbBoucle), cbBoucle ? "0" : "1");
  FillConfigValues();
  WriteConfigTable(bStored);
  // Each failed write is logged; the user learns that not all was kept.
  if (!bStored) DisplayErrorBox("Les paramètres n'ont pas tous pu être enregistrés.");
  SetDataModuleFields();
  iResult = 0;
  return true;
}

void TConfigPlanifPresenter::WriteConfigTable(bool& bStored) const {
  using C = TConfigControls;
  // Read again at the cache's next reload.
  for (std::size_t i = 0; i < edType.size(); ++i)
    StoreShown(bStored, POITypeLabelKey(static_cast<int>(i)).c_str(), edType[i] != shown_.edType[i], Trim(edType[i]));
  // The xTour page shows the data module's fields: what the user left as shown is stored as the
  // module holds it, also where a control cannot show it (a time item or a limit no combo offers).
  const auto number = [&](const char* sKey, bool bTouched, int iShown, int iHeld) {
    Store(bStored, sKey, std::to_string(bTouched ? iShown : iHeld));
  };
  const auto flag = [&](const char* sKey, bool C::*box, bool bHeld) {
    Store(bStored, sKey, OneZero(Touched(box) ? this->*box : bHeld));
  };
  flag("XTOUR_REDUC_TOUR", &C::cbReducTour, dm_.bReducTour);
  flag("XTOUR_SWAP_STEP", &C::cbOptimStep, dm_.bOptimStep);
  flag("XTOUR_USE_HOURS_CONSTRAINTS", &C::cbHourConstraint, dm_.bUseHourConstraint);
  number("XTOUR_TIME_MACHINE", TimeMachineChosen(), TimeMachineMinutes(), dm_.iNbMinuteTimeMachineMax);
  number("XTOUR_NB_MAX_TOUR", Touched(&C::cbMaxTour), std::max(cbMaxTour, 0), dm_.iNbMaxTour);
  number("XTOUR_NB_MAX_STEP_PER_TOUR", Touched(&C::cbMaxStep), std::max(cbMaxStep, 0), dm_.iNbMaxStepPerTour);
  number("XTOUR_DURATION_MAX", Touched(&C::dtpDuration), Minutes(dtpDuration), dm_.iDureeMax);
  number("XTOUR_DURATION_MAX_DRIVING", Touched(&C::dtpConduite), Minutes(dtpConduite), dm_.iDureeMaxConduite);
  int iUnused = 0;
  Store(bStored, "XTOUR_DISTANCE_MAX", DistanceText(edDist, iUnused));
  Store(bStored, "XTOUR_DISTANCE_MAX_FIRST_LAST", DistanceText(edDistFirstLast, iUnused));
  Store(bStored, "XTOUR_DISTANCE_MAX_NEAR", DistanceText(edDistConsecutif, iUnused));
  flag("XTOUR_BALANCE", &C::cbBalance, dm_.bBalance);
  number("XTOUR_BALANCE_TYPE", Touched(&C::rbBalanceQuantity), rbBalanceQuantity ? 1 : 0, dm_.iBalanceType);
  number("XTOUR_BALANCE_IMPORTANCE", Touched(&C::tbBalanceImportance), tbBalanceImportance, dm_.iBalanceImportance);
  for (const TPrioritySetting& r : kPriorities)
    number(r.sKey, Touched(r.combo), std::max(this->*r.combo, 0), dm_.*r.field);
}

void TConfigPlanifPresenter::SetDataModuleFields() {
  using C = TConfigControls;
  // As at start: WEBFLEET needs a password this user can read.
  dm_.tesEmbeddedSystem = tes == tesTomTom && sPassword.empty() ? tesNone : tes;
  dm_.sTTWAccount = sAccount;
  dm_.sTTWLogin = sUser;
  dm_.sTTWPwd = sPassword;
  dm_.sTTWPrefix = sPrefix;
  dm_.timmIdentifyMissionMode = timm;

  // What the user left as shown keeps the module's value.
  const auto set = [&](auto C::*control, auto& field, auto value) {
    if (Touched(control)) field = value;
  };
  set(&C::cbReducTour, dm_.bReducTour, cbReducTour);
  set(&C::cbOptimStep, dm_.bOptimStep, cbOptimStep);
  set(&C::cbHourConstraint, dm_.bUseHourConstraint, cbHourConstraint);
  if (TimeMachineChosen()) dm_.iNbMinuteTimeMachineMax = TimeMachineMinutes();
  set(&C::cbMaxTour, dm_.iNbMaxTour, std::max(cbMaxTour, 0));
  set(&C::cbMaxStep, dm_.iNbMaxStepPerTour, std::max(cbMaxStep, 0));
  set(&C::dtpDuration, dm_.iDureeMax, Minutes(dtpDuration));
  set(&C::dtpConduite, dm_.iDureeMaxConduite, Minutes(dtpConduite));
  DistanceText(edDist, dm_.iDistanceMax);
  DistanceText(edDistFirstLast, dm_.iDistanceMaxFirstLast);
  DistanceText(edDistConsecutif, dm_.iDistanceMaxConsecutif);
  set(&C::cbBalance, dm_.bBalance, cbBalance);
  set(&C::rbBalanceQuantity, dm_.iBalanceType, rbBalanceQuantity ? 1 : 0);
  set(&C::tbBalanceImportance, dm_.iBalanceImportance, tbBalanceImportance);
  for (const TPrioritySetting& r : kPriorities) set(r.combo, dm_.*r.field, std::max(this->*r.combo, 0));

  dm_.FbAdjustSuspect = cbAdjust;
  dm_.FbAdjustSuspectFinal = cbFinalAdjust;
  dm_.FiRayonDepots = StrToIntDef(Trim(edRayon), kDefaultRayonDepots);
}

void TConfigPlanifPresenter::btnClearAllPlanifClick() {
  if (AskConfirmation("Confirmation", "Etes-vous sûr de vouloir supprimer toutes les tournées ?\r\n"
                                      "(Attention, cette opération est irréversible)"))
    ShowMessage(dm_.ClearAllPlanif() ? "Le traitement a été réalisé avec succès." : "Le traitement a échoué.");
  if (ReloadData) ReloadData();
}

void TConfigPlanifPresenter::btnClearMatrixClick() {
  if (AskConfirmation("Confirmation", "Etes-vous sûr de vouloir vider toute la matrice des itinéraires ?"))
    ShowMessage(dm_.ClearMatrix() ? "Traitement réalisé avec succès." : "Le traitement a échoué.");
}

void TConfigPlanifPresenter::btnUpdateCustomerZipCodeClick() {
  if (AskConfirmation("Confirmation",
                      "Etes-vous sûr de vouloir mettre à jour le code postal de tous les clients ?\r\n"
                      "(Le code postal sera déduit de la position issue du géocodage. Attention, cette opération "
                      "est irréversible)"))
    dm_.UpdateCustomerZipCode();
  if (ReloadData) ReloadData();
}

}  // namespace tarnivo
