/*
 * Carries out the window's commands on selected steps, tours, resources, clients and points of
 * interest, most of them asking first, then writing to the database and having the window reload.
 * The ids come from the caller and are looked up in the working set or in the clients that the
 * window shows; an id that is not loaded is skipped or ends the command. A command that can change
 * a tour's times notes the tours before it writes, because afterwards a step may no longer belong
 * to its tour, and has them timed again once the write is done. A reload can replace the loaded
 * lists, so a pointer into them is not used after it but looked up again.
 */
#include "main/list_commands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <tuple>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/module_log.h"
#include "data/ttw_credentials.h"
#include "data/select_client.h"
#include "data/step_deletion.h"
#include "dialogs/tour_dialogs.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ttw_actions.h"

namespace tarnivo {

namespace {

// A failed deletion's box, which adds the cause its write returned.
constexpr const char* kDeletionFailedText = "La suppression a échoué.";

// Reduces the four marks to two flags that take 1 or 0, so that one loop and one write serve them
// all.
struct TMarkRule {
  TStepFlag eFlag;
  int iValue;
};

// For example smPriorityOff gives sfPriority with 0, and smActive gives sfActive with 1.
TMarkRule RuleOf(TStepMark mark) {
  switch (mark) {
    case TStepMark::smActive: return {TStepFlag::sfActive, 1};
    case TStepMark::smInactive: return {TStepFlag::sfActive, 0};
    case TStepMark::smPriorityOn: return {TStepFlag::sfPriority, 1};
    case TStepMark::smPriorityOff: return {TStepFlag::sfPriority, 0};
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return {TStepFlag::sfActive, 1};
}

// "<name> (<country>-<zip> <address>)" of the merge question.
std::string ClientCaption(const TClientDetail& c) {
  return fmt::format("{} ({}-{} {})", c.sName, c.sCodePays, c.sCodePostal, c.sAddress);
}

// The alias that a merged client leaves on the client it joins.
std::string AliasKey(const TClientDetail& c) {
  // Each part is trimmed so that stray blanks do not make a second key for the same client. An
  // empty part keeps its slash: name " Alfa ", no address, zip "100" and locality "Beta" give
  // "Alfa//100/Beta". The whole is cut to 255, and the same cut text serves the search for an
  // existing alias and the insertion.
  return Utf8Left(Trim(c.sName) + "/" + Trim(c.sAddress) + "/" + Trim(c.sCodePostal) + "/" + Trim(c.sLocality), 255);
}

}  // namespace

// sVerb is an infinitive that fits both sentences. Only a count of 1 takes the singular;
// "supprimer" with 3 asks about "les 3 missions sélectionnées". The callers turn an empty
// selection away before they ask.
std::string StepQuestion(const std::string& sVerb, int iCount) {
  if (iCount == 1) return "Voulez-vous vraiment " + sVerb + " la mission (cette opération est irréversible) ?";
  return "Voulez-vous vraiment " + sVerb + " les " + IntToStr(iCount) +
         " missions sélectionnées (cette opération est irréversible) ?";
}

TListCommands::TListCommands(TdmData& dm, TListWindow& window) : dm_(dm), window_(window) {}

// Returns the ids that were found among the loaded steps, in the order of the selection; the
// callers delete or unplan these only. It runs as an argument of their write, so the orders are
// cancelled before the database changes.
std::vector<int> TListCommands::CancelOrdersOf(const std::vector<int>& aidSelected) {
  std::vector<int> ids;
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return ids;
  // The run's ticket is part of the order's unique id; without a selected run, 1 stands in for it.
  const int iTicket = dm_.WorkingSet.PSSelected() ? dm_.WorkingSet.PSSelected()->iTicketId : 1;
  const TTTWCredentials account(dm_);
  for (const int id : aidSelected) {
    const TPlanifDetail* s = steps->GetItemById(id);
    if (!s) continue;
    // A step never sent holds no order; the answer of a deletion is not awaited further.
    if (s->sLastStatus != kStepStatusCreated)
      TTWDeleteOrder(account.sAccount, account.sLogin, account.sPassword, "",
                     dm_.GetTTWOrderUniqueID(iTicket, s->iId, s->sCode), true);
    // Added whether or not an order had to be cancelled, and whatever became of the cancellation:
    // the service does not hold back the local write.
    ids.push_back(s->iId);
  }
  return ids;
}

// Returns true only when the deletion was stored; an empty selection or a refused question writes
// nothing.
bool TListCommands::DeleteSelectedSteps(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Suppression d'étape", StepQuestion("supprimer", static_cast<int>(aidSelected.size()))))
    return false;
  TWriteResult deleted;
  {
    // The block ends the hourglass before the reload and the failure's box.
    THourglass hourglass;
    // Their tours' orders run 1..N again and are timed again with the deletion.
    deleted = DeleteSteps(dm_, CancelOrdersOf(aidSelected));
  }
  // Done after a failure too, and before its box, so that the list behind the box shows what is
  // stored.
  window_.Reload();
  if (!deleted) DisplayErrorBox(kDeletionFailedText, deleted.Cause());
  return deleted.Done();
}

// Returns true once the question is accepted and the views are reloaded, even when a box reported
// an error; the result does not tell that everything was stored.
bool TListCommands::UnplanSelectedSteps(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Déplanification d'étape", StepQuestion("déplanifier", static_cast<int>(aidSelected.size()))))
    return false;
  try {
    THourglass hourglass;
    // The tours lose steps: the ones left are timed again from their days, a new first step
    // from the depot at the day's begin.
    const std::vector<TPlanifTour> tours = dm_.ToursOfSteps(aidSelected);
    // The tours had to be read before this call, which takes the steps out of them. An exception
    // here skips the retiming.
    dm_.StepsUnPlan(CancelOrdersOf(aidSelected), true);
    RetimeTours(tours);
  } catch (const std::exception& e) {
    DisplayErrorBox("Erreur dans le traitement.", e.what());
  }
  window_.Reload();
  return true;
}

// Changes the loaded steps as well as the stored ones, so the views can be refreshed from memory
// for these ids alone, without a reload.
void TListCommands::MarkSelectedSteps(const std::vector<int>& aidSelected, TStepMark mark) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  std::vector<int> ids;
  const TMarkRule rule = RuleOf(mark);
  // Chooses the field to set: smInactive puts 0 in iActive, smPriorityOn puts 1 in iPriority.
  const bool bActive = mark == TStepMark::smActive || mark == TStepMark::smInactive;
  THourglass hourglass;
  for (const int id : aidSelected) {
    TPlanifDetail* s = steps ? steps->GetItemById(id) : nullptr;
    if (!s) continue;
    if (bActive)
      s->iActive = rule.iValue;
    else
      s->iPriority = rule.iValue;
    ids.push_back(id);
  }
  // Nothing selected: no statement and no box.
  if (ids.empty()) return;
  try {
    SetStepsFlag(rule.eFlag, rule.iValue, ids, dm_.MainDb());
    DisplayInformationBox("Traitement effectué avec succès.");
  } catch (const std::exception& e) {
    DisplayErrorBox(std::string("Erreur dans le traitement.\r\n") + e.what());
  }
  // The map marks an unplanned step's priority, not its active flag.
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps, ids, bActive ? cfListed : cfEvery);
}

// Zero or fewer planned steps give the plain question. One step has a label of its own; with 4,
// the "%d" of the plural label becomes 4. The warning comes first, then the question on a new
// line.
std::string TListCommands::ResourceDeletionQuestion(int iPlannedSteps) const {
  std::string sQuestion = "Voulez-vous vraiment supprimer la ressource (cette opération est irréversible) ?";
  if (iPlannedSteps <= 0) return sQuestion;
  const std::string sPlanned =
      iPlannedSteps == 1
          ? dm_.GetLangLabel("STR_RES_DELETE_PLANNED_STEP",
                             "La ressource a 1 étape planifiée, qui sera déplanifiée avec elle.")
          : ReplaceAll(dm_.GetLangLabel("STR_RES_DELETE_PLANNED_STEPS",
                                        "La ressource a %d étapes planifiées, qui seront déplanifiées avec elle."),
                       "%d", IntToStr(iPlannedSteps));
  return sPlanned + "\r\n" + sQuestion;
}

// The unplanning and the deletion share one transaction: either the resource goes and its steps
// are unplanned, or both stay as they were.
bool TListCommands::DeleteSelectedResource(int iResourceId) {
  TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  TResourceDetail* r = resources ? resources->GetItemById(iResourceId) : nullptr;
  if (!r) return false;
  // Its tours would stay on a resource that no longer exists: they are unplanned with it.
  const std::string sResCode = IntToStr(r->iId);
  if (!AskConfirmation("Suppression de ressources", ResourceDeletionQuestion(dm_.ResourcePlannedSteps(sResCode))))
    return false;
  try {
    TDbTransaction transaction(dm_.MainDb().sConnection);
    dm_.ResourceUnPlan(sResCode);
    if (const TWriteResult deleted = r->DeleteToDB(dm_.MainDb()); !deleted) {
      // Rolled back by hand before the box, which would otherwise keep the transaction open until
      // the user closes it.
      transaction.Rollback();
      DisplayErrorBox(kDeletionFailedText, deleted.Cause());
      return false;
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // The exception has already left the transaction's scope without a commit, so nothing of the
    // unplanning is kept.
    DisplayErrorBox(kDeletionFailedText, TWriteResult::Detail(e));
    return false;
  }
  window_.Reload();
  return true;
}

// Each client is deleted on its own, with no common transaction: one failure neither stops the
// others nor undoes them. The result is true only when none failed.
bool TListCommands::DeleteSelectedClients(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Suppression de client",
                       "Voulez-vous vraiment supprimer les clients sélectionnés (cette opération est irréversible) ?"))
    return false;
  // Starts as a success and is replaced only while it still is one. If the second and third of
  // three clients fail, the box gives the second's cause and the first stays deleted.
  TWriteResult firstFailure;  // its cause is the box's
  {
    THourglass hourglass;
    // The ids are rows of the client view, so they are looked up in the list it shows, not in the
    // working set's.
    const TClientList* clients = window_.ShownClients();
    for (const int id : aidSelected)
      if (TClientDetail* c = clients ? clients->GetItemById(id) : nullptr)
        if (TWriteResult deleted = c->DeleteToDB(dm_.MainDb()); !deleted && firstFailure)
          firstFailure = std::move(deleted);
  }
  // Before the reload, which then drops the deleted clients' rows.
  window_.ClientsChanged();
  window_.Reload();
  if (!firstFailure) DisplayErrorBox(kDeletionFailedText, firstFailure.Cause());
  return firstFailure.Done();
}

// For changes that are already stored: a failure only shows its box and the changes stay. A
// command that must undo them as well calls RecalcToursInOrder itself, as MoveStep and EditStep
// do.
void TListCommands::RetimeTours(const std::vector<TPlanifTour>& tours) {
  if (const TWriteResult stored = dm_.RecalcToursInOrder(tours); !stored)
    DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
}

// Moves a loaded, planned step within its own tour. An unplanned step, or kUnplannedOrder as the
// new order, is refused: this is not the way to plan or unplan.
bool TListCommands::MoveStep(int iStepId, int iNewOrder) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* step = steps ? steps->GetItemById(iStepId) : nullptr;
  if (!step || step->IsUnPlanned() || iNewOrder == kUnplannedOrder) return false;
  const std::vector<TPlanifTour> tours = dm_.ToursOfSteps({iStepId});
  // Changes the orders in memory only. Since moving one step can shift others, all the steps of
  // its tour are then collected and written.
  ReorderTour(*steps, *step, iNewOrder);
  TArrayOfPlanifDetail tour;
  for (const auto& s : *steps)
    if (s->SameTourAs(*step)) tour.push_back(s.get());
  // The new orders and the times they give are stored together or not at all: times made from
  // orders that were not stored would stand for a tour that is not.
  TWriteResult stored;
  {
    TDbTransaction transaction(dm_.MainDb().sConnection);
    // Each stage runs only if the one before succeeded; a scope left without a commit undoes both.
    stored = UpdateStepsToDB(tour, dm_.MainDb());
    if (stored) stored = dm_.RecalcToursInOrder(tours);
    if (stored) transaction.Commit();
  }
  // The failure's log row went with the rolled-back transaction.
  if (!stored) LogDataModuleError("MoveStep", Exception(stored.Message()), "TListCommands");
  // After a failure this also drops the orders that were changed in memory, which the database did
  // not keep.
  window_.Reload();
  if (!stored) DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
  return stored.Done();
}

// Returns an empty text when the step is in the shown days. For an unplanned step the range's end
// is excluded: with days 10 to 12 shown, both at midnight, one valid from 8 to 10 is listed, while
// one valid from 12 is not. For a planned step both ends are included.
std::string TListCommands::StepOutsideShownDaysText(const TPlanifDetail& step) const {
  const TDateTime dtFrom = dm_.iDateFrom, dtTo = dm_.iDateTo;
  // As the step list is loaded: a planned step by its start, another by its validity.
  const bool bShown =
      step.IsUnPlanned() ? step.dtFrom < dtTo && step.dtTo >= dtFrom : step.dtStart >= dtFrom && step.dtStart <= dtTo;
  if (bShown) return {};
  // A planned step has one day to name, its start's; so has an unplanned one whose validity begins
  // and ends on the same day.
  if (!step.IsUnPlanned() || DateOf(step.dtFrom) == DateOf(step.dtTo)) {
    const TDateTime dtDay = step.IsUnPlanned() ? step.dtFrom : step.dtStart;
    return ReplaceAll(dm_.GetLangLabel("STR_STEP_OUTSIDE_DAY",
                                       "L'étape est valide le %s, en dehors des jours affichés : elle n'apparaît "
                                       "pas dans la liste."),
                      "%s", FormatDateTime("dd/mm/yyyy", dtDay));
  }
  std::string sText = dm_.GetLangLabel(
      "STR_STEP_OUTSIDE_DAYS",
      "L'étape est valide du %s au %s, en dehors des jours affichés : elle n'apparaît pas dans la liste.");
  // The two dates in their order in the text.
  const std::size_t iFirst = sText.find("%s");
  // A label without a placeholder is shown as it stands.
  if (iFirst == std::string::npos) return sText;
  // The first "%s" is replaced by position and skipped (+ 2); ReplaceAll sees only what follows.
  // On the whole text it would put the first date in both places: "du %s au %s" needs dtFrom, then
  // dtTo.
  return sText.substr(0, iFirst) + FormatDateTime("dd/mm/yyyy", step.dtFrom) +
         ReplaceAll(sText.substr(iFirst + 2), "%s", FormatDateTime("dd/mm/yyyy", step.dtTo));
}

// The step is read after the reload, so it must not be an object that the reload destroys.
void TListCommands::StepCreated(const TPlanifDetail& step) {
  window_.Reload();
  const std::string sText = StepOutsideShownDaysText(step);
  if (!sText.empty()) DisplayInformationBox(sText);
}

// Runs the editor on the loaded step and returns its result, where a value above 0 means that it
// stored the step. Returns 0 when the step is not loaded, when there is no editor, or when the
// tour could not be timed again and the edit was taken back.
int TListCommands::EditStep(int iStepId, const std::function<int(TPlanifDetail&)>& edit) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* step = steps ? steps->GetItemById(iStepId) : nullptr;
  if (!step || !edit) return 0;
  // A full copy, used both to see what changed and to restore the step.
  const TPlanifDetail before = *step;
  const std::vector<TPlanifTour> tours = dm_.ToursOfSteps({iStepId});
  const int iResult = edit(*step);
  // The editor wrote the list's own step: what moves the tour's times has it timed again.
  const auto timing = [](const TPlanifDetail& s) {
    return std::tuple(s.iBeginSooner, s.iBeginLater, s.dDuration, s.dtFrom, s.dtTo, s.dLati, s.dLongi);
  };
  // Only the compared fields can move the times: a duration going from 30 to 45 has the tour timed
  // again, a change of any other field returns at once.
  if (iResult <= 0 || timing(before) == timing(*step)) return iResult;
  const TWriteResult timed = dm_.RecalcToursInOrder(tours);
  if (timed) return iResult;
  // The editor has stored the step; without its tour's times the change is not kept either,
  // or the new duration would stand with times made without it.
  *step = before;
  (void)step->UpdateToDB(dm_.MainDb());  // a failure is logged by the step
  // The list may be replaced here, so the step is restored and written before it.
  window_.Reload();
  DisplayErrorBox(kRecalcNotStoredText, timed.Cause());
  return 0;
}

// Moves the steps and aliases before deleting the client, all in one transaction. The two
// assignments return 0 on success; any early return leaves without a commit, so the client keeps
// everything.
bool TListCommands::AttachClientTo(int iClientId, int iTargetId) {
  const TPlanifDb db = dm_.MainDb();
  TDbTransaction transaction(db.sConnection);
  if (dm_.AssignStepsToNewCustomerId(iClientId, iTargetId) != 0) return false;
  if (dm_.AssignAliasToNewCustomerId(iClientId, iTargetId) != 0) return false;
  // The deletion is given a record with nothing but the id set, so the client need not be loaded.
  TClientDetail client;
  client.iId = iClientId;
  if (!client.DeleteToDB(db)) return false;
  transaction.Commit();
  window_.ClientsChanged();
  window_.Reload();
  return true;
}

bool TListCommands::AttachClientToOther(int iClientId) {
  TClientList* clients = window_.ShownClients();
  const TClientDetail* client = clients ? clients->GetItemById(iClientId) : nullptr;
  if (!client) return false;
  // Holds the other shown clients, so that the client is not among the ids passed to its own
  // selection.
  TZYLArrayOfId ids;
  for (int i = 0; i < clients->Count(); ++i)
    if (clients->Item(i)->iId != iClientId) ids.push_back(clients->Item(i)->iId);
  if (!AskConfirmation(fmt::format("Le client \"{}\" va être transformé en alias puis sera supprimé. Les étapes et "
                                   "les alias rattachés à ce client seront rattachés au nouveau client.",
                                   client->sName),
                       "Souhaitez-vous continuer ?"))
    return false;
  const int iTargetId = SelectClient(client->sName, client->sCodePays, client->sLocality, false, ids, client->sAddress,
                                     client->sCodePostal, dm_.MainDb());
  // A result of 0 or less is no choice: nothing is written.
  return iTargetId > 0 && AttachClientTo(iClientId, iTargetId);
}

// Merges the source into the target chosen in the window: the target takes the quantity, and the
// source is deleted. Returns true once the transaction is committed, even if the retiming or the
// sending that follows fails.
bool TListCommands::MergeSelectedSteps(int iSourceId) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* source = steps ? steps->GetItemById(iSourceId) : nullptr;
  if (!source) return false;
  const int iTargetId = window_.SelectStepToMerge(*source);
  // -1 means that no step was chosen.
  if (iTargetId == -1) return false;
  if (iTargetId == iSourceId) {
    DisplayErrorBox("Vous devez sélectionner 2 étapes différentes.");
    return false;
  }
  TPlanifDetail* target = steps->GetItemById(iTargetId);
  if (!target) return false;
  // Summed on 64 bits: a sum that a step cannot hold is refused before anything changes.
  const std::int64_t iQuantity = std::int64_t{target->iQuantity} + source->iQuantity;
  if (iQuantity < std::numeric_limits<int>::min() || iQuantity > std::numeric_limits<int>::max()) {
    DisplayErrorBox(fmt::format("La quantité des deux étapes ({}) dépasse ce qu'une étape peut porter.", iQuantity));
    return false;
  }
  const std::string sRes = source->sResCode.str(), sTour = source->sTourCode.str();
  // Both tours change: the source's loses a step, the target's takes its quantity and duration.
  const std::vector<TPlanifTour> tours = dm_.ToursOfSteps({iSourceId, iTargetId});

  // These carry the outcome out of the block, so that the reload comes after the transaction and
  // the hourglass have ended.
  bool bDone = false, bClientsChanged = false;
  {
    THourglass hourglass;
    const TPlanifDb db = dm_.MainDb();
    TDbTransaction transaction(db.sConnection);
    bool bOk = true;
    const TClientList* clients = dm_.WorkingSet.ClientSelected();
    TClientDetail* from = clients && source->iClientId > 0 ? clients->GetItemById(source->iClientId) : nullptr;
    TClientDetail* to = clients && target->iClientId > 0 ? clients->GetItemById(target->iClientId) : nullptr;
    // Asked only when both steps have a loaded client and the two differ. A refusal keeps both
    // clients, and the steps are still merged.
    if (from && to && from != to &&
        AskConfirmation("Fusion d'étape", fmt::format("Voulez-vous rattacher le client \"{}\" au client \"{}\" ?",
                                                      ClientCaption(*from), ClientCaption(*to)))) {
      const std::string sAlias = AliasKey(*from);
      if (!ClientAliasExists(to->iId, sAlias, db)) bOk = AddClientAlias(to->iId, sAlias, db);
      // The steps leave the old client before it is deleted.
      bOk = bOk && dm_.AssignStepsToNewCustomerId(from->iId, to->iId) == 0;
      // The loaded steps follow, so the writes below keep the new client.
      if (bOk)
        for (const auto& s : *steps)
          if (s->iClientId == from->iId) s->iClientId = to->iId;
      // A failed deletion does not touch bOk: the merge goes on, and the client list is not
      // reported as changed.
      if (bOk && from->DeleteToDB(db)) bClientsChanged = true;
    }
    // The step after the source loses its leg from it.
    const TArrayOfPlanifDetail tour = dm_.aGetSteps(sRes, sTour);
    // With A, B, C in the tour and B as the source, C is the one reset. Nothing is done when the
    // source is last or not found, or when the next entry has no positive id.
    const auto it = std::find(tour.begin(), tour.end(), source);
    if (bOk && it != tour.end() && it + 1 != tour.end() && (*(it + 1))->iId > 0) {
      (*(it + 1))->dKMBefore = -1;
      (*(it + 1))->dTimeBefore = 0;
      bOk = (*(it + 1))->UpdateToDB(db);
    }
    // The cast loses nothing, since the range was checked above.
    target->iQuantity = static_cast<int>(iQuantity);
    // Durations add up only with this option: 20 and 15 give 35; otherwise the target keeps its
    // 20.
    if (dm_.bAddDurationGroupStep) target->dDuration += source->dDuration;
    // The source's tour is renumbered and timed again with its deletion.
    bOk = bOk && target->UpdateToDB(db) && DeleteSteps(dm_, {iSourceId}).Done();
    if (bOk) {
      transaction.Commit();
      bDone = true;
    } else {
      transaction.Rollback();
      // The client's deletion was rolled back as well, so there is no change to report. The reload
      // below replaces what was altered in memory.
      bClientsChanged = false;
      DisplayErrorBox("Erreur dans le traitement.");
    }
  }
  if (bClientsChanged) window_.ClientsChanged();
  window_.Reload();
  if (!bDone) return false;
  RetimeTours(tours);
  // The reload may have replaced the list, so the target is looked up again by its id; it can be
  // absent.
  TPlanifDetailList* reloaded = dm_.WorkingSet.PDLSelected();
  TPlanifDetail* merged = reloaded ? reloaded->GetItemById(iTargetId) : nullptr;
  if (merged && merged->IsSentToIE() &&
      AskConfirmation("Mise à jour", "Voulez-vous actualiser la mission sur le terminal embarqué ?")) {
    window_.SendStep(*merged);
    // A second reload, so that the views show what the sending may have changed.
    window_.Reload();
  }
  return true;
}

// Follows the writing of a tour: the first reload brings in its steps, then the tour is timed
// again, and the second reload shows the new times.
void TListCommands::TourWritten(const std::string& sRes, const std::string& sTour, TDateTime dtBegin) {
  TPlanifTour tour;
  // Both codes are cut to 10: one of 12 characters keeps its first 10.
  tour.sResCode = Utf8Left(sRes, 10);
  tour.sTourCode = Utf8Left(sTour, 10);
  // -1 when no run is selected.
  tour.iTicketId = dm_.WorkingSet.PSSelected() ? dm_.WorkingSet.PSSelected()->iTicketId : -1;
  tour.dtBegin = dtBegin;
  window_.Reload();
  dm_.RecalcTour(tour);
  window_.Reload();
}

// No transaction here spans the tours: an exception ends the loop, and the reload shows how far it
// came. As with the steps, true means that the command was accepted.
bool TListCommands::UnplanSelectedTours(const std::vector<TPlanifTour>& tours) {
  if (tours.empty()) return false;
  if (!AskConfirmation(
          "Déplanification de tournée",
          "Voulez-vous vraiment déplanifier les tournées sélectionnées (cette opération est irréversible) ?"))
    return false;
  try {
    THourglass hourglass;
    for (const TPlanifTour& t : tours) dm_.TourUnPlan(t.sResCode.str(), t.sTourCode.str());
  } catch (const std::exception& e) {
    DisplayErrorBox("Erreur dans le traitement.", e.what());
  }
  window_.Reload();
  return true;
}

// Neither asks nor reloads; both are left to the caller. Only the day of dtDay counts, its time is
// dropped. A failure can come back as a result or as an exception, and both end in the same box.
void TListCommands::ChangeTourDate(const TPlanifTour& tour, TDateTime dtDay) {
  try {
    THourglass hourglass;
    const TWriteResult stored = dm_.TourChangeDate(tour.sResCode.str(), tour.sTourCode.str(), DateOf(dtDay));
    if (!stored) DisplayErrorBox("Erreur dans le traitement.", stored.Cause());
  } catch (const std::exception& e) {
    DisplayErrorBox("Erreur dans le traitement.", e.what());
  }
}

namespace {

// Each loaded object of the ids changed and stored, progress after each.
template <class List, class Change>
void ChangeEach(const TPlanifDb& db, const List* list, const std::vector<int>& ids,
                const std::function<void(int)>& progress, Change change) {
  // A null list or an id that is not loaded changes nothing but still counts as progress: for ids
  // 4, 9 and 12 with 9 missing, the calls are 1, 2 and 3, so a bar set to the selection's size
  // reaches its end.
  THourglass hourglass;
  int k = 0;
  for (const int id : ids) {
    if (auto* item = list ? list->GetItemById(id) : nullptr) {
      change(*item);
      (void)item->UpdateToDB(db);  // a failure is logged by the record; the reload shows what is stored
    }
    // The progress function may be empty.
    if (progress) progress(++k);
  }
}

}  // namespace

// The tours are read first and timed again after the new windows are stored. The loaded steps
// themselves were changed, so the views are told to refill without a reload.
void TListCommands::ChangeStepWindows(const std::vector<int>& aidSelected, const TChangeCreneau& change,
                                      const std::function<void(int)>& progress) {
  const std::vector<TPlanifTour> tours = dm_.ToursOfSteps(aidSelected);
  ChangeEach(dm_.MainDb(), dm_.WorkingSet.PDLSelected(), aidSelected, progress,
             [&](TPlanifDetail& s) { ApplyCreneauChange(s, change); });
  RetimeTours(tours);
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
}

// Same order as for the windows. iMinutes replaces the duration and is not added to it: 20 with 35
// becomes 35.
void TListCommands::ChangeStepDurations(const std::vector<int>& aidSelected, int iMinutes,
                                        const std::function<void(int)>& progress) {
  const std::vector<TPlanifTour> tours = dm_.ToursOfSteps(aidSelected);
  ChangeEach(dm_.MainDb(), dm_.WorkingSet.PDLSelected(), aidSelected, progress,
             [&](TPlanifDetail& s) { s.dDuration = iMinutes; });
  RetimeTours(tours);
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
}

// Works on the clients that the window shows. No tour is timed again and no view is told: the
// caller refreshes the list.
void TListCommands::ChangeClientWindows(const std::vector<int>& aidSelected, const TChangeCreneauHebdo& change,
                                        const std::function<void(int)>& progress) {
  ChangeEach(dm_.MainDb(), window_.ShownClients(), aidSelected, progress,
             [&](TClientDetail& c) { ApplyWeeklyWindows(c, change); });
}

// Sets the clients' own duration only; the durations of their loaded steps are not touched here.
void TListCommands::ChangeClientDurations(const std::vector<int>& aidSelected, int iMinutes,
                                          const std::function<void(int)>& progress) {
  ChangeEach(dm_.MainDb(), window_.ShownClients(), aidSelected, progress,
             [&](TClientDetail& c) { c.dDuration = iMinutes; });
}

// Takes one point at a time, and a single deletion needs no transaction here. Only the points of
// interest are reloaded, and only after a success.
bool TListCommands::DeleteSelectedPOI(int iPOIId) {
  TPOIList* pois = dm_.WorkingSet.lPOI();
  TPOIDetail* poi = pois ? pois->GetItemById(iPOIId) : nullptr;
  if (!poi) return false;
  if (!AskConfirmation("Suppression de point d'intérêt", "Voulez-vous vraiment supprimer le point d'intérêt ?"))
    return false;
  if (const TWriteResult deleted = poi->DeleteToDB(dm_.MainDb()); !deleted) {
    DisplayErrorBox(kDeletionFailedText, deleted.Cause());
    return false;
  }
  window_.ReloadPOI();
  return true;
}

}  // namespace tarnivo
