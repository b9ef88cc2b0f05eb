// Header lines of HTTP answers as they arrive, and the values read out of them.
#include "fuzz_support.h"
#include "platform/http.h"
#include "platform/soap/multipart.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = fuzz::Text(data, size);
  HttpHeaders headers;
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    // The newline stays in the line, so each pass takes at least one byte off rest and the loop
    // ends even on blank lines: "A: 1\n\nB" is read as "A: 1\n", "\n" and "B".
    const std::string_view line = nl == std::string_view::npos ? rest : rest.substr(0, nl + 1);
    ReadHttpHeaderLine(line, headers);
    rest.remove_prefix(line.size());
  }
  const std::string type = FindHttpHeader(headers, "content-type");
  (void)IsMultipartContentType(type);
  (void)ContentTypeParameter(type, "boundary");
  (void)ContentTypeParameter(type, "start");
  (void)FindHttpHeader(headers, "Content-Length");
  return 0;
}
