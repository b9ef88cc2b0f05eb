/*
 * Wraps one std::string whose length limit is set at construction. The constructors taking text
 * all pass through the string_view one, so the cut happens in a single place, and no member
 * changes s_ afterwards except whole-object assignment. Comparison, joining and formatting then
 * work on the shortened text.
 */
#pragma once
// A short code of the planning records (resource, tour, house number): a longer text keeps its
// first 10 characters.
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tarnivo {

class TString10 {
public:
  static constexpr std::size_t kMaxLength = 10;

  TString10() = default;
  TString10(std::string_view s);  // NOLINT(google-explicit-constructor): assigned like a string
  TString10(const std::string& s) : TString10(std::string_view(s)) {}
  // The pointer must not be null: a string_view built from it measures its length.
  TString10(const char* s) : TString10(std::string_view(s)) {}

  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT(google-explicit-constructor)
  bool empty() const { return s_.empty(); }

  // Byte by byte, case-sensitive: "10" before "2", a prefix first.
  friend bool operator==(const TString10&, const TString10&) = default;
  friend std::strong_ordering operator<=>(const TString10&, const TString10&) = default;
  // The plain text is not cut first: TString10("ABCDEFGHIJKL") holds "ABCDEFGHIJ" and so differs
  // from "ABCDEFGHIJKL".
  friend bool operator==(const TString10& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const TString10& a, const char* b) { return a.s_ == b; }
  friend bool operator==(const TString10& a, const std::string& b) { return a.s_ == b; }
  // Joining gives a std::string, so the result may exceed kMaxLength.
  friend std::string operator+(const TString10& a, const char* b) { return a.s_ + b; }
  friend std::string operator+(const char* a, const TString10& b) { return a + b.s_; }
  friend std::string operator+(const TString10& a, const std::string& b) { return a.s_ + b; }
  friend std::string operator+(const std::string& a, const TString10& b) { return a + b.s_; }
  friend std::string operator+(const TString10& a, const TString10& b) { return a.s_ + b.s_; }

private:
  std::string s_;
};

}  // namespace tarnivo

// Parsing is inherited, so string width and alignment specifiers work here too.
template <>
struct fmt::formatter<tarnivo::TString10> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarnivo::TString10& s, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(std::string_view(s.str()), ctx);
  }
};
