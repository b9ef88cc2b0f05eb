/*
 * Checks the settings stored in TBCONFIG and the lookup helpers built on them, against a real test
 * database. Each test writes raw rows through the fixture, calls the readers or writers, then
 * compares the table and the TBS_LOG entries. The readers share one cache, which loads on a lookup
 * while it is empty and otherwise stays as it is until FillConfigValues runs, so tests that change
 * rows behind it must refill it before reading. The later tests cover proxy settings, protected
 * secrets and the generic key lookup GetKeyId.
 */
#include "Commun/u_wszyl_general_services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Commun/connection_strings.h"
#include "Commun/log_type.h"
#include "platform/db.h"
#include "platform/data_protection.h"
#include "test_support.h"

namespace tarnivo {
namespace {

struct TLogRow {
  int iType;
  int iErrorId;
  std::string sDetail;
};

class ConfigTest : public test::DatabaseTest {
protected:
  // The cached settings outlive a fixture, so they are dropped before and after each test; a
  // filled cache would otherwise answer with values from a previous test's table.
  ConfigTest() { ClearConfigValues(); }
  ~ConfigTest() override { ClearConfigValues(); }

  // Writes the row directly instead of through SetZYLConfigValue, so blanks and letter case reach
  // the table unchanged and the cache learns nothing of the new row.
  void Insert(const std::string& sKey, const std::string& sValue) {
    TDbQuery q(MainConnectionString, "INSERT INTO TBCONFIG(CFGKEY, CFGVALUE) VALUES (:k, :v)");
    q.SetParam("k", sKey).SetParam("v", sValue);
    q.ExecSQL();
  }
  void Exec(const std::string& sSQL) { TDbQuery(MainConnectionString, sSQL).ExecSQL(); }

  // Rows of TBCONFIG as "key=value", in table order.
  std::vector<std::string> Rows() {
    // Ordering by rowid gives insertion order, which lets a test tell a row updated in place from
    // one deleted and added again.
    TDbQuery q(MainConnectionString, "SELECT CFGKEY, CFGVALUE FROM TBCONFIG ORDER BY rowid");
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("CFGKEY").AsString() + "=" + q.FieldByName("CFGVALUE").AsString());
    return rows;
  }
  std::vector<TLogRow> Logs() {
    TDbQuery q(MainConnectionString, "SELECT * FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<TLogRow> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back({q.FieldByName("LOGTYPE").AsInteger(), q.FieldByName("LOGERRORID").AsInteger(),
                      q.FieldByName("LOGERRORDETAIL").AsString()});
    return rows;
  }
};

TEST_F(ConfigTest, KeysAndValuesAreTrimmedAndFoundInAnyCase) {
  Insert("  ORVANE_ROUTE_FOR_TABU ", "  2  ");
  EXPECT_EQ(GetZYLConfigValue("ORVANE_ROUTE_FOR_TABU"), "2");
  EXPECT_EQ(GetZYLConfigValue("orvane_route_for_tabu"), "2");
  EXPECT_EQ(GetZYLConfigValue("Orvane_Route_For_Tabu"), "2");
  // A key that is only the beginning of a stored key does not match: lookups compare whole names.
  EXPECT_EQ(GetZYLConfigValue("ORVANE_ROUTE"), "");
}

TEST_F(ConfigTest, FirstOfDuplicateKeysWins) {
  Insert("XTOUR_URL", "first");
  // Both rows are accepted by the table although the keys differ only in case; the reader has to
  // choose, and the earlier row wins.
  Insert("xtour_url", "second");
  EXPECT_EQ(GetZYLConfigValue("XTOUR_URL"), "first");
}

TEST_F(ConfigTest, EmptyTableReloadsOnEveryLookupWithoutLogging) {
  EXPECT_EQ(GetZYLConfigValue("A"), "");
  // A missing key gives -1 without a log entry, so a caller cannot tell it from a stored -1 by the
  // result alone.
  EXPECT_EQ(GetZYLConfigValueAsInteger("A"), -1);
  // The two lookups above found no rows and left the cache empty, so this row is seen without a
  // call to FillConfigValues.
  Insert("A", "3");
  EXPECT_EQ(GetZYLConfigValue("A"), "3");
  EXPECT_TRUE(Logs().empty());
}

TEST_F(ConfigTest, FilledCacheIsNotRefreshedUntilFilledAgain) {
  Insert("A", "1");
  EXPECT_EQ(GetZYLConfigValue("A"), "1");
  // The write returns 0 for success and changes the table only. The next lookup still gives "1"
  // from the cache, and "2" appears once the cache is filled again.
  EXPECT_EQ(SetZYLConfigValue("A", "2"), 0);
  EXPECT_EQ(Rows(), std::vector<std::string>{"A=2"});
  EXPECT_EQ(GetZYLConfigValue("A"), "1");
  FillConfigValues();
  EXPECT_EQ(GetZYLConfigValue("A"), "2");
}

TEST_F(ConfigTest, SetUpdatesTheRowStoredWithOtherCaseOrBlanks) {
  // The stored spellings differ from the keys used below in case or blanks. Matching ignores both,
  // yet the update leaves the stored key as it was, as the final row list shows; only a key with
  // no match is appended.
  Insert("Proxy_Active", "0");
  Insert(" PROXY ", "old:8080");
  EXPECT_EQ(SetZYLConfigValue("PROXY_ACTIVE", "1"), 0);
  EXPECT_EQ(SetZYLConfigValue("proxy", "new:3128"), 0);
  EXPECT_EQ(SetZYLConfigValue("NEW_KEY", "v"), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Proxy_Active=1", " PROXY =new:3128", "NEW_KEY=v"}));
}

// Only a whole decimal number passes: " 12 " is trimmed to 12, while "12a", "0x10" and "1.5" give
// -1 and one error entry. An empty value also gives -1 but counts as not set, so it is not logged.
TEST_F(ConfigTest, IntegerReaderCases) {
  struct {
    const char* sValue;
    int iExpected;
    bool bLogged;
  } const kCases[] = {
      {" 12 ", 12, false}, {"-7", -7, false}, {"12a", -1, true}, {"", -1, false}, {"0x10", -1, true}, {"1.5", -1, true},
  };
  for (const auto& c : kCases) {
    Exec("DELETE FROM TBCONFIG");
    Exec("DELETE FROM TBS_LOG");
    Insert("K", c.sValue);
    // Needed in each round, because the cache still holds the value of the previous case after the
    // row has been replaced.
    FillConfigValues();
    EXPECT_EQ(GetZYLConfigValueAsInteger("K"), c.iExpected) << "'" << c.sValue << "'";
    const auto logs = Logs();
    if (!c.bLogged) {
      EXPECT_TRUE(logs.empty()) << c.sValue;
      continue;
    }
    ASSERT_EQ(logs.size(), 1u) << c.sValue;
    EXPECT_EQ(logs[0].iType, tlError);
    EXPECT_EQ(logs[0].iErrorId, -1);
    // The trailing "/" fixes where the value ends, so the entry must quote exactly the stored
    // text, untrimmed.
    EXPECT_NE(logs[0].sDetail.find(std::string("Error GetZYLConfigValueAsInteger Key=K Value=") + c.sValue + "/"),
              std::string::npos)
        << logs[0].sDetail;
  }
}

TEST_F(ConfigTest, DefaultIsStoredTrimmedReturnedAsGivenAndLearnt) {
  // The first call hands back the default untouched, blank included, but stores "1". The second
  // call below is answered from the cache and so gives the trimmed "1".
  EXPECT_EQ(GetZYLConfigValueDef("ORVANE_USE_MATRIX", " 1"), " 1");
  EXPECT_EQ(Rows(), std::vector<std::string>{"ORVANE_USE_MATRIX=1"});
  // The cache knows the stored value: a second call writes nothing again.
  Exec("DELETE FROM TBCONFIG");
  EXPECT_EQ(GetZYLConfigValueDef("ORVANE_USE_MATRIX", " 1"), "1");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(GetZYLConfigValue("orvane_use_matrix"), "1");
}

TEST_F(ConfigTest, DefaultReplacesAnEmptyStoredValue) {
  Insert("EMPTY", "");
  Insert("OTHER", "x");
  // A stored empty value counts as missing. The default goes into the existing row, found in spite
  // of its case, so EMPTY keeps its first place and no second row appears.
  EXPECT_EQ(GetZYLConfigValueDef("empty", "d"), "d");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"EMPTY=d", "OTHER=x"}));
  EXPECT_EQ(GetZYLConfigValue("EMPTY"), "d");
}

// The four entries are checked by position, so the order of the calls matters: the failed integer
// read, the two failed writes, then the failed fill.
TEST_F(ConfigTest, FailuresAreLoggedWithPasswordsMasked) {
  Insert("SMTP_PWD", "abc");
  FillConfigValues();
  EXPECT_EQ(GetZYLConfigValueAsInteger("SMTP_PWD"), -1);
  // With the table gone, each later write or fill fails. The writes return 11 and log that same
  // number, while the fill logs 0.
  Exec("DROP TABLE TBCONFIG");
  EXPECT_EQ(SetZYLConfigValue("PROXY_PASSWORD", "s3cret"), 11);
  EXPECT_EQ(SetZYLConfigValue("PROXY", "host:1"), 11);
  FillConfigValues();
  const auto logs = Logs();
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].sDetail.find("abc"), std::string::npos) << logs[0].sDetail;
  EXPECT_NE(logs[1].sDetail.find("Error SetZYLConfigValue Key=PROXY_PASSWORD Value=**** Erreur="), std::string::npos)
      << logs[1].sDetail;
  EXPECT_EQ(logs[1].sDetail.find("s3cret"), std::string::npos);
  EXPECT_EQ(logs[1].iErrorId, 11);
  EXPECT_NE(logs[2].sDetail.find("Key=PROXY Value=host:1 Erreur="), std::string::npos) << logs[2].sDetail;
  EXPECT_NE(logs[3].sDetail.find("FillConfigValues "), std::string::npos);
  EXPECT_EQ(logs[3].iErrorId, 0);
  // The lookup gives an empty string even with no table to read, instead of raising.
  EXPECT_EQ(GetZYLConfigValue("PROXY"), "");
}

// One rule masks every setting that holds a secret, the WEBFLEET API key among them.
TEST_F(ConfigTest, EverySecretSettingIsMaskedInTheLog) {
  struct Case {
    const char* sKey;
    bool bSecret;
  } cases[] = {
      {"WEBFLEET_APIKEY", true},    {"webfleet_api_key", true}, {"SMTP_PWD", true}, {"PROXY_PASSWORD", true},
      {"MAP_TOKEN", true},          {"CLIENT_SECRET", true},    {"PROXY", false},   {"WEBFLEET_ACCOUNT", false},
      {"ORVANE_USE_MATRIX", false}, {"KEYBOARD_LAYOUT", false},
  };
  for (const auto& c : cases) {
    // KEYBOARD_LAYOUT shows that the letters KEY inside a name are not enough to mask it. The
    // value is no integer, so the read below has to log an entry for each key, masked or in full.
    EXPECT_EQ(ConfigValueForLog(c.sKey, "7D21C9F4"), c.bSecret ? "****" : "7D21C9F4") << c.sKey;
    Exec("DELETE FROM TBCONFIG");
    Exec("DELETE FROM TBS_LOG");
    Insert(c.sKey, "7D21C9F4");
    FillConfigValues();
    EXPECT_EQ(GetZYLConfigValueAsInteger(c.sKey), -1) << c.sKey;
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u) << c.sKey;
    EXPECT_EQ(logs[0].sDetail.find("7D21C9F4") == std::string::npos, c.bSecret) << logs[0].sDetail;
  }
}

TEST_F(ConfigTest, ProxyFromTheSettings) {
  // No rows at all means no proxy, the same answer as PROXY_ACTIVE set to 0 further down.
  EXPECT_FALSE(GetHTTPRIOViaProxy().has_value());
  Insert("PROXY_ACTIVE", " 1 ");
  Insert("PROXY", " 127.0.0.1:3128 ");
  Insert("PROXY_USER", " bob ");
  Insert("PROXY_PASSWORD", " pw ");
  FillConfigValues();
  const auto proxy = GetHTTPRIOViaProxy();
  ASSERT_TRUE(proxy.has_value());
  EXPECT_EQ(proxy->sAddress, "127.0.0.1:3128");
  EXPECT_EQ(proxy->sUser, "bob");
  EXPECT_EQ(proxy->sPassword, "pw");
  Exec("UPDATE TBCONFIG SET CFGVALUE='0' WHERE CFGKEY='PROXY_ACTIVE'");
  FillConfigValues();
  EXPECT_FALSE(GetHTTPRIOViaProxy().has_value());
}

// Secrets of the table are kept protected, as the SMTP password is: one found in clear (written
// by hand, or a default) is protected the first time it is read.
TEST_F(ConfigTest, SecretsAreProtectedFromTheirFirstReading) {
  auto stored = [&](const std::string& sKey) {
    TDbQuery q(MainConnectionString, "SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY=:k");
    q.SetParam("k", sKey);
    q.Open();
    return q.Eof() ? std::string("<none>") : q.FieldByName("CFGVALUE").AsString();
  };
  Insert("PROXY_PASSWORD", " pw ");
  FillConfigValues();
  EXPECT_EQ(GetZYLConfigSecret("PROXY_PASSWORD"), "pw");
  const std::string sProtected = stored("PROXY_PASSWORD");
  EXPECT_TRUE(IsProtectedText(sProtected)) << sProtected;
  EXPECT_EQ(GetZYLConfigValue("PROXY_PASSWORD"), sProtected);  // the cache follows: written once
  EXPECT_EQ(GetZYLConfigSecret("PROXY_PASSWORD"), "pw");
  // Refilling makes the next read start from the protected text in the table. The stored text must
  // then stay identical, which shows that it is not protected a second time.
  FillConfigValues();
  EXPECT_EQ(GetZYLConfigSecret("PROXY_PASSWORD"), "pw");
  EXPECT_EQ(stored("PROXY_PASSWORD"), sProtected);

  // A missing key: its default stored protected; none: nothing stored.
  EXPECT_EQ(GetZYLConfigSecret("WEBFLEET_APIKEY", " K-1 "), "K-1");
  EXPECT_EQ(UnprotectText(stored("WEBFLEET_APIKEY")), "K-1");
  EXPECT_EQ(GetZYLConfigSecret("OTHER_SECRET"), "");
  EXPECT_EQ(stored("OTHER_SECRET"), "<none>");

  // Another user's value: empty, logged without the value.
  Exec("DELETE FROM TBS_LOG");
  // Without the key file the stored text can no longer be turned back. The row must survive this
  // unchanged, so a failed read never overwrites the secret.
  std::filesystem::remove(DataProtectionKeyFile());
  EXPECT_EQ(GetZYLConfigSecret("PROXY_PASSWORD"), "");
  EXPECT_EQ(stored("PROXY_PASSWORD"), sProtected);
  ASSERT_EQ(Logs().size(), 1u);
  EXPECT_NE(Logs()[0].sDetail.find("PROXY_PASSWORD"), std::string::npos);
}

TEST_F(ConfigTest, GetKeyId) {
  Insert("A", "1");
  Insert("B", "2");
  // The row ids are 1 for A and 2 for B. The SQL checked below folds no case itself, so "b"
  // finding B depends on how the database compares the column.
  EXPECT_EQ(GetKeyId("TBCONFIG", "rowid", "CFGKEY", nullptr, std::string("b"), MainConnectionString), 2);
  EXPECT_EQ(GetKeyId("TBCONFIG", "rowid", "CFGKEY", nullptr, std::string("none"), MainConnectionString), 0);
  EXPECT_EQ(GetKeyId("TBCONFIG", "rowid", "CFGVALUE", nullptr, TDbValue{std::int64_t{1}}, MainConnectionString), 1);

  TDbQuery reused(MainConnectionString, "SELECT 1");
  EXPECT_EQ(GetKeyId("TBCONFIG", "rowid", "CFGKEY", &reused, std::string("A"), MainConnectionString), 1);
  // The passed query is borrowed: it comes back closed, with its own "SELECT 1" replaced by the
  // lookup's statement.
  EXPECT_FALSE(reused.Active());
  EXPECT_EQ(reused.SQL(), "SELECT rowid FROM TBCONFIG WHERE CFGKEY=:search");

  // A failing query gives -1 and a log entry, which keeps it apart from 0, the answer when no row
  // matches.
  EXPECT_EQ(GetKeyId("NO_SUCH_TABLE", "ID", "KEY", nullptr, std::string("x"), MainConnectionString), -1);
  const auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].sDetail.find("GetKeyId error result=-1/"), std::string::npos);
}

TEST_F(ConfigTest, GetKeyIdRefusesNamesThatAreNotPlainIdentifiers) {
  // Table and column names become part of the statement text, where a parameter cannot stand, so
  // each of the three positions is checked. Even "t.c" and a quoted name are refused.
  for (const char* sName : {"", "TBCONFIG; DROP TABLE TBS_LOG", "a b", "x--", "1abc", "t.c", "\"q\""}) {
    EXPECT_THROW(GetKeyId(sName, "ID", "KEY", nullptr, std::string("x"), MainConnectionString), Exception) << sName;
    EXPECT_THROW(GetKeyId("TBCONFIG", sName, "KEY", nullptr, std::string("x"), MainConnectionString), Exception)
        << sName;
    EXPECT_THROW(GetKeyId("TBCONFIG", "ID", sName, nullptr, std::string("x"), MainConnectionString), Exception)
        << sName;
  }
  // A bad name raises to the caller and is not turned into a logged -1 as a failing query is.
  EXPECT_TRUE(Logs().empty());
}

}  // namespace
}  // namespace tarnivo
