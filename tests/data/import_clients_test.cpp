/*
 * Checks how clients and points of interest travel between semicolon-separated text files,
 * in-memory lists and the database. The import tests write bytes to a temporary file, run the
 * importer on it, then look at the stored rows, the log table and the message in sError. The
 * export tests compare whole lines, and the round trips feed an exported file back to the
 * importer. One rule runs through both directions: a type is counted from 1 in the files and from
 * 0 once stored, so 3 in a file is 2 in the database and goes out as 3 again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "data/import_clients.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/db.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Gives the import tests a database and a temporary folder through the base class. The two import
// helpers share sError, so a test must check the message of one import before it runs the next.
class ClientFileTest : public test::DatabaseTest {
protected:
  // Writes to the same file name at each call, so a test can import several contents in turn.
  // Without bUpdate, a client that is already stored keeps its own fields.
  bool ImportClients(const std::string& sBytes, bool bUpdate = false) {
    const std::string sFile = dir.file("clients.csv");
    test::WriteFileBytes(sFile, sBytes);
    return ImportClientFile(dm, sFile, bUpdate, sError);
  }
  bool ImportPOIs(const std::string& sBytes) {
    const std::string sFile = dir.file("poi.csv");
    test::WriteFileBytes(sFile, sBytes);
    return ImportPOIFile(dm, sFile, sError);
  }
  // A client that cannot be loaded marks the test as failed but does not stop it, because the
  // ASSERT macros cannot be used in a function that returns a value. The caller then goes on with
  // whatever the detail holds.
  static TClientDetail Client(const std::string& sName) {
    TClientDetail c;
    EXPECT_TRUE(c.LoadFromDB(GetClientIdByName(sName, MainPlanifDb()), MainPlanifDb())) << sName;
    return c;
  }
  static int ClientCount() {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBCLIENT");
    q.Open();
    return q.Field(0).AsInteger();
  }
  // The log rows of the import, oldest first: type and text.
  static std::vector<std::pair<int, std::string>> LogRows() {
    std::vector<std::pair<int, std::string>> rows;
    // Sorting by LOGID lets the tests address the rows by position.
    TDbQuery q(MainConnectionString, "SELECT LOGTYPE, LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    for (; !q.Eof(); q.Next()) rows.emplace_back(q.Field(0).AsInteger(), q.Field(1).AsString());
    return rows;
  }

  // Members are built in the order of their declaration and destroyed in reverse, so the fake
  // interface exists before dm and outlives it. Keep it first.
  test::TFakeUserInterface ui;
  TdmData dm;
  std::string sError;
};

TEST_F(ClientFileTest, RefusedFilesSayWhy) {
  EXPECT_FALSE(ImportClients(""));
  EXPECT_EQ(sError, "Le fichier \"" + dir.file("clients.csv") + "\" est vide");
  // Nom with a TAB is not NOM: the line is read with ";" and holds one unknown column.
  EXPECT_FALSE(ImportClients("Nom\tRUE\r\nMartin\t1 rue A\r\n"));
  EXPECT_EQ(sError, "Champ NOM  non trouvé.");
  // LIBELLE does not stand in for NOM, even for points.
  EXPECT_FALSE(ImportPOIs("LIBELLE;TYPE\r\nA;1\r\n"));
  EXPECT_EQ(sError, "Champ NOM  non trouvé.");
  // A refused header stops the import before a client is written.
  EXPECT_EQ(ClientCount(), 0);
}

// The ALIAS column is looked up as a client name. "MARTIN SA" is found, so no client is created
// for "Boulangerie Martin", and that name is stored as an alias of the existing client instead.
TEST_F(ClientFileTest, AliasNamesTheClientAndTheLineNameBecomesItsAlias) {
  TClientDetail existing;
  existing.sName = "MARTIN SA";
  existing.sLocality = "Lyon";
  existing.iGeocoded = 100;  // nothing left to geocode
  const int iMartin = existing.InsertToDB(MainPlanifDb());
  const std::string sFile =
      "NOM;ALIAS;LOCALITE;LATITUDE;LONGITUDE\r\n"
      "Boulangerie Martin;MARTIN SA;Paris;48.86;2.37\r\n";
  // The alias is added even without the update flag; only the fields of the client wait for it.
  ASSERT_TRUE(ImportClients(sFile));
  EXPECT_EQ(ClientCount(), 1);
  EXPECT_EQ(GetClientAliases(iMartin, MainPlanifDb()), std::vector<std::string>{"Boulangerie Martin"});
  EXPECT_EQ(Client("MARTIN SA").sLocality, "Lyon");  // no update asked
  // The same file again, now with the update flag: the alias is recognised as already present and
  // Lyon becomes Paris under the same id.
  ASSERT_TRUE(ImportClients(sFile, true));
  EXPECT_EQ(GetClientAliases(iMartin, MainPlanifDb()).size(), 1u);  // added once
  const TClientDetail updated = Client("MARTIN SA");
  EXPECT_EQ(updated.iId, iMartin);
  EXPECT_EQ(updated.sLocality, "Paris");
  // The first two rows come from the first import and the last three from the second. The number
  // after CLIENT counts the lines below the header, so the first data line is 1.
  EXPECT_EQ(LogRows(), (std::vector<std::pair<int, std::string>>{
                           {0, ">>>           Import CLIENT 1  Boulangerie Martin;MARTIN SA;Paris;48.86;2.37"},
                           {0, "Alias PRESENT non trouvé en base. INSERTION OK"},
                           {0, ">>>           Import CLIENT 1  Boulangerie Martin;MARTIN SA;Paris;48.86;2.37"},
                           {0, "Alias PRESENT DEJA EN BASE"},
                           {0, "MISE A JOUR du client OK"}}));
}

// When the alias names no stored client, the new client takes the alias as its name and the NOM
// value becomes its alias. An empty ALIAS leaves NOM as the name, and a repeated line creates no
// second client.
TEST_F(ClientFileTest, MissingAliasClientIsCreatedUnderTheAlias) {
  ASSERT_TRUE(
      ImportClients("NOM;ALIAS;LATITUDE;LONGITUDE\r\n"
                    "Boulangerie Martin;MARTIN SA;48.86;2.37\r\n"
                    "\r\n"
                    "Fleuriste;;48.85;2.35\r\n"
                    "Fleuriste;;48.85;2.35\r\n"));
  EXPECT_EQ(ClientCount(), 2);
  const TClientDetail martin = Client("MARTIN SA");
  EXPECT_EQ(GetClientAliases(martin.iId, MainPlanifDb()), std::vector<std::string>{"Boulangerie Martin"});
  // The file gave coordinates, so the client is stored as fully geocoded.
  EXPECT_EQ(martin.iGeocoded, 100);
  const auto rows = LogRows();
  // Four rows for the first line, one for the empty line, two for the first Fleuriste and one for
  // its repeat. This must be an ASSERT, since the indexes below would otherwise run past the end.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1].second, "CREATION CLIENT OK");
  EXPECT_EQ(rows[2].second, "           Id client récupéré " + std::to_string(martin.iId));
  EXPECT_EQ(rows[3].second, "xx Alias PRESENT non trouvé en base. INSERTION OK");
  EXPECT_EQ(rows[4].second, ">>>           Import CLIENT 2  ");  // the empty line too
  EXPECT_EQ(rows[6].second, "Alias VIDE - Client inexistant - CREATION CLIENT OK");
  // The same name again, without the update flag: found, nothing more logged.
  EXPECT_EQ(rows[7].second, ">>>           Import CLIENT 4  Fleuriste;;48.85;2.35");
  for (const auto& row : rows) EXPECT_EQ(row.first, 0) << row.second;
}

TEST_F(ClientFileTest, WeekdayHoursFromTheVisitWindow) {
  ASSERT_TRUE(
      ImportClients("NOM;AU_PLUS_TOT;AU_PLUS_TARD;TYPE;DUREE;LATITUDE;LONGITUDE\r\n"
                    "Window;08:00;18:00;3;00:20;1;1\r\n"
                    "Unreadable;;;x;;1;1\r\n"));
  const TClientDetail window = Client("Window");
  EXPECT_EQ(window.iType, 2);
  EXPECT_DOUBLE_EQ(window.dDuration, 20);
  // The single visit window is copied to the seven days in minutes since midnight: 08:00 is 8 * 60
  // = 480 and 18:00 is 18 * 60 = 1080.
  for (int d = 1; d <= 7; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(window.GetDayOpen(d), 480);
    EXPECT_EQ(window.GetDayClose(d), 1080);
  }
  EXPECT_EQ(Client("Unreadable").iType, 0);
}

TEST_F(ClientFileTest, OneWeekdayGiven) {
  ASSERT_TRUE(
      ImportClients("NOM;LUNDI_DEBUT;LATITUDE;LONGITUDE\r\n"
                    "Monday;8:00;1;1\r\n"));
  const TClientDetail monday = Client("Monday");
  // Day 1 is Monday, and an hour of one digit is accepted.
  EXPECT_EQ(monday.GetDayOpen(1), 480);
  // Days without a value span the whole day, from 0 to 1440 (24 * 60). Monday has no closing time
  // in the file, so it closes at 1440 too.
  for (int d = 2; d <= 7; ++d) EXPECT_EQ(monday.GetDayOpen(d), 0);
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(monday.GetDayClose(d), 1440);
}

TEST_F(ClientFileTest, POIImportStoresTheTypeFromZeroAndInactive) {
  ASSERT_TRUE(
      ImportPOIs("NOM;NUM_RUE;NOM_RUE;LOCALITE;TYPE;LATITUDE;LONGITUDE\r\n"
                 "Dépôt Nord;12;rue du Port;Gennevilliers;3;48.93;2.30\r\n"));
  TPOIList list;
  // The point is listed by this load although it is stored with iActive 0.
  ASSERT_TRUE(list.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 1);
  const TPOIDetail& p = *list.Item(0);
  EXPECT_EQ(p.sLabel, "Dépôt Nord");
  EXPECT_EQ(p.sAddress, "rue du Port");
  EXPECT_EQ(p.iType, 2);
  EXPECT_EQ(p.iActive, 0);
  EXPECT_EQ(p.iGeocoded, 100);
}

// Types of any whole number read without wrapping; minutes, durations and coordinates outside
// their ranges, or values that cannot be read, are refused by line and column and their line
// creates nothing (a client at 91.5 degrees was created and geocoded by its address).
TEST_F(ClientFileTest, ARefusedValueCreatesNoClientNorPoint) {
  ASSERT_TRUE(
      ImportClients("NOM;TYPE;MARDI_DEBUT;AU_PLUS_TARD;DUREE;LATITUDE;LONGITUDE;RUE\r\n"
                    "Bas;-2147483648;;08:00;;1;1\r\n"
                    "Haut;2147483647;08:00;;12;1;1\r\n"
                    "Tôt;1;99999;08:00;-3;1;1\r\n"
                    "Loin;1;;;;91.5;2.3;3 rue Haute\r\n"
                    "Long;1;;;abc;48.8;2.3\r\n"
                    "Typé;deux;;;;48.8;2.3\r\n"
                    ";;;;;;;\r\n"));
  EXPECT_EQ(sError,
            " Ligne 4, colonne MARDI_DEBUT : la valeur 99999 est hors des limites (0 à 1440)."
            " Ligne 4, colonne DUREE : la valeur -3 est hors des limites (0 à 35791394)."
            " Ligne 5, colonne LATITUDE : la valeur 91.5 est hors des limites (-90 à 90)."
            " Ligne 6, colonne DUREE : la valeur abc n'est pas une heure (hh:mm) ni un nombre de minutes."
            " Ligne 7, colonne TYPE : la valeur deux n'est pas un nombre entier.");
  const TClientDetail low = Client("Bas"), high = Client("Haut");
  // Taking one from the lowest int would overflow, so the stored type stops at 0. The highest int
  // has room and becomes 2147483646.
  EXPECT_EQ(low.iType, 0);
  EXPECT_EQ(high.iType, 2147483646);
  // A duration without a colon is read as minutes.
  EXPECT_DOUBLE_EQ(high.dDuration, 12);
  for (const char* sName : {"Tôt", "Loin", "Long", "Typé"})
    EXPECT_EQ(GetClientIdByName(sName, MainPlanifDb()), -1) << sName;
  TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBCLIENT");
  q.Open();
  // Only "Bas" and "Haut" are stored. The last line, made of separators alone, creates nothing and
  // is not reported either.
  EXPECT_EQ(q.Field(0).AsInteger(), 2);

  ASSERT_TRUE(ImportPOIs("NOM;TYPE;LATITUDE;LONGITUDE\r\nP;-2147483648;1;1\r\nQ;1;48.8;1e308\r\nR;x;1;1\r\n"));
  // The messages of the client import are gone: sError holds those of the latest import only.
  EXPECT_EQ(sError,
            " Ligne 3, colonne LONGITUDE : la valeur 1e308 est hors des limites (-180 à 180)."
            " Ligne 4, colonne TYPE : la valeur x n'est pas un nombre entier.");
  TPOIList list;
  ASSERT_TRUE(list.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->iType, 0);
  // Exported again, the highest type keeps its number.
  TClientList clients;
  // Reuses the client loaded above: its stored 2147483646 plus one is exactly the highest int, so
  // the export must reach it without overflowing.
  clients.Add(std::make_unique<TClientDetail>(high));
  int iErrors = 0;
  std::string sLast;
  EXPECT_NE(ClientExportLines(clients, iErrors, sLast)[1].find(";2147483647;"), std::string::npos);
}

TEST(ClientExportTest, GoldenLinesAndRoundTrip) {
  TClientList empty;
  int iErrors = 0;
  std::string sLast;
  // An empty list still gives the header, which is why the first record of the other exports is at
  // index 1.
  EXPECT_EQ(ClientExportLines(empty, iErrors, sLast), std::vector<std::string>{kClientExportHeader});
  EXPECT_EQ(iErrors, 0);

  TClientList clients;
  auto c = std::make_unique<TClientDetail>();
  c->sName = "Café \"Le Zinc\"";
  c->sCode = "C'01";
  c->sCodePays = "F";
  c->sCodePostal = "75011";
  c->sLocality = "Paris";
  c->sAddress = "3 rue Oberkampf";
  c->dLati = 48.8650123456;
  c->dLongi = 2.37;
  c->iType = 1;
  c->sTourCode = "T1";
  c->sDescr = "Livraison avant 9h";
  clients.Add(std::move(c));
  // Double quotes inside a text are dropped and the apostrophe becomes a blank. Coordinates are
  // written with a point and five decimals, so 48.8650123456 goes out as 48.86501.
  EXPECT_EQ(ClientExportLines(clients, iErrors, sLast)[1],
            "Café Le Zinc;C 01;F;75011;Paris;3 rue Oberkampf;48.86501;2.37000;2;T1;Livraison avant 9h");

  TPOIList pois;
  auto p = std::make_unique<TPOIDetail>();
  p->sLabel = "Dépôt";
  p->sCodePays = "F";
  p->sCity = "Rungis";
  p->dLati = 48.75;
  p->dLongi = -0.5;
  p->iType = 2;
  pois.Add(std::move(p));
  EXPECT_EQ(POIExportLines(pois, iErrors, sLast),
            (std::vector<std::string>{kPOIExportHeader, "Dépôt;F;;Rungis;;48.75000;-0.50000;3;"}));
}

// A NUL or another control of a text is left out or a blank, as in every delimited export.
TEST(ClientExportTest, TextsASpreadsheetWouldEvaluateGoOutBehindAQuote) {
  // A text starting with =, +, - or @ gets a leading quote unless all of it reads as a number,
  // with a decimal comma allowed: "-12" stays bare, "-1-1" does not. The length passed with the
  // last two texts keeps their NUL, which a plain literal would end at. The last case shows that
  // the NUL is removed before the first character is judged.
  const struct {
    std::string sText;
    const char* sCell;
  } cases[] = {{"=1+2", "'=1+2"},
               {"+33 1 40", "'+33 1 40"},
               {"-Nord", "'-Nord"},
               {"@SUM(A1)", "'@SUM(A1)"},
               {"Gare=Est", "Gare=Est"},
               {"-12", "-12"},
               {"+3,5", "+3,5"},
               {"-1-1", "'-1-1"},
               {"-", "'-"},
               {std::string("Quai\0B\vC\x1F", 9), "QuaiB C "},
               {std::string("\0=1", 3), "'=1"}};
  for (const auto& k : cases) {
    TPOIList pois;
    auto p = std::make_unique<TPOIDetail>();
    p->sLabel = k.sText;
    p->sCity = k.sText;
    p->sDescr = k.sText;
    p->dLati = 48.75;
    p->dLongi = -0.5;
    pois.Add(std::move(p));
    int iErrors = 0;
    std::string sLast;
    const std::string sCell = k.sCell;
    // The same text fills the label, city and description, so the rule is checked in three
    // columns. The negative longitude is a number and gets no quote.
    EXPECT_EQ(POIExportLines(pois, iErrors, sLast)[1], sCell + ";;;" + sCell + ";;48.75000;-0.50000;1;" + sCell)
        << k.sText;
  }
}

TEST_F(ClientFileTest, ExportedFilesImportAgainAndWriteErrorsAreReported) {
  ASSERT_TRUE(
      ImportClients("NOM;CODE;RUE;LOCALITE;TYPE;LATITUDE;LONGITUDE\r\n"
                    "Épicerie;E1;5 rue Haute;Paris;3;48.8;2.3\r\n"));
  TClientList list;
  ASSERT_TRUE(list.LoadFromDB(0, MainPlanifDb()));
  // Starts with text so that the check below proves a successful export clears the report.
  std::string sReport = "stale";
  const std::string sFile = dir.file("export_CLIENT.CSV");
  ASSERT_TRUE(ExportClientFile(&list, sFile, sReport));
  EXPECT_EQ(sReport, "");
  // Starts with the other value, so the Windows1252 expected below can only come from the read.
  TTextEncoding encoding = TTextEncoding::Utf8;
  EXPECT_EQ(ReadTextFile(sFile, encoding),
            std::string(kClientExportHeader) + "\r\nÉpicerie;E1;F;;Paris;5 rue Haute;48.80000;2.30000;3;;\r\n");
  EXPECT_EQ(encoding, TTextEncoding::Windows1252);

  // The exported file reads back to the same client.
  ASSERT_TRUE(ImportClientFile(dm, sFile, true, sError));
  // The name matched the stored client, so the import updated it rather than adding a second one.
  EXPECT_EQ(ClientCount(), 1);
  const TClientDetail again = Client("Épicerie");
  EXPECT_EQ(again.iType, 2);
  EXPECT_EQ(again.sAddress, "5 rue Haute");

  // A text exported behind its quote reads back without it.
  const std::string sQuoted = dir.file("quoted.csv");
  test::WriteFileBytes(sQuoted, "NOM;CODE;LATITUDE;LONGITUDE\r\n'=1+2;'-F2;48.8;-1.5\r\n");
  ASSERT_TRUE(ImportClientFile(dm, sQuoted, true, sError));
  // The lookup uses the name without its quote, so it succeeds only if the import removed the
  // quote before storing.
  EXPECT_EQ(Client("=1+2").sCode, "-F2");
  EXPECT_DOUBLE_EQ(Client("=1+2").dLongi, -1.5);

  // The folder does not exist, so the file cannot be opened: the export returns false and says why
  // in the report.
  EXPECT_FALSE(ExportClientFile(&list, dir.file("absent/folder/x.csv"), sReport));
  EXPECT_NE(sReport, "");
}

TEST_F(ClientFileTest, TextsHoldingTheSeparatorOrLineBreaksGoOutQuotedAndComeBackWhole) {
  TClientList clients;
  auto c = std::make_unique<TClientDetail>();
  c->sName = "Dupont; Fils";
  c->sCodePays = "F";
  c->sLocality = "Paris; 11e";
  c->sDescr = "Sonner\nau 2e";
  c->iType = 0;
  c->dLati = 48.8;
  c->dLongi = 2.3;
  clients.Add(std::move(c));
  const std::string sClients = dir.file("c.csv");
  std::string sReport;
  ASSERT_TRUE(ExportClientFile(&clients, sClients, sReport));
  // Only fields holding a separator or a line break are wrapped in double quotes. The break inside
  // the description stays a single \n, while the records end with \r\n.
  EXPECT_EQ(test::ReadFileBytes(sClients), std::string(kClientExportHeader) +
                                               "\r\n\"Dupont; Fils\";;F;;\"Paris; 11e\";;48.80000;2.30000;1;;"
                                               "\"Sonner\nau 2e\"\r\n");
  ASSERT_TRUE(ImportClientFile(dm, sClients, false, sError));
  // A reader that cut the file at each line break or semicolon would lose part of the name or
  // description here.
  EXPECT_EQ(ClientCount(), 1);
  const TClientDetail back = Client("Dupont; Fils");
  EXPECT_EQ(back.sCode, "");
  EXPECT_EQ(back.sLocality, "Paris; 11e");
  EXPECT_EQ(back.sDescr, "Sonner\nau 2e");

  TPOIList pois;
  auto p = std::make_unique<TPOIDetail>();
  p->sLabel = "Quai; porte 3";
  p->sCodePays = "F";
  p->sDescr = "Porte A\r\nPorte B";
  p->dLati = 48.75;
  p->dLongi = 2.35;
  pois.Add(std::move(p));
  const std::string sPOIs = dir.file("p.csv");
  ASSERT_TRUE(ExportPOIFile(&pois, sPOIs, sReport));
  ASSERT_TRUE(ImportPOIFile(dm, sPOIs, sError));
  TPOIList list;
  ASSERT_TRUE(list.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->sLabel, "Quai; porte 3");
  // A \r\n inside a text comes back as \n, so this round trip keeps the lines but not the exact
  // bytes.
  EXPECT_EQ(list.Item(0)->sDescr, "Porte A\nPorte B");
}

}  // namespace
}  // namespace tarnivo
