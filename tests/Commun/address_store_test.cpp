/*
 * Tests the two address records, TZYLAddressData and TZYLAddress, through what they leave in the
 * database, in their own fields and in the log. The first group fills TBCITY and TBADDRESS and
 * checks geocoding from the commune table, insert, update and load, including a store whose
 * TBADDRESS has no ADDADDRESS3 column. The second group points the map settings at a loopback HTTP
 * server and checks how an answer, a fault or a refused call changes an address. Latitude -91,
 * longitude -181 and quality -1 stand for "not geocoded" throughout, and a failure is mostly
 * recognised by its log entry.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "Commun/log_type.h"
#include "Commun/u_zyl_address.h"
#include "client_library_fixture.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "platform/db.h"
#include "platform/process.h"
#include "services/registrations.h"
#include "services/ws_getmap.h"

namespace tarnivo {
namespace {

using test::ClientLibraryTest;

// Rows are read back with plain queries here, so a check on a write does not depend on the load
// methods that are under test themselves.
class AddressStore : public ClientLibraryTest {
protected:
  // Communes, listed out of level order: in 75001 the Louvre (level 1) comes before Paris
  // (level 2) and a row without a soundex code (level 3).
  void FillCommunes() {
    // The latitudes differ on purpose: 48.86 is Paris, 48.861 Louvre and 48.84 Bercy, so a test
    // can tell from the latitude alone which row was chosen. The blank after the Louvre code is
    // there to exercise trimming.
    Exec(
        "INSERT INTO TBCITY(CITZIPCODE, CITNAME, CITNAMESOUNDEX, CITLATI, CITLONGI, CLITLEVEL) VALUES "
        "('75001', 'Paris', 'P620000000', 48.86, 2.34, 2),"
        "('75001', 'Louvre', 'L160000000 ', 48.861, 2.335, 1),"
        "('75001', '', '', 1, 1, 3),"
        "('75012', 'Bercy', 'B620000000', 48.84, 2.38, 1),"
        "('69001', 'Lyon', 'L500000000', 45.76, 4.83, 1)");
  }
  struct TRow {
    std::string sStatus, sAddress3;
    double dLati = 0;
    int iQuality = 0, iTag = 0;
  };
  TRow Row(int id, const std::string& sConnection = {}) {
    // Without a connection the row comes from MainConnectionString. Tests call it that way for
    // rows written through sDb, so both must lead to the same database.
    TDbQuery q(sConnection.empty() ? MainConnectionString : sConnection, "SELECT * FROM TBADDRESS WHERE ADDID=:id");
    q.SetParam("id", id);
    q.Open();
    // An ASSERT cannot be used in a function that returns a value, so a missing row is reported
    // here and a default row is returned, which lets the test carry on without reading past the
    // end.
    EXPECT_FALSE(q.Eof()) << id;
    if (q.Eof()) return {};
    TRow r{q.FieldByName("ADDSTATUS").AsString(),
           {},
           q.FieldByName("ADDLATI").AsFloat(),
           q.FieldByName("ADDQUALITY").AsInteger(),
           q.FieldByName("TAG").AsInteger()};
    // The older schema lacks this column, and sAddress3 then stays empty.
    if (q.HasField("ADDADDRESS3")) r.sAddress3 = q.FieldByName("ADDADDRESS3").AsString();
    return r;
  }
};

TEST_F(AddressStore, LocalGeocoderLevels) {
  FillCommunes();
  // The longitude comes last so that most cases can leave it out and start at -181, which is no
  // position.
  struct Case {
    int iLevel;
    const char* sZip;
    const char* sCity;
    double dLatiBefore;
    const char* sStatus;
    int iQuality;
    double dLati;
    double dLongiBefore = -181;
  };
  const Case cases[] = {
      {0, "75001", "Nowhere", -91, "A", 30, 48.861},  // level 0: first commune of the zip by level
      {0, "75099", "Paris", -91, "U", -1, -91},
      {1, "75001", "paris", -91, "C", 50, 48.86},       // soundex match, whatever the row's level
      {1, " 75001 ", "Louvre", -91, "C", 50, 48.861},   // zip trimmed, row code trimmed
      {1, "75001", "Marseille", -91, "B", 40, 48.861},  // zip found, city not: first by level
      {1, "75001", " ", -91, "B", 40, 48.861},          // no city: the code-less row is no match
      {1, "75099", "Bercy", -91, "D", 25, 48.84},       // city matched among the zips of 75
      {1, "75099", "Nowhere", -91, "E", 20, 48.861},    // first commune among the zips of 750
      {1, "750", "Bercy", -91, "D", 25, 48.84},         // three characters: D is tried
      {1, "750", "Nowhere", -91, "U", -1, -91},         // ... but not E
      {1, "75", "Bercy", -91, "U", -1, -91},            // two characters: neither
      {1, "7%", "Nowhere", -91, "U", -1, -91},          // a prefix is text, never a pattern
      {1, "%%%%", "Nowhere", -91, "U", -1, -91},
      {1, "75001", "Marseille", 10, "U", -1, 10, 20},  // a real position is kept unless the city matches
      {1, "75001", "Paris", 10, "C", 50, 48.86, 20},
      {1, "75001", "Marseille", 10, "B", 40, 48.861},  // half a position is none
      {2, "75001", "Paris", -91, "U", -1, -91},        // other levels only reset the status
  };
  for (const auto& c : cases) {
    TZYLAddressData a;
    a.sZipCode = c.sZip;
    a.sLocality = c.sCity;
    a.dLati = c.dLatiBefore;
    a.dLongi = c.dLongiBefore;
    // X is not among the expected results, so a status that Geocode failed to reset would show up,
    // even at level 2.
    a.sStatus = "X";
    // The result is false even when the city matches, so it says nothing about success; callers
    // have to read sStatus.
    EXPECT_FALSE(a.Geocode(c.iLevel, sDb));
    EXPECT_EQ(a.sStatus, c.sStatus) << c.iLevel << " " << c.sZip << " " << c.sCity;
    EXPECT_EQ(a.iQualityGeo, c.iQuality) << c.iLevel << " " << c.sZip << " " << c.sCity;
    EXPECT_DOUBLE_EQ(a.dLati, c.dLati) << c.iLevel << " " << c.sZip << " " << c.sCity;
  }
  EXPECT_TRUE(Logs().empty());
}

// A failure of the exact zip look-up is logged with code 13 and swallowed, while a failure in the
// wider look-ups reaches the caller as EDatabaseError. The length of the zip decides whether those
// are tried.
TEST_F(AddressStore, LocalGeocoderIgnoresAMissingCommuneTableAtLevelsZeroAndOneButNotBeyond) {
  Exec("DROP TABLE TBCITY");
  TZYLAddressData a;
  a.sZipCode = "12";
  a.Geocode(0, sDb);
  a.Geocode(1, sDb);  // two characters: the wider look-ups are not reached
  EXPECT_EQ(a.sStatus, "U");
  a.sZipCode = "75001";
  a.sLocality = "Paris";
  EXPECT_THROW(a.Geocode(1, sDb), EDatabaseError);
  // The ignored look-ups still leave a trace: levels 0 and 1, then level 1 again before it raised.
  auto logs = Logs();
  // Must stop the test on a mismatch, because logs[0] is read below.
  ASSERT_EQ(logs.size(), 3u);
  for (const auto& log : logs) EXPECT_EQ(log.iErrorId, 13);
  EXPECT_NE(logs[0].sDetail.find("] TZYLAddressData.Geocode "), std::string::npos);
}

TEST_F(AddressStore, RecordInsertGeocodesFirstAndTakesTheKeyFromTheInsert) {
  // A row left behind by an earlier insert of this process still carries the stamp.
  Exec("INSERT INTO TBADDRESS(ADDADDRESS1, ADDSTATUS, TAG) VALUES ('left over', 'N', " +
       std::to_string(GetCurrentProcessId()) + ")");
  TZYLAddressData a;
  a.sAddress1 = "1 rue Haute";
  a.sAddress3 = "bat C";
  a.sZipCode = "75001";
  a.sLocality = "Paris";
  const int id = a.InsertIntoDB(sDb);  // empty commune table: stays not geocoded
  // The left-over row holds id 1 and the same stamp, so finding the new row by its TAG could
  // return the wrong one. Getting 2 shows that the key belongs to this insert.
  EXPECT_EQ(id, 2);
  EXPECT_EQ(a.iId, 2);
  EXPECT_EQ(a.sStatus, "U");
  EXPECT_EQ(a.iQualityGeo, -1);
  TRow row = Row(2);
  EXPECT_EQ(row.sStatus, "U");
  EXPECT_EQ(row.dLati, -91);
  EXPECT_EQ(row.sAddress3, "bat C");
  // The stamp is gone once the insert has finished.
  EXPECT_EQ(row.iTag, 0);
  EXPECT_EQ(Row(1).sStatus, "N");  // the other row is not touched

  FillCommunes();
  TZYLAddressData b;
  b.sZipCode = "75001";
  b.sLocality = "Paris";
  // The same zip and city now find a commune, so the row is stored with status C and quality 50
  // without a separate call to Geocode.
  EXPECT_EQ(b.InsertIntoDB(sDb), 3);
  EXPECT_EQ(Row(3).sStatus, "C");
  EXPECT_EQ(Row(3).iQuality, 50);
  EXPECT_TRUE(Logs().empty());
}

TEST_F(AddressStore, RecordInsertThatFailsKeepsTheIdAndWritesNothingElse) {
  Exec("INSERT INTO TBADDRESS(ADDADDRESS1, ADDSTATUS) VALUES ('other', 'C')");
  // The trigger comes after the first row because it would refuse that one too. Its text is looked
  // for in the log at the end.
  Exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBADDRESS BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TZYLAddressData a;
  // The id is that of the existing row. If the record went on writing by id after the failed
  // insert, it would overwrite that row's status C with its own.
  a.iId = 1;
  a.sStatus = "B";
  a.dLati = 45;
  a.dLongi = 4;
  EXPECT_EQ(a.InsertIntoDB(sDb), 1);
  EXPECT_EQ(Row(1).sStatus, "C");
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].iType, tlError);
  EXPECT_EQ(logs[0].iErrorId, 11);
  EXPECT_NE(logs[0].sDetail.find("refused"), std::string::npos);
}

TEST_F(AddressStore, RecordLoadAndUpdate) {
  TZYLAddressData a;
  a.sAddress1 = "1 rue Haute";
  a.sAddress3 = "bat C";
  a.dLati = 45.5;
  a.dLongi = 4.25;
  a.sStatus = "C";
  a.iQualityGeo = 50;
  // This record already has a position and status C, and both come back unchanged from the load
  // below, unlike a record without a position, which is stored as U when no commune is found.
  a.InsertIntoDB(sDb);

  TZYLAddressData loaded;
  loaded.LoadFromDB(a.iId, sDb);
  EXPECT_EQ(loaded.iId, a.iId);
  EXPECT_EQ(loaded.sAddress1, "1 rue Haute");
  EXPECT_EQ(loaded.sAddress3, "bat C");
  EXPECT_EQ(loaded.dLongi, 4.25);
  EXPECT_EQ(loaded.sStatus, "C");

  loaded.sAddress3 = "bat D";
  loaded.sLocality = "Lyon";
  loaded.UpdateToDB(sDb);
  // A new object is loaded so that the check sees what was stored, not what was still in memory.
  TZYLAddressData again;
  again.LoadFromDB(a.iId, sDb);
  EXPECT_EQ(again.sAddress3, "bat D");
  EXPECT_EQ(again.sLocality, "Lyon");

  // Loading an unknown id takes over the id but leaves the other fields alone and logs nothing, so
  // iId by itself does not prove that a row was found.
  TZYLAddressData missing;
  missing.sLocality = "kept";
  missing.LoadFromDB(99, sDb);
  EXPECT_EQ(missing.iId, 99);
  EXPECT_EQ(missing.sLocality, "kept");
  EXPECT_TRUE(Logs().empty());
}

TEST_F(AddressStore, OlderStoreWithoutAddress3) {
  const std::string sOld = MakeDatabase("OLD.MDB", "client_library_old.sql");
  TDbQuery(sOld,
           "INSERT INTO TBADDRESS(ADDADDRESS1, ADDZIPCODE, ADDLOCALITY, ADDCOUNTRY, ADDSTATUS) "
           "VALUES ('3 rue Basse', '69001', 'Lyon', 'F', 'U')")
      .ExecSQL();

  TZYLAddressData record;
  record.sAddress3 = "kept";
  record.LoadFromDB(1, sOld);
  EXPECT_EQ(record.sAddress1, "3 rue Basse");
  EXPECT_EQ(record.sAddress3, "kept");
  TZYLAddress plain;
  plain.LoadFromDB(1, sOld);
  EXPECT_EQ(plain.iId, 1);
  EXPECT_EQ(plain.sLocality, "Lyon");
  // A single space is the default text of a TZYLAddress, so the missing column reads as the
  // default and raises no error.
  EXPECT_EQ(plain.sAddress3, " ");

  // Writes go on without the column; only its own statement fails, and is logged.
  record.sLocality = "Lyon 1er";
  record.dLati = 45;
  record.dLongi = 4;
  record.UpdateToDB(sOld);
  TZYLAddress check;
  check.LoadFromDB(1, sOld);
  EXPECT_EQ(check.sLocality, "Lyon 1er");
  check.sAddress1 = "4 rue Basse";
  // The result is 0 although the statement for the third address line failed; that failure shows
  // only in the log.
  EXPECT_EQ(check.UpdateToDB(sOld), 0);
  TZYLAddress fresh;
  fresh.sAddress1 = "5 rue Basse";
  EXPECT_EQ(fresh.InsertIntoDB(sOld), 0);
  EXPECT_EQ(fresh.iId, 2);
  EXPECT_EQ(Row(1, sOld).sStatus, "U");
  // The stamp is cleared even though the write of the third address line failed during this
  // insert.
  EXPECT_EQ(Row(2, sOld).iTag, 0);
  plain.LoadFromDB(1, sOld);
  EXPECT_EQ(plain.sAddress1, "4 rue Basse");

  auto logs = Logs();
  // One entry for each write, in order: the record's update, the plain update and the plain
  // insert. The loads add none.
  ASSERT_EQ(logs.size(), 3u);
  for (const auto& log : logs) EXPECT_EQ(log.iErrorId, 11);
  EXPECT_NE(logs[0].sDetail.find("] Address3 "), std::string::npos);
  EXPECT_NE(logs[1].sDetail.find("] Address3 TZYLAddress.UpdateToDB 2"), std::string::npos);
  EXPECT_NE(logs[2].sDetail.find("] TZYLAddress/3/"), std::string::npos);
}

// An id that was never set turns UpdateToDB into an insert. The communes are filled so that
// geocoding would have found Paris and changed U to C; the stored row still has U and -91.
TEST_F(AddressStore, PlainUpdateOfANewAddressInsertsItWithoutGeocoding) {
  FillCommunes();
  TZYLAddress a;
  a.sZipCode = "75001";
  a.sLocality = "Paris";
  a.sStatus = "U";
  EXPECT_EQ(a.UpdateToDB(sDb), 0);
  EXPECT_EQ(a.iId, 1);
  TRow row = Row(1);
  EXPECT_EQ(row.sStatus, "U");
  EXPECT_EQ(row.dLati, -91);
  EXPECT_EQ(row.iTag, 0);

  // A second insert in the same process must get its own key and not the one of the first row.
  TZYLAddress second;
  second.sAddress1 = "2 rue Haute";
  EXPECT_EQ(second.UpdateToDB(sDb), 0);
  EXPECT_EQ(second.iId, 2);
  EXPECT_TRUE(Logs().empty());
}

TEST_F(AddressStore, PlainLoadByTextsTrimsTheTextsAndFallsBackToTheDefaults) {
  Exec(
      "INSERT INTO TBADDRESS(ADDADDRESS1, ADDADDRESS3, ADDZIPCODE, ADDLOCALITY, ADDCOUNTRY, ADDLATI, ADDLONGI, "
      "ADDQUALITY, ADDSTATUS) VALUES ('1 rue Haute', 'bat C', '75001', 'Paris', 'F', 48.5, 2.25, 50, 'C')");
  TZYLAddress a;
  // Besides the blanks, the case differs: " paris" finds the row stored as Paris.
  a.LoadFromDB(" 1 rue Haute ", "75001 ", " paris", "F", sDb);
  EXPECT_EQ(a.iId, 1);
  EXPECT_EQ(a.sAddress3, "bat C");
  EXPECT_EQ(a.dLati, 48.5);
  EXPECT_EQ(a.iQualityGeo, 50);
  // When no row matches, the fields of the previous load are reset, so data from the first address
  // cannot linger. A look-up that fails with an error behaves differently and keeps them, as the
  // next test shows.
  a.LoadFromDB("1 rue Haute", "75002", "Paris", "F", sDb);
  EXPECT_EQ(a.iId, -1);
  EXPECT_EQ(a.sAddress1, " ");
  EXPECT_EQ(a.dLati, -91);
}

TEST_F(AddressStore, PlainFailuresAreLoggedWithTheirCodes) {
  Exec("DROP TABLE TBADDRESS");
  TZYLAddress a;
  a.sLocality = "kept";
  a.LoadFromDB(1, sDb);
  EXPECT_EQ(a.sLocality, "kept");  // the look-up fails before there is a row to read
  // Any id that counts as stored will do: with -1, UpdateToDB would insert instead of update.
  a.iId = 5;
  EXPECT_EQ(a.UpdateToDB(sDb), 11);
  a.iId = -1;
  EXPECT_EQ(a.InsertIntoDB(sDb), 10);
  EXPECT_EQ(a.iId, -1);
  auto logs = Logs();
  // Three calls leave four entries, so a single call can log more than once. The codes returned,
  // 11 for the update and 10 for the insert, are also found in the log.
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].iErrorId, 13);
  EXPECT_EQ(logs[1].iErrorId, 11);
  EXPECT_NE(logs[1].sDetail.find("] TZYLAddress.UpdateToDB 1 "), std::string::npos);
  EXPECT_EQ(logs[2].iErrorId, 11);
  EXPECT_EQ(logs[3].iErrorId, 10);
  EXPECT_NE(logs[3].sDetail.find("] TZYLAddress/1/"), std::string::npos);
}

TEST_F(AddressStore, TheStoreIsTheDatabaseHandedAndTheAddressesOneFallsBackToTheMainOne) {
  const std::string sOther = MakeDatabase("ADDR.MDB", "client_library.sql");
  // The first argument wins when it is not empty; otherwise the second is used.
  EXPECT_EQ(AddressesDatabase(sOther, sDb), sOther);
  EXPECT_EQ(AddressesDatabase("", sDb), sDb);
  TZYLAddress a;
  EXPECT_EQ(a.InsertIntoDB(sOther), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TBADDRESS", sOther), "1");
  // The main database must stay empty after an insert into the other one, which rules out a silent
  // fallback.
  EXPECT_EQ(Count("TBADDRESS"), 0);
  TZYLAddress b;
  EXPECT_EQ(b.InsertIntoDB(sDb), 0);
  EXPECT_EQ(Count("TBADDRESS"), 1);
}

// ---- The web geocoder against a loopback map service ----

class WebGeocoder : public AddressStore {
protected:
  WebGeocoder() {
    RegisterServiceTypes();
    // The reply is looked up on each request, so a test can change it between two calls. The lock
    // is needed because requests may be served on another thread than the test's.
    server.Route("/ws_getmap.asmx", [this](const test::RecordedRequest&) {
      std::lock_guard lock(mutex);
      return reply;
    });
    // With the service description turned off, this address is the service itself.
    SetConfig("WS_MAP_URL", server.Url("/ws_getmap.asmx"));
    SetConfig("WS_MAP_USE_WSDL", "0");
  }
  void Reply(const std::string& sBody, int iStatus = 200) {
    std::lock_guard lock(mutex);
    reply = test::CannedReply::Body(sBody, iStatus, "application/soap+xml; charset=utf-8");
  }
  // An empty sResult gives a well-formed response that has no result element.
  static std::string Answer(const std::string& sResult) {
    return test::Soap12Envelope("<GeocodeExResponse xmlns='" + kWS_GetMapNamespace + "'>" + sResult +
                                "</GeocodeExResponse>");
  }
  // A template, because both address types have these field names. No position is set, so latitude
  // and longitude keep their defaults of -91 and -181.
  template <class A>
  static void Fill(A& a) {
    a.sAddress1 = "1 rue Haute";
    a.sZipCode = "75001";
    a.sLocality = "Paris";
    a.sCountry = "F";
    a.sStatus = "U";
  }

  // Members are destroyed in reverse order, so the server has to stay last: it goes first, while
  // the lock and the reply its handler uses still exist.
  std::mutex mutex;
  test::CannedReply reply;
  test::FakeHttpServer server;
};

TEST_F(WebGeocoder, AnswerGivesPositionAndQualityAndLeavesTheStatus) {
  // The service gives hundred-thousandths of a degree, with x as longitude and y as latitude:
  // 4886000 / 100000 = 48.86 and 234000 / 100000 = 2.34.
  Reply(Answer("<GeocodeExResult><x>234000</x><y>4886000</y><quality>87</quality></GeocodeExResult>"));
  TZYLAddressData record;
  Fill(record);
  record.GeocodeAddress();
  EXPECT_DOUBLE_EQ(record.dLati, 48.86);
  EXPECT_DOUBLE_EQ(record.dLongi, 2.34);
  EXPECT_EQ(record.iQualityGeo, 87);
  EXPECT_EQ(record.sStatus, "U");
  const std::string sSent = server.LastRequest().sBody;
  for (const char* sPart : {"<Country>F</Country>", "<PostCode>75001</PostCode>", "<City>Paris</City>",
                            "<Street>1 rue Haute</Street>", "<Timeout>10000</Timeout>"})
    EXPECT_NE(sSent.find(sPart), std::string::npos) << sPart;

  TZYLAddress plain;
  Fill(plain);
  plain.GeocodeAddress();
  EXPECT_DOUBLE_EQ(plain.dLongi, 2.34);
  EXPECT_EQ(plain.iQualityGeo, 87);
  EXPECT_TRUE(Logs().empty());
}

// A position outside the ranges or a score outside 0..100 is no answer: nothing is taken.
TEST_F(WebGeocoder, AnAnswerOutsideTheRangesLeavesTheAddressAsItWas) {
  // Each answer has one bad value among good ones: latitude 95, longitude 200, quality -5 and
  // quality 101. The good values must be dropped as well, so that no half-filled address remains.
  for (const char* sResult :
       {"<x>234000</x><y>9500000</y><quality>87</quality>", "<x>20000000</x><y>4886000</y><quality>87</quality>",
        "<x>234000</x><y>4886000</y><quality>-5</quality>", "<x>234000</x><y>4886000</y><quality>101</quality>"}) {
    Reply(Answer(std::string("<GeocodeExResult>") + sResult + "</GeocodeExResult>"));
    TZYLAddressData record;
    Fill(record);
    record.GeocodeAddress();
    EXPECT_EQ(record.dLati, -91) << sResult;
    EXPECT_EQ(record.dLongi, -181) << sResult;
    EXPECT_EQ(record.iQualityGeo, -1) << sResult;
  }
  // One entry for each rejected answer.
  EXPECT_EQ(Logs().size(), 4u);
}

TEST_F(WebGeocoder, FaultIsLoggedAndTheAddressStaysAsItWas) {
  Reply(test::Soap12Fault("soap:Receiver", "geocoder down"), 500);
  TZYLAddressData record;
  Fill(record);
  record.GeocodeAddress();
  EXPECT_EQ(record.dLati, -91);
  EXPECT_EQ(record.iQualityGeo, -1);
  Reply(Answer(""));  // an answer without a result changes nothing either
  record.GeocodeAddress();
  EXPECT_EQ(record.dLongi, -181);
  auto logs = Logs();
  // The single entry comes from the fault; the answer without a result leaves no trace. The fault
  // is logged as an event with code 0, not as an error with a code like the failed database
  // writes.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].iType, tlEvent);
  EXPECT_EQ(logs[0].iErrorId, 0);
  EXPECT_NE(logs[0].sDetail.find("] TZYLAddressData.GeocodeAddress geocoder down"), std::string::npos);
}

TEST_F(WebGeocoder, ServiceDescriptionUnlessTurnedOffAndTheProxySettings) {
  const std::string wsdl =
      "<wsdl:definitions xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' "
      "xmlns:soap12='http://schemas.xmlsoap.org/wsdl/soap12/'><wsdl:service name='WS_GetMap'>"
      "<wsdl:port name='WS_GetMapSoap12'><soap12:address location='" +
      server.Url("/ws_getmap.asmx") + "'/></wsdl:port></wsdl:service></wsdl:definitions>";
  server.Route("/ws_getmap.wsdl", test::CannedReply::Body(wsdl));
  Reply(Answer("<GeocodeExResult><x>100000</x><y>200000</y><quality>5</quality></GeocodeExResult>"));
  SetConfig("WS_MAP_URL", server.Url("/ws_getmap.wsdl"));
  // The setting is no longer 0, so WS_MAP_URL is read as a description, and the call goes to the
  // location found in it.
  SetConfig("WS_MAP_USE_WSDL", "");
  TZYLAddress a;
  Fill(a);
  a.GeocodeAddress();
  EXPECT_DOUBLE_EQ(a.dLati, 2);
  auto requests = server.Requests();
  // First the description is fetched, then the geocoding call is sent.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].sMethod, "GET");
  EXPECT_EQ(requests[0].sPath, "/ws_getmap.wsdl");

  // The proxy settings reach the transport: a proxy that refuses leaves the address unchanged.
  test::FakeHttpServer refusingProxy;
  refusingProxy.Route("/", test::CannedReply::Body("no", 403));
  SetConfig("PROXY_ACTIVE", "1");
  SetConfig("PROXY", "127.0.0.1:" + std::to_string(refusingProxy.Port()));
  SetConfig("WS_MAP_URL", server.Url("/ws_getmap.asmx"));
  // Back to the direct address, so the call itself is what meets the proxy and not the fetch of a
  // description.
  SetConfig("WS_MAP_USE_WSDL", "0");
  TZYLAddress b;
  Fill(b);
  b.GeocodeAddress();
  EXPECT_EQ(b.dLati, -91);
  // Still the two requests from before: after the refusal the call was not retried directly
  // against the map service.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_FALSE(refusingProxy.Requests().empty());
  EXPECT_EQ(Logs().size(), 1u);
}

TEST_F(WebGeocoder, WithoutTheMapBindingTheFailureIsLogged) {
  // The binding is shared by the whole process. It is put back before the checks, since a failing
  // ASSERT would leave the test early and later tests would run without a geocoder.
  TMapGeocoder previous = SetMapGeocoder({});
  TZYLAddressData a;
  a.GeocodeAddress();
  SetMapGeocoder(std::move(previous));
  EXPECT_EQ(a.dLati, -91);
  ASSERT_EQ(Logs().size(), 1u);
}

}  // namespace
}  // namespace tarnivo
