#pragma once
// The separate map window (the design's TFrmGMV3): "Cartographie", above the other windows,
// filled by the map page; the editors show one position in it. Closing it only hides it.
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "data/map_view.h"

class QWebEngineView;

namespace tarnivo {

class TFrmGMV3 : public QWidget {
  Q_OBJECT
public:
  explicit TFrmGMV3(QWidget* owner);

  QWebEngineView* WebBrowser1 = nullptr;
  bool bInitialized = false;
  // Sets the zoom and one marker at the position, the map centred on it; before the page has
  // loaded, the last position asked is shown once it has.
  void CenterLL(double dLati, double dLongi, int zoom);

private:
  void WebBrowser1DocumentComplete(bool bOk);
  void Run(const std::string& sStatement);
  struct TPending {
    double dLati, dLongi;
    int zoom;
  };
  std::optional<TPending> pending_;
};

// The data module's view of the window: made on first use, owned here.
class TMapWindowView : public TMapView {
public:
  explicit TMapWindowView(QWidget* owner) : owner_(owner) {}
  ~TMapWindowView() override;
  void Show() override;
  void CenterLL(double dLati, double dLongi, int zoom) override;
  TFrmGMV3* Window() const { return window_; }

private:
  QWidget* owner_;
  QPointer<TFrmGMV3> window_;
};

}  // namespace tarnivo
