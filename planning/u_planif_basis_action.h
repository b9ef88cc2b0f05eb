#pragma once
// Step events: the status messages received for a step from a vehicle terminal (TBPLANIFACTION),
// and the driver messages that the user configures with the action they trigger.
#include <cstdint>
#include <string>
#include <vector>

#include "Commun/position.h"
#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "platform/date_time.h"
#include "platform/db_fwd.h"

namespace tarnivo {

class TPlanifAction {
public:
  TPlanifAction() = default;

  int iId = -1;      // PLNAID, numbered by the database and not read back after an insert
  int iStepId = -1;  // PLNDID of the step
  int iStatusId = 0;
  std::string sStatus;
  int iUserStatusId = 0;
  std::string sUserStatus;
  TDateTime dtDate = 0;
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  std::string sAddressId;
  std::string sAddress;
  std::string sZipCode;
  std::string sCity;
  std::string sCountry;

  // Fills the event from the current row (texts trimmed); false on any error;
  // an unreadable value is logged, a missing column (an older table) is not.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The event of that number / the first event of that step; false when there is none or the
  // query fails.
  bool LoadFromDB(int iId, const TPlanifDb& db);
  bool LoadFromDBFromStepId(int iId, const TPlanifDb& db);
  // Inserts the event as a new row; a failure is logged.
  [[nodiscard]] bool InsertToDB(const TPlanifDb& db);
  // Both raise EDatabaseError on failure.
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  [[nodiscard]] bool DeleteToDB(const TPlanifDb& db);

private:
  bool LoadFirst(TDbQuery& q);
};

class TPlanifActionList : private TOwningList<TPlanifAction> {
public:
  using TOwningList::ClearList;
  using TOwningList::Count;
  using TOwningList::GetItem;
  using TOwningList::Item;

  // The step's events by event number; false (logged) on a failure, keeping those loaded.
  bool LoadFromDBFromStepID(int iStepId, const TPlanifDb& db);
  // The events of several steps by step number, then event number; false for no number.
  bool LoadFromDBFromStepIDs(const TZYLArrayOfId& aStepId, const TPlanifDb& db);
  // The first event in list order of that step whose status is exactly sStatus (case counts).
  TPlanifAction* GetActionFromStepIdAndStatus(int iStepId, const std::string& sStatus) const;
};

enum TMissionMessageAction : std::uint8_t {
  mmaNone = 0,
  mmaRegeocode = 1,
  mmaDuplicateMission = 2,
  mmaMax = 3,  // end mark
};

// A configured driver message; its text form is the message, a comma and the action's number.
class TMissionMessage {
public:
  std::string sMessage;
  TMissionMessageAction Action = mmaNone;

  // Reads the text form; a missing, non-numeric or unknown action gives mmaNone. Never fails.
  void FromString(const std::string& s);
};

}  // namespace tarnivo
