#pragma once
// The script statements that the map frame runs in its page, and the page's answers read back.
// Every text passed into a script is a JSON string literal, every number is written with "."
// whatever the locale: nothing typed by a user or read from a file can change what a statement
// does. The page (resources/map/) implements the functions named here.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commun/color.h"

namespace tarnivo {

// A JavaScript string literal of the UTF-8 text: double-quoted; backslash, quotes, controls,
// U+2028, U+2029 and "</" escaped. A line break of the text stays a line break on the page.
std::string JsString(std::string_view s);
// A position as statements carry it: six decimals, "." (NaN, which the page refuses, when the
// value is not finite).
std::string JsCoord(double d);
// A position in general format: up to 15 significant digits, "." (48.8566 stays 48.8566).
std::string JsGeneral(double d);
// "#" and two upper-case hexadecimal digits each for red, green and blue; red is the colour's
// lowest byte (255 gives #FF0000).
std::string ColorToHtml(TColor iColor);

// "fn(a,b,c)"; with bBlankAfterFirstComma the first separator is ", " (DrawTour, DrawITITour and
// AddPOI are written so).
std::string MapStatement(std::string_view sFunction, std::initializer_list<std::string> args = {},
                         bool bBlankAfterFirstComma = false);

// One script running the statements (calls of MapStatement's form) in order, each in its own
// try/catch so that one failing statement does not stop the others; the script's value is the
// number of statements that threw.
std::string MapBatchScript(const std::vector<std::string>& statements);

// The script that reads the page's answer, the value of input#result ("" without one).
std::string MapResultScript();

// A clicked position as the page answers it: integers in 1e-5 degree.
struct TMapClick {
  int iLati = 0;
  int iLongi = 0;
  double Lati() const { return iLati / 100000.0; }
  double Longi() const { return iLongi / 100000.0; }
};

// The answer of the point-of-interest mode: exactly one "lat;lon/" group (surrounding blanks
// allowed). Anything else, out-of-range integers included, gives nothing.
std::optional<TMapClick> ParsePOIAnswer(std::string_view sAnswer);
// The answer of the express mode: one or more "lat;lon/" groups in click order; empty for an
// empty or malformed answer (then no dialog opens).
std::vector<TMapClick> ParseExpressAnswer(std::string_view sAnswer);

}  // namespace tarnivo
