#pragma once
// What a standard XML 1.0 parser refuses and pugixml lets pass, for the loopback peers that must
// read messages and files as strictly as the software they stand for: a character that XML
// forbids, written raw or as a character reference, and a UTF-8 document that is not UTF-8.
#include <string>
#include <string_view>

namespace tarnivo::test {

// Empty when the document is sound, else what such a parser answers ("invalid xmlChar value 11").
// The XML declaration's encoding is taken (UTF-8 or ISO-8859-1); CDATA and comments are read
// raw, as their character references are text.
std::string StrictXmlProblem(std::string_view sDocument);

}  // namespace tarnivo::test
