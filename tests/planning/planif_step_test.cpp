/*
 * Checks the step of a planning run: its defaults, its status rules, and its way into and out of
 * the TBPLANIFDETAIL table. Most database tests build a step whose fields differ from the
 * defaults, write it, load it into another object and compare the two field by field. Loading also
 * normalises what it reads, so expected values have to be in normalised form already. Other tests
 * use SQLite triggers to refuse writes, replace the pause between two update attempts, or rebuild
 * the table with fewer columns. Failures are then checked through the returned value and the rows
 * of TBS_LOG.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planif_db.h"
#include "planning/u_planif_basis.h"
#include "platform/date_time.h"
#include "platform/db.h"

namespace tarnivo {
namespace {

using test::PlanifDbTest;

// Every stored field with a value of its own, so that a column or parameter mix-up shows.
TPlanifDetail DistinctStep(int iTicket, int iId) {
  TPlanifDetail s;
  s.iTicketId = iTicket;
  s.iId = iId;
  s.sCode = "CODE-1";
  s.sLabel = "Boulangerie du port";
  s.sCodePays = "F";
  s.sCodePostal = "29200";
  s.sCodeInsee = "29019";
  s.sCity = "Brest";
  s.sAddress = "rue de Siam";
  s.sNumAddress = "12 bis";
  s.iGeocoded = 87;
  s.dLati = 48.39;
  s.dLongi = -4.48;
  s.iQuantity = 13;
  s.dtStart = 46000.375;
  s.dDuration = 17.5;
  // Quotes of both kinds must survive the round trip here, unlike in the label, where loading
  // turns them into blanks.
  s.sDataUser = "note \"client\" l'ami";
  s.sResCode = "42";
  s.sTourCode = "T7";
  s.iStepOrder = 3;
  s.dResLati = 47.1;
  s.dResLongi = -1.6;
  // The end lies after the start, so loading leaves this window as it is and it can be compared
  // directly.
  s.iBeginSooner = 480;
  s.iBeginLater = 720;
  s.dtLastStatusChange = 45999.5;
  s.sLastStatus = "Planifié";
  s.dKMBefore = 12.25;
  s.dTimeBefore = 0.0125;
  s.dKMAfter = 8.5;
  s.dTimeAfter = 0.0075;
  s.dtFrom = 46000;
  s.dtTo = 46002;
  s.iFlux = -1;
  s.sMasterTour = "Lundi matin";
  s.iDelay = 4;
  s.iEarliness = 5;
  s.iWaitingPeriod = 6;
  s.iBreakOnRoad = 7;
  s.iBreakAtTourPoint = 8;
  s.iPriority = 1;
  // The opposite of a new step's 1, as -1 is for iFlux above: a column that is not stored or not
  // read cannot pass by matching the default.
  s.iActive = 0;
  s.iClientId = 99;
  s.sContactName = "Anne Le Goff";
  s.sContactTel = "0298000000";
  s.sContactEmail = "anne@example.invalid";
  return s;
}

// Compares the step under test with the expected one, field by field. A field added to the step
// needs a line here and a distinct value in DistinctStep, or a column mix-up on it goes unnoticed.
void ExpectSameStep(const TPlanifDetail& a, const TPlanifDetail& e) {
  EXPECT_EQ(a.iTicketId, e.iTicketId);
  EXPECT_EQ(a.iId, e.iId);
  EXPECT_EQ(a.sCode, e.sCode);
  EXPECT_EQ(a.sLabel, e.sLabel);
  EXPECT_EQ(a.sCodePays, e.sCodePays);
  EXPECT_EQ(a.sCodePostal, e.sCodePostal);
  EXPECT_EQ(a.sCodeInsee, e.sCodeInsee);
  EXPECT_EQ(a.sCity, e.sCity);
  EXPECT_EQ(a.sAddress, e.sAddress);
  EXPECT_EQ(a.sNumAddress, e.sNumAddress);
  EXPECT_EQ(a.iGeocoded, e.iGeocoded);
  EXPECT_DOUBLE_EQ(a.dLati, e.dLati);
  EXPECT_DOUBLE_EQ(a.dLongi, e.dLongi);
  EXPECT_EQ(a.iQuantity, e.iQuantity);
  EXPECT_DOUBLE_EQ(a.dtStart, e.dtStart);
  EXPECT_DOUBLE_EQ(a.dDuration, e.dDuration);
  EXPECT_EQ(a.sDataUser, e.sDataUser);
  EXPECT_EQ(a.sResCode, e.sResCode);
  EXPECT_EQ(a.sTourCode, e.sTourCode);
  EXPECT_EQ(a.iStepOrder, e.iStepOrder);
  EXPECT_DOUBLE_EQ(a.dResLati, e.dResLati);
  EXPECT_DOUBLE_EQ(a.dResLongi, e.dResLongi);
  EXPECT_EQ(a.iBeginSooner, e.iBeginSooner);
  EXPECT_EQ(a.iBeginLater, e.iBeginLater);
  EXPECT_DOUBLE_EQ(a.dtLastStatusChange, e.dtLastStatusChange);
  EXPECT_EQ(a.sLastStatus, e.sLastStatus);
  EXPECT_DOUBLE_EQ(a.dKMBefore, e.dKMBefore);
  EXPECT_DOUBLE_EQ(a.dTimeBefore, e.dTimeBefore);
  EXPECT_DOUBLE_EQ(a.dKMAfter, e.dKMAfter);
  EXPECT_DOUBLE_EQ(a.dTimeAfter, e.dTimeAfter);
  EXPECT_DOUBLE_EQ(a.dtFrom, e.dtFrom);
  EXPECT_DOUBLE_EQ(a.dtTo, e.dtTo);
  EXPECT_EQ(a.iFlux, e.iFlux);
  EXPECT_EQ(a.sMasterTour, e.sMasterTour);
  EXPECT_EQ(a.iDelay, e.iDelay);
  EXPECT_EQ(a.iEarliness, e.iEarliness);
  EXPECT_EQ(a.iWaitingPeriod, e.iWaitingPeriod);
  EXPECT_EQ(a.iBreakOnRoad, e.iBreakOnRoad);
  EXPECT_EQ(a.iBreakAtTourPoint, e.iBreakAtTourPoint);
  EXPECT_EQ(a.iPriority, e.iPriority);
  EXPECT_EQ(a.iActive, e.iActive);
  EXPECT_EQ(a.iClientId, e.iClientId);
  EXPECT_EQ(a.sContactName, e.sContactName);
  EXPECT_EQ(a.sContactTel, e.sContactTel);
  EXPECT_EQ(a.sContactEmail, e.sContactEmail);
}

TEST(PlanifDetail, NewStepIsUnplannedAndDatedNow) {
  ScopedNow clock(46001.25);
  TPlanifDetail s;
  EXPECT_EQ(s.sResCode, "-1");
  EXPECT_EQ(s.sTourCode, "-1");
  EXPECT_EQ(s.iStepOrder, -1);
  EXPECT_EQ(s.sLastStatus, "Créé");
  EXPECT_DOUBLE_EQ(s.dtLastStatusChange, 46001.25);
  EXPECT_EQ(s.iFlux, 1);
  EXPECT_EQ(s.iActive, 1);
  EXPECT_EQ(s.iClientId, -1);
  // -91 and -181 lie just outside the ranges of latitude and longitude, so an unset resource
  // position cannot be taken for a real place. The step's own position starts at 0, 0, and
  // iGeocoded at 0 tells that it is not geocoded.
  EXPECT_DOUBLE_EQ(s.dResLati, -91);
  EXPECT_DOUBLE_EQ(s.dResLongi, -181);
  EXPECT_DOUBLE_EQ(s.dLati, 0);
  EXPECT_DOUBLE_EQ(s.dLongi, 0);
  EXPECT_EQ(s.iGeocoded, 0);
}

TEST(PlanifDetail, ShortCodesKeepTenCharacters) {
  TString10 s = "ABCDEFGHIJKL";
  EXPECT_EQ(s, "ABCDEFGHIJ");
  // The limit counts characters: these ten take twenty bytes in UTF-8 and are all kept, and the
  // "!" is dropped.
  s = "éèàùçâêîôû!";  // ten two-byte characters, then one more
  EXPECT_EQ(s.str(), "éèàùçâêîôû");
  EXPECT_EQ(s + "|" + TString10("x"), "éèàùçâêîôû|x");
}

TEST(PlanifDetail, StatusesHandedToTheTerminals) {
  struct Case {
    const char* sStatus;
    bool bSent;
    bool bActive;
  };
  // A failed sending still counts as handed over, though it is not active. Four statuses are both:
  // Envoyé, Accepté, En cours and Sur site. The last two cases show that the comparison is exact
  // about letter case.
  for (const Case& c :
       {Case{"Créé", false, false}, Case{"Planifié", false, false}, Case{"Envoyé", true, true},
        Case{"Envoi échoué", true, false}, Case{"Accepté", true, true}, Case{"En cours", true, true},
        Case{"Sur site", true, true}, Case{"Reçu", true, false}, Case{"Lu", true, false}, Case{"Suspendu", true, false},
        Case{"Repris", true, false}, Case{"Terminé", true, false}, Case{"Annulé", true, false},
        Case{"Refusé", true, false}, Case{"ENVOYÉ", false, false}, Case{"envoyé", false, false}}) {
    SCOPED_TRACE(c.sStatus);
    TPlanifDetail s;
    s.sLastStatus = c.sStatus;
    EXPECT_EQ(s.IsSentToIE(), c.bSent);
    EXPECT_EQ(s.IsActiveOnIE(), c.bActive);
  }
}

TEST(PlanifDetail, UnPlanClearsThePlanningInMemory) {
  ScopedNow clock(46010.5);
  TPlanifDetail s = DistinctStep(1, 5);
  s.UnPlan();
  EXPECT_DOUBLE_EQ(s.dtStart, 0);
  EXPECT_EQ(s.sResCode, "-1");
  EXPECT_EQ(s.sTourCode, "-1");
  EXPECT_EQ(s.iStepOrder, -1);
  EXPECT_EQ(s.sLastStatus, "Créé");
  // The four legs start above zero in DistinctStep, so their sum shows whether one of them was
  // left behind.
  EXPECT_DOUBLE_EQ(s.dKMBefore + s.dTimeBefore + s.dKMAfter + s.dTimeAfter, 0);
  EXPECT_DOUBLE_EQ(s.dtLastStatusChange, 46010.5);
  EXPECT_EQ(s.sCode, "CODE-1");
}

class PlanifDetailDbTest : public PlanifDbTest {
protected:
  // A raw row with the values a loader normalises.
  void InsertRaw(int iId, int iSooner, int iLater, const std::string& sRes, const std::string& sLabel,
                 const std::string& sNum) {
    // Writes with plain SQL instead of InsertToDB, so that odd windows, long codes and outer
    // blanks reach the table as given and the loader alone has to deal with them.
    TDbQuery q(MainConnectionString,
               "INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDID, PLNDSOONER, PLNDLATER, PLNDRESOURCECODE, PLNDLABEL, "
               "PLNDNOADDRESS, PLNDCODE) VALUES (1, :id, :so, :la, :rc, :lab, :nad, '  padded  ')");
    q.SetParam("id", iId).SetParam("so", iSooner).SetParam("la", iLater).SetParam("rc", sRes);
    q.SetParam("lab", sLabel).SetParam("nad", sNum);
    q.ExecSQL();
  }
};

TEST_F(PlanifDetailDbTest, LoadingNormalisesWindowsCodesAndQuotes) {
  struct Case {
    int iSooner, iLater;
    std::string sRes, sLabel, sNum;
    int iWantSooner, iWantLater;
    std::string sWantRes, sWantLabel, sWantNum;
  };
  // A start below 0 becomes 0. An end that is not after the start becomes 1440, or the start
  // itself if that is larger: 600 to 600 gives 600 to 1440, but 1500 to 100 gives 1500 to 1500.
  // Texts are trimmed before quotes turn into blanks, which is why the last label ends with a
  // blank where its closing quote stood. The address number is trimmed, then cut to ten
  // characters.
  const std::vector<Case> cases = {
      {-5, 600, "1", "a", "1", 0, 600, "1", "a", "1"},
      {600, 600, "1", "a", "1", 600, 1440, "1", "a", "1"},
      {1500, 100, "1", "a", "1", 1500, 1500, "1", "a", "1"},
      {0, 0, "ABCDEFGHIJKL", "a", "1", 0, 1440, "ABCDEFGHIJ", "a", "1"},
      {60, 120, " 7 ", "  l'épicerie \"chez Jo\"  ", "  12345678901 ", 60, 120, "7", "l épicerie  chez Jo ",
       "1234567890"},
  };
  int iId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(iId);
    InsertRaw(iId, c.iSooner, c.iLater, c.sRes, c.sLabel, c.sNum);
    TPlanifDetail s;
    ASSERT_TRUE(s.LoadFromDB(1, iId, MainPlanifDb()));
    EXPECT_EQ(s.iBeginSooner, c.iWantSooner);
    EXPECT_EQ(s.iBeginLater, c.iWantLater);
    EXPECT_EQ(s.sResCode, c.sWantRes);
    EXPECT_EQ(s.sLabel, c.sWantLabel);
    EXPECT_EQ(s.sNumAddress, c.sWantNum);
    EXPECT_EQ(s.sCode, "padded");
    ++iId;
  }
}

TEST_F(PlanifDetailDbTest, InsertThenLoadGivesBackEveryColumn) {
  TPlanifDetail s = DistinctStep(3, 41);
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  EXPECT_EQ(s.iId, 41);
  EXPECT_EQ(Value("SELECT TAG FROM TBPLANIFDETAIL WHERE PLNDID=41"), "");
  TPlanifDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(3, 41, MainPlanifDb()));
  ExpectSameStep(loaded, s);
}

TEST_F(PlanifDetailDbTest, UpdateThenLoadGivesBackEveryColumn) {
  TPlanifDetail s = DistinctStep(3, 41);
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  // Built from the defaults, so the first update changes most columns, and the second, from s, has
  // to bring all the distinct values back.
  TPlanifDetail changed;
  changed.iTicketId = 3;
  changed.iId = 41;
  changed.sCode = "other";
  // A window in the right order, and validity dates of its own below, so that loading has nothing
  // to adjust in them.
  changed.iBeginSooner = 10;
  changed.iBeginLater = 20;
  changed.dtFrom = 1;
  changed.dtTo = 2;
  changed.sContactTel = "1";
  ASSERT_TRUE(changed.UpdateToDB(MainPlanifDb()));
  TPlanifDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(3, 41, MainPlanifDb()));
  ExpectSameStep(loaded, changed);
  ASSERT_TRUE(s.UpdateToDB(MainPlanifDb()));
  ASSERT_TRUE(loaded.LoadFromDB(3, 41, MainPlanifDb()));
  ExpectSameStep(loaded, s);
}

// A text longer than its column is stored cut, its last character "…": a driver reading the
// address must see that it is not whole.
TEST_F(PlanifDetailDbTest, InsertsAndUpdatesCutLongTextsThatShowTheCut) {
  const std::string s60(60, 'c');
  // 78 v, two é and an x make 81 characters, one more than the column holds. The first 79 are kept
  // and the mark is the 80th, so the second é goes and the first stays whole.
  const std::string sLongCity = std::string(78, 'v') + "ééx";  // cut between characters, not bytes
  TPlanifDetail s;
  s.iTicketId = 1;
  s.iId = 7;
  s.sCode = s60;
  s.sLabel = s60;
  s.sCity = sLongCity;
  s.sAddress = "Chemin" + std::string(140, ' ') + "très";  // the blanks before the mark go
  s.sContactName = std::string(80, 'n');                   // as long as its column: whole
  s.sContactTel = std::string(25, '0');
  s.sContactEmail = std::string(90, 'm');
  // Codes of ten characters are cut without a mark: the type itself drops the rest, leaving
  // "RESOURCE-1".
  s.sResCode = "RESOURCE-12345";
  // Run after the insert and again after the update, because both ways of writing must cut the
  // same. With the mark included, code and label come to 50 characters, telephone to 20 and e-mail
  // to 80.
  auto expectCut = [&] {
    TPlanifDetail loaded;
    ASSERT_TRUE(loaded.LoadFromDB(1, 7, MainPlanifDb()));
    EXPECT_EQ(loaded.sCode, std::string(49, 'c') + "…");
    EXPECT_EQ(loaded.sLabel, std::string(49, 'c') + "…");
    EXPECT_EQ(loaded.sCity, std::string(78, 'v') + "é…");
    EXPECT_EQ(loaded.sAddress, "Chemin…");
    EXPECT_EQ(loaded.sContactName, std::string(80, 'n'));
    EXPECT_EQ(loaded.sContactTel, std::string(19, '0') + "…");
    EXPECT_EQ(loaded.sContactEmail, std::string(79, 'm') + "…");
    EXPECT_EQ(loaded.sResCode, "RESOURCE-1");
  };
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  expectCut();
  ASSERT_TRUE(s.UpdateToDB(MainPlanifDb()));
  expectCut();
}

TEST_F(PlanifDetailDbTest, InsertsInTheSameMillisecondGetTheirOwnKeys) {
  ScopedNow clock(46000.5);  // both inserts carry the same stamp
  TPlanifDetail a = DistinctStep(1, 10);
  TPlanifDetail b = DistinctStep(1, 11);
  ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(b.InsertToDB(MainPlanifDb()));
  EXPECT_EQ(a.iId, 10);
  EXPECT_EQ(b.iId, 11);
  // Both tags must be gone afterwards: one left behind could make a later GetIdFromTag answer with
  // the wrong step.
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE TAG <> ''"), "0");
}

TEST_F(PlanifDetailDbTest, AFailingInsertLeavesNoKeyAndLogsTwice) {
  // The trigger makes SQLite refuse the insert with a known message, which the first log row must
  // carry.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON TBPLANIFDETAIL BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
  TPlanifDetail s = DistinctStep(1, 10);
  EXPECT_FALSE(s.InsertToDB(MainPlanifDb()));
  // The step came in with number 10. It is reset to -1, so a caller cannot go on using the number
  // of a row that does not exist.
  EXPECT_EQ(s.iId, -1);
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].iType, 1);
  EXPECT_EQ(rows[0].sDetail.rfind("InsertStep ERROR", 0), 0u);
  EXPECT_NE(rows[0].sDetail.find("disk says no"), std::string::npos);
  // The second row names the step by code and label, since the first is about the database's
  // message.
  EXPECT_EQ(rows[1].sDetail, "InsertStep ERROR code=CODE-1, label=Boulangerie du port");
}

TEST_F(PlanifDetailDbTest, AStepNumberIsUniqueOverEveryRun) {
  TPlanifDetail a = DistinctStep(1, 10);
  TPlanifDetail b = DistinctStep(2, 10);
  ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));
  // The run differs but the number is the same, and that is enough for a refusal: PLNDID alone
  // identifies a step.
  EXPECT_FALSE(b.InsertToDB(MainPlanifDb()));
  EXPECT_EQ(b.iId, -1);
}

TEST_F(PlanifDetailDbTest, ADeletedStepsNumberIsNeverGivenAgain) {
  EXPECT_EQ(NextStepId(MainPlanifDb()), 1);
  for (int id : {1, 2, 3}) {
    TPlanifDetail s = DistinctStep(1, id);
    ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  }
  Exec("DELETE FROM TBPLANIFDETAIL WHERE PLNDID=3");
  // The highest number left is 2, so counting from the remaining rows would give 3 again. The
  // answer stays 4 even when the table is empty, because a message about a deleted step must not
  // land on a new one.
  EXPECT_EQ(NextStepId(MainPlanifDb()), 4);
  Exec("DELETE FROM TBPLANIFDETAIL");
  EXPECT_EQ(NextStepId(MainPlanifDb()), 4);
  // A terminal's message still names a step an older database gave.
  Exec("INSERT INTO TBPLANIFACTION (PLNADID, PLNASTATUS) VALUES (9, 'Reçu')");
  // Numbers named in TBPLANIFACTION count too: 9 is in use there, so the next one is 10.
  EXPECT_EQ(NextStepId(MainPlanifDb()), 10);
}

TEST_F(PlanifDetailDbTest, PreparedInsertTakesTheNumberTheDatabaseGives) {
  // Row 500 sets the starting point. Both steps ask for number 3, but InsertToDB2 overrides it
  // with 501 and 502, unlike InsertToDB, which keeps the number it is given. One prepared query
  // serves both inserts.
  Exec("INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDID) VALUES (1, 500)");
  TDbQuery q(MainConnectionString, PlanifDetailInsertSQL(false));
  TPlanifDetail a = DistinctStep(1, 3);
  TPlanifDetail b = DistinctStep(1, 3);
  ASSERT_TRUE(a.InsertToDB2(&q));
  ASSERT_TRUE(b.InsertToDB2(&q));
  EXPECT_EQ(a.iId, 501);
  EXPECT_EQ(b.iId, 502);
  EXPECT_EQ(Value("SELECT count(*) FROM TBPLANIFDETAIL WHERE TAG <> ''"), "0");
  EXPECT_FALSE(a.InsertToDB2(nullptr));
}

class PlanifDetailRetryTest : public PlanifDetailDbTest {
protected:
  PlanifDetailRetryTest() {
    // The replacement records each pause instead of waiting and then runs onPause, which lets a
    // test change the database between the two attempts. The former function is kept for the
    // destructor.
    previous = SetPlanifSleep([this](int ms) {
      pauses.push_back(ms);
      if (onPause) onPause();
    });
    step = DistinctStep(1, 10);
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(step.InsertToDB(MainPlanifDb()));
    // While BUSY holds a row, updates of the step table are refused. Emptying BUSY is how a test
    // makes the database available again.
    Exec(
        "CREATE TABLE BUSY (N INTEGER); INSERT INTO BUSY VALUES (1);"
        "CREATE TRIGGER busy BEFORE UPDATE ON TBPLANIFDETAIL WHEN EXISTS (SELECT 1 FROM BUSY) "
        "BEGIN SELECT RAISE(ABORT, 'database is busy'); END;");
    // Changed in memory only: the row still holds CODE-1, so the stored code tells whether an
    // update got through.
    step.sCode = "changed";
  }
  // The installed function captures this, so it must be taken out before the fixture is gone.
  ~PlanifDetailRetryTest() override { SetPlanifSleep(std::move(previous)); }

  TPlanifSleep previous;
  std::vector<int> pauses;
  // Empty unless a test sets it; BUSY then keeps its row and the second attempt fails as well.
  std::function<void()> onPause;
  TPlanifDetail step;
};

TEST_F(PlanifDetailRetryTest, AFailedUpdateIsRetriedOnceAfterAPause) {
  // BUSY is emptied during the pause, so the second attempt passes. The first failure then leaves
  // no log row.
  onPause = [this] { Exec("DELETE FROM BUSY"); };
  EXPECT_TRUE(step.UpdateToDB(MainPlanifDb()));
  EXPECT_EQ(pauses, std::vector<int>{300});
  EXPECT_EQ(Value("SELECT PLNDCODE FROM TBPLANIFDETAIL WHERE PLNDID=10"), "changed");
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(PlanifDetailRetryTest, ASecondFailureIsLoggedWithTheFirstMessage) {
  TDbQuery q(MainConnectionString, PlanifDetailUpdateSQL());
  EXPECT_FALSE(step.UpdateToDB2(q));
  // A single pause means one retry and no more; the failure is logged once although two attempts
  // were made.
  EXPECT_EQ(pauses, std::vector<int>{300});
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].iType, 1);
  EXPECT_NE(rows[0].sDetail.find("database is busy"), std::string::npos);
  EXPECT_EQ(Value("SELECT PLNDCODE FROM TBPLANIFDETAIL WHERE PLNDID=10"), "CODE-1");
}

TEST_F(PlanifDetailDbTest, LoadersByKeyLeaveTheStepAloneWithoutARow) {
  TPlanifDetail a = DistinctStep(1, 20);
  a.sCode = "DUP";
  TPlanifDetail b = DistinctStep(1, 21);
  b.sCode = "dup";
  b.sTourCode = "T9";
  // b goes in first although its number is higher, so the search by code below cannot find 20 just
  // by taking the oldest row.
  ASSERT_TRUE(b.InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));

  TPlanifDetail s;
  s.iId = -1;
  // Without a matching row the answer is false and the step keeps the number it had.
  EXPECT_FALSE(s.LoadFromDB(1, 999, MainPlanifDb()));
  EXPECT_EQ(s.iId, -1);
  EXPECT_FALSE(s.LoadFromDB(2, 20, MainPlanifDb()));  // another run
  EXPECT_EQ(s.iId, -1);

  // The explicit std::string selects the search by code. "dup" matches both "DUP" and "dup", so
  // letter case does not count.
  ASSERT_TRUE(s.LoadFromDB(1, std::string("dup"), MainPlanifDb()));  // lowest number of that code
  EXPECT_EQ(s.iId, 20);
  ASSERT_TRUE(s.LoadFromDBFromTourCode(1, "T9", MainPlanifDb()));
  EXPECT_EQ(s.iId, 21);
  EXPECT_EQ(TPlanifDetail::GetIdFromTag("nothing", MainPlanifDb()), -1);
}

TEST_F(PlanifDetailDbTest, PartialUpdatesTouchOnlyTheirColumns) {
  TPlanifDetail s = DistinctStep(1, 30);
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  TPlanifDetail m = s;
  // None of the partial updates below writes the code, so the table must keep the old one while
  // the other changes arrive.
  m.sCode = "not stored";
  m.sDataUser = "new note";
  m.sLastStatus = "Envoyé";
  m.dtLastStatusChange = 46111.25;
  m.sResCode = "9";
  m.sTourCode = "B";
  m.iStepOrder = 12;
  m.iGeocoded = 100;
  m.dLati = 45.5;
  m.dLongi = 4.25;
  ASSERT_TRUE(m.UpdateOnlyDescr(MainPlanifDb()));
  ASSERT_TRUE(m.UpdateOnlyStatus(MainPlanifDb()));
  ASSERT_TRUE(m.UpdateOnlyResAndTourToDB(MainPlanifDb()));
  ASSERT_TRUE(m.UpdateOnlyLatLonToDB(MainPlanifDb()));
  ASSERT_TRUE(m.UpdateOnlyTag("stamp", MainPlanifDb()));
  EXPECT_EQ(TPlanifDetail::GetIdFromTag("stamp", MainPlanifDb()), 30);
  m.ActiveStep(false, MainPlanifDb());
  EXPECT_EQ(m.iActive, 0);

  TPlanifDetail expected = m;
  // What the table should hold: the changes of m, with the code that was never stored put back to
  // its old value.
  expected.sCode = s.sCode;
  TPlanifDetail loaded;
  ASSERT_TRUE(loaded.LoadFromDB(1, 30, MainPlanifDb()));
  ExpectSameStep(loaded, expected);

  ASSERT_TRUE(loaded.DeleteToDB(MainPlanifDb()));
  EXPECT_FALSE(loaded.LoadFromDB(1, 30, MainPlanifDb()));
}

TEST_F(PlanifDetailDbTest, PartialUpdateFailuresAreLogged) {
  Exec("DROP TABLE TBPLANIFDETAIL");
  TPlanifDetail s = DistinctStep(1, 30);
  EXPECT_FALSE(s.UpdateOnlyStatus(MainPlanifDb()));
  // Gives no result to check here; its failure shows in the count of three log rows, one for each
  // call.
  s.ActiveStep(true, MainPlanifDb());
  EXPECT_FALSE(s.DeleteToDB(MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].sDetail.rfind("TPlanifDetail.DeleteToDB/ERROR: ", 0), 0u);
}

// Databases of older versions lack the later columns.
class PlanifDetailOldSchemaTest : public PlanifDbTest {
protected:
  // Replaces the table by one without legs, validity dates, contacts, delays, priority, activity
  // and client. The text is appended right after the last column, so extra columns have to start
  // with a comma.
  void CreateOld(const std::string& sExtraColumns) {
    Exec(
        "DROP TABLE TBPLANIFDETAIL;"
        "CREATE TABLE TBPLANIFDETAIL (PLNDTICKETID INTEGER, PLNDID INTEGER, PLNDCODE TEXT, PLNDLABEL TEXT, "
        "PLNDCOUNTRYCODE TEXT, PLNDZIPCODE TEXT, PLNDINSEECODE TEXT, PLNDLOCALITY TEXT, PLNDADDRESS TEXT, "
        "PLNDNOADDRESS TEXT, PLNDISGEOCODED INTEGER, PLNDLATI REAL, PLNDLONGI REAL, PLNDRESLATI REAL, "
        "PLNDRESLONGI REAL, PLNDDURATION REAL, PLNDQUANTITY INTEGER, PLNDDTSTART REAL, PLNDDATAUSER TEXT, "
        "PLNDRESOURCECODE TEXT, PLNDTOURCODE TEXT, PLNDSTEPORDER INTEGER, PLNDSOONER INTEGER, "
        "PLNDLATER INTEGER, PLNDLASTSTATUS TEXT, PLNDLASTDATE REAL, PLNDFLUX INTEGER, PLNDMASTERTOUR TEXT" +
        sExtraColumns + ");");
  }
};

TEST_F(PlanifDetailOldSchemaTest, MissingGroupsKeepTheirValues) {
  struct Case {
    const char* sName;
    std::string sColumns;  // the extra columns, with their types
    std::string sNames;
    std::string sValues;
    bool bLegs, bValidity, bContacts;
  };
  const std::vector<Case> cases = {
      {"oldest", "", "", "", false, false, false},
      {"with legs", ", PLNDKMBEFORE REAL, PLNDTIMEBEFORE REAL, PLNDTIMEAFTER REAL, PLNDKMAFTER REAL",
       ", PLNDKMBEFORE, PLNDTIMEBEFORE, PLNDTIMEAFTER, PLNDKMAFTER", ", 1.5, 0.25, 0.5, 2.5", true, false, false},
      {"with validity", ", PLNDDTFROM REAL, PLNDDTTO REAL", ", PLNDDTFROM, PLNDDTTO", ", 10, 20", false, true, false},
      {"with contacts", ", PLNDCONTACTNAME TEXT, PLNDCONTACTTEL TEXT, PLNDCONTACTEMAIL TEXT",
       ", PLNDCONTACTNAME, PLNDCONTACTTEL, PLNDCONTACTEMAIL", ", 'n', 't', 'e'", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    CreateOld(c.sColumns);
    Exec("INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDID, PLNDDTSTART, PLNDSOONER, PLNDLATER" + c.sNames +
         ") VALUES (1, 5, 3.75, 60, 120" + c.sValues + ");");

    // Starts with distinct values, so a field whose column is missing can be seen to keep them.
    // The number 0 shows that the load did set it to 5.
    TPlanifDetail s = DistinctStep(1, 0);
    ASSERT_TRUE(s.LoadFromDB(1, 5, MainPlanifDb()));
    EXPECT_EQ(s.iId, 5);
    EXPECT_EQ(s.iBeginSooner, 60);
    if (c.bLegs) {
      EXPECT_DOUBLE_EQ(s.dKMBefore, 1.5);
      EXPECT_DOUBLE_EQ(s.dTimeBefore, 0.25);
      EXPECT_DOUBLE_EQ(s.dTimeAfter, 0.5);
      EXPECT_DOUBLE_EQ(s.dKMAfter, 2.5);
    } else {
      EXPECT_DOUBLE_EQ(s.dKMBefore, 12.25);
      EXPECT_DOUBLE_EQ(s.dKMAfter, 8.5);
    }
    if (c.bValidity) {
      EXPECT_DOUBLE_EQ(s.dtFrom, 10);
      EXPECT_DOUBLE_EQ(s.dtTo, 20);
    } else {
      // Without validity columns the dates come from the start: 3.75 gives day 3 as the beginning
      // and day 4 as the end, not the values the step had before.
      EXPECT_DOUBLE_EQ(s.dtFrom, 3);
      EXPECT_DOUBLE_EQ(s.dtTo, 4);
    }
    EXPECT_EQ(s.iClientId, 99);  // the group of delays, priority, activity and client is absent
    EXPECT_EQ(s.iActive, 0);
    EXPECT_EQ(s.sContactName, c.bContacts ? "n" : "Anne Le Goff");
  }
}

TEST_F(PlanifDetailOldSchemaTest, AGroupIsReadWholeOrNotAtAll) {
  // The legs after the start lack one of their three columns: none of the three is read.
  CreateOld(", PLNDKMBEFORE REAL, PLNDTIMEBEFORE REAL, PLNDKMAFTER REAL");
  Exec(
      "INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDID, PLNDKMBEFORE, PLNDTIMEBEFORE, PLNDKMAFTER) "
      "VALUES (1, 5, 1.5, 0.25, 2.5);");
  TPlanifDetail s = DistinctStep(1, 0);
  ASSERT_TRUE(s.LoadFromDB(1, 5, MainPlanifDb()));
  // PLNDKMBEFORE is not one of the three columns of the incomplete group, so its 1.5 is read.
  EXPECT_DOUBLE_EQ(s.dKMBefore, 1.5);
  // The row holds 0.25 and 2.5 for these two, but the step keeps its former 0.0125 and 8.5,
  // because PLNDTIMEAFTER is missing from their group.
  EXPECT_DOUBLE_EQ(s.dTimeBefore, 0.0125);
  EXPECT_DOUBLE_EQ(s.dKMAfter, 8.5);
}

TEST_F(PlanifDetailOldSchemaTest, AnUnreadableOptionalColumnFailsTheLoadInsteadOfBeingPassedOver) {
  CreateOld(", PLNDDTFROM REAL, PLNDDTTO REAL");
  // SQLite stores 'soon' as text even in a REAL column. Reading it as a date fails, and the load
  // must report that instead of deriving the dates from the start as it does when the columns are
  // absent.
  Exec(
      "INSERT INTO TBPLANIFDETAIL (PLNDTICKETID, PLNDID, PLNDDTSTART, PLNDDTFROM, PLNDDTTO) "
      "VALUES (1, 5, 3.75, 'soon', 20);");
  TPlanifDetail s;
  EXPECT_FALSE(s.LoadFromDB(1, 5, MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sDetail.rfind("TPlanifDetail.LoadFromDB/", 0), 0u);
}

TEST_F(PlanifDetailOldSchemaTest, ABrokenMandatoryColumnFailsTheLoadWithALogRow) {
  // The two key columns are enough for the row to be found; the load then fails on the columns it
  // cannot do without.
  Exec(
      "DROP TABLE TBPLANIFDETAIL; CREATE TABLE TBPLANIFDETAIL (PLNDTICKETID INTEGER, PLNDID INTEGER);"
      "INSERT INTO TBPLANIFDETAIL VALUES (1, 5);");
  TPlanifDetail s;
  EXPECT_FALSE(s.LoadFromDB(1, 5, MainPlanifDb()));
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sDetail.rfind("TPlanifDetail.LoadFromDB/", 0), 0u);
}

}  // namespace
}  // namespace tarnivo
