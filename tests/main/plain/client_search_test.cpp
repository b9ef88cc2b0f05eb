// The client search: normalised names, exact before partial, from the row after the selection
// to the last row without wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/client_search.h"

namespace tarnivo {
namespace {

// Prepares client names the way the search expects them, then checks the normaliser by itself and
// the row search over one fixed list. The rows are normalised here, while the key is passed as
// typed, so the search has to normalise the key.
std::vector<std::string> Names(std::initializer_list<const char*> names) {
  std::vector<std::string> v;
  for (const char* n : names) v.push_back(NormaliseClientName(n));
  return v;
}

TEST(ClientSearchTest, NamesMeetWithoutAccentsAndCase) {
  EXPECT_EQ(NormaliseClientName("  Élise Café "), "ELISE CAFE");
  EXPECT_EQ(NormaliseClientName("élise café"), "ELISE CAFE");
  EXPECT_EQ(NormaliseClientName("ÉCOLE"), NormaliseClientName("ecole"));
}

TEST(ClientSearchTest, WhereTheSearchLands) {
  const auto names = Names({"Boulangerie Étoile", "Café de la Gare", "Étoile", "Pharmacie de l'Étoile"});
  struct Case {
    const char* sName;
    int iSelected;
    const char* sText;
    int iWant;
  };
  // For "etoile" with no selection, row 0 contains the key but row 2 equals it, so 2 wins. With
  // row 2 selected, that exact row is skipped and the partial match at 3 is taken.
  const Case cases[] = {
      {"exact match beats an earlier partial one", -1, "etoile", 2},
      {"partial match when no row equals", -1, "gare", 1},
      {"starts after the selection", 0, "boulangerie", kSearchNotFound},
      {"no wrap past the last row", 2, "cafe", kSearchNotFound},
      {"partial match after the selection", 2, "etoile", 3},
      {"a selection on the last row starts again at row 0", 3, "cafe de la gare", 1},
      {"empty key", -1, "   ", kSearchNothingToDo},
      {"not found", -1, "boucherie", kSearchNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(FindClientRow(names, c.iSelected, c.sText), c.iWant) << c.sName;
  // An empty list gives the nothing-to-do result even for a usable key, not the not-found one.
  EXPECT_EQ(FindClientRow({}, -1, "gare"), kSearchNothingToDo);
}

}  // namespace
}  // namespace tarnivo
