#pragma once
// Limits of the drivers' working-time regulation against which terminal data can be compared,
// with built-in defaults that an account overrides through its option 8, and the labels of the
// alert types raised by such checks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

// Durations are fractions of a day (minutes / 1440); NCJE and NRR are counts. Members are named
// after the keys of option 8.
struct TDriverRegulationLimits {
  TDateTime P2, P3, P1, CC, PT, TC, CJ2, CJ1;
  std::int32_t NCJE;
  TDateTime DHNC, FHNC, DHN, FHN;  // times of day
  TDateTime TJN, TJ, RJF1, RJF2, RJ, RR;
  std::int32_t NRR;
  TDateTime ARJ, ARR;
};

// The process-wide limits, at their defaults until an account's are loaded.
extern TDriverRegulationLimits DriverRegulation;

// The alert types' labels; the last one is empty.
extern const std::array<std::string_view, 20> AlertTypeLabels;

// Sets the defaults, then, for an id of 1 or more, the entries of that account's option 8
// ("KEY=minutes" or "KEY=count", separated by ";"): known keys (case counts) with a whole number
// are applied in order, "ARJ" and "ARR" also setting "RJ" and "RR" to the rest of the day; other
// entries are skipped. An account that can't be had leaves the defaults. sDb: the database of
// the accounts.
void LoadDriverRegulation(std::int32_t iAccountId, const std::string& sDb);

// The entries of a delimited text as a string list reads it: cut at the delimiter and at blanks
// and control characters, a double-quoted part one entry ("" inside it one quote).
std::vector<std::string> SplitDelimitedText(std::string_view sText, char cDelimiter);

}  // namespace tarnivo
