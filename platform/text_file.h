#pragma once
// Whole-file text input and output. Inside the program every text is UTF-8; files written for
// Windows peers ("ANSI" files) are Windows-1252 with CR LF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysutils.h"

namespace tarnivo {

enum class TTextEncoding {
  Utf8,         // no byte order mark
  Utf8Bom,      // EF BB BF first
  Windows1252,  // "ANSI"
  Utf16Le,      // with its byte order mark
  Utf16Be,
};

// Windows-1252 <-> UTF-8 with the full 0x80..0x9F table. Bytes the code page leaves undefined
// (81 8D 8F 90 9D) map to the C1 controls of the same value. A character without a code
// gives cReplacement.
std::string Win1252ToUtf8(std::string_view s);
std::string Utf8ToWin1252(std::string_view s, char cReplacement = '?');
// UTF-16 code units (no BOM) to UTF-8; unpaired surrogates give U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf16BeToUtf8(std::string_view bytes);

// The encoding of raw file content: a BOM selects UTF-8 or UTF-16; without one, valid UTF-8 is
// Utf8 and anything else Windows1252.
TTextEncoding DetectEncoding(std::string_view bytes);
// Raw content to UTF-8 (the BOM removed).
std::string DecodeText(std::string_view bytes);
std::string DecodeText(std::string_view bytes, TTextEncoding& encoding);
// UTF-8 text to the bytes of an encoding (with its BOM where it has one).
std::string EncodeText(std::string_view utf8, TTextEncoding encoding);

// How a whole-file read opens its file. Whatever they say, the file is opened once, without
// waiting on a FIFO or device, and read only when the descriptor shows a regular file.
struct TReadOptions {
  // False for a file of a folder that others can write: a symbolic link is refused there.
  bool bFollowLinks = true;
  // A larger file raises EFileTooLarge; 0 is no limit.
  std::uint64_t iMaxBytes = 0;
  // ReadLinesFromFile: a file of more lines raises EFileTooManyLines once it has read one line
  // past them; 0 is no limit.
  std::size_t iMaxLines = 0;
};
// A file past the reader's limit.
class EFileTooLarge : public EInOutError {
public:
  EFileTooLarge(const std::string& sFile, std::uint64_t iLimit);
  std::uint64_t iLimit;
};
// A file of more lines than the reader takes.
class EFileTooManyLines : public EInOutError {
public:
  EFileTooManyLines(const std::string& sFile, std::size_t iLimit);
  std::size_t iLimit;
};

// The file's bytes as they stand; raises EInOutError when it can't be read.
std::string ReadBinaryFile(const std::string& sFile, const TReadOptions& options = {});
// Whole file as UTF-8; raises EInOutError when it can't be read.
std::string ReadTextFile(const std::string& sFile);
std::string ReadTextFile(const std::string& sFile, TTextEncoding& encoding, const TReadOptions& options = {});
bool TryReadTextFile(const std::string& sFile, std::string& sText);
// How a whole-file write treats a link at the name and the file's mode.
struct TWriteOptions {
  // A symbolic link at the name is written through: the file it names (through every link) is
  // the one replaced, in its own folder, keeping its mode; for a settings file its owner placed
  // elsewhere. Otherwise the name's own entry is replaced and a link's target left alone.
  bool bThroughLink = false;
  // Mode of a new file, less the process's mask.
  unsigned iNewFileMode = 0666;
  // The file ends readable and writable by its owner only (0600), whatever made it before.
  bool bOwnerOnly = false;
};
// Replaces the file with the text as it stands (line breaks untouched): a new file is written
// beside it, flushed to disk and renamed over it with the old file's mode, so that a failed
// write raises EInOutError and leaves the old file as it was. By default the name's own entry is
// replaced: a symbolic link standing there is replaced by the file, never followed to its target.
void WriteTextFile(const std::string& sFile, std::string_view sText, TTextEncoding encoding = TTextEncoding::Utf8,
                   const TWriteOptions& options = {});
// Appends to the file (created when missing); no BOM is written.
void AppendTextFile(const std::string& sFile, std::string_view sText, TTextEncoding encoding = TTextEncoding::Utf8);

// Lines split at CR LF, LF or CR; a final line break adds no empty line; "" gives no line.
std::vector<std::string> SplitLines(std::string_view sText);
// Every line followed by sLineBreak.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view sLineBreak = "\r\n");
std::vector<std::string> ReadLinesFromFile(const std::string& sFile, const TReadOptions& options = {});
// The same, with the encoding the file was read in (as DetectEncoding names it).
std::vector<std::string> ReadLinesFromFile(const std::string& sFile, TTextEncoding& encoding,
                                           const TReadOptions& options = {});
// The design's string-list save: each line ended by sLineBreak; "ANSI" with CR LF by default.
void WriteLinesToFile(const std::string& sFile, const std::vector<std::string>& lines,
                      TTextEncoding encoding = TTextEncoding::Windows1252, std::string_view sLineBreak = "\r\n");

}  // namespace tarnivo
