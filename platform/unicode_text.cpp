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

// The letter without its accent of a capital of Latin-1 or Latin Extended-A; empty for one that
// has none to take off. Latin Extended-A runs in groups of the same base letter.
std::string_view BaseOfCapital(char32_t cp) {
  static constexpr std::string_view kLatin1[] = {// 0xC0..0xDE
                                                 "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E",
                                                 "E", "I", "I", "I", "I", "D", "N",  "O", "O", "O", "O",
                                                 "O", "",  "O", "U", "U", "U", "U",  "Y", ""};
  if (cp >= 0xC0 && cp <= 0xDE) return kLatin1[cp - 0xC0];
  struct TRun {
    char32_t first, last;
    std::string_view sBase;
  };
  static constexpr TRun kRuns[] = {
      {0x100, 0x105, "A"}, {0x106, 0x10D, "C"}, {0x10E, 0x111, "D"},  {0x112, 0x11B, "E"},  {0x11C, 0x123, "G"},
      {0x124, 0x127, "H"}, {0x128, 0x130, "I"}, {0x132, 0x133, "IJ"}, {0x134, 0x135, "J"},  {0x136, 0x137, "K"},
      {0x139, 0x142, "L"}, {0x143, 0x148, "N"}, {0x14C, 0x151, "O"},  {0x152, 0x153, "OE"}, {0x154, 0x159, "R"},
      {0x15A, 0x161, "S"}, {0x162, 0x167, "T"}, {0x168, 0x173, "U"},  {0x174, 0x175, "W"},  {0x176, 0x178, "Y"},
      {0x179, 0x17E, "Z"},
  };
  for (const TRun& r : kRuns)
    if (cp >= r.first && cp <= r.last) return r.sBase;
  return {};
}

// The Greek capital without its tonos or dialytika; the letter itself when it has none.
char32_t GreekBase(char32_t cp) {
  switch (cp) {
    case 0x386: return 0x391;
    case 0x388: return 0x395;
    case 0x389: return 0x397;
    case 0x38A:
    case 0x3AA: return 0x399;
    case 0x38C: return 0x39F;
    case 0x38E:
    case 0x3AB: return 0x3A5;
    case 0x38F: return 0x3A9;
    default: return cp;
  }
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

std::string Utf8SearchFold(std::string_view s) {
  const std::string sUpper = Utf8UpperCase(s);
  std::string out;
  out.reserve(sUpper.size());
  for (std::size_t i = 0; i < sUpper.size();) {
    const std::size_t iStart = i;
    char32_t cp = 0;
    if (!NextUtf8CodePoint(sUpper, i, cp)) {
      out += sUpper[iStart];
      continue;
    }
    const std::string_view sBase = BaseOfCapital(cp);
    if (!sBase.empty())
      out += sBase;
    else
      AppendUtf8(out, GreekBase(cp));
  }
  return out;
}

}  // namespace tarnivo
