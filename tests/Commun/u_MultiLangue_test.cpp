/*
 * Writes small tab-separated language files into a temporary directory, loads them into a
 * TLangItemList and checks the labels that come back. The constructor reads the file and answers
 * through bValid; a column must then be chosen with SetLangIndex or SetLang before lookups give
 * anything but their default. Labels are reached by identifier, without regard to case, or by
 * French wording, where a row may be a pattern with inserted values. The later tests cover the
 * table shared through SetActiveLanguage, which outlives a single call, and the log rows that
 * failed reads leave in the database.
 */
#include "Commun/u_MultiLangue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "Commun/connection_strings.h"
#include "platform/db.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// The rows are deliberately out of order: sorted by identifier, EMPTY.LABEL comes second and
// FRMMAIN.CAPTION third. The last row ends in a tab, so it still has three fields, the English one
// being empty; without that tab its field count would be wrong.
const std::string kFile =
    "ID\tFrançais\tEnglish\r\n"
    "btnOrdonnancer\tOrdonnancer\tSchedule\r\n"
    "FRMMAIN.CAPTION\tPlanification\tPlanning\r\n"
    "EMPTY.LABEL\tVide\t\r\n";

// GoogleTest builds a new fixture for each test, so no test sees a file that another one wrote.
class LangFile : public ::testing::Test {
protected:
  // Gives back the path so that a call can stand as the constructor's argument. Every call in a
  // test writes to the same path, so a list made earlier would read the new bytes at its next
  // reading.
  std::string Write(const std::string& sBytes) {
    test::WriteFileBytes(sFile, sBytes);
    return sFile;
  }
  // Must stay declared above sFile: members are initialised in declaration order, and the
  // initialiser of sFile calls dir.file.
  test::TempDir dir;
  std::string sFile = dir.file("tarnivo.lng");
};

TEST_F(LangFile, LanguagesAndSelection) {
  bool bValid = false;
  TLangItemList list(Write(kFile), bValid);
  EXPECT_TRUE(bValid);
  EXPECT_EQ(list.GetLastErrorString(), "Initialisation réussie");
  ASSERT_TRUE(list.LanguageNames().has_value());
  EXPECT_EQ(*list.LanguageNames(), (std::vector<std::string>{"Français", "English"}));
  // Blanks around a language name are ignored, but its case counts. The index runs over the
  // languages alone, from 0, and an unknown name gives -1.
  EXPECT_EQ(list.GetLangIndex(" English "), 1);
  EXPECT_EQ(list.GetLangIndex("english"), -1);

  // Nothing is selected yet: every lookup gives its default.
  EXPECT_EQ(list.GetItemLabelById("BTNORDONNANCER", "défaut"), "défaut");

  EXPECT_TRUE(list.SetLangIndex(1));
  // Columns count the identifier as 0, so language index 1 is column 2.
  EXPECT_EQ(list.SelectedColumn(), 2);
  EXPECT_EQ(list.FsSelectedLang, "English");
  EXPECT_EQ(list.GetItemLabelById("btnOrdonnancer", "d"), "Schedule");
  EXPECT_EQ(list.GetItemLabelById("BTNORDONNANCER", "d"), "Schedule");
  EXPECT_EQ(list.GetItemLabelById("frmMain.Caption", "d"), "Planning");
  // An empty label is a translation, not a missing one.
  EXPECT_EQ(list.GetItemLabelById("EMPTY.LABEL", "d"), "");
  EXPECT_EQ(list.GetItemLabelById("NOPE", "d"), "d");

  EXPECT_TRUE(list.SetLang("Français"));
  EXPECT_EQ(list.GetItemLabelById("btnOrdonnancer", "d"), "Ordonnancer");
  EXPECT_FALSE(list.SetLang("Deutsch"));
  // An unknown name makes SetLang return false without setting an error, and the French selected
  // before stays in force, as the label read at index 2 below shows.
  EXPECT_EQ(list.GetLastError(), leNone);

  // Sorted by identifier.
  EXPECT_EQ(list.GetItemIdAtIndex(0), "BTNORDONNANCER");
  EXPECT_EQ(list.GetItemLabelAtIndex(2), "Planification");
  // With three rows the valid indexes are 0 to 2. Outside them the item accessor gives a null
  // pointer, and the identifier accessor an empty string.
  EXPECT_EQ(list.GetItemAtIndex(3), nullptr);
  EXPECT_EQ(list.GetItemIdAtIndex(-1), "");
}

// A row with too many fields ends the reading but does not discard what came before it. C is the
// third row below the heading, hence the 3 in the message.
TEST_F(LangFile, LineWithTheWrongNumberOfFieldsStopsTheLoading) {
  bool bValid = false;
  TLangItemList list(Write("ID\tFR\tEN\nB\tb-fr\tb-en\nA\ta-fr\ta-en\nC\tc-fr\tc-en\textra\nD\td-fr\td-en\n"), bValid);
  // Said as the table is made, which the start shows, before any language is chosen.
  EXPECT_FALSE(bValid);
  EXPECT_EQ(list.GetLastErrorString(), "Ligne 3 : le nombre de champs est incorrect");
  // Reading again before a language is chosen meets the same row and gives the same error, so the
  // message does not depend on the selection.
  EXPECT_FALSE(list.InitLangItems());
  EXPECT_EQ(list.GetLastError(), leFileFormat);
  EXPECT_EQ(list.GetLastErrorString(), "Ligne 3 : le nombre de champs est incorrect");
  // Choosing a language still succeeds on the shortened table. B and A were read before the bad
  // row and are found; D comes after it, is well formed, and is still absent.
  EXPECT_TRUE(list.SetLangIndex(0));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItemLabelById("a", "-"), "a-fr");
  EXPECT_EQ(list.GetItemLabelById("B", "-"), "b-fr");
  EXPECT_EQ(list.GetItemLabelById("D", "-"), "-");
}

TEST_F(LangFile, IndexOutOfRange) {
  bool bValid = false;
  TLangItemList list(Write(kFile), bValid);
  EXPECT_FALSE(list.SetLangIndex(5));
  EXPECT_EQ(list.GetLastError(), leLanguageIndex);
  // The upper bound in the message is the number of languages less one: two languages give 0 and
  // 1.
  EXPECT_EQ(list.GetLastErrorString(), "L'index de langue doit être compris entre 0 et 1 ; index choisi : 5");
  EXPECT_FALSE(list.SetLangIndex(-1));
  EXPECT_EQ(list.GetLastErrorString(), "L'index de langue doit être compris entre 0 et 1 ; index choisi : -1");
}

TEST_F(LangFile, MissingFileOrNoLanguage) {
  // Starts as true so that the false expected below can only come from the constructor.
  bool bValid = true;
  TLangItemList missing(dir.file("absent.lng"), bValid);
  EXPECT_FALSE(bValid);
  EXPECT_EQ(missing.GetLastError(), leFileNotExists);
  EXPECT_EQ(missing.GetLastErrorString(), "Le fichier de langues '" + dir.file("absent.lng") +
                                              "' n'existe pas. La langue par défaut est le français.");
  EXPECT_FALSE(missing.LanguageNames().has_value());
  EXPECT_FALSE(missing.SetLangIndex(0));
  EXPECT_EQ(missing.GetLangIndex("Français"), -1);
  EXPECT_EQ(missing.GetItemLabelById("X", "texte"), "texte");

  bValid = true;
  // The heading holds the identifier column alone. That is a format error, and even index 0 is
  // then out of range.
  TLangItemList noLanguage(Write("ID\nA\n"), bValid);
  EXPECT_FALSE(bValid);
  EXPECT_EQ(noLanguage.GetLastError(), leFileFormat);
  EXPECT_EQ(noLanguage.GetLastErrorString(), "Le fichier de langues ne contient aucune langue");
  EXPECT_FALSE(noLanguage.SetLangIndex(0));
}

// The file is written as tarnivo.lng and asked for in capitals, which on a case-sensitive file
// system is a different name.
TEST_F(LangFile, FileNameIsFoundWithoutRegardToCase) {
  Write(kFile);
  bool bValid = false;
  TLangItemList list(dir.file("TARNIVO.LNG"), bValid);
  EXPECT_TRUE(bValid);
}

TEST_F(LangFile, Encodings) {
  const std::string sText = "ID\tFrançais\tDeutsch\nSTR_X\tÉté\tSommer straße\n";
  // The same table in five encodings. The last two entries matter together: É is the single byte
  // C9 in Windows-1252 and the pair C3 89 in UTF-8 without BOM, so the loader can tell them apart
  // only by the content.
  struct {
    const char* sName;
    std::string sBytes;
  } const kCases[] = {
      {"UTF-8 with BOM", EncodeText(sText, TTextEncoding::Utf8Bom)},
      {"UTF-16 LE", EncodeText(sText, TTextEncoding::Utf16Le)},
      {"UTF-16 BE", EncodeText(sText, TTextEncoding::Utf16Be)},
      {"Windows-1252", EncodeText(sText, TTextEncoding::Windows1252)},
      {"UTF-8", sText},
  };
  for (const auto& c : kCases) {
    bool bValid = false;
    TLangItemList list(Write(c.sBytes), bValid);
    ASSERT_TRUE(bValid) << c.sName;
    EXPECT_EQ(list.GetLangIndex("Français"), 0) << c.sName;
    ASSERT_TRUE(list.SetLangIndex(1)) << c.sName;
    EXPECT_EQ(list.GetItemLabelById("str_x", "-"), "Sommer straße") << c.sName;
    list.SetLangIndex(0);
    EXPECT_EQ(list.GetItemLabelById("STR_X", "-"), "Été") << c.sName;
  }
}

// The table holds the even numbers ID000 to ID192, and the lookups run from 0 to 193. Each odd
// number therefore falls between two neighbours or just past the last, where a search that stops
// on the nearest row would give a wrong label.
TEST_F(LangFile, EveryIdentifierOfALargeTableIsFound) {
  std::string sBytes = "ID\tFR\n";
  for (int i = 0; i < 97; ++i) sBytes += fmt::format("ID{:03}\tlabel {}\n", i * 2, i * 2);
  bool bValid = false;
  TLangItemList list(Write(sBytes), bValid);
  ASSERT_TRUE(list.SetLangIndex(0));
  for (int i = 0; i < 194; ++i) {
    const std::string sExpected = i % 2 == 0 ? fmt::format("label {}", i) : "-";
    EXPECT_EQ(list.GetItemLabelById(fmt::format("id{:03}", i), "-"), sExpected) << i;
  }
  // These two sort before the first identifier and after the last.
  EXPECT_EQ(list.GetItemLabelById("A", "-"), "-");
  EXPECT_EQ(list.GetItemLabelById("Z", "-"), "-");
}

// Which of the two K rows wins is left open; the test only requires that the search ends on one of
// them, not on a neighbour or the default.
TEST_F(LangFile, DuplicateIdentifiersGiveOneOfTheirLabels) {
  bool bValid = false;
  TLangItemList list(Write("ID\tFR\nA\ta\nK\tone\nK\ttwo\nZ\tz\n"), bValid);
  ASSERT_TRUE(list.SetLangIndex(0));
  const std::string sLabel = list.GetItemLabelById("k", "-");
  EXPECT_TRUE(sLabel == "one" || sLabel == "two") << sLabel;
}

// Texts built in code are found by their French wording, whole or as a pattern.
const std::string kTextsFile =
    "ID\tFrançais\tEnglish\r\n"
    "FrmMain.sbtnConnect\tSe connecter\tSign in\r\n"
    "*\tValider\tConfirm\r\n"
    "FrmEdit.btnValider\tValider\tOK\r\n"
    "*\tEtes-vous sûr de vouloir envoyer %d missions ?\tAre you sure you want to send %d missions?\r\n"
    "*\tLa tournée %s de la ressource %s est vide.\tResource %s's tour %s is empty.\r\n"
    "*\tLe fichier \"%s\" est vide\tThe file \"%s\" is empty\r\n"
    "*\tLe fichier \"%s\" est vide (%d lignes)\tThe file \"%s\" is empty (%d lines)\r\n"
    "*\tTaux %d %%\tRate %d %%\r\n"
    "*\tErreur dans le traitement.\tThe processing failed.\r\n"
    "*\tPas encore traduit\t\r\n";

TEST_F(LangFile, TextsAreFoundByTheirFrenchWording) {
  bool bValid = false;
  TLangItemList list(Write(kTextsFile), bValid);
  ASSERT_TRUE(bValid);
  // No language chosen, then French: every text stays byte for byte as the code wrote it.
  for (const int iLanguage : {-1, 0}) {
    // -1 is never passed on: it marks the first pass, made while nothing is selected, so it has to
    // come before 0.
    if (iLanguage >= 0) {
      ASSERT_TRUE(list.SetLangIndex(iLanguage));
    }
    EXPECT_TRUE(list.SpeaksFrench());
    for (const char* sText : {"Valider", " Erreur dans le traitement.\r\n\r\nTaux 3 %", "Inconnu"})
      EXPECT_EQ(list.TranslateText(sText), sText);
    // Inconnu has no row, yet it is not noted as a miss, because nothing is looked for while the
    // language is French.
    EXPECT_TRUE(list.TextMisses().empty());
  }

  ASSERT_TRUE(list.SetLangIndex(1));
  EXPECT_FALSE(list.SpeaksFrench());
  const struct {
    const char* sFrench;
    const char* sEnglish;
  } kCases[] = {
      // A line of its own wins over a form's line of the same wording; a form's line serves too.
      {"Valider", "Confirm"},
      {"Se connecter", "Sign in"},
      // Numbers and texts inserted, in order; the longest pattern that matches wins.
      {"Etes-vous sûr de vouloir envoyer 12 missions ?", "Are you sure you want to send 12 missions?"},
      {"La tournée T1 de la ressource 3 est vide.", "Resource T1's tour 3 is empty."},
      {"Le fichier \"a.csv\" est vide", "The file \"a.csv\" is empty"},
      {"Le fichier \"a \" est vide\" est vide (-4 lignes)", "The file \"a \" est vide\" is empty (-4 lines)"},
      {"Taux 7 %", "Rate 7 %"},
      // An inserted text with a line of its own is translated too.
      {"Le fichier \"Valider\" est vide", "The file \"Confirm\" is empty"},
      // Line by line, the blanks and line breaks around the words kept.
      {"Erreur dans le traitement.\r\n\r\n  Valider ", "The processing failed.\r\n\r\n  Confirm "},
      // What has no line (or an empty label), and a number where a number is wanted, stays.
      {"Erreur dans le traitement.\r\ndisk full", "The processing failed.\r\ndisk full"},
      {"Etes-vous sûr de vouloir envoyer trois missions ?", "Etes-vous sûr de vouloir envoyer trois missions ?"},
      {"Pas encore traduit", "Pas encore traduit"},
      {"12:30 - 100", "12:30 - 100"},
  };
  // These calls also fill the set of misses checked next. In the case with two \" est vide, only
  // the pattern with a line count fits the end of the text, so its %s takes everything up to the
  // last quote and %d takes -4, sign included.
  for (const auto& c : kCases) EXPECT_EQ(list.TranslateText(c.sFrench), c.sEnglish) << c.sFrench;
  // Misses are noted line by line, so disk full stands without the translated line above it. A row
  // with an empty label counts as a miss here, unlike in a lookup by identifier. The text 12:30 -
  // 100 has no letters and is not noted.
  EXPECT_EQ(list.TextMisses(), (std::set<std::string>{"disk full", "Etes-vous sûr de vouloir envoyer trois missions ?",
                                                      "Pas encore traduit"}));
  EXPECT_EQ(list.FindText(" Valider "), "Confirm");
  // In a row %% stands for one percent sign, so a text with two of them does not match.
  EXPECT_EQ(list.FindText("Taux 3 %%"), std::nullopt);

  // Identifiers still give the line of their own, whatever the wording.
  ASSERT_NE(list.FindLabel("frmedit.BTNVALIDER"), nullptr);
  // The same wording gives Confirm through TranslateText, but this identifier has its own label,
  // OK.
  EXPECT_EQ(*list.FindLabel("frmedit.BTNVALIDER"), "OK");
  EXPECT_EQ(list.FindLabel("FrmEdit.absent"), nullptr);

  // The active table translates what the box functions and the windows show.
  EXPECT_EQ(TranslateText("Valider"), "Valider");
  // The list is shared, not copied: the later SetLangIndex(0) on it changes what the free
  // TranslateText gives.
  SetActiveLanguage(&list);
  EXPECT_EQ(TranslateText("Valider"), "Confirm");
  ASSERT_TRUE(list.SetLangIndex(0));
  EXPECT_EQ(TranslateText("Valider"), "Valider");
  SetActiveLanguage(nullptr);
}

// The inner block destroys the list while it is active. Its destruction has to clear the shared
// pointer, or the next TranslateText would read a dead object.
TEST_F(LangFile, ATableGoneIsNoLongerActive) {
  bool bValid = false;
  {
    TLangItemList list(Write(kTextsFile), bValid);
    ASSERT_TRUE(list.SetLangIndex(1));
    SetActiveLanguage(&list);
    EXPECT_EQ(ActiveLanguage(), &list);
  }
  EXPECT_EQ(ActiveLanguage(), nullptr);
  EXPECT_EQ(TranslateText("Valider"), "Valider");
}

// A file that goes between the reads keeps what was read, and each failed read is logged.
class LangFileLogged : public test::DatabaseTest {
protected:
  // Ordered by LOGID so that the rows can be matched by position to the calls that caused them.
  std::vector<std::string> Logs() const {
    TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next()) rows.push_back(q.FieldByName("LOGERRORDETAIL").AsString());
    return rows;
  }
};

TEST_F(LangFileLogged, AFileGoneBetweenTheReadsIsLogged) {
  const std::string sFile = dir.file("tarnivo.lng");
  test::WriteFileBytes(sFile, kFile);
  bool bValid = false;
  TLangItemList list(sFile, bValid);
  ASSERT_TRUE(bValid);
  ASSERT_TRUE(list.SetLangIndex(1));
  // Removed only after the constructor and the first selection have read it, so just the two reads
  // below fail.
  std::filesystem::remove(sFile);

  std::vector<std::string> languages{"déjà"};
  // A failed read leaves the caller's vector as it was, here with its one entry.
  list.GetAvailableLangInFile(&languages);
  EXPECT_EQ(languages, std::vector<std::string>{"déjà"});
  // Selecting a language reads the file again. As that fails, the English rows loaded before are
  // gone and Count is 0.
  list.SetLangIndex(0);
  EXPECT_EQ(list.Count(), 0);
  const std::vector<std::string> logs = Logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0].find("TLangItemList.GetAvailableLangInFile"), std::string::npos) << logs[0];
  EXPECT_NE(logs[1].find("TLangItemList.InitLangItems"), std::string::npos) << logs[1];
}

}  // namespace
}  // namespace tarnivo
