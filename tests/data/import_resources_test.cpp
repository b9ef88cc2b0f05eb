#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Commun/connection_strings.h"
#include "data/import_resources.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "test_support.h"

namespace tarnivo {
namespace {

class ImportResourceFileTest : public test::DatabaseTest {
protected:
  TPlanifSimu PS;

  ImportResourceFileTest() {
    PS.iTicketId = 1;
    PS.sSeparator = ";";
    EXPECT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  }

  // Writes the file (Windows-1252 bytes as given) and imports it.
  bool Import(const std::string& sBytes, bool bCheckOnly, std::string& sError) {
    PS.sSrcResourceFileName = dir.file("ressources.csv");
    test::WriteFileBytes(PS.sSrcResourceFileName, sBytes);
    return ImportResourceFile(PS, bCheckOnly, sError, nullptr, InseeConnectionString, MainPlanifDb());
  }

  std::unique_ptr<TResourceList> Stored() {
    auto list = std::make_unique<TResourceList>();
    list->LoadFromDB(1, 0, false, MainPlanifDb());
    return list;
  }

  std::unique_ptr<TPlanifSimu> StoredPlanif() {
    auto stored = std::make_unique<TPlanifSimu>();
    stored->LoadFromDB(1, MainPlanifDb());
    return stored;
  }
};

TEST_F(ImportResourceFileTest, OneResourceANumberPerLineWithHoursOnEveryDay) {
  std::string sError = "stale";
  ASSERT_TRUE(
      Import("NOM;CODE_POSTAL;LOCALITE;DEBUT;FIN;CAPACITE\r\n"
             "Camion 1;75011;Paris;7:30;17:00;12\r\n"
             "\r\n"
             "Camion '3';\"92100\";Boulogne\r\n",
             false, sError));
  EXPECT_EQ(sError, "");
  const auto list = Stored();
  ASSERT_EQ(list->Count(), 2);
  const TResourceDetail& r1 = *list->Item(0);
  const TResourceDetail& r3 = *list->Item(1);
  EXPECT_EQ(r1.iId, 1);
  EXPECT_EQ(r3.iId, 3);  // the empty line keeps its number
  EXPECT_EQ(r1.sLabel, "Camion 1");
  EXPECT_EQ(r3.sLabel.substr(0, 9), "Camion  3");  // quotes: the double one dropped, single ones blanked
  EXPECT_EQ(r3.sCodePostal, "92100");
  EXPECT_EQ(r1.iCapacity, 12);
  EXPECT_EQ(r1.sCodePays, "F");
  for (int iDay = 1; iDay <= 7; ++iDay) {
    SCOPED_TRACE(iDay);
    EXPECT_EQ(r1.GetDayBegin(iDay), 450);
    EXPECT_EQ(r1.GetDayEnd(iDay), 1020);
    EXPECT_EQ(r3.GetDayBegin(iDay), 0);
    EXPECT_EQ(r3.GetDayEnd(iDay), 1439);
    EXPECT_EQ(r3.GetBreakLength(iDay), 0);
  }
  // Each destination is its own starting point.
  for (const TResourceDetail* r : {&r1, &r3}) {
    EXPECT_EQ(r->iIsSameDepDest, 1);
    EXPECT_EQ(r->sDestCity, r->sCity);
    EXPECT_EQ(r->sDestCodePostal, r->sCodePostal);
    EXPECT_EQ(r->iGeocoded, 0);
  }
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iNbReaded, 2);
  EXPECT_EQ(stored->iNbGeocoded, 0);
  EXPECT_EQ(stored->iInProgress, 100);
  EXPECT_EQ(stored->iState, pssToGeocode);
}

TEST_F(ImportResourceFileTest, PositionsFromTheFileAndFreeDataColumns) {
  std::string sError;
  ASSERT_TRUE(
      Import("NOM;CODE_POSTAL;TEL;LATITUDE;LONGITUDE;Email\r\n"
             "Camion 1;75011;0102030405;48,85;2.38;a@b.fr\r\n"
             "Camion 2;75012;0605040302;48.84;2.39\r\n",
             false, sError));
  EXPECT_EQ(PS.sDataUser, "TEL;EMAIL");
  const auto list = Stored();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Item(0)->sDataUser, "0102030405;a@b.fr");
  EXPECT_EQ(list->Item(1)->sDataUser, "0605040302;");
  EXPECT_DOUBLE_EQ(list->Item(0)->dLati, 48.85);
  EXPECT_DOUBLE_EQ(list->Item(0)->dDestLongi, 2.38);
  EXPECT_EQ(list->Item(0)->iGeocoded, 100);
  EXPECT_EQ(list->Item(0)->iDestGeocoded, 100);
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iNbGeocoded, 2);
  EXPECT_EQ(stored->iState, pssDataGeocoded);
  EXPECT_EQ(stored->sDataUser, "TEL;EMAIL");
}

// A value outside its limits (hours outside a day, a capacity below 0, a coordinate off the
// earth, instead of 1e308 stored as a place found) or that cannot be read is refused by line and
// column, and its line makes no resource: the next lines keep their numbers, and a blank line or
// a row of separators is skipped as it always was.
TEST_F(ImportResourceFileTest, ARefusedValueRefusesItsResource) {
  std::string sError;
  ASSERT_TRUE(
      Import("NOM;LOCALITE;DEBUT;FIN;CAPACITE;LATITUDE;LONGITUDE\r\n"
             "Camion;Paris;2147483647;1500;-1;;\r\n"
             "Benne;Paris;;;;1e308;-180.5\r\n"
             ";;;;;;\r\n"
             "Fourgon;Paris;7h;17:00;beaucoup;abc;2.35\r\n"
             "Porteur;Paris;07:30;17:00;12;48.85;2.35\r\n",
             false, sError));
  EXPECT_EQ(StoredPlanif()->sError,
            "Ligne 2, colonne DEBUT : la valeur 2147483647 est hors des limites (0 à 1440)."
            " Ligne 2, colonne FIN : la valeur 1500 est hors des limites (0 à 1440)."
            " Ligne 2, colonne CAPACITE : la valeur -1 est hors des limites (0 à 2147483647)."
            " Ligne 3, colonne LATITUDE : la valeur 1e308 est hors des limites (-90 à 90)."
            " Ligne 3, colonne LONGITUDE : la valeur -180.5 est hors des limites (-180 à 180)."
            " Ligne 5, colonne DEBUT : la valeur 7h n'est pas une heure (hh:mm) ni un nombre de minutes."
            " Ligne 5, colonne CAPACITE : la valeur beaucoup n'est pas un nombre entier."
            " Ligne 5, colonne LATITUDE : la valeur abc n'est pas un nombre.");
  const auto list = Stored();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Item(0)->iId, 5);
  EXPECT_EQ(list->Item(0)->iBegin, 450);
  EXPECT_EQ(list->Item(0)->iCapacity, 12);
  EXPECT_EQ(StoredPlanif()->iNbReaded, 1);
}

TEST_F(ImportResourceFileTest, HeaderErrorsAndCheckOnly) {
  std::string sError;
  EXPECT_TRUE(Import("NOM;LOCALITE\r\nCamion;Paris\r\n", true, sError));
  EXPECT_EQ(sError, "");
  EXPECT_FALSE(Import("NOM;CP;VILLE\r\nCamion;75011;Paris\r\n", true, sError));
  EXPECT_EQ(sError, "Champ CODE_POSTAL CODE_INSEE LOCALITE  non trouvé.");
  EXPECT_EQ(StoredPlanif()->iState, pssCreated);  // check-only writes nothing

  EXPECT_TRUE(Import("LIBELLE;ADRESSE\r\nCamion;rue\r\n", false, sError));
  EXPECT_EQ(Stored()->Count(), 0);
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iState, pssError);
  EXPECT_EQ(stored->sError, "Champs NOM CODE_POSTAL CODE_INSEE LOCALITE  non trouvés.");
}

// The run's resources and its state go to the database the import is handed, not to the
// process's main one.
TEST_F(ImportResourceFileTest, TheResourcesGoToTheDatabaseTheImportIsHanded) {
  const TPlanifDb other{test::MakeTempDatabase(dir, "main.sql", "OTHER.MDB")};
  ASSERT_TRUE(PS.InsertIntoDB(other));
  PS.sSrcResourceFileName = dir.file("ressources.csv");
  test::WriteFileBytes(PS.sSrcResourceFileName, "NOM;LOCALITE;CAPACITE\r\nCamion 1;Paris;12\r\n");
  std::string sError;
  ASSERT_TRUE(ImportResourceFile(PS, false, sError, nullptr, InseeConnectionString, other));
  TResourceList stored;
  stored.LoadFromDB(1, 0, false, other);
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.Item(0)->sLabel, "Camion 1");
  EXPECT_EQ(Stored()->Count(), 0);
  TPlanifSimu run;
  ASSERT_TRUE(run.LoadFromDB(1, other));
  EXPECT_EQ(run.iNbReaded, 1);
  EXPECT_EQ(StoredPlanif()->iNbReaded, 0);
}

TEST_F(ImportResourceFileTest, EmptyFile) {
  std::string sError;
  EXPECT_FALSE(Import("", false, sError));
  EXPECT_EQ(sError, "Le fichier \"" + PS.sSrcResourceFileName + "\" est vide");
  EXPECT_EQ(StoredPlanif()->iState, pssError);
}

// Vehicle 1 of the run, kept from before the file, with a destination of its own.
TResourceDetail HeldVehicle(const char* sLabel, const char* sCity, const char* sDestCity, double dDestLati,
                            double dDestLongi) {
  TResourceDetail held;
  held.iTicketId = 1;
  held.iId = 1;
  held.sLabel = sLabel;
  held.sCodePays = "F";
  held.sCity = sCity;
  held.iIsSameDepDest = 0;
  held.sDestCity = sDestCity;
  held.dDestLati = dDestLati;
  held.dDestLongi = dDestLongi;
  held.iDestGeocoded = 100;
  return held;
}

// Line K is resource K of the run: a resource the run holds is updated with what the file says
// and keeps what no file can say; a new number is added; a line the database refuses says why.
TEST_F(ImportResourceFileTest, ALineOfAResourceTheRunHoldsUpdatesIt) {
  TResourceDetail held = HeldVehicle("Fourgon 1", "Paris", "Rungis", 48.75, 2.35);  // Paris: where line 1 leaves it
  held.sProfilName = "PL";
  held.iBreakLength3 = 45;
  ASSERT_TRUE(held.InsertToDB(MainPlanifDb()));
  ExecScript(MainConnectionString,
             "CREATE TEMP TRIGGER TR_REFUSE BEFORE INSERT ON TBRESOURCE WHEN NEW.RESID=3 "
             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
  std::string sError;
  TResourceImportCounts counts;
  PS.sSrcResourceFileName = dir.file("ressources.csv");
  test::WriteFileBytes(PS.sSrcResourceFileName,
                       "NOM;LOCALITE;CAPACITE\r\nCamion 1 bis;Paris;12\r\nCamion 2;Lyon;8\r\nCamion 3;Lille;5\r\n");
  ASSERT_TRUE(ImportResourceFile(PS, false, sError, &counts, InseeConnectionString, MainPlanifDb()));
  ExecScript(MainConnectionString, "DROP TRIGGER TR_REFUSE;");
  EXPECT_EQ(counts.iAdded, 1);
  EXPECT_EQ(counts.iUpdated, 1);
  const auto stored = StoredPlanif();
  EXPECT_EQ(stored->iNbReaded, 2);
  EXPECT_EQ(stored->sError, "Ligne 4 : ressource 3 non enregistrée (disque plein).");
  const auto list = Stored();
  ASSERT_EQ(list->Count(), 2);
  const TResourceDetail& r1 = *list->GetItemById(1);
  EXPECT_EQ(r1.sLabel, "Camion 1 bis");
  EXPECT_EQ(r1.sCity, "Paris");
  EXPECT_EQ(r1.iCapacity, 12);
  EXPECT_EQ(r1.sProfilName, "PL");
  EXPECT_EQ(r1.iBreakLength3, 45);
  EXPECT_EQ(r1.iIsSameDepDest, 0);
  EXPECT_EQ(r1.sDestCity, "Rungis");
  EXPECT_EQ(r1.dDestLati, 48.75);
  const TResourceDetail& r2 = *list->GetItemById(2);
  EXPECT_EQ(r2.sLabel, "Camion 2");
  EXPECT_EQ(r2.sDestCity, "Lyon");  // a new resource ends where it starts
}

// A line the database refuses is named with the database's own reason for that write, whether
// it adds or updates a resource: not with the log's newest row, which holds another failure when
// the log itself cannot be written.
TEST_F(ImportResourceFileTest, ARefusedLineSaysWhyFromItsWriteNotFromTheLog) {
  const struct {
    const char* sName;
    const char* sTrigger;
    const char* sReport;
  } cases[] = {
      {"added", "BEFORE INSERT ON TBRESOURCE", "Ligne 3 : ressource 2 non enregistrée (disque plein)."},
      {"updated", "BEFORE UPDATE ON TBRESOURCE", "Ligne 2 : ressource 1 non enregistrée (disque plein)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    ExecScript(MainConnectionString, "DELETE FROM TBRESOURCE;");
    ASSERT_TRUE(HeldVehicle("Fourgon 1", "Paris", "Rungis", 48.75, 2.35).InsertToDB(MainPlanifDb()));
    ExecScript(MainConnectionString,
               std::string("INSERT INTO TBS_LOG (LOGERRORDETAIL) VALUES ('ancienne erreur [SELECT 1]');"
                           "CREATE TEMP TRIGGER TR_NO_LOG BEFORE INSERT ON TBS_LOG "
                           "BEGIN SELECT RAISE(ABORT, 'journal plein'); END;"
                           "CREATE TEMP TRIGGER TR_REFUSE ") +
                   c.sTrigger + " BEGIN SELECT RAISE(ABORT, 'disque plein'); END;");
    std::string sError;
    ASSERT_TRUE(Import("NOM;LOCALITE\r\nCamion 1;Paris\r\nCamion 2;Lyon\r\n", false, sError));
    ExecScript(MainConnectionString, "DROP TRIGGER TR_REFUSE; DROP TRIGGER TR_NO_LOG;");
    EXPECT_EQ(StoredPlanif()->sError, c.sReport);
  }
}

// A line that moves a vehicle of the run elsewhere without giving a destination: it returns to
// its new origin, as a new vehicle of that line would, and the report names it with the tours
// its new capacity no longer holds.
TEST_F(ImportResourceFileTest, AVehicleMovedElsewhereReturnsToItsNewOrigin) {
  TResourceDetail held = HeldVehicle("Camion Sud", "Rungis", "Saint-Denis", 48.936, 2.357);
  held.iCapacity = 120;
  ASSERT_TRUE(held.InsertToDB(MainPlanifDb()));
  const TDateTime dtDay = EncodeDate(2026, 12, 17);
  for (int i : {1, 2, 3}) {
    test::TStepSpec s;
    s.iId = i;
    s.sRes = "1";
    s.sTour = i < 3 ? "T1" : "T2";
    s.iOrder = i;
    s.iQuantity = 50;
    s.dtStart = dtDay + 0.4;
    test::InsertStep(s);
  }
  std::string sError;
  TResourceImportCounts counts;
  PS.sSrcResourceFileName = dir.file("ressources.csv");
  test::WriteFileBytes(PS.sSrcResourceFileName, "NOM;LOCALITE;CAPACITE\r\nCamion Ouest;Boulogne;80\r\n");
  ASSERT_TRUE(ImportResourceFile(PS, false, sError, &counts, InseeConnectionString, MainPlanifDb()));
  const auto list = Stored();
  const TResourceDetail& r = *list->GetItemById(1);
  EXPECT_EQ(r.iIsSameDepDest, 1);
  EXPECT_EQ(r.sDestCity, "Boulogne");
  EXPECT_EQ(r.dDestLati, r.dLati);
  ASSERT_EQ(counts.aUpdated.size(), 1u);
  EXPECT_EQ(counts.aUpdated[0].sOldLabel, "Camion Sud");
  EXPECT_EQ(counts.aUpdated[0].sNewLabel, "Camion Ouest");
  EXPECT_EQ(counts.aUpdated[0].aToursOverCapacity, std::vector<std::string>{"T1 17/12/2026 (100)"});
}

}  // namespace
}  // namespace tarnivo
