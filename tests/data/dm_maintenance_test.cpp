/*
 * Exercises the data module's upkeep of client records on a test database: correcting zip codes
 * through reverse geocoding, moving steps and aliases to another client id, and clearing the
 * planning. A further test reads fields out of profile lines and needs no database. The geocoding
 * is replaced at two depths: a subclass that overrides the lookup for the correction run, and a
 * loopback SOAP server for the parsing of the answer. Questions and errors go to a fake user
 * interface, whose recorded boxes the tests then inspect.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/d_data.h"
#include "fakes/http_server.h"
#include "fakes/soap_replies.h"
#include "fakes/ui_fake.h"
#include "platform/db.h"
#include "platform/soap/transport.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Answers the reverse geocoding from a table of latitudes; an unknown one fails.
class TScriptedGeocoderData : public TdmData {
public:
  std::map<double, std::string> zipByLati;
  // The lookup matches the latitude exactly as a double, so tests use whole numbers, which come
  // back unchanged from a REAL column. Only the zip code is filled in; the other outputs keep what
  // the caller passed.
  bool ReverseGeocode(double dLati, double, std::string&, std::string& sCP, std::string&, std::string&, int&) override {
    auto it = zipByLati.find(dLati);
    if (it == zipByLati.end()) return false;
    sCP = it->second;
    return true;
  }
};

class DataMaintenanceTest : public test::DatabaseTest {
protected:
  DataMaintenanceTest() {
    Exec(
        "CREATE TABLE IF NOT EXISTS TBCLIENT (CLIID INTEGER PRIMARY KEY AUTOINCREMENT, CLICODE TEXT, CLINAME TEXT, "
        "CLICOUNTRYCODE TEXT, CLIZIPCODE TEXT, CLILOCALITY TEXT, CLIADDRESS TEXT, CLILATI REAL, CLILONGI REAL)");
    Exec("CREATE TABLE IF NOT EXISTS TBCLIENTALIAS (ALIASCLIID INTEGER, ALIASNAME TEXT)");
  }
  void Exec(const std::string& sql) { TDbQuery(MainConnectionString, sql).ExecSQL(); }
  // Clients differ only in id, name, zip code and latitude. The name derives from the id, so
  // client 2 is "C2", and the fixed country, city and address reappear in the question text that
  // the first test checks.
  void AddClient(int id, const std::string& zip, double lati) {
    TDbQuery q(MainConnectionString,
               "INSERT INTO TBCLIENT (CLIID, CLINAME, CLICOUNTRYCODE, CLIZIPCODE, CLILOCALITY, CLIADDRESS, CLILATI, "
               "CLILONGI) VALUES (:id, :n, 'FR', :zc, 'Paris', 'rue X', :la, 2)");
    q.SetParam("id", id).SetParam("n", "C" + std::to_string(id)).SetParam("zc", zip).SetParam("la", lati);
    q.ExecSQL();
  }
  std::string Zip(int id) {
    TDbQuery q(MainConnectionString, "SELECT CLIZIPCODE FROM TBCLIENT WHERE CLIID=:id");
    q.SetParam("id", id);
    q.Open();
    return q.FieldByName("CLIZIPCODE").AsString();
  }
  int Count(const std::string& sql) {
    TDbQuery q(MainConnectionString, sql);
    q.Open();
    return q.Field(0).AsInteger();
  }
};

// The first scripted answer accepts the run itself, the second accepts C2 and the third refuses
// C3, which makes three boxes in all. 75008 shares the leading 75 with 75001 and is written
// silently, while 92100 begins with 92 and needs consent.
TEST_F(DataMaintenanceTest, ZipCodeCorrectionAsksOnlyWhenTheDepartementChanges) {
  test::TFakeUserInterface ui;
  AddClient(1, "75001", 1);  // found 75008: written without a question
  AddClient(2, "75001", 2);  // found 92100: asked, yes
  AddClient(3, "75001", 3);  // found 92100: asked, no
  AddClient(4, "75001", 4);  // found the same code: nothing
  AddClient(5, "75001", 5);  // geocoding fails: nothing
  TScriptedGeocoderData dm;
  dm.zipByLati = {{1, "75008"}, {2, "92100"}, {3, "92100"}, {4, "75001"}};
  ui.ScriptAnswers({true, true, false});
  dm.UpdateCustomerZipCode();
  EXPECT_EQ(Zip(1), "75008");
  EXPECT_EQ(Zip(2), "92100");
  EXPECT_EQ(Zip(3), "75001");
  EXPECT_EQ(Zip(4), "75001");
  EXPECT_EQ(Zip(5), "75001");
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_NE(ui.boxes[0].sText.find("La base de données contient 5 client(s)."), std::string::npos);
  EXPECT_NE(ui.boxes[1].sText.find("Rattacher le client C2 (FR-75001, Paris, rue X) au code postal 92100 ?"),
            std::string::npos);
  EXPECT_FALSE(ui.bHourglassOn);
}

TEST_F(DataMaintenanceTest, ZipCodeCorrectionStopsWhenTheUserDeclines) {
  test::TFakeUserInterface ui;
  AddClient(1, "75001", 1);
  TScriptedGeocoderData dm;
  // A move from 75001 to 75008 would be written without a question, so the unchanged code proves
  // that the No at the start ended the run.
  dm.zipByLati = {{1, "75008"}};
  dm.UpdateCustomerZipCode();  // the fake answers No
  EXPECT_EQ(Zip(1), "75001");
}

// The reverse geocoding reads the first result that the answer holds: a nil item before it, or
// only nil items, never reach a null record.
TEST_F(DataMaintenanceTest, ReverseGeocodingPassesOverNilResults) {
  const std::string kResult =
      "<ORL_AddressReverseGeocoded><address><sStreet>1 rue Y</sStreet><sCity>Lyon</sCity><sPostCode>69001</sPostCode>"
      "<sCountry>FR</sCountry></address><score>87</score></ORL_AddressReverseGeocoded>";
  const std::string kNil =
      "<ORL_AddressReverseGeocoded xsi:nil='true' "
      "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'/>";
  // The error code in the answer is 0 in all three cases, so a false result can only come from
  // finding no usable record: a nil before a real item succeeds, two nils or an empty list fail.
  struct Case {
    std::string sItems;
    bool bFound;
  } cases[] = {{kNil + kResult, true}, {kNil + kNil, false}, {"", false}};
  for (const auto& c : cases) {
    test::FakeHttpServer server;
    server.Route("/orl",
                 test::CannedReply::Body(
                     test::Soap12Envelope("<ORLReverseGeocodeResponse xmlns='http://tempuri.org/'>"
                                          "<ORLReverseGeocodeResult><iErrorCode>0</iErrorCode><adressesgeocoded>" +
                                          c.sItems +
                                          "</adressesgeocoded></ORLReverseGeocodeResult>"
                                          "</ORLReverseGeocodeResponse>"),
                     200, "application/soap+xml; charset=utf-8"));
    TdmData dm;
    // The proxy is put in place by hand, so this test needs neither a settings file nor
    // InitWebServices.
    dm.HTTPRIO_ORL = std::make_shared<TSoapProxy>();
    dm.HTTPRIO_ORL->SetURL(server.Url("/orl"));
    std::string sCountry, sZip, sCity, sAddress;
    int iQuality = 0;
    EXPECT_EQ(dm.ReverseGeocode(45.76, 4.83, sCountry, sZip, sCity, sAddress, iQuality), c.bFound) << c.sItems;
    if (!c.bFound) continue;
    EXPECT_EQ(sZip, "69001");
    EXPECT_EQ(sAddress, "1 rue Y");
    EXPECT_EQ(iQuality, 87);
  }
}

TEST_F(DataMaintenanceTest, ClientMovesAndStepDeletion) {
  test::TFakeUserInterface ui;
  // Client 7 has steps on tickets 1 and 2 and client 8 has one on ticket 1. Moving 7 to 9 must
  // therefore give exactly two rows for 9, and the later clearing must remove client 8's row as
  // well.
  Exec("INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDCLIID) VALUES (1, 7), (2, 7), (1, 8)");
  Exec("INSERT INTO TBCLIENTALIAS (ALIASCLIID, ALIASNAME) VALUES (7, 'a'), (8, 'b')");
  TdmData dm;
  EXPECT_EQ(dm.AssignStepsToNewCustomerId(7, 9), 0);
  EXPECT_EQ(dm.AssignAliasToNewCustomerId(7, 9), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDCLIID=9"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBCLIENTALIAS WHERE ALIASCLIID=9"), 1);
  EXPECT_TRUE(dm.ClearAllPlanif());
  EXPECT_TRUE(dm.bAllDataCleared);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBPLANIFDETAIL"), 0);

  // Dropping the table makes the update fail in the database. The call then returns 11 instead of
  // 0 and shows an error box; a count of one also proves that the earlier successful calls showed
  // none.
  Exec("DROP TABLE TBCLIENTALIAS");
  EXPECT_EQ(dm.AssignAliasToNewCustomerId(7, 9), 11);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes[0].sText.rfind("Erreur lors du rattachement des alias", 0), 0u);
}

TEST(DataModuleProfiles, DimaIdAndDescription) {
  TdmData dm;
  // The third field holds the number: " 2001 " is read despite its spaces, and " CAR " finds "car"
  // whatever the case and padding. An empty field, the text "abc" and an unknown profile all fall
  // back to 2000.
  dm.slProfils = {"car|Voiture| 2001 |c|1", "van|Fourgon||v|0", "odd|x|abc|o|0"};
  EXPECT_EQ(dm.GetProfilDimaId(" CAR "), 2001);
  EXPECT_EQ(dm.GetProfilDimaId("van"), 2000);
  EXPECT_EQ(dm.GetProfilDimaId("odd"), 2000);
  EXPECT_EQ(dm.GetProfilDimaId("none"), 2000);
  EXPECT_EQ(dm.GetProfilDescription("van"), "Fourgon");
}

}  // namespace
}  // namespace tarnivo
