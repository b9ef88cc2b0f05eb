#pragma once
// What the watched folder records of a step file it imported, in the import's own transaction:
// per data line the step it gave and its note, the tours to optimise and the days. A file found
// again with its record (the program stopped before the input was set aside, or its answer could
// not be written) is answered from the record and never imported twice; the record goes once the
// input is set aside.
#include <optional>
#include <string>
#include <vector>

#include "data/import_planif.h"
#include "planning/planif_database.h"

namespace tarnivo {

struct TWatchedFileRecord {
  int iTicketId = 0;
  int iFirstDay = 0, iLastDay = 0;
  std::vector<int> aIds;            // per data line, -1 for no step
  std::vector<std::string> aNotes;  // per data line, as the unattended import gave them
  TResourceTourPairs aPairs;        // the tours met, in order
  bool bOptimised = false;          // the tours were sent to the optimisation once
};

// The key of a file's content: its lines as read (64-bit FNV-1a, in hexadecimal).
std::string WatchedFileHash(const std::vector<std::string>& lines);
// Stores the record of that name and content (replacing one). Database errors reach the caller.
void RecordWatchedFile(const std::string& sName, const std::string& sHash, const TWatchedFileRecord& record,
                       const TPlanifDb& db);
// The record of that name and content, if any. Database errors reach the caller.
std::optional<TWatchedFileRecord> FindWatchedFile(const std::string& sName, const std::string& sHash,
                                                  const TPlanifDb& db);
// Also marks a deletion file's cancellations sent.
void MarkWatchedFileOptimised(const std::string& sName, const std::string& sHash, const TPlanifDb& db);
void ForgetWatchedFile(const std::string& sName, const std::string& sHash, const TPlanifDb& db);

// What a deletion file did, recorded in the transaction of its deletions: found again, the file is
// answered from it and deletes nothing more.
struct TWatchedDeletion {
  int iTicketId = 0;
  // Per data line, the answer's cells: resource, tour, step id, code and message.
  std::vector<std::vector<std::string>> aAnswers;
  std::vector<std::string> aOrders;  // the WEBFLEET orders of the steps deleted, to cancel
  bool bCancelled = false;           // they were sent once
};
void RecordWatchedDeletion(const std::string& sName, const std::string& sHash, const TWatchedDeletion& deletion,
                           const TPlanifDb& db);
std::optional<TWatchedDeletion> FindWatchedDeletion(const std::string& sName, const std::string& sHash,
                                                    const TPlanifDb& db);

}  // namespace tarnivo
