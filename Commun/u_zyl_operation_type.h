#pragma once
// Operation types of a server account (kinds of work a step can be, with a standard length, a
// cost and four display colours) and the specialities they require: TBTYPEOPERATION and
// TBOPETYPESPE of the main database.
#include <cstdint>
#include <memory>
#include <string>

#include "Commun/color.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;

class TZYLOperationTypeData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLOperationTypeData)

public:
  std::int32_t iID = 1;  // OPETYPEID once stored
  std::int32_t AccId = -1;
  std::string sCode = "TOP" + FormatDateTime("yyyymmddhhnnsszzz", Now());
  std::int32_t iMinuteLength = 0;
  double dCost = 0;
  TColor iColor1 = RGBToColor(255, 217, 170);
  TColor iColor2 = RGBToColor(255, 187, 110);
  TColor iColor3 = RGBToColor(254, 174, 66);
  TColor iColor4 = RGBToColor(254, 225, 122);
  std::string sName;
  std::int32_t LastUserId = -1;
  TDateTime dtLastChange = 0;
  std::int32_t Tag = 0;
  std::unique_ptr<TZYLSession> Session = std::make_unique<TZYLSession>();  // not serialised

  // Every property; the session stays its own.
  void Assign(const TZYLOperationTypeData& value);
};

class TZYLOperationType : public TZYLOperationTypeData {
public:
  // Result codes: 0 success, 10 insert failed, 11 update failed, 12 delete failed, 13 load
  // failed, 20 no row for the id. sDb: the connection string of the database the rows are in.
  std::int32_t LoadFromQuery(const TDbQuery& SQL);
  std::int32_t LoadFromDB(std::int32_t id, const std::string& sDb);
  // The key comes from the insert; it is also written to the event log.
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  [[nodiscard]] std::int32_t UpdateToDB(const std::string& sDb);
  // The speciality links stay.
  [[nodiscard]] std::int32_t DeleteFromDB(std::int32_t id, const std::string& sDb);
  [[nodiscard]] std::int32_t AddSpeciality(std::int32_t idSpeciality, const std::string& sDb);
  // 0 also when the speciality was not linked.
  [[nodiscard]] std::int32_t RemoveSpeciality(std::int32_t idSpeciality, const std::string& sDb);
  [[nodiscard]] std::int32_t RemoveAllSpecialities(const std::string& sDb);
};

}  // namespace tarnivo
