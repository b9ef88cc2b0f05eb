#pragma once
// The map frame (the design's TFrmGMap): the search bar with the print button above our own map
// page in a browser view. Statements run asynchronously in the page; the answer is read through
// a callback that a local loop with a time-out waits for.
#include <memory>

#include <QWidget>

#include "main/map/map_frame.h"

class QWebEngineView;
class QPrinter;

namespace Ui {
class FrmGMap;
}

namespace tarnivo {

// The page's address, tile and address-search settings.
std::string MapPageFile();
std::string MapTileUrl();
std::string MapGeocodeUrl();

class TFrmGMap : public QWidget, public TMapFrame {
  Q_OBJECT
public:
  TFrmGMap(TdmData& dm, QWidget* parent = nullptr);
  ~TFrmGMap() override;

  std::unique_ptr<Ui::FrmGMap> ui;
  QWebEngineView* WebBrowser1 = nullptr;

  // How long a read of the page's answer waits.
  int iAnswerTimeoutMs = 3000;
  // Runs a script and waits for its value as text (empty after the time-out or a failure).
  std::string Evaluate(const std::string& sScript, int iTimeoutMs);

  void btnSearchAddressClick();
  void btnPrintMapClick();

signals:
  // The page's first load has finished.
  void pageReady();
  // Every script sent has run (tests and benchmarks wait on it).
  void scriptsDone();

protected:
  void ShowNewPOI(TPOIDetail& poi) override;
  std::shared_ptr<void> HoldBusy() override;
  bool IsBusyNow() const override;
  void LoadMapPage() override;
  void RunScript(const std::string& sScript) override;
  std::string ReadResult() override;

private:
  void WebBrowser1DocumentComplete(bool bOk);
  int iPending_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<QPrinter> printer_;
};

// Shared by the frame and the map window: a browser view set up for the local map page.
QWebEngineView* NewMapView(QWidget* parent);

}  // namespace tarnivo
