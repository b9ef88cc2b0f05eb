// The main window's map page after a sign-in on the demonstration working set: the explorer
// beside the map, the tours drawn once checked, the separate map window of the editors, and
// express steps clicked on the map.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Commun/u_wszyl_general_services.h"
#include "fakes/demo_working_set.h"
#include "gui_support.h"
#include "main/c_carto_gm.h"
#include "main/c_convert.h"
#include "main/f_main_explorer.h"
#include "main/f_main_map.h"
#include "main/f_main_views.h"
#include "main_window_fixture.h"
#include "map_recording_page.h"
#include "platform/db.h"
#include "ui_f_main.h"
#include "ui_f_main_explorer.h"
#include "ui_f_main_map.h"

namespace tarnivo {
namespace {

class MainMapTest : public test::MainWindowTest {
protected:
  MainMapTest() {
    // No tile and no geocoding leaves the machine.
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\nOrvanet=http://127.0.0.1:" +
                  std::to_string(test::FakeHttpServer::ClosedPort()) + "/orvanet\r\n[Display]\r\nMapTileUrl=\r\n");
    test::CopyMapPage(dir.path());
  }
  // The settings cache is the process's: the next test reads its own database.
  ~MainMapTest() override { ClearConfigValues(); }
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
  static QJsonObject State(TFrmGMap& frame) {
    return QJsonDocument::fromJson(Q(frame.Evaluate("JSON.stringify(tarnivoMapState())", 5000)).toUtf8()).object();
  }
  static int StepCount() {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
};

TEST_F(MainMapTest, TheCheckedDemoToursAreDrawnBesideTheExplorer) {
  auto frm = SignedIn();
  TMainMap& map = *frm->MapPage;
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  // Only the unplanned steps before any tour is checked.
  ASSERT_TRUE(test::WaitUntil([&] { return State(*map.GMAP).value("markers").toInt() == test::kDemoUnplannedSteps; }, 20000))
      << QJsonDocument(State(*map.GMAP)).toJson().toStdString();
  QTest::mouseClick(frm->Views->Explorer->ui->btnCheckAllTourDisplay, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return State(*map.GMAP).value("polylines").toInt() == test::kDemoTours; }, 20000));
  EXPECT_EQ(State(*map.GMAP).value("markers").toInt(), test::kDemoPlannedSteps + test::kDemoUnplannedSteps);
  test::WaitUntil([] { return false; }, 1000);
  test::SaveGrab(frm.get(), "main_map");
}

TEST_F(MainMapTest, TheEditorsMapWindowShowsOnePositionAndExpressStepsAreStored) {
  auto frm = SignedIn();
  EXPECT_EQ(dm.CartoGMV3, &frm->MapPage->MapWindow);
  dm.CenterMap(-91, 2.35, 12);
  EXPECT_FALSE(frm->MapPage->MapWindow.Window());
  dm.CenterMap(48.8566, 2.3522, 12);
  TFrmGMV3* w = frm->MapPage->MapWindow.Window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowTitle(), "Cartographie");
  w->close();
  EXPECT_EQ(frm->MapPage->MapWindow.Window(), w);  // hidden, not freed

  TMainMap& map = *frm->MapPage;
  ASSERT_TRUE(test::WaitUntil([&] { return map.GMAP->bInitialized; }, 60000));
  map.AskExpress = [] { return TExpressChoice{1, "-1", "-1"}; };
  QTest::mouseClick(map.ui->btCreateStepExpress, Qt::LeftButton);
  EXPECT_TRUE(map.ui->panExpressCmd->isVisible());
  QTest::mouseClick(map.ui->sbPlay, Qt::LeftButton);
  EXPECT_FALSE(map.ui->sbPlay->isEnabled());
  map.GMAP->Evaluate("map.fire('click', {latlng: L.latLng(48.85, 2.35)}); map.fire('click', {latlng: L.latLng(48.86, 2.36)}); 'ok'", 5000);
  const int iBefore = StepCount();
  ui.boxes.clear();
  QTest::mouseClick(map.ui->sbValidate, Qt::LeftButton);
  EXPECT_EQ(StepCount(), iBefore + 2);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "2 étapes ont été créées.");
  EXPECT_FALSE(map.ui->panExpressCmd->isVisible());
  EXPECT_TRUE(map.ui->sbPlay->isEnabled());
}

}  // namespace
}  // namespace tarnivo
