#pragma once
// The client search of the clients page: a name looked up from the row after the selected one
// to the last row, an exact match first, then a partial one.
#include <string>
#include <string_view>
#include <vector>

namespace tarnivo {

// The form both sides are compared in: trimmed, accents removed (capitals too), upper case.
std::string NormaliseClientName(std::string_view s);

inline constexpr int kSearchNothingToDo = -2;
inline constexpr int kSearchNotFound = -1;

// names: the normalised names of the rows in their order; iSelected the selected row (-1 for
// none). The row found, kSearchNotFound, or kSearchNothingToDo for no rows or an empty key.
int FindClientRow(const std::vector<std::string>& names, int iSelected, std::string_view sText);

}  // namespace tarnivo
