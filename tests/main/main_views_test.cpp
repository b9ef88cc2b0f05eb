// The main window's views after a sign-in on the demonstration working set: every list filled,
// the tour detail and time line of a chosen tour, check boxes, the client search, the date range
// and a planification selected without a reload. Each page is saved as a picture to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QPieSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSlice>
#include <QtMath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include "Commun/position.h"
#include "fakes/demo_working_set.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "main/c_time_line.h"
#include "main/map/f_main_explorer.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "ui_f_main.h"
#include "ui_f_main_client.h"
#include "ui_f_main_explorer.h"
#include "ui_f_main_planif.h"
#include "ui_f_main_tours.h"

namespace tarnivo {
namespace {

class MainViewsTest : public test::MainWindowTest {
protected:
  static int Active(int iStepId) {
    TDbQuery q(MainConnectionString, "SELECT PLNDACTIVE FROM TBPLANIFDETAIL WHERE PLNDID=:id");
    q.SetParam("id", iStepId).Open();
    return q.FieldByName("PLNDACTIVE").AsInteger();
  }
};

TEST_F(MainViewsTest, EveryListShowsTheWorkingSet) {
  auto frm = SignedIn();
  TMainViews& v = test::ViewsOf(*frm);
  EXPECT_EQ(v.Tours->lvTour->rowCount(), test::kDemoTours);
  EXPECT_EQ(v.Lists->lvTickets->rowCount(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  EXPECT_EQ(v.Tours->lvTourStepUnplanned->rowCount(), test::kDemoUnplannedSteps);
  EXPECT_EQ(v.Lists->lvRes->rowCount(), 3);
  EXPECT_EQ(v.Lists->lvClients->rowCount(), test::kDemoClients);
  EXPECT_EQ(v.Lists->lvPOI->rowCount(), test::kDemoPOIs);
  EXPECT_EQ(v.Explorer->lvTourDisplay->rowCount(), test::kDemoTours);
  EXPECT_EQ(v.Explorer->lvClientDisplay->rowCount(), test::kDemoClients);
  EXPECT_EQ(v.Lists->lvPOI->Row(1)->Cells()[3], "Station-service");
  EXPECT_EQ(v.Explorer->lvPoiDisplay->Row(1)->Cells()[2], "Station-service");
  EXPECT_EQ(v.Tours->uiPlanif->labNbStep->text(), "40");
  EXPECT_EQ(v.Tours->uiPlanif->labNbStepOpti->text(), "33");
  EXPECT_EQ(v.Tours->uiPlanif->labNbTour->text(), "3");
  EXPECT_NE(v.Tours->uiPlanif->labNbRetard->text(), "0");
  EXPECT_EQ(v.Tours->pieSeries->count(), 4);
  EXPECT_EQ(v.Tours->uiTour->advPanelTour->text(), "Tournées (3)");
  // Nothing selected yet: the time line spans the day.
  EXPECT_EQ(v.Tours->stl->TimeLine().iDivisions, 24);
  EXPECT_EQ(v.Explorer->ui->pcMapExplorer->currentWidget(), v.Explorer->ui->tsTourDisplay);
  EXPECT_TRUE(ui.boxes.empty());

  for (auto [page, name] : {std::pair{frm->ui->stpPlanif, "main_planif"},
                            {frm->ui->stpStep, "main_steps"},
                            {frm->ui->stpRes, "main_resources"},
                            {frm->ui->stpClient, "main_clients"},
                            {frm->ui->stpPOI, "main_pois"},
                            {frm->ui->stpMap, "main_explorer"}}) {
    frm->ui->stprMain->setCurrentWidget(page);
    QApplication::processEvents();
    test::SaveGrab(frm.get(), name);
  }
}

// The chart elides a callout that its plot area cuts ("Intervention 09..."): each slice's label
// has its whole width beside the end of its arm, whichever side of the pie it falls on. A slice
// too thin for a callout of its own shows none (the thin slices' callouts would lie over each
// other), and every label with its minutes is in the legend.
TEST_F(MainViewsTest, EverySlicesCalloutFitsInThePlanificationChart) {
  auto frm = SignedIn();
  frm->resize(1366, 740);
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpPlanif);
  TMainTours& t = *test::ViewsOf(*frm).Tours;
  struct Case {
    const char* sName;
    double dDriving, dService;
    int iWaiting, iDelay;
  } cases[] = {
      {"the demonstration's day", 393, 570, 180, 159},
      {"no driving: the service's callout on the right", 0, 570, 180, 159},
      {"the service alone on the left", 600, 30, 10, 600},
      {"long figures", 6000, 5999, 0, 5000},
      {"a delay that dwarfs the rest", 158, 700, 30, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TToursAndSteps fill;
    fill.totals.dDrivingMinutes = c.dDriving;
    fill.totals.dServiceMinutes = c.dService;
    fill.totals.iWaitingMinutes = c.iWaiting;
    fill.totals.iDelayMinutes = c.iDelay;
    t.ShowToursAndSteps(fill);
    QApplication::processEvents();
    const QRectF plot = t.chartTime->chart()->plotArea();
    const double dRadius = t.pieSeries->pieSize() * std::min(plot.width(), plot.height()) / 2;
    std::vector<std::pair<QRectF, std::string>> callouts;
    QStringList legend;
    const QLegend* box = t.chartTime->chart()->legend();
    for (QLegendMarker* m : box->markers(t.pieSeries)) {
      legend << m->label();
      // Whole, not elided: the legend is as wide as its widest label.
      EXPECT_GE(box->geometry().width(), QFontMetricsF(m->font()).horizontalAdvance(m->label()))
          << m->label().toStdString();
    }
    for (const QPieSlice* s : t.pieSeries->slices()) {
      EXPECT_TRUE(legend.contains(s->label())) << s->label().toStdString();
      EXPECT_EQ(s->isLabelVisible(), s->percentage() >= 0.1) << s->label().toStdString();
      if (!s->isLabelVisible()) continue;
      // The arm leaves the slice's middle, then runs along the label, away from the pie.
      const double dAngle = qDegreesToRadians(s->startAngle() + s->angleSpan() / 2);
      const double dArm = dRadius * (1 + s->labelArmLengthFactor());
      const double dArmEnd = plot.center().x() + std::sin(dAngle) * dArm;
      const QFontMetricsF metrics(s->labelFont());
      const double dText = metrics.horizontalAdvance(s->label()) + 4;  // its text box
      const double dFar = std::sin(dAngle) >= 0 ? dArmEnd + dText : dArmEnd - dText;
      EXPECT_TRUE(dFar >= plot.left() && dFar <= plot.right())
          << s->label().toStdString() << " ends at " << dFar << ", the plot area spans " << plot.left() << " to "
          << plot.right();
      const double dY = plot.center().y() - std::cos(dAngle) * dArm;
      callouts.emplace_back(QRectF(std::min(dArmEnd, dFar), dY - metrics.height() / 2, dText, metrics.height()),
                            s->label().toStdString());
    }
    for (std::size_t i = 0; i < callouts.size(); ++i)
      for (std::size_t j = i + 1; j < callouts.size(); ++j)
        EXPECT_FALSE(callouts[i].first.intersects(callouts[j].first))
            << callouts[i].second << " lies over " << callouts[j].second;
  }
  test::SaveGrab(t.chartTime, "main_planif_chart");
}

// The demonstration's tours drive, serve and wait; a step that starts before its window is early,
// not waiting. The page's driving, service and waiting add up to its "Durée cumulée".
TEST_F(MainViewsTest, ThePlanificationsTotalsAddUpToTheToursLength) {
  auto frm = SignedIn();
  const TMainTours& t = *test::ViewsOf(*frm).Tours;
  const QStringList hm = t.uiPlanif->labDuration->text().split(':');
  ASSERT_EQ(hm.size(), 2);
  const int iDuration = hm[0].toInt() * 60 + hm[1].toInt();
  double dParts = 0;
  for (int i = 0; i < 3; ++i) dParts += t.pieSeries->slices()[i]->value();  // driving, service, waiting
  EXPECT_NEAR(dParts, iDuration, test::kDemoTours) << t.uiPlanif->labAttente->text().toStdString();
  EXPECT_EQ(t.uiPlanif->labAttente->text(), QString("00:00"));
}

// The page's waiting and delay, in its labels and its chart, are the minutes the database holds of
// the steps (what the timing stored), not what their windows say of their starts.
TEST_F(MainViewsTest, ThePlanificationsWaitingAndDelayAreTheStoredOnes) {
  auto frm = SignedIn();
  ExecScript(MainConnectionString,
             "UPDATE TBPLANIFDETAIL SET PLNDDELAY=0, PLNDWAITINGPERIOD=0;"
             "UPDATE TBPLANIFDETAIL SET PLNDDELAY=90 WHERE PLNDID=(SELECT MIN(PLNDID) FROM TBPLANIFDETAIL "
             "WHERE PLNDTOURCODE<>'-1');"
             "UPDATE TBPLANIFDETAIL SET PLNDWAITINGPERIOD=25 WHERE PLNDID=(SELECT MAX(PLNDID) FROM TBPLANIFDETAIL "
             "WHERE PLNDTOURCODE<>'-1');");
  ASSERT_TRUE(frm->LoadPlanifDetails(dm.iDateFrom, dm.iDateTo));
  const TMainTours& t = *test::ViewsOf(*frm).Tours;
  EXPECT_EQ(t.uiPlanif->labRetard->text(), QString("01:30"));
  EXPECT_EQ(t.uiPlanif->labAttente->text(), QString("00:25"));
  EXPECT_EQ(t.uiPlanif->labNbRetard->text(), QString("1"));
  ASSERT_EQ(t.pieSeries->count(), 4);
  EXPECT_EQ(t.pieSeries->slices()[2]->value(), 25);
  EXPECT_EQ(t.pieSeries->slices()[3]->value(), 90);
}

TEST_F(MainViewsTest, AChosenTourShowsItsStepsAndItsDay) {
  auto frm = SignedIn();
  TMainTours& t = *test::ViewsOf(*frm).Tours;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  ClickRow(t.uiTour->lvTour, 2);
  EXPECT_EQ(t.lvTourStep->rowCount(), 11);
  EXPECT_EQ(t.uiTour->advPanelTourStep->text(), "Etapes de la tournée (11)");
  const TTimeLine& line = t.stl->TimeLine();
  ASSERT_EQ(line.aIndicators.size(), 2u);
  EXPECT_EQ(line.aSections.size(), 23u);  // a leg before each step, the steps, the leg back
  EXPECT_NE(line.aIndicators[1].sHint.find("Saint-Denis"), std::string::npos);
  EXPECT_EQ(t.stl->HintAt(QPoint(-10, -10)), "");
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "main_tours");
  test::SaveGrab(t.stl, "main_time_line");

  // A refresh refills the tour list and keeps the chosen tour: its steps and its day show again.
  ASSERT_TRUE(frm->LoadPlanifDetails(dm.iDateFrom, dm.iDateTo));
  EXPECT_EQ(t.stl->TimeLine().aIndicators.size(), 2u);
  EXPECT_EQ(t.lvTourStep->rowCount(), 11);
  // Without a chosen tour the line spans the range.
  t.uiTour->lvTour->clearSelection();
  ASSERT_TRUE(frm->LoadPlanifDetails(dm.iDateFrom, dm.iDateTo));
  EXPECT_TRUE(t.stl->TimeLine().aIndicators.empty());
  EXPECT_EQ(t.lvTourStep->rowCount(), 0);
}

TEST_F(MainViewsTest, TheTourPanelFollowsTheKeyboardThroughTheTourList) {
  auto frm = SignedIn();
  TMainTours& t = *test::ViewsOf(*frm).Tours;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpTour);
  QApplication::processEvents();
  ClickRow(t.uiTour->lvTour, 2);
  for (const int iRow : {1, 0}) {
    SCOPED_TRACE(iRow);
    QTest::keyClick(t.uiTour->lvTour, Qt::Key_Up);
    ASSERT_EQ(t.uiTour->lvTour->currentIndex().row(), iRow);
    const TPlanifTour* tour = t.TourOfRow(t.lvTour->Row(iRow)->iId);
    ASSERT_NE(tour, nullptr);
    ASSERT_GT(t.lvTourStep->rowCount(), 0);
    for (int i = 0; i < t.lvTourStep->rowCount(); ++i) {
      const TPlanifDetail* step = dm.WorkingSet.PDLSelected()->GetItemById(t.lvTourStep->Row(i)->iId);
      ASSERT_NE(step, nullptr);
      EXPECT_EQ(step->sResCode, tour->sResCode);
      EXPECT_EQ(step->sTourCode, tour->sTourCode);
    }
  }
}

TEST_F(MainViewsTest, OnlyTheUsersCheckBoxChangesAreStored) {
  auto frm = SignedIn();
  TListModel& steps = *test::ViewsOf(*frm).Lists->lvTickets;
  const int iId = steps.Row(0)->iId;
  EXPECT_EQ(Active(iId), 1);
  steps.SetAllChecked(false);  // from code: nothing written
  EXPECT_EQ(Active(iId), 1);
  steps.setData(steps.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(Active(iId), 0);
}

TEST_F(MainViewsTest, OnlyTheUsersEditOfADescriptionIsStored) {
  test::WriteDemoWorkingSet(Now());
  TDbQuery(MainConnectionString, "UPDATE TBPLANIFSIMU SET PLNSDESCR2='Quais 3 et 4' WHERE PLNSTICKETID=1").ExecSQL();
  TPlanifSimu other;
  other.sName = "Tournées du soir";
  other.sDescr1 = "Soir";
  other.sDescr2 = "Après 18 h";
  ASSERT_TRUE(other.InsertIntoDB(MainPlanifDb()));
  auto frm = SignedIn();
  TMainViews& v = test::ViewsOf(*frm);
  EXPECT_EQ(v.Tours->uiPlanif->mDescr2->toPlainText(), "Quais 3 et 4");
  frm->cbPlanifItemSelected(v.Selector.IndexOf(other.iTicketId));
  frm->cbPlanifItemSelected(v.Selector.IndexOf(1));
  const auto descr2 = [](int iTicketId) {
    TDbQuery q(MainConnectionString, "SELECT PLNSDESCR2 FROM TBPLANIFSIMU WHERE PLNSTICKETID=:t");
    q.SetParam("t", iTicketId).Open();
    return q.FieldByName("PLNSDESCR2").AsString();
  };
  // Showing a planification writes nothing of it, nor of the one shown before.
  EXPECT_EQ(descr2(1), "Quais 3 et 4");
  EXPECT_EQ(descr2(other.iTicketId), "Après 18 h");

  v.Tours->uiPlanif->mDescr2->moveCursor(QTextCursor::End);
  QTest::keyClicks(v.Tours->uiPlanif->mDescr2, " bis");
  EXPECT_EQ(descr2(1), "Quais 3 et 4 bis");
}

TEST_F(MainViewsTest, ClientSearch) {
  auto frm = SignedIn();
  TMainLists& l = *test::ViewsOf(*frm).Lists;
  l.uiClient->edCustomerSearch->setText("epicerie lepic");
  l.btnCustomerSearchClick();
  const QModelIndex current = l.uiClient->lvClients->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(l.lvClients->Row(current.row())->Cells()[1], "Épicerie Lepic");
  EXPECT_TRUE(ui.boxes.empty());

  l.uiClient->edCustomerSearch->setText("boucherie sanzot");
  l.btnCustomerSearchClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("Le client n'a pas été trouvé"), std::string::npos);
  EXPECT_EQ(l.uiClient->lvClients->currentIndex().row(), 0);
}

TEST_F(MainViewsTest, ARefreshReloadsTheClientsOnlyAfterACommandChangedThem) {
  auto frm = SignedIn();
  TMainViews& v = test::ViewsOf(*frm);
  ASSERT_TRUE(dm.WorkingSet.ClientSelected());
  const TClientDetail* first = dm.WorkingSet.ClientSelected()->Item(0);
  const int iId = first->iId;
  const std::string sName = first->sName;
  TDbQuery rename(MainConnectionString, "UPDATE TBCLIENT SET CLINAME='Renommé ailleurs' WHERE CLIID=:id");
  rename.SetParam("id", iId).ExecSQL();
  const auto shownName = [&] { return dm.WorkingSet.ClientSelected()->GetItemById(iId)->sName; };
  // The sign-in's refresh loaded them; no command changed a client since.
  EXPECT_FALSE(v.ClientsChanged());
  ASSERT_TRUE(v.RefreshAll());
  EXPECT_EQ(shownName(), sName);
  v.MarkClientsChanged();
  ASSERT_TRUE(v.RefreshAll());
  EXPECT_EQ(shownName(), "Renommé ailleurs");
  EXPECT_FALSE(v.ClientsChanged());
}

// The step editor, the map, the express steps change steps without the whole refresh: the
// planification page's counters follow each change all the same, and a step whose position is
// none is no geocoded step whatever its score.
TEST_F(MainViewsTest, TheCountersFollowEveryChangeOfTheSteps) {
  auto frm = SignedIn();
  TMainViews& v = test::ViewsOf(*frm);
  const auto shown = [&] { return v.Tours->uiPlanif->labNbStepGeo->text().toInt(); };
  const auto stored = [&] {
    TPlanifSimu run;
    EXPECT_TRUE(run.LoadFromDB(dm.WorkingSet.PSSelected()->iTicketId, MainPlanifDb()));
    return run.iNbGeocoded;
  };
  const int iGeocoded = shown();
  ASSERT_GT(iGeocoded, 0);
  TPlanifDetail* step = nullptr;
  for (const auto& s : *dm.WorkingSet.PDLSelected())
    if (s->iGeocoded > 0) step = s.get();
  ASSERT_NE(step, nullptr);
  const double dLati = step->dLati, dLongi = step->dLongi;
  step->dLati = kNoLatitude;
  step->dLongi = kNoLongitude;
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  EXPECT_EQ(shown(), iGeocoded - 1);
  EXPECT_EQ(stored(), iGeocoded - 1);
  step->dLati = dLati;
  step->dLongi = dLongi;
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  EXPECT_EQ(shown(), iGeocoded);
  EXPECT_EQ(stored(), iGeocoded);
}

TEST_F(MainViewsTest, DateRangeAndPlanificationChoice) {
  auto frm = SignedIn();
  TMainViews& v = test::ViewsOf(*frm);
  const QDate today = frm->ui->dtpFrom->date();
  // An end before the start moves the start and reloads: nothing that day.
  frm->ui->dtpTo->setDate(today.addDays(-3));
  EXPECT_EQ(frm->ui->dtpFrom->date(), today.addDays(-3));
  EXPECT_EQ(dm.iDateTo - dm.iDateFrom, 1);
  EXPECT_EQ(v.Lists->lvTickets->rowCount(), 0);
  EXPECT_EQ(v.Tours->uiPlanif->labNbTour->text(), "0");
  frm->ui->dtpTo->setDate(today);
  EXPECT_EQ(dm.iDateTo - dm.iDateFrom, 4);
  EXPECT_EQ(v.Lists->lvTickets->rowCount(), 40);

  // A planification chosen without a reload leaves no row of the released steps.
  frm->cbPlanifItemSelected(0);
  EXPECT_EQ(dm.WorkingSet.PDLSelected(), nullptr);
  EXPECT_EQ(v.Lists->lvTickets->rowCount(), 0);
  EXPECT_EQ(v.Tours->lvTour->rowCount(), 0);
  frm->ReloadData();
  EXPECT_EQ(v.Tours->lvTour->rowCount(), 3);
}

}  // namespace
}  // namespace tarnivo
