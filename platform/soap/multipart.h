#pragma once
// multipart/related answers (SOAP with attachments): the root part carries the envelope, the
// other parts are attachments that the envelope references as "cid:<Content-ID>". Part bodies
// are handed over byte for byte once their transfer encoding is undone (base64 and
// quoted-printable decoded, binary, 8bit and 7bit as they stand).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"

namespace tarnivo {

// Attachments larger than this are refused rather than kept.
inline constexpr std::size_t kMaxSoapAttachmentBytes = std::size_t{32} * 1024 * 1024;
// More parts than this are refused.
inline constexpr std::size_t kMaxSoapParts = 256;

// One attachment of an answer; belongs to whoever the call hands it to.
class TSOAPAttachment {
public:
  std::string sContentType;
  std::string sContentId;  // without the angle brackets
  std::string sData;       // the bytes, their transfer encoding undone
};

struct TMimePart {
  HttpHeaders headers;
  std::string sBody;
  std::string Header(std::string_view sName) const { return FindHttpHeader(headers, sName); }
  std::string ContentId() const;  // Content-ID without angle brackets
};

struct TMultipartMessage {
  std::vector<TMimePart> parts;
  std::size_t iRoot = 0;  // the part named by the start parameter, else the first
  const TMimePart& Root() const { return parts.at(iRoot); }
  // The part whose Content-ID (or Content-Location) matches a "cid:" reference; null when none.
  const TMimePart* FindByReference(std::string_view sHref) const;
};

// A parameter of a Content-Type value ("boundary", "start"...), quotes removed; empty when absent.
std::string ContentTypeParameter(std::string_view sContentType, std::string_view sName);
bool IsMultipartContentType(std::string_view sContentType);

// Splits a multipart body; ESOAPParseError when it is malformed, has no part, too many parts,
// an oversized part (once decoded), a broken base64 part or a transfer encoding that RFC 2045
// does not name.
TMultipartMessage ParseMultipart(std::string_view sContentType, std::string_view sBody);

}  // namespace tarnivo
