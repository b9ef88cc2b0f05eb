#pragma once
// Compares two XML documents as trees: element and attribute names by namespace and local name
// (prefixes and namespace declarations do not matter, nor does the attribute order), xsi:type
// values by the type they name, text trimmed, child elements in order.
#include <gtest/gtest.h>

#include <string>

namespace tarnivo::test {

::testing::AssertionResult SameXmlTree(const std::string& sExpected, const std::string& sActual);

}  // namespace tarnivo::test
