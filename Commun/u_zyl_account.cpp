/*
 * Moves accounts between rows of TBACCOUNT, the working object and a plain record handed to
 * callers. Lists of member pointers tie numbered columns to fields, and loading, saving and
 * copying all walk these same lists. The relay password is in clear in memory and protected in the
 * table, converted on the way in and out. Inserting an account also creates its default sending
 * profiles and operation types under the new key. Database errors are reported and come back as
 * result codes, or as a null record.
 */
#include "Commun/u_zyl_account.h"

#include <array>

#include "Commun/color.h"
#include "Commun/record_db.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "Commun/u_zyl_mail.h"
#include "Commun/u_zyl_operation_type.h"
#include "Commun/u_zyl_profilesendingmission.h"
#include "platform/data_protection.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {

// Members are listed by hand, so a field added to the record must be added here too if it is to
// travel.
#define ACC_MEMBER(m) TARNIVO_MEMBER(TZYLAccountData, m)
// sSmtpPwd has no member: the password never travels with the record.
TARNIVO_REMOTABLE_TYPE(TZYLAccountData, ACC_MEMBER(iID), ACC_MEMBER(sName), ACC_MEMBER(sTitle),
                       ACC_MEMBER(sDescription), ACC_MEMBER(sWebSite), ACC_MEMBER(sUrl), ACC_MEMBER(sEMail),
                       ACC_MEMBER(sTel), ACC_MEMBER(Tag), ACC_MEMBER(sLogo), ACC_MEMBER(OrgId), ACC_MEMBER(sUrl1),
                       ACC_MEMBER(sUrl2), ACC_MEMBER(sUrl3), ACC_MEMBER(sUrl4), ACC_MEMBER(sUrl5), ACC_MEMBER(sUrl6),
                       ACC_MEMBER(sUrl7), ACC_MEMBER(sUrl8), ACC_MEMBER(sUrl9), ACC_MEMBER(sUrl10), ACC_MEMBER(sUrl11),
                       ACC_MEMBER(sUrl12), ACC_MEMBER(sUrl13), ACC_MEMBER(sUrl14), ACC_MEMBER(sUrl15),
                       ACC_MEMBER(sUrl16), ACC_MEMBER(sUrl17), ACC_MEMBER(sUrl18), ACC_MEMBER(sUrl19),
                       ACC_MEMBER(sUrl20), ACC_MEMBER(sInfo1), ACC_MEMBER(sInfo2), ACC_MEMBER(sInfo3),
                       ACC_MEMBER(sInfo4), ACC_MEMBER(sInfo5), ACC_MEMBER(sInfo6), ACC_MEMBER(sInfo7),
                       ACC_MEMBER(sInfo8), ACC_MEMBER(sInfo9), ACC_MEMBER(sInfo10), ACC_MEMBER(sInfo11),
                       ACC_MEMBER(sInfo12), ACC_MEMBER(sInfo13), ACC_MEMBER(sInfo14), ACC_MEMBER(sInfo15),
                       ACC_MEMBER(iGroupId), ACC_MEMBER(sSmtpHost), ACC_MEMBER(sSmtpUser), ACC_MEMBER(sSenderName),
                       ACC_MEMBER(sSenderEmail), ACC_MEMBER(iGeocodLocations))
#undef ACC_MEMBER

namespace {

using TText = std::string TZYLAccountData::*;

// Position gives the column number: element 0 goes with ACCURL1, element 19 with ACCURL20.
// Changing the order would move values between columns.
const std::array<TText, 20>& UrlFields() {
  static const std::array<TText, 20> fields = {
      &TZYLAccountData::sUrl1,  &TZYLAccountData::sUrl2,  &TZYLAccountData::sUrl3,  &TZYLAccountData::sUrl4,
      &TZYLAccountData::sUrl5,  &TZYLAccountData::sUrl6,  &TZYLAccountData::sUrl7,  &TZYLAccountData::sUrl8,
      &TZYLAccountData::sUrl9,  &TZYLAccountData::sUrl10, &TZYLAccountData::sUrl11, &TZYLAccountData::sUrl12,
      &TZYLAccountData::sUrl13, &TZYLAccountData::sUrl14, &TZYLAccountData::sUrl15, &TZYLAccountData::sUrl16,
      &TZYLAccountData::sUrl17, &TZYLAccountData::sUrl18, &TZYLAccountData::sUrl19, &TZYLAccountData::sUrl20};
  return fields;
}

// The same pairing for the ACCOPTION columns: sInfo3 is element 2 and goes with ACCOPTION3.
const std::array<TText, 15>& OptionFields() {
  static const std::array<TText, 15> fields = {
      &TZYLAccountData::sInfo1,  &TZYLAccountData::sInfo2,  &TZYLAccountData::sInfo3,  &TZYLAccountData::sInfo4,
      &TZYLAccountData::sInfo5,  &TZYLAccountData::sInfo6,  &TZYLAccountData::sInfo7,  &TZYLAccountData::sInfo8,
      &TZYLAccountData::sInfo9,  &TZYLAccountData::sInfo10, &TZYLAccountData::sInfo11, &TZYLAccountData::sInfo12,
      &TZYLAccountData::sInfo13, &TZYLAccountData::sInfo14, &TZYLAccountData::sInfo15};
  return fields;
}

// The five mail columns, read in this order until one is missing.
const std::array<std::pair<const char*, TText>, 5>& MailColumns() {
  static const std::array<std::pair<const char*, TText>, 5> columns = {
      {{"ACCSMTPHOST", &TZYLAccountData::sSmtpHost},
       {"ACCSMTPUSER", &TZYLAccountData::sSmtpUser},
       {"ACCSMTPPWD", &TZYLAccountData::sSmtpPwd},
       {"ACCEMAILSENDERNAME", &TZYLAccountData::sSenderName},
       {"ACCEMAILSENDERADD", &TZYLAccountData::sSenderEmail}}};
  return columns;
}

// Every column but ACCID and ACCGROUP.
TColumnValues AccountColumns(const TZYLAccountData& a) {
  // Insert and update share this list, so an update rewrites all these columns and leaves ACCGROUP
  // as it stands in the row.
  TColumnValues columns = {{"ACCNAME", a.sName},       {"ACCTITLE", a.sTitle}, {"ACCDESCRIPTION", a.sDescription},
                           {"ACCWEBSITE", a.sWebSite}, {"ACCURL", a.sUrl},     {"ACCEMAIL", a.sEMail},
                           {"ACCTEL", a.sTel},         {"ACCLOGO", a.sLogo},   {"ORGID", IntToStr(a.OrgId)}};
  for (std::size_t i = 0; i < UrlFields().size(); ++i)
    columns.push_back({"ACCURL" + IntToStr(i + 1), a.*UrlFields()[i]});
  for (std::size_t i = 0; i < OptionFields().size(); ++i)
    columns.push_back({"ACCOPTION" + IntToStr(i + 1), a.*OptionFields()[i]});
  // The password is recognised by its member pointer and is the one field changed on its way to
  // the table.
  for (const auto& [sColumn, pField] : MailColumns())
    columns.push_back({sColumn, pField == &TZYLAccountData::sSmtpPwd ? StoredSmtpPassword(a.sSmtpPwd) : a.*pField});
  columns.push_back({"ACCGEOCODLOC", std::int64_t{a.iGeocodLocations}});
  return columns;
}

// One operation type given to a new account: the suffix ends its code, one of the two names is
// chosen by language, and the colours fill iColor1 to iColor4 in order.
struct TDefaultOperationType {
  const char* sSuffix;
  const char* sFrench;
  const char* sEnglish;
  std::array<TColor, 4> colors;
};
const std::array<TDefaultOperationType, 3> kDefaultOperationTypes = {{
    {".01",
     "Intervention",
     "Service order",
     {RGBToColor(255, 217, 170), RGBToColor(255, 187, 110), RGBToColor(254, 174, 66), RGBToColor(254, 225, 122)}},
    {".02",
     "Livraison",
     "Delivery order",
     {RGBToColor(217, 255, 170), RGBToColor(187, 255, 110), RGBToColor(174, 254, 66), RGBToColor(225, 254, 122)}},
    {".03",
     "Enlèvement",
     "Pickup order",
     {RGBToColor(217, 170, 255), RGBToColor(187, 110, 255), RGBToColor(174, 66, 254), RGBToColor(225, 122, 254)}},
}};

// Turns a result code into an exception, so the first failed insert leaves its try block and is
// reported with what failed and the code.
void Require(std::int32_t iResult, const char* sWhat) {
  if (iResult != kRecordOk) throw Exception(std::string(sWhat) + " insert gave " + IntToStr(iResult));
}

}  // namespace

// An empty password is stored empty, not as the protected form of an empty text.
std::string StoredSmtpPassword(const std::string& sClear) { return sClear.empty() ? sClear : ProtectText(sClear); }

// May raise EDataProtectionError, which LoadFromQuery catches apart from its other errors.
std::string ClearSmtpPassword(const std::string& sStored) { return UnprotectText(sStored); }

// ---- TZYLAccountData ----

void TZYLAccountData::Assign(const TZYLAccountData& value) {
  if (&value == this) return;
  iID = value.iID;
  sName = value.sName;
  sTitle = value.sTitle;
  sDescription = value.sDescription;
  sWebSite = value.sWebSite;
  sUrl = value.sUrl;
  sEMail = value.sEMail;
  sTel = value.sTel;
  Tag = value.Tag;
  sLogo = value.sLogo;
  OrgId = value.OrgId;
  for (TText p : UrlFields()) this->*p = value.*p;
  for (TText p : OptionFields()) this->*p = value.*p;
  iGroupId = value.iGroupId;
  // This list includes sSmtpPwd, so a copy made in memory carries the clear password, unlike the
  // record that travels.
  for (const auto& column : MailColumns()) this->*column.second = value.*column.second;
  iGeocodLocations = value.iGeocodLocations;
}

// ---- TZYLAccount ----

TZYLAccount::TZYLAccount() {
  // Marks an account without a row; a load or InsertIntoDB sets the real key. The values below are
  // defaults, the contact and relay ones taken from the settings.
  iID = -1;
  sName = "VELTRASCO";
  sTitle = "Géolocalisez et sécurisez vos collaborateurs.";
  sDescription = "ORVANE Tracking, la géolocalisation aussi simple qu'efficace!.";
  sWebSite = GetZYLConfigValue(kAccountWebSiteSetting);
  sUrl = GetZYLConfigValue(kAccountUrlSetting);
  sEMail = GetZYLConfigValue(kAccountEMailSetting);
  sTel = GetZYLConfigValue(kAccountTelSetting);
  OrgId = -1;
  sSmtpHost = GetZYLConfigValue(kSmtpHostSetting);
  sSmtpUser = GetZYLConfigValue(kSmtpUserSetting);
  // Protected in the table from its first reading on, as the other secrets of the table.
  sSmtpPwd = GetZYLConfigSecret(kSmtpPasswordSetting);
  sSenderName = "No reply";
  sSenderEmail = GetZYLConfigValue(kSmtpNoReplySetting);
  iGeocodLocations = 1;
}

void TZYLAccount::Assign(const TZYLAccountData& value) { TZYLAccountData::Assign(value); }

void TZYLAccount::AssignTo(std::unique_ptr<TZYLAccountData>& value) const {
  // Replaces whatever the pointer held, freeing it, with a plain record that has none of the
  // database methods.
  value = std::make_unique<TZYLAccountData>();
  value->Assign(*this);
}

void TZYLAccount::AssignTo(std::unique_ptr<TZYLAccount>& value) const {
  // The constructor first fills the new object from the settings; Assign then overwrites those
  // defaults.
  value = std::make_unique<TZYLAccount>();
  value->Assign(*this);
}

// Reads the query's current row without opening or moving it, so the caller must have it on a row.
// An error partway leaves the fields read so far changed; the caller should go by the result code
// before using the object.
std::int32_t TZYLAccount::LoadFromQuery(const TDbQuery& SQL) {
  try {
    iID = SQL.FieldByName("ACCID").AsInteger();
    sName = Trim(SQL.FieldByName("ACCNAME").AsString());
    sTitle = Trim(SQL.FieldByName("ACCTITLE").AsString());
    sTel = Trim(SQL.FieldByName("ACCTEL").AsString());
    sDescription = SQL.FieldByName("ACCDESCRIPTION").AsString();
    sUrl = SQL.FieldByName("ACCURL").AsString();
    sEMail = SQL.FieldByName("ACCEMAIL").AsString();
    sWebSite = SQL.FieldByName("ACCWEBSITE").AsString();
    sLogo = SQL.FieldByName("ACCLOGO").AsString();
    for (std::size_t i = 0; i < UrlFields().size(); ++i)
      this->*UrlFields()[i] = SQL.FieldByName("ACCURL" + IntToStr(i + 1)).AsString();
    for (std::size_t i = 0; i < OptionFields().size(); ++i)
      this->*OptionFields()[i] = SQL.FieldByName("ACCOPTION" + IntToStr(i + 1)).AsString();
    // Falls back to -1, the constructor's value for an account without an organisation id.
    if (!TryReadField(SQL, "ORGID", OrgId)) OrgId = -1;
    TryReadField(SQL, "ACCGROUP", iGroupId);
    // Stops at the first column that can't be read: if ACCSMTPUSER is missing, the host has been
    // read and the three columns after it are not tried.
    for (const auto& [sColumn, pField] : MailColumns())
      if (!TryReadField(SQL, sColumn, this->*pField)) break;
    // Has its own try block so that a password that can't be decrypted does not turn the whole
    // load into a failure.
    try {
      sSmtpPwd = ClearSmtpPassword(sSmtpPwd);
    } catch (const EDataProtectionError& e) {
      // Another user's key or a damaged value: the account loads without its relay password.
      sSmtpPwd.clear();
      ReportRecordError(nullptr, kRecordLoadFailed, std::string("ACCSMTPPWD ") + e.what());
    }
    // Falls back to 1, as the constructor does.
    if (!TryReadField(SQL, "ACCGEOCODLOC", iGeocodLocations)) iGeocodLocations = 1;
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLAccount::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    TDbQuery q(sDb, "SELECT * FROM TBACCOUNT WHERE ACCID=:id");
    q.SetParam("id", id);
    q.Open();
    // A missing row is not an error: the object keeps what it held. A new account then still has
    // iID -1, which is how a caller can tell.
    if (q.Eof()) return kRecordOk;
    return LoadFromQuery(q);
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLAccount::InsertIntoDB(const std::string& sDb) {
  try {
    // The row comes first because its key goes into the profiles and types below. If the insert
    // raises, iID keeps its former value.
    iID = InsertRow(sDb, "TBACCOUNT", AccountColumns(*this));
  } catch (const std::exception& e) {
    // Without a row of its own the account has no key to give its profiles and types.
    ReportRecordError(nullptr, kRecordInsertFailed, e.what());
    return kRecordInsertFailed;
  }
  // An exact comparison: any other text, another spelling included, gives the English names.
  const bool bFrench = sLanguage == "Français";
  // The two blocks below fail independently: a failed profile does not keep the types from being
  // tried. Either failure makes the result kRecordInsertFailed, though the account row is already
  // inserted and iID is set.
  std::int32_t iResult = kRecordOk;
  try {
    TZYLProfileSendingMission profile;
    profile.AccId = iID;
    profile.TypeSending = 0;
    profile.sName = bFrench ? "Début de journée" : "Early morning";
    profile.iMinuteBegin = 0;
    // In minutes, 0 to 1440 is 24 x 60, a whole day. Likewise 420 is 7 x 60 and 1140 is 19 x 60,
    // which fits the morning and end-of-day names.
    profile.iMinuteEnd = 1440;
    profile.iShiftDayBegin = 0;
    profile.iShiftDayEnd = 0;
    profile.iMinuteExec = 420;
    Require(profile.InsertIntoDB(sDb), "profile");
    // The same object serves for the second profile: the account, the sending type and the minute
    // range carry over, and only the fields set here differ.
    profile.sName = bFrench ? "Fin de journée" : "End of day";
    profile.iShiftDayBegin = 1;
    profile.iShiftDayEnd = 1;
    profile.iMinuteExec = 1140;
    Require(profile.InsertIntoDB(sDb), "profile");
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordInsertFailed, std::string("AddAccount/Pb Insertion TYPEOPERATION/ ") + e.what());
    iResult = kRecordInsertFailed;
  }
  try {
    // One object is reused for the three types; account, length and cost stay the same throughout.
    TZYLOperationType type;
    type.AccId = iID;
    type.iMinuteLength = 0;
    type.dCost = 0;
    for (const auto& t : kDefaultOperationTypes) {
      // Process 4321 and account 17 give "4321_17.01", "4321_17.02" and "4321_17.03". The suffix
      // keeps the codes apart within an account, and the account key keeps them apart between
      // accounts.
      type.sCode = IntToStr(GetCurrentProcessId()) + "_" + IntToStr(iID) + t.sSuffix;
      type.sName = bFrench ? t.sFrench : t.sEnglish;
      type.iColor1 = t.colors[0];
      type.iColor2 = t.colors[1];
      type.iColor3 = t.colors[2];
      type.iColor4 = t.colors[3];
      // The first failure ends the loop: if ".02" fails, ".01" has been inserted and ".03" is not
      // tried.
      Require(type.InsertIntoDB(sDb), "operation type");
    }
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordInsertFailed, std::string("AddAccount/Pb Insertion TYPEOPERATION/ ") + e.what());
    iResult = kRecordInsertFailed;
  }
  return iResult;
}

std::int32_t TZYLAccount::UpdateToDB(const std::string& sDb) {
  try {
    // Writes the full column list, so the object should be loaded first: fields left at their
    // constructor defaults would replace what the row holds.
    UpdateRow(sDb, "TBACCOUNT", AccountColumns(*this), "ACCID", iID);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordUpdateFailed, e.what());
    return kRecordUpdateFailed;
  }
}

std::int32_t TZYLAccount::DeleteFromDB(std::int32_t id, const std::string& sDb) {
  // Recorded before the attempt, so a delete that fails leaves its trace as well. The row is
  // chosen by the id given, not by iID, and the object's own fields stay unchanged.
  ReportRecordEvent(nullptr, "TZYLAccount.DeleteFromDB");
  try {
    DeleteRow(sDb, "TBACCOUNT", "ACCID", id);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordDeleteFailed, e.what());
    return kRecordDeleteFailed;
  }
}

std::unique_ptr<TZYLAccountData> GetAccountData(std::int32_t id, const std::string& sDb) {
  // Turns away the -1 of an account without a row, and 0, before any query is made.
  if (id <= 0) return nullptr;
  try {
    TZYLAccount account;
    // Null stands for a failed load, not for a missing row: an unknown positive id passes this
    // test and yields the constructor's defaults with iID -1.
    if (account.LoadFromDB(id, sDb) != kRecordOk) return nullptr;
    std::unique_ptr<TZYLAccountData> record;
    // The caller gets a separate plain record, since the working account ends with this block.
    account.AssignTo(record);
    return record;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, std::string("GetAccountData ") + e.what());
    return nullptr;
  }
}

}  // namespace tarnivo
