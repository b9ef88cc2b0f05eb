/*
 * Tests the text helpers and the message box functions. The box tests create a fake user
 * interface, which records each box and gives the scripted answers without being passed to the
 * functions under test. The other tests are mostly tables of input and expected text, chosen
 * around empty input, repeated separators and text that must stay unchanged.
 */
#include "Commun/u_gestion_chaine.h"

#include <gtest/gtest.h>

#include "fakes/ui_fake.h"

namespace tarnivo {
namespace {

// The two scripted answers go to the two confirmations in order. Title and detail are joined by an
// empty line only when both have text; one alone is shown as it is, and two empty ones still open
// a box.
TEST(MessageBoxes, CaptionsAndTextJoining) {
  test::TFakeUserInterface ui;
  ui.ScriptAnswers({true, false});
  DisplayErrorBox("Titre", "Détail");
  DisplayInformationBox("", "seul");
  EXPECT_TRUE(AskConfirmation("", "Supprimer ?"));
  EXPECT_FALSE(AskConfirmation("Question", ""));
  DisplayInformationBox("", "");
  // An ASSERT, because the lines below index up to 4 and would read past the end of a shorter
  // vector.
  ASSERT_EQ(ui.boxes.size(), 5u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes[0].sCaption, "Tarnivo - Erreur");
  EXPECT_EQ(ui.boxes[0].sText, "Titre\r\n\r\nDétail");
  EXPECT_EQ(ui.boxes[1].sCaption, "Tarnivo - Information");
  EXPECT_EQ(ui.boxes[1].sText, "seul");
  EXPECT_EQ(ui.boxes[2].kind, TMessageBoxKind::mbkConfirmation);
  EXPECT_EQ(ui.boxes[2].sCaption, "Tarnivo - Confirmation");
  EXPECT_EQ(ui.boxes[2].sText, "Supprimer ?");
  EXPECT_EQ(ui.boxes[3].sText, "Question");
  EXPECT_EQ(ui.boxes[4].sText, "");
}

TEST(MessageBoxes, CaptionFollowsTheApplicationTitle) {
  test::TFakeUserInterface ui;
  const std::string sOld = ApplicationTitle();
  SetApplicationTitle("ORVANE Planner");
  DisplayErrorBox("x");
  // The title is shared by the whole process, so it is put back before the check, which could
  // throw in at().
  SetApplicationTitle(sOld);
  EXPECT_EQ(ui.boxes.at(0).sCaption, "ORVANE Planner - Erreur");
}

// Each call cuts the field and its separator off the front of the string. The returned field is
// trimmed, but the rest is not, hence the blank left before b.
TEST(ExtractField, WalksALineFieldByField) {
  std::string s = "a ; b;c";
  EXPECT_EQ(ExtractField(s, ';'), "a");
  EXPECT_EQ(s, " b;c");
  EXPECT_EQ(ExtractField(s, ';'), "b");
  EXPECT_EQ(ExtractField(s, ';'), "c");
  EXPECT_EQ(s, "");
  EXPECT_EQ(ExtractField(s, ';'), "");

  // A closing separator brings no further field: after x the string is empty. SplitToList differs
  // here, giving a last empty item for \"a;\".
  std::string sEmpties = ";;x;";
  EXPECT_EQ(ExtractField(sEmpties, ';'), "");
  EXPECT_EQ(ExtractField(sEmpties, ';'), "");
  EXPECT_EQ(ExtractField(sEmpties, ';'), "x");
  EXPECT_EQ(sEmpties, "");

  std::string sNoSep = "  plain text \t";
  EXPECT_EQ(ExtractField(sNoSep, ';'), "plain text");
  EXPECT_EQ(sNoSep, "");
}

// The walk over a position takes the fields the cutting walk takes, and stops where it stops.
TEST(ExtractField, NextFieldWalksAsExtractFieldCuts) {
  for (const std::string& sLine : {std::string("a ; b;c"), std::string(";;x;"), std::string("  plain text \t"),
                                   std::string(""), std::string(";"), std::string("a\tb\t")}) {
    for (const char cSep : {';', '\t'}) {
      SCOPED_TRACE(sLine + " / " + std::string(1, cSep));
      std::string sRest = sLine;
      std::size_t iPos = 0;
      // No line has more than three fields, so five steps also compare the two walks after their
      // end.
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(NextField(sLine, iPos, cSep), ExtractField(sRest, cSep)) << i;
        // A position at or past the end of the line corresponds to an empty rest.
        EXPECT_EQ(iPos >= sLine.size(), sRest.empty()) << i;
      }
    }
  }
}

TEST(SplitToList, Cases) {
  struct {
    const char* s;
    const char* sSep;
    std::vector<std::string> expected;
  } const kCases[] = {
      {"a;;b", ";", {"a", "", "b"}},
      {"", ";", {""}},
      {"a;", ";", {"a", ""}},
      {";", ";", {"", ""}},
      {"k=v=w", "=", {"k", "v", "w"}},
      {"a__b_c", "__", {"a", "b_c"}},
      {"no separator", "_", {"no separator"}},
      // An empty separator has nothing to cut at.
      {"a;b", "", {"a;b"}},
  };
  for (const auto& c : kCases) {
    // Filled beforehand to prove that SplitToList replaces the content and does not append to it.
    std::vector<std::string> list = {"old"};
    SplitToList(list, c.s, c.sSep);
    EXPECT_EQ(list, c.expected) << "'" << c.s << "' at '" << c.sSep << "'";
  }
}

TEST(ReplaceAll, Cases) {
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // brought-in text is not searched again
  EXPECT_EQ(ReplaceAll("abcabc", "bc", ""), "aa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("Abc", "a", "x"), "Abc");  // exact, case-sensitive
  // Matches do not overlap: they are taken at 0 and 2, giving two replacements and not three.
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
}

// A \\r\\n pair is two characters and becomes two blanks, so the length of the text does not
// change.
TEST(ReplaceLineBreaks, EachBreakCharacterBecomesOneBlank) {
  EXPECT_EQ(ReplaceLineBreaks("un\r\ndeux"), "un  deux");
  EXPECT_EQ(ReplaceLineBreaks("a\nb\rc"), "a b c");
}

// With bAllCases both capitals and small letters lose their accents; without it only the small
// ones do, so Çà becomes Ca in one case and Ça in the other.
TEST(RemoveAccents, EveryPairOfBothTables) {
  const std::string sAllAccented = "ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç";
  EXPECT_EQ(RemoveAccents(sAllAccented, true), "AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");
  EXPECT_EQ(RemoveAccents("àáâãäåòóôõöøèéêëìíîïùúûüÿñç", false), "aaaaaaooooooeeeeiiiiuuuuync");
  // Capitals stay without bAllCases.
  EXPECT_EQ(RemoveAccents("ÀÉÇÑ", false), "ÀÉÇÑ");
  EXPECT_EQ(RemoveAccents("Çà", true), "Ca");
  EXPECT_EQ(RemoveAccents("Çà", false), "Ça");
  EXPECT_EQ(RemoveAccents("ç", false), "c");
  EXPECT_EQ(RemoveAccents("ç", true), "c");
  // Letters outside the tables are kept.
  EXPECT_EQ(RemoveAccents("Œuvre ß ž", true), "Œuvre ß ž");
}

// Zero is compared exactly: 1e-9 day is under a tenth of a millisecond, yet it is formatted as a
// time.
TEST(FormatDateTimeOrDash, ZeroIsADash) {
  EXPECT_EQ(FormatDateTimeOrDash("dd/mm/yyyy", 0), "-");
  EXPECT_EQ(FormatDateTimeOrDash("hh:nn", 0), "-");
  const TDateTime dt = EncodeDateTime(2024, 3, 31, 8, 5, 0, 0);
  EXPECT_EQ(FormatDateTimeOrDash("dd/mm/yyyy hh:nn", dt), FormatDateTime("dd/mm/yyyy hh:nn", dt));
  // Only the zero date is missing: a moment just after the epoch is formatted.
  EXPECT_NE(FormatDateTimeOrDash("hh:nn", 1e-9), "-");
}

// Only blanks and marks go; the letter x between the brackets stays.
TEST(RemovePunctuation, StripsBlanksAndMarks) {
  EXPECT_EQ(RemovePunctuation("  +33 (0)1.02,03;04:05 [x] "), "330102030405x");
}

// Fewer than ten digits are filled with zeros on the left, so 12345 becomes 0000012345 and then 00
// 00 01 23 45; beyond ten, the extra ones are dropped from the end. Texts as short as 1234 are
// only trimmed, and the number starting with + is kept as written.
TEST(FormatPhoneNumber, Cases) {
  struct {
    const char* s;
    const char* sExpected;
  } const kCases[] = {
      {"0102030405", "01 02 03 04 05"},
      {" 102030405 ", "01 02 03 04 05"},
      {"12345", "00 00 01 23 45"},
      {"01 02 03 04 05 06", "01 02 03 04 05"},
      {"1234", "1234"},
      {" 12 ", "12"},
      {"+33 1 02 03 04 05", "+33 1 02 03 04 05"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatPhoneNumber(c.s), c.sExpected) << c.s;
}

}  // namespace
}  // namespace tarnivo
