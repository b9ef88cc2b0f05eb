#include "dialogs/config_planif.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/config_settings.h"
#include "data/workstation_settings.h"
#include "platform/data_protection.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

using C = TConfigControls;

std::vector<std::string> LimitItems(int iCount) {
  std::vector<std::string> items{kConfigNoLimit};
  for (int i = 1; i <= iCount; ++i) items.push_back(std::to_string(i));
  return items;
}

}  // namespace

std::string CleanMissionMessageText(const std::string& sText) {
  std::string s;
  s.reserve(sText.size());
  for (char c : sText)
    if (c != ',' && c != '\r' && c != '\n') s += c;
  return Trim(s);
}

TConfigPlanifPresenter::TConfigPlanifPresenter(TdmData& dm, std::string sIniFile, std::function<void()> reloadData)
    : FsIniFile(std::move(sIniFile)), dm_(dm), reloadData_(std::move(reloadData)) {}

void TConfigPlanifPresenter::DisplaySettings() {
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  cbMaxTourItems = LimitItems(resources ? resources->Count() : 0);
  cbMaxStepItems = LimitItems(steps ? steps->Count() : 0);
  for (const TConfigSetting& s : ConfigSettings())
    if (s.bShownFromModule) ShowSetting(*this, s, HeldSetting(dm_, s));
}

void TConfigPlanifPresenter::ReadIni() {
  const TWorkstationSettings w = ReadWorkstationSettings(FsIniFile);
  sAccount = w.sAccount;
  sUser = w.sLogin;
  // An unreadable password is shown empty and kept as stored.
  sPassword = w.sPassword;
  bPasswordUnreadable_ = w.bPasswordUnreadable;
  sKeyFileError_ = w.bKeyFileUnreadable ? w.sPasswordError : std::string();

  lbCommandStatusMessages.clear();
  for (const auto& message : dm_.RefMissionMessage)
    lbCommandStatusMessages.push_back({message->sMessage, message->Action == mmaRegeocode});
}

void TConfigPlanifPresenter::ReadConfigTable() {
  for (const TConfigSetting& s : ConfigSettings())
    if (!s.bShownFromModule) ShowStoredSetting(*this, dm_, s, FsIniFile);
  edType = ReadPOITypeLabels().aLabels;
}

void TConfigPlanifPresenter::FormCreate() {
  sAccount.clear();
  sUser.clear();
  sPassword.clear();
  DisplaySettings();
  ReadIni();
  ReadConfigTable();
  // WEBFLEET without its whole identifier shows as no on-board system.
  if (rbIE == tesTomTom && (sAccount.empty() || sUser.empty() || (sPassword.empty() && !bPasswordUnreadable_)))
    rbIE = tesNone;
  tes = static_cast<TTypeEmbeddedSystem>(rbIE);
  edAccount = sAccount;
  edUser = sUser;
  edPassword = sPassword;
  MarkShown();
  // Typing the password again mends a lost key, not a key file that cannot be read.
  if (bPasswordUnreadable_ && !sKeyFileError_.empty())
    DisplayErrorBox("Le mot de passe TomTom WEBFLEET enregistré ne peut pas être lu : il est conservé tel quel.",
                    sKeyFileError_);
  else if (bPasswordUnreadable_)
    DisplayErrorBox("Le mot de passe TomTom WEBFLEET enregistré ne peut pas être lu avec la clé de protection " +
                    DataProtectionKeyFile() +
                    " : il est conservé tel quel. Saisissez-le de nouveau pour le remplacer.");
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
  const bool bEmptied = bSystemChosen && tes != tesTomTom;
  if (bEmptied || (tes == tesTomTom && Touched(&C::edAccount)))
    file.WriteString(ini::kTomTomConnect, ini::kAccount, sAccount);
  if (bEmptied || (tes == tesTomTom && Touched(&C::edUser)))
    file.WriteString(ini::kTomTomConnect, ini::kUserLogin, sUser);
  if (bEmptied)
    file.WriteString(ini::kTomTomConnect, ini::kPassword, "");
  else if (sProtectedPassword)
    file.WriteString(ini::kTomTomConnect, ini::kPassword, *sProtectedPassword);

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

  StoreSettings(
      true, [&](const TConfigSetting& s, const std::string& sText) { file.WriteString(s.sSection, s.sKey, sText); });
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
// The first failure is kept: its cause is the box's.
void Store(TWriteResult& stored, const std::string& sKey, const std::string& sValue) {
  TWriteResult written = WriteZYLConfigValue(sKey, sValue);
  if (stored && !written) stored = std::move(written);
}

}  // namespace

std::optional<std::string> TConfigPlanifPresenter::ChangedText(const TConfigSetting& s) const {
  // Only what the user changed: left as shown, a stored value stays as it is (also one the
  // control cannot show: an item no combo offers, "2" for a check box, no number), and a missing
  // key stays missing, its default applying as before.
  if (!SettingDiffers(*this, shown_, s)) return std::nullopt;
  return SettingText(*this, s);
}

void TConfigPlanifPresenter::StoreSettings(bool bInFile, const TSettingWrite& write) const {
  for (const TConfigSetting& s : ConfigSettings())
    if ((s.sSection != nullptr) == bInFile)
      if (const std::optional<std::string> sText = ChangedText(s)) write(s, *sText);
}

void TConfigPlanifPresenter::SetSettingMembers() {
  // The module follows what is written (a control that holds no value leaves it), and the
  // settings file's options what the window shows.
  for (const TConfigSetting& s : ConfigSettings()) {
    if (HasMember(s) && (s.sSection || ChangedText(s))) SetChosenSetting(dm_, *this, s);
  }
}

bool TConfigPlanifPresenter::btValidClick() {
  const THourglass hourglass;
  sAccount = edAccount;
  sUser = edUser;
  sPassword = edPassword;
  tes = static_cast<TTypeEmbeddedSystem>(rbIE);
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
  TWriteResult stored;
  StoreSettings(false, [&](const TConfigSetting& s, const std::string& sText) { Store(stored, s.sKey, sText); });
  WriteConfigTable(stored);
  // Every key as stored, so that what was saved shows at once (the window opened again, the
  // point-of-interest labels), not after the next start.
  FillConfigValues();
  // Each failed write is logged; the user learns that not all was kept.
  if (!stored) DisplayErrorBox("Les paramètres n'ont pas tous pu être enregistrés.", stored.Cause());
  SetDataModuleFields();
  iResult = 0;
  return true;
}

void TConfigPlanifPresenter::WriteConfigTable(TWriteResult& stored) {
  for (std::size_t i = 0; i < edType.size(); ++i)
    if (edType[i] != shown_.edType[i]) Store(stored, POITypeLabelKey(static_cast<int>(i)), Trim(edType[i]));
}

void TConfigPlanifPresenter::SetDataModuleFields() {
  SetSettingMembers();
  // As at start: WEBFLEET needs a password this user can read.
  if (tes == tesTomTom && sPassword.empty()) dm_.tesEmbeddedSystem = tesNone;
  dm_.sTTWAccount = sAccount;
  dm_.sTTWLogin = sUser;
  dm_.sTTWPwd = sPassword;
}

void TConfigPlanifPresenter::btnClearAllPlanifClick() {
  if (AskConfirmation("Confirmation",
                      "Etes-vous sûr de vouloir supprimer toutes les tournées ?\r\n"
                      "(Attention, cette opération est irréversible)"))
    ShowMessage(dm_.ClearAllPlanif() ? "Le traitement a été réalisé avec succès." : "Le traitement a échoué.");
  reloadData_();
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
  reloadData_();
}

}  // namespace tarnivo
