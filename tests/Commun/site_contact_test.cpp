/*
 * Drives the site and contact records through insert, load, update, delete and copy against a test
 * database, and reads back both the objects and the raw rows. A record owns an address stored in
 * its own table, so the tests follow two rows: the address has to be stored before the row that
 * points at it. SQL triggers that abort a statement stand in for a failing database. The return
 * codes and the log entries are checked together, and the frozen clock makes the generated codes
 * and dates predictable.
 */
#include <gtest/gtest.h>

#include "Commun/u_zyl_contact.h"
#include "Commun/u_zyl_site_client.h"
#include "client_library_fixture.h"
#include "platform/date_time.h"

namespace tarnivo {
namespace {

using test::ClientLibraryTest;

// The generated codes spell this instant out after their prefix: 2024, 03, 05, 10, 20, 30 and the
// milliseconds 456 give 20240305102030456.
const TDateTime kNow = EncodeDateTime(2024, 3, 5, 10, 20, 30, 456);

class SiteStore : public ClientLibraryTest {
protected:
  // Holds the time at kNow for the whole test, so records made at different moments still carry
  // equal codes and change dates.
  ScopedNow clock{kNow};

  // Gives neighbouring fields different values, so that two columns swapped in a statement show up
  // on loading. Fields left out, such as iMoClose1, keep their defaults and let a test check those
  // as well.
  static void Fill(TZYLClientSite& s) {
    s.sName = "Depot Nord";
    s.ClientId = 7;
    s.TypeSiteId = 2;
    s.UnitId = 3;
    s.ContactId = 4;
    s.sDescription = "quai 2";
    s.dtBeginValidity = 45000;
    s.dtEndValidity = 46000;
    s.iClientSiteFriendID = 9;
    s.sCategory = "cat";
    s.sSubCategory = "sub";
    s.sUF1 = "u1";
    s.iUF10 = 10;
    s.iAccessFloor = 2;
    s.iFriendAfter = 1;
    s.iMoOpen1 = 480;
    s.iSuClose2 = 1200;
    s.Address->sAddress1 = "1 rue Haute";
    s.Address->sAddress3 = "bat C";
    s.Address->sZipCode = "75001";
    s.Address->sLocality = "Paris";
  }
};

TEST_F(SiteStore, NewSiteDefaults) {
  TZYLClientSite s;
  EXPECT_EQ(s.iID, -1);
  EXPECT_EQ(s.sCode, "SIT20240305102030456");
  EXPECT_EQ(s.UnitId, -1);
  EXPECT_EQ(s.iClientSiteFriendID, -1);
  EXPECT_EQ(s.iMoOpen1, -1);
  EXPECT_EQ(s.iSuClose2, -1);
  EXPECT_EQ(s.Session->UserId, 0);
  EXPECT_EQ(s.Address->iId, -1);
  // The plain record builds its own address and session and draws its code from the same clock, so
  // it starts out matching the site class.
  TZYLClientSiteData d;
  EXPECT_EQ(d.sCode, "SIT20240305102030456");
  ASSERT_TRUE(d.Address);
  EXPECT_EQ(d.Address->sCountry, "F");
  EXPECT_EQ(d.Session->SessionId, 0);
}

TEST_F(SiteStore, InsertStoresTheAddressAndTheHoursAndLoadsBack) {
  TZYLClientSite s;
  Fill(s);
  EXPECT_EQ(s.InsertIntoDB(sDb), 0);
  // The database starts without sites or addresses, so the first row of either table gets id 1,
  // and the insert writes both ids back into the objects.
  EXPECT_EQ(s.iID, 1);
  EXPECT_EQ(s.Address->iId, 1);
  EXPECT_EQ(Count("TBADDRESS"), 1);

  // A fresh object holds defaults, so the filled values found below can have come from the
  // database alone.
  TZYLClientSite loaded;
  ASSERT_EQ(loaded.LoadFromDB(1, sDb), 0);
  EXPECT_EQ(loaded.sCode, s.sCode);
  EXPECT_EQ(loaded.sName, "Depot Nord");
  EXPECT_EQ(loaded.ClientId, 7);
  EXPECT_EQ(loaded.TypeSiteId, 2);
  EXPECT_EQ(loaded.UnitId, 3);
  EXPECT_EQ(loaded.ContactId, 4);
  EXPECT_EQ(loaded.dtEndValidity, 46000);
  EXPECT_EQ(loaded.LastUserId, 0);  // a session never set writes user 0
  EXPECT_DOUBLE_EQ(loaded.dtLastChange, kNow);
  EXPECT_EQ(loaded.iClientSiteFriendID, 9);
  EXPECT_EQ(loaded.sSubCategory, "sub");
  EXPECT_EQ(loaded.iUF10, 10);
  EXPECT_EQ(loaded.iFriendAfter, 1);
  EXPECT_EQ(loaded.iMoOpen1, 480);
  // Fill left this one out: the default -1 has to survive the round trip rather than come back as
  // 0.
  EXPECT_EQ(loaded.iMoClose1, -1);
  EXPECT_EQ(loaded.iSuClose2, 1200);
  EXPECT_EQ(loaded.Address->iId, 1);
  EXPECT_EQ(loaded.Address->sAddress3, "bat C");
  EXPECT_EQ(loaded.Address->sLocality, "Paris");
  EXPECT_TRUE(Logs().empty());
}

TEST_F(SiteStore, SitesSharingACodeGetTheirOwnRows) {
  // Two sites made within one millisecond carry the same code.
  TZYLClientSite a, b;
  Fill(a);
  Fill(b);
  b.iMoOpen1 = 540;
  // An address id of 0 counts as not yet stored, like -1, hence the two address rows expected at
  // the end.
  b.Address->iId = 0;
  ASSERT_EQ(a.sCode, b.sCode);
  EXPECT_EQ(a.InsertIntoDB(sDb), 0);
  EXPECT_EQ(b.InsertIntoDB(sDb), 0);
  EXPECT_EQ(a.iID, 1);
  EXPECT_EQ(b.iID, 2);
  // Had the second insert found its row by the shared code, its 540 could have replaced the 480 of
  // row 1.
  TZYLClientSite first;
  first.LoadFromDB(1, sDb);
  EXPECT_EQ(first.iMoOpen1, 480);
  EXPECT_EQ(Count("TBADDRESS"), 2);
}

TEST_F(SiteStore, UserFieldsAreCutToTheirWidthsInCharacters) {
  struct Case {
    // A pointer to member lets one table of cases both fill the fields and check them after
    // loading.
    std::string TZYLClientSite::*pField;
    std::size_t iWidth;
  };
  const Case cases[] = {{&TZYLClientSite::sUF1, 20},
                        {&TZYLClientSite::sUF3, 20},
                        {&TZYLClientSite::sUF4, 50},
                        {&TZYLClientSite::sUF5, 50},
                        {&TZYLClientSite::sUF6, 128}};
  std::string sLong;
  // The letter takes two bytes in UTF-8, so the text has 200 characters in 400 bytes. A cut
  // counted in bytes would leave 10 characters in a field 20 wide, and the check on Utf8Length
  // would catch it.
  for (int i = 0; i < 200; ++i) sLong += "é";
  TZYLClientSite s;
  for (const auto& c : cases) s.*c.pField = sLong;
  s.sUF2 = "short";
  ASSERT_EQ(s.InsertIntoDB(sDb), 0);
  TZYLClientSite loaded;
  loaded.LoadFromDB(s.iID, sDb);
  for (const auto& c : cases) EXPECT_EQ(Utf8Length(loaded.*c.pField), c.iWidth) << c.iWidth;
  EXPECT_EQ(loaded.sUF2, "short");
  // Gives the update a text of 201 characters, since the cut must apply there as well as on
  // insert.
  s.sUF6 = sLong + "x";
  ASSERT_EQ(s.UpdateToDB(sDb), 0);
  loaded.LoadFromDB(s.iID, sDb);
  EXPECT_EQ(Utf8Length(loaded.sUF6), 128u);
}

TEST_F(SiteStore, MissingIdGivesTwentyAndLeavesTheSite) {
  TZYLClientSite s;
  Fill(s);
  const std::string sCode = s.sCode;
  // A missing row is an ordinary answer, told by the return code 20 alone: nothing is logged and
  // the object keeps what it held.
  EXPECT_EQ(s.LoadFromDB(42, sDb), 20);
  EXPECT_EQ(s.iID, -1);
  EXPECT_EQ(s.sName, "Depot Nord");
  EXPECT_EQ(s.sCode, sCode);
  EXPECT_EQ(s.Address->sLocality, "Paris");
  TZYLContact c;
  c.sName = "Dupont";
  EXPECT_EQ(c.LoadFromDB(42, sDb), 20);
  EXPECT_EQ(c.sName, "Dupont");
  EXPECT_TRUE(Logs().empty());
}

TEST_F(SiteStore, OlderSiteRowsLoadWithTheirMissingFieldsUnchanged) {
  // A second database with the older schema, separate from sDb, so the calls below have to name it
  // explicitly.
  const std::string sOld = MakeDatabase("OLD.MDB", "client_library_old.sql");
  for (const char* sSQL :
       {"INSERT INTO TBADDRESS(ADDADDRESS1, ADDZIPCODE, ADDLOCALITY, ADDCOUNTRY, ADDLATI, ADDLONGI, ADDQUALITY, "
        "ADDSTATUS) VALUES ('3 rue Basse', '69001', 'Lyon', 'F', 45.76, 4.83, 50, 'C')",
        "INSERT INTO TBCLIENTSITE(CLISCODE, CLISNAME, CLIID, TYPECLISID, CLISADDID, CLISCONID, CLISDESC, "
        "CLISDATEVALIDSTART, CLISDATEVALIDEND, CLISLASTUSER, CLISLASTDATE) "
        "VALUES ('S1', 'Old site', 5, 6, 1, 8, 'd', 1, 2, 11, 3)"})
    Exec(sSQL, sOld);
  TZYLClientSite s;
  // These three fields have no column in the older tables. Values that differ from the defaults
  // show that loading leaves them alone instead of resetting them.
  s.UnitId = 77;
  s.iUF7 = 70;
  s.Address->sAddress3 = "kept";
  EXPECT_EQ(s.LoadFromDB(1, sOld), 0);
  EXPECT_EQ(s.sName, "Old site");
  EXPECT_EQ(s.ClientId, 5);
  EXPECT_EQ(s.ContactId, 8);
  EXPECT_EQ(s.LastUserId, 11);
  EXPECT_EQ(s.UnitId, 77);
  EXPECT_EQ(s.iUF7, 70);
  EXPECT_EQ(s.Address->sAddress3, "kept");
  EXPECT_EQ(s.Address->dLati, 45.76);
  EXPECT_EQ(s.iMoOpen1, -1);
  EXPECT_EQ(s.iSuClose2, -1);
  // The friend and user-field block is missing: reported once, the rest still read.
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].iErrorId, 13);

  // Writing needs the newer columns: the insert fails whole and touches no other row.
  TZYLClientSite fresh;
  // Refers to the address row already there, so the refusal concerns the site row and not a
  // missing address.
  fresh.Address->iId = 1;
  EXPECT_EQ(fresh.InsertIntoDB(sOld), 10);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM TBCLIENTSITE", sOld), "1");
  logs = Logs();
  // The log keeps growing during a test: entry 0 is still the one from the load, entry 1 is the
  // failed insert.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1].iErrorId, 10);
}

TEST_F(SiteStore, UpdatesAndTheirFailures) {
  TZYLClientSite s;
  Fill(s);
  ASSERT_EQ(s.InsertIntoDB(sDb), 0);
  s.sName = "Depot Sud";
  s.iMoOpen2 = 840;
  s.Address->sLocality = "Lyon";
  s.Session->UserId = 12;
  EXPECT_EQ(s.UpdateToDB(sDb), 0);
  TZYLClientSite loaded;
  loaded.LoadFromDB(s.iID, sDb);
  EXPECT_EQ(loaded.sName, "Depot Sud");
  EXPECT_EQ(loaded.iMoOpen2, 840);
  EXPECT_EQ(loaded.LastUserId, 12);
  EXPECT_EQ(loaded.Address->sLocality, "Lyon");

  // A site whose address is new gets it inserted on update.
  loaded.Address->iId = -1;
  EXPECT_EQ(loaded.UpdateToDB(sDb), 0);
  EXPECT_EQ(loaded.Address->iId, 2);
  // Inserting the new address is not enough: the site row must also be pointed at it, or the next
  // load would bring back address 1.
  EXPECT_EQ(Scalar("SELECT CLISADDID FROM TBCLIENTSITE WHERE CLISID=1"), "2");

  // SQLite fires this trigger for an UPDATE that names CLISMOOPEN1, so saving the hours fails
  // while statements that leave that column out still pass.
  Exec("CREATE TRIGGER no_hours BEFORE UPDATE OF CLISMOOPEN1 ON TBCLIENTSITE BEGIN SELECT RAISE(ABORT, 'hours'); END");
  EXPECT_EQ(s.UpdateOpenHoursToDB(sDb), 11);
  // Both triggers are now in place. The site statement is refused first and the hours must not be
  // attempted after it, which is why two entries are expected in the log and not three.
  Exec("CREATE TRIGGER no_update BEFORE UPDATE OF CLISNAME ON TBCLIENTSITE BEGIN SELECT RAISE(ABORT, 'site'); END");
  EXPECT_EQ(s.UpdateToDBWithoutAddress(sDb), 11);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].iErrorId, 11);
  // The log entry names the user of the session of the object being saved, set to 12 above.
  EXPECT_EQ(logs[0].iUserId, 12);
  EXPECT_NE(logs[0].sDetail.find("] UpdateOpenHoursToDB/"), std::string::npos);
  EXPECT_EQ(logs[1].iErrorId, 11);
  EXPECT_EQ(logs[1].sDetail.find("UpdateOpenHoursToDB"), std::string::npos);  // the hours were not tried
}

TEST_F(SiteStore, DeleteKeepsTheAddressRow) {
  TZYLClientSite s;
  Fill(s);
  ASSERT_EQ(s.InsertIntoDB(sDb), 0);
  TZYLContact c;
  // The contact stores its default address too, which makes two address rows with the site's;
  // deleting both owners leaves them in place.
  ASSERT_EQ(c.InsertIntoDB(sDb), 0);
  EXPECT_EQ(s.DeleteFromDB(s.iID, sDb), 0);
  EXPECT_EQ(c.DeleteFromDB(c.iID, sDb), 0);
  EXPECT_EQ(Count("TBCLIENTSITE"), 0);
  EXPECT_EQ(Count("TBCONTACT"), 0);
  EXPECT_EQ(Count("TBADDRESS"), 2);
  // Without the table the delete is an SQL error, which gives 13 and a log entry. The two
  // successful deletes before it logged nothing.
  Exec("DROP TABLE TBCONTACT");
  EXPECT_EQ(c.DeleteFromDB(1, sDb), 13);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].iErrorId, 13);
}

TEST_F(SiteStore, CopiesBetweenRecordAndPlainClassKeepTheirOwnSession) {
  TZYLClientSite s;
  Fill(s);
  s.Address->iId = 5;
  s.Session->UserId = 3;
  // AssignTo receives an empty pointer and has to create the record itself.
  std::unique_ptr<TZYLClientSiteData> record;
  s.AssignTo(record);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->sName, "Depot Nord");
  EXPECT_EQ(record->iSuClose2, 1200);
  EXPECT_EQ(record->Address->sAddress3, "bat C");
  // The address id travels with the copy, whereas the session does not: user 3 of the source is
  // not carried over and the record keeps its own 0.
  EXPECT_EQ(record->Address->iId, 5);
  EXPECT_EQ(record->Session->UserId, 0);
  TZYLClientSiteData copy;
  copy.Assign(*record);
  EXPECT_EQ(copy.iMoOpen1, 480);
  EXPECT_EQ(copy.Address->sZipCode, "75001");
  TZYLClientSite back;
  back.Assign(copy);
  EXPECT_EQ(back.sDescription, "quai 2");
  EXPECT_EQ(back.Address->sLocality, "Paris");
  // The same rule holds between two objects of the site class.
  TZYLClientSite plain;
  plain.Assign(s);
  EXPECT_EQ(plain.UnitId, 3);
  EXPECT_EQ(plain.Session->UserId, 0);

  TZYLContact contact;
  contact.sName = "Dupont";
  contact.Address->sLocality = "Lyon";
  std::unique_ptr<TZYLContactData> contactRecord;
  contact.AssignTo(contactRecord);
  EXPECT_EQ(contactRecord->sName, "Dupont");
  EXPECT_EQ(contactRecord->sTitle, "M.");
  EXPECT_EQ(contactRecord->Address->sLocality, "Lyon");
}

TEST_F(SiteStore, ContactTelephonesAreStoredBareAndReadInPairs) {
  struct Case {
    const char* sGiven;
    const char* sStored;
    const char* sRead;
  };
  const Case cases[] = {
      {"01 02 03 04 05", "0102030405", "01 02 03 04 05"},
      {" 01.02.03.04.05 ", "0102030405", "01 02 03 04 05"},
      {"1 02 03 04 05", "102030405", "01 02 03 04 05"},  // nine digits: a leading zero comes back
      {"(1234)", "1234", "1234"},                        // under five characters: as stored
      {"", "", ""},
  };
  for (const auto& c : cases) {
    TZYLContact contact;
    contact.sPhoneOffice = contact.sPhoneHome = contact.sPhoneMobile = contact.sFax = c.sGiven;
    ASSERT_EQ(contact.InsertIntoDB(sDb), 0);
    const std::string sId = std::to_string(contact.iID);
    // Reads the columns by SQL, because loading puts the spaces back and would hide what was
    // really stored.
    for (const char* sColumn : {"CONTELBUR", "CONTELDOM", "CONTELMOB", "CONFAX"})
      EXPECT_EQ(Scalar(std::string("SELECT ") + sColumn + " FROM TBCONTACT WHERE CONID=" + sId), c.sStored) << c.sGiven;
    TZYLContact loaded;
    ASSERT_EQ(loaded.LoadFromDB(contact.iID, sDb), 0);
    EXPECT_EQ(loaded.sPhoneOffice, c.sRead) << c.sGiven;
    EXPECT_EQ(loaded.sFax, c.sRead) << c.sGiven;
  }
}

TEST_F(SiteStore, ContactInsertUpdateAndLoad) {
  TZYLContact c;
  EXPECT_EQ(c.sCode, "CNT20240305102030456");
  c.sName = " Dupont ";
  c.sJob = "chef";
  c.sEMail = "d@example.invalid";
  c.Address->sLocality = " Lyon ";
  c.Session->UserId = 6;
  EXPECT_EQ(c.InsertIntoDB(sDb), 0);
  EXPECT_EQ(c.iID, 1);
  EXPECT_EQ(c.Address->iId, 1);

  TZYLContact loaded;
  ASSERT_EQ(loaded.LoadFromDB(1, sDb), 0);
  EXPECT_EQ(loaded.sName, "Dupont");
  EXPECT_EQ(loaded.sTitle, "M.");
  EXPECT_EQ(loaded.LastUserId, 6);
  EXPECT_EQ(loaded.Address->sLocality, "Lyon");  // contact addresses are read trimmed

  // A second contact at a stored address shares it.
  TZYLContact same;
  // An id above 0 tells the insert that the address already exists, so the count stays at 1.
  same.Address->iId = 1;
  ASSERT_EQ(same.InsertIntoDB(sDb), 0);
  EXPECT_EQ(Count("TBADDRESS"), 1);

  loaded.sJob = "directeur";
  loaded.Address->sZipCode = "69001";
  EXPECT_EQ(loaded.UpdateToDB(sDb), 0);
  TZYLContact again;
  again.LoadFromDB(1, sDb);
  EXPECT_EQ(again.sJob, "directeur");
  EXPECT_EQ(again.Address->sZipCode, "69001");

  // The triggers guard the contact table alone; addresses can still be written, so the failures
  // below come from the contact row.
  Exec("CREATE TRIGGER no_update BEFORE UPDATE ON TBCONTACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBCONTACT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(again.UpdateToDB(sDb), 11);
  TZYLContact refused;
  refused.Address->iId = 1;
  EXPECT_EQ(refused.InsertIntoDB(sDb), 10);
  // A refused insert must leave the id at -1, or the object would pass for a stored one.
  EXPECT_EQ(refused.iID, -1);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].iErrorId, 11);
  EXPECT_EQ(logs[1].iErrorId, 10);
}

TEST_F(SiteStore, ASaveWhoseAddressCannotBeStoredSaysItFailed) {
  // A generic lambda serves both classes, which share the method names and the Address member but
  // have no common parameter type here.
  const auto check = [&](auto& record, const std::string& sTable) {
    SCOPED_TRACE(sTable);
    Exec("CREATE TRIGGER no_address BEFORE INSERT ON TBADDRESS BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(record.InsertIntoDB(sDb), 10);
    EXPECT_EQ(Count(sTable), 0);  // a row without its address would never load
    Exec("DROP TRIGGER no_address");
    // The same object is saved again once the trigger is gone: the failed attempt must not have
    // left it in a state that prevents a later insert.
    ASSERT_EQ(record.InsertIntoDB(sDb), 0);
    // The address is stored by now, so saving goes through an UPDATE, and the trigger has to watch
    // that statement instead of the insert.
    Exec("CREATE TRIGGER no_address BEFORE UPDATE ON TBADDRESS BEGIN SELECT RAISE(ABORT, 'refused'); END");
    record.Address->sLocality = "Lyon";
    EXPECT_EQ(record.UpdateToDB(sDb), 11);
    Exec("DROP TRIGGER no_address");
  };
  TZYLClientSite site;
  Fill(site);
  check(site, "TBCLIENTSITE");
  TZYLContact contact;
  contact.sName = "Dupont";
  check(contact, "TBCONTACT");
}

}  // namespace
}  // namespace tarnivo
