#pragma once
// The main window's import with every pass succeeding and no file read, for the tests of what the
// window does around an import.
#include <string>
#include <vector>

#include "data/import_planif.h"
#include "import_noop.h"

namespace tarnivo::test {

// The step import gives the days iFirst..iLast, read when it runs (not when it checks the file).
inline TPlanifImportSteps SucceedingImport(const int& iFirst, const int& iLast) {
  TPlanifImportSteps s = NoImportSteps();
  s.ImportSteps = [&iFirst, &iLast](TPlanifSimu&, int& iFrom, int& iTo, bool bCheck, std::string&, std::vector<int>*,
                                    TResourceTourPairs*) {
    if (!bCheck) {
      iFrom = iFirst;
      iTo = iLast;
    }
    return true;
  };
  // The watched folder's import of the lines it read.
  s.ImportStepLines = [&iFirst, &iLast](TPlanifSimu&, const std::vector<std::string>&, int& iFrom, int& iTo,
                                        std::string&, std::vector<int>*, TResourceTourPairs*, TUnattendedImport*) {
    iFrom = iFirst;
    iTo = iLast;
    return true;
  };
  return s;
}

}  // namespace tarnivo::test
