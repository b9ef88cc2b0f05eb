#pragma once
// Contact persons of a server client: the remotable record and the plain class that stores it in
// TBCONTACT of the main database, its address in TBADDRESS.
#include <cstdint>
#include <memory>
#include <string>

#include "Commun/session_ex.h"
#include "Commun/u_zyl_address.h"
#include "Commun/u_zyl_site_client.h"  // TPlainRecordBase
#include "Commun/zyl_session.h"
#include "platform/date_time.h"
#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;

// The properties both contact classes have, in wire order.
template <class TBase, class TAddressHolder, class TSessionClass>
class TZYLContactFields : public TBase {
public:
  std::int32_t iID = -1;
  std::string sCode = "CNT" + FormatDateTime("yyyymmddhhnnsszzz", Now());
  std::string sName;
  std::string sTitle = "M.";  // civility
  std::string sJob;
  std::string sPhoneOffice, sPhoneHome, sPhoneMobile, sFax;
  std::string sEMail;
  TAddressHolder Address;  // owned
  std::string sDescription;
  TDateTime dtBeginValidity = 0, dtEndValidity = 0;
  std::int32_t LastUserId = -1;
  TDateTime dtLastChange = 0;
  std::int32_t Tag = 0;
  std::unique_ptr<TSessionClass> Session = std::make_unique<TSessionClass>();  // not serialised
};

class TZYLContactData : public TZYLContactFields<TRemotable, TSpecifiedObject<TZYLAddressData>, TZYLSession> {
  TARNIVO_REMOTABLE(TZYLContactData)

public:
  TZYLContactData() { Address.Create(); }
  // Every property; the address through TZYLAddressData::Assign. The session stays its own.
  void Assign(const TZYLContactData& value);
};

class TZYLContact : public TZYLContactFields<TPlainRecordBase, std::unique_ptr<TZYLAddress>, TZYLSessionEx> {
public:
  TZYLContact() { Address = std::make_unique<TZYLAddress>(); }

  void Assign(const TZYLContactData& value);
  void Assign(const TZYLContact& value);
  // A new record holding every property; the caller owns it.
  void AssignTo(std::unique_ptr<TZYLContactData>& value) const;

  // Result codes as for sites. Telephones are stored without blanks and punctuation and read back
  // in digit pairs. sDb: the connection string of the database of the contact's row and of its
  // address's (its loads join the two).
  std::int32_t LoadFromQuery(const TDbQuery& SQL);
  std::int32_t LoadFromDB(std::int32_t id, const std::string& sDb);
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  [[nodiscard]] std::int32_t UpdateToDB(const std::string& sDb);
  // The address row stays.
  [[nodiscard]] std::int32_t DeleteFromDB(std::int32_t id, const std::string& sDb);
};

}  // namespace tarnivo
