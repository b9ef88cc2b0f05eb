/*
 * Moves a sending profile between a remotable record, a plain object and a row of
 * TBPROFILESENDMISSION. One template does the copying between the two classes in both directions,
 * and one column list serves both insert and update, so a new field has to go into both of these
 * as well as into the row reader. A load by id runs its query and hands the row to that same
 * reader. Exceptions derived from std::exception end here: they are reported and become a result
 * code, except in the update, which returns nothing.
 */
#include "Commun/u_zyl_profilesendingmission.h"

#include "Commun/record_db.h"
#include "platform/db.h"

namespace tarnivo {

#define PSM_MEMBER(m) TARNIVO_MEMBER(TZYLProfileSendingMissionData, m)
TARNIVO_REMOTABLE_TYPE(TZYLProfileSendingMissionData, PSM_MEMBER(iID), PSM_MEMBER(AccId), PSM_MEMBER(TypeSending),
                       PSM_MEMBER(sName), PSM_MEMBER(iMinuteBegin), PSM_MEMBER(iMinuteEnd), PSM_MEMBER(iShiftDayBegin),
                       PSM_MEMBER(iShiftDayEnd), PSM_MEMBER(iMinuteExec), PSM_MEMBER(dtLastExec), PSM_MEMBER(Tag))
#undef PSM_MEMBER

namespace {

// Works for all four pairings of the two classes because both inherit the same field names. The
// key iID is copied too, so an update of the copy writes to the row of the source.
template <class D, class S>
void CopyProfile(D& d, const S& s) {
  d.iID = s.iID;
  d.AccId = s.AccId;
  d.TypeSending = s.TypeSending;
  d.sName = s.sName;
  d.iMinuteBegin = s.iMinuteBegin;
  d.iMinuteEnd = s.iMinuteEnd;
  d.iShiftDayBegin = s.iShiftDayBegin;
  d.iShiftDayEnd = s.iShiftDayEnd;
  d.iMinuteExec = s.iMinuteExec;
  d.dtLastExec = s.dtLastExec;
  d.Tag = s.Tag;
}

// The last execution time and the tag are parameters because the callers differ: an insert passes
// the current time and its millisecond, an update passes the object's own values. The key is left
// out, since the insert produces it and the update uses it as its condition.
TColumnValues ProfileColumns(const TZYLProfileSendingMission& p, TDateTime dtLastExec, std::int32_t iTag) {
  return {{"PSMNAME", p.sName},
          {"ACCID", std::int64_t{p.AccId}},
          {"PSMTYPESENDING", std::int64_t{p.TypeSending}},
          {"PSMMINUTEBEGIN", std::int64_t{p.iMinuteBegin}},
          {"PSMMINUTEEND", std::int64_t{p.iMinuteEnd}},
          {"PSMMINUTEEXEC", std::int64_t{p.iMinuteExec}},
          {"PSMSHIFTDAYBEGIN", std::int64_t{p.iShiftDayBegin}},
          {"PSMSHIFTDAYEND", std::int64_t{p.iShiftDayEnd}},
          {"PSMLASTEXEC", dtLastExec},
          {"PSMTAG", std::int64_t{iTag}}};
}

}  // namespace

void TZYLProfileSendingMissionData::Assign(const TZYLProfileSendingMissionData& value) { CopyProfile(*this, value); }
void TZYLProfileSendingMissionData::Assign(const TZYLProfileSendingMission& value) { CopyProfile(*this, value); }
void TZYLProfileSendingMission::Assign(const TZYLProfileSendingMissionData& value) { CopyProfile(*this, value); }
void TZYLProfileSendingMission::Assign(const TZYLProfileSendingMission& value) { CopyProfile(*this, value); }

void TZYLProfileSendingMission::AssignTo(std::unique_ptr<TZYLProfileSendingMissionData>& value) const {
  value = std::make_unique<TZYLProfileSendingMissionData>();
  CopyProfile(*value, *this);
}

std::int32_t TZYLProfileSendingMission::LoadFromQuery(const TDbQuery& SQL) {
  try {
    // A joined query may not offer the key under its short name, so the name qualified by the
    // table is the second attempt. If that throws as well, the load fails before any other field
    // has changed.
    if (!TryReadField(SQL, "PSMID", iID)) iID = SQL.FieldByName("TBPROFILESENDMISSION.PSMID").AsInteger();
    sName = SQL.FieldByName("PSMNAME").AsString();
    AccId = SQL.FieldByName("ACCID").AsInteger();
    TypeSending = SQL.FieldByName("PSMTYPESENDING").AsInteger();
    iMinuteBegin = SQL.FieldByName("PSMMINUTEBEGIN").AsInteger();
    iMinuteEnd = SQL.FieldByName("PSMMINUTEEND").AsInteger();
    iMinuteExec = SQL.FieldByName("PSMMINUTEEXEC").AsInteger();
    iShiftDayBegin = SQL.FieldByName("PSMSHIFTDAYBEGIN").AsInteger();
    iShiftDayEnd = SQL.FieldByName("PSMSHIFTDAYEND").AsInteger();
    dtLastExec = SQL.FieldByName("PSMLASTEXEC").AsDateTime();
    Tag = SQL.FieldByName("PSMTAG").AsInteger();
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLProfileSendingMission::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    TDbQuery q(sDb, "SELECT * FROM TBPROFILESENDMISSION WHERE PSMID=:id");
    q.SetParam("id", id);
    q.Open();
    // Without a row the object keeps all its values, whereas a failure inside LoadFromQuery can
    // leave the fields read before it already replaced.
    if (q.Eof()) return kRecordNotFound;
    return LoadFromQuery(q);
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

// Writes the row in two steps, and only the row gets the stamp: dtLastExec and Tag of this object
// keep their values. A later UpdateToDB therefore replaces the inserted time with the object's
// dtLastExec unless the row was loaded again first.
std::int32_t TZYLProfileSendingMission::InsertIntoDB(const std::string& sDb) {
  const TDateTime dtNow = Now();
  try {
    iID = InsertRow(sDb, "TBPROFILESENDMISSION", ProfileColumns(*this, dtNow, MilliSecondOf(dtNow)));
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordInsertFailed, std::string(" TZYLProfileSendingMission.InsertIntoDB ") + e.what());
    return kRecordInsertFailed;
  }
  // From here the row exists and iID holds its key. A failure now gives kRecordKeyNotFound instead
  // of kRecordInsertFailed, so a caller can tell that repeating the insert would add a second row.
  try {
    TDbQuery q(sDb, "UPDATE TBPROFILESENDMISSION SET PSMTAG=0 WHERE PSMID=:id");
    q.SetParam("id", iID);
    q.ExecSQL();
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordKeyNotFound, e.what());
    return kRecordKeyNotFound;
  }
}

void TZYLProfileSendingMission::UpdateToDB(const std::string& sDb) {
  try {
    UpdateRow(sDb, "TBPROFILESENDMISSION", ProfileColumns(*this, dtLastExec, Tag), "PSMID", iID);
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordUpdateFailed, e.what());
  }
}

// Works on the id passed in, not on iID, and leaves the object's fields as they are.
std::int32_t TZYLProfileSendingMission::DeleteFromDB(std::int32_t id, const std::string& sDb) {
  try {
    DeleteRow(sDb, "TBPROFILESENDMISSION", "PSMID", id);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(nullptr, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

}  // namespace tarnivo
