#pragma once
// Reading a planification's resource file into TBRESOURCE rows of its run.
#include <string>
#include <vector>

#include "planning/planif_database.h"

namespace tarnivo {

class TPlanifSimu;
class TResourceDetail;

// The tour ends where it starts (the destination copied from the origin), and the working hours
// iBegin..iEnd hold on every weekday.
void SameDepotEveryDay(TResourceDetail& r);

// A resource of the run that a line updated.
struct TResourceUpdate {
  int iId = 0;
  std::string sOldLabel, sNewLabel;
  int iCapacity = 0;  // the new one
  // Its tours that its new capacity no longer holds: "<tour> <day> (<load>)".
  std::vector<std::string> aToursOverCapacity;
};

// What an import did with the file's lines.
struct TResourceImportCounts {
  int iAdded = 0;    // resources new to the run
  int iUpdated = 0;  // resources of the run that the file's line replaced
  std::vector<TResourceUpdate> aUpdated;
};

// Check-only: whether the header holds the required columns, with the header error text out;
// nothing is written. Import: line K is resource K of the run (1 for the first data line, empty
// lines keep their number), the one a step file's CODE_RESSOURCE names: a new number is added, a
// number the run holds is updated with what the file says (what no resource file can say, such
// as the profile, the breaks or a destination of its own, stays). False only for an empty file;
// the other errors stand in the planification's sError and state, each line that failed with why.
// Everything is read from and written to db; an INSEE code is looked up in the commune table of
// sInseeConnection.
bool ImportResourceFile(TPlanifSimu& PS, bool bCheckOnly, std::string& sErrorOut, TResourceImportCounts* counts,
                        const std::string& sInseeConnection, const TPlanifDb& db);

}  // namespace tarnivo
