#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/import_files.h"
#include "data/import_steps.h"
#include "data/select_client.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "planning/builders.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Answers scripted choices and records what the dialog was shown.
class TScriptedChooser : public TClientChooser {
public:
  TScriptedChooser() { previous_ = SetClientChooser(this); }
  ~TScriptedChooser() override { SetClientChooser(previous_); }
  int ChooseClient(const TSelectClientData& data, const TZYLArrayOfId& ids, const TSelectClientChoice& choice,
                   const TPlanifDb&) override {
    shown.push_back(data);
    shownIds.push_back(ids);
    lastChoice = choice;
    return iAnswer;
  }
  int iAnswer = kSelectNoClient;
  std::vector<TSelectClientData> shown;
  std::vector<TZYLArrayOfId> shownIds;
  TSelectClientChoice lastChoice;

private:
  TClientChooser* previous_ = nullptr;
};

struct TImportOptions {
  bool bLink = false, bUpdateDuration = false, bUpdateHours = false, bGroup = false, bAddDuration = false;
  double dDefaultDuration = 7;
};

// Monday 14 December 2026 and the Sunday after it.
const int kMonday = static_cast<int>(EncodeDate(2026, 12, 14));
const int kSunday = kMonday + 6;

class ImportStepFileTest : public test::DatabaseTest {
protected:
  TPlanifSimu PS;
  test::TFakeUserInterface ui;
  TScriptedChooser chooser;
  int iFirstDay = kMonday, iLastDay = kSunday;
  std::vector<std::string> ids;
  TResourceTourList pairs;

  ImportStepFileTest() {
    PS.iTicketId = 1;
    PS.sSeparator = ";";
    EXPECT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  }

  bool Import(const std::string& sBytes, const TImportOptions& o = {}, bool bCheckOnly = false) {
    PS.sSrcFileName = dir.file("etapes.csv");
    test::WriteFileBytes(PS.sSrcFileName, sBytes);
    return ImportStepFile(PS, iFirstDay, iLastDay, bCheckOnly, o.bLink, o.bUpdateDuration, o.bUpdateHours, o.bGroup,
                          o.bAddDuration, o.dDefaultDuration, sError, InseeConnectionString, MainPlanifDb(), &ids,
                          &pairs);
  }

  std::unique_ptr<TPlanifSimu> StoredPlanif() {
    auto stored = std::make_unique<TPlanifSimu>();
    stored->LoadFromDB(1, MainPlanifDb());
    return stored;
  }

  int StepCount() {
    TDbQuery q(MainConnectionString, "SELECT COUNT(*) FROM TBPLANIFDETAIL");
    q.Open();
    return q.Field(0).AsInteger();
  }

  TPlanifDetail Step(const std::string& sId) { return test::StoredStep(std::stoi(sId)); }

  static int AddClient(const std::string& sName, const std::string& sAddress, const std::string& sZip,
                       const std::string& sCity) {
    TClientDetail c;
    c.sName = sName;
    c.sAddress = sAddress;
    c.sCodePostal = sZip;
    c.sLocality = sCity;
    c.sCodePays = "F";
    c.dDuration = 25;
    c.dLati = 48.85;
    c.dLongi = 2.35;
    c.iGeocoded = 90;
    return c.InsertToDB(MainPlanifDb());
  }

  std::string sError;
};

TEST_F(ImportStepFileTest, EmptyFileAndHeaderOnlyFile) {
  EXPECT_FALSE(Import(""));
  EXPECT_EQ(sError, "Le fichier \"" + PS.sSrcFileName + "\" est vide");
  EXPECT_EQ(StoredPlanif()->iState, pssError);
  EXPECT_EQ(StoredPlanif()->sError, sError);

  ASSERT_TRUE(Import("NOM;CODE_POSTAL\r\n"));
  EXPECT_EQ(sError, "");
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iState, pssDataGeocoded);
  EXPECT_EQ(stored->iNbReaded, 0);
  EXPECT_EQ(stored->iInProgress, 100);
  EXPECT_EQ(iFirstDay, kMonday);
  EXPECT_EQ(iLastDay, kSunday);
}

TEST_F(ImportStepFileTest, UnreadableFileWritesNothing) {
  PS.sSrcFileName = dir.file("absent.csv");
  EXPECT_FALSE(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                              InseeConnectionString, MainPlanifDb()));
  EXPECT_NE(sError, "");
  EXPECT_EQ(StoredPlanif()->iState, pssCreated);
}

// The file handed over may lie in the watched folder: the import opens it once, refuses a link
// and anything but a regular file without waiting on it, and a file past the import's size or
// line count (a megabyte of blank lines is a million lines).
TEST_F(ImportStepFileTest, ALinkAFifoOrAnOversizedFileIsRefusedUnread) {
  test::WriteFileBytes(dir.file("ailleurs.csv"), "NOM\r\nA\r\n");
  std::filesystem::create_symlink(dir.file("ailleurs.csv"), dir.file("lien.csv"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.csv").c_str(), 0600), 0);
  // Sparse: as large as the limit allows, plus one byte.
  test::WriteFileBytes(dir.file("gros.csv"), "NOM\r\n");
  std::filesystem::resize_file(dir.file("gros.csv"), kImportMaxFileBytes + 1);
  test::WriteFileBytes(dir.file("vide.csv"), "NOM\r\n" + std::string(kImportMaxLines, '\n'));
  const struct {
    const char* sFile;
    std::string sError;
  } cases[] = {
      {"lien.csv", "it is a symbolic link"},
      {"fifo.csv", "not a regular file"},
      {"gros.csv",
       "Le fichier \"" + dir.file("gros.csv") + "\" est trop volumineux : une importation lit au plus 64 Mo."},
      {"vide.csv", "Le fichier \"" + dir.file("vide.csv") +
                       "\" compte trop de lignes : une importation lit au plus 1000000 lignes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sFile);
    PS.sSrcFileName = dir.file(c.sFile);
    EXPECT_FALSE(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                                InseeConnectionString, MainPlanifDb()));
    EXPECT_NE(sError.find(c.sError), std::string::npos) << sError;
    EXPECT_EQ(StepCount(), 0);
  }
}

TEST_F(ImportStepFileTest, HeaderCheckOnlyAndFailedHeaderImport) {
  // Check-only reads the header alone: the unreadable data line does not matter.
  EXPECT_TRUE(Import("CODE;RESOURCE_CODE\r\nA;V12\r\n", {}, true));
  EXPECT_EQ(sError, "");
  EXPECT_FALSE(Import("LABEL;PAYS\r\nA;F\r\n", {}, true));
  EXPECT_EQ(sError, "Champ NOM/CODE  non trouvé.");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(StoredPlanif()->iState, pssCreated);

  // Importing with that header is no success: the state and error say why, no row is written.
  EXPECT_TRUE(Import("LABEL;PAYS\r\nA;F\r\n"));
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iState, pssError);
  EXPECT_EQ(stored->sError, "Champ NOM/CODE  non trouvé.");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(ids.size(), 0u);
}

TEST_F(ImportStepFileTest, LineValuesDefaultsStatusAndDayRange) {
  ASSERT_TRUE(test::NewResource({.iId = 5})->InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(
      Import("CODE;LABEL;RESOURCE_CODE;TOUR_CODE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD;DATE_DEBUT;LATITUDE;LONGITUDE\r\n"
             "C1;;5;T1;15/12/2026;17/12/2026;19/12/2026 10:30;48,8;2.3\r\n"
             "\r\n"
             ";;-1;T1\r\n"
             "UN-CODE-BIEN-TROP-LONG-POUR-LA-COLONNE;Libellé;5;\r\n"
             "C5;Cinq;V12;T1\r\n"));
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids[1], "-1");  // the empty line
  EXPECT_EQ(ids[4], "-1");  // the resource code is no number
  EXPECT_EQ(PS.sError,
            " Ligne 6, colonne RESOURCE_CODE : la valeur V12 n'est pas un nombre entier."
            " 1 étape(s) déplacée(s) au 15/12/2026 : la date de leur colonne DATE_DEBUT tombait hors de leurs jours de "
            "validité.");

  const TPlanifDetail planned = Step(ids[0]);
  EXPECT_EQ(planned.sLabel, "C1");
  EXPECT_EQ(planned.sLastStatus, kStepStatusPlanned);
  EXPECT_EQ(planned.iStepOrder, 1);  // the first of its tour
  EXPECT_EQ(planned.iGeocoded, 100);
  EXPECT_DOUBLE_EQ(planned.dLati, 48.8);
  // The start after the latest date moves to the earliest day, keeping its time.
  EXPECT_DOUBLE_EQ(planned.dtStart, EncodeDateTime(2026, 12, 15, 10, 30, 0, 0));
  // Completion without a client: the default duration and the whole day.
  EXPECT_DOUBLE_EQ(planned.dDuration, 7);
  EXPECT_EQ(planned.iBeginSooner, 0);
  EXPECT_EQ(planned.iBeginLater, 1440);

  const TPlanifDetail noName = Step(ids[2]);
  EXPECT_EQ(noName.sLabel, "Etape003");
  EXPECT_EQ(noName.sLastStatus, kStepStatusCreated);
  EXPECT_EQ(noName.sTourCode, kUnplannedCode);
  EXPECT_EQ(noName.iStepOrder, -1);
  EXPECT_DOUBLE_EQ(noName.dtFrom, kMonday);
  EXPECT_DOUBLE_EQ(noName.dtStart, kMonday);

  const TPlanifDetail longCode = Step(ids[3]);
  EXPECT_EQ(longCode.sCode, "UN-CODE-BIEN-TROP-LO");
  EXPECT_EQ(longCode.sLabel, "Libellé");
  EXPECT_EQ(longCode.sResCode, kUnplannedCode);  // no tour code: unplanned

  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iNbReaded, 3);
  EXPECT_EQ(stored->iNbGeocoded, 1);
  EXPECT_EQ(stored->iState, pssToGeocode);
  EXPECT_EQ(iFirstDay, kMonday);
  EXPECT_EQ(iLastDay, kSunday);
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.GetItem(0)->sResCode, "5");
  EXPECT_EQ(pairs.GetItem(0)->sTourCode, "T1");
  EXPECT_EQ(pairs.GetItem(1)->sResCode, kUnplannedCode);
  EXPECT_EQ(pairs.GetItem(2), nullptr);
}

// A line without an order follows the steps of its tour on its day, the stored ones and the
// file's own before it; never its line number, nor the orders of the same codes on another day.
TEST_F(ImportStepFileTest, ALineWithoutAnOrderFollowsItsToursDay) {
  ASSERT_TRUE(test::NewResource({.iId = 5})->InsertToDB(MainPlanifDb()));
  const TDateTime dtMonday = kMonday;
  for (int i = 1; i <= 3; ++i)
    test::InsertStep({.iId = 100 + i,
                      .sRes = "5",
                      .sTour = "T1",
                      .iOrder = i,
                      .dtStart = dtMonday + 0.4 + i / 100.0,
                      .dtFrom = dtMonday,
                      .dtTo = dtMonday});
  for (int i = 1; i <= 5; ++i)  // the same codes on the Tuesday
    test::InsertStep({.iId = 200 + i,
                      .sRes = "5",
                      .sTour = "T1",
                      .iOrder = i,
                      .dtStart = dtMonday + 1.4 + i / 100.0,
                      .dtFrom = dtMonday + 1,
                      .dtTo = dtMonday + 1});
  const std::string sFile =
      "CODE;RESOURCE_CODE;TOUR_CODE;ORDRE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD;DATE_DEBUT\r\n"
      "A;5;T1;;14/12/2026;14/12/2026;14/12/2026 10:00\r\n"
      "B;5;T1;;14/12/2026;14/12/2026;14/12/2026 11:00\r\n"
      "C;5;T1;;15/12/2026;15/12/2026;15/12/2026 10:00\r\n"
      "D;5;T1;9;14/12/2026;14/12/2026;14/12/2026 12:00\r\n"
      "E;5;T1;;14/12/2026;14/12/2026;14/12/2026 13:00\r\n";
  struct Pass {
    std::vector<int> orders;
  };
  // Imported twice, as the watched folder may take a file again.
  for (const Pass& pass : {Pass{{4, 5, 6, 9, 10}}, Pass{{11, 12, 7, 9, 13}}}) {
    ids.clear();
    ASSERT_TRUE(Import(sFile));
    ASSERT_EQ(ids.size(), 5u);
    std::vector<int> orders;
    for (const std::string& sId : ids) orders.push_back(Step(sId).iStepOrder);
    EXPECT_EQ(orders, pass.orders);
  }
}

// A value outside what its field holds and its use needs is refused, the error naming its line
// and column, and its line creates nothing.
TEST_F(ImportStepFileTest, ValuesOutOfRangeAreRefusedByLineAndColumn) {
  const struct {
    const char* sColumn;
    const char* sValue;
    const char* sLimits;
  } cases[] = {
      {"QUANTITE", "-2147483648", "(-2147483647 à 2147483647)"},
      {"DUREE", "1e308", "(0 à 35791394)"},
      {"DURATION", "-5", "(0 à 35791394)"},
      {"HEURE_AU_PLUS_TOT", "2147483647", "(0 à 1440)"},
      {"AU_PLUS_TARD", "1441", "(0 à 1440)"},
      {"X_LAMBERT93", "1e308", "(-2147483647 à 2147483647)"},
      {"LATITUDE", "1e308", "(-90 à 90)"},
      {"LONGITUDE", "-200", "(-180 à 180)"},
      {"ORDRE", "2147483647", "(-1 à 1000000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sColumn);
    ids.clear();
    ASSERT_TRUE(
        Import(std::string("NOM;") + c.sColumn + ";Y_LAMBERT93\r\nA;1;6800000\r\nB;" + c.sValue + ";6800000\r\n"));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(StoredPlanif()->sError, std::string("Ligne 3, colonne ") + c.sColumn + " : la valeur " + c.sValue +
                                          " est hors des limites " + c.sLimits + ".");
    EXPECT_NE(ids[0], "-1");
    EXPECT_EQ(ids[1], "-1");
    EXPECT_EQ(StoredPlanif()->iNbReaded, 1);
  }
  EXPECT_EQ(StepCount(), static_cast<int>(std::size(cases)));
}

// A value given that cannot be read is refused as one out of range is: its line creates nothing
// and the planification's error names the line, the column, the value and why. The good lines
// are imported; a row of separators, as a spreadsheet writes an empty row, is a blank line.
TEST_F(ImportStepFileTest, UnreadableValuesRefuseTheirLine) {
  ASSERT_TRUE(test::NewResource({.iId = 5})->InsertToDB(MainPlanifDb()));
  const struct {
    const char* sColumn;
    const char* sGood;
    const char* sValue;
    const char* sWhy;
  } cases[] = {
      {"CODE_RESSOURCE", "5", "FN1", "n'est pas un nombre entier."},
      {"LATITUDE", "48.8", "abc", "n'est pas un nombre."},
      {"HEURE_AU_PLUS_TOT", "08:00", "25:99", "n'est pas une heure (hh:mm) ni un nombre de minutes."},
      {"QUANTITE", "3", "beaucoup", "n'est pas un nombre entier."},
      {"DUREE", "12", "abc", "n'est pas une durée (hh:mm ou minutes)."},
      {"ORDRE", "2", "premier", "n'est pas un nombre entier."},
      {"FLUX", "pickup", "livraison", "n'est ni un nombre, ni DELIVERY, ni PICKUP."},
      {"DATE", "15/12/2026", "2026-12-17", "n'est pas une date au format dd/mm/yyyy[ HH:nn[:ss]]."},
      {"DATE_AU_PLUS_TOT", "15/12/2026", "17.12.2026", "n'est pas une date au format dd/mm/yyyy[ HH:nn[:ss]]."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sColumn);
    ids.clear();
    const std::string sGood = c.sGood;
    ASSERT_TRUE(Import(std::string("NOM;CODE_TOURNEE;") + c.sColumn + "\r\nA;T1;" + sGood + "\r\n;;\r\nB;T1;" +
                       c.sValue + "\r\n;;;;;;;;\r\nC;T1;\r\n"));
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_NE(ids[0], "-1");
    EXPECT_EQ(ids[1], "-1");
    EXPECT_EQ(ids[2], "-1");
    EXPECT_EQ(ids[3], "-1");
    EXPECT_NE(ids[4], "-1");
    const auto stored = StoredPlanif();
    EXPECT_EQ(stored->sError, std::string("Ligne 4, colonne ") + c.sColumn + " : la valeur " + c.sValue + " " + c.sWhy);
    EXPECT_EQ(stored->iNbReaded, 2);
    EXPECT_EQ(Step(ids[4]).sLabel, "C");  // no "Etape" made of the rows of separators
  }
  EXPECT_EQ(StepCount(), 2 * static_cast<int>(std::size(cases)));
}

// A start the file gives outside its step's days is moved to the first of them, as it always
// was, and the report says how many were moved and to which day.
TEST_F(ImportStepFileTest, StartsMovedIntoTheirDaysAreCountedByDay) {
  iFirstDay = iLastDay = kMonday + 3;
  ASSERT_TRUE(
      Import("NOM;DATE\r\nA;18/12/2026 10:00\r\nB;17/12/2026 11:00\r\nC;16/12/2026\r\nD\r\n"
             "E;17/12/2026 09:00;\r\n"));
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_DOUBLE_EQ(Step(ids[0]).dtStart, kMonday + 3 + 10 / 24.0);
  EXPECT_DOUBLE_EQ(Step(ids[1]).dtStart, kMonday + 3 + 11 / 24.0);
  EXPECT_DOUBLE_EQ(Step(ids[2]).dtStart, kMonday + 3);
  EXPECT_EQ(StoredPlanif()->sError,
            "2 étape(s) déplacée(s) au 17/12/2026 : la date de leur colonne DATE tombait hors de leurs jours de "
            "validité.");
}

// A validity whose earliest day is after its latest is no validity: the line is refused with
// why, whether the file gave both dates or one of them falls outside the range the other takes.
TEST_F(ImportStepFileTest, AValidityThatEndsBeforeItBeginsRefusesItsLine) {
  iFirstDay = iLastDay = kMonday + 3;  // 17/12/2026
  const struct {
    const char* sName;
    const char* sColumns;
    const char* sValues;
    const char* sError;  // empty: the line is taken
  } cases[] = {
      {"both given", "DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD", "18/12/2026;17/12/2026",
       "Ligne 3 : la date au plus tôt 18/12/2026 est après la date au plus tard 17/12/2026."},
      {"earliest after the range", "DATE_AU_PLUS_TOT", "19/12/2026",
       "Ligne 3 : la date au plus tôt 19/12/2026 est après la date au plus tard 17/12/2026."},
      {"latest before the range", "DATE_AU_PLUS_TARD", "15/12/2026",
       "Ligne 3 : la date au plus tôt 17/12/2026 est après la date au plus tard 15/12/2026."},
      {"one day, hours reversed", "DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD", "18/12/2026 10:00;18/12/2026 08:00", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    ids.clear();
    TUnattendedImport unattended([](auto&&...) {});
    PS.sSrcFileName = dir.file("etapes.csv");
    test::WriteFileBytes(PS.sSrcFileName, std::string("NOM;") + c.sColumns + "\r\nA\r\nB;" + c.sValues + "\r\n");
    ASSERT_TRUE(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                               InseeConnectionString, MainPlanifDb(), &ids, nullptr, nullptr, &unattended));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], "-1");
    EXPECT_EQ(StoredPlanif()->sError, c.sError);
    EXPECT_EQ(unattended.aNotes[1], c.sError);
    EXPECT_EQ(ids[1] == "-1", *c.sError != '\0');
  }
}

// An unattended import says on the line whose start it moved what the file gave, why and where
// the step stands: that line differs from the file.
TEST_F(ImportStepFileTest, AnUnattendedImportNotesTheStartItMoved) {
  iFirstDay = iLastDay = kMonday + 3;
  PS.sSrcFileName = dir.file("etapes.csv");
  test::WriteFileBytes(PS.sSrcFileName, "NOM;DATE_DEBUT\r\nA;17/12/2026 09:00\r\nB;18/12/2026 10:00\r\nC\r\n");
  TUnattendedImport unattended([](auto&&...) {});
  ASSERT_TRUE(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                             InseeConnectionString, MainPlanifDb(), &ids, nullptr, nullptr, &unattended));
  ASSERT_EQ(unattended.aNotes.size(), 3u);
  EXPECT_EQ(unattended.aNotes[0], "");
  EXPECT_EQ(unattended.aNotes[1],
            "La date 18/12/2026 10:00 de la colonne DATE_DEBUT tombait hors des jours de validité de l'étape, du "
            "17/12/2026 au 17/12/2026 : l'étape est placée le 17/12/2026 10:00.");
  EXPECT_EQ(unattended.aNotes[2], "");  // no start given: nothing moved
  EXPECT_DOUBLE_EQ(Step(ids[1]).dtStart, kMonday + 3 + 10 / 24.0);
}

// A stray quote opens a cell that another line closes further down: the lines, each a record of
// the header's columns, stay the steps they are, and the quote is named.
TEST_F(ImportStepFileTest, AStrayQuoteDoesNotMergeWholeLines) {
  ASSERT_TRUE(
      Import("NOM;ADRESSE;LATITUDE;LONGITUDE\r\nA;\"Chez Paul;48.81;2.31\r\nB;Bureau;48.82;2.32\r\n"
             "C;Cave;48.83;2.33\r\nD;Ecran 24\";48.84;2.34\r\n"));
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(StepCount(), 4);
  EXPECT_DOUBLE_EQ(Step(ids[0]).dLati, 48.81);
  EXPECT_DOUBLE_EQ(Step(ids[3]).dLongi, 2.34);
  EXPECT_EQ(StoredPlanif()->sError, "Ligne 2 : guillemet non refermé, ligne lue telle quelle.");
}

// Grouped lines add up on 64 bits: a sum that no quantity can hold fails its line.
TEST_F(ImportStepFileTest, AGroupedSumPastAQuantityFailsItsLine) {
  ASSERT_TRUE(
      Import("NOM;NOM_RUE;CODE_POSTAL;LOCALITE;QUANTITE;FLUX\r\n"
             "Dupont;3 rue Haute;75011;Paris;2000000000;1\r\n"
             "Dupont;3 rue Haute;75011;Paris;2000000000;1\r\n",
             {.bLink = true, .bGroup = true}));
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[1], "-1");
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(Step(ids[0]).iQuantity, 2000000000);
  EXPECT_EQ(StoredPlanif()->sError,
            "Ligne 3, colonne QUANTITE : la valeur 4000000000 est hors des limites (-2147483647 à 2147483647).");
}

TEST_F(ImportStepFileTest, QuotedCellsKeepTheirSeparatorsAndLineBreaks) {
  ASSERT_TRUE(
      Import("NOM;LABEL;CODE_POSTAL;\"Livré; remis\";LOCALITE\r\n"
             "C1;\"Dupont; Fils\";75011;\"Remis au\r\ngardien\";Paris\r\n"
             "C2;\"Le \"\"Relais\"\"\";92100;;Clichy\r\n"));
  ASSERT_EQ(ids.size(), 2u);
  const TPlanifDetail first = Step(ids[0]);
  EXPECT_EQ(first.sLabel, "Dupont; Fils");
  EXPECT_EQ(first.sCodePostal, "75011");
  EXPECT_EQ(first.sCity, "Paris");
  const TPlanifDetail second = Step(ids[1]);
  EXPECT_EQ(second.sLabel, "Le  Relais");  // quotes become blanks, as in every step value
  EXPECT_EQ(second.sCity, "Clichy");
}

// A quote that no line closes within the header's columns merges nothing: each line is a step,
// and the planification's error names the line the quote opened on.
TEST_F(ImportStepFileTest, AStrayQuoteLeavesTheLinesAsTheyStand) {
  ASSERT_TRUE(Import("CODE;NOM\r\nA;\"Chez Paul\r\nB;Bureau\r\nC;Cave\r\nD;Ecran 24\";d\r\n"));
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(Step(ids[0]).sCode, "Chez Paul");
  EXPECT_EQ(Step(ids[3]).sCode, "Ecran 24");
  EXPECT_EQ(StoredPlanif()->sError, "Ligne 2 : guillemet non refermé, ligne lue telle quelle.");
}

TEST_F(ImportStepFileTest, DayRangeOutCoversTheStepsDays) {
  ASSERT_TRUE(
      Import("CODE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD\r\n"
             "A;16/12/2026;17/12/2026\r\n"
             "B;15/12/2026;18/12/2026 12:00\r\n"));
  EXPECT_EQ(iFirstDay, kMonday + 1);
  EXPECT_EQ(iLastDay, kMonday + 4);
}

TEST_F(ImportStepFileTest, DatesFollowTheWorkstationsShortDateFormat) {
  test::WriteFileBytes(dir.file("tarnivo.ini"), "[Regional]\r\nShortDateFormat=yyyy-mm-dd[ hh:nn]\r\n");
  ASSERT_TRUE(
      Import("CODE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD;DATE_DEBUT\r\n"
             "A;2026-12-16;2026-12-17;2026-12-16 09:15\r\n"
             "B;16/12/2026;17/12/2026\r\n"));
  const TPlanifDetail a = Step(ids[0]);
  EXPECT_DOUBLE_EQ(a.dtFrom, kMonday + 2);
  EXPECT_NEAR(a.dtStart, kMonday + 2 + 555 / 1440.0, 1e-9);
  // Dates of another format are unreadable: the line is refused.
  EXPECT_EQ(ids[1], "-1");
  EXPECT_EQ(
      StoredPlanif()->sError,
      "Ligne 3, colonne DATE_AU_PLUS_TOT : la valeur 16/12/2026 n'est pas une date au format yyyy-mm-dd[ hh:nn]."
      " Ligne 3, colonne DATE_AU_PLUS_TARD : la valeur 17/12/2026 n'est pas une date au format yyyy-mm-dd[ hh:nn].");
}

TEST_F(ImportStepFileTest, OneQuestionPerRunOfAnUnknownResource) {
  ASSERT_TRUE(test::NewResource({.iId = 5})->InsertToDB(MainPlanifDb()));
  ui.ScriptAnswers({true});
  ASSERT_TRUE(
      Import("CODE;RESOURCE_CODE;TOUR_CODE\r\n"
             "A;5;T1\r\n"
             "B;-1;-1\r\n"
             "C;9;T2\r\n"
             "D;9;T2\r\n"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("La ressource \"9\" n'existe pas. Voulez-vous continuer l'importation ?"),
            std::string::npos);
  ASSERT_EQ(ids.size(), 4u);
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    const TPlanifDetail s = Step(ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.sResCode, kUnplannedCode);
    EXPECT_EQ(s.sTourCode, kUnplannedCode);
    EXPECT_EQ(s.sLastStatus, kStepStatusCreated);
  }
  EXPECT_EQ(StoredPlanif()->iNbReaded, 4);
}

TEST_F(ImportStepFileTest, NoAtTheResourceQuestionStopsBeforeTheLine) {
  ui.ScriptAnswers({false});
  ASSERT_TRUE(
      Import("CODE;RESOURCE_CODE;TOUR_CODE\r\n"
             "A;-1;-1\r\n"
             "B;9;T2\r\n"
             "C;9;T2\r\n"));
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(ids.size(), 1u);
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iNbReaded, 1);
  EXPECT_EQ(stored->iInProgress, 100);
  EXPECT_EQ(stored->iState, pssToGeocode);
}

// Nobody answers an unattended import: the unknown vehicle's lines are kept unplanned, each line
// is noted, and what the caller records of it is stored with the rows or not at all.
TEST_F(ImportStepFileTest, AnUnattendedImportAsksNothingAndIsTakenWithItsRows) {
  PS.sSrcFileName = dir.file("etapes.csv");
  test::WriteFileBytes(PS.sSrcFileName, "CODE;RESOURCE_CODE;TOUR_CODE\r\nA;9;T2\r\n\r\nB;9;T2\r\n");
  std::vector<std::string> taken;
  TUnattendedImport refused(
      [&](const std::vector<std::string>& lIds, const TResourceTourList& p, const std::vector<std::string>&, int, int) {
        taken = lIds;
        EXPECT_EQ(p.Count(), 1);  // the unplanned pair
        throw std::runtime_error("disque plein");
      });
  EXPECT_THROW(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                              InseeConnectionString, MainPlanifDb(), &ids, nullptr, nullptr, &refused),
               std::runtime_error);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_EQ(StepCount(), 0);  // rolled back with what was taken

  std::vector<std::string> notesTaken;
  TUnattendedImport unattended([&](const std::vector<std::string>&, const TResourceTourList&,
                                   const std::vector<std::string>& aNotes, int, int) { notesTaken = aNotes; });
  ids.clear();
  ASSERT_TRUE(ImportStepFile(PS, iFirstDay, iLastDay, false, false, false, false, false, false, 0, sError,
                             InseeConnectionString, MainPlanifDb(), &ids, nullptr, nullptr, &unattended));
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_EQ(unattended.aNotes.size(), 3u);
  EXPECT_EQ(unattended.aNotes[0], "La ressource \"9\" n'existe pas : l'étape est importée non planifiée.");
  EXPECT_EQ(unattended.aNotes[1], "");
  EXPECT_EQ(unattended.aNotes[2], unattended.aNotes[0]);
  EXPECT_EQ(notesTaken, unattended.aNotes);  // what the caller records of each line
  EXPECT_EQ(Step(ids[2]).sResCode, kUnplannedCode);
  EXPECT_EQ(StepCount(), 2);
}

// Two lines of one client and days: the second joins the first.
struct TMergeCase {
  const char* sName;
  int iQty1, iFlux1, iQty2, iFlux2;
  bool bAddDuration;
  int iQuantity, iFlux;
  double dDuration;
};

class ImportStepMergeTest : public ImportStepFileTest, public ::testing::WithParamInterface<TMergeCase> {};

TEST_P(ImportStepMergeTest, QuantitiesFluxWindowAndDuration) {
  const TMergeCase& c = GetParam();
  const std::string sLine1 = "Dupont;3 rue Haute;75011;Paris;" + std::to_string(c.iQty1) + ";" +
                             std::to_string(c.iFlux1) + ";08:00;12:00;10;15/12/2026;15/12/2026\r\n";
  const std::string sLine2 = "Dupont;3 rue Haute;75011;Paris;" + std::to_string(c.iQty2) + ";" +
                             std::to_string(c.iFlux2) + ";09:00;11:30;20;15/12/2026;15/12/2026\r\n";
  ASSERT_TRUE(
      Import("NOM;NOM_RUE;CODE_POSTAL;LOCALITE;QUANTITE;FLUX;HEURE_AU_PLUS_TOT;HEURE_AU_PLUS_TARD;DUREE;"
             "DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD\r\n" +
                 sLine1 + sLine2,
             {.bLink = true, .bGroup = true, .bAddDuration = c.bAddDuration}));
  EXPECT_EQ(PS.sError, "");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(chooser.shown.empty());
  const TPlanifDetail merged = Step(ids[0]);
  EXPECT_EQ(merged.iQuantity, c.iQuantity);
  EXPECT_EQ(merged.iFlux, c.iFlux);
  EXPECT_EQ(merged.iBeginSooner, 540);
  EXPECT_EQ(merged.iBeginLater, 690);
  EXPECT_DOUBLE_EQ(merged.dDuration, c.dDuration);
  EXPECT_GT(merged.iClientId, 0);
  EXPECT_EQ(StoredPlanif()->iNbReaded, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportStepMergeTest,
                         ::testing::Values(TMergeCase{"TwoPickUps", 3, -1, 3, -1, false, 6, -1, 10},
                                           TMergeCase{"TwoDeliveries", 2, 1, 4, 1, true, 6, 1, 30},
                                           TMergeCase{"MorePickedUp", 3, 1, 5, -1, false, 2, -1, 10},
                                           TMergeCase{"MoreDelivered", 5, 1, 3, -1, false, 2, 1, 10}),
                         [](const auto& info) { return std::string(info.param.sName); });

TEST_F(ImportStepFileTest, ClientFoundByItsAliasTakesItsNameAndCompletes) {
  const int iClient = AddClient("Boulangerie Martin", "12 rue Oberkampf", "75011", "Paris");
  ASSERT_TRUE(
      AddClientAlias(iClient, ClientAliasKey("BOUL MARTIN", "12 r Oberkampf", "75011", "Paris"), MainPlanifDb()));
  ASSERT_TRUE(
      Import("NOM;NOM_RUE;CODE_POSTAL;LOCALITE;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD\r\n"
             "BOUL MARTIN;12 r Oberkampf;75011;Paris;15/12/2026;15/12/2026\r\n"
             "BOUL MARTIN;12 r Oberkampf;75011;Paris;19/12/2026;19/12/2026\r\n",
             {.bLink = true}));
  EXPECT_TRUE(chooser.shown.empty());
  const TPlanifDetail tuesday = Step(ids[0]);
  EXPECT_EQ(tuesday.iClientId, iClient);
  EXPECT_EQ(tuesday.sLabel, "Boulangerie Martin");
  EXPECT_DOUBLE_EQ(tuesday.dDuration, 25);
  EXPECT_EQ(tuesday.iBeginSooner, 480);  // the client's Tuesday
  EXPECT_EQ(tuesday.iBeginLater, 1080);
  EXPECT_DOUBLE_EQ(tuesday.dLati, 48.85);
  EXPECT_EQ(tuesday.iGeocoded, 90);
  const TPlanifDetail saturday = Step(ids[1]);
  EXPECT_EQ(saturday.iClientId, iClient);
  // Closed on Saturdays: 0 to 0, which reads back as the whole day.
  EXPECT_EQ(saturday.iBeginSooner, 0);
  EXPECT_EQ(saturday.iBeginLater, 1440);
  EXPECT_EQ(StoredPlanif()->iState, pssToGeocode);
}

TEST_F(ImportStepFileTest, DoubtfulNamesAskTheChooser) {
  const int iFirst = AddClient("Garage", "1 rue A", "75011", "Paris");
  const int iSecond = AddClient("Garage", "9 rue B", "92100", "Boulogne");
  const std::string sHeader = "NOM;NOM_RUE;CODE_POSTAL;LOCALITE\r\n";
  const std::string sLine = "Garage;5 rue C;75012;Paris\r\n";

  chooser.iAnswer = iSecond;
  ASSERT_TRUE(Import(sHeader + sLine + sLine, {.bLink = true}));
  ASSERT_EQ(chooser.shown.size(), 1u);  // the second line follows the first
  EXPECT_EQ(chooser.shown[0].sStepName, "Garage");
  EXPECT_EQ(chooser.shownIds[0], (TZYLArrayOfId{iFirst, iSecond}));
  EXPECT_EQ(chooser.lastChoice.selected, (std::vector<bool>{true, false}));  // the rows of Paris
  EXPECT_EQ(Step(ids[0]).iClientId, iSecond);
  EXPECT_EQ(Step(ids[1]).iClientId, iSecond);

  // No client for the name: nothing attached and no client made.
  chooser.iAnswer = kSelectNoClient;
  ids.clear();
  ASSERT_TRUE(Import(sHeader + sLine + sLine, {.bLink = true}));
  EXPECT_EQ(chooser.shown.size(), 2u);
  EXPECT_EQ(Step(ids[0]).iClientId, -1);
  EXPECT_EQ(Step(ids[1]).iClientId, -1);

  // A new client: made once from the first line, the second line joins it.
  chooser.iAnswer = kSelectNewClient;
  ids.clear();
  ASSERT_TRUE(Import(sHeader + sLine + sLine, {.bLink = true, .dDefaultDuration = 12}));
  const int iNew = Step(ids[0]).iClientId;
  EXPECT_GT(iNew, iSecond);
  EXPECT_EQ(Step(ids[1]).iClientId, iNew);
  TClientDetail made;
  ASSERT_TRUE(made.LoadFromDB(iNew, MainPlanifDb()));
  EXPECT_EQ(made.sName, "Garage");
  EXPECT_DOUBLE_EQ(made.dDuration, 12);  // never the "not given" -1
}

TEST_F(ImportStepFileTest, ClientTakesTheStepsDurationAndHours) {
  const int iClient = AddClient("Pharmacie", "2 place Nation", "75012", "Paris");
  ASSERT_TRUE(
      Import("NOM;NOM_RUE;CODE_POSTAL;LOCALITE;DUREE;HEURE_AU_PLUS_TOT;HEURE_AU_PLUS_TARD;"
             "DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD\r\n"
             "Pharmacie;2 place Nation;75012;Paris;01:30;09:00;;15/12/2026;20/12/2026\r\n",
             {.bLink = true, .bUpdateDuration = true, .bUpdateHours = true}));
  TClientDetail c;
  ASSERT_TRUE(c.LoadFromDB(iClient, MainPlanifDb()));
  EXPECT_DOUBLE_EQ(c.dDuration, 90);
  // Tuesday to Sunday open at 09:00, except the closed days (opening 0); closings untouched
  // since the step gave none; Monday lies outside the step's days.
  EXPECT_EQ(c.iOpen1, 480);
  for (int iOpen : {c.iOpen2, c.iOpen3, c.iOpen4, c.iOpen5}) EXPECT_EQ(iOpen, 540);
  EXPECT_EQ(c.iOpen6, 0);
  EXPECT_EQ(c.iClose2, 1080);
  const TPlanifDetail s = Step(ids[0]);
  EXPECT_EQ(s.iBeginSooner, 540);
  EXPECT_EQ(s.iBeginLater, 1080);  // the client's Tuesday closing
}

TEST(ResourceTourListTest, PairsOnceInOrder) {
  TResourceTourList list;
  EXPECT_EQ(list.AddItem("5", "T1"), 0);
  EXPECT_EQ(list.AddItem("5", "t1"), 1);  // case-sensitive
  EXPECT_EQ(list.AddItem("5", "T1"), -1);
  EXPECT_EQ(list.AddItem("", "T1"), -1);
  EXPECT_EQ(list.AddItem("6", ""), -1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ItemExist("5", "t1"), list.GetItem(1));
  EXPECT_EQ(list.ItemExist("6", "T1"), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

}  // namespace
}  // namespace tarnivo
