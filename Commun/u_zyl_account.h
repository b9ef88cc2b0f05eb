#pragma once
// The customer account of the server: identity and web links, fifteen option texts, the mail
// settings used on its behalf and a geocoding flag; TBACCOUNT of the main database. Creating an
// account also creates its two default mission-sending profiles and three operation types.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/soap/remotable.h"

namespace tarnivo {

class TDbQuery;

// Settings of the installation that a new account starts from (none is built in).
inline constexpr const char* kAccountWebSiteSetting = "ACCOUNT_WEBSITE";
inline constexpr const char* kAccountUrlSetting = "ACCOUNT_URL";
inline constexpr const char* kAccountEMailSetting = "ACCOUNT_EMAIL";
inline constexpr const char* kAccountTelSetting = "ACCOUNT_TEL";
inline constexpr const char* kSmtpUserSetting = "SMTP_USER";
inline constexpr const char* kSmtpPasswordSetting = "SMTP_PASSWORD";
// The relay host and the no-reply sender are the mail unit's own settings (SMTP_HOST,
// SMTP_NOREPLY_ADDRESS).

class TZYLAccountData : public TRemotable {
  TARNIVO_REMOTABLE(TZYLAccountData)

public:
  std::int32_t iID = 0;
  std::string sName, sTitle, sDescription, sWebSite, sUrl, sEMail, sTel;
  std::int32_t Tag = 0;
  std::string sLogo;
  std::int32_t OrgId = 0;
  std::string sUrl1, sUrl2, sUrl3, sUrl4, sUrl5, sUrl6, sUrl7, sUrl8, sUrl9, sUrl10;
  std::string sUrl11, sUrl12, sUrl13, sUrl14, sUrl15, sUrl16, sUrl17, sUrl18, sUrl19, sUrl20;
  // Account options: lists of keys with values (option 8: the driver regulation limits).
  std::string sInfo1, sInfo2, sInfo3, sInfo4, sInfo5, sInfo6, sInfo7, sInfo8, sInfo9, sInfo10;
  std::string sInfo11, sInfo12, sInfo13, sInfo14, sInfo15;
  std::int32_t iGroupId = 0;
  std::string sSmtpHost, sSmtpUser;
  // Never serialised, logged or shown; stored protected.
  std::string sSmtpPwd;
  std::string sSenderName, sSenderEmail;
  std::int32_t iGeocodLocations = 0;

  // Every property.
  void Assign(const TZYLAccountData& value);
};

class TZYLAccount : public TZYLAccountData {
public:
  // The defaults of a new account; the installation's ones come from the settings.
  TZYLAccount();

  std::string sLanguage;  // "Français" names the default profiles and types in French

  // Every property of the record (not sLanguage).
  void Assign(const TZYLAccountData& value);
  // Into a new object, which the caller owns; a new TZYLAccount keeps an empty sLanguage.
  void AssignTo(std::unique_ptr<TZYLAccountData>& value) const;
  void AssignTo(std::unique_ptr<TZYLAccount>& value) const;

  // Result codes: 0 success, 10 insert failed, 11 update failed, 12 delete failed, 13 load
  // failed; no row for the id is 0 with the account unchanged. sDb: the connection string of the
  // database the account's rows are in.
  std::int32_t LoadFromQuery(const TDbQuery& SQL);
  std::int32_t LoadFromDB(std::int32_t id, const std::string& sDb);
  // The key comes from the insert; then the two profiles and three operation types.
  [[nodiscard]] std::int32_t InsertIntoDB(const std::string& sDb);
  [[nodiscard]] std::int32_t UpdateToDB(const std::string& sDb);
  // The account's profiles and operation types stay.
  [[nodiscard]] std::int32_t DeleteFromDB(std::int32_t id, const std::string& sDb);
};

// The account loaded by id as a new record owned by the caller; null for an id of 0 or less
// (without touching the database) and on any failure.
std::unique_ptr<TZYLAccountData> GetAccountData(std::int32_t id, const std::string& sDb);

// The SMTP password as ACCSMTPPWD holds it: protected under the user's key
// (platform/data_protection.h); a clear value written before reads as itself, and is protected at
// the account's next write. ClearSmtpPassword raises EDataProtectionError for a protected value
// that does not decrypt. The SMTP_PASSWORD setting is a secret of TBCONFIG (GetZYLConfigSecret).
std::string StoredSmtpPassword(const std::string& sClear);
std::string ClearSmtpPassword(const std::string& sStored);

}  // namespace tarnivo
