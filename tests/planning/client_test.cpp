/*
 * Checks how clients, their aliases, the master tours of a resource and the planning steps tied to
 * a client are written to the main database and read back. Raw SQL sets up rows and provokes
 * failures directly, then the planning functions run, and single values or log rows are read back
 * to confirm what they left. The fixture freezes the clock, so texts built from the current time
 * can be compared whole. Some expected ids simply count inserts into an empty table, which makes
 * the order of inserts inside those tests significant.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "clients_db_fixture.h"
#include "planning/u_planif_basis.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

// The two helpers write rows without going through the client and alias functions, so a lookup can
// be tested apart from the code that stores.
class ClientTest : public test::ClientsDbTest {
protected:
  // Inserts a client row directly and answers its number.
  int AddClient(const std::string& sName) {
    // Only the name is given; the remaining columns take the table's defaults, so this row suits
    // lookups by name or number but not comparisons of a whole client.
    TDbQuery q(MainConnectionString, "INSERT INTO TBCLIENT(CLINAME) VALUES(:n)");
    q.SetParam("n", sName);
    q.ExecSQL();
    return static_cast<int>(q.LastInsertId());
  }
  // Stores the alias exactly as passed, whereas AddClientAlias trims it. The client need not
  // exist, which lets FindClientIds below plant aliases of a client that is already deleted.
  void AddAliasRow(int iClient, const std::string& sAlias) {
    TDbQuery q(MainConnectionString, "INSERT INTO TBCLIENTALIAS(ALIASCLIID, ALIASNAME) VALUES(:c, :a)");
    q.SetParam("c", iClient).SetParam("a", sAlias);
    q.ExecSQL();
  }
};

// Gives nearly every field a value of its own that differs from the defaults, so a column that is
// skipped or swapped shows up in a comparison. The id is left alone and stays -1 until an insert
// or the test sets it.
TClientDetail SampleClient(const std::string& sName) {
  TClientDetail c;
  c.sCode = "C042";
  c.sName = sName;
  c.sCodePays = "F";
  c.sCodePostal = "38000";
  c.sLocality = "Grenoble";
  c.sAddress = "3 cours Berriat";
  c.iGeocoded = 88;
  c.dLati = 45.19;
  c.dLongi = 5.71;
  c.sTourCode = "T1";
  c.iBeginSooner = 420;
  c.iBeginLater = 660;
  c.sDescr = "livraison par l'arrière";
  c.iType = 3;
  c.dDuration = 12.5;
  // Each day has its own opening and closing value (day 3 is 403 and 1003), so hours stored under
  // the wrong day cannot pass unnoticed.
  c.iOpen1 = 401, c.iOpen2 = 402, c.iOpen3 = 403, c.iOpen4 = 404, c.iOpen5 = 405, c.iOpen6 = 406, c.iOpen7 = 407;
  c.iClose1 = 1001, c.iClose2 = 1002, c.iClose3 = 1003, c.iClose4 = 1004, c.iClose5 = 1005, c.iClose6 = 1006,
  c.iClose7 = 1007;
  return c;
}

// Flattens a client into texts, so one EXPECT_EQ compares the whole record and a failure shows
// which entry differs. The id is part of it: two clients with equal data but different numbers do
// not match. A field added to TClientDetail has to be added here too, or the round-trip test will
// not see it.
std::vector<std::string> Dump(const TClientDetail& c) {
  std::vector<std::string> v = {fmt::format("id {}", c.iId),
                                c.sCode,
                                c.sName,
                                c.sCodePays,
                                c.sCodePostal,
                                c.sLocality,
                                c.sAddress,
                                fmt::format("geo {} {} {}", c.iGeocoded, c.dLati, c.dLongi),
                                c.sTourCode,
                                fmt::format("window {} {}", c.iBeginSooner, c.iBeginLater),
                                c.sDescr,
                                fmt::format("type {} dur {}", c.iType, c.dDuration)};
  for (int d = 1; d <= 7; ++d) v.push_back(fmt::format("wd{} {} {}", d, c.GetDayOpen(d), c.GetDayClose(d)));
  return v;
}

TEST(ClientDetail, NewClientIsOpenOnWorkingDays) {
  TClientDetail c;
  EXPECT_EQ(c.iId, -1);
  EXPECT_EQ(c.iType, -1);
  // -91 and -181 lie just outside the valid ranges of latitude and longitude, so an unset position
  // cannot be mistaken for a real one. A zero would be a real place.
  EXPECT_EQ(c.dLati, -91);
  EXPECT_EQ(c.dLongi, -181);
  EXPECT_EQ(c.dDuration, 10);
  for (int d = 1; d <= 5; ++d) {
    EXPECT_EQ(c.GetDayOpen(d), 480) << d;
    EXPECT_EQ(c.GetDayClose(d), 1080) << d;
  }
  // Days 6 and 7 start at 0, and day numbers outside 1 to 7 also answer 0 instead of failing. A
  // caller therefore cannot tell a closed day from a wrong day number by the result.
  EXPECT_EQ(c.GetDayOpen(6), 0);
  EXPECT_EQ(c.GetDayClose(7), 0);
  EXPECT_EQ(c.GetDayOpen(0), 0);
  EXPECT_EQ(c.GetDayClose(8), 0);
}

TEST_F(ClientTest, InsertGivesTheNewNumberAndKeepsEveryColumn) {
  TClientDetail c = SampleClient("Boulangerie Morel");
  const int id = c.InsertToDB(MainPlanifDb());
  EXPECT_GT(id, 0);
  EXPECT_EQ(c.iId, id);
  // Without a WHERE clause this reads the only row, so it has to come before the second insert.
  EXPECT_EQ(Scalar("SELECT CLINAME FROM TBCLIENT"), "Boulangerie Morel");

  // The second client also serves as a bystander: the last check of this test reads its name again
  // to prove that the update touched one row only.
  TClientDetail second = SampleClient("Fromagerie");
  EXPECT_EQ(second.InsertToDB(MainPlanifDb()), id + 1);

  TClientDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(id, MainPlanifDb()));
  EXPECT_EQ(Dump(loaded), Dump(c));

  // Every column of the update too.
  TClientDetail changed = SampleClient("Boulangerie Morel & fils");
  // UpdateToDB picks the row by iId, and a fresh sample still holds -1, so the number must be set
  // before the call.
  changed.iId = id;
  changed.iOpen6 = 600;
  changed.iClose7 = 700;
  changed.dDuration = 7;
  changed.iBeginSooner = 500;
  changed.sTourCode = "T9";
  ASSERT_TRUE(changed.UpdateToDB(MainPlanifDb()));
  ASSERT_TRUE(loaded.LoadFromDB(id, MainPlanifDb()));
  EXPECT_EQ(Dump(loaded), Dump(changed));
  EXPECT_EQ(Scalar(fmt::format("SELECT CLINAME FROM TBCLIENT WHERE CLIID={}", id + 1)), "Fromagerie");
}

// The trigger makes the database refuse the insert. InsertToDB then answers -1 and leaves iId as
// it was, here 77, so the return value is the sign of failure and not the field.
TEST_F(ClientTest, AFailedInsertLeavesTheNumberAndLeavesNoRow) {
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON TBCLIENT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TClientDetail c = SampleClient("Refusé");
  c.iId = 77;
  EXPECT_EQ(c.InsertToDB(MainPlanifDb()), -1);
  EXPECT_EQ(c.iId, 77);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TBCLIENT"), "0");
  const auto rows = LogRows();
  // One failure writes two rows: the database message first, then the label of the client
  // concerned. The leading "1:" is the log type that LogRows puts in front.
  ASSERT_EQ(rows.size(), 2u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
  // rest of the text comes from the database.
  EXPECT_EQ(rows[0].rfind("1:InsertClient ERROR ", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find("refused"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1], "1:InsertClient ERROR label Refusé");
}

// InsertToDB works in two steps: it inserts the row under a temporary name, then renames it. The
// trigger fires only on updates of CLINAME, so the first step succeeds and the second fails. The
// row exists by then, which is why the call still answers the new number and sets iId; only the
// log tells that the name is missing.
TEST_F(ClientTest, AFailedRenameKeepsTheNumberAndTheTemporaryName) {
  Exec("CREATE TRIGGER norename BEFORE UPDATE OF CLINAME ON TBCLIENT BEGIN SELECT RAISE(ABORT, 'no'); END");
  TClientDetail c = SampleClient("Garage");
  const int id = c.InsertToDB(MainPlanifDb());
  EXPECT_GT(id, 0);
  EXPECT_EQ(c.iId, id);
  // The temporary name is "CLI" and the moment of the insert to the millisecond.
  EXPECT_EQ(Scalar("SELECT CLINAME FROM TBCLIENT"), "CLI260304050607089");
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("1:UpdateClientName ERROR ", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1], "1:UpdateClientName ERROR label Garage");
}

// On load, a negative start becomes 0. An end that is not later than the start is replaced by
// 1440, or by the start itself when that is larger. So 700 to 600 becomes 700 to 1440, 1500 to 100
// becomes 1500 to 1500, and equal limits such as 480 and 480 also open the window up to 1440.
TEST_F(ClientTest, WindowRuleAndQuotesOnLoad) {
  struct Case {
    int iSooner, iLater;
    int iWantSooner, iWantLater;
  };
  const Case cases[] = {{-5, 600, 0, 600},     {700, 600, 700, 1440}, {1500, 100, 1500, 1500},
                        {480, 480, 480, 1440}, {-5, -10, 0, 1440},    {0, 1439, 0, 1439}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.iSooner, c.iLater));
    // Every case reuses client number 1, so the row of the case before has to go first.
    Exec("DELETE FROM TBCLIENT");
    Exec(fmt::format("INSERT INTO TBCLIENT(CLIID, CLISOONER, CLILATER) VALUES(1, {}, {})", c.iSooner, c.iLater));
    TClientDetail loaded;
    ASSERT_TRUE(loaded.LoadFromDB(1, MainPlanifDb()));
    EXPECT_EQ(loaded.iBeginSooner, c.iWantSooner);
    EXPECT_EQ(loaded.iBeginLater, c.iWantLater);
  }

  Exec("DELETE FROM TBCLIENT");
  // Code and name are trimmed and then have both kinds of quotes turned into blanks, so a quote at
  // the edge leaves a blank behind: the stored code becomes "C1" with its quotes, then C1 between
  // two blanks. Address and description are only trimmed and keep their quotes. The doubled
  // apostrophes are SQL escapes for a single one.
  Exec(
      "INSERT INTO TBCLIENT(CLIID, CLICODE, CLINAME, CLIADDRESS, CLIDESCR, CLILOCALITY) VALUES(1, ' \"C1\" ', "
      "'  L''Épi d''or\"  ', ' 2 rue d''Alsace ', ' dit \"le petit\" ', ' Saint-Jean ')");
  TClientDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(loaded.sCode, " C1 ");
  EXPECT_EQ(loaded.sName, "L Épi d or ");  // quotes replaced after the trim
  EXPECT_EQ(loaded.sAddress, "2 rue d'Alsace");
  EXPECT_EQ(loaded.sDescr, "dit \"le petit\"");
  EXPECT_EQ(loaded.sLocality, "Saint-Jean");
}

// Loading a number that has no row still answers true, so a caller must look at iId, which becomes
// 0. The object starts out filled to show that old values are overwritten, and with zeros, not
// with the defaults of a new client such as -91 or 480.
TEST_F(ClientTest, LoadOfAMissingNumberGivesTheZeroClient) {
  TClientDetail c = SampleClient("x");
  EXPECT_TRUE(c.LoadFromDB(42, MainPlanifDb()));
  EXPECT_EQ(c.iId, 0);
  EXPECT_EQ(c.sName, "");
  EXPECT_EQ(c.dLati, 0);
  EXPECT_EQ(c.dLongi, 0);
  EXPECT_EQ(c.dDuration, 0);
  EXPECT_EQ(c.iBeginSooner, 0);
  // The window rule of the load applies here as well: 0 to 0 has no later end, so the end becomes
  // 1440.
  EXPECT_EQ(c.iBeginLater, 1440);
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(c.GetDayOpen(d) + c.GetDayClose(d), 0) << d;
}

TEST_F(ClientTest, ListLoadsByNameWithFilters) {
  struct Row {
    const char* sName;
    int iGeocoded;
    const char* sTour;
  };
  // Inserted out of name order, so the ids are Charlie 1, alpha 2, Bravo 3. The mixed letter case
  // matters: a plain byte comparison would put alpha last and would not match "t1" with the filter
  // "T1".
  for (const Row& r : {Row{"Charlie", 90, "T1"}, Row{"alpha", 0, "T2"}, Row{"Bravo", 100, "t1"}}) {
    TClientDetail c = SampleClient(r.sName);
    c.iGeocoded = r.iGeocoded;
    c.sTourCode = r.sTour;
    ASSERT_GT(c.InsertToDB(MainPlanifDb()), 0);
  }
  auto names = [](const TClientList& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list.GetItem(i)->sName);
    return v;
  };
  TClientList list;
  ASSERT_TRUE(list.LoadFromDB(0, MainPlanifDb()));
  EXPECT_EQ(names(list), (std::vector<std::string>{"alpha", "Bravo", "Charlie"}));
  // The number is a lower limit on iGeocoded: 90 and 100 pass, 0 does not. The same list object is
  // loaded again each time, and the result shows that a load replaces the earlier items.
  ASSERT_TRUE(list.LoadFromDB(50, MainPlanifDb()));
  EXPECT_EQ(names(list), (std::vector<std::string>{"Bravo", "Charlie"}));
  ASSERT_TRUE(list.LoadFromDB(0, "T1", MainPlanifDb()));
  EXPECT_EQ(names(list), (std::vector<std::string>{"Bravo", "Charlie"}));
  // Compares pointers: the lookup by id hands out the very item the list holds. Client 2 was
  // filtered out by the tour, so it is not found although its row exists.
  EXPECT_EQ(list.GetItemById(3), list.GetItem(0));
  EXPECT_EQ(list.GetItemById(2), nullptr);
}

// InsertToDB2 binds the client to a query the caller has prepared from ClientInsertSQL. The
// duration is set to 25 so that neither the sample's 12.5 nor the default of 10 could pass for it.
// A null query is answered with false.
TEST_F(ClientTest, PreparedInsertBindsTheDurationToo) {
  TDbQuery insert(MainConnectionString, ClientInsertSQL());
  TClientDetail c = SampleClient("Import");
  c.dDuration = 25;
  ASSERT_TRUE(c.InsertToDB2(&insert));
  EXPECT_EQ(Scalar("SELECT CLINAME || '/' || CLIDURATION FROM TBCLIENT"), "Import/25.0");
  EXPECT_FALSE(c.InsertToDB2(nullptr));
}

// DeleteToDB removes the client row alone. Aliases stay behind under the old number, so code that
// reads them has to expect clients that no longer exist.
TEST_F(ClientTest, DeleteKeepsTheAliases) {
  TClientDetail c = SampleClient("Pharmacie");
  ASSERT_GT(c.InsertToDB(MainPlanifDb()), 0);
  ASSERT_TRUE(AddClientAlias(c.iId, "Pharma", MainPlanifDb()));
  EXPECT_TRUE(c.DeleteToDB(MainPlanifDb()));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TBCLIENT"), "0");
  EXPECT_EQ(GetClientAliases(c.iId, MainPlanifDb()), std::vector<std::string>{"Pharma"});
}

// The searched name is trimmed before the comparison, and -1 means that no client has it.
TEST_F(ClientTest, ClientIdByTrimmedName) {
  const int id = AddClient("Mairie");
  EXPECT_EQ(GetClientIdByName("  Mairie ", MainPlanifDb()), id);
  EXPECT_EQ(GetClientIdByName("MAIRIE", MainPlanifDb()), id);  // names compare without regard to case
  EXPECT_EQ(GetClientIdByName("Poste", MainPlanifDb()), -1);
}

TEST_F(ClientTest, AliasesAreStoredTrimmedAndListedByName) {
  const int id = AddClient("Hôpital");
  EXPECT_TRUE(AddClientAlias(id, "  Zéphyr  ", MainPlanifDb()));
  EXPECT_TRUE(AddClientAlias(id, "CHU", MainPlanifDb()));
  EXPECT_TRUE(AddClientAlias(id, "CHU", MainPlanifDb()));  // nothing prevents a repeated pair
  // Number id + 1 has no client row, yet the alias is accepted. It also provides a name that
  // exists for another client only, for the check on "Autre" below.
  EXPECT_TRUE(AddClientAlias(id + 1, "Autre", MainPlanifDb()));
  EXPECT_EQ(GetClientAliases(id, MainPlanifDb()), (std::vector<std::string>{"CHU", "CHU", "Zéphyr"}));
  EXPECT_TRUE(ClientAliasExists(id, " Zéphyr", MainPlanifDb()));
  EXPECT_FALSE(ClientAliasExists(id, "Autre", MainPlanifDb()));
  // Deleting trims its argument as adding does, and removes both copies of the repeated pair.
  EXPECT_TRUE(DeleteClientAlias(id, " CHU ", MainPlanifDb()));
  EXPECT_EQ(GetClientAliases(id, MainPlanifDb()), std::vector<std::string>{"Zéphyr"});
  EXPECT_TRUE(GetClientAliases(id + 5, MainPlanifDb()).empty());
}

// Names are trimmed when added and when deleted, and come back sorted by name. Rows of resource 4
// must survive the deletions made for resource 3.
TEST_F(ClientTest, MasterToursOfAResource) {
  EXPECT_TRUE(AddResourceMasterTour(3, " Tournée Nord ", MainPlanifDb()));
  EXPECT_TRUE(AddResourceMasterTour(3, "Est", MainPlanifDb()));
  EXPECT_TRUE(AddResourceMasterTour(4, "Sud", MainPlanifDb()));
  EXPECT_EQ(GetResourceMasterTours(3, MainPlanifDb()), (std::vector<std::string>{"Est", "Tournée Nord"}));
  EXPECT_TRUE(DeleteResourceMasterTour(3, "Tournée Nord  ", MainPlanifDb()));
  // Deleting a name that is not there answers true: the result tells that the statement ran, not
  // that a row was removed.
  EXPECT_TRUE(DeleteResourceMasterTour(3, "absent", MainPlanifDb()));
  EXPECT_EQ(GetResourceMasterTours(3, MainPlanifDb()), std::vector<std::string>{"Est"});
  EXPECT_EQ(GetResourceMasterTours(4, MainPlanifDb()), std::vector<std::string>{"Sud"});
}

// With its table gone, a function reports failure in one of two ways. Those that write answer
// false or -1, while those that return a list of names throw, since an empty list would look like
// a valid result.
TEST_F(ClientTest, FailuresOfTheTables) {
  Exec("DROP TABLE TBCLIENTALIAS");
  Exec("DROP TABLE TBMASTERTOURRESOURCE");
  EXPECT_FALSE(AddClientAlias(1, "a", MainPlanifDb()));
  EXPECT_FALSE(DeleteClientAlias(1, "a", MainPlanifDb()));
  {
    // Read right after the two alias calls, so that the count of two covers them alone.
    const auto rows = LogRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("1:AddClientAlias/", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("1:DeleteClientAlias/", 0), 0u) << rows[1];
  }
  EXPECT_FALSE(ClientAliasExists(1, "a", MainPlanifDb()));
  EXPECT_THROW(GetClientAliases(1, MainPlanifDb()), EDatabaseError);
  EXPECT_FALSE(AddResourceMasterTour(1, "a", MainPlanifDb()));
  EXPECT_FALSE(DeleteResourceMasterTour(1, "a", MainPlanifDb()));
  EXPECT_THROW(GetResourceMasterTours(1, MainPlanifDb()), EDatabaseError);

  Exec("DROP TABLE TBCLIENT");
  TClientDetail c = SampleClient("x");
  EXPECT_EQ(c.InsertToDB(MainPlanifDb()), -1);
  EXPECT_FALSE(c.UpdateToDB(MainPlanifDb()));
  EXPECT_FALSE(c.DeleteToDB(MainPlanifDb()));
  // The answer equals that for an unknown name, so -1 does not prove that the client is absent.
  EXPECT_EQ(GetClientIdByName("x", MainPlanifDb()), -1);
  TClientList list;
  EXPECT_FALSE(list.LoadFromDB(0, MainPlanifDb()));
  // A single client throws here where the list answers false. True with iId 0 is kept for a number
  // without a row.
  EXPECT_THROW(c.LoadFromDB(1, MainPlanifDb()), EDatabaseError);
}

// Looks for aliases equal to the full key of name, address, postal code and town, then falls back
// on the bare name, among both clients and aliases. Clients that no longer exist are left out.
TEST_F(ClientTest, FindClientIds) {
  const int morel = AddClient("Morel");
  const int morel2 = AddClient("Morel");
  const int dupont = AddClient("Dupont");
  const int gone = AddClient("Disparu");
  const std::string key = ClientAliasKey(" Boulangerie ", "1 rue Haute ", "38000", " Grenoble");
  ASSERT_EQ(key, "Boulangerie/1 rue Haute/38000/Grenoble");

  struct Case {
    const char* sTitle;
    std::vector<std::pair<int, std::string>> aliases;
    std::string sName;
    bool bUnique;
    TZYLArrayOfId ids;
  };
  // bUnique is true only when exactly one alias row holds the full key. Two rows for the same
  // client give one id but false, and so does a single client found through its bare name. In the
  // name case, client morel matches by name and by alias yet is listed once, ahead of dupont, who
  // matches by alias only.
  const Case cases[] = {
      {"one alias row", {{dupont, key}}, " Boulangerie ", true, {dupont}},
      {"two rows for one client", {{dupont, key}, {dupont, key}}, " Boulangerie ", false, {dupont}},
      {"rows for two clients", {{dupont, key}, {morel2, key}}, " Boulangerie ", false, {morel2, dupont}},
      {"letter case of the key", {{dupont, "BOULANGERIE/1 RUE HAUTE/38000/GRENOBLE"}}, " Boulangerie ", true, {dupont}},
      {"by name, then bare-name aliases",
       {{dupont, "Morel"}, {morel, "Morel"}},
       " Morel ",
       false,
       {morel, morel2, dupont}},
      {"name in other letter case", {}, "MOREL", false, {morel, morel2}},
      {"alias of a deleted client", {{gone, key}}, " Boulangerie ", false, {}},
      {"deleted client's alias skipped", {{gone, key}, {dupont, "Boulangerie"}}, " Boulangerie ", false, {dupont}},
      {"nothing", {}, "Inconnu", false, {}},
  };
  // Done after the cases have captured the number, so their aliases point to a client that really
  // existed.
  Exec(fmt::format("DELETE FROM TBCLIENT WHERE CLIID={}", gone));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sTitle);
    Exec("DELETE FROM TBCLIENTALIAS");
    for (const auto& [client, alias] : c.aliases) AddAliasRow(client, alias);
    // Both outputs start out wrong, the flag inverted and the list holding 999, to prove that the
    // call sets the flag and discards old ids even when nothing is found.
    bool bUnique = !c.bUnique;
    TZYLArrayOfId ids = {999};
    FindClientIds(c.sName, "1 rue Haute ", "38000", " Grenoble", bUnique, ids, MainPlanifDb());
    EXPECT_EQ(bUnique, c.bUnique);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(ClientTest, AliasKeysAreCutTo255Characters) {
  const int id = AddClient("Long");
  // 240 letters and the slash make 241 characters, which leaves 14 for the address: exactly "rue
  // des Écoles". The house numbers, postal code and town fall away, so the search below finds the
  // alias even with "Paris". The É takes two bytes in UTF-8 but counts as one character.
  const std::string sLongName(240, 'n');
  // The two addresses differ only beyond the 255th character of the key.
  const std::string sKey = ClientAliasKey(sLongName, "rue des Écoles 12345", "38000", "Grenoble");
  EXPECT_EQ(Utf8Length(sKey), 255u);
  EXPECT_EQ(sKey, ClientAliasKey(sLongName, "rue des Écoles 12399", "38000", "Grenoble"));
  ASSERT_TRUE(AddClientAlias(id, sKey, MainPlanifDb()));
  bool bUnique = false;
  TZYLArrayOfId ids;
  FindClientIds(sLongName, "rue des Écoles 12399", "38000", "Paris", bUnique, ids, MainPlanifDb());
  EXPECT_TRUE(bUnique);
  EXPECT_EQ(ids, TZYLArrayOfId{id});
}

// A limit of -1 in the step means no limit: it becomes 0 at the start and 1439 at the end. The
// resulting pair fills the client's window and the hours of all seven days. Each round creates one
// more client with the same code and name, which is accepted.
TEST_F(ClientTest, CreateClientFromStep) {
  struct Case {
    int iSooner, iLater;
    int iOpen, iClose;
  };
  const Case cases[] = {{-1, -1, 0, 1439}, {480, 720, 480, 720}, {-1, 900, 0, 900}, {600, -1, 600, 1439}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.iSooner, c.iLater));
    TPlanifDetail step;
    step.sCode = "S1";
    step.sLabel = "Cave Dubois";
    step.sCodePays = "F";
    step.sCodePostal = "21000";
    step.sCity = "Dijon";
    step.sNumAddress = "14";
    step.sAddress = "rue Chabot-Charny ";
    step.iGeocoded = 95;
    step.dLati = 47.32;
    step.dLongi = 5.04;
    step.sTourCode = "T3";
    step.dDuration = 17;
    step.iBeginSooner = c.iSooner;
    step.iBeginLater = c.iLater;
    const int id = CreateClientFromStep(step, MainPlanifDb());
    ASSERT_GT(id, 0);
    TClientDetail loaded;
    ASSERT_TRUE(loaded.LoadFromDB(id, MainPlanifDb()));
    EXPECT_EQ(loaded.sCode, "S1");
    EXPECT_EQ(loaded.sName, "Cave Dubois");
    EXPECT_EQ(loaded.sLocality, "Dijon");
    EXPECT_EQ(loaded.sCodePostal, "21000");
    // House number and street are joined with one blank, and the blank at the end of the street is
    // dropped.
    EXPECT_EQ(loaded.sAddress, "14 rue Chabot-Charny");
    EXPECT_EQ(loaded.iGeocoded, 95);
    EXPECT_EQ(loaded.dLati, 47.32);
    EXPECT_EQ(loaded.sTourCode, "T3");
    EXPECT_EQ(loaded.dDuration, 17);
    EXPECT_EQ(loaded.iType, 0);
    EXPECT_EQ(loaded.sDescr, "Créé depuis une étape le 04/03/2026 05:06:07");
    EXPECT_EQ(loaded.iBeginSooner, c.iOpen);
    EXPECT_EQ(loaded.iBeginLater, c.iClose);
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(loaded.GetDayOpen(d), c.iOpen) << d;
      EXPECT_EQ(loaded.GetDayClose(d), c.iClose) << d;
    }
  }

  // Without a house number the address must not begin with the joining blank.
  TPlanifDetail noHouse;
  noHouse.sLabel = "Sans numéro";
  noHouse.sAddress = "place Darcy";
  TClientDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(CreateClientFromStep(noHouse, MainPlanifDb()), MainPlanifDb()));
  EXPECT_EQ(loaded.sAddress, "place Darcy");
}

// A step matches only when run 1, the client and both dates agree.
TEST_F(ClientTest, LoadStepOfClientReadsOnlyRunOne) {
  const double dFrom = EncodeDate(2026, 3, 9), dTo = EncodeDate(2026, 3, 10);
  struct Row {
    int iTicket, iClient;
    double dFrom, dTo;
    const char* sLabel;
  };
  // The first three rows each miss on one criterion. Rows 4 and 5 both match, and the one with the
  // lower id is expected.
  for (const Row& r :
       {Row{2, 7, dFrom, dTo, "other run"}, Row{1, 7, dFrom, dTo + 1, "other days"},
        Row{1, 8, dFrom, dTo, "other client"}, Row{1, 7, dFrom, dTo, "first"}, Row{1, 7, dFrom, dTo, "second"}}) {
    TDbQuery q(MainConnectionString,
               "INSERT INTO TBPLANIFDETAIL(PLNDTICKETID, PLNDCLIID, PLNDDTFROM, PLNDDTTO, PLNDLABEL) "
               "VALUES(:t, :c, :f, :to, :l)");
    q.SetParam("t", r.iTicket).SetParam("c", r.iClient).SetParam("f", r.dFrom).SetParam("to", r.dTo);
    q.SetParam("l", r.sLabel).ExecSQL();
  }
  std::unique_ptr<TPlanifDetail> step =
      LoadStepOfClient(7, static_cast<int>(dFrom), static_cast<int>(dTo), MainPlanifDb());
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->iId, 4);
  EXPECT_EQ(step->iTicketId, 1);
  EXPECT_EQ(step->sLabel, "first");

  // No match, and even a missing table, gives an object with iId -1 instead of a null pointer,
  // which is why the result can be dereferenced directly. Moving the start by one day is enough to
  // miss: the dates are compared for equality, not for overlap.
  EXPECT_EQ(LoadStepOfClient(7, static_cast<int>(dFrom) + 1, static_cast<int>(dTo), MainPlanifDb())->iId, -1);
  EXPECT_EQ(LoadStepOfClient(9, static_cast<int>(dFrom), static_cast<int>(dTo), MainPlanifDb())->iId, -1);
  Exec("DROP TABLE TBPLANIFDETAIL");
  EXPECT_EQ(LoadStepOfClient(7, static_cast<int>(dFrom), static_cast<int>(dTo), MainPlanifDb())->iId, -1);
}

}  // namespace
}  // namespace tarnivo
