// The track import wizard: the merge of the three answers, the point filter, the period slices
// and texts, the import against the loopback WEBFLEET peer, and the window itself.
#include <gtest/gtest.h>

#include <QTreeView>

#include "Commun/u_utc.h"
#include "data/d_data.h"
#include "data/working_set_refresh.h"
#include "dialogs/f_import_track_from_ttb.h"
#include "dialogs/import_track_from_ttb.h"
#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "scoped_language.h"
#include "services/ttw_actions.h"
#include "services/ttw_fixture.h"
#include "ui_f_import_track_from_ttb.h"

namespace tarnivo {
namespace {

// Checks the track import from its small functions up to its window. Texts, filter, slices and
// merge are called directly; then the presenter imports from a WEBFLEET peer holding a few known
// records; last, the real window is walked through. In the presenter tests, Wizard() stops on the
// last page, btnValidClick does the import, and the outcome is read from the database, from dm's
// working set and from the report lines. Times are TDateTime values in days, the peer's in UTC and
// the wizard's in Paris time, two hours ahead in July. Most of the data lies on kDay, so expected
// times can be worked out from it.
const TDateTime kDay = EncodeDate(2024, 7, 1);

TEST(TrackImportTexts, DurationsFiltersSlicesAndReportDetails) {
  // Seconds are dropped and parts that are zero are left out: 90061 is 86400 + 3600 + 60 + 1 and
  // gives "1 jour 1 h 1 min", while 172920 has no hours and gives "2 jours 2 min".
  const std::pair<int, const char*> durations[] = {{45, "< 1 min"},
                                                   {60, "1 min"},
                                                   {3900, "1 h 5 min"},
                                                   {7200, "2 h"},
                                                   {90061, "1 jour 1 h 1 min"},
                                                   {172800 + 120, "2 jours 2 min"}};
  for (const auto& [iSeconds, sText] : durations) EXPECT_EQ(TrackDurationText(iSeconds), sText) << iSeconds;

  // The argument is the position in the filter list and the result the step: 1 keeps each point,
  // 10 one point in ten.
  EXPECT_EQ(PositionFilterStep(0), 1);
  EXPECT_EQ(PositionFilterStep(3), 10);
  EXPECT_EQ(PositionFilterStep(6), 50);

  using Slices = std::vector<std::pair<TDateTime, TDateTime>>;
  // A slice is at most two days long and begins where the one before it ends, so five days give 2
  // + 2 + 1. Exactly two days must not add an empty second slice.
  EXPECT_EQ(TrackSlices(kDay, kDay + 5), (Slices{{kDay, kDay + 2}, {kDay + 2, kDay + 4}, {kDay + 4, kDay + 5}}));
  EXPECT_EQ(TrackSlices(kDay, kDay + 2), (Slices{{kDay, kDay + 2}}));
  // An empty range still gives one slice, so a loop over the slices runs once instead of not at
  // all.
  EXPECT_EQ(TrackSlices(0, 0), (Slices{{0, 0}}));

  // The zone has to be set before the period is computed, because local midnights are converted to
  // UTC with it.
  const test::ScopedTimeZone paris(test::kParisTimeZone);
  // Period 2 is the custom one and covers whole days: the start 0.5 falls back to midnight of its
  // day, and the end 4.2 is carried to the midnight closing that day, kDay + 5.
  const TTrackPeriod custom = TrackPeriodRequest(2, kDay + 0.5, kDay + 4.2);
  EXPECT_EQ(custom.iRangePattern, 0);
  EXPECT_DOUBLE_EQ(custom.dtFrom, kDay - 2.0 / 24);  // midnight in Paris in summer
  EXPECT_DOUBLE_EQ(custom.dtTo, kDay + 5 - 2.0 / 24);
  // The ready-made periods are numbered from 1 in the request and from 0 in the list, which leaves
  // 0 for the custom period.
  EXPECT_EQ(TrackPeriodRequest(0, kDay, kDay).iRangePattern, 1);
  EXPECT_EQ(TrackPeriodRequest(1, kDay, kDay).iRangePattern, 2);

  // The arguments are the total, then positions, stand-stills and idle times, as in 7 = 4 + 2 + 1.
  // A zero is written "aucun" or "aucune" to agree with its noun.
  EXPECT_EQ(TrackSelectionDetail(1, 0, 1, 0), "1 étape dont aucune position, 1 arrêt, aucune immobilisation");
  EXPECT_EQ(TrackSelectionDetail(7, 4, 2, 1), "7 étapes dont 4 positions, 2 arrêts, 1 immobilisation");
  EXPECT_EQ(TrackSelectionDetail(5, 1, 0, 4), "5 étapes dont 1 position, aucun arrêt, 4 immobilisations");
  EXPECT_EQ(TourCreatedDetail(1, 1), "1 étape créée sur 1 étape sélectionnée");
  EXPECT_EQ(TourCreatedDetail(2, 3), "2 étapes créées sur 3 étapes sélectionnées");
  EXPECT_EQ(ToursCreatedDetail(1), "1 tournée a été créée");
  EXPECT_EQ(ToursCreatedDetail(2), "2 tournées ont été créées");
}

// Answer lists of records at times (days after kDay).
std::unique_ptr<TTTWTracksList> Tracks(std::initializer_list<double> times) {
  auto list = std::make_unique<TTTWTracksList>();
  for (double t : times) {
    auto r = std::make_unique<TTTWTracks>();
    r->dtPosTime = kDay + t;
    list->Tracks().push_back(std::move(r));
  }
  return list;
}
// Serves both stand-stills and idle exceptions, since their records share the fields set here. The
// types must be named by the caller, as nothing in the arguments lets them be deduced. Each span
// lasts 600 seconds and is named after its time: 0.2 gives "rue 20".
template <class List, class Record>
std::unique_ptr<List> Spans(std::initializer_list<double> times) {
  auto list = std::make_unique<List>();
  for (double t : times) {
    auto r = std::make_unique<Record>();
    r->dtStartTime = kDay + t;
    r->iDuration = 600;
    r->sPosText = "rue " + std::to_string(static_cast<int>(t * 100));
    list->Items().push_back(std::move(r));
  }
  return list;
}

// The three lists meet at 0.2, where the order must be position, stand-still, idle. A merge that
// moved past more than one record on a tie would lose rows here.
TEST(TrackImportMerge, RecordsGoByTimeTracksFirstOnTiesAndNoneIsSkipped) {
  auto tracks = Tracks({0.1, 0.2, 0.3});
  auto stops = Spans<TTTWStandStillsList, TTTWStandStills>({0.05, 0.2});
  auto immo = Spans<TTTWIdleExceptionsList, TTTWIdleException>({0.2, 0.4});
  // The empty slot pushes the stand-still of 0.2 from index 1 to index 2. The row expected below
  // as tkStandStill 2 shows that iIndex counts slots in the source list, not rows, so it can be
  // used to reach the record again.
  stops->Items().insert(stops->Items().begin() + 1, nullptr);  // an empty slot is passed over
  const std::vector<TTrackRow> rows = MergeTrackRows(tracks.get(), stops.get(), immo.get(), true, 1);
  using K = std::pair<TTrackKind, int>;
  std::vector<K> got;
  for (const TTrackRow& r : rows) got.emplace_back(r.eKind, r.iIndex);
  EXPECT_EQ(got, (std::vector<K>{{tkStandStill, 0},
                                 {tkPosition, 0},
                                 {tkPosition, 1},
                                 {tkStandStill, 2},
                                 {tkIdle, 0},
                                 {tkPosition, 2},
                                 {tkIdle, 1}}));
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].iNumber, static_cast<int>(i) + 1);
  // The merge also writes the row number into the source record: the second track point is the
  // third row, and the first idle exception the fifth.
  EXPECT_EQ(tracks->GetItem(1)->Tag, 3);
  EXPECT_EQ(immo->GetItem(0)->Tag, 5);
  EXPECT_EQ(rows[3].sPosText, "rue 20");

  // Without the positions only the stand-stills and idle exceptions are listed, numbered again.
  const std::vector<TTrackRow> spans = MergeTrackRows(tracks.get(), stops.get(), immo.get(), false, 1);
  // Two stand-stills and two idle exceptions; the empty slot is passed over here too.
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[3].eKind, tkIdle);
  EXPECT_EQ(spans[3].iNumber, 4);

  // The list's texts.
  const TListRows list = TrackListRows(rows);
  // Stand-stills have image 0, idle exceptions image 1 and positions none. Cell 2 is the duration,
  // 600 seconds giving "10 min", and stays empty for a position.
  EXPECT_EQ(list[0].iImage, 0);
  EXPECT_EQ(list[1].iImage, kNoImage);
  EXPECT_EQ(list[4].iImage, 1);
  EXPECT_EQ(list[0].Cells()[2], "10 min");
  EXPECT_EQ(list[1].Cells()[2], "");
  EXPECT_EQ(list[0].Cells()[4], "0.000000");
}

// The stand-stills at 0.015 and 0.115 fall between track points, so a filter counting rows instead
// of track points would pick other points: the 11th point is already row 12.
TEST(TrackImportMerge, OneInTenChecksTrackPointsOneElevenTwentyOneAndEverySpan) {
  std::unique_ptr<TTTWTracksList> tracks = Tracks({});
  for (int i = 0; i < 25; ++i) {
    tracks->Tracks().push_back(std::make_unique<TTTWTracks>());
    tracks->Tracks().back()->dtPosTime = kDay + i / 100.0;
  }
  auto stops = Spans<TTTWStandStillsList, TTTWStandStills>({0.015, 0.115});
  // A null list is accepted and stands for no records of that kind.
  const std::vector<TTrackRow> rows = MergeTrackRows(tracks.get(), stops.get(), nullptr, true, PositionFilterStep(3));
  std::vector<int> checkedTracks;
  int iTrack = 0;
  for (const TTrackRow& r : rows) {
    if (r.eKind == tkPosition) {
      ++iTrack;
      if (r.bChecked) checkedTracks.push_back(iTrack);
    } else {
      EXPECT_TRUE(r.bChecked);
    }
  }
  EXPECT_EQ(checkedTracks, (std::vector<int>{1, 11, 21}));
}

// A working planification (run 1) with resource 1 on vehicle "101"; the WEBFLEET peer knows the
// vehicles "101" and "102" and what they recorded on 1 July 2024.
class TScriptedGeocodeData : public TdmData {
public:
  // Answers without any network: a latitude of 48.5 or more is in Paris, a lower one is not found,
  // as for the track point of vehicle 102 at 48.3. A latitude of 95 would also get "Paris", which
  // lets a test show that an invalid point is not looked up.
  bool ReverseGeocode(double dLati, double, std::string& sCountry, std::string& sCP, std::string& sCity,
                      std::string& sAddress, int&) override {
    if (dLati < 48.5) return false;
    sCountry = "FR";
    sCP = "75001";
    sCity = "Paris";
    sAddress = "rue de Rivoli";
    return true;
  }
};

// Gives each test a working planification, one known resource and two vehicles with records on the
// peer. Vehicle 101 matches the resource by its code and must reuse it; 102 matches none, so the
// import has to make a resource for it. The wizard is used without a window, through Roles() and
// Notices().
class TrackImportTest : public test::TTWPeers {
protected:
  // The zone is set in the initialiser list because the body already converts local times to UTC.
  TrackImportTest() : paris(test::kParisTimeZone) {
    dm.sTTWAccount = "acc";
    dm.sTTWLogin = "user";
    dm.sTTWPwd = "s3cr3t-pwd";
    planif.iTicketId = 1;
    dm.WorkingSet.SetPSSelected(&planif);
    TResourceDetail r;
    r.iTicketId = 1;
    r.iId = 1;
    r.sCode = "101";
    r.sLabel = "Fourgon 1";
    // The resource is stored first and then read back into the working set, so the database and
    // the selection agree before the import looks for code "101".
    EXPECT_TRUE(r.InsertToDB(MainPlanifDb()));
    auto resources = std::make_unique<TResourceList>();
    resources->LoadFromDB(1, 0, false, MainPlanifDb());
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    wf.AddVehicle({"101", "VL 101", 48.85, 2.35, "Paris"});
    wf.AddVehicle({"102", "VL 102", 48.90, 2.33, "Saint-Denis"});
    // 08:00 in Paris, which is 06:00 UTC in July; the peer's records are dated in UTC.
    const TDateTime dt8 = LocalTimeToUtc(kDay + 8.0 / 24);
    // Three points a minute apart, 1/1440 of a day. The stand-still below shares the time of the
    // second and the idle exception that of the third, so the merged order is position, position,
    // stand-still, position, idle.
    for (int i = 0; i < 3; ++i) wf.AddTrackPoint({"101", dt8 + i / 1440.0, 48.85 + i / 1000.0, 2.35, 0, ""});
    wf.AddStandStill({"101", dt8 + 1 / 1440.0, 48.851, 2.35, 1200, "Quai A"});
    wf.AddIdleException({"101", dt8 + 2 / 1440.0, 48.852, 2.35, 300, "Rue B"});
    // Vehicle 102 starts at a point without a position.
    wf.AddStandStill({"102", dt8, 0, 0, 45, "Inconnu"});
    wf.AddTrackPoint({"102", dt8 + 1 / 1440.0, 48.3, 2.1, 0, ""});
  }
  // dm is declared before planif and so outlives it; the pointer is cleared before planif is
  // destroyed.
  ~TrackImportTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  // The data module's roles, as the main window hands them, the tours going to db.
  TTrackImportRoles Roles(TPlanifDb db = MainPlanifDb()) {
    return {dm.EditorRoles(), TTTWCredentials(dm), std::move(db), dm.GetNextTicketId()};
  }
  // What the window would hear of a running import (its point list is not shown here).
  TTrackImportNotices Notices() {
    // The second notice is counted, so a test can tell whether the window would have been
    // refreshed during an import.
    return {[] {}, [this] { ++iProgressTold; }};
  }
  int iProgressTold = 0;

  // The wizard on the custom day of kDay, positions imported, ready to validate.
  std::unique_ptr<TImportTrackTTBPresenter> Wizard(const std::string& sTour, TPlanifDb db = MainPlanifDb()) {
    auto p = std::make_unique<TImportTrackTTBPresenter>(Roles(std::move(db)), Notices());
    // FormCreate comes before the fields are set, so that its defaults do not replace the values
    // of the test.
    p->FormCreate();
    p->edNewTour = sTour;
    p->cbDSPeriodEx = 2;
    p->dtpTrackFrom = p->dtpTrackTo = kDay;
    p->cbImportPos = true;
    // The first click accepts the tour code and the second the vehicles, which leads from page 0
    // to page 2, where "Valider" is enabled. Tests that change vehicles or options do so after
    // this and before btnValidClick.
    p->btnNextClick();
    p->btnNextClick();
    return p;
  }
  struct TStored {
    std::string sRes, sTour, sLabel;
    int iOrder;
    double dDuration;
  };
  // The tests pick steps by index, so the rows need a fixed order. By id, they come vehicle by
  // vehicle and, within a vehicle, in merged order.
  std::vector<TStored> Steps(const std::string& sConnection = MainConnectionString) const {
    TDbQuery q(sConnection, "SELECT * FROM TBPLANIFDETAIL ORDER BY PLNDID");
    q.Open();
    std::vector<TStored> steps;
    for (; !q.Eof(); q.Next())
      steps.push_back({q.FieldByName("PLNDRESOURCECODE").AsString(), q.FieldByName("PLNDTOURCODE").AsString(),
                       q.FieldByName("PLNDLABEL").AsString(), q.FieldByName("PLNDSTEPORDER").AsInteger(),
                       q.FieldByName("PLNDDURATION").AsFloat()});
    return steps;
  }
  std::vector<std::string> Report(const TImportTrackTTBPresenter& p) const {
    std::vector<std::string> lines;
    for (const TTrackReportLine& l : p.lvReport) lines.push_back(l.sText);
    return lines;
  }

  // Declared before dm and planif, so the zone is in force while they are built and until they are
  // destroyed.
  test::ScopedTimeZone paris;
  test::TFakeUserInterface ui;
  TScriptedGeocodeData dm;
  TPlanifSimu planif;
};

// Vehicle 101 gives five steps on resource 1 and vehicle 102 two steps on a new resource 2. The
// rows, the working set, the report and the buttons are then checked against that one import.
TEST_F(TrackImportTest, TwoVehiclesGiveTwoToursTheKnownResourceReusedTheOtherCreated) {
  auto p = Wizard("T");
  ASSERT_EQ(p->lvVehiTrack.size(), 2u);
  EXPECT_EQ(p->FiCurrentAgentStep, 2);
  EXPECT_TRUE(p->btnValidEnabled);
  EXPECT_EQ(Report(*p), (std::vector<std::string>{"Prêt à créer les tournées !", "----"}));
  // Counted from here, so that notices sent while the wizard was being set up do not help the
  // check pass.
  const int iToldBefore = iProgressTold;
  int iPumps = 0;
  std::vector<bool> validWhileRunning;
  // Runs each time the import lets the window handle its messages. A button enabled at such a
  // moment could start or leave the import while it is still running, so the state of the three is
  // noted every time.
  ui.onProcessMessages = [&] {
    ++iPumps;
    validWhileRunning.push_back(p->btnValidEnabled || p->btnPreviousEnabled || p->btnCancelEnabled);
  };
  p->btnValidClick();
  EXPECT_EQ(p->iResult, 1);
  EXPECT_GE(iPumps, 2);                       // before each vehicle
  EXPECT_GE(iProgressTold - iToldBefore, 2);  // and the window shows each vehicle's report
  EXPECT_EQ(std::count(validWhileRunning.begin(), validWhileRunning.end(), true), 0);

  const std::vector<TStored> steps = Steps();
  ASSERT_EQ(steps.size(), 7u);  // 101: 3 positions, 1 stand-still, 1 idle; 102: 1 stand-still, 1 position
  EXPECT_EQ(steps[0].sRes, "1");
  // The tour code is the typed text, an underscore and the vehicle number, while sRes holds the
  // resource's id.
  EXPECT_EQ(steps[0].sTour, "T_101");
  // The number in brackets is the row in the merged list, followed by the kind and, for a span,
  // its place.
  EXPECT_EQ(steps[0].sLabel, "[1] Position");
  EXPECT_EQ(steps[2].sLabel, "[3] Arrêt Quai A");
  // The peer gives 1200 seconds and the step is stored in minutes, hence 20.
  EXPECT_DOUBLE_EQ(steps[2].dDuration, 20);
  EXPECT_EQ(steps[4].sLabel, "[5] Immo Rue B");
  EXPECT_EQ(steps[5].sRes, "2");
  EXPECT_EQ(steps[5].sTour, "T_102");
  // Orders start again at 1 for each tour, not for each import.
  EXPECT_EQ(steps[5].iOrder, 1);
  // A position has no duration of its own and is stored as one second, 1/60 of a minute.
  EXPECT_DOUBLE_EQ(steps[6].dDuration, 1 / 60.0);

  // The new resource: named after the vehicle, at the fallback position (its first point has none).
  const TResourceDetail* created = dm.WorkingSet.ResourcesSelected()->GetItemByCode("102");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->iId, 2);
  EXPECT_EQ(created->sLabel, "VL 102");
  EXPECT_DOUBLE_EQ(created->dLati, kTrackDefaultLati);
  EXPECT_DOUBLE_EQ(created->dLongi, kTrackDefaultLongi);
  // The working set is brought up to date as well: the resource made for 102 and the seven steps
  // are there without a reload by the test.
  EXPECT_EQ(dm.WorkingSet.ResourcesSelected()->Count(), 2);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 7);

  const std::vector<std::string> report = Report(*p);
  ASSERT_GE(report.size(), 6u);
  // Vehicle 102 is imported last, so its lines close the report. Those of 101 are searched for on
  // their own below.
  EXPECT_EQ(
      std::vector<std::string>(report.end() - 6, report.end()),
      (std::vector<std::string>{"Import des trajets du véhicule VL 102 (102)", "Validation des données terminée !",
                                "Prêt à créer la tournée (2 étapes dont 1 position, 1 arrêt, aucune immobilisation)",
                                "La tournée a été créée (2 étapes créées sur 2 étapes sélectionnées)", "----",
                                "Traitement terminé (2 tournées ont été créées)"}));
  EXPECT_NE(std::find(report.begin(), report.end(), "Import des trajets du véhicule VL 101 (101)"), report.end());
  EXPECT_NE(
      std::find(report.begin(), report.end(), "La tournée a été créée (5 étapes créées sur 5 étapes sélectionnées)"),
      report.end());
  EXPECT_FALSE(p->btnValidVisible);
  EXPECT_TRUE(p->btnCloseVisible);
  EXPECT_FALSE(p->btnNextEnabled || p->btnPreviousEnabled || p->btnCancelEnabled);
  // Running it again does nothing.
  p->btnValidClick();
  EXPECT_EQ(Steps().size(), 7u);
  EXPECT_TRUE(ui.boxes.empty());
  // The stem of the password is searched for, so a part of it in the log would fail the test too.
  for (const std::string& s : LogTexts()) EXPECT_EQ(s.find("s3cr3t"), std::string::npos) << s;
}

// The report is composed as the import runs: in English each of its lines is English; the steps
// keep the labels they are stored with.
// The tours, and the resource made for a vehicle, go to the database the wizard is handed, and the
// working set is reloaded from it.
TEST_F(TrackImportTest, TheToursGoToTheDatabaseTheWizardIsHanded) {
  const std::string sOther = test::MakeTempDatabase(dir, "main.sql", "OTHER.MDB");
  auto p = Wizard("T", TPlanifDb{sOther});
  p->btnValidClick();
  EXPECT_EQ(p->iResult, 1);
  EXPECT_EQ(Steps(sOther).size(), 7u);
  // The main database keeps no step, so the seven steps in the working set below can only have
  // been read from the other one.
  EXPECT_TRUE(Steps().empty());
  TResourceList stored;
  stored.LoadFromDB(1, 0, false, TPlanifDb{sOther});
  ASSERT_NE(stored.GetItemByCode("102"), nullptr);
  EXPECT_EQ(dm.WorkingSet.PDLSelected()->Count(), 7);
}

TEST_F(TrackImportTest, InEnglishTheReportSpeaksEnglish) {
  // The language is set before the wizard is built, because "Ready to create the tours!" is
  // already composed on the way to the last page.
  const test::ScopedLanguage english("English");
  auto p = Wizard("T");
  EXPECT_EQ(Report(*p), (std::vector<std::string>{"Ready to create the tours!", "----"}));
  p->btnValidClick();
  ASSERT_EQ(p->iResult, 1);
  const std::vector<std::string> report = Report(*p);
  ASSERT_GE(report.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(report.end() - 6, report.end()),
            (std::vector<std::string>{"Import of the trips of the vehicle VL 102 (102)", "Data checked!",
                                      "Ready to create the tour (2 stops with 1 position, 1 standstill, no idle time)",
                                      "The tour has been created (2 stops created out of 2 stops selected)", "----",
                                      "Processing finished (2 tours have been created)"}));
  // Stored labels do not follow the interface language: this one stays French under an English
  // report.
  EXPECT_EQ(Steps().at(2).sLabel, "[3] Arrêt Quai A");
  EXPECT_EQ(TrackSelectionDetail(7, 4, 2, 1), "7 stops with 4 positions, 2 standstills, 1 idle time");
  EXPECT_EQ(TrackSelectionDetail(5, 1, 0, 4), "5 stops with 1 position, no standstill, 4 idle times");
  EXPECT_EQ(TourCreatedDetail(1, 1), "1 stop created out of 1 stop selected");
  EXPECT_EQ(ToursCreatedDetail(1), "1 tour has been created");
}

// Follows the tour of vehicle 102 from import to evaluation and back to the list of its day. With
// a vehicle whose day began at midnight, the evaluation would move the steps to the first minutes
// of the day.
TEST_F(TrackImportTest, AToursOfTracksKeepsItsDayWhenItIsEvaluated) {
  auto p = Wizard("T");
  p->btnValidClick();
  ASSERT_EQ(p->iResult, 1);
  // Each step is valid on its track's day, and the vehicle made for 102 works that day from its
  // track's first point, 08:00, on.
  TDbQuery q(MainConnectionString, "SELECT PLNDDTFROM, PLNDDTTO FROM TBPLANIFDETAIL");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The first and last valid day are equal, so the step belongs to that single day. Whole days
    // are exact in a TDateTime, which allows comparing with EXPECT_EQ.
    EXPECT_EQ(q.FieldByName("PLNDDTFROM").AsFloat(), kDay);
    EXPECT_EQ(q.FieldByName("PLNDDTTO").AsFloat(), kDay);
  }
  TResourceDetail created;
  ASSERT_TRUE(created.LoadFromDB(1, 2, MainPlanifDb()));
  for (int iDay = 1; iDay <= 7; ++iDay) {
    // 480 is 8 × 60, the local time of the first record, and 1439 is 23:59. The same hours are
    // expected on each weekday.
    EXPECT_EQ(created.GetDayBegin(iDay), 480) << iDay;
    EXPECT_EQ(created.GetDayEnd(iDay), 1439) << iDay;
  }

  // "Evaluer" on the day shown: the tour of 102 stays on it, its steps in their order.
  const TDistTimeProvider previous = SetDistTimeProvider(
      [](const std::string&, bool, double& km, double, double, double, double, double, double& days, bool, bool) {
        // Each leg is 1 km and 5 minutes long, which makes the start below predictable: 480 + 5 =
        // 485 minutes.
        km = 1;
        days = 5.0 / 1440;
      });
  LoadWorkingSteps(dm, kDay, kDay + 1, dm.MainDb());
  EXPECT_TRUE(dm.RecalcTours(TourCopies(dm.aGetTours())));
  // The replacement outlives this test unless it is undone. The line above uses EXPECT, not
  // ASSERT, so a failed evaluation still gets here.
  SetDistTimeProvider(previous);
  TPlanifDetailList tour;
  // The tour is read from the database, so the start times checked next are the ones the
  // evaluation saved.
  ASSERT_TRUE(tour.LoadFromDB(1, 0, 0, 0, "2", "T_102", MainPlanifDb()));
  ASSERT_EQ(tour.Count(), 2);
  for (int i = 0; i < tour.Count(); ++i) EXPECT_EQ(DateOf(tour.GetItem(i)->dtStart), kDay) << i;
  EXPECT_LT(tour.GetItem(0)->dtStart, tour.GetItem(1)->dtStart);
  // Where the track put it: at 08:00 and the leg from the vehicle's origin, not at 00:05.
  EXPECT_NEAR((tour.GetItem(0)->dtStart - kDay) * 1440, 485, 1e-6);
  // Without a destination the tour ends at its last step.
  EXPECT_EQ(tour.GetItem(1)->dKMAfter, 0);
  LoadWorkingSteps(dm, kDay, kDay + 1, dm.MainDb());
  EXPECT_EQ(dm.aGetSteps("2", "T_102").size(), 2u);  // still listed on its day
}

// Each round imports the five steps of vehicle 101, giving orders 1 to 5 and then 6 to 10. The
// highest order has to be looked up under the cut code: the uncut one matches no stored step, and
// the second round would start at 1 again.
TEST_F(TrackImportTest, ASecondImportContinuesTheOrdersOfItsTourEvenWhenTheCodeIsCut) {
  for (int i = 0; i < 2; ++i) {
    auto p = Wizard("TOURNEE-LONGUE");  // "TOURNEE-LONGUE_101" is stored as "TOURNEE-LO"
    // Leaves out vehicle 102, the second in the list, so both rounds write to one tour.
    p->lvVehiTrack[1].bChecked = false;
    p->cbGeocodeTracks = true;
    p->btnValidClick();
  }
  const std::vector<TStored> steps = Steps();
  ASSERT_EQ(steps.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(steps[static_cast<std::size_t>(i)].iOrder, i + 1);
    EXPECT_EQ(steps[static_cast<std::size_t>(i)].sTour, "TOURNEE-LO");
  }
  EXPECT_EQ(steps[0].sLabel, "Paris");  // geocoded: the label is the city
}

// A point WEBFLEET answered without a valid position is a step without one, not geocoded
// backwards from it and not stored as exact, so that it is geocoded later; the report names it.
TEST_F(TrackImportTest, APointWithoutAValidPositionIsAStepWithoutOne) {
  wf.AddVehicle({"103", "VL 103", 48.85, 2.35, "Paris"});
  const TDateTime dt8 = LocalTimeToUtc(kDay + 8.0 / 24);
  // Latitude 95 is past 90, and longitude 200 in the next record is past 180, so each point has
  // one bad coordinate and one good one.
  wf.AddStandStill({"103", dt8, 95, 2.35, 600, "Nulle part"});
  wf.AddTrackPoint({"103", dt8 + 1 / 1440.0, 48.85, 200, 0, ""});
  auto p = Wizard("T");
  ASSERT_EQ(p->lvVehiTrack.size(), 3u);
  p->lvVehiTrack[0].bChecked = p->lvVehiTrack[1].bChecked = false;
  // With geocoding on, the scripted lookup would answer "Paris" for both latitudes, so a label
  // other than "Paris" shows that it was not used.
  p->cbGeocodeTracks = true;
  p->btnValidClick();
  TDbQuery q(MainConnectionString, "SELECT PLNDLATI, PLNDLONGI, PLNDISGEOCODED, PLNDLABEL FROM TBPLANIFDETAIL");
  q.Open();
  int iSteps = 0;
  for (; !q.Eof(); q.Next(), ++iSteps) {
    // Both coordinates are replaced even if one was valid: the 2.35 of the first point and the
    // 48.85 of the second are dropped with the other half.
    EXPECT_DOUBLE_EQ(q.FieldByName("PLNDLATI").AsFloat(), kNoLatitude);
    EXPECT_DOUBLE_EQ(q.FieldByName("PLNDLONGI").AsFloat(), kNoLongitude);
    EXPECT_EQ(q.FieldByName("PLNDISGEOCODED").AsInteger(), 0);
    EXPECT_NE(q.FieldByName("PLNDLABEL").AsString(), "Paris");
  }
  // Without this count, an empty result would skip the loop and pass.
  EXPECT_EQ(iSteps, 2);
  const std::vector<std::string> report = Report(*p);
  // The report gives the coordinates as received, with six decimals, since the stored step no
  // longer has them.
  EXPECT_NE(std::find(report.begin(), report.end(), "Etape N°1 sans position valide (95.000000, 2.350000)"),
            report.end());
  EXPECT_NE(std::find(report.begin(), report.end(), "Etape N°2 sans position valide (48.850000, 200.000000)"),
            report.end());
}

// A tour whose highest order leaves no room for the new steps gets none: no order wraps.
TEST_F(TrackImportTest, ATourAtTheLargestOrderGetsNoStep) {
  // Placed on T_101, the very tour the wizard builds from "T" and vehicle 101, so the next order
  // would be one past the largest int.
  test::InsertStep({.iId = 50, .sRes = "1", .sTour = "T_101", .iOrder = INT32_MAX, .sStatus = kStepStatusPlanned});
  auto p = Wizard("T");
  p->lvVehiTrack[1].bChecked = false;
  p->btnValidClick();
  // Only the step inserted above remains. The import still ends normally and reports 0 tours,
  // written in the singular as French does for zero.
  EXPECT_EQ(Steps().size(), 1u);
  const std::vector<std::string> report = Report(*p);
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(report.end() - 3, report.end()),
            (std::vector<std::string>{"La tournée ne peut pas être créée (Les numéros d'ordre de la tournée iraient "
                                      "au-delà de 2147483647 : aucune étape n'y est ajoutée.)",
                                      "----", "Traitement terminé (0 tournée a été créée)"}));
}

TEST_F(TrackImportTest, FetchesSliceLongPeriodsAndShowErrorsButNoData) {
  // Built by hand instead of through Wizard(), to load one vehicle over a longer period without
  // going through the pages.
  TImportTrackTTBPresenter p(Roles(), Notices());
  p.FormCreate();
  p.cbImportPos = true;
  p.cbDSPeriodEx = 2;
  p.dtpTrackFrom = kDay - 2;
  p.dtpTrackTo = kDay + 2;  // five days
  wf.Script("showStandStills", test::WebfleetReply("63,no data"));
  wf.Script("showIdleExceptions", test::WebfleetReply("8011,vehicle unknown"));
  p.LoadVehicleData(0);
  std::vector<test::WebfleetCall> tracks;
  for (const test::WebfleetCall& c : wf.Calls())
    if (c.Action() == "showTracks") tracks.push_back(c);
  // Both end days count, so 29 June to 3 July is five days and gives slices of 2, 2 and 1.
  // Midnight in Paris is 22:00 UTC the day before, hence the first slice from 28 June 22:00 and
  // the last one up to 3 July 22:00.
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].Param("range_pattern"), "ud");
  EXPECT_EQ(tracks[0].Param("rangefrom_string"), "2024-06-28T22:00:00Z");
  EXPECT_EQ(tracks[0].Param("rangeto_string"), "2024-06-30T22:00:00Z");
  EXPECT_EQ(tracks[2].Param("rangeto_string"), "2024-07-03T22:00:00Z");
  // The three points lie in the second slice; asking three times must not list them more than
  // once.
  EXPECT_EQ(p.FTracks->Count(), 3);
  EXPECT_EQ(p.lvTracks.size(), 3u);
  ASSERT_EQ(ui.boxes.size(), 1u);  // "63" passes silently
  EXPECT_NE(ui.boxes[0].sText.find("Erreur lors du chargement des immobilisations"), std::string::npos);
  EXPECT_NE(ui.boxes[0].sText.find("[8011] vehicle unknown"), std::string::npos);

  // The filter reapplies to what is loaded, positions imported.
  p.cbImportPos = false;
  p.cbPositionFilter = 1;
  p.cbPositionFilterChange();
  // Choosing a filter ticks the import of positions again. The points it passes over are
  // unchecked, not removed, so there are still three rows.
  EXPECT_TRUE(p.cbImportPos);
  EXPECT_EQ(p.lvTracks.size(), 3u);
  EXPECT_FALSE(p.lvTracks[1].bChecked);
}

// A track longer than the bound is held up to it: the slices after it are not asked, and the box
// says why the list ends there.
TEST_F(TrackImportTest, ATrackPastTheBoundIsHeldUpToItAndSaysSo) {
  constexpr int kPerSlice = 30000;  // the second slice passes the bound: the last two are not asked
  // Each slice gets one point a second from 07:12 local time for 30000 seconds, until about 15:32,
  // so no point spills into the next slice.
  for (const int iSlice : {0, 1, 2})
    for (int i = 0; i < kPerSlice; ++i)
      wf.AddTrackPoint({"101", LocalTimeToUtc(kDay - 2 + 2 * iSlice + 0.3) + i / 86400.0, 48.85, 2.35, 0, ""});
  TImportTrackTTBPresenter p(Roles(), Notices());
  p.FormCreate();
  p.cbImportPos = true;
  p.cbDSPeriodEx = 2;
  p.dtpTrackFrom = kDay - 2;
  // Seven days counting both ends: slices of 2, 2, 2 and 1.
  p.dtpTrackTo = kDay + 4;  // four slices
  p.LoadVehicleData(0);
  std::size_t iAsked = 0;
  for (const test::WebfleetCall& c : wf.Calls()) iAsked += c.Action() == "showTracks";
  EXPECT_EQ(iAsked, 2u);
  // Two slices bring 60000 points; the list is cut at the bound instead of keeping the whole
  // second slice.
  EXPECT_EQ(p.FTracks->Count(), kTTWMaxTrackPoints);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "Le trajet compte plus de 50000 positions : seules les 50000 premières sont lues, "
            "choisissez une période plus courte.");
}

TEST_F(TrackImportTest, TheWizardRefusesAnEmptyTourAndNoVehicle) {
  TImportTrackTTBPresenter p(Roles(), Notices());
  p.FormCreate();
  // Spaces alone count as an empty code, so the page does not change. A code with spaces around it
  // is accepted and trimmed in the field itself.
  p.edNewTour = "   ";
  p.btnNextClick();
  EXPECT_EQ(p.FiCurrentAgentStep, 0);
  p.edNewTour = " T1 ";
  p.btnNextClick();
  EXPECT_EQ(p.edNewTour, "T1");
  EXPECT_EQ(p.FiCurrentAgentStep, 1);
  p.btnUnselectAllTracksClick();
  p.btnNextClick();
  EXPECT_EQ(p.FiCurrentAgentStep, 1);
  EXPECT_FALSE(p.btnValidEnabled);
  ASSERT_EQ(ui.boxes.size(), 2u);
  // The first box was about the tour code, so the second is the one on vehicles.
  EXPECT_NE(ui.boxes[1].sText.find("Vous devez sélectionner au moins un véhicule."), std::string::npos);
  p.btnPreviousClick();
  EXPECT_EQ(p.FiCurrentAgentStep, 0);
  EXPECT_FALSE(p.btnPreviousEnabled);
  p.dtpTrackFrom = kDay + 1;
  p.dtpTrackTo = kDay;
  // Called directly on page 0: the method checks the dates itself and leaves iResult at 0 when the
  // start is after the end.
  p.btnValidClick();
  EXPECT_EQ(p.iResult, 0);
  EXPECT_NE(ui.boxes.back().sText.find("Erreur dans la sélection des dates"), std::string::npos);
}

TEST_F(TrackImportTest, TheWindowWalksThroughItsPages) {
  TFrmImportTrackTTB frm(Roles());
  frm.show();
  EXPECT_EQ(frm.windowTitle(), "Importation de trajets TomTom");
  EXPECT_EQ(frm.ui->pcAgent->currentIndex(), 0);
  EXPECT_FALSE(frm.ui->btnPrevious->isEnabled());
  EXPECT_FALSE(frm.ui->dtpTrackFrom->isVisible());
  test::SaveGrab(&frm, "track_import_tour");
  frm.ui->edNewTour->setText("T");
  frm.ui->btnNext->click();
  EXPECT_EQ(frm.lvVehiTrack->rowCount(), 2);
  // The vehicle numbers show whole beside their check boxes.
  const QAbstractItemView* vehicles = frm.ui->lvVehiTrack;
  // Asked through the QAbstractItemView pointer because sizeHintForColumn is public there, while
  // QTreeView overrides it as protected.
  EXPECT_GE(frm.ui->lvVehiTrack->columnWidth(0), vehicles->sizeHintForColumn(0));
  frm.ui->cbDSPeriodEx->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. It is
  // emitted by hand so that the window reacts and shows the date fields.
  emit frm.ui->cbDSPeriodEx->activated(2);
  EXPECT_TRUE(frm.ui->dtpTrackFrom->isVisible());
  frm.ui->dtpTrackFrom->setDate(QDate(2024, 7, 1));
  frm.ui->dtpTrackTo->setDate(QDate(2024, 7, 1));
  frm.ui->cbImportPos->setChecked(true);
  // The point list of the first vehicle, as the import fills it.
  frm.p.dtpTrackFrom = frm.p.dtpTrackTo = kDay;
  frm.p.cbImportPos = true;
  // Called on the presenter without a click in between, so the dates and the option are set in p
  // just before, not left to the widgets.
  frm.p.LoadVehicleData(0);
  // Three positions, one stand-still and one idle exception of vehicle 101.
  EXPECT_EQ(frm.lvTracks->rowCount(), 5);
  test::SaveGrab(&frm, "track_import_tracks");
  frm.ui->btnNext->click();
  EXPECT_EQ(frm.ui->pcAgent->currentIndex(), 2);
  EXPECT_TRUE(frm.ui->btnValid->isEnabled());
  frm.ui->btnValid->click();
  EXPECT_EQ(frm.p.iResult, 1);
  EXPECT_FALSE(frm.ui->btnValid->isVisible());
  EXPECT_TRUE(frm.ui->btnClose->isVisible());
  EXPECT_FALSE(frm.ui->btnCancel->isEnabled());
  EXPECT_GT(frm.lvReport->rowCount(), 8);
  test::SaveGrab(&frm, "track_import_report");
  frm.ui->btnClose->click();
  // Closing after a finished import counts as accepting the dialog, so the caller can tell that
  // tours were created.
  EXPECT_EQ(frm.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tarnivo
