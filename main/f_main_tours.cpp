/*
 * Shows a TToursAndSteps fill as lists, totals, a pie chart and a time line, and answers other
 * code's questions about which tours and steps are selected. Each row of lvTour carries as its id
 * a position in aTours, so the rows and that vector have to be replaced together.
 * ShowToursAndSteps rebuilds everything, whereas UpdateToursAndSteps changes rows in place and
 * returns false when only a rebuild will do. Both end in ShowTourDetail, as do clicks and keyboard
 * moves, to draw the chosen tour. Edits of the two descriptions go the other way, into the working
 * set and the database.
 */
#include "main/f_main_tours.h"

#include <algorithm>

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeView>

#include "data/tour_views.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "lists/c_list_model.h"
#include "lists/list_formats.h"
#include "main/c_time_line.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "ui_f_main_planif.h"
#include "ui_f_main_tours.h"

namespace tarnivo {

TMainTours::TMainTours(TTourViews& dm, TPlanifDb db, QWidget* stpTour, QWidget* stpPlanif, QObject* parent)
    : QObject(parent), dm_(dm), db_(std::move(db)) {
  // A Qt widget accepts no second layout while it has one, so the old layout goes before setupUi
  // installs its own. Deleting a null layout does nothing.
  delete stpTour->layout();
  uiTour = std::make_unique<Ui::stpTour>();
  uiTour->setupUi(stpTour);
  // These are weights and not exact proportions: Qt multiplies each factor by the widget's initial
  // size when it shares out the space.
  uiTour->splTour->setStretchFactor(0, 2);
  uiTour->splTour->setStretchFactor(1, 3);
  uiTour->splTour->setStretchFactor(2, 1);

  // The figures and the chart go above the planification page's closing spacer.
  auto* view = new QWidget(stpPlanif);
  uiPlanif = std::make_unique<Ui::panPlanifView>();
  uiPlanif->setupUi(view);
  // With four items the view goes in at index 3, ahead of the last one. In an empty layout the
  // index is -1, which Qt takes as the end.
  if (auto* box = qobject_cast<QBoxLayout*>(stpPlanif->layout())) box->insertWidget(box->count() - 1, view, 1);

  lvTour = new TListModel(TourColumns(), TourColorIcon, this);
  lvTourStep = new TListModel(TourStepColumns(), TourColorIcon, this);
  lvTourStepUnplanned = new TListModel(UnplannedStepColumns(), NoImageIcon, this);
  // The lists are set up before the connections below, because giving a Qt view a model replaces
  // its selection model, and a connection to the former one would no longer report anything.
  SetUpListView(uiTour->lvTour, lvTour, true);
  SetUpListView(uiTour->lvTourStep, lvTourStep, false);
  SetUpListView(uiTour->lvTourStepUnplanned, lvTourStepUnplanned, false);

  stl = new TTimeLineView(uiTour->panTimeLine);
  uiTour->panTimeLine->layout()->addWidget(stl);

  // No parent is needed: addSeries gives the series to the chart, and the chart view takes over
  // the chart.
  pieSeries = new QPieSeries();
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("Répartition"));
  chart->addSeries(pieSeries);
  // One label a line: the legend names every slice with its minutes, the thin ones' only label,
  // and a row at the bottom would elide the long ones ("Intervention 8...").
  chart->legend()->setAlignment(Qt::AlignRight);
  chartTime = new QChartView(chart, uiPlanif->panChart);
  chartTime->setObjectName(QStringLiteral("chartTime"));
  chartTime->setRenderHint(QPainter::Antialiasing);
  uiPlanif->panChart->layout()->addWidget(chartTime);
  // The room for the labels depends on the plot area, so the pie is fitted again whenever that
  // area changes, as on a resize.
  connect(chart, &QChart::plotAreaChanged, this, Guarded([this](const QRectF&) { FitPieToLabels(); }));

  // A click on the row that is already current does not change the current row but may select it
  // again, so clicks are followed as well as row changes.
  connect(uiTour->lvTour, &QTreeView::clicked, this, Guarded([this] { ShowTourDetail(); }));
  // The keyboard moves the current row without a click: the panel and its buttons follow it.
  connect(uiTour->lvTour->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Guarded([this] { ShowTourDetail(); }));
  connect(uiPlanif->mDescr1, &QPlainTextEdit::textChanged, this, Guarded([this] { DescrChanged(); }));
  connect(uiPlanif->mDescr2, &QPlainTextEdit::textChanged, this, Guarded([this] { DescrChanged(); }));
  InitTimeLine();
}

TMainTours::~TMainTours() = default;

// The view is handed line_ again after each change made to it, here and in ShowTourDetail.
void TMainTours::InitTimeLine() {
  line_.InitTimeLine(dm_.iDateFrom, dm_.iDateTo);
  stl->SetTimeLine(line_);
}

void TMainTours::ShowToursAndSteps(const TToursAndSteps& fill) {
  // Replaced before the rows: a change of current row during SetRows can already call
  // ShowTourDetail, which looks the new ids up in this vector.
  aTours = fill.aTours;
  lvTour->SetRows(fill.lvTour);
  lvTourStepUnplanned->SetRows(fill.lvTourStepUnplanned);
  // Clears the former drawing; ShowTourDetail below draws the day again if a tour is still chosen.
  InitTimeLine();
  // Comes after the rows are set, because the labels use lvTour's row count.
  ShowTotals(fill.totals);
  // The chosen tour's steps are refilled in one go, so that its chosen step stays chosen; with no
  // tour chosen the list empties.
  if (!ShowTourDetail()) lvTourStep->SetRows({});
  // FillTourSteps sets this caption too, but it does not run when no tour is chosen.
  uiTour->advPanelTourStep->setText(Q(PanelCaption("Etapes de la tournée", lvTourStep->rowCount())));
  uiTour->advPanelTour->setText(Q(PanelCaption("Tournées", lvTour->rowCount())));
  uiTour->advPanelTourStepNP->setText(Q(PanelCaption("Etapes non planifiées", lvTourStepUnplanned->rowCount())));
}

// Even a fill of some steps carries the whole tour vector. If five tours are shown and six arrive,
// the row ids no longer match the positions, so the answer is false and the caller has to fill
// everything again. A false from the second list can come after the first was already updated,
// which that full fill then covers.
bool TMainTours::UpdateToursAndSteps(const TToursAndSteps& fill) {
  if (fill.aTours.size() != aTours.size()) return false;
  if (!lvTour->UpdateRows(fill.lvTour) || !lvTourStepUnplanned->UpdateRows(fill.lvTourStepUnplanned)) return false;
  aTours = fill.aTours;
  ShowTotals(fill.totals);
  ShowTourDetail();
  return true;
}

void TMainTours::ShowTotals(const TToursTotals& totals) {
  const TToursLabels l = ToursLabels(totals, lvTour->rowCount());
  uiPlanif->labKM->setText(Q(l.sKM));
  uiPlanif->labDuration->setText(Q(l.sDuration));
  uiPlanif->labRetard->setText(Q(l.sRetard));
  uiPlanif->labAttente->setText(Q(l.sAttente));
  uiPlanif->labNbRetard->setText(Q(l.sNbRetard));
  uiPlanif->labNbTour->setText(Q(l.sNbTour));
  ShowPie(PieSlices(totals));
}

// Rebuilds the slices from nothing, giving each its colour, text and callout.
void TMainTours::ShowPie(const std::vector<TPieSlice>& slices) {
  pieSeries->clear();
  for (const TPieSlice& s : slices) {
    QPieSlice* slice = pieSeries->append(Q(s.sLabel), s.dValue);
    slice->setColor(ToQColor(s.cColor));
    slice->setLabelVisible(HasPieCallout(s, slices));
    // Set for slices without a callout as well, since the legend takes its text from the slice's
    // label.
    slice->setLabel(Q(PieSliceLabel(s)));
  }
  // New slices need not change the plot area, so the signal for that cannot be relied on to fit
  // the pie.
  FitPieToLabels();
}

// Pie size is a share of the plot's shorter side, and a label arm adds its factor times the
// radius, hence the division by 1 + dArm. For a 600 by 400 plot, a widest label of 150, a height
// of 16 and an arm of 0.15, the sides leave 300 - 150 - 12 = 138 and the top 172; 138 / 1.15 =
// 120, and 240 / 400 gives 0.6.
void TMainTours::FitPieToLabels() {
  // The chart elides a callout that passes its plot area ("Intervention 09..."): the pie leaves
  // the widest label its width beside the end of its arm, on either side and above.
  constexpr double kMargin = 12, kSmallest = 0.3, kLargest = 0.7;
  const QRectF plot = chartTime->chart()->plotArea();
  // Before the first layout the plot area is empty, and dividing by its shorter side would make no
  // sense.
  if (plot.isEmpty() || pieSeries->count() == 0) return;
  double dWidest = 0, dHeight = 0, dArm = 0;
  for (const QPieSlice* slice : pieSeries->slices()) {
    if (!slice->isLabelVisible()) continue;
    const QFontMetricsF metrics(slice->labelFont());
    dWidest = std::max(dWidest, metrics.horizontalAdvance(slice->label()));
    dHeight = std::max(dHeight, metrics.height());
    dArm = std::max(dArm, slice->labelArmLengthFactor());
  }
  const double dRadius =
      std::min(plot.width() / 2 - dWidest - kMargin, plot.height() / 2 - dHeight - kMargin) / (1 + dArm);
  // A label wider than half the plot makes the radius negative; the lower bound then keeps a
  // visible pie.
  pieSeries->setPieSize(std::clamp(2 * dRadius / std::min(plot.width(), plot.height()), kSmallest, kLargest));
}

void TMainTours::ShowPlanifCounters(const TPlanifSimu* planif) {
  uiPlanif->labNbStep->setText(planif ? QString::number(planif->iNbReaded) : QStringLiteral("-"));
  uiPlanif->labNbStepGeo->setText(planif ? QString::number(planif->iNbGeocoded) : QStringLiteral("-"));
  uiPlanif->labNbStepOpti->setText(planif ? QString::number(planif->iNbSecto1) : QStringLiteral("-"));
  if (!planif) return;
  // Filling the memos is no edit: the first would otherwise store the second's previous text.
  const QSignalBlocker block1(uiPlanif->mDescr1), block2(uiPlanif->mDescr2);
  uiPlanif->mDescr1->setPlainText(Q(planif->sDescr1));
  uiPlanif->mDescr2->setPlainText(Q(planif->sDescr2));
}

// Runs at each change in either memo and stores both texts together. The comparison skips the
// write when nothing differs from the planification in memory.
void TMainTours::DescrChanged() {
  TPlanifSimu* planif = dm_.WorkingSet.PSSelected();
  if (!planif) return;
  const std::string d1 = S(uiPlanif->mDescr1->toPlainText()), d2 = S(uiPlanif->mDescr2->toPlainText());
  if (d1 == planif->sDescr1 && d2 == planif->sDescr2) return;
  planif->sDescr1 = d1;
  planif->sDescr2 = d2;
  planif->UpdateToDBOnlyDescr(d1, d2, db_);
}

void TMainTours::FillTourSteps(const TPlanifTour& tour) {
  const int iThreshold = ReadDelayThreshold();
  const TResourceIndex index = IndexResources(dm_.WorkingSet.ResourcesSelected());
  // The context holds a pointer to index, so index has to live until the last row is built.
  const TStepRowContext ctx{iThreshold, false, &index};
  const int iImage = dm_.getIndexTour(tour.sResCode.str(), tour.sTourCode.str());
  TListRows rows;
  for (const TPlanifDetail* s : dm_.aGetSteps(tour.sResCode.str(), tour.sTourCode.str()))
    rows.push_back(TourStepRow(*s, ctx, iImage));
  lvTourStep->SetRows(std::move(rows));
  uiTour->advPanelTourStep->setText(Q(PanelCaption("Etapes de la tournée", lvTourStep->rowCount())));
}

// Searches by both codes, then turns the position in aTours into a row through RowOfId, as the two
// orders may differ. Returns false when the tour is unknown or has no row.
bool TMainTours::SelectTour(const std::string& sRes, const std::string& sTour) {
  for (std::size_t i = 0; i < aTours.size(); ++i) {
    if (aTours[i].sResCode.str() != sRes || aTours[i].sTourCode.str() != sTour) continue;
    const int iRow = lvTour->RowOfId(static_cast<int>(i));
    if (iRow < 0) return false;
    uiTour->lvTour->selectionModel()->setCurrentIndex(lvTour->index(iRow, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    uiTour->lvTour->scrollTo(lvTour->index(iRow, 0));
    // Needed when the row was already current, since currentRowChanged is then not emitted.
    ShowTourDetail();
    return true;
  }
  return false;
}

// The pointer leads into aTours and is good only until that vector is replaced. With three tours,
// ids 0 to 2 give a tour and the rest null.
const TPlanifTour* TMainTours::TourOfRow(int iId) const {
  return iId >= 0 && iId < static_cast<int>(aTours.size()) ? &aTours[static_cast<std::size_t>(iId)] : nullptr;
}

// On false the caller's tour is left untouched.
bool TMainTours::FocusedTour(TPlanifTour& tour) const {
  const TPlanifTour* focused = TourOfRow(CurrentId(uiTour->lvTour, lvTour));
  if (!focused) return false;
  tour = *focused;
  return true;
}

std::vector<TPlanifTour> TMainTours::SelectedTours() const {
  std::vector<TPlanifTour> selected;
  for (const int iId : SelectedIds(uiTour->lvTour, lvTour))
    if (const TPlanifTour* t = TourOfRow(iId)) selected.push_back(*t);
  return selected;
}

// The tours come in the order of the list's rows, not in that of aTours.
std::vector<TPlanifTour> TMainTours::ListedTours() const {
  std::vector<TPlanifTour> listed;
  for (const TListRow& row : lvTour->Rows())
    if (const TPlanifTour* t = TourOfRow(row.iId)) listed.push_back(*t);
  return listed;
}

TListOnPage TMainTours::List(TTourList list) const {
  switch (list) {
    case TTourList::tlTours: return {uiTour->lvTour, lvTour};
    case TTourList::tlTourSteps: return {uiTour->lvTourStep, lvTourStep};
    case TTourList::tlUnplannedSteps: return {uiTour->lvTourStepUnplanned, lvTourStepUnplanned};
  }
  return {};
}

// The tour list's rows are tours, numbered by aTours: no step ids.
std::vector<int> TMainTours::SelectedStepIds(TTourList list) const {
  if (list == TTourList::tlTours) return {};
  return SelectedIdsOf(List(list));
}

int TMainTours::ChosenStepId(TTourList list) const {
  // Without this, the tour at position 3 would pass for the step with id 3.
  if (list == TTourList::tlTours) return -1;
  return ChosenIdOf(List(list));
}

TButtonRow TMainTours::ButtonRow(TTourList list) const { return ButtonRowOf(List(list).view); }

void TMainTours::OnRowActivated(TTourList list, QObject* context, std::function<void()> command) {
  const bool bTours = list == TTourList::tlTours;
  // The connection owns the command and ends when context is destroyed.
  connect(List(list).view, &QTreeView::doubleClicked, context, [this, bTours, command = std::move(command)] {
    if (!bTours || stl->isVisible()) command();
  });
}

void TMainTours::SetContextMenu(TTourList list, QMenu* menu) { PopUpOnRightClick(List(list).view, menu); }

bool TMainTours::ShowTourDetail() {
  const QModelIndex current = uiTour->lvTour->currentIndex();
  // The current row must be selected too: in Qt a row can be deselected and still remain the
  // current one.
  const TListRow* row = current.isValid() && uiTour->lvTour->selectionModel()->isRowSelected(current.row())
                            ? lvTour->Row(current.row())
                            : nullptr;
  const TPlanifTour* shown = row ? TourOfRow(row->iId) : nullptr;
  if (!shown) return false;
  THourglass hourglass;
  // A copy, because shown points into aTours and would dangle if the vector were replaced.
  const TPlanifTour tour = *shown;
  const TResourceIndex index = IndexResources(dm_.WorkingSet.ResourcesSelected());
  FillTourSteps(tour);
  DrawTour(line_, tour, FindResource(index, tour.sResCode.str()), dm_.WorkingSet.PDLSelected(), dm_.iDateFrom,
           dm_.iDateTo);
  stl->SetTimeLine(line_);
  // OnRowActivated checks this visibility before it lets a double click on a tour run its command.
  stl->show();
  return true;
}

}  // namespace tarnivo
