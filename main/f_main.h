#pragma once
// The main window: the application shell. It refuses a second instance, switches to the
// scheduler variant when the scheduler's settings file lies beside the program, shows the login
// page with the language choice and the news page, signs the user in through the data module,
// then becomes the working window: top bar, left menu of page buttons with the date range, and
// the page stack (its tab strip hidden, pages switched by the menu only).
#include <memory>
#include <string>

#include <QMainWindow>

#include "data/workstation_settings.h"
#include "main/window_parts.h"
#include "platform/date_time.h"

class QCloseEvent;
class QMenu;
class QAction;
class QTimer;
class QWebEngineView;

namespace Ui {
class FrmMain;
}

namespace tarnivo {

class TdmData;
class TMainCommands;
class TMainMissions;
class TMainLists;
class TMainTours;
class TMainMap;
class TMainViews;
class TMainPlanifCommands;
class TMainExchange;
class TNewsNavigation;

class TFrmMain : public QMainWindow, public TWindowTrace {
  Q_OBJECT
public:
  // dm: the created data module (its start has run); it outlives the window.
  explicit TFrmMain(TdmData& dm, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // True when another instance holds the lock: the creation stopped and the program ends.
  bool Terminated() const { return bTerminated_; }

  // Puts a line "<time>;<module>;<message>" at the top of the hidden trace list.
  void Trace(const std::string& sModule, const std::string& sMsg) override;
  // Reloads the working set of the data module's date range (the configuration dialog asks).
  void ReloadData();
  // The working-set views: the planifications, the points of interest, the clients, the steps
  // and resources of the date range (main/f_main_views.h). Every command ends with
  // LoadPlanifDetails for the current range.
  void InitPlanifs();
  void cbPlanifItemSelected(int iIndex);
  void FillPOI();
  void ReloadClientList();
  TWriteResult LoadPlanifDetails(int iFrom, int iTo);

  std::unique_ptr<Ui::FrmMain> ui;
  // The step list's pop-up menu.
  QMenu* pmTickets = nullptr;
  QAction* pitmTicketSend = nullptr;
  QAction* pitmTicketCancelSend = nullptr;
  // The news browser of the login page; none when no news address is set.
  QWebEngineView* WebBrowser = nullptr;
  QTimer* tiCurrentDate = nullptr;
  QTimer* tiImportData = nullptr;
  std::string FsIniFile;
  bool bInitComplete = false;
  TDateTime dtStartPOITimer = 0;
  bool FReloadClient = true;
  bool FReloadPoi = false;
  TMainSettings Settings;  // iDbNbDaysRetention, FbAutoImport, FsStepInputDir, FsStepOutputDir

  // The login command, also run by Enter in the account, login and password edits.
  void sbtnConnectClick();
  // The client and point-of-interest pages' "Importer" and "Exporter"
  // (main/f_main_file_exchange.cpp).
  void btnClientImportClick();
  void btnClientExportClick();
  void sbImportPOIClick();
  void sbExportPOIClick();

  // "Optimiser": the remote optimisation of the date range (main/f_main_xtour.cpp).
  void btnOptimizePlanifSimuClick();

  // The close (main/f_main_close.cpp): the confirmation, then the database maintenance once.
  bool FormCloseQuery();
  void FormClose();
  // Set when the program ends for the installer: the window closes without asking or
  // maintaining the databases.
  bool bEndWithoutMaintenance = false;

protected:
  // Looks for a newer program version; may raise (server unreachable, download failure).
  virtual void CheckSoftwareUpdate();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  friend class TFrmMainTestAccess;

  void FormCreate();
  void CreateParts();
  void ConnectFileExchange(TMainLists& lists);
  void InitLoginPage();
  void InitAfterLogin();
  void scbLanguageItemSelected(int iIndex);
  void ApplyLanguage();
  void WebBrowserNavigateError();
  void NavigateNews(const std::string& sUrl);
  void SetDateRange(TDateTime dt);
  void tiCurrentDateTimer();
  void CentreLoginWindow();
  void EnableSynchroIE();
  std::string SelectedLanguage() const;

  TdmData& dm_;
  std::unique_ptr<TNewsNavigation> news_;
  bool bTerminated_ = false;
  // The window's parts, its children; all null when the creation stopped. Each gets the pages it
  // fills and what it asks of the others, never the window.
  // The panes of the working set.
  TMainViews* views_ = nullptr;
  // The WEBFLEET commands and the queue synchronisation.
  TMainMissions* missions_ = nullptr;
  // The map page: the explorer beside the map frame.
  TMainMap* mapPage_ = nullptr;
  // The planification commands.
  TMainPlanifCommands* planifCommands_ = nullptr;
  // The file exchange of the planification bar.
  TMainExchange* exchange_ = nullptr;
  // The step, resource and client list commands.
  TMainCommands* commands_ = nullptr;
};

}  // namespace tarnivo
