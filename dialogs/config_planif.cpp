#include "dialogs/config_planif.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "Commun/config_keys.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/startup_settings.h"
#include "data/workstation_settings.h"
#include "platform/data_protection.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kTriTabouLatest = 1;

using C = TConfigControls;
using D = TdmData;

// How a control shows a start-up setting's value and gives the value the user chose.
enum class TShow {
  Box,        // checked for any value but 0; chosen 1 or 0
  Index,      // the item of the value's index; no selection chooses 0
  TimeItem,   // the item whose text is the value; no selection chooses nothing
  Minutes,    // a time of day of that many minutes
  Distance,   // the number as text; what is no integer chooses nothing and is stored as 0
  Slider,     // the value itself
  Duration,   // the number as text, empty when not set; the text is stored as typed
};

using TControl = std::variant<bool C::*, int C::*, std::string C::*, TDateTime C::*>;

// A control of the window bound to a row of the start-up table. The import page shows what
// TBCONFIG holds and writes only what the user changed or the table lacks; the xTour page shows
// the data module's fields and writes each of them.
struct TSettingControl {
  TStartupMember member;
  TControl control;
  TShow eShow;
  bool bFromTable;
  std::vector<std::string> C::*items = nullptr;  // an index's items; none: the priority ranks
};

const TSettingControl kSettingControls[] = {
    {&D::bUpdateClientAlreadyPresent, &C::cbUpdateClientAlreadyPresent, TShow::Box, true},
    {&D::bTryToLinkStepToClient, &C::cbLinkStepToClient, TShow::Box, true},
    {&D::bGroupStep, &C::cbGroupStep, TShow::Box, true},
    {&D::bUpdateClientDuration, &C::cbUpdateClientDuration, TShow::Box, true},
    {&D::bUpdateClientOpenHours, &C::cbUpdateClientOpenHours, TShow::Box, true},
    {&D::dDefaultDuration, &C::edDefaultDuration, TShow::Duration, true},
    {&D::bCreateClientImportingStep, &C::cbAutoCreateClientFromStep, TShow::Box, true},
    {&D::bAddDurationGroupStep, &C::cbAddDurationStep, TShow::Box, true},
    {&D::bReducTour, &C::cbReducTour, TShow::Box, false},
    {&D::bOptimStep, &C::cbOptimStep, TShow::Box, false},
    {&D::bUseHourConstraint, &C::cbHourConstraint, TShow::Box, false},
    {&D::iNbMinuteTimeMachineMax, &C::cbMaxTimeMachine, TShow::TimeItem, false},
    {&D::iNbMaxTour, &C::cbMaxTour, TShow::Index, false, &C::cbMaxTourItems},
    {&D::iNbMaxStepPerTour, &C::cbMaxStep, TShow::Index, false, &C::cbMaxStepItems},
    {&D::iDureeMax, &C::dtpDuration, TShow::Minutes, false},
    {&D::iDureeMaxConduite, &C::dtpConduite, TShow::Minutes, false},
    {&D::iDistanceMax, &C::edDist, TShow::Distance, false},
    {&D::iDistanceMaxFirstLast, &C::edDistFirstLast, TShow::Distance, false},
    {&D::iDistanceMaxConsecutif, &C::edDistConsecutif, TShow::Distance, false},
    {&D::bBalance, &C::cbBalance, TShow::Box, false},
    {&D::iBalanceType, &C::rbBalanceQuantity, TShow::Box, false},
    {&D::iBalanceImportance, &C::tbBalanceImportance, TShow::Slider, false},
    {&D::iPriorityNbVehicle, &C::cbPriorityNbVehi, TShow::Index, false},
    {&D::iPriorityNbTour, &C::cbPriorityNbTour, TShow::Index, false},
    {&D::iPriorityDurationTour, &C::cbPriorityDureeTour, TShow::Index, false},
    {&D::iPriorityDurationDriving, &C::cbPriorityConduite, TShow::Index, false},
    {&D::iPriorityDistance, &C::cbPriorityDistance, TShow::Index, false},
    {&D::iPriorityUnplanned, &C::cbPriorityUnplanned, TShow::Index, false},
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

int Minutes(TDateTime dt) { return static_cast<int>(Round(dt * kMinsPerDay)); }

bool Differs(const C& now, const C& shown, const TControl& control) {
  return std::visit([&](auto m) { return now.*m != shown.*m; }, control);
}

int ItemCount(const C& c, const TSettingControl& b) {
  return static_cast<int>(b.items ? (c.*b.items).size() : kConfigPriorityItems.size());
}

// The control shows a value; a duration shows -1, "not set", as nothing.
void Show(C& c, const TSettingControl& b, int v) {
  switch (b.eShow) {
    case TShow::Box:
      c.*std::get<bool C::*>(b.control) = v != 0;
      break;
    case TShow::Index:
      c.*std::get<int C::*>(b.control) = IndexInRange(v, ItemCount(c, b));
      break;
    case TShow::TimeItem:
      c.*std::get<int C::*>(b.control) = IndexOfText(kConfigTimeMachineItems, std::to_string(v));
      break;
    case TShow::Minutes:
      c.*std::get<TDateTime C::*>(b.control) = v / kMinsPerDay;
      break;
    case TShow::Distance:
      c.*std::get<std::string C::*>(b.control) = std::to_string(v);
      break;
    case TShow::Slider:
      c.*std::get<int C::*>(b.control) = v;
      break;
    case TShow::Duration:
      c.*std::get<std::string C::*>(b.control) = v == -1 ? std::string() : std::to_string(v);
      break;
  }
}

// The value the control holds for the module; none when it holds no value.
std::optional<int> Chosen(const C& c, const TSettingControl& b, const TStartupSetting& s) {
  switch (b.eShow) {
    case TShow::Box:
      return c.*std::get<bool C::*>(b.control) ? 1 : 0;
    case TShow::Index:
      return std::max(c.*std::get<int C::*>(b.control), 0);
    case TShow::TimeItem: {
      const int iIndex = c.*std::get<int C::*>(b.control);
      if (iIndex < 0) return std::nullopt;
      return StrToIntDef(TextOf(kConfigTimeMachineItems, iIndex), 0);
    }
    case TShow::Minutes:
      return Minutes(c.*std::get<TDateTime C::*>(b.control));
    case TShow::Distance: {
      int v = 0;
      if (!TryStrToInt(Trim(c.*std::get<std::string C::*>(b.control)), v)) return std::nullopt;
      return v;
    }
    case TShow::Slider:
      return c.*std::get<int C::*>(b.control);
    case TShow::Duration:
      return StrToIntDef(Trim(c.*std::get<std::string C::*>(b.control)), s.iDefault);
  }
  return std::nullopt;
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
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  cbMaxTourItems = LimitItems(resources ? resources->Count() : 0);
  cbMaxStepItems = LimitItems(steps ? steps->Count() : 0);
  for (const TSettingControl& b : kSettingControls)
    if (!b.bFromTable) Show(*this, b, HeldStartupValue(dm_, StartupSettingOf(b.member)));
}

void TConfigPlanifPresenter::ReadIni() {
  const TWorkstationSettings w = ReadWorkstationSettings(FsIniFile);
  timm = w.timm;
  tes = w.tes;
  sAccount = w.sAccount;
  sUser = w.sLogin;
  // An unreadable password is shown empty and kept as stored.
  sPassword = w.sPassword;
  bPasswordUnreadable_ = w.bPasswordUnreadable;
  sKeyFileError_ = w.bKeyFileUnreadable ? w.sPasswordError : std::string();
  sPrefix = w.sPrefix;
  if (tes == tesTomTom && (sAccount.empty() || sUser.empty() || (sPassword.empty() && !bPasswordUnreadable_)))
    tes = tesNone;

  lbCommandStatusMessages.clear();
  for (const auto& message : dm_.RefMissionMessage)
    lbCommandStatusMessages.push_back({message->sMessage, message->Action == mmaRegeocode});

  edRayon = std::to_string(w.iRayonDepots);
  cbAdjust = w.bAdjustSuspect;
  cbFinalAdjust = w.bAdjustSuspectFinal;
  cbDisplayDEPOT = w.bFirstLastRoute;
}

void TConfigPlanifPresenter::ReadConfigTable() {
  for (const TSettingControl& b : kSettingControls) {
    if (!b.bFromTable) continue;
    const TStartupSetting& s = StartupSettingOf(b.member);
    // -1 is "not set" (missing or no number): a duration shows it empty.
    Show(*this, b, b.eShow == TShow::Duration ? GetZYLConfigValueAsInteger(s.sKey) : ReadStartupSetting(s));
  }

  // The optimiser's own defaults, so that the window shows what the ordering uses.
  cbRetard = IndexOfText(kConfigRetardItems, std::to_string(GetZYLConfigValueAsIntegerOr(kRetardAdmissibleSetting,
                                                                                          kDefaultRetardAdmissible)));
  cbPenalite = IndexOfText(kConfigPenaliteItems, std::to_string(GetZYLConfigValueAsIntegerOr(kPenaliteRetardSetting,
                                                                                              kDefaultPenaliteRetard)));
  const int iCoef = GetZYLConfigValueAsIntegerOr(kCoefLegerRetardSetting, kDefaultCoefLegerRetard);
  cbCoefRetard = -1;
  for (std::size_t i = 0; i < kConfigCoefRetardItems.size(); ++i)
    if (Tenths(kConfigCoefRetardItems[i]) == iCoef) cbCoefRetard = static_cast<int>(i);
  // The stored index itself; a missing value selects "au plus tard".
  const int iTri = GetZYLConfigValueAsInteger(kTabouTriSetting);
  cbTriTabou = iTri == 0 ? 0 : kTriTabouLatest;
  cbBoucle = GetZYLConfigValueAsInteger(kRouteForTabuSetting) <= 0;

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
  // Typing the password again mends a lost key, not a key file that cannot be read.
  if (bPasswordUnreadable_ && !sKeyFileError_.empty())
    DisplayErrorBox("Le mot de passe TomTom WEBFLEET enregistré ne peut pas être lu : il est conservé tel quel.",
                    sKeyFileError_);
  else if (bPasswordUnreadable_)
    DisplayErrorBox("Le mot de passe TomTom WEBFLEET enregistré ne peut pas être lu avec la clé de protection " +
                    DataProtectionKeyFile() + " : il est conservé tel quel. Saisissez-le de nouveau pour le remplacer.");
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

void TConfigPlanifPresenter::WriteIni(const std::optional<std::string>& sProtectedPassword) {
  TIniFile file(FsIniFile);
  // Every key in one write: the file changes whole or not at all.
  file.BeginUpdate();
  // The WEBFLEET identifier: what the user changed. Leaving WEBFLEET empties it; left as shown it
  // keeps what the file holds, a password that does not decrypt included.
  const bool bSystemChosen = Touched(&C::rbIE);
  if (bSystemChosen) file.WriteInteger(ini::kEmbeddedSystem, ini::kType, tes);
  if (Touched(&C::rbIdentifyMission)) file.WriteInteger(ini::kEmbeddedSystem, ini::kIdentifyMissionMode, timm);
  const bool bEmptied = bSystemChosen && tes != tesTomTom;
  if (bEmptied || (tes == tesTomTom && Touched(&C::edAccount)))
    file.WriteString(ini::kTomTomConnect, ini::kAccount, sAccount);
  if (bEmptied || (tes == tesTomTom && Touched(&C::edUser)))
    file.WriteString(ini::kTomTomConnect, ini::kUserLogin, sUser);
  if (bEmptied)
    file.WriteString(ini::kTomTomConnect, ini::kPassword, "");
  else if (sProtectedPassword)
    file.WriteString(ini::kTomTomConnect, ini::kPassword, *sProtectedPassword);
  if (Touched(&C::edPrefix)) file.WriteString(ini::kTomTomConnect, ini::kPrefix, sPrefix);

  if (Touched(&C::lbCommandStatusMessages)) {
    file.EraseSection(ini::kMissionMessage);
    file.WriteInteger(ini::kMissionMessage, ini::kMessageNb, static_cast<int>(lbCommandStatusMessages.size()));
    int k = 0;
    for (const TConfigMessageLine& line : lbCommandStatusMessages) {
      ++k;
      const std::string sText = CleanMissionMessageText(line.sText);
      if (!sText.empty())
        file.WriteString(ini::kMissionMessage, ini::kMessage + std::to_string(k),
                         sText + "," + std::to_string(static_cast<int>(line.bChecked ? mmaRegeocode : mmaNone)));
    }
  }

  if (Touched(&C::edRayon))
    file.WriteInteger(ini::kPlanification, ini::kRayonDepots, StrToIntDef(Trim(edRayon), kDefaultRayonDepots));
  if (Touched(&C::cbAdjust)) file.WriteInteger(ini::kPlanification, ini::kAdjustSuspect, cbAdjust ? 1 : 0);
  if (Touched(&C::cbFinalAdjust)) file.WriteInteger(ini::kPlanification, ini::kAdjustSuspectFinal, cbFinalAdjust ? 1 : 0);
  if (Touched(&C::cbDisplayDEPOT)) file.WriteInteger(ini::kDisplay, ini::kFirstLastRoute, cbDisplayDEPOT ? 1 : 0);
  file.UpdateFile();

  if (Touched(&C::lbCommandStatusMessages)) {
    dm_.RefMissionMessage.clear();
    for (const TConfigMessageLine& line : lbCommandStatusMessages) {
      const std::string sText = CleanMissionMessageText(line.sText);
      if (sText.empty()) continue;
      auto message = std::make_unique<TMissionMessage>();
      message->sMessage = sText;
      message->Action = line.bChecked ? mmaRegeocode : mmaNone;
      dm_.RefMissionMessage.push_back(std::move(message));
    }
  }
}

namespace {

// One setting of the table; bStored goes false when it could not be written.
void Store(bool& bStored, const std::string& sKey, const std::string& sValue) {
  if (SetZYLConfigValue(sKey, sValue) != 0) bStored = false;
}

}  // namespace

bool TConfigPlanifPresenter::StoreShown(bool& bStored, const char* sKey, bool bTouched,
                                        const std::string& sValue) const {
  // Only what the user changed: left as shown, a stored value stays as it is (also one the
  // control cannot show: an item no combo offers, "2" for a check box, no number), and a missing
  // key stays missing, its default applying as before.
  if (!bTouched) return false;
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
  // The password is protected before anything is written: a key that cannot protect it (a key
  // file that cannot be read) leaves every setting as it was and the window open.
  std::optional<std::string> sProtectedPassword;
  if (tes == tesTomTom && Touched(&C::edPassword)) {
    try {
      sProtectedPassword = sPassword.empty() ? std::string() : ProtectText(sPassword);
    } catch (const EDataProtectionError& e) {
      DisplayErrorBox("Le mot de passe TomTom WEBFLEET n'a pas pu être protégé : aucun paramètre n'a été enregistré.",
                      e.what());
      return false;
    }
  }
  WriteIni(sProtectedPassword);

  // The keys of the import and the ordering, which the cache then holds at once.
  bool bStored = true;
  StoreTableSettings(bStored);
  StoreShown(bStored, kPenaliteRetardSetting, Touched(&C::cbPenalite), Trim(TextOf(kConfigPenaliteItems, cbPenalite)));
  StoreShown(bStored, kRetardAdmissibleSetting, Touched(&C::cbRetard), Trim(TextOf(kConfigRetardItems, cbRetard)));
  const std::string sCoef = TextOf(kConfigCoefRetardItems, cbCoefRetard);
  StoreShown(bStored, kCoefLegerRetardSetting, Touched(&C::cbCoefRetard),
             sCoef.empty() ? std::string() : std::to_string(Tenths(sCoef)));
  StoreShown(bStored, kTabouTriSetting, Touched(&C::cbTriTabou),
             std::to_string(cbTriTabou < 0 ? kTriTabouLatest : cbTriTabou));
  // One box for two keys: left as shown, a pair the box cannot tell apart (a route without the
  // matrix) stays as it is.
  StoreShown(bStored, kRouteForTabuSetting, Touched(&C::cbBoucle), cbBoucle ? "0" : "2");
  StoreShown(bStored, kUseMatrixForTabuSetting, Touched(&C::cbBoucle), cbBoucle ? "0" : "1");
  WriteConfigTable(bStored);
  // Every key as stored, so that what was saved shows at once (the window opened again, the
  // point-of-interest labels), not after the next start.
  FillConfigValues();
  // Each failed write is logged; the user learns that not all was kept.
  if (!bStored) DisplayErrorBox("Les paramètres n'ont pas tous pu être enregistrés.");
  SetDataModuleFields();
  iResult = 0;
  return true;
}

void TConfigPlanifPresenter::StoreTableSettings(bool& bStored) {
  for (const TSettingControl& b : kSettingControls) {
    if (!b.bFromTable) continue;
    const TStartupSetting& s = StartupSettingOf(b.member);
    const int v = *Chosen(*this, b, s);
    // A duration goes in as typed.
    const std::string sText =
        b.eShow == TShow::Duration ? this->*std::get<std::string C::*>(b.control) : std::to_string(v);
    if (StoreShown(bStored, s.sKey, Differs(*this, shown_, b.control), sText)) SetStartupValue(dm_, s, v);
  }
}

void TConfigPlanifPresenter::WriteConfigTable(bool& bStored) {
  for (std::size_t i = 0; i < edType.size(); ++i)
    StoreShown(bStored, POITypeLabelKey(static_cast<int>(i)).c_str(), edType[i] != shown_.edType[i], Trim(edType[i]));
  // The xTour page shows the data module's fields: what the user left as shown stays as the table
  // and the module hold it, also where a control cannot show it (a time item or a limit no combo
  // offers).
  for (const TSettingControl& b : kSettingControls) {
    if (b.bFromTable || !Differs(*this, shown_, b.control)) continue;
    const TStartupSetting& s = StartupSettingOf(b.member);
    const std::optional<int> chosen = Chosen(*this, b, s);
    if (b.eShow == TShow::Distance) {
      // What is no integer is stored as 0, the module keeping its value.
      Store(bStored, s.sKey, std::to_string(chosen.value_or(0)));
      if (chosen) SetStartupValue(dm_, s, *chosen);
      continue;
    }
    if (!chosen) continue;
    Store(bStored, s.sKey, std::to_string(*chosen));
    SetStartupValue(dm_, s, *chosen);
  }
}

void TConfigPlanifPresenter::SetDataModuleFields() {
  // As at start: WEBFLEET needs a password this user can read.
  dm_.tesEmbeddedSystem = tes == tesTomTom && sPassword.empty() ? tesNone : tes;
  dm_.sTTWAccount = sAccount;
  dm_.sTTWLogin = sUser;
  dm_.sTTWPwd = sPassword;
  dm_.sTTWPrefix = sPrefix;
  dm_.timmIdentifyMissionMode = timm;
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
