/*
 * Checks the export of a planning as delimited, ITN and OV2 files, together with the helpers that
 * format numbers, name files, read the zone option and build single records. The plain tests call
 * a helper and compare its result. PlanifExportTest stores a simulation and its steps and events
 * in the test database, runs a writer on PS, then compares the bytes found in a temporary folder
 * and the state loaded back from the database. A writer looks at the state in PS before it writes,
 * so a test that exports again after a failure first sets that state back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Commun/u_zyl_zone.h"
#include "data/import_files.h"
#include "data/planif_export.h"
#include "fakes/standard_csv.h"
#include "fakes/ui_fake.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// The precision counts significant digits, and the result is then padded to the asked decimals.
// 45.1234567 at 8 digits would keep six decimals, so the limit of 5 wins; 1234.567 at 5 digits is
// 1234.6, written 1234.60. A negative value that rounds to zero keeps its sign.
TEST(FormatFixedTest, RoundsToWhicheverOfPrecisionAndDecimalsKeepsFewerDigits) {
  const struct {
    double d;
    int iPrecision, iDecimals;
    const char* sExpected;
  } cases[] = {
      {45.1234567, 8, 5, "45.12346"},  // decimals decide
      {1234.567, 5, 2, "1234.60"},     // precision decides, trailing zero kept
      {123456.789, 5, 2, "123460.00"},
      {2.3456789, 8, 5, "2.34568"},
      {-91, 8, 5, "-91.00000"},
      {-0.000004, 8, 5, "-0.00000"},
      {0, 5, 2, "0.00"},
      {15, 5, 2, "15.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.d, c.iPrecision, c.iDecimals), c.sExpected) << c.d;
}

TEST(ExportNamesTest, ItnNamesReplaceOnlyTheFinalExtension) {
  EXPECT_EQ(ItnFileName("/x/Tournees_20240110.itn", "_T1"), "/x/Tournees_20240110_T1.itn");
  // The extension is matched whatever its case and comes out in lower case.
  EXPECT_EQ(ItnFileName("/x/a.ITN", "_T1"), "/x/a_T1.itn");
  EXPECT_EQ(ItnFileName("/x/a.itn.itn", "_T1"), "/x/a.itn_T1.itn");
  // The name itself has no extension here: the .itn of the folder must stay, and the suffix goes
  // at the end.
  EXPECT_EQ(ItnFileName("/x.itn/a", "_T1"), "/x.itn/a_T1.itn");
}

TEST(ExportNamesTest, DefaultNameAndExtensionOfTheChosenFilter) {
  const int iDay = static_cast<int>(EncodeDate(2024, 1, 10));
  EXPECT_EQ(ExportDefaultFileName(iDay, iDay), "Tournees_20240110");
  // Equal days give one date; otherwise the last day follows the first.
  EXPECT_EQ(ExportDefaultFileName(iDay, iDay + 2), "Tournees_20240110_20240112");
  // The dot in the folder's name is not an extension, so the filter's is added; in the next case
  // .dat is one and is kept, though the filter is CSV.
  EXPECT_EQ(ExportFileWithExtension("/a.b/export", ekOv2), "/a.b/export.ov2");
  EXPECT_EQ(ExportFileWithExtension("/a/export.dat", ekCsv), "/a/export.dat");
  // A name's extension names the format when it is one of those offered.
  for (const auto& [sFile, chosen, expected] :
       {std::tuple{"/a/tours.kml", ekCsv, ekKml}, std::tuple{"/a/tours.ITN", ekTxt, ekItn},
        std::tuple{"/a/tours.txt", ekCsv, ekTxt}, std::tuple{"/a/tours.dat", ekOv2, ekOv2},
        std::tuple{"/a.kml/tours", ekCsv, ekCsv}, std::tuple{"/a/tours", ekItn, ekItn}})
    EXPECT_EQ(ExportKindOfFile(sFile, chosen), expected) << sFile;
}

TEST(ExportZoneTest, OptionFieldGivesTheZoneRecord) {
  EXPECT_EQ(ExportZoneFilter(""), nullptr);
  EXPECT_EQ(ExportZoneFilter("IDZONE="), nullptr);          // not longer than 7 characters
  EXPECT_EQ(ExportZoneFilter("X=1;IDZONE=2,75"), nullptr);  // only the first field counts
  // Blanks around the field are dropped and the field ends at the semicolon. The 2 gives the type,
  // 75 and b the first two values, and the third takes all that is left, its comma included.
  const auto zone = ExportZoneFilter(" IDZONE=2,75,b,c,d ;rest");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->iType, tsDepartement);
  EXPECT_EQ(zone->sValue1, "75");
  EXPECT_EQ(zone->sValue2, "b");
  EXPECT_EQ(zone->sValue3, "c,d");
  EXPECT_EQ(zone->sCode, "");
}

// Steps of tours T1 (two), T2 (one) and one unplanned step, with events.
class PlanifExportTest : public test::DatabaseTest {
protected:
  // Handed to each writer as it stands in memory; tests change its state, separator or zone option
  // here without storing them again.
  TPlanifSimu PS;
  test::TFakeUserInterface ui;
  const TDateTime dtDay = EncodeDate(2024, 3, 5);

  PlanifExportTest() {
    PS.iTicketId = 1;
    PS.iState = pssDataGeocoded;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(PS.InsertIntoDB(MainPlanifDb()));
  }

  // Derives what the expected files show: step 1 has code C1 and starts at 08:01, and the zip
  // 75011 gives the city Ville75011. The id is also the minute of the start, so it has to stay
  // below 60.
  void AddStep(int iId, const std::string& sRes, const std::string& sTour, int iOrder, const std::string& sLabel,
               const std::string& sZip, double dLati, double dLongi, const std::string& sNum = "",
               const std::string& sAddress = "", int iGeocoded = 90) {
    test::TStepSpec spec;
    spec.iId = iId;
    spec.sCode = "C" + std::to_string(iId);
    spec.sLabel = sLabel;
    spec.sRes = sRes;
    spec.sTour = sTour;
    spec.iOrder = iOrder;
    spec.dLati = dLati;
    spec.dLongi = dLongi;
    spec.iGeocoded = iGeocoded;
    spec.dDuration = 12.5;
    spec.iQuantity = 3;
    // Resource -1 makes an unplanned step, which has no start (written "-" in the delimited file)
    // and the status of a step only created.
    spec.dtStart = sRes == "-1" ? 0 : dtDay + EncodeTime(8, iId, 0, 0);
    spec.dtFrom = dtDay;
    spec.dtTo = dtDay + 1;
    spec.sStatus = sRes == "-1" ? kStepStatusCreated : kStepStatusPlanned;
    TPlanifDetail s = test::MakeStep(spec);
    s.sCodePays = "F";
    s.sCodePostal = sZip;
    s.sCity = "Ville" + sZip;
    s.sNumAddress = sNum;
    s.sAddress = sAddress;
    ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  }

  // The status picks the export column and the user status is what its cell shows; an empty user
  // status shows as 1.
  void AddEvent(int iStepId, const std::string& sStatus, const std::string& sUserStatus) {
    TPlanifAction a;
    a.iStepId = iStepId;
    a.sStatus = sStatus;
    a.sUserStatus = sUserStatus;
    ASSERT_TRUE(a.InsertToDB(MainPlanifDb()));
  }

  // All three steps belong to resource 2. Two zips start with 75 and one with 92, on which the
  // zone test relies, and each label is 8 bytes long once written, which fixes the OV2 sizes.
  void AddTours() {
    AddStep(1, "2", "T1", 1, "Client é", "75011", 48.856601, 2.3456789, "12", "rue A");
    AddStep(2, "2", "T1", 2, "Client B", "92100", 48.8, 2.2);
    AddStep(3, "2", "T2", 1, "Client C", "75002", 48.87, 2.34, "", "rue C");
    AddEvent(1, "Livré", "");
    AddEvent(3, "Refusé", "Absent");
  }

  // Loads a new object from the database, so a test sees what the writer stored and not what it
  // left in PS.
  std::unique_ptr<TPlanifSimu> Stored() {
    auto s = std::make_unique<TPlanifSimu>();
    s->LoadFromDB(1, MainPlanifDb());
    return s;
  }

  std::string Bytes(const std::string& sName) { return test::ReadFileBytes(dir.file(sName)); }
};

TEST_F(PlanifExportTest, DelimitedFileWithStatusColumnsAndItsNavigationFile) {
  AddTours();
  PS.sSeparator = ";";
  // Each status gives a column between the fixed 19 and the closing CODE. Step 1 shows 1 under the
  // first, step 3 shows Absent under the second, and step 2, without events, has both cells empty.
  ASSERT_TRUE(ExportPlanifFile(PS, dir.file("out.csv"), {"Livré", "Refusé"}, dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_EQ(Bytes("out.csv"),
            "NOM;LABEL;PAYS;CODE_POSTAL;CODE_INSEE;LOCALITE;NOM_RUE;NUM_RUE;LATITUDE;LONGITUDE;QUALITE;DUREE;"
            "QUANTITE;CODE_RESSOURCE;CODE_TOURNEE;ORDRE;DATE_DEBUT;DATE_AU_PLUS_TOT;DATE_AU_PLUS_TARD;Livr\xE9;"
            "Refus\xE9;CODE\r\n"
            "C1;Client \xE9;F;75011;;Ville75011;rue A;12;48.85660;2.34568;90;12.50;3;2;T1;1;05/03/2024 08:01;"
            "05/03/2024 00:00;06/03/2024 00:00;1;;C1\r\n"
            "C2;Client B;F;92100;;Ville92100;;;48.80000;2.20000;90;12.50;3;2;T1;2;05/03/2024 08:02;"
            "05/03/2024 00:00;06/03/2024 00:00;;;C2\r\n"
            "C3;Client C;F;75002;;Ville75002;rue C;;48.87000;2.34000;90;12.50;3;2;T2;1;05/03/2024 08:03;"
            "05/03/2024 00:00;06/03/2024 00:00;;Absent;C3\r\n");
  // The navigation file takes its name from the chosen one. It uses commas whatever separator PS
  // has, gives the label twice and puts longitude before latitude.
  EXPECT_EQ(Bytes("out_nav.CSV"),
            "\"Client \xE9\",\"Client \xE9\",2.34568,48.85660,,,,\r\n"
            "\"Client B\",\"Client B\",2.20000,48.80000,,,,\r\n"
            "\"Client C\",\"Client C\",2.34000,48.87000,,,,\r\n");
  const auto s = Stored();
  EXPECT_EQ(s->iState, pssDataExported);
  EXPECT_EQ(s->iInProgress, 100);
}

TEST_F(PlanifExportTest, CellsHoldingTheSeparatorAQuoteOrALineBreakAreQuotedAndReadBackWhole) {
  AddStep(1, "2", "T1", 1, "Dupont; Fils", "75011", 48.8, 2.3);
  AddEvent(1, "Livré; remis", "Remis au \"gardien\"\r\nà 9h");
  PS.sSeparator = ";";
  ASSERT_TRUE(ExportPlanifFile(PS, dir.file("q.csv"), {"Livré; remis"}, dtDay, dtDay + 1, MainPlanifDb()));
  const std::string csv = Bytes("q.csv");
  // A status text is data too, so its column title is quoted just as a cell is.
  EXPECT_NE(csv.find(";DATE_AU_PLUS_TARD;\"Livr\xE9; remis\";CODE\r\n"), std::string::npos);
  EXPECT_NE(
      csv.find("\r\nC1;\"Dupont; Fils\";F;75011;;Ville75011;;;48.80000;2.30000;90;12.50;3;2;T1;1;"
               "05/03/2024 08:01;05/03/2024 00:00;06/03/2024 00:00;\"Remis au \"\"gardien\"\"\r\n\xE0 9h\";C1\r\n"),
      std::string::npos);
  // The navigation file's labels are always quoted: a quote of the label is doubled.
  EXPECT_EQ(Bytes("q_nav.CSV"), "\"Dupont; Fils\",\"Dupont; Fils\",2.30000,48.80000,,,,\r\n");
  TPlanifDetail quoted;
  quoted.sLabel = " Le \"Relais\" ";
  // The blanks around the label are trimmed before its quotes are doubled.
  EXPECT_EQ(NavLine(quoted), "\"Le \"\"Relais\"\"\",\"Le \"\"Relais\"\"\",0.00000,0.00000,,,,");

  // Read back, the header and the step's record have their columns each, in their places.
  const auto records = JoinQuotedLines(ReadLinesFromFile(dir.file("q.csv")), ';');
  // The line break inside the quoted cell spreads the step over two lines of the file; joining
  // them leaves the header and one record.
  ASSERT_EQ(records.size(), 2u);
  // One field more than the record has is asked for: 19 fixed columns, one status and CODE make
  // 21, so index 21 must come back empty.
  const auto header = SplitImportLine(records[0], ';', 22);
  const auto values = SplitImportLine(records[1], ';', 22);
  EXPECT_EQ(header[19], "Livré; remis");
  EXPECT_EQ(header[20], "CODE");
  EXPECT_EQ(values[1], "Dupont; Fils");
  EXPECT_EQ(values[3], "75011");
  // The CR LF of the cell comes back as a bare LF, since the file was read line by line and joined
  // again.
  EXPECT_EQ(values[19], "Remis au \"gardien\"\nà 9h");
  EXPECT_EQ(values[20], "C1");
  EXPECT_EQ(values[21], "");
}

TEST_F(PlanifExportTest, ItnFilePerTourAndOv2Records) {
  AddTours();
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("Tournees_20240305.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  // Degrees are multiplied by 100000 and rounded, so 2.3456789 becomes 234568. A step without
  // street or number has just its zip and city after the dash.
  EXPECT_EQ(Bytes("Tournees_20240305_T1.itn"),
            "234568|4885660|Client \xE9-12 rue A 75011 Ville75011|2|\r\n"
            "220000|4880000|Client B-92100 Ville92100|2|\r\n");
  EXPECT_EQ(Bytes("Tournees_20240305_T2.itn"), "234000|4887000|Client C-rue C 75002 Ville75002|2|\r\n");
  // The chosen name serves only as a pattern once there are tours; no file is written under it.
  EXPECT_FALSE(FileExists(dir.file("Tournees_20240305.itn")));

  ASSERT_TRUE(ExportTomTomOV2(PS, dir.file("p.ov2"), dtDay, dtDay + 1, MainPlanifDb()));
  const std::string ov2 = Bytes("p.ov2");
  // "Client \xE9" is 8 bytes: 22 bytes with its header and zero byte; longitude truncated.
  const std::string first(
      "\x02\x16\x00\x00\x00\x47\x94\x03\x00\x9C\x8C\x4A\x00"
      "Client \xE9\x00",
      22);
  // Three records of 22 bytes: 13 before the name, 8 for the label and a closing zero.
  ASSERT_EQ(ov2.size(), 66u);
  EXPECT_EQ(ov2.substr(0, 22), first);
  EXPECT_EQ(ov2[22], 2);
  EXPECT_EQ(Stored()->iState, pssDataExported);
}

TEST(ItnLineTest, BarsAndLineBreaksOfTheDescriptionBecomeBlanks) {
  TPlanifDetail step;
  step.sLabel = "A|B";
  step.sAddress = "rue\r\nHaute";
  step.sCodePostal = "75001";
  step.sCity = "Paris|1er\n";
  step.dLongi = 2.1;
  step.dLati = 48.1;
  // Every replaced character leaves a blank of its own, so CR LF gives two, and the one at the end
  // of the city is not trimmed.
  EXPECT_EQ(ItnLine(step), "210000|4810000|A B-rue  Haute 75001 Paris 1er |2|");
}

// What a format cannot carry is left out: a NUL would end an OV2 name and has no place in a text
// line, nor has another control (a blank there).
TEST(ExportTextTest, ANulNeitherCutsAnOv2NameNorReachesAnItnLine) {
  TPlanifDetail step;
  step.sLabel = std::string(
      "Quai\0"
      "B",
      6);
  step.sCity = std::string("Ly\von\0", 6);
  step.sCodePostal = "69001";
  step.dLongi = 4.8;
  step.dLati = 45.7;
  // The NUL goes without a trace while the vertical tab becomes a blank.
  EXPECT_EQ(ItnLine(step), "480000|4570000|QuaiB-69001 Ly on|2|");
  std::string ov2;
  AppendOv2Record(ov2, step);
  // The 14 fixed bytes are the type, 4 of length, 8 of coordinates and the closing zero. The
  // length counts the 5 bytes left of the name, not the 6 of the label.
  ASSERT_EQ(ov2.size(), 5u + 14u);
  EXPECT_EQ(ov2[1], 19);
  EXPECT_EQ(ov2.substr(13), std::string("QuaiB\0", 6));
}

// A tour code holding what a file name cannot (a '/' made "export_NORD/SUD.itn", in a folder
// that does not exist) gives a file name all the same, and two tours never share one.
TEST_F(PlanifExportTest, TourCodesMakeSafeFileNamesAndNeverShareOne) {
  AddStep(1, "2", "NORD/SUD", 1, "A", "75001", 48.1, 2.1);
  AddStep(2, "2", "NORD_SUD", 1, "B", "75001", 48.2, 2.2);
  // Each of the eight characters after the x becomes an underscore of its own.
  AddStep(3, "2", "x:*?\"<>|\\", 1, "C", "75001", 48.3, 2.3);
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("export.itn"), dtDay, dtDay + 1, MainPlanifDb())) << PS.sError;
  EXPECT_EQ(Bytes("export_NORD_SUD.itn"), "210000|4810000|A-75001 Ville75001|2|\r\n");
  // Both codes come down to NORD_SUD; the first tour keeps that name and the next gets a number.
  EXPECT_EQ(Bytes("export_NORD_SUD_2.itn"), "220000|4820000|B-75001 Ville75001|2|\r\n");
  EXPECT_EQ(Bytes("export_x________.itn"), "230000|4830000|C-75001 Ville75001|2|\r\n");
  // Three files for three tours also shows that nothing was left under the bare name export.itn.
  EXPECT_EQ(ListFolder(dir.path().string(), "export*").size(), 3u);
  EXPECT_EQ(Stored()->iState, pssDataExported);
}

// A file that cannot be written takes back the ones the export wrote before it.
TEST_F(PlanifExportTest, AFailedExportRemovesWhatItWrote) {
  AddTours();
  // T1 comes first and is written; the folder standing in the place of the second file then makes
  // T2 fail, so there is a file to take back.
  ASSERT_TRUE(ForceDirectories(dir.file("t_T2.itn")));  // no file can take that name
  EXPECT_FALSE(ExportTomTomITN(PS, dir.file("t.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_FALSE(FileExists(dir.file("t_T1.itn")));
  EXPECT_EQ(Stored()->iState, pssError);

  ASSERT_TRUE(ForceDirectories(dir.file("d_nav.CSV")));
  // Puts back a state that allows the export, so that the second failure comes from the navigation
  // file and not from the state check.
  PS.iState = pssDataGeocoded;
  EXPECT_FALSE(ExportPlanifFile(PS, dir.file("d.csv"), {}, dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_FALSE(FileExists(dir.file("d.csv")));
  EXPECT_EQ(Stored()->iState, pssError);
}

TEST_F(PlanifExportTest, SameTourCodeOnTwoResourcesNamesTheResourceToo) {
  AddStep(1, "1", "1", 1, "A", "75001", 48.1, 2.1);
  AddStep(2, "2", "1", 1, "B", "75001", 48.2, 2.2);
  AddStep(3, "2", "T9", 1, "C", "75001", 48.3, 2.3);
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("t.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  // The name holds the resource, then the tour. Only the code shared by two resources needs it; T9
  // keeps its short name.
  EXPECT_EQ(Bytes("t_1_1.itn"), "210000|4810000|A-75001 Ville75001|2|\r\n");
  EXPECT_EQ(Bytes("t_2_1.itn"), "220000|4820000|B-75001 Ville75001|2|\r\n");
  EXPECT_EQ(Bytes("t_T9.itn"), "230000|4830000|C-75001 Ville75001|2|\r\n");
}

TEST_F(PlanifExportTest, NoStepGivesTheChosenNameAnEmptyFile) {
  // Having nothing to export is a success, not an error.
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("t.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_EQ(Bytes("t.itn"), "");
}

TEST_F(PlanifExportTest, DepartmentZoneKeepsItsStepsInEveryFormat) {
  AddTours();
  // Type 2 is the department, compared with the start of the zip: 75011 and 75002 stay, 92100
  // goes. What follows the semicolon plays no part.
  PS.sPlanifOption = "IDZONE=2,75;other";
  ASSERT_TRUE(ExportPlanifFile(PS, dir.file("z.csv"), {}, dtDay, dtDay + 1, MainPlanifDb()));
  const std::string csv = Bytes("z.csv");
  // The line break in front ties the match to the start of a record, as CODE repeats the same text
  // at the end.
  EXPECT_NE(csv.find("\r\nC1;"), std::string::npos);
  EXPECT_NE(csv.find("\r\nC3;"), std::string::npos);
  EXPECT_EQ(csv.find("C2;"), std::string::npos);
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("z.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_EQ(Bytes("z_T1.itn").find("Client B"), std::string::npos);
  EXPECT_TRUE(FileExists(dir.file("z_T2.itn")));
  ASSERT_TRUE(ExportTomTomOV2(PS, dir.file("z.ov2"), dtDay, dtDay + 1, MainPlanifDb()));
  // Two records of 22 bytes, C1 and C3.
  EXPECT_EQ(Bytes("z.ov2").size(), 44u);
}

TEST_F(PlanifExportTest, StepsWithoutAPositionStayOutOfTheNavigationFilesAndAreLogged) {
  AddStep(1, "2", "T1", 1, "Client A", "75011", 48.8, 2.3);
  AddStep(2, "2", "T1", 2, "Jamais", "75012", 0, 0, "", "", 0);  // never geocoded
  AddStep(3, "2", "T2", 1, "Perdu", "75013", -91, -181, "", "", 0);
  ASSERT_TRUE(ExportTomTomITN(PS, dir.file("n.itn"), dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_EQ(Bytes("n_T1.itn"), "230000|4880000|Client A-75011 Ville75011|2|\r\n");
  // The only step of T2 has no position, so the tour gets no file at all, not an empty one.
  EXPECT_TRUE(ListFolder(dir.path().string(), "n_T2*").empty());
  ASSERT_TRUE(ExportTomTomOV2(PS, dir.file("n.ov2"), dtDay, dtDay + 1, MainPlanifDb()));
  EXPECT_EQ(Bytes("n.ov2").size(), 22u);  // the record of "Client A" alone
  // The delimited file keeps every step.
  ASSERT_TRUE(ExportPlanifFile(PS, dir.file("n.csv"), {}, dtDay, dtDay + 1, MainPlanifDb()));
  // The header and the three steps, with or without a position.
  EXPECT_EQ(ReadLinesFromFile(dir.file("n.csv")).size(), 4u);

  std::vector<std::string> warnings;
  // Reads the warnings in the order they were logged. Three exports ran but two entries are
  // expected: the ITN and OV2 writers each log one that counts the steps left out, the delimited
  // export none.
  TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG WHERE LOGTYPE=2 ORDER BY LOGID");
  for (q.Open(); !q.Eof(); q.Next()) warnings.push_back(q.Field(0).AsString());
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("TdmData.ExportTomTomITN: 2 étape(s) sans position laissée(s) hors du fichier : C2, C3"),
            std::string::npos);
  EXPECT_NE(warnings[1].find("TdmData.ExportTomTomOV2: 2 étape(s)"), std::string::npos);
}

TEST_F(PlanifExportTest, TextsASpreadsheetWouldEvaluateGoOutBehindAQuote) {
  // Also covers values that start with a minus and must stay bare: the longitude, and the -1 of
  // resource, tour and order.
  AddStep(1, "-1", "-1", -1, "=1+2", "75011", 48.8, -2.3, "+1+1", "@Nord");
  AddEvent(1, "Livré", "-signé");
  ASSERT_TRUE(ExportPlanifFile(PS, dir.file("f.csv"), {"Livré"}, dtDay, dtDay + 1, MainPlanifDb()));
  const std::vector<std::string> lines = ReadLinesFromFile(dir.file("f.csv"));
  ASSERT_EQ(lines.size(), 2u);
  // Numbers, dates and the unplanned codes -1 stay as they are.
  EXPECT_EQ(lines[1],
            "C1;'=1+2;F;75011;;Ville75011;'@Nord;'+1+1;48.80000;-2.30000;90;12.50;3;-1;-1;-1;-;"
            "05/03/2024 00:00;06/03/2024 00:00;'-signé;C1");
  // The step import reads the texts back without their quote.
  const auto values = SplitImportLine(lines[1], ';', 8, true);
  // The last argument of SplitImportLine, true here, is what takes the leading quote away again.
  EXPECT_EQ(values[1], "=1+2");
  EXPECT_EQ(values[7], "+1+1");
}

// Every delimited file of the export read as Python's csv module reads it: the texts that a
// spreadsheet would evaluate are behind the quote in each (the navigation file's labels were
// not), and a NUL or another control of a step file reaches none of them, as none reaches the
// KML, ITN and OV2 files.
TEST_F(PlanifExportTest, EveryDelimitedFileReadsBackWithoutAFormulaOrAControl) {
  AddStep(1, "2", "T1", 1, "=SUM(A1)", "75011", 48.8, 2.3, "", "@cmd");
  AddStep(2, "2", "T1", 2, std::string("Quai\0B\vporte 2", 14), "75011", 48.9, 2.4);
  // The NUL hides the minus that follows it, so the controls have to be removed before the first
  // character is tested; done the other way round, -1+1 would go out without its quote.
  AddStep(3, "2", "T1", 3, std::string("\0-1+1", 5), "75011", 48.7, 2.2);
  AddEvent(1, "=Livré", std::string("=1\0", 3));
  const std::vector<std::string> aLabels = {"'=SUM(A1)", "QuaiB porte 2", "'-1+1"};
  // Tab, CR and LF are let through, as a quoted cell may hold them. The cast matters where char is
  // signed: the bytes of an é would be negative and count as controls.
  const auto noControl = [](const std::string& sCell) {
    return std::none_of(sCell.begin(), sCell.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
  };
  for (const char* sSep : {";", "\t"}) {
    SCOPED_TRACE(sSep);
    // The round before has exported the simulation and changed its state, so each separator starts
    // from the same one.
    PS.iState = pssDataGeocoded;
    PS.sSeparator = sSep;
    ASSERT_TRUE(ExportPlanifFile(PS, dir.file("s.csv"), {"=Livré"}, dtDay, dtDay + 1, MainPlanifDb()));
    // File, separator and column of the label. The navigation file keeps its comma in both rounds
    // and has the label in its first column.
    for (const auto& [sName, cSep, iLabel] : {std::tuple{"s.csv", sSep[0], 1}, {"s_nav.CSV", ',', 0}}) {
      SCOPED_TRACE(sName);
      // The files are single-byte text, converted to UTF-8 for the reader.
      const auto rows = test::PythonCsvRows(Win1252ToUtf8(Bytes(sName)), cSep);
      const std::size_t iFirst = std::string(sName) == "s.csv" ? 1 : 0;  // the header line
      // Fatal, because the rows are indexed below; it also shows that no cell broke a record in
      // two.
      ASSERT_EQ(rows.size(), iFirst + aLabels.size());
      for (std::size_t i = 0; i < rows.size(); ++i)
        for (const std::string& sCell : rows[i]) {
          EXPECT_FALSE(test::SpreadsheetEvaluates(sCell)) << sCell;
          EXPECT_TRUE(noControl(sCell)) << sCell;
        }
      for (std::size_t i = 0; i < aLabels.size(); ++i) EXPECT_EQ(rows[iFirst + i][iLabel], aLabels[i]);
      if (iFirst) {
        // The status title is guarded like a cell. Index 19 is the first column after the fixed
        // ones, index 6 the street.
        EXPECT_EQ(rows[0][19], "'=Livré");
        EXPECT_EQ(rows[1][6], "'@cmd");
        EXPECT_EQ(rows[1][19], "'=1");
      }
    }
  }
}

TEST_F(PlanifExportTest, StateThatDoesNotAllowTheExportIsRefusedByEveryWriter) {
  AddTours();
  const std::vector<std::function<bool()>> writers = {
      [&] { return ExportPlanifFile(PS, dir.file("r.csv"), {}, dtDay, dtDay + 1, MainPlanifDb()); },
      [&] { return ExportTomTomITN(PS, dir.file("r.itn"), dtDay, dtDay + 1, MainPlanifDb()); },
      [&] { return ExportTomTomOV2(PS, dir.file("r.ov2"), dtDay, dtDay + 1, MainPlanifDb()); },
  };
  for (const auto& write : writers) {
    // Set before each writer and only in memory: the row stored by the fixture says geocoded, so
    // the refusal has to come from the state in PS.
    PS.iState = pssToGeocode;
    EXPECT_FALSE(write());
    const auto s = Stored();
    EXPECT_EQ(s->iState, pssError);
    // The 3 is the number of pssToGeocode, so the message depends on the order of the states.
    EXPECT_EQ(s->sError, "L'état de la simulation (3) n'autorise pas l'export");
  }
  // The refusal comes before any file is created, so not even an empty one is left.
  EXPECT_TRUE(ListFolder(dir.path().string(), "r*").empty());
}

TEST_F(PlanifExportTest, WriteErrorEndsInErrorState) {
  AddTours();
  // The folder is not there and the writer does not create it, so opening the file fails although
  // the state allows the export.
  EXPECT_FALSE(ExportTomTomOV2(PS, dir.file("missing/p.ov2"), dtDay, dtDay + 1, MainPlanifDb()));
  const auto s = Stored();
  EXPECT_EQ(s->iState, pssError);
  EXPECT_FALSE(s->sError.empty());
}

}  // namespace
}  // namespace tarnivo
