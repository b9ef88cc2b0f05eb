#include "main/planif_commands.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/u_planif_geocode.h"
#include "data/working_set_refresh.h"
#include "planning/u_planif_basis_progress.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kEveryQuality = -1;

bool HasResource(const TPlanifTour& tour) { return tour.sResCode != kUnplannedCode; }

std::string TourName(const TPlanifTour& tour) { return tour.sResCode.str() + "-" + tour.sTourCode.str(); }

// The wait window's bar over a copy loop: index x 100 / count.
template <class Items, class F>
void CopyWithProgress(const Items& items, F&& copy) {
  const auto wait = CreateWaitWindow();
  wait->SetMaximum(100);
  const int n = items.Count();
  for (int i = 0; i < n; ++i) {
    wait->SetProgress(ProgressPercent(i, n));
    copy(*items.Item(i));
  }
}

}  // namespace

int OrderingDays(int iPickerFrom, int iPickerTo) { return iPickerTo > iPickerFrom ? iPickerTo - iPickerFrom : 0; }

std::string TourOrderingReport(const TPlanifTour& tour, bool bOk, const std::string& sError) {
  return "Optimisation tournée " + TourName(tour) + " : " + (bOk ? std::string("OK") : "KO\r\n" + sError);
}

std::string TourOrderingProblem(const TPlanifTour& tour, const std::string& sError) {
  return "Problème rencontré dans l'ordonnancement de la tournée " + TourName(tour) + ", \r\n" + sError;
}

std::string CarriedStepsReport(const TPlanifTour& tour, TDateTime dtLastDay, const TArrayOfPlanifDetail& steps) {
  std::map<std::int64_t, int> perDay;
  for (const TPlanifDetail* s : steps)
    if (DateOf(s->dtStart) > DateOf(dtLastDay)) ++perDay[Trunc(s->dtStart)];
  std::string sReport;
  for (const auto& [iDay, iSteps] : perDay)
    sReport += fmt::format("\r\nTournée {} : {} étape(s) reportée(s) au {}", TourName(tour), iSteps,
                           FormatDateTime("dd/mm/yyyy", static_cast<TDateTime>(iDay)));
  return sReport;
}

std::string CarriedStepsReport(const TPlanifTour& tour, TDateTime dtLastDay, const TPlanifDb& db) {
  TPlanifDetailList steps;
  if (!steps.LoadFromDB(kWorkingTicketId, 0, 0, kEveryQuality, tour.sResCode.str(), tour.sTourCode.str(), db))
    return {};
  TArrayOfPlanifDetail all;
  all.reserve(static_cast<std::size_t>(steps.Count()));
  for (const auto& s : steps) all.push_back(s.get());
  return CarriedStepsReport(tour, dtLastDay, all);
}

TPlanifCommands::TPlanifCommands(TdmData& dm, TPlanifWindow& window) : dm_(dm), window_(window) {
  OrderTour = [this](TPlanifSimu& run, const TPlanifTour& tour, TDateTime dtStart, int iDays) {
    return dm_.TourPlanWithTabu(run, tour.sResCode.str(), tour.sTourCode.str(), dtStart, iDays, aoTabu);
  };
}

void TPlanifCommands::Reload() { window_.LoadPlanifDetails(); }

template <class F, class G>
void TPlanifCommands::WithProgressWindow(F&& body, G&& afterwards) {
  struct TShown {
    TPlanifWindow& window;
    explicit TShown(TPlanifWindow& w) : window(w) { window.ShowProgressWindow(true); }
    ~TShown() { window.ShowProgressWindow(false); }
  };
  {
    const TShown shown(window_);
    body();
  }
  // The box comes over views that show what the command did.
  Reload();
  afterwards();
}

void TPlanifCommands::PlanAllTours(TDateTime dtFirstDay, int iDays) {
  TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) return;
  auto resources = std::make_unique<TResourceList>();
  resources->LoadFromDB(run->iTicketId, kEveryQuality, false, dm_.MainDb());
  dm_.WorkingSet.SetResourcesSelected(std::move(resources));
  // Copies: the ordering rewrites the steps that the summaries were made from.
  const std::vector<TPlanifTour> tours = TourCopies(dm_.aGetTours());
  // One box for every tour: a box per tour would have the user dismiss hundreds of them.
  std::string sReport;
  WithProgressWindow(
      [&] {
        for (const TPlanifTour& tour : tours) {
          if (!HasResource(tour)) continue;
          const bool bOk = OrderTour(*run, tour, dtFirstDay, iDays);
          if (!sReport.empty()) sReport += "\r\n";
          sReport +=
              TourOrderingReport(tour, bOk, run->sError) + CarriedStepsReport(tour, dtFirstDay + iDays, dm_.MainDb());
        }
      },
      [&] {
        if (!sReport.empty()) DisplayInformationBox(sReport);
      });
}

void TPlanifCommands::PlanTours(const std::vector<TPlanifTour>& tours, TDateTime dtFirstDay, int iDays) {
  TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) return;
  std::string sCarried;
  WithProgressWindow(
      [&] {
        for (const TPlanifTour& tour : tours) {
          if (!HasResource(tour)) continue;
          if (!OrderTour(*run, tour, dtFirstDay, iDays)) DisplayInformationBox(TourOrderingProblem(tour, run->sError));
          sCarried += CarriedStepsReport(tour, dtFirstDay + iDays, dm_.MainDb());
        }
      },
      // Once the progress window is gone: a box under it would look like a program that hangs.
      [&] { DisplayInformationBox("Ordonnacement terminé." + sCarried); });
}

TWriteResult TPlanifCommands::EvaluateAndRefresh(const std::vector<TPlanifTour>& tours,
                                                 const std::function<void()>& readStored) {
  // One wait window from the click to the refilled views.
  const std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  // The evaluation plans every step again, as it always has; the other retimings keep statuses.
  // The steps hold what the database holds but what the timing sets: only that is written.
  TWriteResult stored = dm_.RecalcTours(tours, TTimingStatus::tsPlanned, *wait, TStepColumns::scTimes);
  // The times in memory are not the stored ones: the views show the stored steps again.
  if (!stored) wait->SetMessage("Chargement des étapes en cours...");
  wait->SetMaximum(1);
  wait->SetProgress(1);
  // The views' refill, and the reads of a reload, tick: the full bar repaints, and every window
  // with it.
  const TWorkTicks ticks([&wait] { wait->SetProgress(1); }, true);
  if (stored) {
    readStored();
    window_.RefreshViews();
  } else {
    Reload();
  }
  return stored;
}

void TPlanifCommands::RecalcAllTours() {
  const std::vector<TPlanifTour> tours = TourCopies(dm_.aGetTours());
  std::string sCarried;
  const TWriteResult stored = EvaluateAndRefresh(tours, [&] {
    const TTourStepIndex index(dm_.WorkingSet.PDLSelected());
    for (const TPlanifTour& tour : tours)
      sCarried += CarriedStepsReport(tour, dm_.iDateTo - 1, index.Steps(tour.sResCode, tour.sTourCode));
  });
  // The views show the times as stored: no success over times that are not.
  if (stored)
    DisplayInformationBox("Evaluation terminée." + sCarried);
  else
    DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
}

void TPlanifCommands::RecalcTours(const std::vector<TPlanifTour>& tours) {
  const TWriteResult stored = EvaluateAndRefresh(tours, [] {});
  if (!stored) DisplayErrorBox(kRecalcNotStoredText, stored.Cause());
}

void TPlanifCommands::Regeocode() {
  const TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  window_.SetWorkingTimer(true);
  // "Annuler" stops the whole command: the clients are not asked for after the steps.
  bool bCancelled = false;
  if (AskConfirmation("Souhaitez-vous géocoder les étapes sur la période active ?")) {
    GeocodePlanifSimu(dm_, *run, true, dm_.MainDb(), &bCancelled);
    // The loop stored the run's state through a record of its own.
    ReloadSelectedPlanif(dm_);
  }
  if (!bCancelled && AskConfirmation("Souhaitez-vous géocoder tous les clients ?"))
    GeocodeClients(dm_, true, dm_.MainDb(), &bCancelled);
  window_.SetWorkingTimer(false);
  Reload();
  DisplayInformationBox(bCancelled ? "Géocodage annulé : les positions trouvées jusque-là sont enregistrées."
                                   : "Géocodage terminé.");
}

void TPlanifCommands::InvertTour() {
  if (!dm_.WorkingSet.PSSelected()) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  const TInvertChoice choice = window_.InvertTourDialog();
  if (!choice.bDone) return;
  TPlanifTour tour;
  tour.sResCode = choice.sResSelected;
  tour.sTourCode = choice.sTourSelected;
  bool bFound = false;
  for (const auto& t : dm_.aGetTours())
    if (t->sResCode == tour.sResCode && t->sTourCode == tour.sTourCode) {
      tour.dtBegin = t->dtBegin;
      bFound = true;
      break;
    }
  if (!bFound) return;
  // The tour is timed in its new order: the list walks the steps as it holds them.
  if (TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) steps->OrderByTourOrder();
  dm_.RecalcTour(tour);
  Reload();
}

void TPlanifCommands::DuplicatePlanif() {
  TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  const TDateTime dtDay = DateOf(steps && steps->Count() > 0 ? steps->Item(0)->dtStart : run->dtBeginPlanification);
  const TDuplicateChoice choice = window_.DuplicateDialog(run->sName + " bis", dtDay);
  if (!choice.bOK) return;
  const int iTicket = dm_.GetNextTicketId();
  const TPlanifDb db = dm_.MainDb();
  // Every copy goes under the working ticket; when that is the run's own, its row and its
  // resources are there already, and only the steps are copied.
  const bool bOwnTicket = iTicket == run->iTicketId;
  if (!bOwnTicket) {
    // The run itself becomes the copy; the selector's reload below gives the stored rows back.
    const int iOwnTicket = run->iTicketId;
    const std::string sOwnName = run->sName;
    const TDateTime dtOwnBegin = run->dtBeginPlanification;
    run->iTicketId = iTicket;
    run->sName = choice.sName;
    run->dtBeginPlanification = DateOf(choice.dtDay);
    // Without its row the copies would be steps of no planification: nothing is copied.
    if (!run->InsertIntoDB(db)) {
      run->iTicketId = iOwnTicket;
      run->sName = sOwnName;
      run->dtBeginPlanification = dtOwnBegin;
      DisplayErrorBox(kRunNotStored);
      return;
    }
  }
  if (AskConfirmation("Souhaitez-vous dupliquer les étapes ?") && steps) {
    // Copies with numbers of their own: the working set keeps its steps and their ids.
    int iNextId = NextStepId(db);
    CopyWithProgress(*steps, [&](const TPlanifDetail& step) {
      TPlanifDetail copy = step;
      copy.iId = iNextId;
      copy.iTicketId = iTicket;
      copy.dtStart = DateOf(choice.dtDay) + TimeOf(step.dtStart);
      // Its validity moves with it: an unplanned step is listed by its validity, and a copy
      // keeping the old one would show up again on the day it was copied from.
      const TDateTime dtShift = DateOf(copy.dtStart) - DateOf(step.dtStart);
      if (copy.dtFrom != 0) copy.dtFrom += dtShift;
      if (copy.dtTo != 0) copy.dtTo += dtShift;
      // A failed insert uses up no number.
      if (copy.InsertToDB(db)) iNextId = copy.iId + 1;
    });
  }
  const TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  if (!bOwnTicket && AskConfirmation("Souhaitez-vous dupliquer les ressources ?") && resources) {
    CopyWithProgress(*resources, [&](const TResourceDetail& res) {
      TResourceDetail copy = res;
      copy.iTicketId = iTicket;
      (void)copy.InsertToDB(db);  // a failure is logged by the resource
    });
  }
  window_.InitPlanifs();
}

void TPlanifCommands::DeletePlanif() {
  const TPlanifSimu* run = dm_.WorkingSet.PSSelected();
  if (!run) {
    DisplayInformationBox(kNoPlanifSelected);
    return;
  }
  if (!AskConfirmation("Etes-vous sûr de vouloir supprimer cette planification ?")) return;
  int iResult = -1;
  {
    THourglass hourglass;
    iResult = dm_.DBDeletePlanifSimu(run->iTicketId);
  }
  if (iResult != 0) return;
  DisplayInformationBox("Suppression de la planification", "La planification a été supprimée avec succès.");
  window_.InitPlanifs();
}

}  // namespace tarnivo
