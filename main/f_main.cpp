/*
 * Builds the main window and carries it from the login page to the working pages. FormCreate lays
 * out the timers, menus and parts, then prepares the login page; sbtnConnectClick opens the
 * session and, when that succeeds, runs InitAfterLogin and the first load of the day. The lists,
 * tours, missions, map and exchanges live in part objects made by CreateParts, and several methods
 * here only forward to them. bInitComplete is the shared switch: until the first load it keeps
 * changes of the date picker from reaching the data module. The remaining methods serve the login
 * page: its language choice, its news view, the Enter key and its placement.
 */
#include "main/f_main.h"

#include <algorithm>
#include <exception>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include "Commun/u_MultiLangue.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "gui/c_translate.h"
#include "main/c_news_view.h"
#include "main/c_qt_translations.h"
#include "main/c_user_interface.h"
#include "main/f_main_commands.h"
#include "main/exchange/f_main_exchange.h"
#include "main/f_main_lists.h"
#include "main/map/f_main_explorer.h"
#include "main/map/f_main_map.h"
#include "main/missions/f_main_missions.h"
#include "main/f_main_planif_commands.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main/shell.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "platform/version.h"
#include "ui_f_main.h"

namespace tarnivo {

namespace {

// A block of the login whose failure must not stop the next one; the failure is logged.
template <class F>
void Protected(const char* sRoutine, F&& block) {
  // Only exceptions derived from std::exception are held here; what the block had done before
  // throwing stays done.
  try {
    block();
  } catch (const std::exception& e) {
    LogDataModuleError(sRoutine, e, "TFrmMain");
  }
}

}  // namespace

// setupUi comes first because FormCreate works on the widgets it creates.
TFrmMain::TFrmMain(TdmData& dm, QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::FrmMain>()), dm_(dm) {
  ui->setupUi(this);
  RunGuarded([this] { FormCreate(); });
}

// Defaulted here, where ui_f_main.h is included: unique_ptr needs the complete Ui::FrmMain to
// delete it.
TFrmMain::~TFrmMain() = default;

// When the program already runs, this returns before any part, timer or connection is made. That
// is why the forwarding methods at the end of the file test views_ and missions_ for null.
void TFrmMain::FormCreate() {
  bInitComplete = false;
  if (IsAlreadyRunning()) {
    bTerminated_ = true;
    return;
  }
  FReloadClient = true;
  FsIniFile = ProgramSettingsFile();
  // Every window of the program speaks the language chosen on the login page as it shows.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(new TWindowTranslator(this));

  // The menu and its two actions are made before CreateParts, which passes them to the parts.
  pmTickets = new QMenu(this);
  pmTickets->setObjectName(QStringLiteral("pmTickets"));
  pitmTicketSend = pmTickets->addAction(QStringLiteral("Envoyer"));
  pitmTicketSend->setObjectName(QStringLiteral("pitmTicketSend"));
  pitmTicketCancelSend = pmTickets->addAction(QStringLiteral("Annuler l'envoi"));
  pitmTicketCancelSend->setObjectName(QStringLiteral("pitmTicketCancelSend"));
  // Before the command sets, which connect to them.
  tiCurrentDate = new QTimer(this);
  tiCurrentDate->setObjectName(QStringLiteral("tiCurrentDate"));
  tiCurrentDate->setInterval(1000);
  connect(tiCurrentDate, &QTimer::timeout, this, Command([this] { tiCurrentDateTimer(); }));
  // Created but not started: InitAfterLogin starts it, and only when the settings ask for
  // automatic import. The interval is 30 seconds.
  tiImportData = new QTimer(this);
  tiImportData->setObjectName(QStringLiteral("tiImportData"));
  tiImportData->setInterval(30000);
  CreateParts();

  // The presence of the scheduler's file decides the mode of the whole window. The export, send
  // and ticket commands shown without it are hidden with it, and the SCH buttons take the opposite
  // state.
  dm_.sOrvaneSchedulerIniFile = SchedulerIniFile();
  dm_.bIsSchedulerPresent = FileExists(dm_.sOrvaneSchedulerIniFile);
  const bool bScheduler = dm_.bIsSchedulerPresent;
  if (bScheduler) {
    setWindowTitle(kSchedulerTitle);
    SetApplicationTitle(kSchedulerTitle);
    for (QLabel* l : {ui->labMainTitle1, ui->labTitle1}) l->setText(kSchedulerTitle1);
    for (QLabel* l : {ui->labMainTitle2, ui->labTitle2}) l->setText(kSchedulerTitle2);
    // The server proxies take the scheduler file's address.
    dm_.InitWebServices();
  }
  ui->btImportSCH->setVisible(bScheduler);
  ui->btExportSCH->setVisible(bScheduler);
  ui->btnExportPlanifSimu->setVisible(!bScheduler);
  ui->btSendPlanifSimu->setVisible(!bScheduler);
  pitmTicketSend->setVisible(!bScheduler);
  pitmTicketCancelSend->setVisible(!bScheduler);
  missions_->ShowSendCommands(!bScheduler);
  if (bScheduler) ui->btNewPlanifSimu->setVisible(false);

  for (QWidget* page : {ui->stpStep, ui->stpRes, ui->stpMap, ui->stpPlanif})
    ui->stprMain->setTabVisible(ui->stprMain->indexOf(page), false);
  ui->stprMain->setCurrentWidget(ui->stpLogin);

  // Emptied first, so the names read now do not add to earlier ones; without a language table the
  // list stays empty.
  dm_.FslLangInFile.clear();
  if (dm_.FLangItems) dm_.FLangItems->GetAvailableLangInFile(&dm_.FslLangInFile);
  ui->scbLanguage->clear();
  for (const std::string& sName : LoginLanguages(dm_.FLangItems.get())) ui->scbLanguage->addItem(Q(sName));
  // Provisional: InitLoginPage replaces it with the language of the last session.
  ui->scbLanguage->setCurrentIndex(0);

  // Comes after the scheduler branch because it builds on the title current at this point.
  setWindowTitle(Q(VersionCaption(S(windowTitle()), kProgramVersion)));

  // Menu buttons switch pages and do nothing else.
  const std::pair<QPushButton*, QWidget*> menu[] = {{ui->sbPlanif, ui->stpPlanif}, {ui->sbClients, ui->stpClient},
                                                    {ui->sbTour, ui->stpTour},     {ui->sbStep, ui->stpStep},
                                                    {ui->sbResource, ui->stpRes},  {ui->sbPOI, ui->stpPOI},
                                                    {ui->sbMap, ui->stpMap}};
  // The page pointer is copied into the handler, which outlives the loop and its variables.
  for (const auto& [button, page] : menu)
    connect(button, &QPushButton::clicked, this,
            Guarded([this, page = page] { ui->stprMain->setCurrentWidget(page); }));
  connect(ui->sbtnConnect, &QPushButton::clicked, this, Command([this] { sbtnConnectClick(); }));
  connect(ui->btnOptimizePlanifSimu, &QPushButton::clicked, this,
          ExclusiveCommand([this] { btnOptimizePlanifSimuClick(); }));
  // The activated signal comes only from a choice by the user. A setCurrentIndex in the code does
  // not raise it, so InitLoginPage calls scbLanguageItemSelected itself.
  connect(ui->scbLanguage, qOverload<int>(&QComboBox::activated), this,
          Guarded([this](int i) { scbLanguageItemSelected(i); }));
  // Sends the events of the three login fields through eventFilter, where Enter starts the
  // sign-in.
  for (QWidget* edit :
       {static_cast<QWidget*>(ui->edAccount), static_cast<QWidget*>(ui->edLogin), static_cast<QWidget*>(ui->edPwd)})
    edit->installEventFilter(this);
  connect(ui->cbLegend, &QCheckBox::toggled, ui->panLegend, &QWidget::setVisible);
  // InitAfterLogin sets today's date while bInitComplete is still false, so that change stops here
  // and the day is not set twice during the sign-in.
  connect(ui->dtpDatePlanning, &QDateEdit::dateChanged, this, Guarded([this](const QDate& d) {
            if (bInitComplete) dm_.SetDatePlanning(FromQDate(d));
          }));

  InitLoginPage();
  ui->stprMain->tabBar()->hide();
  // Queued, so the centring runs from the event loop, after the constructor has returned.
  QMetaObject::invokeMethod(
      this, [this] { RunGuarded([this] { CentreLoginWindow(); }); }, Qt::QueuedConnection);
}

// The order matters: the lists and tours used by the missions and commands belong to views_, the
// exchange menu takes an action of planifCommands_, and commands_ needs the missions' menu. The
// ticket menu and the timers must exist before the call.
void TFrmMain::CreateParts() {
  views_ = new TMainViews(dm_, *ui, pmTickets, bInitComplete, FReloadClient, this);
  TMainLists& lists = *views_->Lists;
  TMainTours& tours = *views_->Tours;
  missions_ = new TMainMissions(dm_, *this, *ui, tours, lists, pitmTicketSend, pitmTicketCancelSend, *views_, *this);
  mapPage_ = new TMainMap(dm_, ui->stpMap, *views_->Explorer, *views_->Notifier, *views_, this);
  planifCommands_ = new TMainPlanifCommands(dm_, *ui, tours, *views_, this);
  exchange_ = new TMainExchange(dm_, *this, *ui, tiImportData, Settings, *views_, *this);
  exchange_->pmImport->addAction(planifCommands_->pitmImportTrackTTB);
  ConnectFileExchange(lists);
  commands_ = new TMainCommands(dm_, *this, lists, tours, pmTickets, missions_->pmTour, *views_, *missions_);
}

// Needs FsIniFile and the filled language list, both set earlier in FormCreate.
void TFrmMain::InitLoginPage() {
  ui->spanTop->hide();
  ui->spMenu->hide();
  ui->spanPlanif->hide();
  // The open list shows at most five rows: three languages give 3, eight give 5.
  ui->scbLanguage->setMaxVisibleItems(std::min(ui->scbLanguage->count(), 5));

  const TGuiIni gui = ReadGuiIni(FsIniFile);
  ui->edAccount->setText(Q(gui.sLastAccount));
  ui->edLogin->setText(Q(gui.sLastUserLogin));
  // The same index selects the entry of the list and the language of the table, so both must keep
  // the same order. Without a table it is -1, which leaves no language selected.
  const int iLang = dm_.FLangItems ? dm_.FLangItems->GetLangIndex(gui.sLastLanguage) : -1;
  ui->scbLanguage->setCurrentIndex(iLang);
  scbLanguageItemSelected(iLang);

  switch (LoginFocus(gui.sLastAccount, gui.sLastUserLogin)) {
    case TLoginFocus::lfAccount: ui->edAccount->setFocus(); break;
    case TLoginFocus::lfLogin: ui->edLogin->setFocus(); break;
    case TLoginFocus::lfPwd: ui->edPwd->setFocus(); break;
  }

  news_ = std::make_unique<TNewsNavigation>(ReadNewsPages(FsIniFile));
  if (news_->Enabled()) {
    WebBrowser = CreateNewsView(ui->spanBottom);
    ui->spanBottom->layout()->addWidget(WebBrowser);
    // Connected before the first address is loaded, so that a failure of that very page is handled
    // too.
    connect(WebBrowser, &QWebEngineView::loadFinished, this, Guarded([this](bool bOk) {
              if (!bOk) WebBrowserNavigateError();
            }));
    NavigateNews(news_->First(SelectedLanguage()));
  } else {
    ui->spanBottom->hide();
  }
}

// Empty when no language is selected, not the default language.
std::string TFrmMain::SelectedLanguage() const {
  return ui->scbLanguage->currentIndex() < 0 ? std::string() : S(ui->scbLanguage->currentText());
}

// WebBrowser exists only when news pages are enabled; otherwise the call does nothing.
void TFrmMain::NavigateNews(const std::string& sUrl) {
  if (WebBrowser) WebBrowser->load(QUrl(Q(sUrl)));
}

// The address loaded after an error may fail as well and lead back here through loadFinished;
// reaching the blank page ends the chain.
void TFrmMain::WebBrowserNavigateError() {
  // about:blank itself never fails; the counter runs for the whole session.
  if (WebBrowser && WebBrowser->url().toString() != QLatin1String(kBlankPage))
    NavigateNews(news_->AfterError(SelectedLanguage()));
}

// The table's language is set before ApplyLanguage, which translates the window from that table.
void TFrmMain::scbLanguageItemSelected(int iIndex) {
  if (!dm_.FLangItems) return;
  dm_.FLangItems->SetLangIndex(iIndex);
  ApplyLanguage();
}

void TFrmMain::ApplyLanguage() {
  UpdateLanguage(dm_.FLangItems.get(), S(objectName()), this);
  // No language chosen yet: the default one's, as the login then chooses it.
  LoadQtTranslations(ui->scbLanguage->currentIndex() < 0 ? std::string(kDefaultLanguage) : SelectedLanguage());
}

// Both the main Enter key and the keypad's are taken, on release. Returning true ends the event
// there; everything else goes on to the base class.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunCommand([this] { sbtnConnectClick(); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Session 0 means success; any other value leaves the user on the login page with nothing loaded.
// After a success, each following step runs in its own Protected block, so one that fails is
// logged and the next still runs.
void TFrmMain::sbtnConnectClick() {
  dm_.sAccount = S(ui->edAccount->text());
  dm_.sLogin = S(ui->edLogin->text());
  dm_.sPwd = S(ui->edPwd->text());
  int iSession = -1;
  {
    // The inner block ends the painting work before a message box can open below.
    const TPaintingWork painting;
    iSession = dm_.OpenSession(dm_.sLogin, dm_.sPwd);
    WorkTick();
  }
  if (iSession != 0) {
    // A session the server refused is the credentials'; any other failure says its reason.
    if (dm_.sSessionError.empty())
      ShowMessage(dm_.GetLangLabel("STR_LOGIN_ERR", "Connection impossible, vérifier vos identifiants."));
    else
      DisplayErrorBox(kSessionFailedText, dm_.sSessionError);
    return;
  }
  // Done before the settings are written, since SelectedLanguage() would otherwise give an empty
  // name to store.
  if (ui->scbLanguage->currentIndex() < 0) ui->scbLanguage->setCurrentIndex(LoginLanguageIndex(-1));
  Protected("WriteGuiIni",
            [this] { WriteGuiIni(FsIniFile, S(ui->edAccount->text()), S(ui->edLogin->text()), SelectedLanguage()); });
  // The update check has a block of its own: its failure never keeps the user on the login page
  // with the data loaded and no timer running.
  Protected("CheckSoftwareUpdate", [this] { CheckSoftwareUpdate(); });
  // Declared outside the block so that the result outlives the painting. If the load throws, it
  // keeps its default value and the failure is only logged.
  TWriteResult counters;
  {
    const TPaintingWork painting;
    WorkTick();
    Protected("InitAfterLogin", [this] { InitAfterLogin(); });
    // The range is set before its bounds are read for the load. If SetDateRange throws,
    // bInitComplete stays false and the date picker keeps having no effect on the data module.
    Protected("LoadPlanifDetails", [this, &counters] {
      SetDateRange(Now());
      bInitComplete = true;
      counters = LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo);
    });
  }
  // The sign-in's own write, the planification's counters, said once the painting ends: a box's
  // own loop lets the timers in.
  if (!counters) DisplayErrorBox(kCountersNotStoredText, counters.Cause());
  // Once the day is shown: posted before, it would run while the windows painted during the load.
  QMetaObject::invokeMethod(
      this, [this] { RunGuarded([this] { EnableSynchroIE(); }); }, Qt::QueuedConnection);
}

// Runs as a single Protected block: an exception part way skips all that follows it here,
// including the start of the timers, while the load of the day is still tried.
void TFrmMain::InitAfterLogin() {
  ui->dtpDatePlanning->setDate(ToQDate(Now()));
  ui->spanTop->show();
  ui->btConfigurePlanifSimu->show();
  ui->stprMain->setTabVisible(ui->stprMain->indexOf(ui->stpLogin), false);
  // The page is chosen by its position, so this depends on the order of the tabs in the form.
  // setChecked only marks the menu button; it does not emit clicked.
  ui->stprMain->setCurrentIndex(1);
  ui->sbPlanif->setChecked(true);
  ui->spMenu->show();
  SetPlainText(ui->slabUser, dm_.GetLangLabel("STR_WELCOME", "Bienvenue") + " " + (dm_.User ? dm_.User->sName : ""));
  // The pieces from here on are short, but together they are not: the windows paint between them.
  WorkTick();
  dm_.ActiveAutomaticRefresh();

  ui->cbGroupPlanning->clear();
  // Each entry carries its fleet's ID as data, and 0 stands for all fleets.
  ui->cbGroupPlanning->addItem(Q(dm_.GetLangLabel("STR_ALL_FLEETS", "Toutes les flottes")), 0);
  for (const auto& fleet : dm_.aFleets) ui->cbGroupPlanning->addItem(Q(fleet->sName), fleet->iID);
  ui->cbGroupPlanning->setCurrentIndex(0);

  WorkTick();
  ReadSettingsIni(dm_, Settings);
  // The name is joined without a delimiter, so ProgramFolder() has to end with one.
  for (const auto& [sName, target] :
       {std::pair{"Import", &dm_.sDirectoryImport}, std::pair{"Export", &dm_.sDirectoryExport}}) {
    const std::string sFolder = ProgramFolder() + sName;
    if (!DirectoryExists(sFolder)) ForceDirectories(sFolder);
    *target = sFolder;
  }

  WorkTick();
  InitPlanifs();
  WorkTick();
  FillPOI();
  WorkTick();
  ReloadClientList();
  WorkTick();
  mapPage_->FrameCreate();
  WorkTick();

  // Started last, after the settings are read and the lists filled.
  tiCurrentDate->start();
  if (Settings.FbAutoImport) tiImportData->start();

  ui->spanBottom->hide();
  showMaximized();
}

void TFrmMain::SetDateRange(TDateTime dt) {
  if (views_) views_->SetDateRange(dt);
}

void TFrmMain::tiCurrentDateTimer() { ui->labTime->setText(Q(DateTimeToStr(Now()))); }

// Inserted at row 0, so the newest line is on top.
void TFrmMain::Trace(const std::string& sModule, const std::string& sMsg) {
  ui->lbLog->insertItem(0, Q(TraceLine(Now(), sModule, sMsg)));
}

// The write result is dropped: unlike the sign-in, a reload shows no message when the counters
// could not be stored.
void TFrmMain::ReloadData() { (void)LoadPlanifDetails(dm_.iDateFrom, dm_.iDateTo); }

// Keeps the window's width if it fits and takes the full free height. With a free area 1920 wide
// starting at 0, borders of 16 in all and a window of 1000, the left edge is (1920 - 1000 - 16) /
// 2 = 452. A window of 2000 is cut to 1904 and starts at 0. A maximized window is left as it is.
void TFrmMain::CentreLoginWindow() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen || isMaximized()) return;
  const QRect area = screen->availableGeometry();
  // The whole frame in the free area: its title bar lies above the contents, and a window moved
  // is placed by its frame. The frame is known once the window manager has framed the window;
  // before, centring leaves the room its borders take.
  const QSize frame = frameGeometry().size() - size();
  const int iTitle = frame.height() > 0 ? frame.height() : kTitleBarAllowance;
  const int iWidth = std::min(width(), area.width() - frame.width());
  resize(iWidth, area.height() - iTitle);
  const QPoint topLeft(area.left() + (area.width() - iWidth - frame.width()) / 2, area.top());
  // The native window may not exist yet, in which case windowHandle() is null and move() does the
  // placing.
  if (QWindow* window = windowHandle())
    window->setFramePosition(topLeft);
  else
    move(topLeft);
}

void TFrmMain::InitPlanifs() {
  if (views_) views_->InitPlanifs();
}
void TFrmMain::cbPlanifItemSelected(int iIndex) {
  if (views_) views_->cbPlanifItemSelected(iIndex);
}
void TFrmMain::FillPOI() {
  if (views_) views_->FillPOI();
}
void TFrmMain::ReloadClientList() {
  if (views_) views_->ReloadClientList();
}
// Without views nothing is loaded and a default result is returned.
TWriteResult TFrmMain::LoadPlanifDetails(int iFrom, int iTo) {
  return views_ ? views_->LoadPlanifDetails(iFrom, iTo) : TWriteResult();
}

// Called from the queue at the end of the sign-in, and does nothing if the missions part was not
// created.
void TFrmMain::EnableSynchroIE() {
  if (missions_) missions_->WMEnableSynchroIE();
}

}  // namespace tarnivo
