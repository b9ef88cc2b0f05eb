// WEBFLEET answers: the bytes decoded once, the status line, and the table read out of them, whose
// cells stay in proportion to the answer's bytes and whose rows each start at r * ColCount.
#include "Commun/u_zyl_tomtomwork_type.h"
#include "fuzz_support.h"
#include "platform/sysutils.h"
#include "services/ttw_transport.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = TTWDecodeAnswer(fuzz::Text(data, size));
  std::string sId, sMessage;
  TTWParseStatusLine(text, sId, sMessage);
  TTTWResponse response;
  try {
    TTWReadTable(text, response);
  } catch (const Exception&) {
    // A malformed answer is refused with nothing read.
    if (!response.Header.empty() || !response.Data.empty() || response.DataCount != 0) __builtin_trap();
    return 0;
  }
  if (response.Data.size() > text.size() + 1) __builtin_trap();
  if (static_cast<std::size_t>(response.ColCount) != response.Header.size()) __builtin_trap();
  if (static_cast<std::size_t>(response.DataCount) * static_cast<std::size_t>(response.ColCount) !=
      response.Data.size())
    __builtin_trap();
  return 0;
}
