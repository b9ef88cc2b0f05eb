#pragma once
// An import whose every routine does nothing and answers done, for the tests that open an import
// window without importing and for fakes that replace only some routines.
#include <string>
#include <vector>

#include "data/import_planif.h"

namespace tarnivo::test {

inline TPlanifImportSteps NoImportSteps() {
  return TPlanifImportSteps(
      [](TPlanifSimu&, int&, int&, bool, std::string&, std::vector<int>*, TResourceTourPairs*) { return true; },
      [](TPlanifSimu&, const std::vector<std::string>&, int&, int&, std::string&, std::vector<int>*,
         TResourceTourPairs*, TUnattendedImport*) { return true; },
      [](TPlanifSimu&, bool, std::string&, TResourceImportCounts*) { return true; },
      [](const TPlanifSimu&) { return true; }, [] { return true; }, [](const TPlanifSimu&) { return true; });
}

}  // namespace tarnivo::test
