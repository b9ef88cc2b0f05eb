#pragma once
// The map frame (the design's TFrmGMap): the search bar with the print button above our own map
// page in a browser view. Scripts run asynchronously in the page, one after the other in the order
// sent, so that a drawing sent in parts leaves the window free meanwhile. The page tells its answer (the
// clicked points) through the web channel whenever it changes: reading it waits for nothing, and
// answerChanged lets the point modes take a click when it comes.
#include <functional>
#include <memory>

#include <QWidget>

#include "main/map/map_frame.h"

class QVariant;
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

  // Runs a script after those sent before it; done takes its value as text (empty on a
  // failure) when the page has run it. Nothing waits meanwhile.
  void Evaluate(const std::string& sScript, std::function<void(const std::string&)> done);
  // The page's last answer, as it told it.
  const std::string& Answer() const { return sAnswer_; }
  // Scripts sent and not yet run.
  int PendingScripts() const { return iRunning_; }

  void btnSearchAddressClick();
  void btnPrintMapClick();

signals:
  // The page's first load has finished.
  void pageReady();
  // Every script sent has run (tests and benchmarks wait on it).
  void scriptsDone();
  // The page told an answer (also an unchanged one: each mode's start tells its empty answer).
  void answerChanged();

protected:
  void ShowNewPOI(TPOIDetail& poi) override;
  std::shared_ptr<void> HoldBusy() override;
  bool IsBusyNow() const override;
  std::shared_ptr<void> HoldPaintTicks() override;
  void LoadMapPage() override;
  void RunScript(const std::string& sScript) override;
  std::string ReadResult() override;

private:
  void WebBrowser1DocumentComplete(bool bOk);
  // A script runs after those sent before it; done takes its value.
  void Enqueue(const std::string& sScript, std::function<void(const QVariant&)> done);
  void PageAnswered(const QString& sAnswer);
  friend class TMapPageAnswers;
  int iRunning_ = 0;
  std::string sAnswer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<QPrinter> printer_;
};

// Shared by the frame and the map window: a browser view set up for the local map page.
QWebEngineView* NewMapView(QWidget* parent);

}  // namespace tarnivo
