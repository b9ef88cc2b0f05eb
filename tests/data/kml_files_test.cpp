/*
 * Checks the KML documents built for planned tours and for last unit locations, mostly by looking
 * at the list of lines before it is saved. The KmlTest cases fill a list of steps, call
 * PlanifKmlLines on an input that points at that list, and then pick out lines by their
 * neighbours, parse the saved bytes, or hand the lines to ExpectGolden. The lines are UTF-8 in
 * memory and Latin-1 once saved, so an expected é is two bytes in the one and \xE9 in the other.
 * Two tests at the end do without the fixture and cover text conversion and LastLocationKmlLines.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <pugixml.hpp>

#include "data/kml_files.h"
#include "fakes/strict_xml.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/text_file.h"
#include "services/u_zyl_records.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::TStepSpec;

const TKmlIcons kIcons{"http://127.0.0.1/s0.png", "http://127.0.0.1/s1.png", "http://127.0.0.1/depot.png"};

// Sets the quality to 100, so a step made here counts as placed unless a test lowers iGeocoded or
// passes a latitude such as -91.
TStepSpec Planned(int iId, const std::string& sRes, const std::string& sTour, int iOrder, double dLati, double dLongi) {
  TStepSpec s;
  s.iId = iId;
  s.sLabel = "Etape " + std::to_string(iId);
  s.sRes = sRes;
  s.sTour = sTour;
  s.iOrder = iOrder;
  s.dLati = dLati;
  s.dLongi = dLongi;
  s.iGeocoded = 100;
  return s;
}

// The mark of a step outside any tour is -1 in all three places: as text for the resource and the
// tour, as a number for the order.
TStepSpec Unplanned(int iId, double dLati, double dLongi) { return Planned(iId, "-1", "-1", -1, dLati, dLongi); }

// The document written to a file of its own and compared byte for byte with the golden file;
// TARNIVO_WRITE_GOLDEN=1 writes the golden file instead. Every document parses back.
void ExpectGolden(const std::vector<std::string>& lines, const std::string& sName) {
  test::TempDir dir;
  const std::string sFile = dir.file(sName);
  SaveKmlLines(sFile, lines);
  const std::string bytes = test::ReadFileBytes(sFile);
  pugi::xml_document doc;
  // The encoding is given outright so that a byte such as E9 reads as é and is not tried as the
  // start of a UTF-8 sequence.
  const pugi::xml_parse_result r =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_latin1);
  EXPECT_TRUE(r) << sName << ": " << r.description() << " at " << r.offset;
  EXPECT_STREQ(doc.document_element().name(), "kml");
  // pugixml is lenient about characters that XML forbids, hence a second, stricter check; an empty
  // string means it found no problem.
  EXPECT_EQ(test::StrictXmlProblem(bytes), "") << sName;
  const auto golden = test::FixtureFile("kml/" + sName);
  // Only the presence of the variable counts, whatever its value. The comparison is then skipped,
  // but the parse checks above have already run on the same bytes.
  if (std::getenv("TARNIVO_WRITE_GOLDEN")) {
    test::WriteFileBytes(golden, bytes);
    return;
  }
  EXPECT_EQ(bytes, test::ReadFileBytes(golden)) << sName;
}

// The input keeps pointers to the two lists of the fixture, so steps and resources added after the
// constructor are seen by the writer. gtest builds a new fixture for each test, so the lists start
// empty.
struct KmlTest : ::testing::Test {
  TPlanifDetailList steps;
  TResourceList resources;
  TPlanifKmlInput in;
  KmlTest() {
    in.steps = &steps;
    in.resources = &resources;
    // Both ends fall on the same day: the fractions are parts of a day, 0.3 being 07:12 and 0.9
    // being 21:36.
    in.dtFrom = EncodeDate(2024, 3, 5) + 0.3;
    in.dtTo = EncodeDate(2024, 3, 5) + 0.9;
    in.iLineWidth = 3;
    in.sDescr1 = "Tournées\r\nde mars";
  }
  void Add(const TStepSpec& spec) { steps.Add(test::NewStep(spec)); }
};

// A tour is its vehicle and its code: T1 of two vehicles is two folders, two lines, each with the
// markers of its own steps, whether an unplanned step stands between them in the list or not.
TEST_F(KmlTest, TheSameTourCodeOnTwoResourcesIsTwoTours) {
  struct Case {
    const char* sWhere;
    bool bUnplannedBetween;
    std::vector<std::vector<std::string>> folderMarkers;  // the markers' names are list positions
  } cases[] = {
      {"an unplanned step between",
       true,
       {{"<name>1</name>", "<name>2</name>"}, {"<name>4</name>", "<name>5</name>"}, {"<name>6</name>"}}},
      {"next to each other",
       false,
       {{"<name>1</name>", "<name>2</name>"}, {"<name>3</name>", "<name>4</name>"}, {"<name>5</name>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhere);
    // Both rounds run on the same fixture; without this the second would still hold the steps of
    // the first and the marker positions would shift.
    steps.ClearList();
    Add(Planned(11, "1", "T1", 1, 48.85, 2.35));
    Add(Planned(12, "1", "T1", 2, 48.86, 2.36));
    // Takes position 3 in the list, so the later markers are named 4, 5 and 6; without it they are
    // 3, 4 and 5.
    if (c.bUnplannedBetween) Add(Unplanned(30, 48.9, 2.4));
    Add(Planned(21, "2", "T1", 1, 48.87, 2.37));
    Add(Planned(22, "2", "T1", 2, 48.88, 2.38));
    Add(Planned(41, "2", "T2", 1, 48.8, 2.3));
    const auto lines = PlanifKmlLines(in, kIcons, {});
    std::vector<std::vector<std::string>> lineCoords, folderMarkers;
    bool bInLine = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] == "<LineString>") lineCoords.emplace_back();
      // A marker's own point also ends in ",0"; the flag, on between the opening and closing tags
      // only, keeps those points out of the line's coordinates.
      if (lines[i] == "<LineString>" || lines[i] == "</LineString>") bInLine = lines[i] == "<LineString>";
      if (bInLine && lines[i].ends_with(",0")) lineCoords.back().push_back(lines[i]);
      // A tour's folder is known by its closed state right after a name starting with "Tournée ".
      // The literal is cut after \xA9 because the e that follows would be read as one more hex
      // digit.
      if (lines[i] == "<open>0</open>" && lines[i - 1].starts_with("<name>Tourn\xC3\xA9"
                                                                   "e "))
        folderMarkers.emplace_back();
      // The marker's name stands on the line before its style. The unplanned step must add no such
      // line, as no expected folder lists a 3.
      if (lines[i] == "<styleUrl>#Statut0</styleUrl>") folderMarkers.back().push_back(lines[i - 1]);
    }
    // Longitude comes before latitude, and a tour of a single step still gets a line, with one
    // coordinate.
    EXPECT_EQ(lineCoords, (std::vector<std::vector<std::string>>{
                              {"2.35,48.85,0", "2.36,48.86,0"}, {"2.37,48.87,0", "2.38,48.88,0"}, {"2.3,48.8,0"}}));
    EXPECT_EQ(folderMarkers, c.folderMarkers);
    if (c.bUnplannedBetween) ExpectGolden(lines, "same_code_two_resources.kml");
  }
}

// KML's description is text; map programs read HTML from CDATA. The data texts in it stay escaped.
TEST_F(KmlTest, DescriptionsHoldTheirHtmlInCData) {
  Add(Planned(1, "1", "T1", 1, 48.85, 2.35));
  steps.GetItem(0)->sLabel = "Dupont & <Fils>";
  const auto lines = PlanifKmlLines(in, kIcons, {});
  test::TempDir dir;
  SaveKmlLines(dir.file("t.kml"), lines);
  const std::string bytes = test::ReadFileBytes(dir.file("t.kml"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_latin1));
  const pugi::xpath_node_set descriptions = doc.select_nodes("//description");
  ASSERT_EQ(descriptions.size(), 2u);  // the document's folder and the step
  for (const pugi::xpath_node& d : descriptions) {
    // The HTML must be one CDATA node: a b element found under the description would mean that it
    // had been parsed as markup.
    EXPECT_EQ(d.node().first_child().type(), pugi::node_cdata);
    EXPECT_FALSE(d.node().first_element_by_path("b"));
  }
  // The CR LF in sDescr1 gives a single break, not two. pugixml hands the text back as UTF-8, so
  // it compares with the plain literal.
  EXPECT_EQ(std::string(descriptions[0].node().child_value()), "Tournées<br />de mars");
  const std::string step = descriptions[1].node().child_value();
  // A parser does not unescape CDATA, so the entities written for the HTML reader are still there
  // after parsing.
  EXPECT_NE(step.find("<b>Etape : </b>Dupont &amp; &lt;Fils&gt; <br />"), std::string::npos) << step;
}

// What XML forbids is left out, whatever text brings it: a standard parser reads the file.
TEST_F(KmlTest, CharactersXmlForbidsAreLeftOut) {
  Add(Planned(1, "1",
              "T\xEF\xBF\xBE"
              "1",
              1, 48.85, 2.35));
  // The length is needed because of the embedded NUL: 4 bytes, then C with the three of U+FFFF,
  // then D make 9. In the description the NUL and the \x0B become blanks while U+FFFF vanishes,
  // which gives "A B CD".
  steps.GetItem(0)->sLabel = std::string(
      "A\0B\x0B"
      "C\xEF\xBF\xBF"
      "D",
      9);
  // U+FFFD and the euro sign are allowed in XML but missing from Latin-1, so they must survive as
  // the references 65533 and 8364.
  steps.GetItem(0)->sCity = "\xEF\xBF\xBD\xE2\x82\xAC";
  in.sDescr1 = "x\x01y";
  test::TempDir dir;
  SaveKmlLines(dir.file("t.kml"), PlanifKmlLines(in, kIcons, {}));
  const std::string bytes = test::ReadFileBytes(dir.file("t.kml"));
  EXPECT_EQ(test::StrictXmlProblem(bytes), "");
  EXPECT_NE(bytes.find("<name>Tourn\xE9"
                       "e T1</name>"),
            std::string::npos);
  EXPECT_NE(bytes.find("</b>A B C"
                       "D <br />"),
            std::string::npos);
  EXPECT_NE(bytes.find("&#65533;&#8364;"), std::string::npos);
  // Called directly, the conversion drops the NUL and U+FFFE without a blank and keeps DEL, tab
  // and line break.
  EXPECT_EQ(Utf8ToLatin1WithReferences(std::string("a\0b\x7F\tc\r\n\xEF\xBF\xBE", 11)), "ab\x7F\tc\r\n");
}

TEST_F(KmlTest, OnlyUnplannedStepsGiveTheStylesAndTheFolderWithoutTour) {
  Add(Unplanned(1, 48.85, 2.35));
  Add(Unplanned(2, 48.86, 2.36));
  // Midnight of the 6th makes the range end on another day than it starts, so the golden file
  // holds the two-day case as well.
  in.dtTo = EncodeDate(2024, 3, 6);
  ExpectGolden(PlanifKmlLines(in, kIcons, {}), "only_unplanned_two_days.kml");
}

TEST_F(KmlTest, TheEleventhTourTakesTheBlueLineAsTheTenthDoes) {
  for (int i = 0; i < 11; ++i) Add(Planned(i + 1, "1", "T" + std::to_string(i), 1, 48 + i * 0.01, 2 + i * 0.01));
  const auto lines = PlanifKmlLines(in, kIcons, {});
  std::vector<std::string> styles;
  // The style of a tour's line stands just before its LineString.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "<LineString>") styles.push_back(lines[i - 1]);
  ASSERT_EQ(styles.size(), 11u);
  // Ten styles, then blueLine again: counted from 0, tours 3 and 10 share it, while tour 9 has
  // dkyellowLine.
  const char* expected[] = {"yellowLine", "limeLine", "redLine",   "blueLine",     "roseLine", "greenLine",
                            "cyanLine",   "greyLine", "dkredLine", "dkyellowLine", "blueLine"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(styles[i], std::string("<styleUrl>#") + expected[i] + "</styleUrl>") << i;
  ExpectGolden(lines, "eleven_tours.kml");
}

TEST_F(KmlTest, AStepWithoutPositionIsLeftOutOfItsTourLineAndMarkers) {
  Add(Planned(1, "1", "T1", 1, 48.85, 2.35));
  TStepSpec never = Planned(2, "1", "T1", 2, 0, 0);
  never.iGeocoded = 0;
  Add(never);
  // Keeps the quality of 100 from Planned, so its position outside the range of the globe must be
  // enough to leave it out.
  TStepSpec lost = Planned(3, "1", "T1", 3, -91, -181);
  Add(lost);
  Add(Planned(4, "1", "T1", 4, 48.86, 2.36));
  const auto lines = PlanifKmlLines(in, kIcons, {});
  std::vector<std::string> coordinates, markers;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].ends_with(",0")) coordinates.push_back(lines[i]);
    if (lines[i] == "<styleUrl>#Statut0</styleUrl>") markers.push_back(lines[i - 1]);
  }
  // The line and once more each marker; the markers keep their positions in the list.
  EXPECT_EQ(coordinates, (std::vector<std::string>{"2.35,48.85,0", "2.36,48.86,0", "2.35,48.85,0", "2.36,48.86,0"}));
  EXPECT_EQ(markers, (std::vector<std::string>{"<name>1</name>", "<name>4</name>"}));
  // Compared by address: the result must point at the list's own items, in list order.
  EXPECT_EQ(KmlStepsWithoutPosition(steps), (std::vector<const TPlanifDetail*>{steps.GetItem(1), steps.GetItem(2)}));
}

TEST_F(KmlTest, ADepotWithoutPositionLeavesTheLineButKeepsItsMarker) {
  auto known = test::NewResource({.iId = 1, .dLati = 48.7, .dLongi = 2.3});
  known->sLabel = "Dupont & Fils <Nord>";
  known->sCity = "Évry";
  auto unknown = test::NewResource({.iId = 2});
  unknown->sLabel = "Camion 2";
  resources.Add(std::move(known));
  resources.Add(std::move(unknown));
  TStepSpec a = Planned(1, "1", "A", 1, 48.85, 2.35);
  TStepSpec b = Planned(2, "2", "B", 1, 48.86, 2.36);
  Add(a);
  Add(b);
  // Repeats on the step the position of resource 1; step 2 gets none, as its resource has none.
  steps.GetItem(0)->dResLati = 48.7;
  steps.GetItem(0)->dResLongi = 2.3;
  steps.GetItem(1)->sLabel = "Œuvre d'\"art\"";
  in.bShowDepots = true;
  const auto lines = PlanifKmlLines(in, kIcons, {});
  // Tour A opens and closes on its depot; tour B has only its step.
  std::size_t iA = 0;
  while (lines[iA] != "<coordinates>") ++iA;
  // The first coordinates block belongs to tour A, whose step is first in the list. Tour B's line
  // and the depot markers are checked by the golden file alone.
  EXPECT_EQ(lines[iA + 1], "2.3,48.7,0");
  EXPECT_EQ(lines[iA + 2], "2.35,48.85,0");
  EXPECT_EQ(lines[iA + 3], "2.3,48.7,0");
  EXPECT_EQ(lines[iA + 4], "</coordinates>");
  ExpectGolden(lines, "depots.kml");
}

TEST(KmlText, DataTextsAreEscapedAndCharactersOutsideLatin1BecomeReferences) {
  EXPECT_EQ(XmlText("Dupont & Fils <b>\"x\" 'y'"), "Dupont &amp; Fils &lt;b&gt;&quot;x&quot; &apos;y&apos;");
  EXPECT_EQ(Utf8ToLatin1WithReferences("été €"), "\xE9t\xE9 &#8364;");
  // U+0085 lies within Latin-1's range, yet as a control character it is written as a reference
  // and not as a byte.
  EXPECT_EQ(Utf8ToLatin1WithReferences("\xC2\x85"), "&#133;");
  // A broken sequence becomes replacement characters and leaves the markup after it whole.
  EXPECT_EQ(Utf8ToLatin1WithReferences("Caf\xC3</name>"), "Caf&#65533;</name>");
  // Each byte of the cut sequence gives its own replacement: E2 and 82 make two.
  EXPECT_EQ(Utf8ToLatin1WithReferences("a\xE2\x82"), "a&#65533;&#65533;");
  EXPECT_EQ(Utf8ToLatin1WithReferences("\x80x"), "&#65533;x");
}

TEST(KmlLastLocation, PositionsAtZeroOrWithoutLatitudeAreLeftOut) {
  zyl::TZYLUnitLocationData moving, parked, nowhere, zero;
  moving.sName = "VL 1";
  moving.dLati = 48.85;
  moving.dLongi = 2.35;
  moving.iSpeed = 47;
  moving.iStatus = 1;
  moving.dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
  moving.sLocality = "Paris";
  // The copies are taken once moving is complete, so each differs from it only in the fields set
  // next. One coordinate at fault is enough to drop a unit: latitude -91 for nowhere, longitude 0
  // for zero.
  parked = moving;
  parked.sName = "VL & 2";
  parked.iStatus = 0;
  nowhere = moving;
  nowhere.dLati = -91;
  zero = moving;
  zero.dLongi = 0;
  const auto lines = LastLocationKmlLines({&moving, &parked, &nowhere, &zero}, kIcons, {}, EncodeDate(2024, 3, 5));
  int iPlacemarks = 0;
  for (const auto& l : lines) iPlacemarks += l == "<Placemark>";
  EXPECT_EQ(iPlacemarks, 2);
  ExpectGolden(lines, "last_locations.kml");
}

}  // namespace
}  // namespace tarnivo
