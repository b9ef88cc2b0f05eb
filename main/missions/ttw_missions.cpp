/*
 * Sends steps to vehicles as WEBFLEET orders, deletes those orders again and writes each outcome
 * into the step's status. A group command passes its checks, sorts the selected step list, makes
 * one blocking call per step or per tour, then announces the change to the working set and reports
 * failures through TMissionWindow. Tours are found as runs of neighbouring positions, so the sort
 * must come before Runs and the list must keep its order until the results are marked. Sending and
 * cancelling have to build the order id in the same way, since the deletion names the order by
 * that id alone.
 */
#include "main/missions/ttw_missions.h"

#include <climits>
#include <cmath>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_utc.h"
#include "data/d_data.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ttw_actions.h"

namespace tarnivo {

namespace {

constexpr std::size_t kOrderTextLength = 500;
constexpr const char* kSendCaption = "Envoi de missions";
constexpr const char* kCancelCaption = "Annulation d'envois";
constexpr const char* kNoPlanif = "Veuillez sélectionner une planification.";

bool IsOk(const TTTWResponse& answer) { return answer.ErrorId == "0"; }

// An order that WEBFLEET removed, or no longer holds.
bool IsDeleted(const TTTWResponse& answer) { return IsOk(answer) || answer.ErrorId == kTTWOrderUnknown; }

// A command's status on a step, written at once.
void WriteStatus(TPlanifDetail& step, const std::string& sStatus, const TPlanifDb& db) {
  // The three steps go together: text and date are set in memory first, then UpdateOnlyStatus
  // writes them. The date is the moment of the command on this machine, not a time given by
  // WEBFLEET.
  step.sLastStatus = sStatus;
  step.dtLastStatusChange = Now();
  (void)step.UpdateOnlyStatus(db);  // a failure is logged by the step; the command's report says what was sent
}

// The wait window of a command: one step of the bar per WEBFLEET call. The window repaints as
// the bar moves; nothing else runs meanwhile.
class TCommandProgress {
public:
  // A null window is accepted here and in Step, so a command runs the same without a bar.
  explicit TCommandProgress(int iTotal) : window_(CreateWaitWindow()) {
    if (!window_) return;
    window_->SetMessage("Envoi en cours...");
    // An empty command, such as a cancel that finds no run, gets a maximum of 1 so that the bar
    // never has a range of zero.
    window_->SetMaximum(iTotal > 0 ? iTotal : 1);
    window_->SetProgress(0);
  }
  void Step() {
    if (window_) window_->SetProgress(++iDone_);
  }

private:
  std::unique_ptr<TWaitWindow> window_;
  int iDone_ = 0;
};

}  // namespace

// The two lists are parallel: entry i of slErrors explains entry i of slMissions, so they must
// grow together. The counter iNbError is not touched here; callers raise it themselves.
void TMissionReport::AddFailure(const std::string& sMission, const std::string& sError) {
  slMissions.push_back(sMission);
  slErrors.push_back(sError);
}

void TMissionReport::AddFailure(const std::string& sMission, const TTTWResponse& answer) {
  // A transport failure is our own sentence, in the user's language; a peer's text stays as it came.
  AddFailure(sMission, "[" + answer.ErrorId + "] " + TranslateText(answer.ErrorString));
}

int TTWOrderType(int iFlux) { return iFlux < 0 ? 2 : iFlux == 0 ? 1 : 3; }

// Date and time are converted separately from the same local value and have to be sent as a pair,
// because the conversion can change the day. In a zone two hours ahead of UTC, 00:30 on 1 July
// becomes 30 June in TTWOrderDate and 22:30:00 in TTWOrderTime.
std::string TTWOrderDate(TDateTime dtLocal) { return FormatDateTime("yyyy-mm-dd", LocalTimeToUtc(dtLocal)); }
std::string TTWOrderTime(TDateTime dtLocal) { return FormatDateTime("hh:nn:ss", LocalTimeToUtc(dtLocal)); }

// The label comes first because the cut takes the end of the text: when the limit is reached, the
// user data is shortened before the label is.
std::string TTWDestinationOrderText(const TPlanifDetail& step) {
  return Utf8Left(step.sLabel + "<br>" + step.sDataUser, kOrderTextLength);
}

// A plain order carries no address fields, so the address is put in the text itself. Label
// "Livraison", code "75001", city "Paris" and address "rue X" give "Livraison - 75001-Paris rue
// X<br>" followed by the user data.
std::string TTWPlainOrderText(const TPlanifDetail& step) {
  return Utf8Left(step.sLabel + " - " + Trim(step.sCodePostal) + "-" + Trim(step.sCity) + " " + Trim(step.sAddress) +
                      "<br>" + step.sDataUser,
                  kOrderTextLength);
}

std::string TTWStepMission(const TPlanifDetail& step) { return IntToStr(step.iTicketId) + "-" + IntToStr(step.iId); }

TTTWMissions::TTTWMissions(TdmData& dm, TMissionWindow& window) : dm_(dm), window_(window) {}

// The three accessors and HasAccount each build a credentials object from dm_ when called; this
// class holds no copy that could become outdated.
std::string TTTWMissions::Account() const { return TTTWCredentials(dm_).sAccount; }
std::string TTTWMissions::Login() const { return TTTWCredentials(dm_).sLogin; }
std::string TTTWMissions::Password() const { return TTTWCredentials(dm_).sPassword; }
bool TTTWMissions::HasAccount() const { return TTTWCredentials(dm_).Complete(); }

// The result is a pointer into the selected resources, not a copy, and null means no vehicle. Runs
// relies on this by comparing pointers to decide whether two steps share a vehicle.
TResourceDetail* TTTWMissions::StepResource(const TPlanifDetail& step) const {
  return ResourceOfCode(dm_.WorkingSet.ResourcesSelected(), step.sResCode.str());
}

// The checks run in a fixed order and stop at the first that fails, so the user sees one box at a
// time. The planification comes first because the next check reads it.
bool TTTWMissions::CheckCanSend(const char* sCaption, const char* sVirtual, const char* sAccount) const {
  const TPlanifSimu* planif = dm_.WorkingSet.PSSelected();
  if (!planif) {
    DisplayInformationBox(sCaption, kNoPlanif);
    return false;
  }
  if (planif->iVirtualResources == 1) {
    DisplayInformationBox(sCaption, sVirtual);
    return false;
  }
  if (!HasAccount()) {
    DisplayInformationBox(sCaption, sAccount);
    return false;
  }
  return true;
}

// Null is returned for a blank vehicle number, and then the step's status stays as it was. Past
// that test an answer is dereferenced and its outcome written to the step, whether the order was
// accepted or not.
std::unique_ptr<TTTWResponse> TTTWMissions::SendStepToTTW(TPlanifDetail& step, const TResourceDetail& resource) {
  const std::string sObjectNo = Trim(resource.sCode);
  if (sObjectNo.empty()) return nullptr;
  // CancelOrders and CancelStepSending build the id from the same three fields. Changing them here
  // alone would leave sent orders that the cancel commands can no longer name.
  const std::string sOrderId = dm_.GetTTWOrderUniqueID(step.iTicketId, step.iId, step.sCode);
  std::unique_ptr<TTTWResponse> answer;
  // A geocoded step becomes a destination order with coordinates, type, date and contact. Any
  // other step becomes a plain text order, which is given none of these.
  if (step.iGeocoded > 0) {
    answer =
        TTWSendDestinationOrder(Account(), Login(), Password(), "", sObjectNo, sOrderId, TTWDestinationOrderText(step),
                                TTWOrderType(step.iFlux), TTWOrderDate(step.dtStart), TTWOrderTime(step.dtStart), 0, -1,
                                step.sContactName, step.sContactTel, step.dLati, step.dLongi, step.sCodePays,
                                step.sCodePostal, step.sCity, step.sNumAddress.str() + " " + step.sAddress);
  } else {
    answer = TTWSendOrder(Account(), Login(), Password(), "", sObjectNo, sOrderId, TTWPlainOrderText(step));
  }
  WriteStatus(step, IsOk(*answer) ? kTTWStatusSent : kTTWStatusSendFailed, dm_.MainDb());
  return answer;
}

// Errors take precedence over the summary: with at least one failure the dialog opens, whatever
// bSummaryWhenNoError says. The cancel commands pass false and so stay silent on full success.
void TTTWMissions::Report(const TMissionReport& report, bool bSummaryWhenNoError) const {
  if (report.iNbError > 0) {
    window_.ShowReport(report);
  } else if (bSummaryWhenNoError) {
    // No error exists in this branch, so the success count is also the number handled and is
    // printed twice: 5 gives "5 missions traitées : 5 envois réussis, aucune erreur".
    DisplayInformationBox("Compte-rendu d'envoi de missions",
                          IntToStr(report.iNbSuccess) + " missions traitées : " + IntToStr(report.iNbSuccess) +
                              " envois réussis, aucune erreur");
  }
}

void TTTWMissions::SendOrders(const std::string& sResCode, const std::string& sTourCode, int iFromOrder, int iToOrder) {
  if (!CheckCanSend(kSendCaption,
                    "Pour envoyer des missions aux chauffeurs, sélectionnez le mode \"Ressources réelles\".",
                    "Pour envoyer des missions aux chauffeurs, configurez l'identifiant de connexion WEBFLEET."))
    return;
  // An upper bound of -1 replaces both bounds, whatever iFromOrder held, so inRange can apply one
  // test in both cases.
  if (iToOrder == -1) {
    iFromOrder = 0;
    iToOrder = INT_MAX;
  }
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return;
  // The resource code alone decides between one tour and the whole planification; with an empty
  // one, sTourCode is ignored.
  const bool bCodes = !sResCode.empty();
  auto inRange = [&](const TPlanifDetail& s) { return s.iStepOrder >= iFromOrder && s.iStepOrder <= iToOrder; };
  auto ofTour = [&](const TPlanifDetail& s) { return s.sResCode == sResCode && s.sTourCode == sTourCode; };

  int iCount = 0;
  {
    // This inner block ends the hourglass before the confirmation box opens.
    THourglass hourglass;
    steps->OrderByTourOrder();
    for (const auto& s : *steps) {
      const bool bTaken = bCodes ? ofTour(*s) : s->sResCode != kUnplannedCode && !s->sTourCode.str().empty();
      if (bTaken && inRange(*s)) ++iCount;
    }
  }
  // Nothing to send ends the command without a box or a report.
  if (iCount == 0) return;
  if (!AskConfirmation(kSendCaption, "Etes-vous sûr de vouloir envoyer " + IntToStr(iCount) +
                                         (iCount == 1 ? " mission ?" : " missions ?")))
    return;

  TMissionReport report;
  {
    THourglass hourglass;
    TCommandProgress progress(iCount);
    for (int i = steps->Count() - 1; i >= 0; --i) {
      TPlanifDetail& s = *steps->GetItem(i);
      const std::string sRes = s.sResCode.str();
      if (sRes.empty() || sRes == kUnplannedCode || (bCodes && !ofTour(s)) || !inRange(s)) continue;
      const TResourceDetail* resource = StepResource(s);
      // A step without a resource and a resource with a blank number both end as a null answer, so
      // one branch below handles the two cases.
      std::unique_ptr<TTTWResponse> answer = resource ? SendStepToTTW(s, *resource) : nullptr;
      progress.Step();
      if (!answer) {
        // No vehicle number to send to: a failure like the others, listed with its reason.
        ++report.iNbError;
        report.AddFailure(TTWStepMission(s), TranslateText(kTTWNoVehicleError));
      } else if (IsOk(*answer)) {
        ++report.iNbSuccess;
      } else {
        ++report.iNbError;
        report.AddFailure(TTWStepMission(s), *answer);
      }
    }
  }
  // Announced once after the loop rather than per step, and before the report, so the new statuses
  // are signalled ahead of the dialog.
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  Report(report, true);
}

// Requires the list sorted by OrderByTourOrder, because only neighbours are compared; an unsorted
// tour would be split into several runs. For one vehicle with tour codes A, A, B the result is
// (0,1), (2,2). Both positions are inclusive. An empty or absent list gives no runs.
std::vector<std::pair<int, int>> TTTWMissions::Runs() const {
  std::vector<std::pair<int, int>> runs;
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return runs;
  for (int iFirst = 0; iFirst < steps->Count();) {
    const TPlanifDetail& first = *steps->GetItem(iFirst);
    const TResourceDetail* resource = StepResource(first);
    int iLast = iFirst;
    while (iLast + 1 < steps->Count()) {
      const TPlanifDetail& next = *steps->GetItem(iLast + 1);
      // Pointers are compared, so two neighbours without a vehicle count as equal and are then
      // separated by tour code alone.
      if (StepResource(next) != resource || next.sTourCode != first.sTourCode) break;
      ++iLast;
    }
    runs.emplace_back(iFirst, iLast);
    // The next run starts just after this one; as iLast is never below iFirst, the loop moves
    // forward each time and ends.
    iFirst = iLast + 1;
  }
  return runs;
}

void TTTWMissions::SendItineraries(const std::string& sResCode, const std::string& sTourCode) {
  if (!CheckCanSend(kSendCaption,
                    "Pour envoyer des missions aux chauffeurs, sélectionnez le mode \"Ressources réelles\".",
                    "Pour envoyer des missions aux chauffeurs, configurez l'identifiant de connexion "
                    "WEBFLEET.Connect."))
    return;
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return;
  {
    THourglass hourglass;
    // Sorted before Runs is called below; the positions it returns index this same list until the
    // statuses are marked.
    steps->OrderByTourOrder();
  }
  if (!AskConfirmation("envoi de missions", "Etes-vous sûr de vouloir envoyer missions ?")) return;
  // This second question chooses the destination and does not abort: answering no still sends the
  // itineraries, ending at the last step.
  const bool bReturnToDepot =
      AskConfirmation("Confirmation",
                      "Souhaitez-vous envoyer le retour au dépôt ?\r\n(Si vous répondez \"Non\", la navigation "
                      "s'arrêtera à la dernière étape de la tournée)");

  const bool bCodes = !sResCode.empty();
  std::vector<std::pair<int, int>> runs;
  // Runs are filtered before the wait window opens, so the bar's maximum is the number of
  // itineraries really attempted.
  for (const auto& [iFirst, iLast] : Runs()) {
    bool bGeocoded = true;
    // One step that is not geocoded drops its whole run, as its waypoint would lack a position.
    // Values 1, 1, 0 give false, and the tour is left out of the sending and of the report's
    // counts.
    for (int i = iFirst; i <= iLast; ++i) bGeocoded = bGeocoded && steps->GetItem(i)->iGeocoded >= 1;
    const TPlanifDetail& first = *steps->GetItem(iFirst);
    if (!bGeocoded || (bCodes && (first.sResCode != sResCode || first.sTourCode != sTourCode))) continue;
    runs.emplace_back(iFirst, iLast);
  }

  TMissionReport report;
  {
    THourglass hourglass;
    TCommandProgress progress(static_cast<int>(runs.size()));
    // The pointer is used without a test because CheckCanSend has already ended the command when
    // no planification is selected.
    const std::string sDescr = dm_.WorkingSet.PSSelected()->sDescr1;
    for (const auto& [iFirst, iLast] : runs) {
      const TPlanifDetail& first = *steps->GetItem(iFirst);
      const TPlanifDetail& last = *steps->GetItem(iLast);
      TTTWArrayOfWaypoint waypoints;
      // The waypoints follow the sorted order, which is the order of the stops. The last step is
      // among them whichever destination is chosen below.
      for (int i = iFirst; i <= iLast; ++i) {
        const TPlanifDetail& s = *steps->GetItem(i);
        waypoints.push_back(TTTWWaypoint{s.dLati, s.dLongi, s.sLabel, true, true});
      }
      // The text names both ends of the tour: a first label "A", a last label "C" and a
      // description "Lundi" give "A - C<br>Lundi". A long description is what the cut removes
      // first.
      const std::string sText = Utf8Left(first.sLabel + " - " + last.sLabel + "<br>" + sDescr, kOrderTextLength);
      // Any step of the run would give the same vehicle, since Runs groups by it.
      const TResourceDetail* resource = StepResource(last);
      // A vehicle without a WEBFLEET number cannot take the order either.
      if (!resource || Trim(resource->sCode).empty()) {
        // No call is made, so the steps keep their former status; the tour appears in the report
        // under its last step. The bar still advances, because this run was counted in its
        // maximum.
        ++report.iNbError;
        report.AddFailure(TTWStepMission(last), TranslateText(kTTWNoVehicleError));
        progress.Step();
        continue;
      }
      // The id comes from the run's last step, as in CancelItineraries. Both must use the same
      // step, or the deletion would name another order than the one sent.
      const std::string sOrderId = dm_.GetTTWItiOrderUniqueID(last);
      // A start that rounds to 0, such as 0.3 (a time without a day), counts as undated, and the
      // order then goes out with empty date and time.
      const bool bDated = std::nearbyint(last.dtStart) > 0;
      const std::string sDate = bDated ? TTWOrderDate(last.dtStart) : std::string();
      const std::string sTime = bDated ? TTWOrderTime(last.dtStart) : std::string();
      std::unique_ptr<TTTWResponse> answer;
      // The two calls differ in the destination: the resource's own position and address for the
      // return to the depot, or those of the last step.
      if (bReturnToDepot) {
        answer = TTWSendDestinationOrderWithWaypoints(
            Account(), Login(), Password(), "", Trim(resource->sCode), sOrderId, sText, 1, sDate, sTime, 0, -1, "", "",
            resource->dLati, resource->dLongi, resource->sCodePays, resource->sCodePostal, resource->sCity,
            resource->sNumAddress.str() + " " + resource->sAddress, waypoints);
      } else {
        answer = TTWSendDestinationOrderWithWaypoints(Account(), Login(), Password(), "", Trim(resource->sCode),
                                                      sOrderId, sText, 1, sDate, sTime, 0, -1, "", "", last.dLati,
                                                      last.dLongi, last.sCodePays, last.sCodePostal, last.sCity,
                                                      last.sNumAddress.str() + " " + last.sAddress, waypoints);
      }
      progress.Step();
      // One answer covers the whole tour, so each step of the run takes the same status.
      MarkStepsSendResult(iFirst, iLast, answer->ErrorId);
      if (IsOk(*answer)) {
        ++report.iNbSuccess;
      } else {
        ++report.iNbError;
        report.AddFailure(sOrderId, *answer);
      }
    }
  }
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  Report(report, true);
}

// Shared frame of the two cancel passes. It sorts the list before the pass, which
// CancelItineraries needs for Runs, and sets the operation type so the report is presented as a
// cancellation.
void TTTWMissions::RunCancel(const std::function<void(TPlanifDetailList&, TMissionReport&)>& pass) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const TPlanifSimu* planif = dm_.WorkingSet.PSSelected();
  // The callers have told the user why these stop the command.
  if (!steps || !planif || planif->iVirtualResources == 1 || !HasAccount()) return;
  TMissionReport report;
  report.iTypeOperation = 1;
  {
    THourglass hourglass;
    steps->OrderByTourOrder();
    pass(*steps, report);
  }
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  Report(report, false);
}

// Walks the whole list and asks for a deletion without looking at the step's status. An order
// unknown to WEBFLEET counts as a success, so a step never sent also ends as "Envoi annulé". On
// failure the status is left unchanged.
void TTTWMissions::CancelOrders(const std::string& sResCode, const std::string& sTourCode) {
  const bool bCodes = !sResCode.empty();
  RunCancel([&](TPlanifDetailList& steps, TMissionReport& report) {
    TCommandProgress progress(steps.Count());
    for (int i = steps.Count() - 1; i >= 0; --i) {
      TPlanifDetail& s = *steps.GetItem(i);
      const std::string sRes = s.sResCode.str();
      // Advanced before the filter because the maximum is the full step count; skipped steps must
      // move the bar too, or it would stop short.
      progress.Step();
      if (sRes.empty() || sRes == kUnplannedCode || (bCodes && (sRes != sResCode || s.sTourCode != sTourCode)))
        continue;
      auto answer = TTWDeleteOrder(Account(), Login(), Password(), "",
                                   dm_.GetTTWOrderUniqueID(s.iTicketId, s.iId, s.sCode), true);
      if (IsDeleted(*answer)) {
        ++report.iNbSuccess;
        MarkSteps(i, i, kTTWStatusSendCancelled);
      } else {
        ++report.iNbError;
        report.AddFailure(TTWStepMission(s), *answer);
      }
    }
  });
}

// Unlike CancelOrders, a failure is also written on the steps, as "Annulation d'envoi échoué", for
// the whole run. Runs that do not match the codes are skipped after the bar has moved.
void TTTWMissions::CancelItineraries(const std::string& sResCode, const std::string& sTourCode) {
  const bool bCodes = !sResCode.empty();
  RunCancel([&](TPlanifDetailList& steps, TMissionReport& report) {
    const auto runs = Runs();
    TCommandProgress progress(static_cast<int>(runs.size()));
    for (const auto& [iFirst, iLast] : runs) {
      progress.Step();
      const TPlanifDetail& first = *steps.GetItem(iFirst);
      if (bCodes && (first.sResCode != sResCode || first.sTourCode != sTourCode)) continue;
      const std::string sOrderId = dm_.GetTTWItiOrderUniqueID(*steps.GetItem(iLast));
      auto answer = TTWDeleteOrder(Account(), Login(), Password(), "", sOrderId, true);
      const bool bCancelled = IsDeleted(*answer);
      if (bCancelled) {
        ++report.iNbSuccess;
      } else {
        ++report.iNbError;
        report.AddFailure(sOrderId, *answer);
      }
      MarkStepsCancelResult(iFirst, iLast, bCancelled);
    }
  });
}

void TTTWMissions::CancelSending(const std::string& sResCode, const std::string& sTourCode) {
  if (!CheckCanSend(kCancelCaption, "Pour annuler l'envoi des missions, sélectionnez le mode \"Ressources réelles\".",
                    "Pour annuler l'envoi des missions, configurez l'identifiant de connexion WEBFLEET.Connect."))
    return;
  // Both forms are cancelled because nothing here records which one was used. Each pass has its
  // own report, so two dialogs can follow one command. Steps deleted by the second pass take its
  // status over the one written by the first.
  CancelItineraries(sResCode, sTourCode);
  CancelOrders(sResCode, sTourCode);
}

// Positions refer to the selected list in its present order, both ends included. Sorting it
// between Runs and this call would mark the wrong steps.
void TTTWMissions::MarkSteps(int iFirst, int iLast, const std::string& sStatus) {
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return;
  for (int i = iFirst; i <= iLast; ++i) {
    if (TPlanifDetail* s = steps->GetItem(i)) WriteStatus(*s, sStatus, dm_.MainDb());
  }
}

void TTTWMissions::MarkStepsSendResult(int iFirst, int iLast, const std::string& sErrorId) {
  MarkSteps(iFirst, iLast, sErrorId == "0" ? kTTWStatusSent : kTTWStatusSendFailed);
}

void TTTWMissions::MarkStepsCancelResult(int iFirst, int iLast, bool bCancelled) {
  MarkSteps(iFirst, iLast, bCancelled ? kTTWStatusSendCancelled : kTTWStatusCancelFailed);
}

void TTTWMissions::SendStepWithMessage(TPlanifDetail* step) {
  if (!step) return;
  const TResourceDetail* resource = StepResource(*step);
  // The same test as in SendStepToTTW, made beforehand: past it that method returns an answer,
  // which is why the pointer is used below without a null check.
  if (!resource || Trim(resource->sCode).empty()) {
    // Nothing can be sent: say why rather than doing nothing.
    DisplayInformationBox("Envoi impossible", "L'étape n'est affectée à aucun véhicule ayant un identifiant TomTom.");
    return;
  }
  std::unique_ptr<TTTWResponse> answer;
  {
    // The block closes the wait window and the hourglass before a result box is shown.
    THourglass hourglass;
    TCommandProgress progress(1);
    answer = SendStepToTTW(*step, *resource);
    progress.Step();
  }
  // SendStepToTTW has already written the failed status; this branch shows the error and leaves
  // without reloading.
  if (!IsOk(*answer)) {
    DisplayErrorBox("Envoi échoué", answer->ErrorString);
    return;
  }
  DisplayInformationBox("Envoi OK");
  window_.Reload();
}

void TTTWMissions::CancelStepSending(TPlanifDetail* step) {
  if (!step) return;
  if (!AskConfirmation("Suppression d'étape",
                       "Voulez-vous vraiment supprimer la mission envoyée au chauffeur et la conserver dans Tarnivo ?"))
    return;
  std::unique_ptr<TTTWResponse> answer;
  {
    THourglass hourglass;
    TCommandProgress progress(1);
    answer = TTWDeleteOrder(Account(), Login(), Password(), "",
                            dm_.GetTTWOrderUniqueID(step->iTicketId, step->iId, step->sCode), true);
    progress.Step();
  }
  // Only error id "0" passes here. The unknown-order answer, which the group cancels count as a
  // success, shows the error box and leaves the status as it is.
  if (!IsOk(*answer)) {
    DisplayErrorBox("La suppression a échouée.", answer->ErrorString);
    return;
  }
  // The step returns to "Non envoyé" rather than "Envoi annulé", the status the group cancels
  // write.
  WriteStatus(*step, kTTWStatusNotSent, dm_.MainDb());
  window_.Reload();
}

// The deletion is addressed to the vehicle, not to known orders, so it reaches missions from other
// senders too, as the confirmation warns. No step status is changed here, even for steps whose
// orders are cleared.
void TTTWMissions::PurgeVehicleOrders(const TResourceDetail* resource) {
  if (!resource) return;
  const std::string sObjectNo = Trim(resource->sCode);
  if (sObjectNo.empty()) {
    DisplayErrorBox("La ressource n'a pas de code d'informatique embarquée");
    return;
  }
  const std::string& sLabel = resource->sLabel;
  if (!AskConfirmation("Attention : Effacement des missions reçues sur le GPS !",
                       "Cette opération va effacer toutes les missions reçues par " + sLabel +
                           " .\r\nCela peut concerner des missions qui n'ont pas été envoyées par Tarnivo.\r\nCette "
                           "opération est irréversible.\r\n\r\nVoulez-vous vraiment supprimer toutes les missions "
                           "reçues par " +
                           sLabel + " ?"))
    return;
  std::unique_ptr<TTTWResponse> answer;
  {
    THourglass hourglass;
    TCommandProgress progress(1);
    answer = TTWClearOrders(Account(), Login(), Password(), "", sObjectNo, true);
    progress.Step();
  }
  if (!IsOk(*answer)) {
    DisplayErrorBox("La purge a échoué.", "Erreur: [" + answer->ErrorId + "] " + answer->ErrorString + ".");
    return;
  }
  DisplayInformationBox("La purge est terminée");
  window_.Reload();
}

}  // namespace tarnivo
