#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QJsonDocument>
#include <QJsonObject>

#include "data/d_data.h"
#include "fakes/http_server.h"
#include "fakes/ui_fake.h"
#include "gui/c_convert.h"
#include "gui_support.h"
#include "main/map/c_carto_gm.h"
#include "main/map/map_commands.h"
#include "main/map/map_script.h"
#include "map_page_script.h"
#include "map_recording_page.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_poi.h"
#include "scoped_language.h"
#include "test_support.h"

namespace tarnivo {
namespace {

test::TStepSpec Step(int iId, const std::string& sRes, const std::string& sTour, int iOrder, double dLati,
                     double dLongi) {
  test::TStepSpec s;
  s.iId = iId;
  s.sLabel = iId == 2 ? "</script><b>Dupont & \"Fils\"</b>" : "Etape " + std::to_string(iId);
  s.sRes = sRes;
  s.sTour = sTour;
  s.iOrder = iOrder;
  s.dLati = dLati;
  s.dLongi = dLongi;
  s.iGeocoded = 90;
  s.iSooner = 8 * 60;
  s.iLater = -1;  // an unset window
  s.dDuration = 10;
  s.iQuantity = 1;
  return s;
}

// The real frame, its new point of interest kept instead of shown in its modal dialog.
class TKeptPOIFrame : public TFrmGMap {
public:
  using TFrmGMap::TFrmGMap;
  std::vector<TPOIDetail> shown;

protected:
  void ShowNewPOI(TPOIDetail& poi) override { shown.push_back(poi); }
};

struct MapPageTest : test::DatabaseTest {
  MapPageTest() {
    tiles.Route("/none", test::CannedReply::Body(""));
    test::WriteFileBytes(dir.file("tarnivo.ini"),
                         "[Display]\r\nMapTileUrl=" + tiles.Url("/tiles/{z}/{x}/{y}.png") + "\r\n");
    test::CopyMapPage(dir.path());
    auto steps = std::make_unique<TPlanifDetailList>();
    for (const auto& s :
         {Step(1, "1", "A", 1, 48.85, 2.35), Step(2, "1", "A", 2, 48.86, 2.37), Step(3, "1", "A", 3, 48.87, 2.34),
          Step(4, "2", "B", 1, 48.83, 2.30), Step(5, "2", "B", 2, -91, -181), Step(6, "2", "B", 3, 48.82, 2.28),
          Step(7, "-1", "-1", -1, 48.89, 2.39)})
      steps->Add(test::NewStep(s));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }
  // The frame shown with the page loaded; false when the page did not load.
  static bool Loaded(TFrmGMap& frame) {
    frame.resize(900, 600);
    frame.show();
    frame.FrameCreate();
    return test::WaitUntil([&] { return frame.bInitialized; }, 60000);
  }
  // The page's own count of what it shows.
  QJsonObject State(TFrmGMap& frame) {
    return QJsonDocument::fromJson(Q(test::RunInPage(frame, "JSON.stringify(tarnivoMapState())")).toUtf8()).object();
  }

  test::TFakeUserInterface ui;
  test::FakeHttpServer tiles;
  TdmData dm;
};

TEST_F(MapPageTest, TheShippedPageDrawsTheToursAndAnswersAClickInTheContractsForm) {
  TKeptPOIFrame frame(dm);
  ASSERT_TRUE(Loaded(frame));

  test::TRecordingMapPage page;
  page.bAllChecked = true;
  TMapCommands commands(dm, frame, page, std::string());
  commands.DrawToursOnMap(true);
  QJsonObject state;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        state = State(frame);
        return state.value("polylines").toInt() == 2;
      },
      20000));
  // Five placed steps of the two tours and the unplanned one; the step without position is left out.
  EXPECT_EQ(state.value("markers").toInt(), 6);
  // The popup texts went in as text.
  EXPECT_EQ(test::RunInPage(frame, "String(document.querySelectorAll('b').length)"), "0");
  // A marker's popup is made when the marker is clicked, its text as text.
  const std::string sPopup = test::RunInPage(
      frame,
      "(function () { var it = tours[0].items[1], p = map.latLngToContainerPoint(it.latlng),"
      " r = map.getContainer().getBoundingClientRect();"
      " stepCanvas._container.dispatchEvent(new MouseEvent('click', {bubbles: true, clientX: r.left + p.x, clientY: "
      "r.top + p.y}));"
      " var c = document.querySelector('.leaflet-popup-content');"
      " return c ? c.textContent + '|' + c.querySelectorAll('b').length : 'none'; })()");
  EXPECT_NE(sPopup.find("</script><b>Dupont & \"Fils\"</b>\nDurée: 00:10"), std::string::npos) << sPopup;
  EXPECT_TRUE(sPopup.ends_with("|0")) << sPopup;
  EXPECT_TRUE(test::WaitUntil([&] { return !tiles.Requests().empty(); }, 20000));
  test::WaitUntil([] { return false; }, 1500);
  const std::string sGrab = test::SaveGrab(&frame, "map_frame_tours");
  EXPECT_FALSE(sGrab.empty());

  // A click in the point-of-interest mode: the page tells it through the web channel, and the
  // creation takes it.
  const std::vector<TPOIDetail>& shown = frame.shown;
  commands.btManagePOIClick();
  test::RunInPage(frame, "map.fire('click', {latlng: L.latLng(48.8566, 2.3522)}); 'ok'");
  ASSERT_TRUE(test::WaitUntil([&] { return !frame.Answer().empty(); }, 5000));
  EXPECT_EQ(frame.Answer(), "4885660;235220/");
  commands.tiPOICreationTimer();
  EXPECT_EQ(commands.ePOICreation, TPOICreation::pcIdle);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0].dLati, 48.8566);
  EXPECT_DOUBLE_EQ(shown[0].dLongi, 2.3522);
  EXPECT_TRUE(test::WaitUntil([&] { return frame.sGetResultCreation().empty(); }, 5000));  // the mode ended

  // Express clicks stay readable after the mode ends; the last one can be dropped.
  frame.StartCreationMode();
  test::RunInPage(frame,
                  "map.fire('click', {latlng: L.latLng(48.8, 2.3)}); map.fire('click', {latlng: L.latLng(48.9, 2.4)});"
                  "map.fire('click', {latlng: L.latLng(49, 2.5)}); 'ok'");
  frame.dropLastPointCreation();
  frame.closeCreationMode();
  EXPECT_TRUE(test::WaitUntil([&] { return frame.sGetResultCreation() == "4880000;230000/4890000;240000/"; }, 5000))
      << frame.sGetResultCreation();

  // A statement that throws stops none of the others; the script answers how many threw.
  const int iMarkers = State(frame).value("markers").toInt();
  EXPECT_EQ(test::RunInPage(
                frame, MapBatchScript({MapStatement("NoSuchFunction"),
                                       MapStatement("AddClient", {JsCoord(std::nan("")), JsCoord(2.35), JsString("a")}),
                                       MapStatement("AddClient", {JsCoord(48.9), JsCoord(2.35), JsString("b")})})),
            "2");
  EXPECT_EQ(State(frame).value("markers").toInt(), iMarkers + 1);
}

// The page's own status texts come from the program, in the user's language.
TEST_F(MapPageTest, InEnglishTheAddressSearchSaysWhatItDoesInEnglish) {
  const test::ScopedLanguage english("English");
  TFrmGMap frame(dm);
  frame.resize(600, 400);
  frame.show();
  frame.FrameCreate();
  ASSERT_TRUE(test::WaitUntil([&] { return frame.bInitialized; }, 60000));
  frame.SearchAddress("24 rue Lepic 75018 Paris");
  std::string sStatus;
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        sStatus = test::RunInPage(frame, "document.getElementById('status').textContent");
        return !sStatus.empty();
      },
      10000));
  // No address search is set for this page.
  EXPECT_EQ(sStatus, "Address search is not configured: 24 rue Lepic 75018 Paris");
}

// A drawing in several scripts shows nothing new until its last part has run, then all of it,
// fitted to every tour; a drawing of one script after it is laid out as it runs.
TEST_F(MapPageTest, ADrawingInPartsShowsWholeAfterItsLastPart) {
  TFrmGMap frame(dm);
  ASSERT_TRUE(Loaded(frame));
  // Two tours far apart: the first of more steps than one script holds, the second of three.
  auto steps = std::make_unique<TPlanifDetailList>();
  const int kLong = static_cast<int>(kMapStatementsPerScript) + 5;
  for (int i = 0; i < kLong; ++i) steps->Add(test::NewStep(Step(i + 1, "1", "A", i + 1, 43.3 + i * 1e-5, 3.0)));
  for (int i = 0; i < 3; ++i) steps->Add(test::NewStep(Step(kLong + i + 1, "2", "B", i + 1, 50.6, 3.0 + i * 0.01)));
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  test::TRecordingMapPage page;
  page.bAllChecked = true;
  page.flags.bDisplayStepUnPlanned = false;
  TMapCommands commands(dm, frame, page, std::string());
  commands.DrawToursOnMap(false);
  EXPECT_GE(frame.PendingScripts(), 2);
  ASSERT_TRUE(test::WaitUntil([&] { return frame.PendingScripts() == 0; }, 30000));
  const QJsonObject state = State(frame);
  EXPECT_EQ(state.value("markers").toInt(), kLong + 3);
  EXPECT_EQ(state.value("polylines").toInt(), 2);
  EXPECT_EQ(
      test::RunInPage(frame, "String(map.getBounds().contains([43.3, 3]) && map.getBounds().contains([50.6, 3]))"),
      "true");
  // The short tour drawn again alone, in one script: laid out as it runs.
  commands.DrawToursOfSteps({kLong + 1}, false);
  EXPECT_EQ(frame.PendingScripts(), 1);
  EXPECT_EQ(State(frame).value("markers").toInt(), kLong + 3);
  EXPECT_EQ(State(frame).value("polylines").toInt(), 2);
}

// The scripts go to the page as they are sent, without waiting for one another: each still runs
// after those sent before it, and the frame tells once that all have run.
TEST_F(MapPageTest, ScriptsSentTogetherRunInTheirOrder) {
  TFrmGMap frame(dm);
  ASSERT_TRUE(Loaded(frame));
  ASSERT_TRUE(test::WaitUntil([&] { return frame.PendingScripts() == 0; }, 10000));  // the page's settings
  int iDone = 0;
  QObject::connect(&frame, &TFrmGMap::scriptsDone, [&] { ++iDone; });
  std::vector<std::string> values;
  for (const char* s : {"a", "b", "c"})
    frame.Evaluate(std::string("window.sent = (window.sent || '') + '") + s + "'; sent",
                   [&](const std::string& v) { values.push_back(v); });
  EXPECT_EQ(frame.PendingScripts(), 3);
  ASSERT_TRUE(test::WaitUntil([&] { return frame.PendingScripts() == 0; }, 10000));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "ab", "abc"}));
  EXPECT_EQ(iDone, 1);
}

TEST_F(MapPageTest, RedrawingTheUnplannedStepsWhileTheViewMovesRaisesNoScriptError) {
  TFrmGMap frame(dm);
  ASSERT_TRUE(Loaded(frame));
  // Errors of the page's own code, also those of its promise callbacks.
  test::RunInPage(frame,
                  "window.pageErrors = [];"
                  "window.addEventListener('error', function (e) { pageErrors.push(String(e.message)); });"
                  "window.addEventListener('unhandledrejection', function (e) {"
                  " pageErrors.push(String(e.reason && e.reason.message || e.reason)); }); 'ok'");
  auto unplanned = [](double dLati, double dLongi) {
    return MapStatement("InsertStepNoPlanned", {JsCoord(dLati), JsCoord(dLongi), JsString("?")});
  };
  test::RunInPage(frame, MapBatchScript({unplanned(48.85, 2.35), unplanned(48.86, 2.36), unplanned(48.87, 2.34),
                                         MapStatement("CenterNoPlanned")}));
  test::WaitUntil([] { return false; }, 300);
  // A refresh empties the unplanned steps and fits the view to a tour of the same extent in one
  // script: the view pans, at the same zoom, before the emptied group is drawn again.
  test::RunInPage(frame,
                  MapBatchScript({MapStatement("ClearMarkers"), MapStatement("NewTour", {JsString("T")}),
                                  MapStatement("InsertPointIntoTour", {JsString("T"), JsCoord(48.851), JsCoord(2.341)}),
                                  MapStatement("InsertPointIntoTour", {JsString("T"), JsCoord(48.871), JsCoord(2.361)}),
                                  unplanned(48.855, 2.355), MapStatement("CenterTours")}));
  test::WaitUntil([] { return false; }, 500);
  EXPECT_EQ(test::RunInPage(frame, "JSON.stringify(pageErrors)"), "[]");
  EXPECT_EQ(State(frame).value("markers").toInt(), 1);
}

}  // namespace
}  // namespace tarnivo
