#include "main/map/c_carto_gm.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "data/d_data.h"
#include "data/settings_file.h"
#include "dialogs/f_new_poi.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "main/c_user_interface.h"
#include "main/map/map_script.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "ui_c_carto_gm.h"

namespace tarnivo {

namespace {

constexpr const char* kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

std::string DisplaySetting(const char* sKey, const char* sDefault) {
  return TIniFile(ProgramSettingsFile()).ReadString("Display", sKey, sDefault);
}

}  // namespace

// The object the page reaches through the web channel: it tells the frame each new answer.
class TMapPageAnswers : public QObject {
  Q_OBJECT
public:
  explicit TMapPageAnswers(TFrmGMap& frame) : QObject(&frame), frame_(frame) {}
  Q_INVOKABLE void answer(const QString& sAnswer) { frame_.PageAnswered(sAnswer); }

private:
  TFrmGMap& frame_;
};

std::string MapPageFile() { return ProgramFolder() + "resources/map/gmv3.html"; }
std::string MapTileUrl() { return DisplaySetting("MapTileUrl", kDefaultTileUrl); }
std::string MapGeocodeUrl() { return DisplaySetting("MapGeocodeUrl", ""); }

QWebEngineView* NewMapView(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setObjectName(QStringLiteral("WebBrowser1"));
  QWebEngineSettings* s = view->settings();
  // The page is a local file that shows remote tiles; of the program it reaches the frame's answer
  // object alone, through the web channel.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  return view;
}

TFrmGMap::TFrmGMap(TdmData& dm, QWidget* parent) : QWidget(parent), TMapFrame(dm), ui(std::make_unique<Ui::FrmGMap>()) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("GMAP"));
  WebBrowser1 = NewMapView(this);
  WebBrowser1->setMinimumSize(200, 200);
  static_cast<QVBoxLayout*>(layout())->addWidget(WebBrowser1, 1);
  // The page loads the channel's script from the Qt library's own resources (qrc:///qtwebchannel/).
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("answers"), new TMapPageAnswers(*this));
  WebBrowser1->page()->setWebChannel(channel);
  connect(WebBrowser1, &QWebEngineView::loadFinished, this,
          Guarded([this](bool bOk) { WebBrowser1DocumentComplete(bOk); }));
  connect(ui->btnSearchAddress, &QPushButton::clicked, this, Command([this] { btnSearchAddressClick(); }));
  connect(ui->eSearchAddress, &QLineEdit::returnPressed, this, Command([this] { btnSearchAddressClick(); }));
  connect(ui->btnPrintMap, &QPushButton::clicked, this, Command([this] { btnPrintMapClick(); }));
}

TFrmGMap::~TFrmGMap() { alive_.reset(); }

void TFrmGMap::ShowNewPOI(TPOIDetail& poi) {
  TFrmNewPOI frm(dm_.MainDb(), this);
  *frm.p.POI = poi;
  frm.Display();
  frm.exec();
}

std::shared_ptr<void> TFrmGMap::HoldBusy() { return std::make_shared<TBusyGuard>(); }

bool TFrmGMap::IsBusyNow() const { return IsBusy(); }

void TFrmGMap::LoadMapPage() { WebBrowser1->load(QUrl::fromLocalFile(Q(MapPageFile()))); }

void TFrmGMap::WebBrowser1DocumentComplete(bool bOk) {
  if (!bOk || bInitialized) return;
  RunScript(MapBatchScript(
      {MapStatement("setTileUrl", {JsString(MapTileUrl())}), MapStatement("setGeocodeUrl", {JsString(MapGeocodeUrl())}),
       MapStatement("setStatusTexts",
                    {JsString(TranslateText("Recherche d’adresse non configurée :")),
                     JsString(TranslateText("Recherche :")), JsString(TranslateText("Adresse introuvable :"))})}));
  bInitialized = true;
  emit pageReady();
}

void TFrmGMap::RunScript(const std::string& sScript) { Enqueue(sScript, {}); }

void TFrmGMap::Enqueue(const std::string& sScript, std::function<void(const QVariant&)> done) {
  // Sent at once: the page runs the scripts in the order they were sent, one task each, so that it
  // answers between them, and it never waits for the window to hand it the next part of a drawing.
  ++iRunning_;
  // The view answers pending scripts while it is destroyed, after this frame's own part is gone.
  std::weak_ptr<bool> alive = alive_;
  WebBrowser1->page()->runJavaScript(Q(sScript), [this, alive, done = std::move(done)](const QVariant& v) {
    if (!alive.lock()) return;
    --iRunning_;
    if (done) done(v);
    if (iRunning_ == 0) emit scriptsDone();
  });
}

void TFrmGMap::PageAnswered(const QString& sAnswer) {
  sAnswer_ = S(sAnswer);
  emit answerChanged();
}

void TFrmGMap::Evaluate(const std::string& sScript, std::function<void(const std::string&)> done) {
  Enqueue(sScript, [done = std::move(done)](const QVariant& v) {
    if (done) done(S(v.toString()));
  });
}

// Told by the page as it changes: nothing is asked of the page to read it.
std::string TFrmGMap::ReadResult() { return bInitialized ? sAnswer_ : std::string(); }

std::shared_ptr<void> TFrmGMap::HoldPaintTicks() {
  // As while a call waits: the windows paint, no command, timer or input runs.
  struct TPaintTicks {
    TRepaintBudget budget;
    TWorkTicks ticks{[this] {
      if (budget.DueAt(0)) PaintWhileCallWaits();
    }};
  };
  return std::make_shared<TPaintTicks>();
}

void TFrmGMap::btnSearchAddressClick() { SearchAddress(S(ui->eSearchAddress->text())); }

void TFrmGMap::btnPrintMapClick() {
  THourglass hourglass;
  try {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    WebBrowser1->print(printer_.get());
  } catch (const std::exception& e) {
    DisplayErrorBox(e.what());
  }
}

}  // namespace tarnivo

#include "c_carto_gm.moc"
