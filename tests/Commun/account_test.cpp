/*
 * Runs the account, profile and operation-type classes against a database and compares their
 * results, the stored rows and the log rows with exact values. A test usually builds an object
 * whose constructor fills in defaults, stores it, then loads it into a fresh object or queries the
 * table directly. The clock is held at one instant, so codes, stamps and dates derived from it are
 * predictable. Failures are provoked by dropping tables or adding triggers that refuse a
 * statement, and are checked both as result codes and as log entries. The later tests load driving
 * limits from an account's option text into the global DriverRegulation, which has to be put back
 * to its defaults afterwards, and check the text splitting those options rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "Commun/log_type.h"
#include "Commun/u_zyl_account.h"
#include "Commun/u_zyl_operation_type.h"
#include "Commun/u_zyl_profilesendingmission.h"
#include "Commun/u_zyl_tomtomwork_treatment.h"
#include "client_library_fixture.h"
#include "platform/data_protection.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/soap/doc_literal.h"

namespace tarnivo {
namespace {

using test::ClientLibraryTest;

// The 456 milliseconds matter: they end the generated operation-type code and are the tag a new
// profile row carries for a moment. Changing this value means changing the literals in the tests
// below.
const TDateTime kNow = EncodeDateTime(2024, 3, 5, 10, 20, 30, 456);

// Fixture for the tests that touch the store; it adds a stopped clock to the shared database
// fixture.
class AccountStore : public ClientLibraryTest {
protected:
  // Held as a member so that the time stays fixed from before the test body starts until after it
  // ends.
  ScopedNow clock{kNow};
};

// ---- Operation types ----

TEST_F(AccountStore, OperationTypeDefaultsInsertAndLoad) {
  TZYLOperationType t;
  // A new operation type starts with key 1, whereas profiles and accounts start with -1, so a key
  // of 1 does not prove that the row was stored.
  EXPECT_EQ(t.iID, 1);
  // The default code is TOP followed by the clock down to the millisecond: 2024-03-05 10:20:30.456
  // gives 20240305102030456.
  EXPECT_EQ(t.sCode, "TOP20240305102030456");
  EXPECT_EQ(t.iColor1, 11196927);
  EXPECT_EQ(t.iColor2, 7257087);
  EXPECT_EQ(t.iColor3, 4370174);
  EXPECT_EQ(t.iColor4, 8053246);
  // A row already holding the same code does not lend its key to the new one.
  Exec("INSERT INTO TBTYPEOPERATION(OPETYPECODE, OPETYPENAME) VALUES ('TOP20240305102030456', 'older')");
  t.sName = "Livraison";
  t.AccId = 4;
  t.iMinuteLength = 15;
  t.dCost = 12.5;
  // The session's user ends up in two places: on the log entry of the insert and, after loading,
  // in LastUserId.
  t.Session->UserId = 9;
  EXPECT_EQ(t.InsertIntoDB(sDb), 0);
  // The older row took key 1, so the new one must report 2 even though both rows carry the same
  // code.
  EXPECT_EQ(t.iID, 2);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].iType, tlEvent);
  EXPECT_EQ(logs[0].iUserId, 9);
  // The insert's event ends its bracketed prefix with the key that was found, here 2.
  EXPECT_NE(logs[0].sDetail.find("] 2"), std::string::npos);

  // A fresh object holds only defaults, so values matching the first object must have come from
  // the row.
  TZYLOperationType loaded;
  EXPECT_EQ(loaded.LoadFromDB(2, sDb), 0);
  EXPECT_EQ(loaded.sName, "Livraison");
  EXPECT_EQ(loaded.AccId, 4);
  EXPECT_EQ(loaded.iMinuteLength, 15);
  EXPECT_EQ(loaded.dCost, 12.5);
  EXPECT_EQ(loaded.LastUserId, 9);
  // The test does not set this date; it comes from the stopped clock.
  EXPECT_DOUBLE_EQ(loaded.dtLastChange, kNow);
  EXPECT_EQ(loaded.iColor3, 4370174);

  loaded.sName = "Enlèvement";
  EXPECT_EQ(loaded.UpdateToDB(sDb), 0);
  TZYLOperationType again;
  again.LoadFromDB(2, sDb);
  EXPECT_EQ(again.sName, "Enlèvement");

  // An unknown key returns 20 and leaves the object as it was: iID stays at its default 1 rather
  // than becoming 99, and the name survives. Callers must look at the result, not at the fields.
  TZYLOperationType missing;
  missing.sName = "kept";
  EXPECT_EQ(missing.LoadFromDB(99, sDb), 20);
  EXPECT_EQ(missing.iID, 1);
  EXPECT_EQ(missing.sName, "kept");
}

TEST_F(AccountStore, OperationTypeSpecialities) {
  TZYLOperationType t;
  ASSERT_EQ(t.InsertIntoDB(sDb), 0);
  EXPECT_EQ(t.AddSpeciality(5, sDb), 0);
  EXPECT_EQ(t.AddSpeciality(6, sDb), 0);
  // Removing a link that does not exist counts as success, and the row count below confirms that
  // links 5 and 6 are untouched.
  EXPECT_EQ(t.RemoveSpeciality(7, sDb), 0);  // never linked
  EXPECT_EQ(Count("TBOPETYPESPE"), 2);
  EXPECT_EQ(t.RemoveSpeciality(5, sDb), 0);
  EXPECT_EQ(Scalar("SELECT OTSSPEID FROM TBOPETYPESPE"), "6");
  EXPECT_EQ(t.DeleteFromDB(t.iID, sDb), 0);
  EXPECT_EQ(Count("TBOPETYPESPE"), 1);  // links outlive the type
  // This works after the type's own row is gone, because the links are found through the key still
  // held by the object.
  EXPECT_EQ(t.RemoveAllSpecialities(sDb), 0);
  EXPECT_EQ(Count("TBOPETYPESPE"), 0);

  // With both tables gone every statement below fails, which brings out the code of each
  // operation: 10 for inserting, 11 for updating, 12 for deleting and 13 for loading.
  Exec("DROP TABLE TBOPETYPESPE");
  Exec("DROP TABLE TBTYPEOPERATION");
  struct Case {
    std::int32_t iResult;
    std::int32_t iExpected;
  };
  // The calls run here, while the array is being initialised, and a braced list is evaluated from
  // left to right. The log entries therefore follow the written order, and seven failures plus the
  // earlier key report make eight.
  const Case cases[] = {
      {t.AddSpeciality(1, sDb), 10}, {t.RemoveSpeciality(1, sDb), 12}, {t.RemoveAllSpecialities(sDb), 12},
      {t.InsertIntoDB(sDb), 10},     {t.UpdateToDB(sDb), 11},          {t.DeleteFromDB(1, sDb), 12},
      {t.LoadFromDB(1, sDb), 13}};
  for (const auto& c : cases) EXPECT_EQ(c.iResult, c.iExpected);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 8u);  // the first insert's key report, then one per failure
  for (std::size_t i = 1; i < logs.size(); ++i) EXPECT_EQ(logs[i].iType, tlError);
  EXPECT_EQ(t.iID, 1);  // the failed insert kept the key
}

// ---- Profiles ----

TEST_F(AccountStore, ProfilesInsertedWithinOneMillisecondGetTheirOwnKeys) {
  // The end, shift and execution values checked next are the constructor's; an account's own two
  // profiles are stored with different ones.
  TZYLProfileSendingMission p;
  EXPECT_EQ(p.iMinuteEnd, 1140);
  EXPECT_EQ(p.iShiftDayBegin, 1);
  EXPECT_EQ(p.iMinuteExec, 1200);
  p.AccId = 3;
  p.sName = "first";
  EXPECT_EQ(p.InsertIntoDB(sDb), 0);
  // An older row left with the same stamp, as a failed reset would leave it.
  Exec("INSERT INTO TBPROFILESENDMISSION(PSMNAME, PSMTAG) VALUES ('left over', 456)");
  // Its insert gets the same stamp, 456, because the clock does not move. Two rows then carry that
  // tag for a moment, and the new row's key 3 must be chosen over the leftover's 2.
  TZYLProfileSendingMission q;
  q.sName = "second";
  EXPECT_EQ(q.InsertIntoDB(sDb), 0);
  EXPECT_EQ(p.iID, 1);
  EXPECT_EQ(q.iID, 3);
  // Once the key is known the new row's tag goes back to 0. The leftover keeps 456, which shows
  // that the reset is limited to the row just inserted.
  EXPECT_EQ(Scalar("SELECT PSMTAG FROM TBPROFILESENDMISSION WHERE PSMID=3"), "0");
  EXPECT_EQ(Scalar("SELECT PSMTAG FROM TBPROFILESENDMISSION WHERE PSMID=2"), "456");

  TZYLProfileSendingMission loaded;
  EXPECT_EQ(loaded.LoadFromDB(1, sDb), 0);
  EXPECT_EQ(loaded.sName, "first");
  EXPECT_EQ(loaded.AccId, 3);
  // This was not set by the test either: a new profile takes the current time as its last
  // execution.
  EXPECT_DOUBLE_EQ(loaded.dtLastExec, kNow);
  loaded.iMinuteExec = 300;
  loaded.Tag = 8;
  loaded.dtLastExec = 45000;
  loaded.UpdateToDB(sDb);
  TZYLProfileSendingMission again;
  again.LoadFromDB(1, sDb);
  EXPECT_EQ(again.iMinuteExec, 300);
  EXPECT_EQ(again.Tag, 8);
  EXPECT_EQ(again.dtLastExec, 45000);

  // The pointer starts out empty, so AssignTo has to create the record as well as fill it; Assign
  // then copies the other way, from a record into a profile.
  std::unique_ptr<TZYLProfileSendingMissionData> record;
  again.AssignTo(record);
  EXPECT_EQ(record->iMinuteExec, 300);
  TZYLProfileSendingMission copy;
  copy.Assign(*record);
  EXPECT_EQ(copy.sName, "first");

  TZYLProfileSendingMission missing;
  missing.sName = "kept";
  EXPECT_EQ(missing.LoadFromDB(99, sDb), 20);
  EXPECT_EQ(missing.sName, "kept");
  // Row 1 goes by the key passed in, leaving the leftover and the second profile, hence two.
  EXPECT_EQ(p.DeleteFromDB(1, sDb), 0);
  EXPECT_EQ(Count("TBPROFILESENDMISSION"), 2);
  // Successful profile operations leave no log entry, unlike the insert of an operation type,
  // which reports its key.
  EXPECT_TRUE(Logs().empty());
}

TEST_F(AccountStore, ProfileFailures) {
  // The trigger aborts the statement while the table stays in place, so the insert itself can be
  // refused without disturbing anything else.
  Exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBPROFILESENDMISSION BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TZYLProfileSendingMission p;
  EXPECT_EQ(p.InsertIntoDB(sDb), 10);
  // A refused insert leaves the key at -1, so the object does not pretend to have a row.
  EXPECT_EQ(p.iID, -1);
  Exec("DROP TRIGGER no_insert");
  // Inserts pass again, but the update that resets the tag is now refused.
  Exec("CREATE TRIGGER no_reset BEFORE UPDATE ON TBPROFILESENDMISSION BEGIN SELECT RAISE(ABORT, 'reset'); END");
  // Code 136 means that the row exists and only its tag could not be reset. The key is still set
  // to 1, so the caller can use the profile.
  EXPECT_EQ(p.InsertIntoDB(sDb), 136);
  EXPECT_EQ(p.iID, 1);
  // The result is not compared here; the failure shows up as the third log entry, with code 11.
  p.UpdateToDB(sDb);
  Exec("DROP TABLE TBPROFILESENDMISSION");
  // A failed delete of a profile gives 13, while operation types and accounts give 12 for the same
  // failure, so the codes can't be read without knowing the class.
  EXPECT_EQ(p.DeleteFromDB(1, sDb), 13);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].iErrorId, 10);
  // The detail names the class and method and then carries the database's own message, here the
  // trigger's text.
  EXPECT_NE(logs[0].sDetail.find("]  TZYLProfileSendingMission.InsertIntoDB refused"), std::string::npos);
  EXPECT_EQ(logs[1].iErrorId, 136);
  EXPECT_EQ(logs[2].iErrorId, 11);
  EXPECT_EQ(logs[3].iErrorId, 13);
}

// ---- Accounts ----

TEST_F(AccountStore, NewAccountDefaultsComeFromTheInstallationsSettings) {
  // Built before any setting exists, so it shows the fallbacks: a fixed name and sender name, and
  // blanks for the contact and mail fields.
  TZYLAccount bare;
  EXPECT_EQ(bare.iID, -1);
  EXPECT_EQ(bare.sName, "VELTRASCO");
  EXPECT_EQ(bare.sSenderName, "No reply");
  EXPECT_EQ(bare.OrgId, -1);
  EXPECT_EQ(bare.iGeocodLocations, 1);
  for (const std::string* s : {&bare.sWebSite, &bare.sUrl, &bare.sEMail, &bare.sTel, &bare.sSmtpHost, &bare.sSmtpUser,
                               &bare.sSmtpPwd, &bare.sSenderEmail})
    EXPECT_EQ(*s, "");  // nothing is built in

  // Each key feeds one field of a new account. The password is set separately below, since it is
  // stored in protected form.
  const std::pair<const char*, const char*> settings[] = {{"ACCOUNT_WEBSITE", "example.invalid"},
                                                          {"ACCOUNT_URL", "https://example.invalid/"},
                                                          {"ACCOUNT_EMAIL", "contact@example.invalid"},
                                                          {"ACCOUNT_TEL", "01 02 03 04 05"},
                                                          {"SMTP_HOST", "relay.example.invalid"},
                                                          {"SMTP_USER", "relay-user"},
                                                          {"SMTP_NOREPLY_ADDRESS", "noreply@example.invalid"}};
  for (const auto& [sKey, sValue] : settings) SetConfig(sKey, sValue);
  SetConfig("SMTP_PASSWORD", ProtectText("s3cret"));
  // Settings are taken up when the account is constructed, so this one has to be built after they
  // are written.
  TZYLAccount configured;
  EXPECT_EQ(configured.sWebSite, "example.invalid");
  EXPECT_EQ(configured.sUrl, "https://example.invalid/");
  EXPECT_EQ(configured.sEMail, "contact@example.invalid");
  EXPECT_EQ(configured.sTel, "01 02 03 04 05");
  EXPECT_EQ(configured.sSmtpHost, "relay.example.invalid");
  EXPECT_EQ(configured.sSmtpUser, "relay-user");
  EXPECT_EQ(configured.sSmtpPwd, "s3cret");
  EXPECT_EQ(configured.sSenderEmail, "noreply@example.invalid");
}

// SMTP_PASSWORD written in clear (by hand) is protected in the table from its first reading on,
// as the other secrets of the table are; one that no longer decrypts is none, logged without it.
TEST_F(AccountStore, TheSmtpPasswordSettingIsProtectedFromItsFirstReading) {
  SetConfig("SMTP_PASSWORD", "s3cret");
  // Constructing the temporary account is enough to trigger the reading, and with it the rewriting
  // of the stored value.
  EXPECT_EQ(TZYLAccount().sSmtpPwd, "s3cret");
  const std::string sStored = Scalar("SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY='SMTP_PASSWORD'");
  EXPECT_TRUE(IsProtectedText(sStored)) << sStored;
  // Dropping the remembered settings makes the next account read the table again, this time
  // finding the protected text.
  ClearConfigValues();
  EXPECT_EQ(TZYLAccount().sSmtpPwd, "s3cret");
  // A value already protected must be left alone; protecting it a second time would change the
  // stored text.
  EXPECT_EQ(Scalar("SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY='SMTP_PASSWORD'"), sStored);

  // Emptied so that the single entry expected below can only be the report of the failed
  // decryption.
  Exec("DELETE FROM TBS_LOG");
  // Without its key file the stored text can no longer be decrypted, although the row itself is
  // intact.
  std::filesystem::remove(DataProtectionKeyFile());
  ClearConfigValues();
  EXPECT_EQ(TZYLAccount().sSmtpPwd, "");
  ASSERT_EQ(Logs().size(), 1u);
  EXPECT_NE(Logs()[0].sDetail.find("SMTP_PASSWORD"), std::string::npos);
  EXPECT_EQ(Logs()[0].sDetail.find("s3cret"), std::string::npos);
}

TEST_F(AccountStore, SmtpPasswordIsNeverSerialised) {
  TZYLAccountData a;
  a.sSmtpHost = "relay.example.invalid";
  a.sSmtpPwd = "s3cret";
  // The encoder below is handed this member list, so leaving the password out of it is what keeps
  // it out of the message.
  for (const auto& m : TZYLAccountData::TypeInfo().members) EXPECT_NE(m.sName, "sSmtpPwd");
  TSoapInterfaceInfo iface;
  iface.sName = "Accounts";
  iface.sNamespace = "urn:test";
  TRemotableTypeRegistry registry;
  registry.RegisterClass(TZYLAccountData::TypeInfo(), "urn:test");
  pugi::xml_document doc;
  pugi::xml_node element = doc.append_child("account");
  TDocLitCodec(iface, registry).EncodeRecord(element, a, TZYLAccountData::TypeInfo());
  std::ostringstream out;
  doc.save(out);
  const std::string xml = out.str();
  // Finding the host proves that the record was really written out; otherwise the missing password
  // on the next line would prove nothing.
  EXPECT_NE(xml.find("relay.example.invalid"), std::string::npos);
  EXPECT_EQ(xml.find("s3cret"), std::string::npos);
  TZYLAccountData copy;
  copy.Assign(a);
  EXPECT_EQ(copy.sSmtpPwd, "s3cret");  // a copy in memory keeps it
}

TEST_F(AccountStore, CreationAddsTwoProfilesAndThreeOperationTypesInTheAccountsLanguage) {
  // The language is compared exactly: "Français" gives French names, while an empty value and the
  // lower-case "français" both fall back to English.
  struct Case {
    const char* sLanguage;
    std::vector<std::string> profiles;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {"Français", {"Début de journée", "Fin de journée"}, {"Intervention", "Livraison", "Enlèvement"}},
      {"English", {"Early morning", "End of day"}, {"Service order", "Delivery order", "Pickup order"}},
      {"", {"Early morning", "End of day"}, {"Service order", "Delivery order", "Pickup order"}},
      {"français", {"Early morning", "End of day"}, {"Service order", "Delivery order", "Pickup order"}},
  };
  for (const auto& c : cases) {
    TZYLAccount a;
    a.sLanguage = c.sLanguage;
    // With identical names, a key looked up by name could belong to an earlier account, and the
    // new profiles and types would be attached to the wrong one.
    a.sName = "ACME";  // every account of the table shares the name
    ASSERT_EQ(a.InsertIntoDB(sDb), 0) << c.sLanguage;
    const std::string sId = std::to_string(a.iID);
    TDbQuery p(MainConnectionString, "SELECT * FROM TBPROFILESENDMISSION WHERE ACCID=:id ORDER BY PSMID");
    p.SetParam("id", a.iID);
    p.Open();
    std::vector<std::string> profiles;
    std::vector<std::string> shapes;
    for (; !p.Eof(); p.Next()) {
      profiles.push_back(p.FieldByName("PSMNAME").AsString());
      // Packs a profile's numbers into one string: begin-end, the two shift days, execution
      // minute, sending type and tag. "0-1440 11 1140 0 0" is begin 0, end 1440, both shifts 1,
      // execution at 1140, type 0 and tag 0.
      shapes.push_back(p.FieldByName("PSMMINUTEBEGIN").AsString() + "-" + p.FieldByName("PSMMINUTEEND").AsString() +
                       " " + p.FieldByName("PSMSHIFTDAYBEGIN").AsString() + p.FieldByName("PSMSHIFTDAYEND").AsString() +
                       " " + p.FieldByName("PSMMINUTEEXEC").AsString() + " " +
                       p.FieldByName("PSMTYPESENDING").AsString() + " " + p.FieldByName("PSMTAG").AsString());
    }
    EXPECT_EQ(profiles, c.profiles) << c.sLanguage;
    EXPECT_EQ(shapes, (std::vector<std::string>{"0-1440 00 420 0 0", "0-1440 11 1140 0 0"})) << c.sLanguage;

    TDbQuery t(MainConnectionString, "SELECT * FROM TBTYPEOPERATION WHERE OPETYPEACCOUNTID=:id ORDER BY OPETYPEID");
    t.SetParam("id", a.iID);
    t.Open();
    std::vector<std::string> types, codes;
    std::vector<int> colors;
    for (; !t.Eof(); t.Next()) {
      types.push_back(t.FieldByName("OPETYPENAME").AsString());
      codes.push_back(t.FieldByName("OPETYPECODE").AsString());
      colors.push_back(t.FieldByName("OPETYPECOLOR1").AsInteger());
      EXPECT_EQ(t.FieldByName("OPETYPELENGTH").AsInteger(), 0);
      EXPECT_EQ(t.FieldByName("OPETYPECOST").AsFloat(), 0);
    }
    EXPECT_EQ(types, c.types) << c.sLanguage;
    // Codes join the process id, the account key and a two-digit rank: process 1234 and account 2
    // give 1234_2.01 to 1234_2.03. The default clock-based code would be identical for all three
    // types here.
    const std::string sPrefix = std::to_string(GetCurrentProcessId()) + "_" + sId;
    EXPECT_EQ(codes, (std::vector<std::string>{sPrefix + ".01", sPrefix + ".02", sPrefix + ".03"}));
    EXPECT_EQ(colors,
              (std::vector<int>{RGBToColor(255, 217, 170), RGBToColor(217, 255, 170), RGBToColor(217, 170, 255)}));
  }
  // Four cases make four accounts, each with two profiles and three types, hence 8 and 12.
  EXPECT_EQ(Count("TBACCOUNT"), 4);
  EXPECT_EQ(Count("TBPROFILESENDMISSION"), 8);
  EXPECT_EQ(Count("TBTYPEOPERATION"), 12);
}

TEST_F(AccountStore, AccountRowRoundTrip) {
  TZYLAccount a;
  // The surrounding blanks are deliberate: the name and telephone are expected back without them.
  a.sName = " ACME ";
  a.sTel = " 0102 ";
  a.OrgId = 12;
  a.sUrl20 = "u20";
  a.sInfo8 = "CC=240";
  a.sInfo15 = "o15";
  a.sSmtpPwd = "s3cret";
  a.sSenderName = "Dispatch";
  a.iGeocodLocations = 0;
  ASSERT_EQ(a.InsertIntoDB(sDb), 0);
  EXPECT_EQ(Scalar("SELECT ORGID FROM TBACCOUNT"), "12");
  // The column is read directly, because loading through the class would decrypt it and hide how
  // it is stored.
  const std::string sStored = Scalar("SELECT ACCSMTPPWD FROM TBACCOUNT");
  EXPECT_TRUE(IsProtectedText(sStored));
  EXPECT_EQ(sStored.find("s3cret"), std::string::npos);
  TZYLAccount b;
  ASSERT_EQ(b.LoadFromDB(a.iID, sDb), 0);
  EXPECT_EQ(b.iID, a.iID);
  EXPECT_EQ(b.sName, "ACME");
  EXPECT_EQ(b.sTel, "0102");
  EXPECT_EQ(b.OrgId, 12);
  EXPECT_EQ(b.sUrl20, "u20");
  EXPECT_EQ(b.sInfo8, "CC=240");
  EXPECT_EQ(b.sInfo15, "o15");
  EXPECT_EQ(b.sSmtpPwd, "s3cret");
  EXPECT_EQ(b.sSenderName, "Dispatch");
  EXPECT_EQ(b.iGeocodLocations, 0);
  b.sInfo8 = "P1=30";
  EXPECT_EQ(b.UpdateToDB(sDb), 0);
  // The field sInfo8 lives in column ACCOPTION8, the text from which the driving limits are read.
  EXPECT_EQ(Scalar("SELECT ACCOPTION8 FROM TBACCOUNT"), "P1=30");
  std::unique_ptr<TZYLAccount> copy;
  b.AssignTo(copy);
  EXPECT_EQ(copy->sInfo8, "P1=30");
  EXPECT_EQ(copy->sLanguage, "");
  EXPECT_EQ(b.DeleteFromDB(a.iID, sDb), 0);
  EXPECT_EQ(Count("TBACCOUNT"), 0);
  EXPECT_EQ(Count("TBPROFILESENDMISSION"), 2);  // the account's profiles and types stay
  auto logs = Logs();
  ASSERT_FALSE(logs.empty());
  // The delete writes its own event, and it is the last one logged.
  EXPECT_NE(logs.back().sDetail.find("TZYLAccount.DeleteFromDB"), std::string::npos);
  // Covers each entry written by the insert, the update and the delete: none may carry the
  // password in clear.
  for (const auto& log : logs) EXPECT_EQ(log.sDetail.find("s3cret"), std::string::npos);
}

TEST_F(AccountStore, StoredPasswordsOfEveryForm) {
  struct Case {
    std::string sStored;
    const char* sLoaded;
    bool bLogged;
  };
  const Case cases[] = {
      {ProtectText("s3cret"), "s3cret", false},
      {"legacy-clear", "legacy-clear", false},  // written before protection: reads as itself
      {"", "", false},
      {std::string(kProtectedTextMark) + "AAAAdamaged", "", true},  // loads without it, reported
  };
  for (const auto& c : cases) {
    // Both tables are emptied in each round, so that key 1 can be used again and the log count
    // belongs to this case alone.
    Exec("DELETE FROM TBACCOUNT");
    Exec("DELETE FROM TBS_LOG");
    // Inserted with plain SQL because InsertIntoDB would protect the password, and the clear and
    // damaged forms could then not be stored.
    TDbQuery q(MainConnectionString, "INSERT INTO TBACCOUNT(ACCID, ACCNAME, ACCSMTPPWD) VALUES (1, 'ACME', :pwd)");
    q.SetParam("pwd", c.sStored);
    q.ExecSQL();
    TZYLAccount a;
    EXPECT_EQ(a.LoadFromDB(1, sDb), 0) << c.sStored;
    EXPECT_EQ(a.sName, "ACME");
    EXPECT_EQ(a.sSmtpPwd, c.sLoaded) << c.sStored;
    EXPECT_EQ(Logs().size(), c.bLogged ? 1u : 0u) << c.sStored;
    if (c.sStored == "legacy-clear") {
      ASSERT_EQ(a.UpdateToDB(sDb), 0);  // protected at the next write
      EXPECT_TRUE(IsProtectedText(Scalar("SELECT ACCSMTPPWD FROM TBACCOUNT")));
    }
  }
}

TEST_F(AccountStore, OlderAccountTableWithoutMailColumns) {
  Exec("CREATE TABLE OLDACC AS SELECT * FROM TBACCOUNT");
  Exec("DROP TABLE TBACCOUNT");
  std::string sCreate =
      "CREATE TABLE TBACCOUNT (ACCID INTEGER PRIMARY KEY AUTOINCREMENT, ACCNAME TEXT, ACCTITLE TEXT, "
      "ACCDESCRIPTION TEXT, ACCWEBSITE TEXT, ACCURL TEXT, ACCEMAIL TEXT, ACCTEL TEXT, ACCLOGO TEXT";
  // The twenty address and fifteen option columns are present, so that the first gaps met are the
  // organisation, the group and the mail columns after the host.
  for (int i = 1; i <= 20; ++i) sCreate += ", ACCURL" + std::to_string(i) + " TEXT";
  for (int i = 1; i <= 15; ++i) sCreate += ", ACCOPTION" + std::to_string(i) + " TEXT";
  Exec(sCreate + ", ACCSMTPHOST TEXT)");
  Exec("INSERT INTO TBACCOUNT(ACCNAME, ACCSMTPHOST) VALUES ('old', 'relay.old.invalid')");
  // Gives the constructor a user of its own, so that a field left alone by the load can be told
  // from one overwritten with a blank.
  SetConfig("SMTP_USER", "relay-user");
  TZYLAccount a;
  EXPECT_EQ(a.LoadFromDB(1, sDb), 0);
  EXPECT_EQ(a.sName, "old");
  // A column that the table lacks leaves the constructor's value in place and is not treated as an
  // error: the load returns 0 and logs nothing.
  EXPECT_EQ(a.OrgId, -1);
  EXPECT_EQ(a.iGroupId, 0);
  EXPECT_EQ(a.sSmtpHost, "relay.old.invalid");
  EXPECT_EQ(a.sSmtpUser, "relay-user");  // the group stops at the first missing column
  EXPECT_EQ(a.sSenderName, "No reply");
  EXPECT_EQ(a.iGeocodLocations, 1);
  EXPECT_TRUE(Logs().empty());
}

TEST_F(AccountStore, AccountFailures) {
  Exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBACCOUNT BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TZYLAccount a;
  EXPECT_EQ(a.InsertIntoDB(sDb), 10);
  EXPECT_EQ(a.iID, -1);
  EXPECT_EQ(Count("TBPROFILESENDMISSION"), 0);  // nothing is attached to a row that is not there
  EXPECT_EQ(Count("TBTYPEOPERATION"), 0);
  Exec("DROP TRIGGER no_insert");

  // A failing block is reported and skips the rest of itself; the other block still runs.
  Exec("DROP TABLE TBPROFILESENDMISSION");
  // The account row does go in and gets key 1, but the failed profile block turns the result into
  // 10. A non-zero result therefore does not mean that there is no account.
  EXPECT_EQ(a.InsertIntoDB(sDb), 10);
  EXPECT_EQ(a.iID, 1);
  EXPECT_EQ(Count("TBTYPEOPERATION"), 3);
  auto logs = Logs();
  // The first entry is from the refused insert above. The second insert adds the other five: two
  // for the profile block, then one key report for each of the three types.
  ASSERT_EQ(logs.size(), 6u);  // row insert, one profile insert, the block, three type keys
  EXPECT_EQ(logs[0].iErrorId, 10);
  EXPECT_EQ(logs[1].iErrorId, 10);
  EXPECT_EQ(logs[2].iErrorId, 10);
  EXPECT_NE(logs[2].sDetail.find("AddAccount/Pb Insertion TYPEOPERATION/ "), std::string::npos);

  Exec("DROP TABLE TBACCOUNT");
  EXPECT_EQ(a.LoadFromDB(1, sDb), 13);
  EXPECT_EQ(a.UpdateToDB(sDb), 11);
  EXPECT_EQ(a.DeleteFromDB(1, sDb), 12);
}

TEST_F(AccountStore, AnEventRowThatCannotBeWrittenDoesNotKeepTheAccount) {
  TZYLAccount a;
  ASSERT_EQ(a.InsertIntoDB(sDb), 0);
  // Deleting an account writes an event to this table; without it the delete must still succeed
  // and return 0.
  Exec("DROP TABLE TBS_LOG");
  EXPECT_EQ(a.DeleteFromDB(a.iID, sDb), 0);
  EXPECT_EQ(Count("TBACCOUNT"), 0);
}

TEST_F(AccountStore, GetAccountData) {
  TZYLAccount a;
  a.sName = "ACME";
  a.sInfo8 = "CC=240";
  ASSERT_EQ(a.InsertIntoDB(sDb), 0);
  auto record = GetAccountData(a.iID, sDb);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->sName, "ACME");
  EXPECT_EQ(record->sInfo8, "CC=240");

  // An unknown key gives a record filled with defaults, not null, so callers must recognise it by
  // iID being -1.
  auto missing = GetAccountData(42, sDb);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->iID, -1);
  EXPECT_EQ(missing->sName, "VELTRASCO");
  EXPECT_EQ(missing->iGeocodLocations, 1);

  Exec("DROP TABLE TBACCOUNT");
  // Null is the answer when the table can't be read, which keeps a database failure apart from an
  // account that does not exist.
  EXPECT_FALSE(GetAccountData(a.iID, sDb));
}

TEST_F(AccountStore, GetAccountDataOfNoIdTouchesNoDatabase) {
  // A main database that fails on any access: not a database at all.
  const std::string sBroken = dir.file("BROKEN.MDB");
  test::WriteFileBytes(sBroken, std::string(4096, 'x'));
  const std::string sBrokenDb = test::JetConnectionString(sBroken);
  // Keys 0 and -1 give null too, so null by itself does not tell a missing key from a failed read.
  EXPECT_FALSE(GetAccountData(0, sBrokenDb));
  EXPECT_FALSE(GetAccountData(-1, sBrokenDb));
  EXPECT_FALSE(GetAccountData(1, sBrokenDb));  // this one tries, and fails
  // The file must come out byte for byte as it went in, even after the attempt with key 1.
  EXPECT_EQ(test::ReadFileBytes(sBroken), std::string(4096, 'x'));
}

// ---- Driver regulation limits ----

class DriverRegulationTest : public AccountStore {
protected:
  // DriverRegulation is global and outlives the test, so the defaults are loaded back for whatever
  // runs next. This runs before the base fixture is torn down, while sDb is still usable.
  ~DriverRegulationTest() override { LoadDriverRegulation(0, sDb); }
  // Stores an account whose option 8 is the given text and returns its key, ready for
  // LoadDriverRegulation.
  std::int32_t AccountWithOption8(const std::string& sOption) {
    TZYLAccount a;
    a.sInfo8 = sOption;
    EXPECT_EQ(a.InsertIntoDB(sDb), 0);
    return a.iID;
  }
  // A TDateTime counts days, so a duration times 1440 gives minutes: 0.1875 is 270.
  static double Minutes(TDateTime d) { return d * 1440; }
};

TEST_F(DriverRegulationTest, DefaultsAndLabels) {
  // Key 0 stands for no account and yields the plain defaults.
  LoadDriverRegulation(0, sDb);
  const auto& r = DriverRegulation;
  const std::pair<TDateTime, double> durations[] = {
      {r.P2, 15},    {r.P3, 30},     {r.P1, 45},    {r.CC, 270},   {r.PT, 30},   {r.TC, 360},  {r.CJ2, 540},
      {r.CJ1, 600},  {r.DHNC, 1260}, {r.FHNC, 360}, {r.DHN, 1320}, {r.FHN, 300}, {r.TJN, 600}, {r.TJ, 720},
      {r.RJF1, 180}, {r.RJF2, 540},  {r.RJ, 660},   {r.RR, 540},   {r.ARJ, 780}, {r.ARR, 900}};
  for (const auto& [d, m] : durations) EXPECT_DOUBLE_EQ(Minutes(d), m);
  EXPECT_EQ(r.NCJE, 2);
  EXPECT_EQ(r.NRR, 3);
  // ARJ and RJ share one day, 780 + 660 = 1440, as do ARR and RR with 900 + 540. The option
  // entries below depend on this relation.
  EXPECT_DOUBLE_EQ(Minutes(r.ARJ + r.RJ), 1440);
  EXPECT_DOUBLE_EQ(Minutes(r.ARR + r.RR), 1440);
  EXPECT_EQ(AlertTypeLabels.front(), "Conduite continue");
  EXPECT_EQ(AlertTypeLabels[14], "Durée d'immobilisation excessive");
  EXPECT_EQ(AlertTypeLabels[18], "Sortie de secteur");
  EXPECT_EQ(AlertTypeLabels.back(), "");
}

TEST_F(DriverRegulationTest, Option8Entries) {
  // An ARJ or ARR entry also sets its counterpart to what is left of 1440 minutes: ARJ=720 gives
  // RJ 720, and ARR=1000 gives RR 440. An RJ entry changes RJ alone, so ARJ=720;RJ=600 ends with a
  // pair that no longer adds up to a day. Entries apply from left to right, and one with an
  // unknown key or without a whole number is skipped.
  struct Case {
    const char* sOption;
    double dCC, dP1, dTJ, dRJ, dARJ, dRR;
    int iNRR;
  };
  // Defaults: CC 270, P1 45, TJ 720, RJ 660, ARJ 780, RR 540, NRR 3.
  const Case cases[] = {
      {"CC=240;P1=30", 240, 30, 720, 660, 780, 540, 3},
      {" CC=240 ; P1=30 ", 240, 30, 720, 660, 780, 540, 3},
      {"ARJ=720", 270, 45, 720, 720, 720, 540, 3},
      {"ARJ=720;RJ=600", 270, 45, 720, 600, 720, 540, 3},  // a later RJ wins
      {"RJ=600;ARJ=720", 270, 45, 720, 720, 720, 540, 3},  // a later ARJ wins
      {"ARR=1000;NRR=5", 270, 45, 720, 660, 780, 440, 5},
      {"TJ=", 270, 45, 720, 660, 780, 540, 3},     // nothing after "="
      {"TJ=abc", 270, 45, 720, 660, 780, 540, 3},  // not a number
      {"TJ=7.5", 270, 45, 720, 660, 780, 540, 3},
      {"cc=240;Tj=600", 270, 45, 720, 660, 780, 540, 3},        // keys are case-sensitive
      {"CC = 240", 270, 45, 720, 660, 780, 540, 3},             // blanks cut the entry into three
      {"\"CC = 240\";TJ=600", 240, 45, 600, 660, 780, 540, 3},  // a quoted entry is one
      {"XX=1;;CC=200;", 200, 45, 720, 660, 780, 540, 3},
      {"", 270, 45, 720, 660, 780, 540, 3},
  };
  for (const auto& c : cases) {
    // Each case stores its own account and reloads all the limits, so nothing carries over from
    // the case before.
    LoadDriverRegulation(AccountWithOption8(c.sOption), sDb);
    const auto& r = DriverRegulation;
    EXPECT_DOUBLE_EQ(Minutes(r.CC), c.dCC) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.P1), c.dP1) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.TJ), c.dTJ) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.RJ), c.dRJ) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.ARJ), c.dARJ) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.RR), c.dRR) << c.sOption;
    EXPECT_EQ(r.NRR, c.iNRR) << c.sOption;
    EXPECT_DOUBLE_EQ(Minutes(r.PT), 30) << c.sOption;  // untouched limits keep their defaults
  }
}

TEST_F(DriverRegulationTest, EachLoadStartsFromTheDefaults) {
  LoadDriverRegulation(AccountWithOption8("CC=240"), sDb);
  ASSERT_DOUBLE_EQ(Minutes(DriverRegulation.CC), 240);
  LoadDriverRegulation(9999, sDb);  // no such account: its defaults, no option 8
  EXPECT_DOUBLE_EQ(Minutes(DriverRegulation.CC), 270);
  // Moves CC away from its default again; otherwise the 270 expected after the failed load could
  // simply be left over from the load before.
  LoadDriverRegulation(AccountWithOption8("CC=240"), sDb);
  Exec("DROP TABLE TBACCOUNT");
  LoadDriverRegulation(1, sDb);  // an account that can't be had
  EXPECT_DOUBLE_EQ(Minutes(DriverRegulation.CC), 270);
}

TEST(DelimitedText, EntriesAsAStringListReadsThem) {
  // A blank separates entries just as ";" does, but blanks around a ";" add none. Two separators
  // in a row, or one at the end, give an empty entry, while an empty text gives no entries at all.
  // Inside quotes blanks are kept and a doubled quote stands for one; an unclosed quote runs to
  // the end of the text.
  struct Case {
    const char* sText;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"a;b", {"a", "b"}},
      {"a b;c", {"a", "b", "c"}},
      {"  a ;  b  ", {"a", "b"}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a", ""}},
      {"\"a b\";c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
      {"\"open", {"open"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDelimitedText(c.sText, ';'), c.entries) << c.sText;
}

}  // namespace
}  // namespace tarnivo
