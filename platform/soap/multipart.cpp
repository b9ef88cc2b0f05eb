/*
 * Splits a multipart HTTP answer into parts, undoes each part's transfer encoding and picks the
 * root part. ParseMultipart takes the boundary from the Content-Type value, walks the body from
 * delimiter to delimiter and hands the bytes between two of them to ParsePart, which separates
 * headers from content and decodes the content. The "start" parameter, when present, then sets
 * iRoot by Content-ID. FindByReference later looks up attachments in the finished message by the
 * references the envelope holds. Malformed input raises ESOAPParseError, so no half-read message
 * is returned.
 */
#include "platform/soap/multipart.h"

#include "platform/gcc_warnings.h"
#include "platform/soap/errors.h"
#include "platform/soap/values.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// ASCII only and independent of the locale: bytes from 0x80 up pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The result is a view into the caller's text and lives no longer than it. Line ends are dropped
// at the back only, blanks on both sides.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::string Unbracketed(std::string_view s) {
  s = Trimmed(s);
  // The brackets go only as a pair: "<a@b>" gives "a@b", while "<a@b" stays as it is.
  if (s.size() >= 2 && s.front() == '<' && s.back() == '>') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// Returns 0 to 15, or -1 for a character that is no hex digit; callers test the sign before
// combining two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "cid:" references are URL-encoded Content-IDs.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits after it is copied as it stands: "a%40b" gives "a@b", but "a%4"
    // stays "a%4".
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Accepts lines ended by CRLF or by a bare LF. Headers keep their order, and repeated names stay
// separate entries.
HttpHeaders ParseHeaders(std::string_view block) {
  HttpHeaders headers;
  std::size_t pos = 0;
  while (pos < block.size()) {
    std::size_t end = block.find('\n', pos);
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // A continuation needs a header to join; on a first line, leading blanks are trimmed with the
    // name instead.
    if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {  // folded line
      headers.back().second += " " + std::string(Trimmed(line));
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) throw ESOAPParseError("multipart answer: malformed part header");
    headers.emplace_back(std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 1))));
  }
  return headers;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// RFC 2045 quoted-printable: "=XX" is a byte, "=" at a line's end a soft line break, and the
// blanks that a transport may add at a line's end are not data. An "=" that starts neither is
// kept as it stands.
std::string QuotedPrintableDecoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '=') {
      // Soft breaks are tested before "=XX", and blanks between "=" and the line end are
      // tolerated: "ab= \r\ncd" gives "abcd".
      std::size_t j = i + 1;
      while (j < s.size() && IsBlank(s[j])) ++j;
      if (j == s.size() || s[j] == '\n' || s.substr(j, 2) == "\r\n") {
        i = j == s.size() ? j : j + (s[j] == '\n' ? 1 : 2);
        continue;
      }
      // The low digit is read only when the high one is valid, so lo >= 0 means both are. "=C3"
      // gives 12 * 16 + 3 = 195.
      const int hi = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1, lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
      if (lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
        continue;
      }
    } else if (IsBlank(c)) {
      std::size_t j = i;
      while (j < s.size() && IsBlank(s[j])) ++j;
      if (j == s.size() || s[j] == '\n' || s.substr(j, 2) == "\r\n") {
        // Stops at the line end rather than after it: unlike a soft break, this line end is data
        // and the next turns copy it.
        i = j;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// The part's body with its transfer encoding undone: the five encodings of RFC 2045, nothing else.
std::string DecodedBody(std::string_view encoding, std::string_view body) {
  // A part without the header has an empty encoding here and is taken as unencoded.
  if (encoding.empty() || SameText(encoding, "binary") || SameText(encoding, "8bit") || SameText(encoding, "7bit"))
    return std::string(body);
  if (SameText(encoding, "quoted-printable")) return QuotedPrintableDecoded(body);
  if (SameText(encoding, "base64")) {
    try {
      const TByteDynArray bytes = XmlToBytes(body);
      return std::string(bytes.begin(), bytes.end());
    } catch (const ESOAPParseError&) {
      // Rethrown so that the message names the multipart answer as the place of the error.
      throw ESOAPParseError("multipart answer: a base64 part holds what base64 does not");
    }
  }
  throw ESOAPParseError("multipart answer: unsupported transfer encoding " + std::string(encoding));
}

// raw runs from just after the delimiter's line to just before the CRLF of the next delimiter. A
// line break right at its start means that the part has no headers.
TMimePart ParsePart(std::string_view raw) {
  TMimePart part;
  std::size_t bodyAt = 0;
  if (raw.starts_with("\r\n"))
    bodyAt = 2;
  else if (raw.starts_with("\n"))
    bodyAt = 1;
  else {
    std::size_t end = raw.find("\r\n\r\n");
    std::size_t skip = 4;
    std::size_t lf = raw.find("\n\n");
    // The earlier of the two blank-line forms ends the headers, so a "\r\n\r\n" inside the body of
    // an LF-only part is not mistaken for it.
    if (end == std::string_view::npos || (lf != std::string_view::npos && lf < end)) {
      end = lf;
      skip = 2;
    }
    if (end == std::string_view::npos) throw ESOAPParseError("multipart answer: part without header end");
    part.headers = ParseHeaders(raw.substr(0, end));
    bodyAt = end + skip;
  }
  const std::string encoding(Trimmed(part.Header("Content-Transfer-Encoding")));
  part.sBody = DecodedBody(encoding, raw.substr(bodyAt));
  // Measured on the decoded bytes, as base64 text is longer than what it carries.
  if (part.sBody.size() > kMaxSoapAttachmentBytes) throw ESOAPParseError("multipart answer: part too large");
  return part;
}

// After "--boundary": the close marker "--", or transport padding and a line end.
bool IsDelimiterEnd(std::string_view body, std::size_t p) {
  // The end of the body also counts as a delimiter's end; ParseMultipart then reports the answer
  // as truncated, finding neither "--" nor a line end there.
  if (p >= body.size()) return true;
  if (body.substr(p, 2) == "--") return true;
  while (p < body.size() && (body[p] == ' ' || body[p] == '\t')) ++p;
  // Keeps a longer word from matching: with boundary "b1", a line "--b12" is content, not a
  // delimiter.
  return p >= body.size() || body[p] == '\r' || body[p] == '\n';
}

}  // namespace

std::string TMimePart::ContentId() const { return Unbracketed(Header("Content-ID")); }

// The pointer refers into parts, so it holds only while that vector is unchanged. "cid:" matches
// in any case, the identifier itself exactly.
const TMimePart* TMultipartMessage::FindByReference(std::string_view sHref) const {
  std::string_view ref = Trimmed(sHref);
  if (ref.size() >= 4 && SameText(ref.substr(0, 4), "cid:")) {
    const std::string id = PercentDecoded(ref.substr(4));
    for (const TMimePart& p : parts)
      if (p.ContentId() == id) return &p;
    return nullptr;
  }
  for (const TMimePart& p : parts)
    if (!ref.empty() && Unbracketed(p.Header("Content-Location")) == ref) return &p;
  return nullptr;
}

std::string ContentTypeParameter(std::string_view sContentType, std::string_view sName) {
  std::size_t pos = sContentType.find(';');
  while (pos != std::string_view::npos) {
    ++pos;
    std::size_t eq = sContentType.find('=', pos);
    if (eq == std::string_view::npos) return {};
    std::string_view name = Trimmed(sContentType.substr(pos, eq - pos));
    std::size_t at = eq + 1;
    while (at < sContentType.size() && (sContentType[at] == ' ' || sContentType[at] == '\t')) ++at;
    std::string value;
    std::size_t next;
    // A quoted value may hold ";", so the search for the next parameter starts at its closing
    // quote. Without a closing quote the value runs to the end.
    if (at < sContentType.size() && sContentType[at] == '"') {
      std::size_t close = sContentType.find('"', at + 1);
      if (close == std::string_view::npos) close = sContentType.size();
      value.assign(sContentType.substr(at + 1, close - at - 1));
      next = sContentType.find(';', close);
    } else {
      next = sContentType.find(';', at);
      value.assign(
          Trimmed(sContentType.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)));
    }
    if (SameText(name, sName)) return value;
    pos = next;
  }
  return {};
}

bool IsMultipartContentType(std::string_view sContentType) {
  std::string_view type = Trimmed(sContentType.substr(0, sContentType.find(';')));
  return type.size() >= 10 && SameText(type.substr(0, 10), "multipart/");
}

TMultipartMessage ParseMultipart(std::string_view sContentType, std::string_view sBody) {
  const std::string boundary = ContentTypeParameter(sContentType, "boundary");
  if (boundary.empty()) throw ESOAPParseError("multipart answer without boundary");
  const std::string dash = "--" + boundary;
  const std::string delimiter = "\r\n" + dash;

  std::size_t pos;
  // The first delimiter may open the body with no line break before it; otherwise whatever
  // precedes it is skipped as preamble.
  if (sBody.starts_with(dash) && IsDelimiterEnd(sBody, dash.size()))
    pos = 0;
  else {
    pos = std::string_view::npos;
    for (std::size_t at = sBody.find(delimiter); at != std::string_view::npos; at = sBody.find(delimiter, at + 1))
      if (IsDelimiterEnd(sBody, at + delimiter.size())) {
        // Steps over the CRLF so that pos is at the dashes, as in the case above; each turn of the
        // loop below relies on this.
        pos = at + 2;
        break;
      }
    if (pos == std::string_view::npos) throw ESOAPParseError("multipart answer without its boundary");
  }

  TMultipartMessage message;
  for (;;) {
    std::size_t p = pos + dash.size();
    // Whatever follows the close delimiter is ignored.
    if (sBody.substr(p, 2) == "--") break;  // close delimiter
    while (p < sBody.size() && (sBody[p] == ' ' || sBody[p] == '\t')) ++p;
    if (sBody.substr(p, 2) == "\r\n")
      p += 2;
    else if (sBody.substr(p, 1) == "\n")
      p += 1;
    else
      throw ESOAPParseError("multipart answer: truncated");
    std::size_t next = std::string_view::npos;
    // The search goes on past lookalikes. A match begins at the CRLF before the dashes, which
    // belongs to the delimiter and stays out of the part's body.
    for (std::size_t at = sBody.find(delimiter, p); at != std::string_view::npos; at = sBody.find(delimiter, at + 1))
      if (IsDelimiterEnd(sBody, at + delimiter.size())) {
        next = at;
        break;
      }
    if (next == std::string_view::npos) throw ESOAPParseError("multipart answer: part without closing boundary");
    // Tested before the part is decoded: the 256th is still accepted, the 257th raises.
    if (message.parts.size() >= kMaxSoapParts) throw ESOAPParseError("multipart answer: too many parts");
    message.parts.push_back(ParsePart(sBody.substr(p, next - p)));
    pos = next + 2;
  }
  if (message.parts.empty()) throw ESOAPParseError("multipart answer without parts");
  const std::string start = Unbracketed(ContentTypeParameter(sContentType, "start"));
  // Without "start" iRoot stays 0, the first part. A "start" that names no part is an error, not a
  // fallback to the first.
  if (!start.empty()) {
    bool found = false;
    for (std::size_t i = 0; i < message.parts.size(); ++i)
      if (message.parts[i].ContentId() == start) {
        message.iRoot = i;
        found = true;
        break;
      }
    if (!found) throw ESOAPParseError("multipart answer: no part " + start);
  }
  return message;
}

}  // namespace tarnivo
