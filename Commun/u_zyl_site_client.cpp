/*
 * Copies client sites between the remotable and the plain class, and loads, inserts, updates and
 * deletes their rows in TBCLIENTSITE. The address is a separate object with its own row, which has
 * to exist before the site's row can name it, so insert and update both deal with the address
 * first. The opening hours travel apart from the other columns: two lists in the same order, one
 * of field pointers and one of column names, are walked by a shared index. An insert therefore
 * needs a second statement for the hours, keyed by the id that the first one returned.
 */
#include "Commun/u_zyl_site_client.h"

#include <array>

#include "Commun/record_db.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

#define SITE_MEMBER(m) TARNIVO_MEMBER(TZYLClientSiteData, m)
TARNIVO_REMOTABLE_TYPE(TZYLClientSiteData, SITE_MEMBER(iID), SITE_MEMBER(sCode), SITE_MEMBER(sName),
                       SITE_MEMBER(ContactId), SITE_MEMBER(ClientId), SITE_MEMBER(TypeSiteId), SITE_MEMBER(UnitId),
                       SITE_MEMBER(Address), SITE_MEMBER(sDescription), SITE_MEMBER(dtBeginValidity),
                       SITE_MEMBER(dtEndValidity), SITE_MEMBER(LastUserId), SITE_MEMBER(dtLastChange), SITE_MEMBER(Tag),
                       SITE_MEMBER(iClientSiteFriendID), SITE_MEMBER(sCategory), SITE_MEMBER(sSubCategory),
                       SITE_MEMBER(sUF1), SITE_MEMBER(sUF2), SITE_MEMBER(sUF3), SITE_MEMBER(sUF4), SITE_MEMBER(sUF5),
                       SITE_MEMBER(sUF6), SITE_MEMBER(iUF7), SITE_MEMBER(iUF8), SITE_MEMBER(iUF9), SITE_MEMBER(iUF10),
                       SITE_MEMBER(iAccessFloor), SITE_MEMBER(iAccessAsc), SITE_MEMBER(iFriendBefore),
                       SITE_MEMBER(iFriendAfter), SITE_MEMBER(iMoOpen1), SITE_MEMBER(iMoClose1), SITE_MEMBER(iMoOpen2),
                       SITE_MEMBER(iMoClose2), SITE_MEMBER(iTuOpen1), SITE_MEMBER(iTuClose1), SITE_MEMBER(iTuOpen2),
                       SITE_MEMBER(iTuClose2), SITE_MEMBER(iWeOpen1), SITE_MEMBER(iWeClose1), SITE_MEMBER(iWeOpen2),
                       SITE_MEMBER(iWeClose2), SITE_MEMBER(iThOpen1), SITE_MEMBER(iThClose1), SITE_MEMBER(iThOpen2),
                       SITE_MEMBER(iThClose2), SITE_MEMBER(iFrOpen1), SITE_MEMBER(iFrClose1), SITE_MEMBER(iFrOpen2),
                       SITE_MEMBER(iFrClose2), SITE_MEMBER(iSaOpen1), SITE_MEMBER(iSaClose1), SITE_MEMBER(iSaOpen2),
                       SITE_MEMBER(iSaClose2), SITE_MEMBER(iSuOpen1), SITE_MEMBER(iSuClose1), SITE_MEMBER(iSuOpen2),
                       SITE_MEMBER(iSuClose2))
#undef SITE_MEMBER

namespace {

// The 28 opening-hour fields in column order (CLISMOOPEN1 .. CLISSUCLOSE2).
template <class S>
auto OpeningHours(S& s) {
  // The array holds pointers into s, so it is valid only while s lives. For a const source they
  // point to const values, which lets the same function serve as the source and the target of a
  // copy.
  return std::array{&s.iMoOpen1,  &s.iMoClose1, &s.iMoOpen2,  &s.iMoClose2, &s.iTuOpen1,  &s.iTuClose1, &s.iTuOpen2,
                    &s.iTuClose2, &s.iWeOpen1,  &s.iWeClose1, &s.iWeOpen2,  &s.iWeClose2, &s.iThOpen1,  &s.iThClose1,
                    &s.iThOpen2,  &s.iThClose2, &s.iFrOpen1,  &s.iFrClose1, &s.iFrOpen2,  &s.iFrClose2, &s.iSaOpen1,
                    &s.iSaClose1, &s.iSaOpen2,  &s.iSaClose2, &s.iSuOpen1,  &s.iSuClose1, &s.iSuOpen2,  &s.iSuClose2};
}

// Index i here must name the column of pointer i in OpeningHours. With four columns per day,
// Wednesday's first closing time is 2 * 4 + 1 = 9: CLISWECLOSE1 here and iWeClose1 there. Changing
// the order of days or kinds in one list alone would put hours into the wrong columns.
const std::array<std::string, 28>& OpeningHourColumns() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::array<std::string, 28> columns = [] {
    std::array<std::string, 28> names;
    std::size_t i = 0;
    for (const char* sDay : {"MO", "TU", "WE", "TH", "FR", "SA", "SU"})
      for (const char* sKind : {"OPEN1", "CLOSE1", "OPEN2", "CLOSE2"}) names[i++] = std::string("CLIS") + sDay + sKind;
    return names;
  }();
  return columns;
}

// Every property, the address through its own Assign; the session stays.
template <class D, class S>
void CopySiteFields(D& d, const S& s) {
  d.iID = s.iID;
  d.sCode = s.sCode;
  d.sName = s.sName;
  d.ContactId = s.ContactId;
  d.ClientId = s.ClientId;
  d.TypeSiteId = s.TypeSiteId;
  d.UnitId = s.UnitId;
  d.sDescription = s.sDescription;
  d.dtBeginValidity = s.dtBeginValidity;
  d.dtEndValidity = s.dtEndValidity;
  d.LastUserId = s.LastUserId;
  d.dtLastChange = s.dtLastChange;
  d.Tag = s.Tag;
  d.iClientSiteFriendID = s.iClientSiteFriendID;
  d.sCategory = s.sCategory;
  d.sSubCategory = s.sSubCategory;
  d.sUF1 = s.sUF1;
  d.sUF2 = s.sUF2;
  d.sUF3 = s.sUF3;
  d.sUF4 = s.sUF4;
  d.sUF5 = s.sUF5;
  d.sUF6 = s.sUF6;
  d.iUF7 = s.iUF7;
  d.iUF8 = s.iUF8;
  d.iUF9 = s.iUF9;
  d.iUF10 = s.iUF10;
  d.iAccessFloor = s.iAccessFloor;
  d.iAccessAsc = s.iAccessAsc;
  d.iFriendBefore = s.iFriendBefore;
  d.iFriendAfter = s.iFriendAfter;
  // Both arrays come from the same template, so equal positions mean the same day and period even
  // when the two site classes differ.
  const auto from = OpeningHours(s);
  const auto to = OpeningHours(d);
  for (std::size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
  // The target's address object is filled in place, not replaced, so it must exist already; the
  // constructors of both site classes create it.
  d.Address->Assign(OwnedAddress(s.Address));
}

// Every column of the row but the key and the opening hours; user fields cut to their widths.
TColumnValues SiteColumns(const TZYLClientSite& s) {
  // The address key is read at this moment, so the address must have its row before this is
  // called. The user and date of the last change come from the session and the clock, not from
  // LastUserId and dtLastChange, which keep their old values in the object after a save. Tag has
  // no column here.
  return {{"CLISCODE", s.sCode},
          {"CLISNAME", s.sName},
          {"CLIID", std::int64_t{s.ClientId}},
          {"TYPECLISID", std::int64_t{s.TypeSiteId}},
          {"CLISUNITID", std::int64_t{s.UnitId}},
          {"CLISADDID", std::int64_t{s.Address->iId}},
          {"CLISCONID", std::int64_t{s.ContactId}},
          {"CLISDESC", s.sDescription},
          {"CLISDATEVALIDSTART", s.dtBeginValidity},
          {"CLISDATEVALIDEND", s.dtEndValidity},
          {"CLISLASTUSER", std::int64_t{s.Session->UserId}},
          {"CLISLASTDATE", Now()},
          {"CLISIDFRIEND", std::int64_t{s.iClientSiteFriendID}},
          {"CLISCATEGORY", s.sCategory},
          {"CLISSUBCATEGORY", s.sSubCategory},
          {"CLISUF1", Utf8Left(s.sUF1, 20)},
          {"CLISUF2", Utf8Left(s.sUF2, 20)},
          {"CLISUF3", Utf8Left(s.sUF3, 20)},
          {"CLISUF4", Utf8Left(s.sUF4, 50)},
          {"CLISUF5", Utf8Left(s.sUF5, 50)},
          {"CLISUF6", Utf8Left(s.sUF6, 128)},
          {"CLISUF7", std::int64_t{s.iUF7}},
          {"CLISUF8", std::int64_t{s.iUF8}},
          {"CLISUF9", std::int64_t{s.iUF9}},
          {"CLISUF10", std::int64_t{s.iUF10}},
          {"CLISACCESSFLOOR", std::int64_t{s.iAccessFloor}},
          {"CLISACCESSASC", std::int64_t{s.iAccessAsc}},
          {"CLISFRIENDBEFORE", std::int64_t{s.iFriendBefore}},
          {"CLISFRIENDAFTER", std::int64_t{s.iFriendAfter}}};
}

}  // namespace

// The check skips a copy onto itself, which would also run the address's Assign with source and
// target the same.
void TZYLClientSiteData::Assign(const TZYLClientSiteData& value) {
  if (&value != this) CopySiteFields(*this, value);
}

void TZYLClientSite::Assign(const TZYLClientSiteData& value) { CopySiteFields(*this, value); }

void TZYLClientSite::Assign(const TZYLClientSite& value) {
  if (&value != this) CopySiteFields(*this, value);
}

// Any record that value held before is destroyed. The new one starts with a session of its own,
// which the copy does not touch.
void TZYLClientSite::AssignTo(std::unique_ptr<TZYLClientSiteData>& value) const {
  value = std::make_unique<TZYLClientSiteData>();
  CopySiteFields(*value, *this);
}

std::int32_t TZYLClientSite::LoadFromQuery(const TDbQuery& SQL) {
  try {
    iID = SQL.FieldByName("CLISID").AsInteger();
    // This inner block keeps a missing column from failing the whole load. The first failure skips
    // the rest of the block: without CLISUF5, the fields sUF5 and sUF6, the numeric user fields,
    // the access fields and the friend fields all keep their earlier values. The error is
    // reported, and reading goes on with the client id.
    try {
      iClientSiteFriendID = SQL.FieldByName("CLISIDFRIEND").AsInteger();
      sCategory = SQL.FieldByName("CLISCATEGORY").AsString();
      sSubCategory = SQL.FieldByName("CLISSUBCATEGORY").AsString();
      for (auto [pField, sColumn] : {std::pair{&sUF1, "CLISUF1"},
                                     {&sUF2, "CLISUF2"},
                                     {&sUF3, "CLISUF3"},
                                     {&sUF4, "CLISUF4"},
                                     {&sUF5, "CLISUF5"},
                                     {&sUF6, "CLISUF6"}})
        *pField = SQL.FieldByName(sColumn).AsString();
      for (auto [pField, sColumn] : {std::pair{&iUF7, "CLISUF7"},
                                     {&iUF8, "CLISUF8"},
                                     {&iUF9, "CLISUF9"},
                                     {&iUF10, "CLISUF10"},
                                     {&iAccessFloor, "CLISACCESSFLOOR"},
                                     {&iAccessAsc, "CLISACCESSASC"},
                                     {&iFriendBefore, "CLISFRIENDBEFORE"},
                                     {&iFriendAfter, "CLISFRIENDAFTER"}})
        *pField = SQL.FieldByName(sColumn).AsInteger();
    } catch (const std::exception& e) {
      ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    }
    // A join can bring in a second CLIID, so the name qualified by the table is tried when the
    // short one cannot be read. Unlike the two reads after it, this one is required: if both names
    // fail, the load fails.
    if (!TryReadField(SQL, "CLIID", ClientId)) ClientId = SQL.FieldByName("TBCLIENTSITE.CLIID").AsInteger();
    TryReadField(SQL, "TYPECLISID", TypeSiteId);
    TryReadField(SQL, "CLISUNITID", UnitId);
    sCode = SQL.FieldByName("CLISCODE").AsString();
    sName = SQL.FieldByName("CLISNAME").AsString();
    sDescription = SQL.FieldByName("CLISDESC").AsString();
    dtBeginValidity = SQL.FieldByName("CLISDATEVALIDSTART").AsDateTime();
    dtEndValidity = SQL.FieldByName("CLISDATEVALIDEND").AsDateTime();
    dtLastChange = SQL.FieldByName("CLISLASTDATE").AsDateTime();
    TryReadField(SQL, "CLISLASTUSER", LastUserId);
    // The address key is taken from the site's own column, and the remaining address fields from
    // the same joined row. A query on TBCLIENTSITE alone would not supply those.
    Address->iId = SQL.FieldByName("CLISADDID").AsInteger();
    Address->ReadColumns(SQL, false);
    ContactId = SQL.FieldByName("CLISCONID").AsInteger();
    // Reading stops at the first hour column that is not there, so a database without these
    // columns costs one failed attempt instead of 28. The hours not reached keep their values,
    // which are -1 in a new object, and the load still counts as a success.
    const auto hours = OpeningHours(*this);
    for (std::size_t i = 0; i < hours.size(); ++i)
      if (!TryReadField(SQL, OpeningHourColumns()[i], *hours[i])) break;
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLClientSite::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    // Because of the inner join, a site whose address row is missing gives no row at all and is
    // answered with kRecordNotFound, just like an unknown id.
    TDbQuery q(sDb,
               "SELECT * FROM TBCLIENTSITE INNER JOIN TBADDRESS ON TBCLIENTSITE.CLISADDID = TBADDRESS.ADDID "
               "WHERE CLISID=:id");
    q.SetParam("id", id);
    q.Open();
    if (q.Eof()) return kRecordNotFound;
    return LoadFromQuery(q);
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLClientSite::InsertIntoDB(const std::string& sDb) {
  // An address that already has a key is only linked, not saved: changes made to its fields are
  // not written here. UpdateToDB is the method that writes them.
  const std::int32_t iAddress = Address->iId < 1 ? Address->InsertIntoDB(sDb) : kRecordOk;
  // A site without its address row would never load again: its loads join the two.
  if (Address->iId < 1) return kRecordInsertFailed;
  try {
    // The key must be stored before the hours are written, because UpdateOpenHoursToDB finds the
    // row through iID.
    iID = InsertRow(sDb, "TBCLIENTSITE", SiteColumns(*this));
  } catch (const std::exception& e) {
    // Nothing was written: no row may take this site's hours.
    ReportRecordError(Session.get(), kRecordInsertFailed, e.what());
    return kRecordInsertFailed;
  }
  try {
    const std::int32_t iHours = UpdateOpenHoursToDB(sDb);
    // A problem with the hours takes precedence; otherwise the address's code is passed on. The
    // result can thus be nonzero although the site's row exists and iID is set.
    return iHours != kRecordOk ? iHours : iAddress;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordKeyNotFound, e.what());
    return kRecordOk;
  }
}

// Writes all 28 hours each time, including those at -1, so a period cleared in the object is
// cleared in the row as well. The row is found by iID, which must come from a load or an insert.
std::int32_t TZYLClientSite::UpdateOpenHoursToDB(const std::string& sDb) {
  try {
    TColumnValues columns;
    const auto hours = OpeningHours(*this);
    for (std::size_t i = 0; i < hours.size(); ++i)
      columns.push_back({OpeningHourColumns()[i], std::int64_t{*hours[i]}});
    UpdateRow(sDb, "TBCLIENTSITE", columns, "CLISID", iID);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordUpdateFailed, std::string("UpdateOpenHoursToDB/") + e.what());
    return kRecordUpdateFailed;
  }
}

// Sends two updates, the general columns first and the hours only if that did not fail. When the
// second fails, the result is kRecordUpdateFailed although the first has already been carried out.
// CLISADDID is among the general columns, so the address must have a valid key even though its own
// row is not written.
std::int32_t TZYLClientSite::UpdateToDBWithoutAddress(const std::string& sDb) {
  try {
    UpdateRow(sDb, "TBCLIENTSITE", SiteColumns(*this), "CLISID", iID);
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordUpdateFailed, e.what());
    return kRecordUpdateFailed;
  }
  return UpdateOpenHoursToDB(sDb);
}

std::int32_t TZYLClientSite::UpdateToDB(const std::string& sDb) {
  // A failed update of an address that already has a key does not stop the site from being saved.
  // Its code is kept and returned at the end, unless the site's own update fails too, in which
  // case the site's code wins.
  const std::int32_t iAddress = Address->UpdateToDB(sDb);
  // The site's row names its address: one whose first insert failed would unlink it.
  if (Address->iId < 1) return kRecordUpdateFailed;
  const std::int32_t iSite = UpdateToDBWithoutAddress(sDb);
  return iSite != kRecordOk ? iSite : iAddress;
}

// Uses only the id passed in; iID and the other fields of this object stay unchanged.
std::int32_t TZYLClientSite::DeleteFromDB(std::int32_t id, const std::string& sDb) {
  try {
    DeleteRow(sDb, "TBCLIENTSITE", "CLISID", id);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

}  // namespace tarnivo
