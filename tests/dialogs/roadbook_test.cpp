// The itinerary sheet: the choices of resource and tour, the points sent, the rows read from the
// answer, the export, and the window against the loopback map service.
#include "dialogs/roadbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include "data/d_data.h"
#include "dialogs/f_roadbook.h"
#include "fakes/demo_getmap.h"
#include "fakes/soap_replies.h"
#include "fakes/standard_csv.h"
#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "scoped_language.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"
#include "services/ws_getmap_route_types.h"
#include "test_support.h"
#include "ui_f_roadbook.h"

namespace tarnivo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The id drives both the label and the latitude, so an expected value names its step: id 5 gives
// "Client 5" at 48.80 + 5 * 0.01 = 48.85.
test::TStepSpec Step(int iId, const std::string& sRes, const std::string& sTour, int iOrder) {
  test::TStepSpec s;
  s.iId = iId;
  s.sLabel = "Client " + std::to_string(iId);
  s.sRes = sRes;
  s.sTour = sTour;
  s.iOrder = iOrder;
  s.dLati = 48.80 + iId * 0.01;
  s.dLongi = 2.30;
  return s;
}

// Resources 1 "Camion 1" (depot 48.7, 2.2) and 2 "Camion 2" both run a tour "T1"; resource 9 is
// not loaded; one step is unplanned.
class RoadBookTest : public test::DatabaseTest {
protected:
  // Members are built before this body runs, so the map service already has an address to write
  // into the settings. Ids run on across the groups: 1 to 3 are resource 1's T1, 4 its T2, 5 and 6
  // resource 2's T1, 7 resource 9's T9, and 8 the unplanned step.
  RoadBookTest() {
    RegisterServiceTypes();
    auto steps = std::make_unique<TPlanifDetailList>();
    int iId = 1;
    // " T2 " is stored with blanks, yet the tests expect it listed and found as "T2". Resources 1
    // and 2 share the code T1, so a lookup by tour code alone would mix their steps.
    for (const auto& [sRes, sTour, n] : {std::tuple{"1", "T1", 3}, {"1", " T2 ", 1}, {"2", "T1", 2}, {"9", "T9", 1}})
      for (int i = 1; i <= n; ++i) {
        auto s = test::NewStep(Step(iId++, sRes, sTour, i));
        // RoadBookPoints receives the steps but no resource list, so the depot's position has to
        // travel on the steps themselves.
        s->dResLati = 48.7;
        s->dResLongi = 2.2;
        steps->Add(std::move(s));
      }
    steps->GetItem(0)->sLabel = "Boulangerie Hélène";
    steps->Add(test::NewStep(Step(iId, "-1", "-1", -1)));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
    auto resources = std::make_unique<TResourceList>();
    // Resource 9 is left out so that its name has to fall back to "Ressource9". The blank before
    // "Camion" must not show in the choices or the depot rows.
    for (int i : {1, 2}) {
      auto r = test::NewResource({.iId = i, .sProfilName = {}});
      r->sLabel = " Camion " + std::to_string(i);
      resources->Add(std::move(r));
    }
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    dm.WorkingSet.SetPSSelected(&planif);
    settings.WriteString(kIniSectionWebServices, kIniKeyGetMapAddress, map.Url());
  }
  // The working set was given the address of planif, which is declared after dm and so destroyed
  // before it. In this body both still exist.
  ~RoadBookTest() override { dm.WorkingSet.Clear(); }

  // Writes to the same file the sheets are given. Afficher picks the value up each time, so a test
  // can switch the depots on a sheet already created.
  void Depots(bool bOn) { settings.WriteString("Display", "FirstLastRoute", bOn ? "1" : "0"); }

  // Keeps the stations and drops the manoeuvres, whose sType is empty, so that stops can be
  // compared without the directions between them.
  std::vector<std::string> Types(const std::vector<TRoadBookRow>& rows) {
    std::vector<std::string> v;
    for (const TRoadBookRow& r : rows)
      if (!r.sType.empty()) v.push_back(r.sType + " " + r.sDescription);
    return v;
  }

  test::TFakeUserInterface ui;
  TdmData dm;
  TPlanifSimu planif;
  TIniFile settings{ProgramSettingsFile()};
  test::TDemoGetMap map;
};

std::vector<std::string> Texts(const std::vector<TRoadBookChoice>& v) {
  std::vector<std::string> r;
  for (const TRoadBookChoice& c : v) r.push_back(c.sText + "/" + c.sResCode);
  return r;
}

// A resource is offered once, where its first step appears. The "-1" of the unplanned step gives
// neither a resource nor a tour. With the last argument true the loaded names are ignored, and
// even resource 1 reads "Ressource1".
TEST_F(RoadBookTest, ResourcesAndToursComeFromTheStepsInListOrder) {
  const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  EXPECT_THAT(Texts(RoadBookResources(steps, dm.WorkingSet.ResourcesSelected(), false)),
              ElementsAre("Camion 1/1", "Camion 2/2", "Ressource9/9"));
  EXPECT_THAT(Texts(RoadBookResources(steps, dm.WorkingSet.ResourcesSelected(), true)),
              ElementsAre("Ressource1/1", "Ressource2/2", "Ressource9/9"));
  EXPECT_THAT(Texts(RoadBookTours(steps, "1")), ElementsAre("T1/1", "T2/1"));
  EXPECT_THAT(Texts(RoadBookTours(steps, "2")), ElementsAre("T1/2"));
  EXPECT_TRUE(RoadBookTours(steps, "-1").empty());

  // The service can be empty here because Afficher is not called; FormCreate alone fills the
  // choices and takes the first resource with its first tour.
  TRoadBook sheet(dm, {}, ProgramSettingsFile());
  sheet.FormCreate();
  EXPECT_EQ(sheet.iResource, 0);
  EXPECT_EQ(sheet.sTourSelected, "T1");
  sheet.SelectTour(1);
  EXPECT_EQ(sheet.sTourSelected, "T2");
  // Changing the resource goes back to its first tour. Index 1, kept from the call before, would
  // lie past resource 2's single tour.
  sheet.SelectResource(1);
  EXPECT_EQ(sheet.sTourSelected, "T1");
}

TEST_F(RoadBookTest, ThePointsAreThoseOfTheChosenResourcesTourBetweenItsDepot) {
  const TPlanifDetailList* steps = dm.WorkingSet.PDLSelected();
  const auto plain = RoadBookPoints(steps, "2", "T1", false);
  ASSERT_EQ(plain.aPoints.size(), 2u);
  EXPECT_DOUBLE_EQ(plain.aPoints[0].dLati, 48.85);
  EXPECT_THAT(plain.aLabels, ElementsAre("Client 5", "Client 6"));
  const auto depot = RoadBookPoints(steps, "1", "T1", true);
  // Three steps with the depot at both ends make 3 + 2 = 5 points.
  ASSERT_EQ(depot.aPoints.size(), 5u);
  EXPECT_DOUBLE_EQ(depot.aPoints.front().dLati, 48.7);
  EXPECT_DOUBLE_EQ(depot.aPoints.back().dLongi, 2.2);
  EXPECT_EQ(RoadBookPoints(steps, "1", "T2", false).aPoints.size(), 1u);
  // No tour means no points at all, even with depots asked for, rather than a trip from depot to
  // depot.
  EXPECT_TRUE(RoadBookPoints(steps, "1", "", true).aPoints.empty());
}

// Legs of stations 0, 1.2 km and 2.5 km with one manoeuvre each but the last.
std::vector<TRoadBookLeg> Legs(int n) {
  // Distances and times count from the start of the tour, not leg by leg. Station i lies at i *
  // 1250 m and i * 150 s, and its manoeuvre 40 m and 61 s further on.
  std::vector<TRoadBookLeg> legs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    legs[i].iAccDist = i * 1250;
    legs[i].iAccTime = i * 150;
    if (i + 1 < n) legs[i].manoeuvres.push_back({"Tourner à droite", true, i * 1250 + 40, i * 150 + 61});
  }
  return legs;
}

TEST(RoadBookRows, StationsAreStepsOrDepotsEachFollowedByItsManoeuvres) {
  const std::vector<std::string> labels{"Boulangerie Hélène", "Client 2", "Client 3"};
  // Three stations and two manoeuvres give five rows, the stations at even indexes. 1250 m shows
  // as 1.3, a tie rounded up where rounding to even would give 1.2. Times drop the odd seconds:
  // 150 s shows as 00:02 and 61 s as 00:01.
  const auto plain = RoadBookRows(Legs(3), false, "Camion 1", labels);
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(plain[0].sType, "Etape n°1");
  EXPECT_EQ(plain[0].sDescription, "BOULANGERIE HÉLÈNE");
  EXPECT_EQ(plain[0].sTime, "-");
  EXPECT_EQ(plain[0].sDistance, "0.0");
  EXPECT_EQ(plain[1].sType, "");
  EXPECT_EQ(plain[1].sDistance, "0.0");
  EXPECT_EQ(plain[1].sTime, "00:01");
  EXPECT_EQ(plain[1].sDescription, "Tourner à droite");
  EXPECT_EQ(plain[2].sDistance, "1.3");
  EXPECT_EQ(plain[2].sTime, "00:02");
  EXPECT_EQ(plain[4].sType, "Etape n°3");

  const std::vector<std::string> types{"Dépôt CAMION 1 (*)", "Etape n°1 BOULANGERIE HÉLÈNE", "Etape n°2 CLIENT 2",
                                       "Etape n°3 CLIENT 3", "Dépôt CAMION 1 (*)"};
  std::vector<std::string> got;
  // With depots, the first and last of the five stations take the resource's name and step numbers
  // start at the second station. The labels must shift with them: labels[0] belongs to station 1,
  // not station 0.
  const auto depot = RoadBookRows(Legs(5), true, "Camion 1", labels);
  for (const TRoadBookRow& r : depot)
    if (!r.sType.empty()) got.push_back(r.sType + " " + r.sDescription);
  EXPECT_EQ(got, types);
  EXPECT_EQ(depot.size(), 9u);  // four manoeuvres, none after the last depot

  // More stations than steps: the extra ones have no label rather than another step's.
  EXPECT_EQ(RoadBookRows(Legs(4), false, "", labels)[6].sDescription, "");
}

TEST(RoadBookRows, InEnglishTheStationsAreEnglishTheirLabelsAsStored) {
  const test::ScopedLanguage english("English");
  std::vector<std::string> got;
  for (const TRoadBookRow& r : RoadBookRows(Legs(4), true, "Camion 1", {"Boulangerie Hélène", "Client 2"}))
    if (!r.sType.empty()) got.push_back(r.sType + " " + r.sDescription);
  EXPECT_EQ(got, (std::vector<std::string>{"Depot CAMION 1 (*)", "Stop no. 1 BOULANGERIE HÉLÈNE", "Stop no. 2 CLIENT 2",
                                           "Depot CAMION 1 (*)"}));
  // The exported file's heading speaks the language of its rows.
  EXPECT_EQ(RoadBookExportLines(RoadBookRows(Legs(2), false, "", {"A", "B"}))[0], "Type;Distance;Time;Description");
}

TEST(RoadBookRows, TheExportHasTheCaptionsThenEveryRowWithoutItsFirstColumn) {
  const auto lines = RoadBookExportLines(RoadBookRows(Legs(2), false, "", {"Hélène", "B"}));
  EXPECT_THAT(lines, ElementsAre("Type;Distance;Temps;Description", "Etape n°1;0.0;-;HÉLÈNE",
                                 ";0.0;00:01;Tourner à droite", "Etape n°2;1.3;00:02;B"));
}

// The labels and the service's descriptions come from outside: the export writes them as every
// delimited file of the program does, so that a standard reader finds four fields, no formula
// and no control.
TEST(RoadBookRows, TheExportsTextsReadBackAsTheyWereWithoutAFormulaOrAControl) {
  // The length 12 is needed because a plain C string would stop at the NUL, after "Quai". The two
  // labels land in rows 0 and 2; row 1 is the manoeuvre between them, overwritten next.
  std::vector<TRoadBookRow> rows = RoadBookRows(Legs(2), false, "", {"=SUM(A1)", std::string("Quai\0B; \"2\"\v", 12)});
  rows[1].sDescription = "-Tourner; puis\r\n@droite";
  const auto records = test::PythonCsvRows(JoinLines(RoadBookExportLines(rows)), ';');
  ASSERT_EQ(records.size(), rows.size() + 1);
  for (const auto& record : records) {
    ASSERT_EQ(record.size(), 4u);
    for (const std::string& sCell : record) {
      EXPECT_FALSE(test::SpreadsheetEvaluates(sCell)) << sCell;
      // The length counts the leading NUL. Without it the set would be empty, the search would
      // find nothing in any text, and the check could not fail.
      EXPECT_EQ(sCell.find_first_of(std::string("\0\v\r\n", 4)), std::string::npos) << sCell;
    }
  }
  // Record 0 is the heading, so record n holds row n - 1. A leading apostrophe turns a formula
  // into text, CR and LF become a blank each, the NUL disappears and the vertical tab becomes a
  // blank.
  EXPECT_EQ(records[1][3], "'=SUM(A1)");
  EXPECT_EQ(records[2][3], "'-Tourner; puis  @droite");
  EXPECT_EQ(records[3][3], "QUAIB; \"2\" ");
}

TEST_F(RoadBookTest, TheMapServiceGivesTheSheetWithOrWithoutDepots) {
  TRoadBook sheet(dm, MapRoadBookService(ProgramSettingsFile()), ProgramSettingsFile());
  sheet.FormCreate();
  for (bool bDepot : {false, true}) {
    Depots(bDepot);
    sheet.Afficher();
    const std::vector<std::string> steps{"Etape n°1 BOULANGERIE HÉLÈNE", "Etape n°2 CLIENT 2", "Etape n°3 CLIENT 3"};
    std::vector<std::string> expected = steps;
    if (bDepot) {
      expected.insert(expected.begin(), "Dépôt CAMION 1 (*)");
      expected.push_back("Dépôt CAMION 1 (*)");
    }
    EXPECT_EQ(Types(sheet.aRows), expected) << bDepot;
    EXPECT_EQ(sheet.aRows.front().sTime, "-");
    // The loopback service gives two manoeuvres for each leg between stations: 3 + 2 * 2 = 7 rows
    // without depots, 5 + 2 * 4 = 13 with them.
    EXPECT_EQ(sheet.aRows.size(), expected.size() + 2 * (expected.size() - 1));
  }
  // The depot setting is still on from the loop's second pass, yet the sheet starts at a step:
  // virtual resources show no depot.
  planif.iVirtualResources = 1;
  sheet.FormCreate();
  sheet.Afficher();
  EXPECT_EQ(Types(sheet.aRows).front(), "Etape n°1 BOULANGERIE HÉLÈNE");

  // The other resource's tour of the same code holds only its own two steps.
  planif.iVirtualResources = 0;
  Depots(false);
  sheet.FormCreate();
  sheet.SelectResource(1);
  sheet.Afficher();
  EXPECT_EQ(Types(sheet.aRows), (std::vector<std::string>{"Etape n°1 CLIENT 5", "Etape n°2 CLIENT 6"}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RoadBookTest, AServiceErrorShowsItsBoxAndLeavesTheSheetEmpty) {
  settings.WriteString(kIniSectionWebServices, kIniKeyGetMapAddress, map.server.Url("/absent.asmx"));
  TRoadBook sheet(dm, MapRoadBookService(ProgramSettingsFile()), ProgramSettingsFile());
  sheet.FormCreate();
  sheet.Afficher();
  EXPECT_TRUE(sheet.aRows.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("Calcul d'itinéraire"));
  // The hourglass has to be off after a failed call too, not just after a good one.
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(RoadBookTest, IndexesOutsideTheAnswerAreSkipped) {
  // A hand-made answer replaces the service. It holds one manoeuvre, at index 0, so the indexes 99
  // and 2 of the other stations lead nowhere: three stations and one manoeuvre make four rows.
  TRoadBook sheet(
      dm,
      [](const std::vector<TRoadBookPoint>& points) {
        auto route = std::make_unique<Route>();
        for (std::size_t i = 0; i < points.size(); ++i) {
          WayPoint& w = route->wrappedStations.AddNew();
          w.manoeuvreIdx = static_cast<std::int32_t>(i == 1 ? 99 : i);
        }
        RouteManoeuvre& m = route->wrappedManoeuvres.AddNew();
        // The route has no segments, so index 7 finds none. The manoeuvre keeps its row, with a
        // blank distance instead of "0.0".
        m.routeListSegmentIdx = 7;
        m.manoeuvreDesc = "<b>Au rond-point</b>";
        return route;
      },
      ProgramSettingsFile());
  sheet.FormCreate();
  sheet.Afficher();
  ASSERT_EQ(Types(sheet.aRows).size(), 3u);
  ASSERT_EQ(sheet.aRows.size(), 4u);
  EXPECT_EQ(sheet.aRows[1].sDescription, "<b>Au rond-point</b>");
  EXPECT_EQ(sheet.aRows[1].sDistance, "");
}

TEST_F(RoadBookTest, TheWindowShowsExportsAndDeletesItselfWhenClosed) {
  Depots(true);
  // Nothing here deletes the window, since it does so itself on closing. QPointer turns null at
  // that moment, which lets the end of the test check it without touching a dead object.
  QPointer<TFrmRoadBook> frm = new TFrmRoadBook(dm);
  frm->show();
  EXPECT_EQ(frm->ui->cbResource->count(), 3);
  EXPECT_EQ(frm->ui->cbTour->count(), 2);
  frm->ui->btShow->click();
  EXPECT_FALSE(frm->ui->labWait->isVisible());
  ASSERT_EQ(test::RowCount(frm->ui->lvRoadBook), 13);
  EXPECT_EQ(test::CellText(frm->ui->lvRoadBook, 0, 1), "Dépôt");
  EXPECT_EQ(test::CellText(frm->ui->lvRoadBook, 0, 4), "CAMION 1 (*)");
  test::SaveGrab(frm, "roadbook");

  const std::string sFile = dir.file("sheet.txt");
  // Both hooks are replaced before the click, so that the export neither asks for a file name on
  // screen nor starts another program.
  frm->AskExportFile = [&] { return sFile; };
  std::vector<std::string> opened;
  frm->OpenFile = [&](const std::string& f, std::string&) {
    opened.push_back(f);
    return true;
  };
  // The yes must be queued before the click, which runs the whole export. It answers the closing
  // box and leads to the OpenFile call.
  ui.ScriptAnswers({true});
  frm->ui->btExport->click();
  const std::string sBytes = test::ReadFileBytes(sFile);
  // 31 characters of captions plus CR and LF make the 33 bytes.
  EXPECT_EQ(sBytes.substr(0, 33), "Type;Distance;Temps;Description\r\n");
  EXPECT_NE(sBytes.find("D\xE9p\xF4t;0.0;-;CAMION 1 (*)\r\n"), std::string::npos);  // Windows-1252
  EXPECT_THAT(opened, ElementsAre(sFile));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("L'export est terminé."));

  frm->ui->cbResource->setCurrentIndex(1);
  EXPECT_EQ(frm->ui->cbTour->count(), 1);
  EXPECT_EQ(frm->State.sTourSelected, "T1");
  frm->ui->btClose->click();
  // The deletion may wait for the event loop, so the test allows it up to two seconds.
  test::WaitUntil([&] { return frm.isNull(); }, 2000);
  EXPECT_TRUE(frm.isNull());
}

}  // namespace
}  // namespace tarnivo
