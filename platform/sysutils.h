#pragma once
// Text and number helpers in the design's style. Numbers never go through the C/C++ locale
// (the GUI toolkit calls setlocale): everything here uses std::to_chars/from_chars.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarnivo {

// Base of the exceptions raised by the platform layer; what() is the message.
class Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
// A text that is not a number of the requested kind, an invalid date...
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
// A file that can't be read or written.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};

// ---- Text (UTF-8) ----
// Strip characters up to U+0020 (controls and blank) at both ends / the start / the end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// ASCII case folding; other bytes are left as they are.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 comparing ASCII-folded texts.
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view sPrefix, std::string_view s);  // ASCII case-insensitive
bool EndsText(std::string_view sSuffix, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sPart);
// Replaces the first (or every) occurrence of sOld; bIgnoreCase folds ASCII.
std::string StringReplace(std::string_view s, std::string_view sOld, std::string_view sNew, bool bReplaceAll = true,
                          bool bIgnoreCase = false);
// Splits at every occurrence of cSep; "" gives one empty field.
std::vector<std::string> SplitString(std::string_view s, char cSep);

// Unicode code points ("characters"). Invalid bytes count as one character each.
bool IsValidUtf8(std::string_view s);
std::size_t Utf8Length(std::string_view s);
// At most iCount characters from the start; never splits a character.
std::string Utf8Left(std::string_view s, std::size_t iCount);
// Delphi Copy on characters: iIndex is 1-based; out-of-range parts are simply empty.
std::string Utf8Copy(std::string_view s, std::size_t iIndex, std::size_t iCount);
// Appends the UTF-8 form of code point cp (invalid code points give U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// ---- Integers ----
std::string IntToStr(std::int64_t i);
// Strict decimal: optional leading blanks, optional sign, digits, nothing after, in range.
// "12a", "", "0x10", "1.5" fail. StrToInt raises EConvertError.
bool TryStrToInt(std::string_view s, int& iValue);
bool TryStrToInt64(std::string_view s, std::int64_t& iValue);
int StrToInt(std::string_view s);
std::int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int iDefault);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t iDefault);
// Upper-case hexadecimal, left-padded with zeros to iDigits.
std::string IntToHex(std::uint64_t i, int iDigits);

// ---- Floating point ----
// The process-wide decimal separator used by FloatToStr/FormatFloat when none is given.
char DecimalSeparator();
void SetDecimalSeparator(char c);
// The grouping character of FormatFloat when none is given: " " while the decimal separator is
// ",", else ",".
char ThousandSeparator();

// General form with 15 significant digits, the exact binary value rounded once (as "%.15g"):
// "12.5", "0.0001", "1E-5", "1E20", "-3", "NAN", "INF"; 281.3322982794535 gives "281.332298279453".
std::string FloatToStr(double d);
std::string FloatToStr(double d, char cDecimalSeparator);
// Accepts "." or "," as decimal separator, optional leading/trailing blanks, optional exponent.
bool TryStrToFloat(std::string_view s, double& dValue);
double StrToFloat(std::string_view s);  // raises EConvertError
double StrToFloatDef(std::string_view s, double dDefault);
// Delphi format patterns: "0", "0.00", "#,##0.00", "0.#####", "0.00E+00", sections "pos;neg;zero",
// quoted literals. Rounds half away from zero on the 15 significant digits that FloatToStr shows,
// so 2.675 gives "2.68" with "0.00" and the two never disagree on a digit both show.
std::string FormatFloat(std::string_view sFormat, double d);
std::string FormatFloat(std::string_view sFormat, double d, char cDecimalSeparator, char cThousandSeparator);

// Half to even, as the design's Round; out-of-range values saturate.
std::int64_t Round(double d);
// Toward zero.
std::int64_t Trunc(double d);

std::string BoolToStr(bool b, bool bUseBoolStrs = false);  // "-1"/"0", or "True"/"False"

}  // namespace tarnivo
