/*
 * Moves operation types between memory and TBTYPEOPERATION, and links them to specialities in
 * TBOPETYPESPE. Insert and update share one column list, while both ways of loading end in
 * LoadFromQuery. The database methods catch standard exceptions, log them and answer a result
 * code, so callers have to test the result. The speciality methods work on iID, which must
 * therefore hold a stored key from an insert or a load before they are called.
 */
#include "Commun/u_zyl_operation_type.h"

#include "Commun/record_db.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

#define OPE_MEMBER(m) TARNIVO_MEMBER(TZYLOperationTypeData, m)
// A new serialised property belongs here and in Assign; if it is stored, it also goes into
// OperationTypeColumns and LoadFromQuery.
TARNIVO_REMOTABLE_TYPE(TZYLOperationTypeData, OPE_MEMBER(iID), OPE_MEMBER(AccId), OPE_MEMBER(sCode),
                       OPE_MEMBER(iMinuteLength), OPE_MEMBER(dCost), OPE_MEMBER(iColor1), OPE_MEMBER(iColor2),
                       OPE_MEMBER(iColor3), OPE_MEMBER(iColor4), OPE_MEMBER(sName), OPE_MEMBER(LastUserId),
                       OPE_MEMBER(dtLastChange), OPE_MEMBER(Tag))
#undef OPE_MEMBER

namespace {

// The values written by both insert and update. OPETYPEID is left out: the insert yields it and
// the update uses it to find the row.
TColumnValues OperationTypeColumns(const TZYLOperationType& t) {
  // The user and date stamps come from the session and the clock, not from LastUserId and
  // dtLastChange, which keep their old values in memory until the row is loaded again. Session
  // must not be null here.
  return {{"OPETYPECODE", t.sCode},
          {"OPETYPENAME", t.sName},
          {"OPETYPELENGTH", std::int64_t{t.iMinuteLength}},
          {"OPETYPECOST", t.dCost},
          {"OPETYPELASTUSER", std::int64_t{t.Session->UserId}},
          {"OPETYPELASTDATE", Now()},
          {"OPETYPEACCOUNTID", std::int64_t{t.AccId}},
          {"OPETYPECOLOR1", std::int64_t{t.iColor1}},
          {"OPETYPECOLOR2", std::int64_t{t.iColor2}},
          {"OPETYPECOLOR3", std::int64_t{t.iColor3}},
          {"OPETYPECOLOR4", std::int64_t{t.iColor4}}};
}

// Runs one statement on the specialities of an operation type; 0, or the failure code (logged).
std::int32_t RunSpecialityStatement(const std::string& sDb, const std::string& sSQL, std::int32_t iOpeTypeId,
                                    const std::int32_t* pSpeciality, std::int32_t iFailure) {
  try {
    TDbQuery q(sDb, sSQL);
    q.SetParam("ope", iOpeTypeId);
    // Null means that the statement has no :spe parameter, as when all the links of a type are
    // removed.
    if (pSpeciality) q.SetParam("spe", *pSpeciality);
    q.ExecSQL();
    return kRecordOk;
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, iFailure, e.what());
    return iFailure;
  }
}

}  // namespace

// Copies the stamps as they stand. Session is a unique_ptr, so it could not be copied by plain
// assignment.
void TZYLOperationTypeData::Assign(const TZYLOperationTypeData& value) {
  iID = value.iID;
  AccId = value.AccId;
  sCode = value.sCode;
  iMinuteLength = value.iMinuteLength;
  dCost = value.dCost;
  iColor1 = value.iColor1;
  iColor2 = value.iColor2;
  iColor3 = value.iColor3;
  iColor4 = value.iColor4;
  sName = value.sName;
  LastUserId = value.LastUserId;
  dtLastChange = value.dtLastChange;
  Tag = value.Tag;
}

// Reads the current row of a query that the caller has opened and positioned. Fields are set one
// by one, so a failure midway leaves those already read in place beside the old ones.
std::int32_t TZYLOperationType::LoadFromQuery(const TDbQuery& SQL) {
  try {
    iID = SQL.FieldByName("OPETYPEID").AsInteger();
    sCode = SQL.FieldByName("OPETYPECODE").AsString();
    sName = SQL.FieldByName("OPETYPENAME").AsString();
    iMinuteLength = SQL.FieldByName("OPETYPELENGTH").AsInteger();
    dCost = SQL.FieldByName("OPETYPECOST").AsFloat();
    dtLastChange = SQL.FieldByName("OPETYPELASTDATE").AsDateTime();
    LastUserId = SQL.FieldByName("OPETYPELASTUSER").AsInteger();
    AccId = SQL.FieldByName("OPETYPEACCOUNTID").AsInteger();
    iColor1 = SQL.FieldByName("OPETYPECOLOR1").AsInteger();
    iColor2 = SQL.FieldByName("OPETYPECOLOR2").AsInteger();
    iColor3 = SQL.FieldByName("OPETYPECOLOR3").AsInteger();
    iColor4 = SQL.FieldByName("OPETYPECOLOR4").AsInteger();
    return kRecordOk;
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLOperationType::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    TDbQuery q(sDb, "SELECT * FROM TBTYPEOPERATION WHERE OPETYPEID=:id");
    q.SetParam("id", id);
    q.Open();
    // Tested before any field is read, so an unknown id leaves the object as it was.
    if (q.Eof()) return kRecordNotFound;
    return LoadFromQuery(q);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLOperationType::InsertIntoDB(const std::string& sDb) {
  try {
    // If the insert throws, the assignment does not happen and iID keeps its former value.
    iID = InsertRow(sDb, "TBTYPEOPERATION", OperationTypeColumns(*this));
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordInsertFailed, e.what());
    return kRecordInsertFailed;
  }
  // The row exists by now; logging outside the try keeps an exception raised here from being
  // answered as a failed insert.
  WriteEventLog(Session.get(), tlEvent, 0, IntToStr(iID));
  return kRecordOk;
}

std::int32_t TZYLOperationType::UpdateToDB(const std::string& sDb) {
  try {
    UpdateRow(sDb, "TBTYPEOPERATION", OperationTypeColumns(*this), "OPETYPEID", iID);
    return kRecordOk;
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, e.what());
    return kRecordUpdateFailed;
  }
}

// Works on the id passed in, not on iID, and leaves the object's own fields alone.
std::int32_t TZYLOperationType::DeleteFromDB(std::int32_t id, const std::string& sDb) {
  try {
    DeleteRow(sDb, "TBTYPEOPERATION", "OPETYPEID", id);
    return kRecordOk;
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordDeleteFailed, e.what());
    return kRecordDeleteFailed;
  }
}

// No search for an existing link comes first; if the database refuses the row, the answer is
// kRecordInsertFailed.
std::int32_t TZYLOperationType::AddSpeciality(std::int32_t idSpeciality, const std::string& sDb) {
  return RunSpecialityStatement(sDb, "INSERT INTO TBOPETYPESPE(OTSSPEID, OTSOPETYPEID) VALUES (:spe, :ope)", iID,
                                &idSpeciality, kRecordInsertFailed);
}

std::int32_t TZYLOperationType::RemoveSpeciality(std::int32_t idSpeciality, const std::string& sDb) {
  return RunSpecialityStatement(sDb, "DELETE FROM TBOPETYPESPE WHERE OTSSPEID=:spe AND OTSOPETYPEID=:ope", iID,
                                &idSpeciality, kRecordDeleteFailed);
}

std::int32_t TZYLOperationType::RemoveAllSpecialities(const std::string& sDb) {
  return RunSpecialityStatement(sDb, "DELETE FROM TBOPETYPESPE WHERE OTSOPETYPEID=:ope", iID, nullptr,
                                kRecordDeleteFailed);
}

}  // namespace tarnivo
