// The four file readers side by side: what one line shape gives must not depend on which reader
// reads it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/d_data.h"
#include "data/import_clients.h"
#include "data/import_resources.h"
#include "data/import_steps.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class ImportReadersTest : public test::DatabaseTest {
public:
  ImportReadersTest() {
    PS.iTicketId = 1;
    EXPECT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  }

  // Each reader of a file's bytes, with the separator of the file, answering the error text it
  // leaves for the user.
  std::string Steps(const std::string& sBytes, char cSep) {
    PS.sSeparator = std::string(1, cSep);
    PS.sSrcFileName = Write("etapes.txt", sBytes);
    int iFirst = kDay, iLast = kDay;
    std::string sError;
    EXPECT_TRUE(ImportStepFile(PS, iFirst, iLast, false, false, false, false, false, false, 10, sError,
                               InseeConnectionString, MainPlanifDb()));
    return PS.sError;
  }
  std::string Resources(const std::string& sBytes, char cSep) {
    PS.sSeparator = std::string(1, cSep);
    PS.sSrcResourceFileName = Write("ressources.txt", sBytes);
    std::string sError;
    EXPECT_TRUE(ImportResourceFile(PS, false, sError, nullptr, InseeConnectionString, MainPlanifDb()));
    return PS.sError;
  }
  // The client and point-of-interest readers find the separator themselves.
  std::string Clients(const std::string& sBytes, char) {
    std::string sError;
    EXPECT_TRUE(ImportClientFile(dm, Write("clients.txt", sBytes), false, sError));
    return sError;
  }
  std::string POIs(const std::string& sBytes, char) {
    std::string sError;
    EXPECT_TRUE(ImportPOIFile(dm, Write("poi.txt", sBytes), sError));
    return sError;
  }

  std::string Write(const std::string& sName, const std::string& sBytes) {
    test::WriteFileBytes(dir.file(sName), sBytes);
    return dir.file(sName);
  }
  // The first row of a query, its fields joined by "|".
  static std::string FirstRow(const std::string& sSql) {
    TDbQuery q(MainConnectionString, sSql);
    q.Open();
    if (q.Eof()) return "(none)";
    std::string s;
    for (int i = 0; i < q.FieldCount(); ++i) s += (i ? "|" : "") + q.Field(i).AsString();
    return s;
  }

  using TReader = std::string (ImportReadersTest::*)(const std::string&, char);
  struct TReaderRow {
    const char* sName;
    TReader import;
    // The first record stored: name, locality, postal code, street and a number of the file.
    const char* sStored;
    // Why the value "beaucoup" is refused in that number's column.
    const char* sNotANumber;
  };
  static constexpr TReaderRow kReaders[] = {
      {"steps", &ImportReadersTest::Steps,
       "SELECT PLNDLABEL, PLNDLOCALITY, PLNDZIPCODE, PLNDADDRESS, CAST(PLNDDURATION AS INTEGER) FROM TBPLANIFDETAIL "
       "ORDER BY PLNDID",
       "n'est pas une durée (hh:mm ou minutes)."},
      {"resources", &ImportReadersTest::Resources,
       "SELECT RESLABEL, RESLOCALITY, RESZIPCODE, RESADDRESS, RESCAPACITY FROM TBRESOURCE ORDER BY RESID",
       "n'est pas un nombre entier."},
      {"clients", &ImportReadersTest::Clients,
       "SELECT CLINAME, CLILOCALITY, CLIZIPCODE, CLIADDRESS, CAST(CLIDURATION AS INTEGER) FROM TBCLIENT ORDER BY CLIID",
       "n'est pas une heure (hh:mm) ni un nombre de minutes."},
      {"points of interest", &ImportReadersTest::POIs,
       "SELECT POINAME, POICITY, POIZIPCODE, POIADDRESS, POITYPE + 1 FROM TBPOI ORDER BY POIID",
       "n'est pas un nombre entier."},
  };
  // Each reader's names for the five columns; the last names the number.
  static std::string NumberColumn(const std::string& sReader) {
    return sReader == "resources" ? "CAPACITE" : sReader == "points of interest" ? "TYPE" : "DUREE";
  }
  static std::string Header(const std::string& sReader, char cSep) {
    const std::string sStreet = sReader == "clients" ? "RUE" : "NOM_RUE";
    const std::string sFirst = sReader == "points of interest" ? "PAYS" : "CODE";
    const std::string s(1, cSep);
    return sFirst + s + "NOM" + s + "LOCALITE" + s + "CODE_POSTAL" + s + sStreet + s + NumberColumn(sReader) + "\r\n";
  }

  static constexpr int kDay = 46373;  // 17/12/2026
  test::TFakeUserInterface ui;
  TdmData dm;
  TPlanifSimu PS;
};

// A TAB file whose first cell is empty keeps its columns in every reader: the blanks the line is
// trimmed of are never its separators.
TEST_F(ImportReadersTest, AnEmptyFirstCellOfATabFileKeepsTheColumns) {
  for (const TReaderRow& r : kReaders) {
    SCOPED_TRACE(r.sName);
    const std::string sError =
        (this->*r.import)(Header(r.sName, '\t') + "\tMartin\tParis\t75012\t4 avenue Daumesnil\t3\t\r\n", '\t');
    EXPECT_EQ(sError, "");
    EXPECT_EQ(FirstRow(r.sStored), "Martin|Paris|75012|4 avenue Daumesnil|3");
  }
}

// "Ligne N" is the line N a user finds in the file, its header being line 1, whichever reader
// refuses it; a record whose quoted cell runs over two lines is named by the line it starts on.
TEST_F(ImportReadersTest, ARefusedLineIsNamedByItsLineInTheFile) {
  for (const TReaderRow& r : kReaders) {
    SCOPED_TRACE(r.sName);
    const std::string sError = (this->*r.import)(Header(r.sName, ';') +
                                                     ";A;Paris;75012;\"1 rue\r\nHaute\";1\r\n"
                                                     ";B;Lyon;69001;2 rue Basse;beaucoup\r\n",
                                                 ';');
    EXPECT_EQ(sError,
              " Lignes 2 à 3 : lues comme un seul enregistrement, une cellule entre guillemets les réunit."
              " Ligne 4, colonne " +
                  NumberColumn(r.sName) + " : la valeur beaucoup " + r.sNotANumber);
  }
}

// A line the database refuses is named by its line in the file too.
TEST_F(ImportReadersTest, ALineTheDatabaseRefusesIsNamedByItsLineInTheFile) {
  const struct {
    const char* sName;
    TReader import;
    const char* sTable;
    const char* sError;
  } cases[] = {
      {"resources", &ImportReadersTest::Resources, "TBRESOURCE",
       " Ligne 3 : ressource 2 non enregistrée (disque plein)."},
      {"points of interest", &ImportReadersTest::POIs, "TBPOI", " Ligne 3 : point d'intérêt non enregistré."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    ExecScript(MainConnectionString, std::string("CREATE TEMP TRIGGER TR_REFUSE BEFORE INSERT ON ") + c.sTable +
                                         " WHEN (SELECT COUNT(*) FROM " + c.sTable +
                                         ") > 0 BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
    const std::string sError = (this->*c.import)(Header(c.sName, ';') +
                                                     ";A;Paris;75012;1 rue Haute;1\r\n"
                                                     ";B;Lyon;69001;2 rue Basse;2\r\n",
                                                 ';');
    ExecScript(MainConnectionString, "DROP TRIGGER TR_REFUSE;");
    EXPECT_EQ(sError, c.sError);
  }
}

}  // namespace
}  // namespace tarnivo
