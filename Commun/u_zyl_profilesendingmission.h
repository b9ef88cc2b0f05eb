#pragma once
// Mission-sending profiles of a server account (when the missions of a day are sent to the
// vehicles): the remotable record and the plain class that stores it in TBPROFILESENDMISSION.
#include <cstdint>
#include <memory>
#include <string>

#include "Commun/u_zyl_site_client.h"  // TPlainRecordBase
#include "platform/date_time.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;

template <class TBase>
class TZYLProfileSendingMissionFields : public TBase {
public:
  std::int32_t iID = -1;
  std::int32_t AccId = -1;
  std::int32_t TypeSending = 0;
  std::string sName;
  std::int32_t iMinuteBegin = 0, iMinuteEnd = 1140;
  std::int32_t iShiftDayBegin = 1, iShiftDayEnd = 1;
  std::int32_t iMinuteExec = 1200;
  TDateTime dtLastExec = 0;
  std::int32_t Tag = 0;
};

class TZYLProfileSendingMission;

class TZYLProfileSendingMissionData : public TZYLProfileSendingMissionFields<TRemotable> {
  TARNIVO_REMOTABLE(TZYLProfileSendingMissionData)

public:
  void Assign(const TZYLProfileSendingMissionData& value);
  void Assign(const TZYLProfileSendingMission& value);
};

class TZYLProfileSendingMission : public TZYLProfileSendingMissionFields<TPlainRecordBase> {
public:
  void Assign(const TZYLProfileSendingMissionData& value);
  void Assign(const TZYLProfileSendingMission& value);
  // A new record holding every property; the caller owns it.
  void AssignTo(std::unique_ptr<TZYLProfileSendingMissionData>& value) const;

  // Result codes: 0 success, 10 insert failed, 13 load or delete failed, 20 no row for the id,
  // 136 the new row's stamp could not be cleared. sDb: the connection string of the database
  // the rows are in.
  std::int32_t LoadFromQuery(const TDbQuery& SQL);
  std::int32_t LoadFromDB(std::int32_t id, const std::string& sDb);
  // The key comes from the insert; the stamp (the current millisecond) is still written, then
  // cleared.
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  // Failures are logged.
  void UpdateToDB(const std::string& sDb);
  [[nodiscard]] std::int32_t DeleteFromDB(std::int32_t id, const std::string& sDb);
};

}  // namespace tarnivo
