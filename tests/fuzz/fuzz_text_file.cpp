// Text files of any encoding: detection, decoding, the code-page round trip and line splitting.
#include "fuzz_support.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

using namespace tarnivo;

namespace {

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Text(data, size);
  TTextEncoding encoding = TTextEncoding::Utf8;
  const std::string text = DecodeText(bytes, encoding);
  if (!ValidUtf8(text)) __builtin_trap();
  // Every byte has its character in the code page, so the round trip gives the bytes back.
  if (Utf8ToWin1252(Win1252ToUtf8(bytes)) != bytes) __builtin_trap();
  // What is written in an encoding reads back as it was, when the encoding can hold it.
  for (TTextEncoding e : {TTextEncoding::Utf8Bom, TTextEncoding::Utf16Le, TTextEncoding::Utf16Be})
    if (DecodeText(EncodeText(text, e)) != text) __builtin_trap();
  // Read from a file, the bytes decode as they do in memory.
  TTextEncoding fileEncoding = TTextEncoding::Utf8;
  const std::string& sFile = fuzz::ScratchFile(bytes, ".txt");
  if (ReadTextFile(sFile, fileEncoding) != text || fileEncoding != encoding) __builtin_trap();
  const std::vector<std::string> lines = SplitLines(text);
  if (ReadLinesFromFile(sFile) != lines) __builtin_trap();
  (void)JoinLines(lines, "\r\n");
  (void)Utf16LeToUtf8(bytes);
  (void)Utf16BeToUtf8(bytes);
  return 0;
}
