#pragma once
// The main window's views of the working set: the date range pickers, the hidden planification
// selector, the reload of the working run and the refill of every list, the tour detail and the
// figures. The views listen to the working set: whatever replaces or changes a part, they refill
// from it; a reload holds one batch so that they refill once.
#include <memory>

#include <QObject>

#include "data/working_set_refresh.h"
#include "main/date_range.h"
#include "platform/date_time.h"

class QMenu;
class QTimer;

namespace Ui {
class FrmMain;
}

namespace tarnivo {

class TdmData;
class TMainExplorer;
class TMainLists;
class TMainTours;
class TWorkingSetNotifier;

class TMainViews : public QObject {
  Q_OBJECT
public:
  // ui: the main window's form, whose pages receive the panes; bInitComplete and FReloadClient:
  // the window's flags.
  TMainViews(TdmData& dm, Ui::FrmMain& ui, QMenu* pmTickets, const bool& bInitComplete, bool& FReloadClient,
             QObject* parent = nullptr);
  ~TMainViews() override;

  void InitPlanifs();
  void cbPlanifItemSelected(int i);
  // Reloads the steps of the working run for the range, then RefreshAll.
  void LoadPlanifDetails(TDateTime dtFrom, TDateTime dtTo);
  // Stores the run's counters when they changed, reloads its resources (and the clients when a
  // command changed them and their view holds rows); the views refill.
  void RefreshAll();
  void LoadClientList();
  void ReloadClientList();
  void FillPOI();
  // Rewrites a row of the step list after an edit of its step.
  void FillSteps(int iRow);
  // Both pickers to the day of dt (reloading once signed in).
  void SetDateRange(TDateTime dt);
  // The pickers to iFirstDay..iLastDay and the data module's range to match, without a reload.
  void ShowRange(int iFirstDay, int iLastDay);
  void ShowTourDetail();

  TPlanifSelector Selector;
  TDateRange DateRange;
  std::unique_ptr<TWorkingSetNotifier> Notifier;
  TMainLists* Lists = nullptr;
  TMainTours* Tours = nullptr;
  TMainExplorer* Explorer = nullptr;
  // On while the re-geocoding runs: the run's counters follow its progress.
  QTimer* tiWorking = nullptr;

private:
  void Refill(unsigned parts);
  void FillToursAndSteps();
  void RunLoads(const TDateRange::TLoads& loads);
  void ShowPickers();
  void dtpFromSelectDate();
  void dtpToSelectDate();

  TdmData& dm_;
  Ui::FrmMain& ui_;
  const bool& bInitComplete_;
  bool& FReloadClient_;
};

}  // namespace tarnivo
