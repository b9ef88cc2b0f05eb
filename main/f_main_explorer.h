#pragma once
// The map explorer: the lists beside the map of what it draws, tours (with check boxes and the
// itinerary choice), clients and points of interest. Its clicks and check changes are told as
// signals for the map to redraw.
#include <memory>

#include <QObject>

#include "main/list_rows.h"

class QMenu;
class QWidget;

namespace Ui {
class panMapExplorer;
}

namespace tarnivo {

class TListModel;

class TMainExplorer : public QObject {
  Q_OBJECT
public:
  // The explorer's widget is made here; its parent places it.
  explicit TMainExplorer(QWidget* parent);
  ~TMainExplorer() override;

  QWidget* Widget() const { return widget_; }
  void ShowTours(TListRows rows);
  void ShowClients(TListRows rows);
  void ShowPOIs(TListRows rows);
  // The page "Tournées" made active, as every refresh ends.
  void ShowToursPage();
  // Ids of the checked rows.
  std::vector<int> CheckedTours() const;

  std::unique_ptr<Ui::panMapExplorer> ui;
  TListModel* lvTourDisplay = nullptr;
  TListModel* lvClientDisplay = nullptr;
  TListModel* lvPoiDisplay = nullptr;
  QMenu* pmSelectTourDisplay = nullptr;

signals:
  // Redraw the tours (with itineraries when bItinerary), the clients, the points.
  void drawToursRequested(bool bItinerary);
  void showClientsRequested();
  void showPOIRequested();

private:
  void CheckAllTours(bool bChecked);
  QWidget* widget_ = nullptr;
};

}  // namespace tarnivo
