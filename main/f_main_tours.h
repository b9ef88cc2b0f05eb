#pragma once
// The tours page (the tour list, the selected tour's steps and time line, the unplanned steps)
// and the planification page's figures and pie chart. The selected tour is kept as a copy of its
// summary, so a reload never leaves the page on a freed tour.
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "lists/list_rows.h"
#include "main/c_list_pages.h"
#include "main/time_line.h"

class QWidget;
class QPieSeries;
class QChartView;

namespace Ui {
class stpTour;
class panPlanifView;
}  // namespace Ui

namespace tarnivo {

class TTourViews;
class TListModel;
class TTimeLineView;
class TPlanifSimu;

class TMainTours : public QObject, public TTourListPages {
  Q_OBJECT
public:
  // stpTour: the tours page; layStpPlanif: the planification page's layout, which receives the
  // figures and the chart before its last item.
  TMainTours(TTourViews& dm, TPlanifDb db, QWidget* stpTour, QWidget* stpPlanif, QObject* parent = nullptr);
  ~TMainTours() override;

  // The tours-and-steps fill's part of these pages: tour rows, unplanned steps, figures, pie;
  // then the selected tour's detail.
  void ShowToursAndSteps(const TToursAndSteps& fill);
  // A fill of some steps (BuildToursAndSteps with only): their rows and their tours' shown again
  // where they stand, the totals and the chosen tour's steps with them; false when a row is not
  // listed.
  bool UpdateToursAndSteps(const TToursAndSteps& fill);
  // The working set's counters and descriptions ("-" without a planification).
  void ShowPlanifCounters(const TPlanifSimu* planif);
  // The selected tour's steps and its day on the time line; nothing, and false, without a
  // selected row.
  bool ShowTourDetail();
  bool SelectTour(const std::string& sRes, const std::string& sTour) override;
  void FillTourSteps(const TPlanifTour& tour);
  // Empties the time line and spans the date range.
  void InitTimeLine();
  // The tour of a row's id of lvTour; none for an id that aTours does not hold.
  const TPlanifTour* TourOfRow(int iId) const;
  bool FocusedTour(TPlanifTour& tour) const override;
  std::vector<TPlanifTour> SelectedTours() const override;
  std::vector<TPlanifTour> ListedTours() const override;
  std::vector<int> SelectedStepIds(TTourList list) const override;
  int ChosenStepId(TTourList list) const override;
  TButtonRow ButtonRow(TTourList list) const override;
  // A double click on a tour row runs the command only while the time line shows.
  void OnRowActivated(TTourList list, QObject* context, std::function<void()> command) override;
  void SetContextMenu(TTourList list, QMenu* menu) override;

  std::unique_ptr<Ui::stpTour> uiTour;
  std::unique_ptr<Ui::panPlanifView> uiPlanif;
  TListModel* lvTour = nullptr;
  TListModel* lvTourStep = nullptr;
  TListModel* lvTourStepUnplanned = nullptr;
  TTimeLineView* stl = nullptr;
  QChartView* chartTime = nullptr;
  QPieSeries* pieSeries = nullptr;
  // Copies of the tours of lvTour's rows (by the row's id).
  std::vector<TPlanifTour> aTours;

private:
  TListOnPage List(TTourList list) const;
  void ShowPie(const std::vector<TPieSlice>& slices);
  void ShowTotals(const TToursTotals& totals);
  // The pie's size that leaves every slice's label its room inside the plot area.
  void FitPieToLabels();
  void DescrChanged();

  TTourViews& dm_;
  const TPlanifDb db_;  // where the planification's descriptions are stored
  TTimeLine line_;
};

}  // namespace tarnivo
