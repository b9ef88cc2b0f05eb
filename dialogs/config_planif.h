#pragma once
// The configuration window "Configuration": the workstation's options of the settings file, the
// planning, import and remote-optimisation keys of TBCONFIG and the matching data-module fields,
// so that a change takes effect without a restart; its page "Outils" runs three maintenance
// operations of the data module. The window binds its controls to this presenter's values.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/config_settings.h"
#include "data/d_data.h"
#include "dialogs/editor_fields.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/date_time.h"

namespace tarnivo {

inline constexpr std::array<const char*, 2> kConfigTriTabouItems = {"au plus tôt", "au plus tard"};
inline constexpr const char* kConfigNoLimit = "Pas de limite";
inline constexpr int kConfigPoiTypes = kPOITypeCount;
inline constexpr int kConfigPoiLabelLength = 30;

// One line of the driver messages' check list.
struct TConfigMessageLine {
  std::string sText;
  bool bChecked = false;  // regeocode on that message
  bool operator==(const TConfigMessageLine&) const = default;
};

// A driver message as the settings file can hold it: "," separates the message from its action
// and a line ends the value, so neither may be part of the text.
std::string CleanMissionMessageText(const std::string& sText);

// The window's controls as the presenter holds them: those of the settings table
// (data/config_settings.h), the point-of-interest labels, the WEBFLEET identifier and the driver
// messages.
struct TConfigControls : TSettingControls {
  // POI
  std::array<std::string, kConfigPoiTypes> edType;
  // Info. Emb
  std::string edAccount, edUser, edPassword;
  std::vector<TConfigMessageLine> lbCommandStatusMessages;
};

class TConfigPlanifPresenter : public TConfigControls {
public:
  // dm: the data module whose fields are shown and set; sIniFile: the workstation settings file;
  // reloadData: asks the main window to reload its working set (after the tools of "Outils").
  TConfigPlanifPresenter(TdmData& dm, std::string sIniFile, std::function<void()> reloadData);

  // The window opens: every control filled from the data module, the file and TBCONFIG. A stored
  // WEBFLEET password that this user's key cannot read is said once, in an error box.
  void FormCreate();
  // The controls as the user now sees them (FormCreate ends with it; the window calls it again
  // once its widgets are filled): a setting whose control still holds that at "Valider" is one
  // the user did not change, and keeps its stored value.
  void MarkShown();
  // The controls that show the data module's fields (the xTour page); the two limit combos
  // rebuilt from the working set.
  void DisplaySettings();

  // "Valider": false (the window stays open, nothing written) after the error box when WEBFLEET
  // is chosen without its full identifier or when the password typed cannot be protected (a
  // damaged key file); else what the user changed written, and only that, and true.
  bool btValidClick();

  // The xTour page's exclusions.
  void cbBalanceClick();
  void cbReducTourClick();
  void cbHourConstraintClick();
  bool BalanceTypeEnabled() const { return cbBalance; }

  // The driver messages' buttons; iSelected -1 for none.
  void btnAddMessageClick(const TInputBox& input);
  void btnDeleteMessageClick(int iSelected);

  // Page "Outils".
  void btnClearAllPlanifClick();
  void btnClearMatrixClick();
  void btnUpdateCustomerZipCodeClick();

  // ---- The design's public fields ----
  int iResult = 0;
  TTypeEmbeddedSystem tes = tesNone;
  std::string sAccount, sUser, sPassword;
  std::string FsIniFile;

private:
  void ReadIni();
  void ReadConfigTable();
  // The settings file's changed keys in one write; sProtectedPassword the WEBFLEET password to
  // store, when it is to be stored.
  void WriteIni(const std::optional<std::string>& sProtectedPassword);
  // The rows of the settings table kept in the settings file (bInFile), else in TBCONFIG: what
  // the user changed goes to write; then the module's members follow.
  using TSettingWrite = std::function<void(const TConfigSetting&, const std::string& sText)>;
  void StoreSettings(bool bInFile, const TSettingWrite& write) const;
  std::optional<std::string> ChangedText(const TConfigSetting& s) const;
  void SetSettingMembers();
  // The point-of-interest labels.
  void WriteConfigTable(TWriteResult& stored);
  void SetDataModuleFields();
  template <class T, class Controls>
  bool Touched(T Controls::*control) const {
    return this->*control != shown_.*control;
  }

  TdmData& dm_;
  const std::function<void()> reloadData_;
  TConfigControls shown_;
  // The stored WEBFLEET password does not decrypt: it is kept until the user types another.
  bool bPasswordUnreadable_ = false;
  // Why, when the key file itself is unreadable: the way to mend it.
  std::string sKeyFileError_;
};

}  // namespace tarnivo
