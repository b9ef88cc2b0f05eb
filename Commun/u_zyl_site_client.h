#pragma once
// Sites of a server client (delivery points with their opening hours): the remotable record and
// the plain class that stores it in TBCLIENTSITE of the main database, its address in TBADDRESS.
#include <cstdint>
#include <memory>
#include <string>

#include "Commun/session_ex.h"
#include "Commun/u_zyl_address.h"
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;

// The base of the plain classes that share their fields with a record.
struct TPlainRecordBase {};

// The properties both site classes have, in wire order; they differ in the class of the address
// and of the session they own.
template <class TBase, class TAddressHolder, class TSessionClass>
class TZYLClientSiteFields : public TBase {
public:
  std::int32_t iID = -1;
  std::string sCode = "SIT" + FormatDateTime("yyyymmddhhnnsszzz", Now());
  std::string sName;
  std::int32_t ContactId = -1, ClientId = -1, TypeSiteId = -1, UnitId = -1;
  TAddressHolder Address;  // owned
  std::string sDescription;
  TDateTime dtBeginValidity = 0, dtEndValidity = 0;
  std::int32_t LastUserId = -1;
  TDateTime dtLastChange = 0;
  std::int32_t Tag = 0;
  std::int32_t iClientSiteFriendID = -1;
  std::string sCategory, sSubCategory;
  std::string sUF1, sUF2, sUF3, sUF4, sUF5, sUF6;
  std::int32_t iUF7 = 0, iUF8 = 0, iUF9 = 0, iUF10 = 0;
  std::int32_t iAccessFloor = 0, iAccessAsc = 0, iFriendBefore = 0, iFriendAfter = 0;
  // Two opening periods (open, close) per weekday, Monday to Sunday; -1: not set.
  std::int32_t iMoOpen1 = -1, iMoClose1 = -1, iMoOpen2 = -1, iMoClose2 = -1;
  std::int32_t iTuOpen1 = -1, iTuClose1 = -1, iTuOpen2 = -1, iTuClose2 = -1;
  std::int32_t iWeOpen1 = -1, iWeClose1 = -1, iWeOpen2 = -1, iWeClose2 = -1;
  std::int32_t iThOpen1 = -1, iThClose1 = -1, iThOpen2 = -1, iThClose2 = -1;
  std::int32_t iFrOpen1 = -1, iFrClose1 = -1, iFrOpen2 = -1, iFrClose2 = -1;
  std::int32_t iSaOpen1 = -1, iSaClose1 = -1, iSaOpen2 = -1, iSaClose2 = -1;
  std::int32_t iSuOpen1 = -1, iSuClose1 = -1, iSuOpen2 = -1, iSuClose2 = -1;
  std::unique_ptr<TSessionClass> Session = std::make_unique<TSessionClass>();  // not serialised
};

class TZYLClientSiteData : public TZYLClientSiteFields<TRemotable, TSpecifiedObject<TZYLAddressData>, TZYLSession> {
  TARNIVO_REMOTABLE(TZYLClientSiteData)

public:
  TZYLClientSiteData() { Address.Create(); }
  // Every property; the address through TZYLAddressData::Assign. The session stays its own.
  void Assign(const TZYLClientSiteData& value);
};

class TZYLClientSite : public TZYLClientSiteFields<TPlainRecordBase, std::unique_ptr<TZYLAddress>, TZYLSessionEx> {
public:
  TZYLClientSite() { Address = std::make_unique<TZYLAddress>(); }

  void Assign(const TZYLClientSiteData& value);
  void Assign(const TZYLClientSite& value);
  // A new record holding every property; the caller owns it.
  void AssignTo(std::unique_ptr<TZYLClientSiteData>& value) const;

  // Result codes: 0 success, 10 insert failed, 11 update failed, 13 load or delete failed,
  // 20 no row for the id. sDb: the connection string of the database of the site's row and of
  // its address's (its loads join the two).
  // From the current row of a query on TBCLIENTSITE joined with TBADDRESS; columns that older
  // databases lack keep their fields.
  std::int32_t LoadFromQuery(const TDbQuery& SQL);
  std::int32_t LoadFromDB(std::int32_t id, const std::string& sDb);
  // Stores the address first when it has no row yet; the key comes from the insert.
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  // Stores the address (inserting it when new), then the site.
  [[nodiscard]] std::int32_t UpdateToDB(const std::string& sDb);
  [[nodiscard]] std::int32_t UpdateToDBWithoutAddress(const std::string& sDb);
  [[nodiscard]] std::int32_t UpdateOpenHoursToDB(const std::string& sDb);
  // The address row stays.
  [[nodiscard]] std::int32_t DeleteFromDB(std::int32_t id, const std::string& sDb);
};

}  // namespace tarnivo
