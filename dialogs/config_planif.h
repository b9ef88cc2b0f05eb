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

#include "data/d_data.h"
#include "dialogs/editor_fields.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/date_time.h"

namespace tarnivo {

// The items of the combos whose value is the item's text.
inline constexpr std::array<const char*, 10> kConfigTimeMachineItems = {"1", "2", "3", "4", "5", "10", "15", "20", "30", "60"};
inline constexpr std::array<const char*, 12> kConfigRetardItems = {"0",  "5",  "10", "15", "20", "30",
                                                                   "40", "45", "50", "60", "90", "120"};
inline constexpr std::array<const char*, 14> kConfigPenaliteItems = {"0",  "5",  "10", "15",  "20",  "30",  "40",
                                                                     "50", "60", "90", "120", "150", "180", "240"};
inline constexpr std::array<const char*, 13> kConfigCoefRetardItems = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",
                                                                       "1.7", "1.8", "1.9", "2.0", "2.5", "3.0"};
inline constexpr std::array<const char*, 2> kConfigTriTabouItems = {"au plus tôt", "au plus tard"};
// The ranks of the six optimisation priorities: the item index is the stored rank.
inline constexpr std::array<const char*, 7> kConfigPriorityItems = {"-", "1", "2", "3", "4", "5", "6"};
inline constexpr const char* kConfigNoLimit = "Pas de limite";
inline constexpr int kConfigPoiTypes = kPOITypeCount;
inline constexpr int kConfigPoiLabelLength = 30;
inline constexpr int kConfigBalanceImportanceDefault = 60;

// One line of the driver messages' check list.
struct TConfigMessageLine {
  std::string sText;
  bool bChecked = false;  // regeocode on that message
  bool operator==(const TConfigMessageLine&) const = default;
};

// A driver message as the settings file can hold it: "," separates the message from its action
// and a line ends the value, so neither may be part of the text.
std::string CleanMissionMessageText(const std::string& sText);

// The window's controls as the presenter holds them.
struct TConfigControls {
  // Affichage
  bool cbDisplayDEPOT = false;
  // Importation / exportation
  bool cbUpdateClientAlreadyPresent = false, cbLinkStepToClient = false, cbUpdateClientDuration = false,
       cbUpdateClientOpenHours = false, cbAutoCreateClientFromStep = false, cbGroupStep = false,
       cbAddDurationStep = false;
  std::string edDefaultDuration;
  // POI
  std::array<std::string, kConfigPoiTypes> edType;
  // Optimisation XTOUR; a combo index of -1 selects nothing.
  bool cbReducTour = false, cbOptimStep = false, cbHourConstraint = false;
  int cbMaxTimeMachine = -1;
  std::vector<std::string> cbMaxTourItems, cbMaxStepItems;
  int cbMaxTour = -1, cbMaxStep = -1;
  TDateTime dtpDuration = 0, dtpConduite = 0;  // times of day: the minutes
  std::string edDist, edDistFirstLast, edDistConsecutif;
  bool cbBalance = false;
  bool rbBalanceQuantity = false;  // else "en durée"
  int tbBalanceImportance = kConfigBalanceImportanceDefault;
  int cbPriorityNbVehi = -1, cbPriorityNbTour = -1, cbPriorityDureeTour = -1, cbPriorityConduite = -1,
      cbPriorityDistance = -1, cbPriorityUnplanned = -1;
  // Info. Emb
  TTypeEmbeddedSystem rbIE = tesNone;
  TTypeIdentifyMissionMode rbIdentifyMission = timmID;
  std::string edAccount, edUser, edPassword, edPrefix;
  std::vector<TConfigMessageLine> lbCommandStatusMessages;
  // Optimisation (a page no menu entry reaches, still read and written)
  bool cbAdjust = false, cbFinalAdjust = false;
  std::string edRayon;
  int cbRetard = -1, cbPenalite = -1, cbCoefRetard = -1, cbTriTabou = -1;
  bool cbBoucle = false;
};

class TConfigPlanifPresenter : public TConfigControls {
public:
  // dm: the data module whose fields are shown and set; sIniFile: the workstation settings file.
  TConfigPlanifPresenter(TdmData& dm, std::string sIniFile);

  // The window opens: every control filled from the data module, the file and TBCONFIG. A stored
  // WEBFLEET password that this user's key cannot read is said once, in an error box.
  void FormCreate();
  // The controls as the user now sees them (FormCreate ends with it; the window calls it again
  // once its widgets are filled): a setting whose control still holds that at "Valider" is one
  // the user did not change, and keeps its stored value.
  void MarkShown();
  // The xTour page from the data module; the two limit combos rebuilt from the working set.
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

  // Page "Outils"; ReloadData asks the main window to reload its working set.
  void btnClearAllPlanifClick();
  void btnClearMatrixClick();
  void btnUpdateCustomerZipCodeClick();
  std::function<void()> ReloadData;

  // ---- The design's public fields ----
  int iResult = 0;
  TTypeEmbeddedSystem tes = tesNone;
  TTypeIdentifyMissionMode timm = timmID;
  std::string sAccount, sUser, sPassword, sPrefix;
  std::string FsIniFile;

private:
  void ReadIni();
  void ReadConfigTable();
  // The settings file's changed keys in one write; sProtectedPassword the WEBFLEET password to
  // store, when it is to be stored.
  void WriteIni(const std::optional<std::string>& sProtectedPassword);
  // The import page's settings, then the point-of-interest labels and the xTour page's, each
  // with its data-module field; bStored goes false when a setting could not be written.
  void StoreTableSettings(bool& bStored);
  void WriteConfigTable(bool& bStored);
  void SetDataModuleFields();
  template <class T>
  bool Touched(T TConfigControls::*control) const {
    return this->*control != shown_.*control;
  }
  // A setting shown from the table: written unless the user left it as shown while the table
  // holds a value; true when written.
  bool StoreShown(bool& bStored, const char* sKey, bool bTouched, const std::string& sValue) const;

  TdmData& dm_;
  TConfigControls shown_;
  // The stored WEBFLEET password does not decrypt: it is kept until the user types another.
  bool bPasswordUnreadable_ = false;
  // Why, when the key file itself is unreadable: the way to mend it.
  std::string sKeyFileError_;
};

}  // namespace tarnivo
