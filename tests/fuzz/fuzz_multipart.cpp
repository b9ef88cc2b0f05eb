// multipart/related answers: the first line of the input is the Content-Type, the rest the body.
#include "fuzz_support.h"
#include "platform/soap/errors.h"
#include "platform/soap/multipart.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [type, body] = fuzz::FirstLine(fuzz::Text(data, size));
  (void)ContentTypeParameter(type, "boundary");
  (void)IsMultipartContentType(type);
  try {
    TMultipartMessage m = ParseMultipart(type, body);
    if (m.parts.empty() || m.parts.size() > kMaxSoapParts) __builtin_trap();
    const TMimePart& root = m.Root();
    (void)root.Header("Content-Type");
    for (const TMimePart& part : m.parts) (void)m.FindByReference("cid:" + part.ContentId());
  } catch (const ESOAPError&) {
  }
  return 0;
}
