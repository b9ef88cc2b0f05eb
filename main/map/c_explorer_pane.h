#pragma once
// The map explorer as the map page sees it (main/map/f_main_explorer.h implements it): its
// widget, the checks of main/window_parts.h, and the redraws its clicks ask for.
#include <QObject>

#include "main/window_parts.h"

class QWidget;

namespace tarnivo {

class TExplorerPane : public QObject, public TMapExplorer {
  Q_OBJECT
public:
  using QObject::QObject;
  // The explorer's widget, which the map page places.
  virtual QWidget* Widget() const = 0;

signals:
  // Redraw the tours (with itineraries when bItinerary), the clients, the points.
  void drawToursRequested(bool bItinerary);
  void showClientsRequested();
  void showPOIRequested();
  // The steps' check boxes and the legend's, clicked.
  void stepsShownToggled(bool bShown);
  void unplannedStepsShownToggled(bool bShown);
  void legendToggled(bool bShown);
};

}  // namespace tarnivo
