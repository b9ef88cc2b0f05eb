#pragma once
// The main window's map page: the explorer's lists beside the map frame, the buttons of the
// point-of-interest and express creations, the legend; the drawing of the working set when it
// changes; the separate map window that the data module reaches as CartoGMV3.
#include <memory>

#include <QObject>

#include "main/map/f_carto_gmv3.h"
#include "main/map/map_commands.h"
#include "main/window_parts.h"

class QTimer;
class QWidget;

namespace Ui {
class panMap;
}

namespace tarnivo {

class TdmData;
class TExplorerPane;
class TFrmGMap;
class TWorkingSetNotifier;

class TMainMap : public QObject, private TMapPage {
  Q_OBJECT
public:
  // stpMap: the page holding the explorer; views: reloaded after the express steps and the
  // points of interest made on the map.
  TMainMap(TdmData& dm, QWidget* stpMap, TExplorerPane& explorer, TWorkingSetNotifier& notifier,
           TWorkingSetViews& views, QObject* parent = nullptr);
  ~TMainMap() override;

  std::unique_ptr<Ui::panMap> ui;
  TFrmGMap* GMAP = nullptr;
  std::unique_ptr<TMapCommands> Commands;
  QTimer* tiPOICreation = nullptr;
  TMapWindowView MapWindow;

  // Loads the map page (after the sign-in).
  void FrameCreate();
  // Draws once the page is loaded: a drawing asked before waits for the page's load.
  void DrawToursOnMap(bool bDrawIti);
  void ShowPOIOnMap();
  void ShowClientsOnMap();

  void btManagePOIClick();
  void tiPOICreationTimer();
  void btCreateStepExpressClick();
  void sbPlayClick();
  void sbUndoClick();
  void sbResetClick();
  void sbValidateClick();
  void cbLegendClick(bool bChecked);

private:
  // What the map draws again after a change of these parts (bits of TWorkingSetNotifier::Bit).
  void PartsChanged(unsigned parts);
  // What the map commands ask of the page.
  bool IsTourChecked(const std::string& sRes, const std::string& sTour) const override;
  TMapDrawFlags DrawFlags() const override;
  void ReloadPOIs() override;
  void CheckAllPOIs() override;
  TExpressChoice AskExpress() override;
  void ExpressProgressMax(int iMax) override;
  void ExpressProgressStep() override;

  void SyncPOIButton();
  // The page told an answer or the wait's limit came: the point mode takes its click or ends.
  void POIWaitEvent();
  void SetExpressButtons(bool bCollecting);
  TExpressDefaults ExpressDefaults() const;

  TdmData& dm_;
  TExplorerPane& explorer_;
  TWorkingSetViews& views_;
  bool bDrawPending_ = false, bDrawPendingIti_ = false;
  bool bCheckAllPOIs_ = false;  // the next reload of the points ticks them all
  bool bPOIRetry_ = false;      // an answer or the limit met while busy waits to be taken
};

}  // namespace tarnivo
