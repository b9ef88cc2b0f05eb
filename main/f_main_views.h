#pragma once
// The main window's views of the working set: the date range pickers, the hidden planification
// selector, the reload of the working run and the refill of every list, the tour detail and the
// figures. The views listen to the working set: whatever replaces or changes a part, they refill
// from it; a reload holds their refills (TRefillHold) so that they refill once.
#include <memory>
#include <vector>

#include <QObject>

#include "data/working_set.h"
#include "data/working_set_refresh.h"
#include "main/date_range.h"
#include "main/window_parts.h"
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

class TMainViews : public QObject, public TWorkingSetViews {
  Q_OBJECT
public:
  // ui: the main window's form, whose pages receive the panes; bInitComplete and FReloadClient:
  // the window's flags.
  TMainViews(TdmData& dm, Ui::FrmMain& ui, QMenu* pmTickets, const bool& bInitComplete, bool& FReloadClient,
             QObject* parent = nullptr);
  ~TMainViews() override;

  void InitPlanifs() override;
  void cbPlanifItemSelected(int i);
  void ReselectPlanif(int iTicketId) override;
  TWriteResult LoadPlanifDetails(TDateTime dtFrom, TDateTime dtTo) override;
  // Stores the run's counters when they changed, reloads its resources (and the clients when a
  // command changed them and their view holds rows); the views refill.
  TWriteResult RefreshAll() override;
  void LoadClientList() override;
  void ReloadClientList();
  void FillPOI() override;
  // Both pickers to the day of dt (reloading once signed in).
  void SetDateRange(TDateTime dt);
  void ShowRange(int iFirstDay, int iLastDay) override;
  void MarkClientsChanged() override { FReloadClient_ = true; }
  bool ClientsChanged() const override { return FReloadClient_; }
  void SetWorkingTimer(bool bOn) override;
  void HoldRefills() override;
  void ReleaseRefills() override;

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
  // Some items changed where they are: the steps' rows shown again, any other part refilled.
  void RefillItems(TWorkingSetPart part, const std::vector<int>& aIds);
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
