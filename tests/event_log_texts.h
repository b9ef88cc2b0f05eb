#pragma once
// What the program wrote into the event log of the main database.
#include <string>
#include <vector>

namespace tarnivo::test {

// The event log's texts (TBS_LOG of MainConnectionString), oldest first, without the
// "[program-process] " they start with.
std::vector<std::string> LoggedTexts();

}  // namespace tarnivo::test
