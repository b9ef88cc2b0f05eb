#pragma once
// The reader of the graph library's text files (".GRA" arc lists, ".MAT" cost matrices): every
// line has its blanks removed and its letters upper-cased; empty lines and lines starting with
// "*" are comments; the first other line is the header. Failures raise the base graph's
// exception with the reader's messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnivo {

struct TGraphFileHeader {
  int NX = 0;
  int NY = 0;
  int NCOSTS = 0;  // costs given per arc
  std::int32_t NoArc = 0;
  bool Simple = false;  // "SIMPLE" on the line, or NY > 0
};

class TGraphTextReader {
public:
  // Lines from 255 characters on are refused: the format's lines are shorter.
  static constexpr std::size_t kMaxLineLength = 254;

  // The name has its blanks removed and sDefaultExt (".GRA") appended when it holds no "."; it
  // is found in its folder without regard to case. A missing or empty file raises.
  void Open(const std::string& sFileName, const std::string& sDefaultExt);
  // Moves to the next line that is not a comment; false at the end of the file.
  bool NextLine();
  const std::string& Line() const { return sLine_; }
  int LineNb() const { return iLineNb_; }
  // Reads the header from the next line that is not a comment.
  TGraphFileHeader ReadHeader();

  // The integer at pos: an optional run of "+", "-" and digits, within [iMin, iMax]; a ","
  // right after it is skipped. Raises at the end of the line, on another character, or on a run
  // that is no number in range.
  std::int64_t ReadInteger(std::size_t& pos, std::int64_t iMin, std::int64_t iMax) const;
  // " ligne " and the current line number, the end of the reader's line messages.
  std::string AtLine() const;

private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string sLine_;
  int iLineNb_ = 0;
};

}  // namespace tarnivo
