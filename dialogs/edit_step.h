#pragma once
// The step editor "Edition d'une étape": creates a step in the selected planification or edits
// one of the working set, with its read-only planning panel and its event history.
//
// The editor works on a copy: the list's step takes the copy's values only once the copy has
// been written, so a refused validation, a failed write or "Annuler" leave it as it was.
#include <memory>
#include <string>
#include <vector>

#include "Commun/color.h"
#include "dialogs/address_actions.h"
#include "dialogs/editor_fields.h"
#include "lists/list_columns.h"
#include "planning/u_planif_basis_client.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_step.h"

namespace tarnivo {

class TTourViews;

// One row of the history list: date, action, user entry and address.
struct TStepActionRow {
  int iActionId = -1;
  std::string sDate, sAction, sUserStatus, sAddress;
};

// The history list (lvActions): a row per action, its id the action's.
enum class TStepActionColumn { sacMark, sacDate, sacAction, sacUserStatus, sacAddress };
const TListColumns& StepActionColumns();
TListRows StepActionRows(const std::vector<TStepActionRow>& actions);

// An e-mail address: empty, or at least 6 characters holding both "@" and ".".
bool IsValidEmail(const std::string& s);

// "Valider" on a step that was deleted while the editor was open.
inline constexpr const char* kStepGone =
    "Cette étape n'existe plus : elle a été supprimée pendant que vous la modifiiez. Rien n'a été enregistré.";

class TEditStepPresenter {
public:
  // views: the working set it edits, the tours' colours and the language file's labels.
  TEditStepPresenter(TTourViews& views, TEditorServices& services, TAddressDialogs& dialogs, TPlanifDb db);

  // Creation mode with a new step of the selected planification, shown.
  void CreatePlanifDetail();
  // Edit mode on a copy of that step of the working set, shown.
  void EditPlanifDetail(TPlanifDetail& step);
  // Every control from Step; nothing without one.
  void displayPlanifDetail();
  void DisplayActions();
  // One more than the highest step number of the database (1 for none): the key is the table's.
  int GetNextStepId() const;
  // "Valider": the controls into the copy, the checks, the write; the list's step updated after
  // a successful write.
  TDialogAnswer btValidClick();
  // The step's client when it has one that exists; the caller opens the client editor on it.
  std::unique_ptr<TClientDetail> LoadCustomer() const;

  // The address actions on the step's panel; the score goes to the copy.
  std::string Geocode();
  bool ModifyCoordinates();
  void ShowOnMap();

  // The design's public fields. Step is the copy being edited.
  std::unique_ptr<TPlanifDetail> Step;
  bool bInsert = false;
  int iResult = 0;

  // Controls.
  std::string labId;
  std::string edCode, edLabel;
  bool cbPriority = false, cbActive = true;
  bool btnShowCustomer = false;  // enabled
  TAddressPanel address;         // edAddress in sStreet, edZC, edCity, edPays, the three labels
  std::string edContactName, edContactTel, edContactEmail;
  std::string edDescr, edMasterTour;
  int cbFlux = 1;  // 0 "Enlèvement", 1 "Livraison"
  std::string edQty;
  int dtpDuration = 0;  // minutes, a day or more too
  TDateTime dtpSooner = 0;
  int dtpLater = 0;  // minutes, 1440 the day's end
  TDateTime dtpValidFrom = 0, dtpValidTo = 0;
  // Planning panel.
  TColor shpTour = RGBToColor(255, 255, 255);
  std::string labResource, labTour, labOrdre, labelStart, labStatus;
  // History.
  std::string sActionsCaption = "  Actions (0)";
  std::vector<TStepActionRow> lvActions;

private:
  TTourViews& views_;
  TEditorServices& services_;
  TAddressDialogs& dialogs_;
  TPlanifDb db_;
  TPlanifDetail* target_ = nullptr;  // the working set's step in edit mode
};

}  // namespace tarnivo
