#include "main/map/map_script.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/sysutils.h"

namespace tarnivo {

std::string JsString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<':
        // "</script>" and "<!--" never reach an HTML parser as markup.
        out += (i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '!')) ? "\\u003C" : "<";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{:04X}", c);
        } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
          // U+2028 and U+2029 end a line in older script engines.
          out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string JsCoord(double d) { return std::isfinite(d) ? fmt::format("{:.6f}", d) : "NaN"; }

// Like coordinates, a value that is not finite is written NaN: a batch's arguments are evaluated
// outside the calls' own try blocks, so every argument must stay a plain literal.
std::string JsGeneral(double d) { return std::isfinite(d) ? FloatToStr(d, '.') : "NaN"; }

std::string ColorToHtml(TColor iColor) {
  return fmt::format("#{:02X}{:02X}{:02X}", ColorRed(iColor), ColorGreen(iColor), ColorBlue(iColor));
}

std::string MapStatement(std::string_view sFunction, std::initializer_list<std::string> args,
                         bool bBlankAfterFirstComma) {
  std::string s(sFunction);
  s += '(';
  int i = 0;
  for (const std::string& a : args) {
    if (i > 0) s += (i == 1 && bBlankAfterFirstComma) ? ", " : ",";
    s += a;
    ++i;
  }
  s += ')';
  return s;
}

std::string MapBatchScript(const std::vector<std::string>& statements) {
  // The calls go as data, [name, arguments...] in one array literal that a loop runs: thousands of
  // calls compile several times faster this way than as thousands of guarded statements.
  std::size_t n = 128;
  for (const std::string& st : statements) n += st.size() + 8;
  std::string s;
  s.reserve(n);
  s += "(function(){var f=0,w=window,a=[\n";
  for (const std::string& st : statements) {
    const std::size_t iOpen = st.find('(');
    if (iOpen == std::string::npos || iOpen == 0 || st.back() != ')') {
      s += "[null],\n";  // not a call: counted as failed
      continue;
    }
    s += "[\"";
    s.append(st, 0, iOpen);
    s += '"';
    if (iOpen + 2 < st.size()) {
      s += ',';
      s.append(st, iOpen + 1, st.size() - iOpen - 2);
    }
    s += "],\n";
  }
  s += "];for(var i=0;i<a.length;i++){try{w[a[i][0]].apply(w,a[i].slice(1));}catch(e){f++;}}return f;})()";
  return s;
}

std::string MapResultScript() {
  return "(function(){var e=document.getElementById('result');return e?String(e.value):'';})()";
}

namespace {

bool ParseInt(std::string_view s, int iMin, int iMax, int& i) {
  if (s.empty()) return false;
  const char* first = s.data();
  if (*first == '+') return false;
  const auto [p, ec] = std::from_chars(first, s.data() + s.size(), i);
  return ec == std::errc() && p == s.data() + s.size() && i >= iMin && i <= iMax;
}

// "lat;lon" without its "/".
std::optional<TMapClick> ParseGroup(std::string_view g) {
  const std::size_t iSemi = g.find(';');
  if (iSemi == std::string_view::npos) return std::nullopt;
  TMapClick c;
  if (!ParseInt(g.substr(0, iSemi), -9000000, 9000000, c.iLati) ||
      !ParseInt(g.substr(iSemi + 1), -18000000, 18000000, c.iLongi))
    return std::nullopt;
  return c;
}

}  // namespace

std::vector<TMapClick> ParseExpressAnswer(std::string_view sAnswer) {
  const std::string s = Trim(sAnswer);
  std::vector<TMapClick> clicks;
  if (s.empty() || s.back() != '/') return {};
  std::size_t iStart = 0;
  while (iStart < s.size()) {
    const std::size_t iSlash = s.find('/', iStart);
    const std::optional<TMapClick> c = ParseGroup(std::string_view(s).substr(iStart, iSlash - iStart));
    if (!c) return {};
    clicks.push_back(*c);
    iStart = iSlash + 1;
  }
  return clicks;
}

std::optional<TMapClick> ParsePOIAnswer(std::string_view sAnswer) {
  const std::vector<TMapClick> clicks = ParseExpressAnswer(sAnswer);
  if (clicks.size() != 1) return std::nullopt;
  return clicks.front();
}

}  // namespace tarnivo
