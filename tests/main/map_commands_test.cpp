#include "main/map/map_commands.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include <gtest/gtest.h>

#include "Commun/position.h"
#include "Commun/u_wszyl_general_services.h"
#include "data/d_data.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/ui_fake.h"
#include "map_recording_page.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "scoped_language.h"
#include "services/registrations.h"
#include "services/ws_orvanet.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using Statements = std::vector<std::string>;

class TNoGeocodingDm : public TdmData {
public:
  bool bFound = false;
  bool ReverseGeocode(double, double, std::string& sCountry, std::string& sCP, std::string& sCity,
                      std::string& sAddress, int&) override {
    if (!bFound) return false;
    sCountry = "F";
    sCP = "75001";
    sCity = "Paris";
    sAddress = "Rue du Louvre";
    return true;
  }
};

test::TStepSpec Step(int iId, const std::string& sRes, const std::string& sTour, int iOrder, double dLati) {
  test::TStepSpec s;
  s.iId = iId;
  s.sLabel = "S" + std::to_string(iId);
  s.sRes = sRes;
  s.sTour = sTour;
  s.iOrder = iOrder;
  s.dLati = dLati;
  s.dLongi = 2.5;
  s.iGeocoded = 80;
  s.iSooner = 8 * 60;
  s.iLater = 12 * 60 + 30;
  s.dDuration = 75;
  s.iQuantity = 3;
  s.dtStart = EncodeDate(2024, 3, 5) + EncodeTime(9, 15, 0, 0);
  return s;
}

// The commands are built with their page and settings file; nothing is handed to them after.
static_assert(!std::is_constructible_v<TMapCommands, TdmData&, TMapFrame&, TMapPage&>);

struct MapCommandsTest : test::DatabaseTest {
  MapCommandsTest() {
    auto steps = std::make_unique<TPlanifDetailList>();
    for (const auto& s : {Step(1, "1", "A", 1, 48.1), Step(2, "1", "A", 2, -91), Step(3, "2", "B", 1, 48.3),
                          Step(4, "-1", "-1", -1, 48.4), Step(5, "-1", "-1", -1, -91)})
      steps->Add(test::NewStep(s));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
    auto resources = std::make_unique<TResourceList>();
    auto r1 = test::NewResource(
        {.iId = 1, .dLati = 47.5, .dLongi = 2.0, .dDestLati = 47.6, .dDestLongi = 2.1, .sProfilName = {}});
    r1->sLabel = "VL1";
    resources->Add(std::move(r1));
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    frame.bInitialized = true;
  }
  void Depots(bool bOn) { test::WriteFileBytes(sIniFile, bOn ? "[Display]\r\nFirstLastRoute=1\r\n" : ""); }

  test::TFakeUserInterface ui;
  TNoGeocodingDm dm;
  test::TRecordingMapFrame frame{dm};
  test::TRecordingMapPage page;
  const std::string sIniFile = dir.file("tarnivo.ini");
  TMapCommands commands{dm, frame, page, sIniFile};
};

TEST_F(MapCommandsTest, OnlyCheckedToursAreDrawnWithTheirDepotsWhenAsked) {
  const std::string kUnplanned =
      "InsertStepNoPlanned(48.400000,2.500000,\"S4\\nDurée: 01:15\\nQuantité: 3\\nCréneau: [08:00,12:30]\")";
  const std::string kStep1 =
      "InsertStepIntoTour(0,1,48.100000,2.500000,\"Tournée: A-1\\nS1\\nDurée: 01:15\\n"
      "Quantité: 3\\nDébut: 05/03 09:15\\nCréneau: [08:00,12:30]\")";
  const struct {
    std::set<std::string> checked;
    bool bDepots;
    Statements statements;
  } cases[] = {
      {{}, false, {"ClearAllTours()", "ClearMarkers()", "ClearAllITITours()", kUnplanned, "CenterNoPlanned()"}},
      {{"1/A"},
       false,
       {"ClearAllTours()", "ClearMarkers()", "ClearAllITITours()", kUnplanned, "NewTour(0)", kStep1,
        "DrawTour(0, \"" + std::string("#FF0000") + "\",3)", "CenterTour(0)", "CenterTours()"}},
      {{"1/A"},
       true,
       {"ClearAllTours()", "ClearMarkers()", "ClearAllITITours()", kUnplanned, "NewTour(0)",
        "InsertBackHomeIntoTour(0,47.500000,2.000000,\"Tournée A-DEPART\\nVL1\")", kStep1,
        "InsertBackHomeIntoTour(0,47.600000,2.100000,\"Tournée A-ARRIVEE\\nVL1\")", "DrawTour(0, \"#FF0000\",3)",
        "CenterTour(0)", "CenterTours()"}},
  };
  for (const auto& c : cases) {
    frame.Clear();
    page.checked = c.checked;
    Depots(c.bDepots);
    commands.DrawToursOnMap(true);
    ASSERT_EQ(frame.scripts.size(), 1u);
    Statements got = frame.Statements();
    // The palette's first colour, whatever it is, is checked apart.
    for (std::string& s : got)
      if (s.rfind("DrawTour(0, ", 0) == 0) s = "DrawTour(0, \"#FF0000\",3)";
    EXPECT_EQ(got, c.statements);
  }
}

// The type's label in capitals, its accents too.
TEST_F(MapCommandsTest, APointOfInterestShowsItsTypesLabel) {
  EXPECT_EQ(SetZYLConfigValue("LABEL_TYPE_POI2", "Dépôt élevé"), 0);
  FillConfigValues();
  auto pois = std::make_unique<TPOIList>();
  for (int iType : {1, 4}) {
    auto p = std::make_unique<TPOIDetail>();
    p->iPOIId = iType;
    p->iType = iType;
    p->sLabel = "P" + std::to_string(iType);
    p->dLati = 48.5;
    p->dLongi = 2.5;
    pois->Add(std::move(p));
  }
  dm.WorkingSet.SetlPOI(std::move(pois));
  commands.ShowPOIOnMap({1, 4});
  Statements added;
  for (const std::string& s : frame.Statements())
    if (s.rfind("AddPOI(", 0) == 0) added.push_back(s);
  EXPECT_EQ(added, (Statements{"AddPOI(1, 48.500000,2.500000,\"DÉPÔT ÉLEVÉ\\nP1\\n\")",
                               "AddPOI(4, 48.500000,2.500000,\"P4\\n\")"}));
  ClearConfigValues();
}

TEST_F(MapCommandsTest, EachDrawingTakesTheToursAsTheListHoldsThemThen) {
  page.checked = {"1/A", "2/B"};
  // The steps drawn into each tour, as "tour:order".
  const auto drawn = [&] {
    frame.Clear();
    commands.DrawToursOnMap(false);
    Statements steps;
    for (const std::string& st : frame.Statements())
      if (st.rfind("InsertStepIntoTour(", 0) == 0) steps.push_back(st.substr(19, st.find(',', st.find(',') + 1) - 19));
    return steps;
  };
  EXPECT_EQ(drawn(), (Statements{"0,1", "1,1"}));  // step 2 has no position
  // Step 3 moves to tour A where it is, as the tour commands move steps.
  TPlanifDetail& moved = *dm.WorkingSet.PDLSelected()->GetItemById(3);
  moved.sResCode = "1";
  moved.sTourCode = "A";
  moved.iStepOrder = 3;
  dm.WorkingSet.Changed(TWorkingSetPart::wspSteps);
  EXPECT_EQ(drawn(), (Statements{"0,1", "0,3"}));
  // A reload frees the steps drawn before.
  auto steps = std::make_unique<TPlanifDetailList>();
  steps->Add(test::NewStep(Step(7, "2", "B", 4, 48.7)));
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  EXPECT_EQ(drawn(), (Statements{"0,4"}));
}

// A change of planned steps draws their tours alone, each under its number in the drawing, with
// nothing cleared and the view left; a changed step out of every tour draws the whole map again.
TEST_F(MapCommandsTest, AChangeOfSomeStepsDrawsTheirToursAlone) {
  page.checked = {"1/A", "2/B"};
  const auto drawnOf = [&](const std::vector<int>& ids) {
    frame.Clear();
    commands.DrawToursOfSteps(ids, false);
    Statements names;
    for (const std::string& st : frame.Statements())
      names.push_back(st.substr(0, st.find(',') == std::string::npos ? st.find(')') + 1 : st.find(',')));
    return names;
  };
  EXPECT_EQ(drawnOf({3}), (Statements{"NewTour(1)", "InsertStepIntoTour(1", "DrawTour(1"}));
  EXPECT_EQ(drawnOf({1, 3}), (Statements{"NewTour(0)", "InsertStepIntoTour(0", "DrawTour(0", "NewTour(1)",
                                         "InsertStepIntoTour(1", "DrawTour(1"}));
  const Statements whole = drawnOf({4});
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.front(), "ClearAllTours()");
  EXPECT_EQ(whole.back(), "CenterTours()");
}

// A large drawing goes in scripts of at most kMapStatementsPerScript statements, in order, each
// running its statements on its own; each goes as soon as it is full, while the next is made, and
// the window paints on its ticks all along.
TEST_F(MapCommandsTest, ALargeDrawingGoesToThePageInParts) {
  auto steps = std::make_unique<TPlanifDetailList>();
  const int kSteps = static_cast<int>(kMapStatementsPerScript) * 2 + 10;
  for (int i = 1; i <= kSteps; ++i) steps->Add(test::NewStep(Step(i, "1", "A", i, 48.1)));
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  page.checked = {"1/A"};
  commands.DrawToursOnMap(false);
  ASSERT_EQ(frame.scripts.size(), 3u);
  // Ticks before the first part and between the parts while the steps are made, and after the last.
  const auto ticksAt = [&](std::size_t iSent) { return std::count(frame.ticks.begin(), frame.ticks.end(), iSent); };
  EXPECT_GE(ticksAt(0), static_cast<int>(kMapStatementsPerScript) - 10);
  EXPECT_GE(ticksAt(1), static_cast<int>(kMapStatementsPerScript) - 10);
  EXPECT_GE(ticksAt(2), 5);
  EXPECT_EQ(frame.ticks.back(), 3u);
  // The ticks end with the drawing.
  frame.ticks.clear();
  WorkTick();
  EXPECT_TRUE(frame.ticks.empty());
  // 3 clears, a tour's 3 and the fitting, held by the page from the first part to the last.
  const Statements all = frame.Statements();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kSteps) + 9);
  EXPECT_EQ(all.front(), "HoldLayout()");
  EXPECT_EQ(all[1], "ClearAllTours()");
  EXPECT_EQ(all[all.size() - 2], "CenterTours()");
  EXPECT_EQ(all.back(), "ReleaseLayout()");
  for (const std::string& script : frame.scripts) EXPECT_NE(script.find("catch(e){f++;}"), std::string::npos);
}

TEST_F(MapCommandsTest, HiddenStepsAndUnplannedStepsAndItineraries) {
  page.checked = {"2/B"};
  dm.bShowStepOnMap = false;
  page.flags.bDisplayStepUnPlanned = false;
  commands.DrawToursOnMap(true);
  EXPECT_EQ(frame.Statements()[3], "NewTour(0)");
  EXPECT_EQ(frame.Statements()[4], "InsertPointIntoTour(0,48.300000,2.500000)");
  // Itineraries need the box checked as well as the caller's request.
  frame.Clear();
  page.flags.bDrawItinerary = true;
  commands.DrawToursOnMap(false);
  for (const std::string& s : frame.Statements()) EXPECT_EQ(s.find("ITITour(0"), std::string::npos) << s;
  frame.Clear();
  page.flags.bDrawItinerary = false;
  commands.DrawToursOnMap(true);
  for (const std::string& s : frame.Statements()) EXPECT_EQ(s.find("ITITour(0"), std::string::npos) << s;
}

TEST_F(MapCommandsTest, TheItineraryAsksTheRouteThroughTheDepotsAndEveryStepOfTheTour) {
  RegisterServiceTypes();
  test::FakeHttpServer server;
  server.Route("/orvanet", [](const test::RecordedRequest&) {
    return test::CannedReply::Body(
        test::Soap12Envelope("<ORLGetInfoRouteResponse xmlns='http://tempuri.org/'><ORLGetInfoRouteResult>"
                             "<iErrorCode>0</iErrorCode><route><ORL_Coordinates><dLatitude>47.9</dLatitude>"
                             "<dLongitude>2.2</dLongitude></ORL_Coordinates></route></ORLGetInfoRouteResult>"
                             "</ORLGetInfoRouteResponse>"),
        200, "application/soap+xml; charset=utf-8");
  });
  dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>(server.Url("/orvanet"));
  page.checked = {"1/A"};
  Depots(true);
  page.flags.bDrawItinerary = true;
  commands.DrawToursOnMap(true);
  // The depot, the step with a position, the return, in that order: the step without one is
  // passed over, never asked for at -91/-181.
  const std::string sBody = server.LastRequest().sBody;
  EXPECT_EQ(sBody.find("<dLatitude>-91</dLatitude>"), std::string::npos) << sBody;
  std::size_t iAt = 0;
  for (const char* sLati : {"47.5", "48.1", "47.6"}) {
    const std::size_t iFound = sBody.find(std::string("<dLatitude>") + sLati + "</dLatitude>", iAt);
    ASSERT_NE(iFound, std::string::npos) << sLati << " in " << sBody;
    iAt = iFound + 1;
  }
  const Statements got = frame.Statements();
  EXPECT_NE(std::find(got.begin(), got.end(), "InsertPointIntoITITour(0,47.900000,2.200000)"), got.end());
  EXPECT_TRUE(ui.boxes.empty());

  // A vehicle without a destination: the route ends at the last step, no point at -91/-181 is sent
  // for the return.
  TResourceDetail& res = *dm.WorkingSet.ResourcesSelected()->GetItemById(1);
  res.dDestLati = kNoLatitude;
  res.dDestLongi = kNoLongitude;
  commands.DrawToursOnMap(true);
  const std::string sNoReturn = server.LastRequest().sBody;
  EXPECT_EQ(sNoReturn.find("<dLatitude>47.6</dLatitude>"), std::string::npos);
  EXPECT_EQ(sNoReturn.find("<dLatitude>-91</dLatitude>"), std::string::npos) << sNoReturn;
}

TEST_F(MapCommandsTest, ATimeWindowLeftUnsetShowsDashes) {
  TPlanifDetail s = test::MakeStep(Step(9, "-1", "-1", -1, 48));
  s.iBeginLater = -1;
  s.iPriority = 1;
  EXPECT_EQ(UnplannedStepText(s), "* S9\nDurée: 01:15\nQuantité: 3\nCréneau: [08:00,--:--]");
  EXPECT_EQ(MapTime(0), "00:00");
  EXPECT_EQ(MapTime(1440), "24:00");
}

// The popups are composed while the program runs: in English their captions are English, the
// step's and the vehicle's labels as stored.
TEST_F(MapCommandsTest, InEnglishThePopupsSpeakEnglish) {
  const test::ScopedLanguage english("English");
  page.checked = {"1/A"};
  Depots(true);
  commands.DrawToursOnMap(false);
  Statements got = frame.Statements();
  for (std::string& s : got)
    if (s.rfind("DrawTour(0, ", 0) == 0) s = "DrawTour(0)";
  EXPECT_EQ(got, (Statements{"ClearAllTours()", "ClearMarkers()", "ClearAllITITours()",
                             "InsertStepNoPlanned(48.400000,2.500000,\"S4\\nDuration: 01:15\\nQuantity: 3\\n"
                             "Time window: [08:00,12:30]\")",
                             "NewTour(0)", "InsertBackHomeIntoTour(0,47.500000,2.000000,\"Tour A-START\\nVL1\")",
                             "InsertStepIntoTour(0,1,48.100000,2.500000,\"Tour: A-1\\nS1\\nDuration: 01:15\\n"
                             "Quantity: 3\\nStart: 05/03 09:15\\nTime window: [08:00,12:30]\")",
                             "InsertBackHomeIntoTour(0,47.600000,2.100000,\"Tour A-END\\nVL1\")", "DrawTour(0)",
                             "CenterTour(0)", "CenterTours()"}));
}

TEST_F(MapCommandsTest, POICreationWaitsTwoMinutesForAClick) {
  ScopedFakeClock clock(EncodeDate(2024, 3, 5) + 0.5);
  std::vector<TPOIDetail> shown;
  frame.showNewPOI = [&](TPOIDetail& p) { shown.push_back(p); };

  commands.btManagePOIClick();
  EXPECT_EQ(frame.Statements(), Statements{"startPOICreationMode()"});
  EXPECT_EQ(commands.ePOICreation, TPOICreation::pcWaitingForClick);
  EXPECT_TRUE(commands.bPOITimerActive);
  EXPECT_EQ(commands.sManagePOICaption, kCancelPOICaption);
  commands.tiPOICreationTimer();  // no answer yet
  EXPECT_TRUE(commands.bPOITimerActive);

  // Two minutes without a click: the caption and timer go back, the mode stays.
  clock.Advance(2 * 60 * 1000 + 100);
  commands.tiPOICreationTimer();
  EXPECT_FALSE(commands.bPOITimerActive);
  EXPECT_EQ(commands.sManagePOICaption, kManagePOICaption);
  EXPECT_EQ(commands.ePOICreation, TPOICreation::pcWaitingForClick);
  // The next click ends the mode.
  frame.Clear();
  commands.btManagePOIClick();
  EXPECT_EQ(frame.Statements(), Statements{"closePOICreationMode()"});
  EXPECT_EQ(commands.ePOICreation, TPOICreation::pcIdle);
  EXPECT_EQ(page.iPOIReloads, 1);

  // A click found by the timer opens the dialog; the points are read again, the new one with
  // them, before they are shown.
  commands.btManagePOIClick();
  frame.sAnswer = "4860000;250000/";
  commands.tiPOICreationTimer();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(commands.ePOICreation, TPOICreation::pcIdle);
  EXPECT_FALSE(commands.bPOITimerActive);
  EXPECT_EQ(page.iCheckAlls, 1);
  EXPECT_EQ(page.iPOIReloads, 2);
  EXPECT_EQ(page.iPOIReloadsAtCheckAll, 1);  // asked of the reload that shows the new point
}

struct ExpressTest : MapCommandsTest {
  std::vector<TPlanifDetail> Stored() {
    std::vector<TPlanifDetail> out;
    TDbQuery q(MainConnectionString, "SELECT PLNDID FROM TBPLANIFDETAIL ORDER BY PLNDID");
    q.Open();
    for (; !q.Eof(); q.Next()) out.push_back(test::StoredStep(q.FieldByName("PLNDID").AsInteger()));
    return out;
  }
};

TEST_F(ExpressTest, ClickedPointsBecomeStepsOfTheChosenTour) {
  ScopedNow now(EncodeDate(2024, 3, 4) + 0.4);
  test::InsertStep(Step(40, "1", "Z", 1, 48));  // another run's higher number is not reused
  TPlanifSimu planif;
  planif.iTicketId = 1;
  dm.WorkingSet.SetPSSelected(&planif);
  const struct {
    std::string sAnswer;
    TExpressChoice choice;
    int iCount;
    int iFirstOrder;
    TDateTime dtDay;
  } cases[] = {
      {"", {1, "A", "1"}, 0, 0, 0},
      {"4860000;250000/", {0, "A", "1"}, 0, 0, 0},
      {"4860000;250000/", {1, "A", "1"}, 1, 3, EncodeDate(2024, 3, 5)},
      {"4860000;250000/4870000;251000/", {1, "-1", "-1"}, 2, -1, EncodeDate(2024, 3, 5)},
      {"4860000;250000/", {1, "T9", "1", true, EncodeDate(2024, 3, 9) + 0.5}, 1, 1, EncodeDate(2024, 3, 9)},
  };
  TExpressDefaults defaults;
  defaults.sQuantity = "";
  defaults.iSooner = 9 * 60;
  defaults.iLater = 7 * 60;  // swapped
  for (const auto& c : cases) {
    const std::size_t iBefore = Stored().size();
    page.express = c.choice;
    page.iExpressAsked = page.iProgressSteps = 0;
    page.progressMaxima.clear();
    frame.sAnswer = c.sAnswer;
    EXPECT_EQ(commands.CreateExpressSteps(defaults), c.iCount) << c.sAnswer;
    EXPECT_EQ(page.iExpressAsked, c.sAnswer.empty() ? 0 : 1);
    // The bar counts the points and is hidden again, whatever the outcome.
    ASSERT_FALSE(page.progressMaxima.empty());
    EXPECT_EQ(page.progressMaxima.back(), -1);
    EXPECT_EQ(page.iProgressSteps, c.iCount);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), iBefore + c.iCount);
    for (int i = 0; i < c.iCount; ++i) {
      const TPlanifDetail& s = stored[iBefore + i];
      EXPECT_GT(s.iId, 40);
      EXPECT_EQ(s.sLabel, "Etape " + std::to_string(s.iId));
      EXPECT_EQ(s.iStepOrder, c.iFirstOrder == -1 ? -1 : c.iFirstOrder + i);
      EXPECT_EQ(s.sResCode, c.choice.sRes);
      if (c.iFirstOrder == -1) {
        EXPECT_DOUBLE_EQ(s.dtStart, c.dtDay);
      } else {
        // Timed with their tour from its day, not left at midnight.
        EXPECT_GT(s.dtStart, c.dtDay);
        EXPECT_EQ(s.sLastStatus, kStepStatusPlanned);
      }
      EXPECT_EQ(s.iBeginSooner, 420);
      EXPECT_EQ(s.iBeginLater, 540);
      EXPECT_EQ(s.iQuantity, 1);
      EXPECT_DOUBLE_EQ(s.dDuration, 10);
      EXPECT_EQ(s.sCodePays, "F");
      EXPECT_EQ(s.iGeocoded, 100);
    }
  }
  // A tour at the largest order takes none of the points: no order wraps, and the user is told.
  dm.WorkingSet.PDLSelected()->GetItemById(2)->iStepOrder = INT32_MAX;
  page.express = TExpressChoice{1, "A", "1"};
  frame.sAnswer = "4860000;250000/";
  const std::size_t iBefore = Stored().size();
  ui.boxes.clear();
  EXPECT_EQ(commands.CreateExpressSteps(defaults), 0);
  EXPECT_EQ(Stored().size(), iBefore);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "Les numéros d'ordre de la tournée iraient au-delà de 2147483647 : aucune étape n'y est ajoutée.");
  EXPECT_EQ(TMapCommands::ExpressResultText(0), "Aucune étape n'a été créé.");
  EXPECT_EQ(TMapCommands::ExpressResultText(1), "1 étape a été créée.");
  EXPECT_EQ(TMapCommands::ExpressResultText(3), "3 étapes ont été créées.");
}

}  // namespace
}  // namespace tarnivo
