#pragma once
// The street type words of an address line and their abbreviations, in the same order.
#include <array>
#include <string_view>

namespace tarnivo {

inline constexpr std::array<std::string_view, 11> StreetTypeWords = {
    "ALLEE", "ALLÉE", "AVENUE", "BOULEVARD", "CHEMIN", "IMPASSE", "LOTISSEMENT", "PASSAGE", "PLACE", "ROUTE", "SQUARE",
};
inline constexpr std::array<std::string_view, 11> StreetTypeAbbreviations = {
    "ALL", "ALL", "AVE", "BLD", "CHEM", "IMP", "LOT", "PASS", "PLC", "RTE", "SQUA",
};

}  // namespace tarnivo
