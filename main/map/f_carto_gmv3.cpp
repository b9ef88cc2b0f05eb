#include "main/map/f_carto_gmv3.h"

#include <QApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "main/map/c_carto_gm.h"
#include "main/map/map_script.h"

namespace tarnivo {

TFrmGMV3::TFrmGMV3(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FrmGMV3"));
  setWindowTitle(QStringLiteral("Cartographie"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  WebBrowser1 = NewMapView(this);
  lay->addWidget(WebBrowser1);
  resize(559, 409);
  CenterOnScreen(this);
  connect(WebBrowser1, &QWebEngineView::loadFinished, this,
          Guarded([this](bool bOk) { WebBrowser1DocumentComplete(bOk); }));
  bInitialized = false;
  WebBrowser1->load(QUrl::fromLocalFile(Q(MapPageFile())));
}

void TFrmGMV3::WebBrowser1DocumentComplete(bool bOk) {
  if (!bOk || bInitialized) return;
  Run(MapStatement("setTileUrl", {JsString(MapTileUrl())}));
  bInitialized = true;
  if (pending_) {
    const TPending p = *pending_;
    pending_.reset();
    CenterLL(p.dLati, p.dLongi, p.zoom);
  }
}

void TFrmGMV3::Run(const std::string& sStatement) {
  WebBrowser1->page()->runJavaScript(Q(MapBatchScript({sStatement})));
}

void TFrmGMV3::CenterLL(double dLati, double dLongi, int zoom) {
  if (!bInitialized) {
    // Shown once the page has loaded; nothing waits meanwhile.
    pending_ = TPending{dLati, dLongi, zoom};
    return;
  }
  Run(MapStatement("setZoom", {std::to_string(zoom)}));
  Run(MapStatement("SetMarkerAlone", {JsGeneral(dLati), JsGeneral(dLongi)}));
}

TMapWindowView::~TMapWindowView() { delete window_; }

void TMapWindowView::Show() {
  // An editor open modally blocks every window but its own: the map that it shows belongs to it
  // while it is open, so that the user can zoom and close the map. It goes with the editor.
  QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_;
  if (window_ && window_->parentWidget() != owner) delete window_;
  if (!window_) window_ = new TFrmGMV3(owner);
  window_->show();
  window_->raise();
}

void TMapWindowView::CenterLL(double dLati, double dLongi, int zoom) {
  if (window_) window_->CenterLL(dLati, dLongi, zoom);
}

}  // namespace tarnivo
