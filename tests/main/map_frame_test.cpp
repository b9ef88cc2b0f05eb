/*
 * Exercises how the map frame turns tours, points of interest, searches and routes into JavaScript
 * statements for the page, and how it reads the page's answers back. The pure text helpers are
 * tested first, on tables of inputs and exact outputs. The fixtures then drive a recording frame,
 * whose statements are compared whole and in order, so an extra or missing call fails as well.
 * Dialogs, message boxes, geocoding and the route service are replaced by fakes that a test sets
 * before the call and inspects after it. Tables share one frame across their cases, so each case
 * clears what the previous one recorded.
 */
#include <clocale>
#include <cmath>
#include <locale>

#include <gtest/gtest.h>

#include "Commun/color.h"
#include "data/d_data.h"
#include "event_log_texts.h"
#include "fakes/demo_orvanet.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/ui_fake.h"
#include "main/map/map_script.h"
#include "map_recording_page.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/date_time.h"
#include "platform/soap/transport.h"
#include "services/registrations.h"
#include "services/ws_orvanet.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using Statements = std::vector<std::string>;

// The "<" is escaped so that no closing script tag or comment opening can appear inside the page,
// and U+2028 and U+2029 because JavaScript has treated them as line ends. Accented letters stay as
// UTF-8. The separator case is split into several C++ literals because "b" and "c" are hex digits
// and would otherwise be read as part of the \x escape before them.
TEST(MapScript, TextsBecomeStringLiteralsThatNoTextCanLeave) {
  const struct {
    std::string sText, sLiteral;
  } cases[] = {
      {"Dupont", "\"Dupont\""},
      {"l'atelier \"Nord\"", "\"l'atelier \\\"Nord\\\"\""},
      {"C:\\temp", "\"C:\\\\temp\""},
      {"ligne 1\nligne 2\r\n", "\"ligne 1\\nligne 2\\r\\n\""},
      {"</script><script>alert(1)</script>", "\"\\u003C/script><script>alert(1)\\u003C/script>\""},
      {"<!-- x", "\"\\u003C!-- x\""},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       "\"a\\u2028b\\u2029c\""},
      {std::string("\x01\x7F", 2), "\"\\u0001\\u007F\""},
      {"Créneau é", "\"Créneau é\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsString(c.sText), c.sLiteral) << c.sText;
}

TEST(MapScript, NumbersAndColoursAreWrittenTheSameWhateverTheLocale) {
  struct TCommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale owns the facet and deletes it. A locale built from a facet has no name, so making
  // it global leaves the C library's locale alone, which is why setlocale is called separately.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new TCommaDecimal));
  // Null when the French locale is not installed; the checks then run with the C++ comma alone and
  // there is nothing to put back.
  const char* sFrench = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(JsCoord(48.8566), "48.856600");
  EXPECT_EQ(JsCoord(-0.5), "-0.500000");
  EXPECT_EQ(JsCoord(std::nan("")), "NaN");
  EXPECT_EQ(JsGeneral(48.8566), "48.8566");
  EXPECT_EQ(JsGeneral(2.35222), "2.35222");
  if (sFrench) std::setlocale(LC_NUMERIC, "C");
  std::locale::global(previous);
  // Red is the low byte of a colour: 255 gives #FF0000, while 16711680, which is 0xFF0000, gives
  // blue.
  EXPECT_EQ(ColorToHtml(255), "#FF0000");
  EXPECT_EQ(ColorToHtml(16711680), "#0000FF");
  EXPECT_EQ(ColorToHtml(RGBToColor(0x12, 0xAB, 0x0C)), "#12AB0C");
  // Arguments arrive already written as JavaScript, quotes included. The last parameter puts a
  // space after the first comma only.
  EXPECT_EQ(MapStatement("DrawTour", {"0", "\"#FF0000\"", "3"}, true), "DrawTour(0, \"#FF0000\",3)");
  EXPECT_EQ(MapStatement("ClearMarkers"), "ClearMarkers()");
}

// Coordinates are whole numbers of hundred-thousandths of a degree, so 9000000 is 90 degrees of
// latitude and 18000000 is 180 of longitude. One bad group rejects the whole answer: "1;2/<img>/"
// yields nothing although its first group is well formed.
TEST(MapScript, OnlyExactClickGroupsAreAccepted) {
  const struct {
    std::string sAnswer;
    std::vector<std::pair<int, int>> clicks;
  } cases[] = {
      {"4885660;235220/", {{4885660, 235220}}},
      {" 4885660;235220/ ", {{4885660, 235220}}},
      {"-100;-200/1;2/", {{-100, -200}, {1, 2}}},
      {"", {}},
      {"4885660;235220", {}},     // no closing "/"
      {"4885660;235220//", {}},   // an empty group
      {"4885660,1;235220/", {}},  // not an integer
      {"48;2;3/", {}},
      {"9000001;0/", {}},  // beyond the pole
      {"0;18000001/", {}},
      {"+1;2/", {}},
      {"a;b/", {}},
      {"1;2/<img>/", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const TMapClick& k : ParseExpressAnswer(c.sAnswer)) got.emplace_back(k.iLati, k.iLongi);
    EXPECT_EQ(got, c.clicks) << c.sAnswer;
    // A point of interest needs exactly one click: "-100;-200/1;2/" gives two express points but
    // no point of interest.
    EXPECT_EQ(ParsePOIAnswer(c.sAnswer).has_value(), c.clicks.size() == 1) << c.sAnswer;
  }
}

// Answers reverse geocoding without a service. The city holds both kinds of quote mark to show
// that neither reaches the name proposed for a new point.
class TGeocodingDm : public TdmData {
public:
  bool bFound = false;
  bool ReverseGeocode(double, double, std::string& sCountry, std::string& sCP, std::string& sCity,
                      std::string& sAddress, int& iQuality) override {
    if (!bFound) return false;
    sCountry = "F";
    sCP = "75004";
    sCity = "Paris l'\"Hôtel\"";
    sAddress = "Rue de Rivoli";
    iQuality = 90;
    return true;
  }
};

struct MapFrameTest : ::testing::Test {
  MapFrameTest() {
    // Takes the place of the dialog and keeps a copy, so the point can be checked after the call
    // returns.
    frame.showNewPOI = [this](TPOIDetail& p) { shown.push_back(p); };
  }
  test::TFakeUserInterface ui;
  TGeocodingDm dm;
  test::TRecordingMapFrame frame{dm};
  std::vector<TPOIDetail> shown;
};

// An answer of the page that cannot be read is none, and the event log says why.
struct MapFrameLogTest : test::DatabaseTest {
  test::TFakeUserInterface ui;
  TGeocodingDm dm;
  test::TRecordingMapFrame frame{dm};
};

TEST_F(MapFrameLogTest, AnAnswerThatCannotBeReadIsNoneAndLogged) {
  frame.sAnswer = "4880000;230000/";
  EXPECT_EQ(frame.sGetResultCreation(), "4880000;230000/");
  // The readable answer is still set, so the empty result below shows that the error wins over it.
  frame.sAnswerError = "the page is gone";
  EXPECT_EQ(frame.sGetResultCreation(), "");
  EXPECT_EQ(test::LoggedTexts(), std::vector<std::string>{"TFrmGMap.sGetResultCreation/ERROR: the page is gone"});
}

// A latitude of -91 lies outside the valid range and marks a missing position; it is enough to
// drop the call even with a good longitude.
TEST_F(MapFrameTest, StepsWithoutPositionAddNothingWhilePointsAndClientsSendWhatTheyGet) {
  frame.AddStepIntoTour("0", 3, -91, 2.3, "x", true);
  frame.AddPointIntoTour("0", -91, 2.3);
  frame.AddStepNoPlanned(-91, 2.3, "x");
  frame.AddStockIntoTour("0", -91, 2.3, "x");
  frame.AddPointIntoITITour("0", -91, 2.3);
  EXPECT_TRUE(frame.scripts.empty());
  frame.AddPOI(4, -91, -181, "P");
  frame.AddClient(-91, -181, "C");
  frame.AddStepIntoTour("1", 2, 48.5, 2.25, "Tournée: T1-2\nA", true);
  // With the last argument false, the step becomes a bare point without its order or text.
  frame.AddStepIntoTour("1", 2, 48.5, 2.25, "hidden", false);
  frame.EndDrawTour("1", 255);
  EXPECT_EQ(frame.Statements(),
            (Statements{"AddPOI(4, -91.000000,-181.000000,\"P\")", "AddClient(-91.000000,-181.000000,\"C\")",
                        "InsertStepIntoTour(1,2,48.500000,2.250000,\"Tournée: T1-2\\nA\")",
                        "InsertPointIntoTour(1,48.500000,2.250000)", "DrawTour(1, \"#FF0000\",3)", "CenterTour(1)"}));
}

TEST_F(MapFrameTest, ATourNumberThatIsNoNumberGoesInAsText) {
  frame.BeginDrawTour("0);alert(1");
  EXPECT_EQ(frame.Statements(), Statements{"NewTour(\"0);alert(1\")"});
}

// Batches nest: the end of the inner one sends nothing, and the outer one sends everything when it
// closes. The 12 statements are 2 from clearing the tours and 10 from clearing the points.
TEST_F(MapFrameTest, AScriptBatchSendsOneScriptWithOneGuardPerStatement) {
  {
    TMapFrame::TScriptBatch batch(frame);
    frame.ClearAllTours();
    {
      TMapFrame::TScriptBatch inner(frame);
      frame.ClearAllPOI();
    }
    EXPECT_TRUE(frame.scripts.empty());
  }
  ASSERT_EQ(frame.scripts.size(), 1u);
  const Statements s = frame.Statements();
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[0], "ClearAllTours()");
  EXPECT_EQ(s[1], "ClearMarkers()");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s[2 + i], "ClearPois(" + std::to_string(i) + ")");
}

TEST_F(MapFrameTest, TheAddressSearchSendsOneTrimmedLineAndNothingForBlanks) {
  frame.SearchAddress("   \t ");
  EXPECT_TRUE(frame.scripts.empty());
  frame.SearchAddress("  12 rue\r\nde Paris\n ");
  // The carriage return and the line feed each become a space, hence the two spaces.
  EXPECT_EQ(frame.Statements(), Statements{"codeAddress(\"12 rue  de Paris\")"});
}

TEST_F(MapFrameTest, AClickAnswerOpensTheDialogOnlyForOnePointAndAlwaysEndsTheMode) {
  const struct {
    std::string sAnswer;
    bool bGeocoded;
    bool bDialog;
    std::string sName;
  } cases[] = {
      {"4885660;235220/", false, true, "Nouveau POI"},
      {"4885660;235220/", true, true, "Paris l Hôtel"},
      {"4885660;235220/1;1/", false, false, ""},
      {"4885660;235220", false, false, ""},
      {" /", false, false, ""},
  };
  for (const auto& c : cases) {
    shown.clear();
    frame.Clear();
    dm.bFound = c.bGeocoded;
    frame.DisplayPOIValidation(c.sAnswer);
    EXPECT_EQ(frame.Statements(), Statements{"closePOICreationMode()"}) << c.sAnswer;
    ASSERT_EQ(shown.size(), c.bDialog ? 1u : 0u) << c.sAnswer;
    if (!c.bDialog) continue;
    EXPECT_EQ(shown[0].sLabel, c.sName);
    // 4885660 / 100000 = 48.8566.
    EXPECT_DOUBLE_EQ(shown[0].dLati, 48.8566);
    EXPECT_DOUBLE_EQ(shown[0].dLongi, 2.3522);
    EXPECT_EQ(shown[0].iGeocoded, 100);
    EXPECT_EQ(shown[0].sAddress, c.bGeocoded ? "Rue de Rivoli" : "");
  }
}

TEST_F(MapFrameTest, TheReadyWaitEndsAfterItsTimeOutAndANestedWaitDoesNotPump) {
  ScopedFakeClock clock(EncodeDate(2024, 3, 5));
  frame.iReadyTimeoutMs = 1000;
  EXPECT_FALSE(frame.IsMapReady());
  EXPECT_GE(clock.SleptMilliseconds(), 1000);
  EXPECT_GT(ui.iProcessMessagesCalls, 0);
  // The page loads during the wait.
  ui.onProcessMessages = [this] { frame.bInitialized = true; };
  EXPECT_TRUE(frame.IsMapReady());
  frame.bInitialized = false;
  ui.iProcessMessagesCalls = 0;
  // The hook above would still set bInitialized if messages were pumped, so the false answer also
  // shows that a busy frame returns at once.
  frame.bBusy = true;
  EXPECT_FALSE(frame.IsMapReady());
  EXPECT_EQ(ui.iProcessMessagesCalls, 0);
}

struct MapItineraryTest : MapFrameTest {
  MapItineraryTest() {
    RegisterServiceTypes();
    server.Route("/orvanet", [this](const test::RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
    dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>(server.Url("/orvanet"));
  }
  void Reply(const std::string& sResult, int iStatus = 200) {
    std::lock_guard lock(mutex);
    reply = test::CannedReply::Body(test::Soap12Envelope("<ORLGetInfoRouteResponse xmlns='http://tempuri.org/'>" +
                                                         sResult + "</ORLGetInfoRouteResponse>"),
                                    iStatus, "application/soap+xml; charset=utf-8");
  }
  // Declared before the server, so that the server is destroyed first and its handler cannot
  // outlive the mutex and the reply it uses.
  std::mutex mutex;
  test::CannedReply reply = test::CannedReply::Body("");
  test::FakeHttpServer server;
};

// Code 0 draws, even an empty route; code 3 shows a box and draws nothing; code -2 does neither.
TEST_F(MapItineraryTest, TheRouteIsDrawnOrItsErrorShown) {
  const std::string kPoint =
      "<ORL_Coordinates><dLatitude>48.1</dLatitude><dLongitude>2.1</dLongitude></ORL_Coordinates>";
  const struct {
    std::string sResult;
    Statements statements;
    std::string sBox;
  } cases[] = {
      {"<ORLGetInfoRouteResult><iErrorCode>0</iErrorCode><route>" + kPoint + kPoint +
           "</route></ORLGetInfoRouteResult>",
       {"NewITITour(2)", "InsertPointIntoITITour(2,48.100000,2.100000)", "InsertPointIntoITITour(2,48.100000,2.100000)",
        "DrawITITour(2, \"#0000FF\",8)"},
       ""},
      {"<ORLGetInfoRouteResult><iErrorCode>0</iErrorCode><route/></ORLGetInfoRouteResult>",
       {"NewITITour(2)", "DrawITITour(2, \"#0000FF\",8)"},
       ""},
      {"<ORLGetInfoRouteResult><iErrorCode>3</iErrorCode><sError>no road</sError></ORLGetInfoRouteResult>",
       {},
       "Erreur Calcul d'itinéraire : (3) no road"},
      {"<ORLGetInfoRouteResult><iErrorCode>-2</iErrorCode></ORLGetInfoRouteResult>", {}, ""},
  };
  for (const auto& c : cases) {
    frame.Clear();
    ui.boxes.clear();
    Reply(c.sResult);
    frame.DrawItinerary("2", {{48.1, 2.1}, {-91, -181}}, 16711680);
    EXPECT_EQ(frame.Statements(), c.statements) << c.sResult;
    ASSERT_EQ(ui.boxes.size(), c.sBox.empty() ? 0u : 1u) << c.sResult;
    if (!c.sBox.empty()) {
      EXPECT_EQ(ui.boxes[0].sText, c.sBox);
    }
  }
  // The frame sends the points it is given, the one without a position included; leaving such
  // points out is up to the caller.
  EXPECT_NE(server.LastRequest().sBody.find("<dLatitude>-91</dLatitude>"), std::string::npos);
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(MapFrameTest, TheDemonstrationServiceAnswersAnItineraryAlongTheStreets) {
  RegisterServiceTypes();
  test::TDemoOrvanet orvanet;
  dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>(orvanet.Url());
  frame.DrawItinerary("1", {{48.85, 2.35}, {48.86, 2.37}, {48.87, 2.34}}, 255);
  EXPECT_TRUE(ui.boxes.empty());
  const Statements drawn = frame.Statements();
  // Stops the test here, since front and back are undefined on an empty list.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "NewITITour(1)");
  EXPECT_EQ(drawn.back(), "DrawITITour(1, \"#FF0000\",8)");
  // From the first point to the last, turning at the corners of the street grid on the way.
  ASSERT_GT(drawn.size(), 2u + 3);
  // The points lie between the opening and closing statements, from index 1 to size - 2.
  EXPECT_EQ(drawn[1], "InsertPointIntoITITour(1,48.850000,2.350000)");
  EXPECT_EQ(drawn[drawn.size() - 2], "InsertPointIntoITITour(1,48.870000,2.340000)");
}

}  // namespace
}  // namespace tarnivo
