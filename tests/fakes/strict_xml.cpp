/*
 * Scans a document once, character by character, and returns the first forbidden character or
 * encoding error as a message. The declaration decides up front whether bytes are read as
 * ISO-8859-1 or decoded as UTF-8. Outside CDATA and comments, character references are resolved
 * and held to the same character rule as raw text. Tags and nesting are not checked.
 */
#include "fakes/strict_xml.h"

#include <cstdint>

namespace tarnivo::test {

namespace {

bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string Invalid(std::uint32_t c) { return "invalid xmlChar value " + std::to_string(c); }

bool DeclaresLatin1(std::string_view s) {
  if (!s.starts_with("<?xml")) return false;
  const std::string_view decl = s.substr(0, s.find("?>"));
  std::string lower(decl);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("iso-8859-1") != std::string::npos || lower.find("latin1") != std::string::npos;
}

// The code point at s[i], advancing i; false for a broken UTF-8 sequence.
bool NextUtf8(std::string_view s, std::size_t& i, std::uint32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the sequence length; 0 marks a continuation byte or an invalid lead.
  const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return false;
  // The shift keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. E2 82 AC thus starts from 2 and ends as 0x20AC.
  cp = n == 1 ? c : c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point allowed for each length, indexed by n, which refuses overlong forms: C0 80
  // decodes to 0, below 0x80.
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  i += n;
  return true;
}

// "&#11;" or "&#xB;" at s[i]; false when s[i] starts no character reference.
bool Reference(std::string_view s, std::size_t i, std::uint32_t& cp) {
  if (s.substr(i, 2) != "&#") return false;
  std::size_t k = i + 2;
  const bool bHex = k < s.size() && s[k] == 'x';
  if (bHex) ++k;
  std::uint64_t v = 0;
  const std::size_t first = k;
  for (; k < s.size() && s[k] != ';'; ++k) {
    const char c = s[k];
    int d = c >= '0' && c <= '9'           ? c - '0'
            : bHex && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : bHex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
    if (d < 0) return false;
    v = v * (bHex ? 16 : 10) + static_cast<std::uint64_t>(d);
    // Pinning the value just past the Unicode range keeps a long run of digits from overflowing
    // and wrapping back to a valid character. Such references are all reported as 1114112.
    if (v > 0x10FFFF) v = 0x110000;
  }
  // No digits, or no closing semicolon: not a reference, so the caller reads it as plain
  // characters.
  if (k == first || k >= s.size()) return false;
  cp = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

std::string StrictXmlProblem(std::string_view s) {
  const bool bLatin1 = DeclaresLatin1(s);
  std::string_view rawUntil;  // inside CDATA or a comment: its end marker
  for (std::size_t i = 0; i < s.size();) {
    if (rawUntil.empty()) {
      if (s.substr(i, 9) == "<![CDATA[")
        rawUntil = "]]>";
      else if (s.substr(i, 4) == "<!--")
        rawUntil = "-->";
      std::uint32_t ref = 0;
      // A valid reference is not skipped; its own characters then go through the raw check below
      // one at a time.
      if (rawUntil.empty() && Reference(s, i, ref) && !IsXmlChar(ref)) return Invalid(ref);
    } else if (s.substr(i, rawUntil.size()) == rawUntil) {
      i += rawUntil.size();
      rawUntil = {};
      continue;
    }
    // In ISO-8859-1 the byte value is the code point, so this is already the result; NextUtf8
    // overwrites it otherwise.
    std::uint32_t cp = static_cast<unsigned char>(s[i]);
    if (bLatin1)
      ++i;
    else if (!NextUtf8(s, i, cp))
      return "Input is not proper UTF-8";
    if (!IsXmlChar(cp)) return Invalid(cp);
  }
  return {};
}

}  // namespace tarnivo::test
