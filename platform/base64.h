#pragma once
// The one Base64 codec (RFC 4648 alphabet, "=" padding) of the SOAP values, the mail's encoded
// words, the protected settings and the update's public key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnivo {

std::string Base64Encode(std::string_view bytes);
inline std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The bytes of a text, blanks and line breaks between its characters left out (an XML value may
// be folded); empty when it holds a character outside the alphabet, one after the padding, or
// more padding than a group takes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace tarnivo
