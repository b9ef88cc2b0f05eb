/*
 * Checks forward and reverse geocoding and the passes that geocode runs, clients and points of
 * interest, with local HTTP servers playing the SOAP service. TdmData calls whichever server its
 * proxy points to: the fixture's demo service, which knows four addresses, or a scripted peer that
 * returns the reply a test has set. Results are checked in the output arguments, the stored rows,
 * the log table and the requests the server recorded. A test that uses the scripted peer has to
 * call Point first and set a reply before the call that needs it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "data/d_data.h"
#include "data/u_planif_geocode.h"
#include "fakes/demo_orvanet.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/ui_fake.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/db.h"
#include "platform/soap/errors.h"
#include "platform/soap/transport.h"
#include "services/registrations.h"
#include "test_support.h"

namespace tarnivo {
namespace {

using test::TDemoAddress;

const TDateTime kDay = EncodeDate(2026, 3, 2);
// These four are the addresses the demo service is given; others, such as the "chemin perdu" used
// below, find no position.
const TDemoAddress kRivoli{"rue de Rivoli", "75001", "Paris", 48.8600, 2.3410};
const TDemoAddress kLepic{"rue Lepic", "75018", "Paris", 48.8865, 2.3340};
const TDemoAddress kDepot{"rue de la Tour", "94150", "Rungis", 48.7467, 2.3488};
const TDemoAddress kSeine{"quai de Seine", "93200", "Saint-Denis", 48.9360, 2.3570};
// An element that is present but marked nil, which is not the same as an empty list: the decoder
// meets an item and has to skip it.
const std::string kNilCandidate =
    "<ORL_AddressGeocoded xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/>";

struct GeocodeTest : test::DatabaseTest {
  GeocodeTest() : orvanet({kRivoli, kLepic, kDepot, kSeine}) {
    RegisterServiceTypes();
    Point(orvanet.Url());
    dm.OrvanetAccount.sPassword = "secret";
    // The range runs from kDay up to but not including kDay + 1, as the steps at its edges show
    // further down.
    dm.iDateFrom = static_cast<int>(kDay);
    dm.iDateTo = static_cast<int>(kDay) + 1;
  }
  // Puts a new proxy in place of the old one, so a test can change over to another server between
  // two calls.
  void Point(const std::string& sUrl) {
    dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>();
    dm.HTTPRIO_ORL->SetURL(sUrl);
  }

  // ASSERT macros need a function that returns void, so the inserting helpers return nothing, and
  // the reading ones, which return the row, use EXPECT.
  static void InsertRun(int iState) {
    TPlanifSimu run;
    run.iTicketId = 1;
    run.sName = "Essai";
    run.iState = iState;
    ASSERT_TRUE(run.InsertIntoDB(MainPlanifDb()));
  }
  static std::unique_ptr<TPlanifSimu> StoredRun() {
    auto run = std::make_unique<TPlanifSimu>();
    EXPECT_TRUE(run->LoadFromDB(1, MainPlanifDb()));
    return run;
  }
  // An iGeocoded of 0 marks a step still to be geocoded. A value above 0 stands for the score of a
  // position it already has.
  static void InsertAddressStep(int iId, const TDemoAddress& a, int iGeocoded = 0, TDateTime dtFrom = kDay) {
    TPlanifDetail s = test::MakeStep({.iId = iId, .iGeocoded = iGeocoded, .dtFrom = dtFrom, .dtTo = dtFrom + 1});
    s.sCodePays = "FR";
    s.sCodePostal = a.sPostCode;
    s.sCity = a.sCity;
    s.sAddress = a.sStreet;
    s.sNumAddress = "4";
    ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  }
  // A resource has two addresses, origin and destination, which are geocoded separately and can
  // succeed or fail on their own.
  static void InsertResource(int iId, const TDemoAddress& from, const TDemoAddress& to) {
    auto r = test::NewResource({.iId = iId});
    r->sCodePays = r->sDestCodePays = "FR";
    r->sCodePostal = from.sPostCode, r->sCity = from.sCity, r->sAddress = from.sStreet;
    r->sDestCodePostal = to.sPostCode, r->sDestCity = to.sCity, r->sDestAddress = to.sStreet;
    ASSERT_TRUE(r->InsertToDB(MainPlanifDb()));
  }
  static void InsertClient(const TDemoAddress& a) {
    TClientDetail c;
    c.sCodePays = "FR";
    c.sCodePostal = a.sPostCode;
    c.sLocality = a.sCity;
    c.sAddress = a.sStreet;
    ASSERT_TRUE(c.InsertToDB(MainPlanifDb()));
  }
  static TResourceDetail StoredResource(int iId) {
    TResourceDetail r;
    EXPECT_TRUE(r.LoadFromDB(1, iId, MainPlanifDb()));
    return r;
  }

  // Members are destroyed in reverse order, so dm, whose proxy points at the demo service, goes
  // before the service and the fake interface.
  test::TFakeUserInterface ui;
  test::TDemoOrvanet orvanet;
  TdmData dm;
};

// A peer that answers whatever the test sets.
struct ScriptedOrvanet {
  // The handler keeps a pointer to this object and runs when a request arrives, while the test may
  // be setting the next reply, hence the lock on both sides. It returns a copy of the reply.
  ScriptedOrvanet() {
    server.Route(test::kDemoOrvanetPath, [this](const test::RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
  }
  void Reply(const std::string& sBody, int iStatus = 200) {
    std::lock_guard lock(mutex);
    reply = test::CannedReply::Body(sBody, iStatus, "application/soap+xml; charset=utf-8");
  }
  std::mutex mutex;
  test::CannedReply reply;
  // Declared last and so destroyed first, while the mutex and the reply that its handler uses
  // still exist.
  test::FakeHttpServer server;
};

TEST_F(GeocodeTest, GeocodeTakesTheFirstCandidateWhateverTheScoreOrErrorCode) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  // The best score, 99, is deliberately in second place: picking by score would return Rivoli and
  // not Lepic.
  const std::string three =
      test::OrvanetCandidate(kLepic, 40) + test::OrvanetCandidate(kRivoli, 99) + test::OrvanetCandidate(kDepot, 70);
  struct Case {
    std::string sResult;
    bool bFound;
    double dLati, dLongi;
    int iQuality;
  } cases[] = {
      {"<iErrorCode>0</iErrorCode><adressesgeocoded>" + three + "</adressesgeocoded>", true, kLepic.dLati,
       kLepic.dLongi, 40},
      {"<iErrorCode>3</iErrorCode><sError>ambigu</sError><adressesgeocoded>" + three + "</adressesgeocoded>", true,
       kLepic.dLati, kLepic.dLongi, 40},
      {"<iErrorCode>0</iErrorCode><adressesgeocoded/>", false, -91, -181, 0},
      // A nil item stands for no result: the first one present is taken.
      {"<iErrorCode>0</iErrorCode><adressesgeocoded>" + kNilCandidate + test::OrvanetCandidate(kRivoli, 80) +
           "</adressesgeocoded>",
       true, kRivoli.dLati, kRivoli.dLongi, 80},
      {"<iErrorCode>0</iErrorCode><adressesgeocoded>" + kNilCandidate + "</adressesgeocoded>", false, -91, -181, 0},
  };
  for (const Case& c : cases) {
    peer.Reply(test::OrvanetAnswer("ORLGeocode", c.sResult));
    // Starting at 1 shows that a call without a result does overwrite the outputs, with -91, -181
    // and 0. The first two lie outside the valid degrees and cannot be mistaken for a place.
    double dLati = 1, dLongi = 1;
    int iQuality = 1;
    EXPECT_EQ(dm.Geocode("FR", "75018", "Paris", "rue Lepic", "4", dLati, dLongi, iQuality), c.bFound) << c.sResult;
    EXPECT_EQ(dLati, c.dLati);
    EXPECT_EQ(dLongi, c.dLongi);
    EXPECT_EQ(iQuality, c.iQuality);
  }
  // The request carries the account of the settings and every address text, empty ones too.
  const std::string sSent = peer.server.LastRequest().sBody;
  for (const char* s :
       {"<sAccount>veltrasco</sAccount>", "<sCode>orvane</sCode>", "<sPassword>secret</sPassword>", "<sState/>",
        "<sCityDistrict/>", "<sHouseNumber>4</sHouseNumber>", "<iTimeOut>10000</iTimeOut>"})
    EXPECT_NE(sSent.find(s), std::string::npos) << s;

  // Here a fault of the service reaches the caller as an exception. GeocodeCandidates, tested
  // below, logs the same fault and returns nothing.
  peer.Reply(test::Soap12Fault("soap:Receiver", "panne"), 500);
  double dLati = 0, dLongi = 0;
  int iQuality = 0;
  EXPECT_THROW(dm.Geocode("FR", "75018", "Paris", "rue Lepic", "", dLati, dLongi, iQuality), ESOAPError);
}

// An address pasted from a spreadsheet cell (a vertical tab) with a carriage return reaches a
// peer that reads as standard servers do: nothing XML forbids is sent, and the CR stays a CR.
TEST_F(GeocodeTest, APastedAddressReachesAPeerThatReadsAsStandardParsersDo) {
  double dLati = 0, dLongi = 0;
  int iQuality = 0;
  EXPECT_TRUE(dm.Geocode("FR", "75018", "Paris\r", "rue\vLepic", "4", dLati, dLongi, iQuality));
  EXPECT_EQ(dLati, kLepic.dLati);
  EXPECT_EQ(iQuality, test::kDemoExactScore);
  const std::string sSent = orvanet.server.LastRequest().sBody;
  // XML 1.0 allows no vertical tab, not even as a character reference, so it is sent as a space
  // and the street still matches.
  EXPECT_NE(sSent.find("<sStreet>rue Lepic</sStreet>"), std::string::npos) << sSent;
  // A parser turns a raw carriage return into a line feed; written as a character reference it
  // arrives unchanged.
  EXPECT_NE(sSent.find("<sCity>Paris&#13;</sCity>"), std::string::npos) << sSent;
}

// The log rows' details, in order.
std::vector<std::string> LogDetails() {
  std::vector<std::string> v;
  // Ordered by id, so the first entry is the oldest and back() is the one written last.
  TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
  for (q.Open(); !q.Eof(); q.Next()) v.push_back(q.FieldByName("LOGERRORDETAIL").AsString());
  return v;
}

std::string GeocodeResult(const std::string& sCandidates, int iErrorCode = 0) {
  return test::OrvanetAnswer("ORLGeocode", "<iErrorCode>" + IntToStr(iErrorCode) + "</iErrorCode><adressesgeocoded>" +
                                               sCandidates + "</adressesgeocoded>");
}

// A candidate at that latitude and longitude, as the answer writes them.
std::string CandidateAt(const std::string& sLati, const std::string& sLongi, int iScore = 80) {
  return "<ORL_AddressGeocoded><address><sStreet>rue Lepic</sStreet></address><coordinates><dLatitude>" + sLati +
         "</dLatitude><dLongitude>" + sLongi + "</dLongitude></coordinates><score>" + IntToStr(iScore) +
         "</score></ORL_AddressGeocoded>";
}

TEST_F(GeocodeTest, TheEditorsGetTheCandidatesInOrderWithoutTheNilOnes) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  // Nil items stand before and between the real ones, so skipping only a leading one would not be
  // enough.
  peer.Reply(GeocodeResult(kNilCandidate + test::OrvanetCandidate(kRivoli, 80, "3") + kNilCandidate +
                           test::OrvanetCandidate(kLepic, 40)));
  const auto candidates = dm.GeocodeCandidates("FR", "75001", "Paris", "rue de Rivoli", "3");
  ASSERT_TRUE(candidates);
  ASSERT_EQ(candidates->size(), 2u);
  EXPECT_EQ((*candidates)[0].sStreet, "rue de Rivoli");
  EXPECT_EQ((*candidates)[0].sHouseNumber, "3");
  EXPECT_EQ((*candidates)[0].dLatitude, kRivoli.dLati);
  EXPECT_EQ((*candidates)[0].iScore, 80);
  EXPECT_EQ((*candidates)[1].sStreet, "rue Lepic");
  // The request asks for as many candidates as an answer may keep.
  EXPECT_NE(peer.server.LastRequest().sBody.find("<iNbMaxResponses>20</iNbMaxResponses>"), std::string::npos);

  peer.Reply(GeocodeResult(kNilCandidate));
  const auto none = dm.GeocodeCandidates("FR", "75001", "Paris", "rue de Rivoli", "");
  // An empty list is still an answer: the service was reached and found nothing. The result tests
  // false only when there was no answer.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// Candidates whose position is none or whose score is out of range are left out, each with a
// warning: the next one is taken, and with none left the address stays not geocoded.
TEST_F(GeocodeTest, ACandidateOutsideTheRangesIsNoCandidate) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  const std::string good = test::OrvanetCandidate(kRivoli, 70);
  // In turn: a latitude and longitudes that are no finite numbers, a latitude beyond 90, a
  // longitude beyond 180, scores below 0 and above 100, and a candidate without coordinates.
  for (const std::string& bad :
       {CandidateAt("NaN", "2.3"), CandidateAt("48.8", "INF"), CandidateAt("-INF", "2.3"), CandidateAt("95", "2.3"),
        CandidateAt("48.8", "200"), CandidateAt("48.8", "2.3", -5), CandidateAt("48.8", "2.3", 101),
        std::string("<ORL_AddressGeocoded><score>80</score></ORL_AddressGeocoded>")}) {
    // Emptied for each candidate, since the count of two below stands for one warning from Geocode
    // and one from GeocodeCandidates.
    TDbQuery(MainConnectionString, "DELETE FROM TBS_LOG").ExecSQL();
    peer.Reply(GeocodeResult(bad));
    double dLati = 1, dLongi = 1;
    int iQuality = 1;
    EXPECT_FALSE(dm.Geocode("FR", "75018", "Paris", "rue Lepic", "", dLati, dLongi, iQuality)) << bad;
    EXPECT_EQ(dLati, kNoLatitude);
    EXPECT_EQ(dLongi, kNoLongitude);
    EXPECT_EQ(iQuality, 0);
    const auto candidates = dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", "");
    ASSERT_TRUE(candidates) << bad;
    EXPECT_TRUE(candidates->empty()) << bad;
    const std::vector<std::string> log = LogDetails();
    ASSERT_EQ(log.size(), 2u) << bad;
    EXPECT_NE(log[0].find("TdmData.GeocodeEx: candidate left out"), std::string::npos) << log[0];

    // With a valid candidate behind it, the rejected one must not end the search: Rivoli is taken
    // with its score of 70.
    peer.Reply(GeocodeResult(bad + good));
    ASSERT_TRUE(dm.Geocode("FR", "75001", "Paris", "rue de Rivoli", "", dLati, dLongi, iQuality)) << bad;
    EXPECT_EQ(dLati, kRivoli.dLati);
    EXPECT_EQ(iQuality, 70);
  }
}

// The candidates are read whatever the error code; an error that comes with none is no answer,
// which the editors then do not show as an empty choice.
TEST_F(GeocodeTest, AnErrorCodeWithoutCandidatesIsNoAnswer) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  peer.Reply(test::OrvanetAnswer("ORLGeocode", "<iErrorCode>4</iErrorCode><sError>adresse inconnue</sError>"));
  EXPECT_FALSE(dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", ""));
  ASSERT_EQ(LogDetails().size(), 1u);
  EXPECT_NE(LogDetails()[0].find("TdmData.GeocodeEx: no candidate, error 4: adresse inconnue"), std::string::npos);
  // The same error code 4, now with a candidate: the code alone does not turn the answer down.
  peer.Reply(GeocodeResult(test::OrvanetCandidate(kLepic, 30), 4));
  const auto candidates = dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", "");
  ASSERT_TRUE(candidates);
  EXPECT_EQ(candidates->size(), 1u);
  // Without a result element there is no answer either; a fault is logged and gives none.
  peer.Reply(test::Soap12Envelope("<ORLGeocodeResponse xmlns='http://tempuri.org/'/>"));
  EXPECT_FALSE(dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", ""));
  peer.Reply(test::Soap12Fault("soap:Receiver", "panne"), 500);
  EXPECT_FALSE(dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", ""));
  EXPECT_NE(LogDetails().back().find("TdmData.GeocodeEx/ERROR:"), std::string::npos);
}

// An answer far longer than asked keeps the first candidates asked for, in order.
TEST_F(GeocodeTest, AnAnswerKeepsTheCandidatesAskedFor) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  std::string sMany;
  // Candidate i gets latitude 40 + i / 100 and score i % 101. The remainder keeps the scores
  // within 0 to 100, so none is left out for its score. The last of the 20 kept is number 19, with
  // 40.19 and score 19. The '.' is given explicitly because XML numbers need it.
  for (int i = 0; i < 1000; ++i) sMany += CandidateAt(FloatToStr(40 + i / 100.0, '.'), "2.3", i % 101);
  peer.Reply(GeocodeResult(sMany));
  const auto candidates = dm.GeocodeCandidates("FR", "75018", "Paris", "rue Lepic", "");
  ASSERT_TRUE(candidates);
  ASSERT_EQ(candidates->size(), static_cast<std::size_t>(kGeocodeCandidates));
  EXPECT_EQ(candidates->front().iScore, 0);
  EXPECT_EQ(candidates->back().iScore, kGeocodeCandidates - 1);
  EXPECT_DOUBLE_EQ(candidates->back().dLatitude, 40.19);
}

// The reverse geocoding uses the first candidate: it asks for as many as the geocoding, and an
// answer of thousands is decoded no further (it took 1.5 s and 400 MB for 60,000).
TEST_F(GeocodeTest, ReverseGeocodeAsksForTheCandidatesItMayUse) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  // Only the first of the 1001 candidates is on rue Lepic, so another choice would show in both
  // the address and the score.
  std::string sMany = test::OrvanetCandidate(kLepic, 90, "", "ORL_AddressReverseGeocoded");
  for (int i = 0; i < 1000; ++i) sMany += test::OrvanetCandidate(kRivoli, 50, "", "ORL_AddressReverseGeocoded");
  peer.Reply(test::OrvanetAnswer("ORLReverseGeocode",
                                 "<iErrorCode>0</iErrorCode><adressesgeocoded>" + sMany + "</adressesgeocoded>"));
  std::string sCountry, sCP, sCity, sAddress;
  int iQuality = 0;
  ASSERT_TRUE(dm.ReverseGeocode(48.8866, 2.3341, sCountry, sCP, sCity, sAddress, iQuality));
  EXPECT_EQ(sAddress, "rue Lepic");
  EXPECT_EQ(iQuality, 90);
  const std::string sSent = peer.server.LastRequest().sBody;
  EXPECT_NE(sSent.find("<iNbMaxResponses>" + std::to_string(kGeocodeCandidates) + "</iNbMaxResponses>"),
            std::string::npos)
      << sSent;
}

TEST_F(GeocodeTest, ReverseGeocodeGivesTheStreetWithoutItsNumberAndFailsQuietly) {
  // Placeholders that no answer contains, so the checks below prove that each output was set.
  std::string sCountry = "?", sCP = "?", sCity = "?", sAddress = "?";
  int iQuality = -1;
  ASSERT_TRUE(dm.ReverseGeocode(48.8866, 2.3341, sCountry, sCP, sCity, sAddress, iQuality));
  EXPECT_EQ(sAddress, "rue Lepic");
  EXPECT_EQ(sCP, "75018");
  EXPECT_EQ(sCity, "Paris");
  EXPECT_EQ(sCountry, "FR");
  EXPECT_EQ(iQuality, 90);

  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  // Unlike the forward call, an error code makes the reverse call fail even with a candidate
  // present. So do a score out of range and a fault, which gives false here and no exception.
  for (const std::string& sBody :
       {test::OrvanetAnswer("ORLReverseGeocode",
                            "<iErrorCode>2</iErrorCode><adressesgeocoded>" +
                                test::OrvanetCandidate(kRivoli, 80, "", "ORL_AddressReverseGeocoded") +
                                "</adressesgeocoded>"),
        test::OrvanetAnswer("ORLReverseGeocode",
                            "<iErrorCode>0</iErrorCode><adressesgeocoded>" +
                                test::OrvanetCandidate(kRivoli, -5, "", "ORL_AddressReverseGeocoded") +
                                "</adressesgeocoded>"),
        test::Soap12Fault("soap:Receiver", "panne")}) {
    // The fault goes out with status 500, the other two answers with 200.
    peer.Reply(sBody, sBody.find("Fault") == std::string::npos ? 200 : 500);
    EXPECT_FALSE(dm.ReverseGeocode(48.86, 2.34, sCountry, sCP, sCity, sAddress, iQuality));
    // Left over from the successful call at the top: a failed call leaves the address as it was,
    // whereas Geocode overwrites its outputs.
    EXPECT_EQ(sAddress, "rue Lepic");
  }
}

TEST_F(GeocodeTest, PlanificationsBeingCreatedOrImportedAreNotGeocoded) {
  // A step that could be geocoded has to exist; otherwise the lack of requests would say nothing
  // about the state of the run.
  InsertAddressStep(1, kRivoli);
  for (int iState : {pssCreated, pssImporting}) {
    InsertRun(iState);
    EXPECT_FALSE(GeocodePlanifSimu(dm, *StoredRun(), true, MainPlanifDb())) << iState;
    EXPECT_EQ(StoredRun()->iState, iState);
    // Both rounds insert run 1, so the first has to be removed.
    TDbQuery(MainConnectionString, "DELETE FROM TBPLANIFSIMU").ExecSQL();
  }
  EXPECT_TRUE(orvanet.server.Requests().empty());
  EXPECT_TRUE(ui.waitWindows.empty());
}

TEST_F(GeocodeTest, PlanificationGeocodesResourcesThenSteps) {
  InsertRun(pssDataImported);
  InsertResource(1, kDepot, kSeine);
  // Origin unknown to the service, destination known: only the destination changes.
  InsertResource(2, {"chemin perdu", "00000", "Nulle-part"}, kSeine);
  InsertAddressStep(1, kRivoli);
  InsertAddressStep(2, kLepic, 0, kDay - 1);  // outside the range
  InsertAddressStep(3, kLepic, 0, kDay + 1);  // at the range's end: outside too

  // With true, rows are taken whether geocoded or not, but steps only within the date range. Of
  // the three steps just step 1 qualifies.
  ASSERT_TRUE(GeocodePlanifSimu(dm, *StoredRun(), true, MainPlanifDb()));
  const TResourceDetail r1 = StoredResource(1), r2 = StoredResource(2);
  EXPECT_EQ(r1.dLati, kDepot.dLati);
  EXPECT_EQ(r1.iGeocoded, test::kDemoExactScore);
  EXPECT_EQ(r1.dDestLati, kSeine.dLati);
  EXPECT_EQ(r1.iDestGeocoded, test::kDemoExactScore);
  EXPECT_EQ(r2.dLati, -91);
  EXPECT_EQ(r2.iGeocoded, 0);
  EXPECT_EQ(r2.dDestLongi, kSeine.dLongi);
  EXPECT_EQ(test::StoredStep(1).dLati, kRivoli.dLati);
  EXPECT_EQ(test::StoredStep(1).iGeocoded, test::kDemoExactScore);
  EXPECT_EQ(test::StoredStep(2).iGeocoded, 0);
  EXPECT_EQ(test::StoredStep(3).iGeocoded, 0);
  const auto run = StoredRun();
  EXPECT_EQ(run->iState, pssDataGeocoded);
  EXPECT_EQ(run->iInProgress, 100);
  // Counts steps, not resources: three resource addresses were found as well.
  EXPECT_EQ(run->iNbGeocoded, 1);
  ASSERT_EQ(ui.waitWindows.size(), 1u);
  EXPECT_FALSE(ui.waitWindows[0]->bOpen);
}

TEST_F(GeocodeTest, OnlyRowsNotGeocodedWithoutAll) {
  InsertRun(pssError);
  InsertAddressStep(1, kRivoli, 100);
  InsertAddressStep(2, kLepic, 100, kDay - 10);
  // With false, rows that already have a score are passed over. Here none is left, so no request
  // is sent, yet the run still goes from error to geocoded and to 100 percent.
  ASSERT_TRUE(GeocodePlanifSimu(dm, *StoredRun(), false, MainPlanifDb()));
  EXPECT_TRUE(orvanet.server.Requests().empty());
  EXPECT_EQ(StoredRun()->iState, pssDataGeocoded);
  EXPECT_EQ(StoredRun()->iInProgress, 100);
  // Steps that came with their position count: the counter is the run's, not the pass's.
  EXPECT_EQ(StoredRun()->iNbGeocoded, 2);

  InsertAddressStep(3, kLepic, 0, kDay - 10);  // outside the range, but not geocoded yet
  InsertAddressStep(4, {"chemin perdu", "00000", "Nulle-part"});
  // Two requests, for steps 3 and 4: without "all" the date range does not hold step 3 back. Step
  // 4 is asked for but not found, so the counter goes from 2 to 3 only.
  ASSERT_TRUE(GeocodePlanifSimu(dm, *StoredRun(), false, MainPlanifDb()));
  EXPECT_EQ(test::StoredStep(3).iGeocoded, test::kDemoExactScore);
  EXPECT_EQ(orvanet.server.Requests().size(), 2u);
  EXPECT_EQ(StoredRun()->iNbGeocoded, 3);
}

TEST_F(GeocodeTest, AFaultOfTheResourcePhaseLeavesTheStepPhaseToRun) {
  InsertRun(pssDataImported);
  InsertResource(1, kDepot, kSeine);
  InsertAddressStep(1, kRivoli);
  // Only the origin of resource 1 contains this text, so the step's own request is answered
  // normally.
  orvanet.FaultWhenRequestHolds({"Rungis"});
  std::vector<int> statesDuringSteps;
  // Reads the stored run while the pass is at work. The one value recorded shows that the error of
  // the resource phase was already saved when the step was handled; the end of the step phase then
  // replaces it.
  ui.onProcessMessages = [&] { statesDuringSteps.push_back(StoredRun()->iState); };

  ASSERT_TRUE(GeocodePlanifSimu(dm, *StoredRun(), true, MainPlanifDb()));
  EXPECT_EQ(statesDuringSteps, std::vector<int>{pssError});
  EXPECT_EQ(StoredRun()->iState, pssDataGeocoded);
  EXPECT_EQ(test::StoredStep(1).iGeocoded, test::kDemoExactScore);
  EXPECT_EQ(StoredResource(1).iGeocoded, 0);
}

TEST_F(GeocodeTest, TheRunIsStoredOncePerPercentNotPerStep) {
  InsertRun(pssDataImported);
  // With 250 steps a percent lasts two or three steps, so storing at each step would give 250
  // readings instead of 100.
  for (int i = 1; i <= 250; ++i) InsertAddressStep(i, i % 2 ? kRivoli : kLepic);
  std::vector<int> percents;
  ui.onProcessMessages = [&] { percents.push_back(StoredRun()->iInProgress); };
  ASSERT_TRUE(GeocodePlanifSimu(dm, *StoredRun(), true, MainPlanifDb()));
  ASSERT_EQ(percents.size(), 100u);
  // The hook sees 0 to 99, one reading for each percent.
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 99);
  EXPECT_EQ(StoredRun()->iNbGeocoded, 250);
}

TEST_F(GeocodeTest, TheClientsLoopGoesOnAfterAnErrorThePointsLoopStops) {
  // Serves clients and points of interest alike. The city is passed separately because the two
  // records name that field differently, and it has to be set before the insert.
  auto address = [](auto& rec, std::string& sCity, const TDemoAddress& a) {
    rec.sCodePays = "FR";
    rec.sCodePostal = a.sPostCode;
    sCity = a.sCity;
    rec.sAddress = a.sStreet;
    return rec.InsertToDB(MainPlanifDb());
  };
  // The address that fails goes in the middle: the third record then tells a loop that goes on
  // from one that stops.
  for (const TDemoAddress& a : {kRivoli, kDepot, kLepic}) {
    TClientDetail c;
    ASSERT_TRUE(address(c, c.sLocality, a));
    TPOIDetail p;
    ASSERT_TRUE(address(p, p.sCity, a));
  }
  orvanet.FaultWhenRequestHolds({"Rungis"});
  auto qualities = [](const char* sql) {
    std::vector<int> v;
    TDbQuery q(MainConnectionString, sql);
    for (q.Open(); !q.Eof(); q.Next()) v.push_back(q.FieldByName("Q").AsInteger());
    return v;
  };
  // True in spite of the failed client, which keeps its 0 and stays open for a later pass. The
  // loop over the points returns false for the same fault.
  EXPECT_TRUE(GeocodeClients(dm, false, MainPlanifDb()));
  EXPECT_EQ(qualities("SELECT CLIISGEOCODED AS Q FROM TBCLIENT ORDER BY CLIID"),
            (std::vector<int>{test::kDemoExactScore, 0, test::kDemoExactScore}));
  EXPECT_FALSE(GeocodePOIs(dm, MainPlanifDb()));
  EXPECT_EQ(qualities("SELECT POIGEOCODED AS Q FROM TBPOI ORDER BY POIID"),
            (std::vector<int>{test::kDemoExactScore, 0, 0}));
}

// "Annuler" of the wait window while a client's call waits: that call ends with nothing stored,
// and the loop asks no more; the clients stay to be geocoded.
TEST_F(GeocodeTest, AnnulerEndsTheWaitingCallAndTheLoop) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  for (const TDemoAddress& a : {kRivoli, kDepot, kLepic}) InsertClient(a);
  peer.Reply(GeocodeResult(test::OrvanetCandidate(kRivoli, 90)));
  // Has to follow Reply, which replaces the whole canned reply. The delay of two seconds leaves
  // the call waiting long enough for the hook below to run.
  peer.reply.iDelayMs = 2000;
  ui.onCallWaits = [&](std::uint64_t) {
    EXPECT_TRUE(ui.waitWindows.back()->bCancelOffered);
    ui.waitWindows.back()->bCancelled = true;  // the user's click, as the window takes it
    return true;
  };
  ASSERT_TRUE(GeocodeClients(dm, false, MainPlanifDb()));
  // One call at most: the cancel may come before the peer has read the first request.
  EXPECT_LE(peer.server.Requests().size(), 1u);
  // A single ended call for three clients shows that the loop did not start another one after the
  // cancel.
  EXPECT_EQ(ui.iCallEnds, 1);
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBCLIENT WHERE CLIISGEOCODED=0");
  q.Open();
  EXPECT_EQ(q.Field(0).AsInteger(), 3);
}

// A client answered with no position keeps none and stays to be geocoded: it is not stored at
// 0/0 with the answer's score, out of the next passes.
TEST_F(GeocodeTest, AClientAnsweredWithNoPositionStaysToBeGeocoded) {
  ScriptedOrvanet peer;
  Point(peer.server.Url(test::kDemoOrvanetPath));
  InsertClient(kLepic);
  auto stored = [] {
    TDbQuery q(MainConnectionString, "SELECT CLILATI, CLILONGI, CLIISGEOCODED FROM TBCLIENT");
    q.Open();
    return std::tuple{q.FieldByName("CLILATI").AsFloat(), q.FieldByName("CLILONGI").AsFloat(),
                      q.FieldByName("CLIISGEOCODED").AsInteger()};
  };
  // Whatever an ungeocoded client holds is taken as the reference, so the test does not depend on
  // the default position.
  const auto before = stored();
  // The score of 90 is valid and the latitude is not: neither may be stored.
  peer.Reply(GeocodeResult(CandidateAt("NaN", "2.334", 90)));
  ASSERT_TRUE(GeocodeClients(dm, false, MainPlanifDb()));
  EXPECT_EQ(stored(), before);
  // The second pass asks only for clients not geocoded yet, so its success also proves that the
  // first left the client among them.
  peer.Reply(GeocodeResult(test::OrvanetCandidate(kLepic, 90)));
  ASSERT_TRUE(GeocodeClients(dm, false, MainPlanifDb()));
  EXPECT_EQ(stored(), (std::tuple{kLepic.dLati, kLepic.dLongi, 90}));
}

TEST_F(GeocodeTest, StepsTakeThePositionOfTheirResource) {
  InsertRun(pssDataGeocoded);
  // Both runs have a resource 7, at latitude 46.5 in run 1 and 47.5 in run 2, so matching by the
  // resource id alone would show.
  for (int iTicket : {1, 2}) {
    auto r = test::NewResource({.iTicket = iTicket, .iId = 7, .dLati = 45.5 + iTicket, .dLongi = 4.5});
    ASSERT_TRUE(r->InsertToDB(MainPlanifDb()));
  }
  // Step 1 has a resource in the selected run, step 2 has none, and step 3 names the same resource
  // in the other run.
  for (const auto& [iTicket, iId, sRes] : {std::tuple{1, 1, "7"}, {1, 2, "-1"}, {2, 3, "7"}}) {
    TPlanifDetail s = test::MakeStep({.iTicket = iTicket, .iId = iId, .sRes = sRes});
    // No resource here lies at -91, so finding it again afterwards means that the step was left
    // alone.
    s.dResLati = -91;
    ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  }
  ASSERT_TRUE(UpdateStepsResourcePosition(*StoredRun(), MainPlanifDb()));
  EXPECT_EQ(test::StoredStep(1).dResLati, 46.5);
  EXPECT_EQ(test::StoredStep(1).dResLongi, 4.5);
  EXPECT_EQ(test::StoredStep(2).dResLati, -91);
  EXPECT_EQ(test::StoredStep(3, 2).dResLati, -91);
}

}  // namespace
}  // namespace tarnivo
