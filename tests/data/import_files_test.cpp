/*
 * Checks how delimited files of steps, resources, clients and points of interest are read, from
 * bytes on disk to values. Lines are joined into records where a quoted cell spans them, the
 * header becomes a list of column kinds, a record is split into one field per header column, and
 * the value readers turn fields into numbers, times, dates and positions or refuse the record.
 * Plain functions are run through tables of cases; the commune lookup and the log use a database
 * fixture. Line indexes are zero-based in the code and one-based in the texts, which are French
 * until a test loads the language file and picks English.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Commun/connection_strings.h"
#include "Commun/u_geoalgo.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "lists/list_rows.h"
#include "platform/date_time.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Single quotes turn into blanks because they may stand between two words, while the double quotes
// around a value leave nothing behind: "d'Artagnan" with its double quotes gives d Artagnan.
// Accented bytes pass through unchanged.
TEST(ImportValues, CleanImportValueDropsDoubleQuotesAndBlanksSingleQuotes) {
  struct Case {
    const char* sIn;
    const char* sWant;
  };
  for (const Case& c : {Case{"\"Dupont\"", "Dupont"}, Case{"l'Isle-Adam", "l Isle-Adam"},
                        Case{"\"d'Artagnan\"", "d Artagnan"}, Case{"", ""}, Case{"Évry", "Évry"}}) {
    // The cases share the same assertion lines, so the trace is what tells which input failed.
    SCOPED_TRACE(c.sIn);
    EXPECT_EQ(CleanImportValue(c.sIn), c.sWant);
  }
}

// Several header names may lead to the same column (NOM and NAME both give scName), and a name
// outside the dictionary gives scIgnored rather than an error, so a file may carry extra columns.
// CITY is known here, while VILLE is not.
TEST(ImportHeader, StepDictionary) {
  struct Case {
    const char* sName;
    TStepFileColumn want;
  };
  for (const Case& c : {
           Case{"CODE", scCode},
           Case{"NOM", scName},
           Case{"NAME", scName},
           Case{"LABEL", scLabel},
           Case{"COUNTRY", scCodePays},
           Case{"ZIPCODE", scCodePostal},
           Case{"CODE_INSEE", scCodeInsee},
           Case{"CITY", scCity},
           Case{"STREET", scAddress},
           Case{"STREET_NUM", scNumAddress},
           Case{"DURATION", scDuration},
           Case{"QUANTITE", scQuantity},
           Case{"DATE", scDateStart},
           Case{"DATE_SOONER", scDateFrom},
           Case{"DATE_AU_PLUS_TARD", scDateTo},
           Case{"AU_PLUS_TOT", scBeginSooner},
           Case{"HOUR_LATER", scBeginLater},
           Case{"RESOURCE_CODE", scResCode},
           Case{"CODE_TOURNEE", scTourCode},
           Case{"ORDER", scStepOrder},
           Case{"FLOW", scFlux},
           Case{"TOURNEE_CADRE", scMasterTour},
           Case{"CONTACT_NAME", scContactName},
           Case{"CONTACT_TEL", scContactTel},
           Case{"CONTACT_EMAIL", scContactEmail},
           Case{"MES_DONNEES_COMPLEMENTAIRES", scDataUser},
           Case{"X_LAMBERT93", scXLambert93},
           Case{"Y_LAMBERT2E", scYLambert2E},
           Case{"VILLE", scIgnored},
           Case{"LOCALITÉ", scIgnored},
           Case{"code", scIgnored},  // exact match only
       }) {
    SCOPED_TRACE(c.sName);
    EXPECT_EQ(GetStepColumn(c.sName), c.want);
  }
}

// A unit sees the columns of the files and those of the lists that show their records side by
// side: both have a type of their own.
TEST(ImportHeader, FileColumnsAndListColumnsLiveSideBySide) {
  // Checked at compile time: making one of these types an alias of its list counterpart would stop
  // the build here, before a column of a file could be passed where a column of a list is
  // expected.
  static_assert(!std::is_same_v<TStepFileColumn, TStepColumn> &&
                !std::is_same_v<TResourceFileColumn, TResourceColumn> &&
                !std::is_same_v<TClientFileColumn, TClientColumn> && !std::is_same_v<TPOIFileColumn, TPOIColumn>);
  // The enumerators are written without their type, so a list header that brought the same name
  // into this scope would make these lines ambiguous.
  EXPECT_EQ(GetStepColumn("QUANTITE"), scQuantity);
  EXPECT_EQ(GetResourceColumn("CAPACITE"), rcCapacity);
}

TEST(ImportHeader, ResourceClientAndPOIDictionaries) {
  // The dictionaries are separate, and the same word may mean another column in each: NOM is
  // scName for a step but rcLabel for a resource.
  EXPECT_EQ(GetResourceColumn("NOM"), rcLabel);
  EXPECT_EQ(GetResourceColumn("DEBUT"), rcBegin);
  EXPECT_EQ(GetResourceColumn("FIN"), rcEnd);
  EXPECT_EQ(GetResourceColumn("CAPACITE"), rcCapacity);
  // An ignored resource column is not lost: ReadResourceHeader gathers the names of such columns
  // as free data, which a later test checks with this same TEL.
  EXPECT_EQ(GetResourceColumn("TEL"), rcIgnored);
  EXPECT_EQ(GetResourceColumn("NAME"), rcIgnored);  // the English names are for steps only

  EXPECT_EQ(GetClientColumn("RUE"), ccAddress);
  EXPECT_EQ(GetClientColumn("NOM_RUE"), ccAddress);  // the export's name reads back
  EXPECT_EQ(GetClientColumn("TOUR_CODE"), ccTourCode);
  EXPECT_EQ(GetClientColumn("DESCR"), ccDescr);
  EXPECT_EQ(GetClientColumn("ALIAS"), ccAlias);
  // The days count from Monday as 1 to Sunday as 7, with DEBUT giving the opening and FIN the
  // closing: MERCREDI_FIN is therefore ccClose3.
  EXPECT_EQ(GetClientColumn("LUNDI_DEBUT"), ccOpen1);
  EXPECT_EQ(GetClientColumn("DIMANCHE_DEBUT"), ccOpen7);
  EXPECT_EQ(GetClientColumn("MERCREDI_FIN"), ccClose3);
  EXPECT_EQ(GetClientColumn("DIMANCHE_FIN"), ccClose7);
  EXPECT_EQ(GetClientColumn("HEURE_AU_PLUS_TOT"), ccIgnored);

  EXPECT_EQ(GetPOIColumn("NOM"), pcLabel);
  EXPECT_EQ(GetPOIColumn("NOM_RUE"), pcAddress);
  EXPECT_EQ(GetPOIColumn("NUM_RUE"), pcNumAddress);
  // A point of interest has no code column, so CODE is ignored here although steps and clients
  // read it.
  EXPECT_EQ(GetPOIColumn("CODE"), pcIgnored);
  EXPECT_EQ(GetPOIColumn("TYPE"), pcType);
}

// A header passes when its required columns are there. For a step NOM or CODE is enough; a client
// or a point of interest needs NOM; a resource needs NOM and one of postal code, commune code or
// locality.
TEST(ImportHeader, RequiredColumnsAndTheirErrorTexts) {
  struct Case {
    const char* sKind;
    const char* sHeader;
    bool bOk;
    const char* sError;
  };
  // The four readers fill vectors of different types, so the kind is chosen by a word and the
  // vectors are dropped: the table compares just the result and the error text. An unknown word
  // would fall through to the point-of-interest reader.
  const auto read = [](const std::string& sKind, const std::string& sHeader, std::string& sError) {
    if (sKind == "step") {
      std::vector<TStepFileColumn> kinds;
      return ReadStepHeader(sHeader, ';', kinds, sError);
    }
    if (sKind == "resource") {
      std::vector<TResourceFileColumn> kinds;
      // The resource reader has one more output, the joined names of its free data columns; it is
      // not looked at here.
      std::string sFree;
      return ReadResourceHeader(sHeader, ';', kinds, sFree, sError);
    }
    if (sKind == "client") {
      std::vector<TClientFileColumn> kinds;
      return ReadClientHeader(sHeader, ';', kinds, sError);
    }
    std::vector<TPOIFileColumn> kinds;
    return ReadPOIHeader(sHeader, ';', kinds, sError);
  };
  // Lower case passes here although the dictionaries match exactly, so the readers put names in
  // capitals before looking them up. Alternatives count as one missing field: without a postal
  // code, commune code or locality the text stays singular, "Champ", and it turns to "Champs" when
  // NOM is missing too. The two blanks before "non trouvé" come from the list, where a blank
  // follows the last name.
  for (const Case& c : {
           Case{"step", "code;Label;Ville", true, ""},
           Case{"step", "name;DUREE", true, ""},
           Case{"step", "LABEL;PAYS", false, "Champ NOM/CODE  non trouvé."},
           Case{"resource", "NOM;CP;VILLE", false, "Champ CODE_POSTAL CODE_INSEE LOCALITE  non trouvé."},
           Case{"resource", "LIBELLE;ADRESSE", false, "Champs NOM CODE_POSTAL CODE_INSEE LOCALITE  non trouvés."},
           Case{"resource", "nom;code_insee", true, ""},
           Case{"resource", "LIBELLE;LOCALITE", false, "Champ NOM  non trouvé."},
           Case{"client", "\"NOM\";RUE", true, ""},
           Case{"client", "CODE;RUE", false, "Champ NOM  non trouvé."},
           Case{"poi", "LABEL", false, "Champ NOM  non trouvé."},
           Case{"poi", "Nom", true, ""},
       }) {
    SCOPED_TRACE(std::string(c.sKind) + ": " + c.sHeader);
    // Starts with old text so that a success which left it there would fail: the readers must
    // empty the error when the header is good.
    std::string sError = "stale";
    EXPECT_EQ(read(c.sKind, c.sHeader, sError), c.bOk);
    EXPECT_EQ(sError, c.sError);
  }
}

// The count says how many leading entries of kinds are valid. With a count of 1 the check sees
// ccCode alone and reports NOM missing although ccName stands right behind it; with 2 it passes.
TEST(ImportHeader, ChecksLookOnlyAtTheCountedColumns) {
  const std::vector<TClientFileColumn> kinds{ccCode, ccName};
  // Starts at a value the check cannot return as a count of missing fields, so an output left
  // unwritten shows up.
  int iFailed = -1;
  std::string sList;
  EXPECT_FALSE(CheckClientColumns(kinds, 1, iFailed, sList));
  EXPECT_EQ(iFailed, 1);
  EXPECT_EQ(sList, "NOM ");
  // The same variables are passed again on purpose: a success has to reset both the count and the
  // list left by the failure before it.
  EXPECT_TRUE(CheckClientColumns(kinds, 2, iFailed, sList));
  EXPECT_EQ(iFailed, 0);
  EXPECT_EQ(sList, "");
}

TEST(ImportHeader, TrailingSeparatorAndLongHeaders) {
  std::vector<TClientFileColumn> kinds;
  std::string sError;
  // A separator at the end of the header closes the last column and opens no empty one, so three
  // pieces of text here give two columns.
  ASSERT_TRUE(ReadClientHeader("NOM;CODE;", ';', kinds, sError));
  EXPECT_EQ(kinds, (std::vector<TClientFileColumn>{ccName, ccCode}));

  std::string sHeader = "NOM";
  // NOM plus X1 to X100 makes 101 columns, exactly the limit. Should kImportMaxColumns change, the
  // loop follows it, but the sizes and texts written out below have to be changed by hand.
  for (int i = 1; i < kImportMaxColumns; ++i) sHeader += ";X" + std::to_string(i);
  EXPECT_TRUE(ReadClientHeader(sHeader, ';', kinds, sError));
  EXPECT_EQ(kinds.size(), 101u);
  EXPECT_FALSE(ReadClientHeader(sHeader + ";ONE_MORE", ';', kinds, sError));
  EXPECT_EQ(sError, "L'en-tête compte 102 colonnes ; 101 au plus sont lues.");
  // The trailing separator is not counted in the error either: the text still says 102, not 103.
  EXPECT_FALSE(ReadClientHeader(sHeader + ";ONE_MORE;", ';', kinds, sError));
  EXPECT_EQ(sError, "L'en-tête compte 102 colonnes ; 101 au plus sont lues.");
}

// A header of two million separators, as a file dropped into the watched folder may hold, is
// refused at once and in one pass; cut field by field it took minutes.
TEST(ImportHeader, AHugeHeaderIsRefusedWithoutBeingSplit) {
  // Two million separators followed by CODE make 2,000,001 columns. The last name keeps the final
  // separator from being a trailing one, which would not count.
  const std::string sHeader = "NOM" + std::string(2'000'000, ';') + "CODE";
  std::vector<TStepFileColumn> kinds;
  std::string sError;
  // The count in the text is exact, so the separators are counted to the end of the line even
  // though the limit is passed early on.
  EXPECT_FALSE(ReadStepHeader(sHeader, ';', kinds, sError));
  EXPECT_EQ(sError, "L'en-tête compte 2000001 colonnes ; 101 au plus sont lues.");
  // A data line as long keeps one value per header column.
  const std::vector<std::string> values = SplitImportLine(sHeader, ';', kImportMaxColumns);
  ASSERT_EQ(values.size(), 101u);
  EXPECT_EQ(values.front(), "NOM");
  // The 101st field lies between two separators and is empty. CODE, far beyond the limit, is
  // dropped rather than put into the last field.
  EXPECT_EQ(values.back(), "");
}

// The names of ignored columns are joined in file order with the file's own separator, here a tab,
// so the list can be cut the same way as a data line. Email comes out as EMAIL because header
// names are put in capitals first.
TEST(ImportHeader, ResourceFreeDataColumnNamesJoinedWithTheSeparator) {
  std::vector<TResourceFileColumn> kinds;
  std::string sFree, sError;
  ASSERT_TRUE(ReadResourceHeader("NOM\tTEL\tLOCALITE\tEmail", '\t', kinds, sFree, sError));
  EXPECT_EQ(kinds, (std::vector<TResourceFileColumn>{rcLabel, rcIgnored, rcCity, rcIgnored}));
  EXPECT_EQ(sFree, "TEL\tEMAIL");
}

TEST(ImportLines, FieldsPerHeaderColumn) {
  // A short line is filled up with empty fields and a long one is cut, so a caller may index the
  // result by header column without testing its size. The blanks around a field are dropped in the
  // next case.
  EXPECT_EQ(SplitImportLine("A1;Dupont", ';', 3), (std::vector<std::string>{"A1", "Dupont", ""}));
  EXPECT_EQ(SplitImportLine(" A1 ; Dupont ;12;extra;more", ';', 3), (std::vector<std::string>{"A1", "Dupont", "12"}));
  // Blanks at the ends go, separators stay: a TAB file's empty first or last cell is a cell.
  const struct {
    const char* sLine;
    // Decides whether a tab at an end of the line is data. Under a tab separator " \t Martin \t\r"
    // loses its first blank and its carriage return but keeps both tabs; under ";" the tabs around
    // A;B are plain blanks and go.
    char cSep;
    // Replaces quotes with blanks after the ends are trimmed, not before: the quote in front of A1
    // leaves a blank at the start of the result, which trimming afterwards would have taken away.
    bool bBlankQuotes;
    const char* sWant;
  } lines[] = {
      {"  \"A1\";l'Isle  ", ';', true, " A1 ;l Isle"},
      {"  \"A1\";l'Isle  ", ';', false, "\"A1\";l'Isle"},
      {"\tMartin\tParis\t", '\t', false, "\tMartin\tParis\t"},
      {" \t Martin \t\r", '\t', false, "\t Martin \t"},
      {"\tA;B\t", ';', false, "A;B"},
  };
  for (const auto& l : lines) EXPECT_EQ(PrepareImportLine(l.sLine, l.cSep, l.bBlankQuotes), l.sWant) << l.sLine;
  // A step line with two fields under three columns: the duration is empty, so unreadable.
  double dDuration = 0;
  EXPECT_FALSE(TryParseDuration(SplitImportLine("A1;Dupont", ';', 3)[2], dDuration));
}

// A cell counts as quoted when its quote opens the field and the closing one is followed, blanks
// aside, by a separator or the end of the line. Separators inside it are then text, doubled quotes
// read as one, and blanks inside the quotes are kept while those outside go. Otherwise the field
// is cut at the next separator with its quotes left in place, so \"a;b gives two fields.
TEST(ImportLines, QuotedCellsAreReadWholeAndOtherFieldsAsTheyStand) {
  const struct {
    const char* sLine;
    char cSep;
    // Blanking happens after the cell is unquoted. The cell holding l'été; \"x\" is first read
    // whole, then its quotes become blanks and its ends are trimmed, which gives l été, the
    // semicolon, two blanks and x.
    bool bBlankQuotes;
    std::vector<std::string> want;
  } cases[] = {
      {"\"Dupont; Fils\";75011", ';', false, {"Dupont; Fils", "75011"}},
      {"\"Il dit \"\"oui\"\"\";b", ';', false, {"Il dit \"oui\"", "b"}},
      {"  \" a \"  ;b;\"\"", ';', false, {" a ", "b", ""}},
      {"\"x\ny\";z", ';', false, {"x\ny", "z"}},
      {"\"a\tb\"\t \"c;d\" ", '\t', false, {"a\tb", "c;d"}},
      // A quote that does not close where the cell ends leaves the field as it stands.
      {"\"a\"b;c", ';', false, {"\"a\"b", "c"}},
      {"\"a;b", ';', false, {"\"a", "b"}},
      {"a\"b\";c", ';', false, {"a\"b\"", "c"}},
      // The step, client and point-of-interest readers blank the quotes of each value.
      {"\"l'été; \"\"x\"\"\";'y'", ';', true, {"l été;  x", "y"}},
      {"\"a\"b;c", ';', true, {"a b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sLine);
    // The number of wanted fields is passed as the column count, so a split that finds too few is
    // filled up with empty fields and shows as a difference in content, not in size.
    EXPECT_EQ(SplitImportLine(c.sLine, c.cSep, static_cast<int>(c.want.size()), c.bBlankQuotes), c.want);
  }
  std::vector<TStepFileColumn> kinds;
  std::string sError;
  // The header follows the same quoting rule as the data. Were \"Livré; refusé\" cut at its
  // separator, CODE would become the fourth column and no longer match the third field of the
  // lines below it.
  ASSERT_TRUE(ReadStepHeader("NOM;\"Livré; refusé\";CODE", ';', kinds, sError));
  EXPECT_EQ(kinds, (std::vector<TStepFileColumn>{scName, scIgnored, scCode}));
}

// A quoted cell joins the lines it spans while the record keeps within the header's columns,
// and the report names the lines joined; a quote that does not close so, or that opens on lines
// that each hold the header's columns, is left as it stands and named by its line.
TEST(ImportLines, LinesJoinWhileAQuotedCellIsOpen) {
  using L = std::vector<std::string>;
  using N = std::vector<std::size_t>;
  using J = std::vector<std::pair<std::size_t, std::size_t>>;
  const struct {
    // The raw lines of the file, header first, and the records expected from them. Joined lines
    // are linked by a line feed, so an empty line inside a quoted cell survives as two line feeds
    // in a row.
    L lines, want;
    N firstLines, strayQuotes;
    // Index of the first and of the last line of each joined record, both included.
    J joined;
  } cases[] = {
      {{"NOM;D;E", "A;\"x", "", "y\";z", "B;w"}, {"NOM;D;E", "A;\"x\n\ny\";z", "B;w"}, {0, 1, 4}, {}, {{1, 3}}},
      {{"A;B;C", "A;\"x", "y\";\"z", "t\""}, {"A;B;C", "A;\"x\ny\";\"z\nt\""}, {0, 1}, {}, {{1, 3}}},
      // The header is a line of its own, whatever it holds.
      {{"NOM;\"D", "A;b\""}, {"NOM;\"D", "A;b\""}, {0, 1}, {}, {}},
      // A cell that never closes, or closes badly, joins nothing.
      {{"NOM;D", "A;\"x", "B;y"}, {"NOM;D", "A;\"x", "B;y"}, {0, 1, 2}, {1}, {}},
      {{"NOM;D", "A;\"x", "y\"z;1", "B;\"u", "v\""},
       {"NOM;D", "A;\"x", "y\"z;1", "B;\"u\nv\""},
       {0, 1, 2, 3},
       {1},
       {{3, 4}}},
      {{"NOM;D", "A;\"\"", "B"}, {"NOM;D", "A;\"\"", "B"}, {0, 1, 2}, {}, {}},
      // A stray quote would have made one record of four: the record that closes it would hold
      // three fields under two columns.
      {{"CODE;NOM", "A;\"Chez Paul", "B;Bureau", "C;Cave", "D;Ecran 24\";d"},
       {"CODE;NOM", "A;\"Chez Paul", "B;Bureau", "C;Cave", "D;Ecran 24\";d"},
       {0, 1, 2, 3, 4},
       {1},
       {}},
      // Or one record within the columns, of four lines that each are a record of their own.
      {{"NOM;ADRESSE;LATITUDE;LONGITUDE", "A;\"Chez Paul;48.81;2.31", "B;Bureau;48.82;2.32", "C;Cave;48.83;2.33",
        "D;Ecran 24\";48.84;2.34"},
       {"NOM;ADRESSE;LATITUDE;LONGITUDE", "A;\"Chez Paul;48.81;2.31", "B;Bureau;48.82;2.32", "C;Cave;48.83;2.33",
        "D;Ecran 24\";48.84;2.34"},
       {0, 1, 2, 3, 4},
       {1},
       {}},
      // The line past the columns starts a record of its own and may open a cell that closes.
      {{"CODE;NOM", "A;\"x", "y\";\"z", "w\""}, {"CODE;NOM", "A;\"x", "y\";\"z\nw\""}, {0, 1, 2}, {1}, {{2, 3}}},
      {{"CODE;NOM", "A;B;\"x", "y\""}, {"CODE;NOM", "A;B;\"x", "y\""}, {0, 1, 2}, {1}, {}},
      // Within the columns, the separators and quotes inside the cell do not count.
      {{"CODE;NOM;N", "A;\"x;\"\"y", "z\";3"}, {"CODE;NOM;N", "A;\"x;\"\"y\nz\";3"}, {0, 1}, {}, {{1, 2}}},
  };
  for (const auto& c : cases) {
    // The header is often the same from case to case, so the first data line names the case
    // instead.
    SCOPED_TRACE(c.lines[1]);
    TImportLineReport report;
    EXPECT_EQ(JoinQuotedLines(c.lines, ';', &report), c.want);
    EXPECT_EQ(report.aFirstLine, c.firstLines);
    EXPECT_EQ(report.aStrayQuotes, c.strayQuotes);
    EXPECT_EQ(report.aJoined, c.joined);
    // The report is optional, and leaving it out must not change the records.
    EXPECT_EQ(JoinQuotedLines(c.lines, ';'), c.want);
  }
  TImportLineReport report;
  // The quote texts come first and the joined lines after them, each starting with a blank so that
  // they can follow a stage's own text.
  report.aStrayQuotes = {1, 12};
  report.aJoined = {{3, 5}};
  // The report counts the lines from the header's, 0; the texts name them as a user counts them.
  EXPECT_EQ(StrayQuotesText(report),
            " Ligne 2 : guillemet non refermé, ligne lue telle quelle. Ligne 13 : guillemet non refermé, ligne lue "
            "telle quelle. Lignes 4 à 6 : lues comme un seul enregistrement, une cellule entre guillemets les réunit.");
}

// A record is blank when its fields hold nothing but blanks and quotes of either kind. A zero is a
// value, so 0;; is kept, and so is a quoted cell with text in it.
TEST(ImportLines, ARowOfSeparatorsIsABlankRecord) {
  const struct {
    const char* sRecord;
    char cSep;
    bool bBlank;
  } cases[] = {
      {"", ';', true},        {";;;;;;;;;;", ';', true}, {" ; ;\t", ';', true}, {"\"\";'';\" \"", ';', true},
      {"\t\t\t", '\t', true}, {";;x;", ';', false},      {"0;;", ';', false},   {";\"a;b\";", ';', false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlankImportRecord(c.sRecord, c.cSep), c.bBlank) << c.sRecord;
}

// A cell is quoted when it holds the separator in use, a double quote or a line break, and the
// quotes inside it are doubled. The separator matters: Dupont; Fils is quoted in a semicolon file
// and left bare in a tab file.
TEST(ExportCells, OnlyCellsThatNeedItAreQuotedAndTheyReadBackWhole) {
  const struct {
    const char* sValue;
    char cSep;
    const char* sCell;
  } cases[] = {
      {"Dupont", ';', "Dupont"},
      {"", ';', ""},
      {"a,b\tc", ';', "a,b\tc"},
      {"Dupont; Fils", ';', "\"Dupont; Fils\""},
      {"Dupont; Fils", '\t', "Dupont; Fils"},
      {"a\tb", '\t', "\"a\tb\""},
      {"\"Chez Paul\"", ';', "\"\"\"Chez Paul\"\"\""},
      {"ligne 1\r\nligne 2", ';', "\"ligne 1\r\nligne 2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sValue);
    const std::string sCell = QuoteExportCell(c.sValue, c.cSep);
    EXPECT_EQ(sCell, c.sCell);
    // The cell comes first and another field follows it, so a quote closed in the wrong place
    // would swallow or shift \"next\" and not go unseen.
    const std::string sFile = std::string("A") + c.cSep + "B\r\n" + sCell + c.cSep + "next";
    const auto records = JoinQuotedLines(SplitLines(sFile), c.cSep);
    // Header and one record: the line break inside a quoted cell must not make a third.
    ASSERT_EQ(records.size(), 2u);
    const std::string sBack = ReplaceAll(c.sValue, "\r\n", "\n");  // a line break reads back as LF
    EXPECT_EQ(SplitImportLine(records[1], c.cSep, 2), (std::vector<std::string>{sBack, "next"}));
  }
}

// The refusal of an oversized file is a text of the language file, French until another language
// is chosen.
TEST(ImportLines, TheOversizedFileTextIsTranslated) {
  const std::string sFile = "/import/étapes.csv";
  // Asked before this test installs its data module, so the text has to come out in French without
  // a language file.
  EXPECT_EQ(ImportFileTooLargeText(sFile),
            "Le fichier \"/import/étapes.csv\" est trop volumineux : une importation lit au plus 64 Mo.");
  // Installs the global data module and takes it away in its destructor. A failed ASSERT returns
  // from the test early, and the global would otherwise stay behind for the tests that run after
  // this one in the same process.
  struct TInstalled {
    TInstalled() { dmData = std::make_unique<TdmData>(); }
    ~TInstalled() { dmData.reset(); }
  } installed;
  bool bValid = false;
  dmData->FLangItems =
      std::make_unique<TLangItemList>((test::SourceDir() / "resources" / "tarnivo.lng").string(), bValid);
  // Stops here if the language file did not load, since the English texts below depend on it.
  ASSERT_TRUE(bValid);
  // Loading the file does not change the language by itself: the text stays French until SetLang
  // is called.
  EXPECT_EQ(ImportFileTooLargeText(sFile),
            "Le fichier \"/import/étapes.csv\" est trop volumineux : une importation lit au plus 64 Mo.");
  ASSERT_TRUE(dmData->FLangItems->SetLang("English"));
  EXPECT_EQ(ImportFileTooLargeText(sFile),
            "The file \"/import/étapes.csv\" is too large: an import reads at most 64 MB.");
  EXPECT_EQ(ImportFileTooManyLinesText(sFile),
            "The file \"/import/étapes.csv\" has too many lines: an import reads at most 1000000 lines.");
  TImportLineReport report;
  report.aStrayQuotes = {3};
  EXPECT_EQ(StrayQuotesText(report), " Line 4: a quote is never closed, the line is read as it stands.");
  // What the file wrote is never taken for a placeholder.
  EXPECT_EQ(ImportValueRefusedText(2, "%v%d", "%a", "0", "9"),
            " Line 3, column %v%d: the value %a is out of range (0 to 9).");
  EXPECT_EQ(ImportValueUnreadableText(1, "DATE", "%f", TImportValueKind::ivDate, "dd/mm/yyyy"),
            " Line 2, column DATE: the value %f is not a date in the format dd/mm/yyyy.");
  EXPECT_EQ(ImportValidityReversedText(1, EncodeDate(2026, 12, 18), EncodeDate(2026, 12, 17)),
            " Line 2: the earliest date 18/12/2026 is after the latest date 17/12/2026.");
  report.aStrayQuotes.clear();
  report.aJoined = {{1, 2}};
  EXPECT_EQ(StrayQuotesText(report), " Lines 2 to 3: read as one record, a quoted cell joins them.");
}

// A value given that cannot be read is refused as one out of range is: noted by line, column,
// value and reason, and its record refused; an empty value is not given and takes the default.
TEST(ImportValues, AValueGivenThatCannotBeReadRefusesItsRecord) {
  using R = TImportValueReader;
  const struct {
    // Names the case in the trace and nothing more: the text that is read is written inside the
    // lambda, so a new case has to give it twice.
    const char* sValue;
    // Each call passes column 0 and the text, then the bounds, the date format or the default
    // where the reader takes one. Whole numbers come back as double so that one table can hold the
    // different readers.
    std::function<double(R&)> read;
    double dWant;  // the default taken
    // Needed beside dWant because the number alone cannot tell a value from a default: pickup,
    // livraison and an empty flux all give -1, and of these livraison alone is refused. An empty
    // text here means the record is kept.
    const char* sError;
  } cases[] = {
      {"beaucoup", [](R& r) { return r.Whole(0, "beaucoup", 0, 9, -1); }, -1,
       " Ligne 4, colonne QUANTITE : la valeur beaucoup n'est pas un nombre entier."},
      {"abc", [](R& r) { return r.Latitude(0, "abc"); }, kNoLatitude,
       " Ligne 4, colonne QUANTITE : la valeur abc n'est pas un nombre."},
      {"25:99", [](R& r) { return r.MinuteOfDay(0, "25:99", -1); }, -1,
       " Ligne 4, colonne QUANTITE : la valeur 25:99 n'est pas une heure (hh:mm) ni un nombre de minutes."},
      {"8.5", [](R& r) { return r.MinuteOfDay(0, "8.5", -1); }, -1,
       " Ligne 4, colonne QUANTITE : la valeur 8.5 n'est pas une heure (hh:mm) ni un nombre de minutes."},
      {"abc", [](R& r) { return r.Duration(0, "abc", -1); }, -1,
       " Ligne 4, colonne QUANTITE : la valeur abc n'est pas une durée (hh:mm ou minutes)."},
      {"2026-12-17", [](R& r) { return r.Date(0, "2026-12-17", kDefaultShortDateFormat, 7); }, 7,
       " Ligne 4, colonne QUANTITE : la valeur 2026-12-17 n'est pas une date au format dd/mm/yyyy[ HH:nn[:ss]]."},
      {"17.12.2026", [](R& r) { return r.Date(0, "17.12.2026", kDefaultShortDateFormat, 7); }, 7,
       " Ligne 4, colonne QUANTITE : la valeur 17.12.2026 n'est pas une date au format dd/mm/yyyy[ HH:nn[:ss]]."},
      {"livraison", [](R& r) { return r.Flux(0, "livraison"); }, -1,
       " Ligne 4, colonne QUANTITE : la valeur livraison n'est ni un nombre, ni DELIVERY, ni PICKUP."},
      {"x", [](R& r) { return r.Type(0, "x"); }, 0,
       " Ligne 4, colonne QUANTITE : la valeur x n'est pas un nombre entier."},
      // Not given: the default, no refusal.
      {"", [](R& r) { return r.Whole(0, " ", 0, 9, -1); }, -1, ""},
      {"", [](R& r) { return r.Latitude(0, ""); }, kNoLatitude, ""},
      {"", [](R& r) { return r.MinuteOfDay(0, "", -1); }, -1, ""},
      {"", [](R& r) { return r.Duration(0, "", -1); }, -1, ""},
      {"", [](R& r) { return r.Date(0, "", kDefaultShortDateFormat, 7); }, 7, ""},
      {"", [](R& r) { return r.Flux(0, ""); }, -1, ""},
      {"", [](R& r) { return r.Type(0, ""); }, 0, ""},
      // Read: no refusal.
      {"PICKUP", [](R& r) { return r.Flux(0, "pickup"); }, -1, ""},
      {"3", [](R& r) { return r.Type(0, "3"); }, 2, ""},
  };
  // One column name serves all the cases, so the texts say QUANTITE even where a latitude or a
  // date is read; the reader takes the name by index.
  const std::vector<std::string> names{"QUANTITE"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sValue);
    std::string sErrors;
    R read(3, names, sErrors);  // the fourth line of the file
    EXPECT_DOUBLE_EQ(c.read(read), c.dWant);
    EXPECT_EQ(sErrors, c.sError);
    // The reader refuses its record exactly when it has added an error text, so a caller may rely
    // on either one.
    EXPECT_EQ(read.Refused(), !sErrors.empty());
  }
  std::string sErrors;
  R read(3, names, sErrors);
  // 12 is a readable whole number but lies above the upper bound of 9, and the text gives both
  // bounds.
  read.Whole(0, "12", 0, 9, -1);
  EXPECT_TRUE(read.Refused());
  EXPECT_EQ(sErrors, " Ligne 4, colonne QUANTITE : la valeur 12 est hors des limites (0 à 9).");
}

// The choice rests on NOM being written in capitals. A header with Nom and a tab is taken as a
// semicolon file, although it holds a tab and no semicolon.
TEST(ImportLines, ClientFileSeparatorTestsTheCapitals) {
  EXPECT_EQ(ClientFileSeparator("NOM\tRUE"), '\t');
  EXPECT_EQ(ClientFileSeparator("CODE\tNOM\tRUE"), '\t');
  EXPECT_EQ(ClientFileSeparator("Nom\tRUE"), ';');
  EXPECT_EQ(ClientFileSeparator("NOM;RUE"), ';');
  // Read with ";", the tabbed header is one unknown column, so the check fails.
  std::vector<TClientFileColumn> kinds;
  std::string sError;
  EXPECT_FALSE(ReadClientHeader("Nom\tRUE", ClientFileSeparator("Nom\tRUE"), kinds, sError));
  // The kinds are filled in even though the header is refused, which shows that the tab did not
  // split it.
  EXPECT_EQ(kinds, (std::vector<TClientFileColumn>{ccIgnored}));
}

TEST(ImportLines, FilesReadWholeInTheirEncoding) {
  test::TempDir dir;
  struct Case {
    const char* sName;
    // A std::string rather than a plain literal, because the UTF-16 content holds zero bytes.
    std::string sBytes;
  };
  // The lengths are given because a literal converted without one would stop at its first zero
  // byte. Two bytes of byte order mark are followed by nine little-endian characters of two bytes
  // each, 18 in all.
  const std::string sUtf16 = std::string("\xFF\xFE", 2) + std::string("N\0O\0M\0\r\0\n\0\xE9\0v\0r\0y\0", 18);
  // A byte order mark settles the encoding and is not part of the first name. Without a mark, the
  // lone byte E9 of ansi.csv is not valid UTF-8, so the file is read as ANSI, where it is é; the
  // pair C3 A9 is the same letter in UTF-8.
  for (const Case& c : {Case{"utf8bom.csv", "\xEF\xBB\xBFNOM\r\n\xC3\xA9vry\r\n"}, Case{"utf16.csv", sUtf16},
                        Case{"ansi.csv", "NOM\r\n\xE9vry"}, Case{"utf8.csv", "NOM\n\xC3\xA9vry\n"}}) {
    SCOPED_TRACE(c.sName);
    test::WriteFileBytes(dir.file(c.sName), c.sBytes);
    // Both CR LF and LF end a line. A line end at the close of the file adds no empty line, and a
    // last line without one is still read.
    EXPECT_EQ(ReadLinesFromFile(dir.file(c.sName)), (std::vector<std::string>{"NOM", "évry"}));
  }
}

// Durations are minutes. A value with colons is read as a clock time, so 01:30 gives 90, 00:00:30
// gives 0.5 and 25:00 is refused; a plain number is taken as minutes, with a comma or a point for
// its decimals.
TEST(ImportValues, DurationRule) {
  struct Case {
    const char* sIn;
    bool bOk;
    double dWant;
  };
  for (const Case& c :
       {Case{"01:30", true, 90}, Case{"90", true, 90}, Case{"1,5", true, 1.5}, Case{"12.5", true, 12.5},
        Case{"00:00:30", true, 0.5}, Case{"", false, 0}, Case{"abc", false, 0}, Case{"25:00", false, 0}}) {
    SCOPED_TRACE(c.sIn);
    double d = -1;
    EXPECT_EQ(TryParseDuration(c.sIn, d), c.bOk);
    if (c.bOk) {
      EXPECT_NEAR(d, c.dWant, 1e-9);
    }
  }
}

// The result is a whole minute of the day, with seconds rounded to the nearest: 00:00:31 gives 1
// and 23:59:29 stays at 1439. A decimal number is refused here although the duration rule accepts
// it.
TEST(ImportValues, TimeOfDayRuleAndParseMinutes) {
  struct Case {
    const char* sIn;
    bool bOk;
    int iWant;
  };
  for (const Case& c :
       {Case{"08:30", true, 510}, Case{"7:45", true, 465}, Case{"480", true, 480}, Case{"7:30", true, 450},
        Case{"17:00", true, 1020}, Case{"00:00:31", true, 1}, Case{"23:59:29", true, 1439}, Case{"8.5", false, 0},
        Case{"7,75", false, 0}, Case{"24:00", false, 0}, Case{"", false, 0}, Case{"huit", false, 0}}) {
    SCOPED_TRACE(c.sIn);
    int i = -1;
    EXPECT_EQ(TryParseTimeOfDay(c.sIn, i), c.bOk);
    if (c.bOk) {
      EXPECT_EQ(i, c.iWant);
    }
    // ParseMinutes has no way to report a failure and answers 0, so its callers cannot tell an
    // unreadable text from midnight. The refused cases carry 0 in iWant for this line.
    EXPECT_EQ(ParseMinutes(c.sIn), c.iWant);
  }
  // The client reading trims and cleans first.
  EXPECT_EQ(ParseMinutes("  \"08:30\" "), 510);
  EXPECT_EQ(ParseMinutes("'480'"), 480);
}

TEST(ImportValues, NumbersTypesFluxAndDates) {
  double d = 0;
  EXPECT_TRUE(TryStrToFloat("48,8566", d));
  // A decimal comma is accepted, as French files write it.
  EXPECT_DOUBLE_EQ(d, 48.8566);
  EXPECT_FALSE(TryStrToFloat("N48", d));

  struct TypeCase {
    const char* sIn;
    int iWant;
  };
  // Types count from 1 in the file and from 0 in the program, so 3 becomes 2. Zero, negative and
  // unreadable values are held at 0, so the result can never be negative.
  for (const TypeCase& c :
       {TypeCase{"3", 2}, TypeCase{"1", 0}, TypeCase{"0", 0}, TypeCase{"-4", 0}, TypeCase{"x", 0}}) {
    SCOPED_TRACE(c.sIn);
    EXPECT_EQ(ParseImportType(c.sIn), c.iWant);
  }
  // A number counts by its sign alone: -3 gives -1, while 0 and 2 give 1. The words are read in
  // either case, and an unknown or empty text falls back to -1.
  for (const TypeCase& c : {TypeCase{"-3", -1}, TypeCase{"0", 1}, TypeCase{"2", 1}, TypeCase{"delivery", 1},
                            TypeCase{"PickUp", -1}, TypeCase{"livraison", -1}, TypeCase{"", -1}}) {
    SCOPED_TRACE(c.sIn);
    EXPECT_EQ(ParseImportFlux(c.sIn), c.iWant);
  }

  // Without a format the default one applies: day, month, year and an optional time. A date alone
  // means midnight, and a year-first date is refused rather than guessed.
  TDateTime dt = 0;
  ASSERT_TRUE(TryParseImportDateTime("05/03/2026 14:30", dt));
  EXPECT_DOUBLE_EQ(dt, EncodeDateTime(2026, 3, 5, 14, 30, 0, 0));
  ASSERT_TRUE(TryParseImportDateTime("05/03/2026", dt));
  EXPECT_DOUBLE_EQ(dt, EncodeDate(2026, 3, 5));
  EXPECT_FALSE(TryParseImportDateTime("2026-03-05", dt));
}

TEST(ImportValues, ShortDateFormatsReadTheirDates) {
  struct Case {
    const char* sFormat;
    const char* sValue;
    bool bOk;
    TDateTime dtExpected;
  };
  // The fifth of March can be read as the third of May as well, so a format that mixed up day and
  // month would not go unnoticed.
  const TDateTime dtDay = EncodeDate(2026, 3, 5);
  // A date is a count of days with the time as its fraction: 8:05 adds 485 / 1440, and 14:30:15
  // adds 52215 / 86400. The part in brackets may be missing but not cut short, so an hour without
  // minutes is refused, as is text left over at the end. After hh, mm means minutes, and the
  // separators must be those of the format.
  for (const Case& c : std::initializer_list<Case>{
           {kDefaultShortDateFormat, "05/03/2026", true, dtDay},
           {kDefaultShortDateFormat, "5/3/2026 8:05", true, dtDay + (8 * 60 + 5) / 1440.0},
           {kDefaultShortDateFormat, "05/03/2026 14:30:15", true, dtDay + (14 * 3600 + 30 * 60 + 15) / 86400.0},
           {kDefaultShortDateFormat, "05/03/26", true, dtDay},
           {kDefaultShortDateFormat, "05/03/2026 14", false, 0},
           {kDefaultShortDateFormat, "05/03/2026 14:30 x", false, 0},
           {kDefaultShortDateFormat, "31/02/2026", false, 0},
           {kDefaultShortDateFormat, "2026-03-05", false, 0},
           {kDefaultShortDateFormat, "", false, 0},
           {"yyyy-mm-dd[ hh:mm]", "2026-03-05 14:30", true, dtDay + 870 / 1440.0},
           {"mm/dd/yyyy", "03/05/2026", true, dtDay},
           {"dd.mm.yyyy", "05/03/2026", false, 0},
       }) {
    SCOPED_TRACE(std::string(c.sFormat) + " | " + c.sValue);
    TDateTime dt = -1;
    ASSERT_EQ(TryParseDateWithFormat(c.sValue, c.sFormat, dt), c.bOk);
    if (c.bOk) {
      EXPECT_NEAR(dt, c.dtExpected, 1e-9);
    }
  }
}

TEST(ImportValues, LambertPairsReplaceThePositionAndLambert93Wins) {
  double dLat93 = 0, dLon93 = 0, dLat2E = 0, dLon2E = 0;
  // The expected positions come from the same conversions, given whole coordinates. The first case
  // passes 652470.4 and must land exactly on the position of 652470, so coordinates are brought to
  // whole metres first.
  Lambert93ToWGS84(652470, 6862035, dLat93, dLon93);
  LambertIIToWGS84(601000, 2428000, dLat2E, dLon2E);
  struct Case {
    const char* sName;
    // Holds X and Y in Lambert 93, then X and Y in Lambert II. A pair counts when neither of its
    // values is zero, so a Y of zero in the first pair hands over to the second.
    TLambertPairs pairs;
    double dLat, dLon;
  };
  for (const Case& c : {
           Case{"both pairs", {652470.4, 6862035, 601000, 2428000}, dLat93, dLon93},
           Case{"Lambert II only", {0, 0, 601000, 2428000}, dLat2E, dLon2E},
           Case{"Y of 93 zero", {652470, 0, 601000, 2428000}, dLat2E, dLon2E},
           Case{"no pair", {652470, 0, 0, 2428000}, 48.5, 2.5},
       }) {
    SCOPED_TRACE(c.sName);
    // The position the record already had; it has to come out untouched when neither pair is
    // complete.
    double dLat = 48.5, dLon = 2.5;
    ApplyLambertPairs(c.pairs, dLat, dLon);
    EXPECT_DOUBLE_EQ(dLat, c.dLat);
    EXPECT_DOUBLE_EQ(dLon, c.dLon);
  }
}

TEST(ImportValues, InseeCodeFillsAnEmptyPostalCode) {
  // Stands in for the commune table: it knows one commune and answers an empty record for the
  // rest, as a lookup that finds no row does.
  const TInseeLookup lookup = [](int iCode) {
    return iCode == 29019 ? TZYLCity{29019, "29200", "29", "BREST"} : TZYLCity{};
  };
  struct Case {
    const char* sName;
    std::string sCodePostal, sInsee, sCity;
    std::string sWantPostal, sWantCity;
  };
  // The commune code is used when the postal code is empty. A known commune gives its postal code,
  // and its name if the city is empty too; an unknown one gives just the first two digits, so
  // 29020 becomes 29 and the city stays as it was. A code that is not a number, such as 2A004,
  // changes nothing.
  for (const Case& c : {
           Case{"known commune", "", "29019", "", "29200", "BREST"},
           Case{"locality kept", "", "29019", "Lambézellec", "29200", "Lambézellec"},
           Case{"unknown commune", "", "29020", "", "29", ""},
           Case{"postal code given", "29000", "29019", "", "29000", ""},
           Case{"not a number", "", "2A004", "", "", ""},
           Case{"no code", "", "", "", "", ""},
       }) {
    SCOPED_TRACE(c.sName);
    std::string sPostal = c.sCodePostal, sCity = c.sCity;
    ApplyInseeCode(sPostal, c.sInsee, sCity, lookup);
    EXPECT_EQ(sPostal, c.sWantPostal);
    EXPECT_EQ(sCity, c.sWantCity);
  }
}

class ImportFilesDbTest : public test::DatabaseTest {};

TEST_F(ImportFilesDbTest, InseeCodeLooksUpTheCommuneTable) {
  const std::string sInsee = MakeInsee();
  // The commune row goes into the database that MakeInsee prepared, apart from the main one.
  TDbQuery(sInsee, "INSERT INTO TBINSEE VALUES (75056, '75001', '75', 'PARIS')").ExecSQL();
  const TInseeLookup insee = InseeLookupOf(sInsee, {MainConnectionString});
  std::string sPostal, sCity;
  ApplyInseeCode(sPostal, "75056", sCity, insee);
  EXPECT_EQ(sPostal, "75001");
  EXPECT_EQ(sCity, "PARIS");
  // Emptied first, because ApplyInseeCode leaves a postal code that is already filled as it is,
  // and 75001 would remain.
  sPostal.clear();
  ApplyInseeCode(sPostal, "93066", sCity, insee);
  EXPECT_EQ(sPostal, "93");
}

TEST_F(ImportFilesDbTest, ImportLogRowsUpToLevelFour) {
  // Stops the clock at a value whose fraction is exact in binary, so the stored time can be
  // compared without a tolerance.
  ScopedNow clock(46000.25);
  // The prefix is 10 characters long, so 310 are written and 250 are expected back: the detail is
  // cut to 250 characters.
  WriteImportLog(MainConnectionString, 1, 0, 1, "Ligne 3 : " + std::string(300, 'x'));
  // Level 5 is above the limit and must leave no row; the end of the query after two rows, checked
  // below, proves it.
  WriteImportLog(MainConnectionString, 0, 0, 5, "too detailed");
  WriteImportLog(MainConnectionString, 0, 0, 4, "Import terminé");
  TDbQuery q(MainConnectionString,
             "SELECT LOGDATETIME, LOGUSERID, LOGTYPE, LOGERRORID, LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_DOUBLE_EQ(q.FieldByName("LOGDATETIME").AsFloat(), 46000.25);
  EXPECT_EQ(q.FieldByName("LOGUSERID").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("LOGERRORDETAIL").AsString(), "Ligne 3 : " + std::string(240, 'x'));
  q.Next();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("LOGTYPE").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("LOGERRORDETAIL").AsString(), "Import terminé");
  q.Next();
  EXPECT_TRUE(q.Eof());
}

// With its table gone the write has to throw. An import that lost its log without a word would
// leave its caller believing the errors were recorded.
TEST_F(ImportFilesDbTest, ImportLogErrorsReachTheCaller) {
  TDbQuery(MainConnectionString, "DROP TABLE TBS_LOG").ExecSQL();
  EXPECT_THROW(WriteImportLog(MainConnectionString, 1, 0, 1, "Ligne 2 : erreur"), EDatabaseError);
}

}  // namespace
}  // namespace tarnivo
