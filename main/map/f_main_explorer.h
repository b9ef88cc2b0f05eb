#pragma once
// The map explorer: the lists beside the map of what it draws, tours (with check boxes and the
// itinerary choice), clients and points of interest. Its clicks and check changes are told as
// the signals of TExplorerPane for the map to redraw.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lists/list_rows.h"
#include "main/map/c_explorer_pane.h"

class QMenu;
class QWidget;

namespace Ui {
class panMapExplorer;
}

namespace tarnivo {

class TListModel;

class TMainExplorer : public TExplorerPane {
  Q_OBJECT
public:
  // The explorer's widget is made here; its parent places it.
  explicit TMainExplorer(QWidget* parent);
  ~TMainExplorer() override;

  QWidget* Widget() const override { return widget_; }
  // codes: the resource and tour codes of each tour, by the rows' ids.
  void ShowTours(TListRows rows, std::vector<std::pair<std::string, std::string>> codes = {});
  void ShowClients(TListRows rows);
  void ShowPOIs(TListRows rows);
  // The page "Tournées" made active, as every refresh ends.
  // Tour rows already listed shown again where they stand, their ticks kept; false when one is
  // not listed.
  bool UpdateTours(TListRows rows);
  void ShowToursPage();
  // Ids of the checked rows.
  std::vector<int> CheckedTours() const;
  std::vector<int> CheckedClients() const override;
  std::vector<int> CheckedPOIs() const override;
  bool IsTourChecked(const std::string& sRes, const std::string& sTour) const override;
  bool ItineraryChecked() const override;
  bool UnplannedStepsChecked() const override;
  void ShowStepChecks(bool bSteps, bool bUnplannedSteps) override;
  // Every tour row checked or unchecked, then the tours drawn.
  void CheckAllTours(bool bChecked);
  void CheckAllPOIs(bool bChecked) override;

  std::unique_ptr<Ui::panMapExplorer> ui;
  TListModel* lvTourDisplay = nullptr;
  TListModel* lvClientDisplay = nullptr;
  TListModel* lvPoiDisplay = nullptr;
  QMenu* pmSelectTourDisplay = nullptr;

private:
  std::vector<std::pair<std::string, std::string>> aTourCodes_;
  QWidget* widget_ = nullptr;
};

}  // namespace tarnivo
