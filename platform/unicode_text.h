#pragma once
// Characters of a UTF-8 text one by one, its letters in capitals as the user reads them, its
// start cut so that the cut shows, and the form a search compares.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnivo {

// The code point of the UTF-8 sequence at s[i], i moved past it; false, with i moved past one
// byte, when no valid sequence starts there (overlong forms and surrogates are none).
bool NextUtf8CodePoint(std::string_view s, std::size_t& i, char32_t& cp);
// Every letter in capitals: the Latin letters with their accents, Greek and Cyrillic too
// ("Dépôt" gives "DÉPÔT", "ß" gives "SS"); bytes that are no UTF-8 stay as they are.
std::string Utf8UpperCase(std::string_view s);
// At most iCount characters from the start, for a text a reader must not take for whole: one
// longer ends in "…" (its last character), so that the cut shows.
std::string Utf8LeftMarked(std::string_view s, std::size_t iCount);
// What a search compares: the capitals of Utf8UpperCase with the accents of the Latin and Greek
// letters taken off ("Épicerie" and "epicerie" both give "EPICERIE"; "Œ" gives "OE").
std::string Utf8SearchFold(std::string_view s);

}  // namespace tarnivo
