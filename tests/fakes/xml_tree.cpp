/*
 * Turns both texts into pugixml trees and walks them in step from the root, stopping at the first
 * difference. Each element is reduced to forms that do not depend on prefixes: an expanded name, a
 * map of attributes and trimmed text. The path built up on the way down goes into the message,
 * which the gtest result shows together with the actual XML.
 */
#include "fakes/xml_tree.h"

#include <pugixml.hpp>

#include <map>

#include "platform/gcc_warnings.h"
#include "platform/soap/envelope.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo::test {

namespace {

std::string Trim(std::string s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && space(s[i])) ++i;
  return s.substr(i);
}

std::string Expanded(pugi::xml_node el) { return "{" + NamespaceOf(el) + "}" + std::string(LocalName(el)); }

// Keys are expanded names held in a sorted map, so comparing two maps ignores the order and
// prefixes used in the source.
std::map<std::string, std::string> Attributes(pugi::xml_node el) {
  std::map<std::string, std::string> out;
  for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    std::string prefix(PrefixOf(name));
    std::string local(name.substr(prefix.empty() ? 0 : prefix.size() + 1));
    // An attribute without prefix has no namespace: in XML the default xmlns applies to elements
    // only.
    std::string ns = prefix.empty() ? "" : LookupNamespace(el, prefix);
    std::string value = a.value();
    // The value is itself a prefixed name, so its prefix is resolved in the element's scope.
    // "a:int" and "b:int" then compare equal when both prefixes stand for one namespace.
    if (ns == kXsiNs && local == "type") {
      auto [tns, tlocal] = ResolveQName(el, value);
      value = "{" + tns + "}" + tlocal;
    }
    out["{" + ns + "}" + local] = value;
  }
  return out;
}

// Sets why only when it returns false, and a false result passes straight up, so the message names
// the first difference in document order.
bool Compare(pugi::xml_node e, pugi::xml_node a, const std::string& path, std::string& why) {
  const std::string here = path + "/" + std::string(LocalName(e));
  if (Expanded(e) != Expanded(a)) {
    why = here + ": expected element " + Expanded(e) + ", got " + Expanded(a);
    return false;
  }
  if (Attributes(e) != Attributes(a)) {
    why = here + ": attributes differ";
    return false;
  }
  if (Trim(ElementText(e)) != Trim(ElementText(a))) {
    why = here + ": expected text \"" + ElementText(e) + "\", got \"" + ElementText(a) + "\"";
    return false;
  }
  pugi::xml_node ce = FirstChildElement(e), ca = FirstChildElement(a);
  // Steps over comments, whitespace and other nodes that are not elements, so indentation does not
  // disturb the pairing.
  auto next = [](pugi::xml_node n) {
    for (n = n.next_sibling(); n && n.type() != pugi::node_element; n = n.next_sibling()) {
    }
    return n;
  };
  for (; ce && ca; ce = next(ce), ca = next(ca))
    if (!Compare(ce, ca, here, why)) return false;
  // The loop ends when either side runs out, so at most one of the two is left, and it tells which
  // side has the extra element.
  if (ce || ca) {
    why = here + ": " + (ce ? "missing element " + Expanded(ce) : "unexpected element " + Expanded(ca));
    return false;
  }
  return true;
}

}  // namespace

::testing::AssertionResult SameXmlTree(const std::string& sExpected, const std::string& sActual) {
  pugi::xml_document e, a;
  if (!e.load_string(sExpected.c_str())) return ::testing::AssertionFailure() << "expected XML does not parse";
  if (!a.load_string(sActual.c_str()))
    return ::testing::AssertionFailure() << "actual XML does not parse:\n" << sActual;
  std::string why;
  if (Compare(e.document_element(), a.document_element(), "", why)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why << "\nactual:\n" << sActual;
}

}  // namespace tarnivo::test
