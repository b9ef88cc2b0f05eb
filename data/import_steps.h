#pragma once
// Reading a planification's step file into TBPLANIFDETAIL rows of its ticket: client
// attachment, grouping into an existing step of the same client and days, completion from the
// client's hours, the resource check, status and order, and the day range the file covers.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnivo {

class TPlanifSimu;
struct TPlanifDb;

// One (resource code, tour code) pair met by an import.
struct TResourceTour {
  std::string sResCode;
  std::string sTourCode;
};

// The pairs of an import in the order met, each once.
class TResourceTourList {
public:
  // The index of the new pair; -1 when a code is empty or the pair (case-sensitive) is listed.
  int AddItem(const std::string& sResCode, const std::string& sTourCode);
  // The listed pair, or null.
  const TResourceTour* ItemExist(const std::string& sResCode, const std::string& sTourCode) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0 .. Count-1.
  const TResourceTour* GetItem(int iIndex) const;

private:
  std::vector<std::unique_ptr<TResourceTour>> items_;
};

// An import that nobody watches (the watched folder): it asks no question and says per line what
// became of it. A line naming a vehicle the run lacks is kept as an unplanned step, and a step
// whose client the chooser would be asked for gets a new client, as without the chooser.
class TUnattendedImport {
public:
  // Called inside the import's transaction once its lines are read, with what the import gives
  // out (the ids per line as lIds, the pairs, the notes, the day range out): what it stores
  // there is committed with the rows or not at all.
  using TTaken = std::function<void(const std::vector<std::string>& lIds, const TResourceTourList& pairs,
                                    const std::vector<std::string>& aNotes, int iFirstDay, int iLastDay)>;
  explicit TUnattendedImport(TTaken taken) : Taken(std::move(taken)) {}

  // Per data line, in file order: empty for a blank line and for a line taken as the file says;
  // otherwise why the line gave no step, or how its step differs from the line and why.
  std::vector<std::string> aNotes;
  const TTaken Taken;
};

// Check-only: whether the header holds the required columns, the header error text out (empty
// when it passes); nothing is written and the data lines are not read. Import (in one
// transaction): one step per data line; the options are the data module's settings of the same
// roles. iFirstDay and iLastDay (whole day numbers) are the default earliest and latest dates
// coming in, and going out the first and last day of the steps read (unchanged when no line got
// that far). lIds receives per data line the id of the step it ended in, or "-1"; lResTour the
// (resource code, tour code) pairs of the steps. The result is false for an empty file (its text
// in sError and sErrorOut) and for a file that cannot be read (its error in sErrorOut, nothing
// written); true otherwise, also when the header check failed (then in the planification's
// sError and state). pLines, when given, are the file's lines as its caller read them: the file
// is not read again. unattended, when given, makes the import one that nobody watches. The rows,
// the run and the log are read from and written to db; an INSEE code is looked up in the commune
// table of sInseeConnection.
bool ImportStepFile(TPlanifSimu& PS, int& iFirstDay, int& iLastDay, bool bCheckOnly, bool bLinkToClient,
                    bool bUpdateClientDuration, bool bUpdateClientOpenHours, bool bGroupStep,
                    bool bAddDurationGroupStep, double dDefaultDuration, std::string& sErrorOut,
                    const std::string& sInseeConnection, const TPlanifDb& db, std::vector<std::string>* lIds = nullptr,
                    TResourceTourList* lResTour = nullptr, const std::vector<std::string>* pLines = nullptr,
                    TUnattendedImport* unattended = nullptr);

}  // namespace tarnivo
