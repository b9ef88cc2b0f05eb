#include "platform/unicode_text.h"

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// The capital of a small letter of the Latin, Greek and Cyrillic alphabets; any other character
// is its own. Where a range pairs its letters, the capital is the even or the odd one of each pair.
char32_t UpperCodePoint(char32_t cp) {
  const auto pairedFrom = [cp](bool bCapitalEven) { return (cp % 2 == 0) == bCapitalEven ? cp : cp - 1; };
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  if (cp < 0xB5) return cp;
  if (cp == 0xB5) return 0x39C;  // micro sign: Greek mu
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if (cp == 0x131) return 'I';
  if (cp == 0x17F) return 'S';
  if (cp >= 0x100 && cp <= 0x137) return pairedFrom(true);
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return pairedFrom(false);
  if (cp >= 0x14A && cp <= 0x177) return pairedFrom(true);
  if (cp == 0x3C2) return 0x3A3;  // final sigma
  if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 0x20;
  if (cp == 0x3AC) return 0x386;
  if (cp >= 0x3AD && cp <= 0x3AF) return cp - 0x25;
  if (cp == 0x3CC) return 0x38C;
  if (cp == 0x3CD || cp == 0x3CE) return cp - 0x3F;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  if ((cp >= 0x1E00 && cp <= 0x1E95) || (cp >= 0x1EA0 && cp <= 0x1EFF)) return pairedFrom(true);
  return cp;
}

}  // namespace

bool NextUtf8CodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  const std::size_t n = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size() || (n > 1 && !IsValidUtf8(s.substr(i, n)))) {
    ++i;
    return false;
  }
  cp = n == 1 ? b0 : b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return true;
}

std::string Utf8UpperCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t iStart = i;
    char32_t cp = 0;
    if (!NextUtf8CodePoint(s, i, cp))
      out += s[iStart];
    else if (cp == 0xDF)
      out += "SS";
    else
      AppendUtf8(out, UpperCodePoint(cp));
  }
  return out;
}

std::string Utf8LeftMarked(std::string_view s, std::size_t iCount) {
  if (iCount == 0 || Utf8Length(s) <= iCount) return Utf8Left(s, iCount);
  return TrimRight(Utf8Left(s, iCount - 1)) + "…";
}

}  // namespace tarnivo
