/*
 * Pins down the exact results of the text, integer and floating-point helpers, mostly through
 * tables of input and expected output whose loops print the failing input. Parsing is checked in
 * its three forms: the Try call that reports success, the Def call that falls back, and the plain
 * call that throws EConvertError. The decimal separator is state shared by the whole process, so
 * the tables pass theirs explicitly and only one test changes the shared one.
 */
#include "platform/sysutils.h"
#include "platform/unicode_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnivo {
namespace {

// Control characters go along with blanks, but only at the ends: the blank inside \"a b\" stays.
TEST(SysUtilsText, TrimStripsControlsAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f"), "a b");
  EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break space is a character
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
}

// What the user reads in capitals: every letter that has a capital takes it, whatever its alphabet.
TEST(SysUtilsText, Utf8UpperCaseTakesEveryLettersCapital) {
  // The result can be longer than the input, as ß becomes SS. Both forms of small sigma share one
  // capital, and the micro sign becomes a Greek capital Mu. The last literals are split because
  // the b would otherwise be read as another digit of the hex escape.
  const std::pair<std::string, std::string> cases[] = {
      {"Dépôt", "DÉPÔT"},
      {"àâçèéêëîïôùûüÿæœ", "ÀÂÇÈÉÊËÎÏÔÙÛÜŸÆŒ"},
      {"Straße", "STRASSE"},
      {"łódź žluťoučký ĳ", "ŁÓDŹ ŽLUŤOUČKÝ Ĳ"},
      {"αβγ ςσ άέήίόύώ", "ΑΒΓ ΣΣ ΆΈΉΊΌΎΏ"},
      {"москва ёж", "МОСКВА ЁЖ"},
      {"ạ ỹ", "Ạ Ỹ"},
      {"÷ × µ 1-2 ÀÉ", "÷ × Μ 1-2 ÀÉ"},
      {"a\xFF\xC3"
       "b",
       "A\xFF\xC3"
       "B"},  // bytes that are no UTF-8 stay
  };
  for (const auto& [sIn, sOut] : cases) EXPECT_EQ(Utf8UpperCase(sIn), sOut) << sIn;
}

// What a search compares: capitals without their accents, in every alphabet that has them.
TEST(SysUtilsText, Utf8SearchFoldTakesCapitalsWithoutAccents) {
  // Ligatures are spelled out here, Œ to OE, where Utf8UpperCase keeps them as one letter. Ł
  // becomes L although Unicode does not decompose it into a letter and an accent, so dropping
  // combining marks would not be enough.
  const std::pair<std::string, std::string> cases[] = {
      {"Épicerie du Parc", "EPICERIE DU PARC"},
      {"àâçèéêëîïôùûüÿ", "AACEEEEIIOUUUY"},
      {"Œuvre Æther", "OEUVRE AETHER"},
      {"łódź žluťoučký", "LODZ ZLUTOUCKY"},
      {"άέήίόύώ ϊ", "ΑΕΗΙΟΥΩ Ι"},
      {"москва", "МОСКВА"},
      {"Straße ÷ ×", "STRASSE ÷ ×"},
      {"a\xFF"
       "é",
       "A\xFF"
       "E"},  // bytes that are no UTF-8 stay
  };
  for (const auto& [sIn, sOut] : cases) EXPECT_EQ(Utf8SearchFold(sIn), sOut) << sIn;
}

TEST(SysUtilsText, CaseFoldsAsciiOnly) {
  EXPECT_EQ(UpperCase("abc-é"), "ABC-é");
  EXPECT_EQ(LowerCase("ABC-É"), "abc-É");
  EXPECT_TRUE(SameText("Tarnivo.INI", "tarnivo.ini"));
  EXPECT_FALSE(SameText("été", "ÉTÉ"));
  EXPECT_FALSE(SameText("ab", "abc"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abc", "AB"), 0);
  EXPECT_EQ(CompareText("aBc", "AbC"), 0);
  // Mind the argument order: StartsText and EndsText take the piece first and the text second,
  // ContainsText the other way round.
  EXPECT_TRUE(StartsText("data source=", "Data Source=x"));
  EXPECT_TRUE(EndsText(".EXE", "planner.exe"));
  EXPECT_TRUE(ContainsText("xxWS_ORVANEyy", "ws_orvane"));
}

TEST(SysUtilsText, StringReplaceModes) {
  EXPECT_EQ(StringReplace("a.b.c", ".", ","), "a,b,c");
  // The fourth argument chooses between all matches, the default, and the first one; the fifth
  // ignores case. An empty search text returns the input unchanged.
  EXPECT_EQ(StringReplace("a.b.c", ".", ",", false), "a,b.c");
  EXPECT_EQ(StringReplace("Pwd=x;PWD=y", "pwd", "P", true, true), "P=x;P=y");
  EXPECT_EQ(StringReplace("aaa", "a", "aa"), "aaaaaa");  // no re-scan of what was inserted
  EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
}

TEST(SysUtilsText, SplitStringKeepsEmptyFields) {
  // There is always one field more than there are separators, so an empty text gives one empty
  // field, not none.
  EXPECT_EQ(SplitString("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitString("", ';'), (std::vector<std::string>{""}));
}

TEST(SysUtilsText, CodePointsAreNeverSplit) {
  const std::string s = "aé€😀b";  // 1, 2, 3, 4 and 1 bytes
  EXPECT_EQ(Utf8Length(s), 5u);
  struct Case {
    std::size_t n;
    const char* left;
  } cases[] = {{0, ""}, {1, "a"}, {2, "aé"}, {3, "aé€"}, {4, "aé€😀"}, {5, "aé€😀b"}, {9, "aé€😀b"}};
  for (const auto& c : cases) EXPECT_EQ(Utf8Left(s, c.n), c.left) << c.n;
  // Positions count characters from 1: two from position 2 are é and €. A start past the end gives
  // an empty text.
  EXPECT_EQ(Utf8Copy(s, 2, 2), "é€");
  EXPECT_EQ(Utf8Copy(s, 5, 10), "b");
  EXPECT_EQ(Utf8Copy(s, 6, 1), "");
  // A 250-character cut of multi-byte text stays valid UTF-8.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "é";
  // The leading x shifts each é to an odd byte offset, so a cut at 250 bytes would split one.
  // Counted in characters, the cut keeps x and 249 times é, 499 bytes.
  const std::string cut = Utf8Left("x" + many, 250);
  EXPECT_EQ(Utf8Length(cut), 250u);
  EXPECT_EQ(cut.size(), 1u + 249u * 2u);
  EXPECT_TRUE(IsValidUtf8(cut));
}

TEST(SysUtilsText, InvalidUtf8) {
  // The refused rows are Latin-1 bytes, an overlong form of '/', the surrogate U+D800, a value
  // above U+10FFFF and a sequence that ends too soon.
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"plain", true},         {"\xC3\xA9", true},          {"\xE9t\xE9", false}, {"\xC0\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE2\x82", false},  {"\xF0\x9F\x98\x80", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
  // Invalid bytes count one character each and are kept whole by a cut.
  EXPECT_EQ(Utf8Length("\xE9t\xE9"), 3u);
  EXPECT_EQ(Utf8Left("\xE9t\xE9", 2), "\xE9t");
}

TEST(SysUtilsText, AppendUtf8) {
  std::string s;
  // The last two are no characters, a lone surrogate and a value past the Unicode range; each is
  // written as U+FFFD, so the text stays valid UTF-8.
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t(0xD800), char32_t(0x110000)})
    AppendUtf8(s, cp);
  EXPECT_EQ(s, "Aé€😀\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SysUtilsIntegers, StrictParsing) {
  // Blanks are accepted before the number but not after it, and no hex, exponent or fraction is
  // read. One past either 32-bit limit fails instead of wrapping round.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},
      {"-12", true, -12},
      {"+7", true, 7},
      {"  42", true, 42},
      {"007", true, 7},
      {"12a", false, 0},
      {"", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"1.5", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},
      {"1e3", false, 0},
      {"+-1", false, 0},
      {" ", false, 0},
  };
  for (const auto& c : cases) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    // No accepted row has the value -1, so the fallback cannot be mistaken for a parsed number.
    EXPECT_EQ(StrToIntDef(c.text, -1), c.ok ? c.value : -1) << c.text;
  }
  EXPECT_THROW(StrToInt("12a"), EConvertError);
  EXPECT_EQ(StrToInt("-5"), -5);
}

TEST(SysUtilsIntegers, Int64Limits) {
  std::int64_t v = 0;
  // The smallest value has no positive counterpart in 64 bits, so reading or writing it by way of
  // its absolute value would overflow.
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", v));
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", v));
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
  EXPECT_EQ(StrToInt64Def("x", 3), 3);
  EXPECT_THROW(StrToInt64(""), EConvertError);
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(0), "0");
  // The second argument is a minimum width: 255 is padded to four digits, but ABCDEF is not cut to
  // two.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
}

TEST(SysUtilsFloat, FloatToStrGeneralForm) {
  // Numbers are written with up to 15 significant digits and no trailing zeros, which turns 0.1 +
  // 0.2 into 0.3. Plain notation reaches from 0.0001 to below 1E15; outside it an exponent is
  // used. Negative zero loses its sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-3.0, "-3"},
      {12.5, "12.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {0.000015, "1.5E-5"},
      {1.5e-7, "1.5E-7"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e20, "1E20"},
      {-2.5e-10, "-2.5E-10"},
      {45.75, "45.75"},
      {48.8566, "48.8566"},
      {2.3522, "2.3522"},
      {100.0, "100"},
      {0.9999999999999999, "1"},
      {9.9999999999999999e14, "1E15"},
      // The exact value rounded once: each of these is just below the 5 its shortest form ends in.
      {281.3322982794535, "281.332298279453"},
      {-1.234567890123455, "-1.23456789012345"},
      {0.3000000000000005, "0.3"},
      {1.000000000000005e-7, "1E-7"},
      {2.000000000000005e20, "2E20"},
      {5.000000000000005, "5.00000000000001"},  // just above
      {100000000000000.5, "100000000000000"},   // an exact half goes to the even digit
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, '.'), c.text) << c.text;
  EXPECT_EQ(FloatToStr(12.5, ','), "12,5");
  EXPECT_EQ(FloatToStr(1.5e-7, ','), "1,5E-7");
  EXPECT_EQ(FloatToStr(281.3322982794535, ','), "281,332298279453");
}

TEST(SysUtilsFloat, ProcessWideSeparator) {
  // Later tests in the same process would see a changed separator, so the old one is put back at
  // the end. The default thousands separator follows along: a blank beside a decimal comma, a
  // comma beside a decimal point.
  const char saved = DecimalSeparator();
  SetDecimalSeparator(',');
  EXPECT_EQ(FloatToStr(0.5), "0,5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1 234,50");
  SetDecimalSeparator('.');
  EXPECT_EQ(FloatToStr(0.5), "0.5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  SetDecimalSeparator(saved);
}

TEST(SysUtilsFloat, StrToFloatAcceptsPointAndComma) {
  // Unlike integers, these may have blanks at both ends. Thousands separators are refused, and so
  // are nan, inf and hex floats, which the C library's strtod would accept.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5}, {"12,5", true, 12.5},     {" -0.25 ", true, -0.25}, {"+3", true, 3},
      {"1E20", true, 1e20}, {"1,5E-7", true, 1.5e-7}, {".5", true, 0.5},        {"", false, 0},
      {"abc", false, 0},    {"1.2.3", false, 0},      {"12a", false, 0},        {"1 000", false, 0},
      {"nan", false, 0},    {"inf", false, 0},        {"0x1p3", false, 0},      {"+-1", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToFloat("x"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
  // What FloatToStr writes reads back.
  for (double d : {1.0 / 3.0, 1e20, 1.5e-7, -48.8566})
    EXPECT_NEAR(StrToFloat(FloatToStr(d, '.')), d, std::fabs(d) * 1e-14);
}

TEST(SysUtilsFloat, FormatFloatPatterns) {
  // The value is first brought to the 15 digits of FloatToStr, then rounded with halves away from
  // zero: 2.675 is stored slightly lower, yet gives 2.68. Sign and section follow the rounded
  // result, so -0.001 prints as 0.00 and 0.001 takes the zero section. With E+ a positive exponent
  // shows its sign, with E- it does not.
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", 0.125, "0.13"},  // half away from zero on the written digits
      {"0.00", 2.675, "2.68"},
      {"0.00", -0.125, "-0.13"},
      {"0.00", -0.001, "0.00"},
      {"0.00", 1e6, "1000000.00"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 12, "12"},
      {"0.#####", 1.5, "1.5"},
      {"0.#####", 2.0, "2"},
      {"0.#####", 0.123456789, "0.12346"},
      {"0.#####", 48.85661234, "48.85661"},
      {"#.##", 0.5, ".5"},
      {"#", 0.0, ""},
      {"00", 5, "05"},
      {"000.0", 12.34, "012.3"},
      {"0.0#", 1.0, "1.0"},
      {"0.0#", 1.234, "1.23"},
      {"0.00 km", 12.345, "12.35 km"},  // 12.345 is written so; it rounds up
      {"\"Total: \"0.0", 5, "Total: 5.0"},
      {"'#'0", 7, "#7"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00)", 1.5, "1.50"},
      {"0.00;;\"zero\"", 0.0, "zero"},
      {"0.00;;\"zero\"", 0.001, "zero"},
      {"0.00;-0.00;\"zero\"", -2, "-2.00"},
      {"0.00E+00", 12345.678, "1.23E+04"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 12345.678, "1.23E04"},
      {"0.###E+0", 1500, "1.5E+3"},
      {"", 0.5, "0.5"},
      // The digits FloatToStr shows are the ones rounded here.
      {"0.000000000000", 281.3322982794535, "281.332298279453"},
      {"0.00000000000000", -1.234567890123455, "-1.23456789012345"},
      {"", 281.3322982794535, "281.332298279453"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value, '.', ','), c.text) << c.format << " " << c.value;
  EXPECT_EQ(FormatFloat("0.00", 3.14159, ',', ' '), "3,14");
  // Not-a-number ignores the pattern.
  EXPECT_EQ(FormatFloat("0.00", std::nan(""), '.', ','), "NAN");
}

TEST(SysUtilsFloat, RoundIsHalfToEven) {
  // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, whereas FormatFloat with \"0\" writes
  // 2.5 as 3. Trunc cuts towards zero, so -2.7 gives -2.
  struct Case {
    double value;
    std::int64_t rounded;
    std::int64_t truncated;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-0.5, 0, 0},
      {-1.5, -2, -1},
      {-2.5, -2, -2},
      {2.4999, 2, 2},
      {2.5001, 3, 2},
      {-2.7, -3, -2},
      {1e10 + 0.5, 10000000000, 10000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
  }
  // Values outside the 64-bit range stop at its limits and not-a-number gives 0; a bare cast of
  // these would be undefined behaviour in C++.
  EXPECT_EQ(Round(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Round(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Round(std::nan("")), 0);
}

TEST(SysUtils, BoolToStr) {
  // The numeric form of true is -1, not 1; the word is written only when the second argument asks
  // for it.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
}

}  // namespace
}  // namespace tarnivo
