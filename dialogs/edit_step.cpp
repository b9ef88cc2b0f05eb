/*
 * Runs the step editor on a copy of a step: fills the controls, then checks them, reads them back,
 * geocodes where needed and writes the copy. CreatePlanifDetail and EditPlanifDetail set the mode,
 * target_ and Step before displayPlanifDetail copies Step into the controls and loads the action
 * history. btValidClick goes the other way and touches the working set's step only after a
 * successful write. The copy also records what was shown, so a validity or duration left alone
 * keeps its exact stored value.
 */
#include "dialogs/edit_step.h"

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "data/tour_views.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {
constexpr TColor kWhite = RGBToColor(255, 255, 255);
}  // namespace

bool IsValidEmail(const std::string& s) {
  if (s.empty()) return true;
  return Utf8Length(s) >= 6 && s.find('@') != std::string::npos && s.find('.') != std::string::npos;
}

TEditStepPresenter::TEditStepPresenter(TTourViews& views, TEditorServices& services, TAddressDialogs& dialogs,
                                       TPlanifDb db)
    : views_(views), services_(services), dialogs_(dialogs), db_(std::move(db)) {}

int TEditStepPresenter::GetNextStepId() const { return NextStepId(db_); }

void TEditStepPresenter::CreatePlanifDetail() {
  bInsert = true;
  target_ = nullptr;
  Step = std::make_unique<TPlanifDetail>();
  Step->iId = GetNextStepId();
  if (const TPlanifSimu* ps = views_.WorkingSet.PSSelected()) Step->iTicketId = ps->iTicketId;
  Step->sCodePays = "F";
  Step->iBeginSooner = 480;
  Step->iBeginLater = 1080;
  Step->iFlux = 1;
  Step->sMasterTour.clear();
  Step->iQuantity = 100;
  Step->dDuration = 10;
  displayPlanifDetail();
  // Comes after displayPlanifDetail, which fills both pickers from Step and would overwrite
  // tomorrow's date.
  dtpValidFrom = dtpValidTo = Date() + 1;
}

// Keeps the address of the list's step, which must stay in place until btValidClick has copied
// into it.
void TEditStepPresenter::EditPlanifDetail(TPlanifDetail& step) {
  bInsert = false;
  target_ = &step;
  Step = std::make_unique<TPlanifDetail>(step);
  displayPlanifDetail();
}

void TEditStepPresenter::displayPlanifDetail() {
  if (!Step) return;
  const TPlanifDetail& s = *Step;
  labId = IntToStr(s.iId);
  btnShowCustomer = s.iClientId >= 0;
  cbPriority = s.iPriority == 1;
  cbActive = s.iActive == 1;
  edCode = s.sCode;
  edLabel = s.sLabel;
  // Number and street share one field; Trim removes the space left in front when there is no
  // number.
  address.sStreet = Trim(std::string(s.sNumAddress.str()) + " " + s.sAddress);
  address.sPostCode = s.sCodePostal;
  address.sCountry = s.sCodePays;
  address.sCity = s.sCity;
  edContactName = s.sContactName;
  edContactTel = s.sContactTel;
  edContactEmail = s.sContactEmail;
  edDescr = s.sDataUser;
  address.ShowPosition(s.dLati, s.dLongi, s.iGeocoded);
  // Zero counts as a delivery here, and validation stores it as 1.
  cbFlux = s.iFlux < 0 ? 0 : 1;
  edMasterTour = s.sMasterTour;
  edQty = IntToStr(s.iQuantity);
  dtpDuration = DurationField(s.dDuration);
  dtpSooner = MinutesToPicker(s.iBeginSooner);
  // Kept in minutes because a time of day cannot tell 1440 from 0: PickerMinutes would read the
  // day's end back as midnight.
  dtpLater = s.iBeginLater;
  dtpValidFrom = s.dtFrom;
  dtpValidTo = s.dtTo;

  const std::string sRes = s.sResCode.str();
  labResource = sRes;
  const TPlanifSimu* ps = views_.WorkingSet.PSSelected();
  const bool bVirtual = ps && ps->iVirtualResources == 1;
  // With virtual resources the code itself is shown; otherwise the label replaces it when the code
  // is found.
  if (!bVirtual)
    if (const TResourceDetail* r = ResourceOfCode(views_.WorkingSet.ResourcesSelected(), sRes)) labResource = r->sLabel;
  // An unplanned step has no tour to show, so the resource set just above is blanked along with
  // the tour, order and start.
  if (s.sTourCode.str() != kUnplannedCode) {
    labTour = s.sTourCode.str();
    shpTour = views_.getTourColor(sRes, s.sTourCode.str());
    labOrdre = IntToStr(s.iStepOrder);
    labelStart = DateTimeToStr(s.dtStart);
  } else {
    labTour.clear();
    labOrdre.clear();
    labResource.clear();
    labelStart.clear();
    shpTour = kWhite;
  }
  // The statuses are stored as the program's French words: shown in the chosen language.
  labStatus = TranslateText(s.sLastStatus);
  DisplayActions();
}

namespace {

using TStepActionTable = TColumnTable<TStepActionColumn, TStepActionRow>;

const TStepActionTable& StepActionTable() {
  using C = TStepActionColumn;
  using R = TStepActionRow;
  using K = TCompareKind;
  static const TStepActionTable table({
      {C::sacMark, "", K::ckText},
      {C::sacDate, "Date", K::ckText, [](const R& r) { return r.sDate; }},
      {C::sacAction, "Action", K::ckText, [](const R& r) { return r.sAction; }},
      {C::sacUserStatus, "Saisie utilisateur", K::ckText, [](const R& r) { return r.sUserStatus; }},
      {C::sacAddress, "Adresse", K::ckText, [](const R& r) { return r.sAddress; }},
  });
  return table;
}

}  // namespace

const TListColumns& StepActionColumns() { return StepActionTable().Columns(); }

TListRows StepActionRows(const std::vector<TStepActionRow>& actions) {
  return StepActionTable().Rows(actions, [](const TStepActionRow& a, int) { return a.iActionId; });
}

// Reads the history from the database at each call. Without a step the list is empty and the
// caption shows 0.
void TEditStepPresenter::DisplayActions() {
  lvActions.clear();
  TPlanifActionList actions;
  if (Step) actions.LoadFromDBFromStepID(Step->iId, db_);
  sActionsCaption = fmt::format("  Actions ({})", actions.Count());
  for (int i = 0; i < actions.Count(); ++i) {
    const TPlanifAction& a = *actions.GetItem(i);
    TStepActionRow row;
    row.iActionId = a.iId;
    row.sDate = FormatDateTime("dd/mm/yyyy hh:nn", a.dtDate);
    row.sAction = TranslateText(a.sStatus);
    row.sUserStatus = a.sUserStatus;
    // With an address id the text reads "[A1] 3 rue X, Lyon (F-69000)"; without one the bracketed
    // part is left out.
    row.sAddress = a.sAddressId.empty()
                       ? fmt::format("{}, {} ({}-{})", a.sAddress, a.sCity, a.sCountry, a.sZipCode)
                       : fmt::format("[{}] {}, {} ({}-{})", a.sAddressId, a.sAddress, a.sCity, a.sCountry, a.sZipCode);
    lvActions.push_back(std::move(row));
  }
}

// The email check comes after some of the fields have gone into Step, so a refusal leaves the copy
// changed but the list's step as it was.
TDialogAnswer TEditStepPresenter::btValidClick() {
  if (!Step) return {};
  TPlanifDetail& s = *Step;
  if (bInsert && !ReadTypedId(labId, s.iId)) return {};
  // The step may have been deleted meanwhile (a deletion file of the watched folder): an update
  // of no row would store nothing and say nothing.
  if (!bInsert) {
    // Loaded only to learn whether the row still exists; its values are not used. When it is gone,
    // the answer is true with iResult at 0, as there is nothing left to edit.
    TPlanifDetail stored;
    if (!stored.LoadFromDB(s.iTicketId, s.iId, db_)) {
      iResult = 0;
      DisplayErrorBox(views_.GetLangLabel("STR_STEP_GONE", kStepGone));
      return {true, {}};
    }
  }
  s.iPriority = cbPriority ? 1 : 0;
  s.iActive = cbActive ? 1 : 0;
  s.sCode = CleanTypedText(edCode);
  s.sLabel = CleanTypedText(edLabel);
  s.sCodePays = address.sCountry;
  s.sCodePostal = address.sPostCode;
  s.sCity = address.sCity;
  // The field shows the house number and the street: its whole text becomes the street, so the
  // number is not added in front again at the next opening.
  s.sAddress = address.sStreet;
  s.sNumAddress = std::string();
  s.sContactName = CleanTypedText(Trim(edContactName));
  s.sContactTel = CleanTypedText(Trim(edContactTel));
  s.sContactEmail = CleanTypedText(Trim(edContactEmail));
  if (!IsValidEmail(s.sContactEmail)) {
    DisplayErrorBox("L'adresse email saisie est invalide.");
    return {false, "edContactEmail"};
  }
  s.sDataUser = CleanTypedText(edDescr);
  s.iFlux = cbFlux == 0 ? -1 : 1;
  s.sMasterTour = Trim(edMasterTour);
  s.iQuantity = TextToIntDef(edQty, 0);

  int iSooner = PickerMinutes(dtpSooner);
  int iLater = dtpLater;
  if (iSooner < 0) iSooner = 0;
  // PickerMinutes rounds, so 23:59:40 gives 1440, which is turned into 0 here.
  if (iSooner >= 1440) iSooner = 0;
  // An end that is not after the start becomes the end of the day: 600 to 480 is stored as 600 to
  // 1440.
  if (iLater <= iSooner) iLater = 1440;
  s.iBeginSooner = iSooner;
  s.iBeginLater = iLater;
  // The pickers show days: a validity whose day the user left keeps its time (an order of the
  // scheduler is valid up to its hour), a day chosen is a whole day.
  const auto validity = [](TDateTime dtPicker, TDateTime dtShown) {
    // With day 5 at 14:00 shown, a picker left on day 5 gives day 5 at 14:00 back, and one moved
    // to day 6 gives day 6 at 00:00. The dates in s are still the stored ones when this is called.
    return DateOf(dtPicker) == DateOf(dtShown) ? dtShown : DateOf(dtPicker);
  };
  s.dtFrom = validity(dtpValidFrom, s.dtFrom);
  s.dtTo = validity(dtpValidTo, s.dtTo);
  s.dDuration = FieldDuration(dtpDuration, s.dDuration);

  address.ReadPosition(s.dLati, s.dLongi);
  // Geocode works on the panel, so the position is read again before the write.
  if (AwaitsGeocoding(s.dLati, s.dLongi)) {
    Geocode();
    address.ReadPosition(s.dLati, s.dLongi);
  }

  if (!WriteEditedCopy(
          bInsert, s.iId, [&] { return s.InsertRow(db_); }, [&] { return s.UpdateRow(db_); },
          "La création de l'étape a échoué.", "La mise à jour de l'étape a échoué.")) {
    iResult = 0;
    return {};
  }
  iResult = 1;
  if (target_) {
    // Must be worked out before the assignment below, after which both steps would be equal.
    const unsigned fields = SameOnMap(*target_, s) ? cfListed : cfEvery;
    *target_ = s;
    views_.WorkingSet.Changed(TWorkingSetPart::wspSteps, {s.iId}, fields);
  }
  return {true, {}};
}

// Null without a step, with a negative client id, when loading fails or when the loaded id is not
// positive. The caller owns the client returned.
std::unique_ptr<TClientDetail> TEditStepPresenter::LoadCustomer() const {
  if (!Step || Step->iClientId < 0) return nullptr;
  auto client = std::make_unique<TClientDetail>();
  if (!client->LoadFromDB(Step->iClientId, db_) || client->iId <= 0) return nullptr;
  return client;
}

std::string TEditStepPresenter::Geocode() {
  if (!Step) return {};
  return GeocodePanel(address, Step->iGeocoded, services_, dialogs_);
}

bool TEditStepPresenter::ModifyCoordinates() {
  if (!Step) return false;
  return ModifyPanelCoordinates(address, Step->iGeocoded, services_, dialogs_);
}

void TEditStepPresenter::ShowOnMap() { ShowPanelOnMap(address, services_); }

}  // namespace tarnivo
