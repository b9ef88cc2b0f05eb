// The main window's map page after a sign-in on the demonstration working set: the explorer
// beside the map, the tours drawn once checked, the separate map window of the editors, and
// express steps and a point of interest clicked on the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Commun/u_wszyl_general_services.h"
#include "dialogs/f_new_poi.h"
#include "dialogs/f_valid_express.h"
#include "fakes/demo_working_set.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui_support.h"
#include "main/map/c_carto_gm.h"
#include "main/map/f_main_explorer.h"
#include "main/map/f_main_map.h"
#include "lists/c_list_model.h"
#include "main/f_main_commands.h"
#include "main/f_main_lists.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "map_page_script.h"
#include "map_recording_page.h"
#include "platform/db.h"
#include "ui_f_main.h"
#include "ui_f_main_explorer.h"
#include "ui_f_main_map.h"
#include "ui_f_main_poi.h"
#include "ui_f_new_poi.h"
#include "ui_f_valid_express.h"

namespace tarnivo {
namespace {

// Drives the map page of a signed-in main window and checks it from both sides: the web page's own
// state, read by script, and the widgets, lists and database rows behind it. A test that talks to
// the page first waits for bInitialized, since the page loads in its own time. Clicks on the map
// are fired inside the page and come back later through GMAP, so their results are awaited with
// WaitUntil. Dialog handlers and message box answers are set before the click that needs them.
class MainMapTest : public test::MainWindowTest {
protected:
  // Runs before a test opens its window, so the settings and the copied map page are in place by
  // then. Orvanet gets a closed loopback port, so a request there fails on the machine itself.
  MainMapTest() {
    // No tile and no geocoding leaves the machine.
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\nOrvanet=http://127.0.0.1:" +
                  std::to_string(test::FakeHttpServer::ClosedPort()) + "/orvanet\r\n[Display]\r\nMapTileUrl=\r\n");
    test::CopyMapPage(dir.path());
  }
  // The settings cache is the process's: the next test reads its own database.
  ~MainMapTest() override { ClearConfigValues(); }
  // The working set is written before the sign-in that loads it. The pending events are run last,
  // so the layout is settled when a test clicks.
  std::unique_ptr<TFrmMain> SignedIn() {
    test::WriteDemoWorkingSet(Now());
    auto frm = Open();
    frm->show();
    SignIn(*frm, "demo", test::kTestPassword);
    frm->resize(1400, 860);
    frm->ui->stprMain->setCurrentWidget(frm->ui->stpMap);
    QApplication::processEvents();
    return frm;
  }
  // An answer that is no JSON object parses to an empty one, whose counts read as 0: a wait
  // polling this goes on instead of failing.
  static QJsonObject State(TFrmGMap& frame) {
    return QJsonDocument::fromJson(Q(test::RunInPage(frame, "JSON.stringify(tarnivoMapState())")).toUtf8()).object();
  }
  static int StepCount() {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
};

TEST_F(MainMapTest, TheCheckedDemoToursAreDrawnBesideTheExplorer) {
  auto frm = SignedIn();
  TMainMap& map = test::MapPageOf(*frm);
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  // Only the unplanned steps before any tour is checked.
  ASSERT_TRUE(
      test::WaitUntil([&] { return State(*map.GMAP).value("markers").toInt() == test::kDemoUnplannedSteps; }, 20000))
      << QJsonDocument(State(*map.GMAP)).toJson().toStdString();
  // Checking the tours adds their lines and planned steps to the unplanned steps already drawn:
  // one polyline a tour, and the markers of both kinds together.
  QTest::mouseClick(test::ViewsOf(*frm).Explorer->ui->btnCheckAllTourDisplay, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return State(*map.GMAP).value("polylines").toInt() == test::kDemoTours; }, 20000));
  EXPECT_EQ(State(*map.GMAP).value("markers").toInt(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  // The condition never holds, so a full second passes here, which lets the page paint before the
  // picture; the result is ignored on purpose.
  test::WaitUntil([] { return false; }, 1000);
  test::SaveGrab(frm.get(), "main_map");

  // The legend names each type in its map colour; a configured name stays text.
  EXPECT_EQ(SetZYLConfigValue("LABEL_TYPE_POI2", "Dépôts <b>&"), 0);
  FillConfigValues();
  test::ViewsOf(*frm).Explorer->ui->cbLegend->click();
  EXPECT_TRUE(map.ui->panLegend->isVisible());
  // The angle brackets and the ampersand of the configured name come out as entities, so the label
  // draws them as characters and the colour span stays the sole markup.
  EXPECT_EQ(map.ui->labpoi2->text().toStdString(),
            "<span style=\"color:#3cb44b\">&#9632;</span> 2 Dépôts &lt;b&gt;&amp;");
  test::SaveGrab(map.ui->panLegend, "main_map_legend");
  QApplication::processEvents();
  test::SaveGrab(frm.get(), "main_map_with_legend");
}

TEST_F(MainMapTest, ADeletedPointOfInterestLeavesTheMapAtOnce) {
  auto frm = SignedIn();
  TMainMap& map = test::MapPageOf(*frm);
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  const auto markers = [&] { return State(*map.GMAP).value("markers").toInt(); };
  ASSERT_TRUE(test::WaitUntil([&] { return markers() == test::kDemoUnplannedSteps; }, 20000));
  QTest::mouseClick(test::ViewsOf(*frm).Explorer->ui->btnCheckAllPoiDisplay, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return markers() == test::kDemoUnplannedSteps + test::kDemoPOIs; }, 20000));

  TMainLists& lists = *test::ViewsOf(*frm).Lists;
  frm->ui->stprMain->setCurrentWidget(frm->ui->stpPOI);
  QApplication::processEvents();
  ClickRow(lists.uiPOI->lvPOI, 0);
  // Queued before the click because the deletion asks its question while the click is still being
  // handled.
  ui.ScriptAnswers({true});
  QTest::mouseClick(test::CommandsOf(*frm).sbDeletePOI, Qt::LeftButton);
  EXPECT_EQ(lists.lvPOI->rowCount(), test::kDemoPOIs - 1);
  EXPECT_TRUE(test::WaitUntil([&] { return markers() == test::kDemoUnplannedSteps + test::kDemoPOIs - 1; }, 20000))
      << markers();
}

TEST_F(MainMapTest, TheMapOfAnEditorOpenModallyTakesTheUsersClose) {
  auto frm = SignedIn();
  QDialog editor(frm.get());
  editor.setWindowModality(Qt::ApplicationModal);
  // Shown with show and not exec: the editor is modal to the application while the test keeps
  // running its own lines.
  editor.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &editor);
  dm.CenterMap(48.8566, 2.3522, 12);
  TFrmGMV3* w = test::MapPageOf(*frm).MapWindow.Window();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->isVisible());
  // The user's clicks reach it: a window that the editor blocks would drop them.
  struct TPresses : QObject {
    QWidget* target = nullptr;
    int n = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::MouseButtonPress) return false;
      // A press reaches the window's QWindow before a widget, and may pass from a child to its
      // parents: the cast drops the first kind, and the check below asks for more than 0 rather
      // than exactly 1.
      if (auto* widget = qobject_cast<QWidget*>(o); widget && widget->window() == target) ++n;
      return false;
    }
  } presses;
  presses.target = w;
  qApp->installEventFilter(&presses);
  // Sent to the window handle, not the widget, so the press takes the route on which Qt applies
  // modal blocking; sent to the widget it would arrive even if the editor blocked the window.
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  qApp->removeEventFilter(&presses);
  EXPECT_GT(presses.n, 0);
  w->close();
  // Shown again while the editor is still open, then the editor goes: the map goes with it.
  dm.CenterMap(48.86, 2.35, 12);
  ASSERT_TRUE(test::MapPageOf(*frm).MapWindow.Window());
  editor.close();
  QApplication::processEvents();
  dm.CenterMap(48.87, 2.35, 12);  // from the main window now
  ASSERT_TRUE(test::MapPageOf(*frm).MapWindow.Window());
  EXPECT_EQ(test::MapPageOf(*frm).MapWindow.Window()->parentWidget(), frm.get());
}

TEST_F(MainMapTest, TheEditorsMapWindowShowsOnePositionAndExpressStepsAreStored) {
  auto frm = SignedIn();
  EXPECT_EQ(dm.CartoGMV3, &test::MapPageOf(*frm).MapWindow);
  // A latitude runs from -90 to 90, so -91 is no position and must not create the window.
  dm.CenterMap(-91, 2.35, 12);
  EXPECT_FALSE(test::MapPageOf(*frm).MapWindow.Window());
  dm.CenterMap(48.8566, 2.3522, 12);
  TFrmGMV3* w = test::MapPageOf(*frm).MapWindow.Window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowTitle(), "Cartographie");
  w->close();
  EXPECT_EQ(test::MapPageOf(*frm).MapWindow.Window(), w);  // hidden, not freed

  TMainMap& map = test::MapPageOf(*frm);
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  QTest::mouseClick(map.ui->btCreateStepExpress, Qt::LeftButton);
  EXPECT_TRUE(map.ui->panExpressCmd->isVisible());
  QTest::mouseClick(map.ui->sbPlay, Qt::LeftButton);
  EXPECT_FALSE(map.ui->sbPlay->isEnabled());
  // Each click comes back as latitude;longitude/ in hundred-thousandths of a degree, so 48.85 and
  // 2.35 give 4885000;235000/. The closing 'ok' makes the script's result a plain string instead
  // of the Leaflet map that fire returns.
  test::RunInPage(
      *map.GMAP,
      "map.fire('click', {latlng: L.latLng(48.85, 2.35)}); map.fire('click', {latlng: L.latLng(48.86, 2.36)}); 'ok'");
  // The page tells its clicks through the channel.
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->Answer() == "4885000;235000/4886000;236000/"; }));
  const int iBefore = StepCount();
  // The highest id before the command: the steps it creates are then found as those with a greater
  // PLNDID.
  TDbQuery qMax(MainConnectionString, "SELECT MAX(PLNDID) AS M FROM TBPLANIFDETAIL");
  qMax.Open();
  const int iMaxId = qMax.FieldByName("M").AsInteger();
  // The placement dialog: after the first resource's first tour.
  std::string sRes, sTour;
  // The dialog is modal and holds up the click on sbValidate, so its handler is set beforehand;
  // the chosen resource and tour are kept for the query below.
  test::OnNextModal([&](QWidget* w) {
    auto* placement = static_cast<TFrmValidExpress*>(w);
    placement->ui->rbExistingTour->setChecked(true);
    sRes = std::to_string(placement->p.cbResource[0].iId);
    sTour = S(placement->ui->cbTour->currentText());
    test::SaveGrab(placement, "main_map_valid_express");
    placement->ui->btValid->click();
  });
  ui.boxes.clear();
  // One command: the steps timed in their tour and reloaded refill the lists once.
  int iStepRefills = 0, iTourRefills = 0;
  TMainViews& views = test::ViewsOf(*frm);
  for (auto [model, n] :
       {std::pair{views.Lists->lvTickets, &iStepRefills}, std::pair{views.Tours->lvTour, &iTourRefills}}) {
    // Either signal counts as a refill. The pointer is copied into the capture, since a reference
    // to n would dangle after the loop's turn.
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [n = n] { ++*n; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, [n = n] { ++*n; });
  }
  QTest::mouseClick(map.ui->sbValidate, Qt::LeftButton);
  EXPECT_EQ(iStepRefills, 1);
  EXPECT_EQ(iTourRefills, 1);
  EXPECT_EQ(StepCount(), iBefore + 2);
  ASSERT_FALSE(sTour.empty());
  TDbQuery q(MainConnectionString,
             "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDRESOURCECODE=:r AND PLNDTOURCODE=:t AND PLNDID>:id");
  q.SetParam("r", sRes).SetParam("t", sTour).SetParam("id", iMaxId);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2) << sRes << " " << sTour;
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "2 étapes ont été créées.");
  EXPECT_FALSE(map.ui->panExpressCmd->isVisible());
  EXPECT_TRUE(map.ui->sbPlay->isEnabled());
}

TEST_F(MainMapTest, APointClickedOnTheMapIsNamedAndStoredInTheNewPointDialog) {
  auto frm = SignedIn();
  TMainMap& map = test::MapPageOf(*frm);
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  const auto poiCount = [] {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM TBPOI WHERE POINAME='Quai de livraison'");
    q.Open();
    return q.FieldByName("N").AsInteger();
  };
  bool bShown = false;
  // The dialog opens when the page reports the click, not inside a click of the test, so the
  // handler waits up to 20 seconds for it.
  test::OnNextModal(
      [&](QWidget* w) {
        auto* frmPOI = static_cast<TFrmNewPOI*>(w);
        bShown = true;
        EXPECT_EQ(frmPOI->windowTitle(), "Création POI");
        EXPECT_EQ(frmPOI->ui->labLati->text(), "48.85000");
        frmPOI->ui->edName->setText("Quai de livraison");
        test::SaveGrab(frmPOI, "main_map_new_poi");
        frmPOI->ui->btValid->click();
      },
      20000);
  QTest::mouseClick(map.ui->btManagePOI, Qt::LeftButton);
  // The timer is the mode's time limit: the click comes as the page tells it, nothing asks for it.
  EXPECT_GT(map.tiPOICreation->remainingTime(), 60000);
  {
    // Told while the window is busy, the click is taken once the window is free.
    const TBusyGuard busy;
    test::RunInPage(*map.GMAP, "map.fire('click', {latlng: L.latLng(48.85, 2.35)}); 'ok'");
    ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->Answer() == "4885000;235000/"; }));
    // 300 ms more after the page's answer has arrived: time for a dialog to show up if the guard
    // did not hold it back.
    test::WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(bShown);
  }
  ASSERT_TRUE(test::WaitUntil([&] { return bShown; }, 20000));
  EXPECT_EQ(poiCount(), 1);
  // The new point shows ticked with every other.
  const TListModel& shown = *test::ViewsOf(*frm).Explorer->lvPoiDisplay;
  EXPECT_EQ(shown.rowCount(), test::kDemoPOIs + 1);
  for (int i = 0; i < shown.rowCount(); ++i) EXPECT_EQ(shown.Row(i)->iCheck, 1) << i;
  // Storing the point ends the creation mode, so its time limit must not be left running.
  EXPECT_FALSE(map.tiPOICreation->isActive());
}

}  // namespace
}  // namespace tarnivo
