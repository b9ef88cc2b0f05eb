/*
 * Keeps contacts in TBCONTACT, each tied to an address row in TBADDRESS, and copies them to and
 * from a plain data object. A load joins the two tables and fills the contact and its address from
 * one row, so an insert must store the address first to have its key. Insert and update share one
 * column list, which leaves both keys out. Errors of the contact's own statements are reported
 * with its session and come back as a result code; when the contact's write succeeds, the code of
 * the address write is returned instead.
 */
#include "Commun/u_zyl_contact.h"

#include "Commun/record_db.h"
#include "Commun/u_gestion_chaine.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

#define CONTACT_MEMBER(m) TARNIVO_MEMBER(TZYLContactData, m)
TARNIVO_REMOTABLE_TYPE(TZYLContactData, CONTACT_MEMBER(iID), CONTACT_MEMBER(sCode), CONTACT_MEMBER(sName),
                       CONTACT_MEMBER(sTitle), CONTACT_MEMBER(sJob), CONTACT_MEMBER(sPhoneOffice),
                       CONTACT_MEMBER(sPhoneHome), CONTACT_MEMBER(sPhoneMobile), CONTACT_MEMBER(sFax),
                       CONTACT_MEMBER(sEMail), CONTACT_MEMBER(Address), CONTACT_MEMBER(sDescription),
                       CONTACT_MEMBER(dtBeginValidity), CONTACT_MEMBER(dtEndValidity), CONTACT_MEMBER(LastUserId),
                       CONTACT_MEMBER(dtLastChange), CONTACT_MEMBER(Tag))
#undef CONTACT_MEMBER

namespace {

// Every property, the address through its own Assign; the session stays.
template <class D, class S>
void CopyContactFields(D& d, const S& s) {
  // One list serves all the Assign forms and AssignTo. A new field must be added here to be
  // copied, and in ContactColumns and LoadFromQuery to be stored and read back.
  d.iID = s.iID;
  d.sCode = s.sCode;
  d.sName = s.sName;
  d.sTitle = s.sTitle;
  d.sJob = s.sJob;
  d.sPhoneOffice = s.sPhoneOffice;
  d.sPhoneHome = s.sPhoneHome;
  d.sPhoneMobile = s.sPhoneMobile;
  d.sFax = s.sFax;
  d.sEMail = s.sEMail;
  d.sDescription = s.sDescription;
  d.dtBeginValidity = s.dtBeginValidity;
  d.dtEndValidity = s.dtEndValidity;
  d.LastUserId = s.LastUserId;
  d.dtLastChange = s.dtLastChange;
  d.Tag = s.Tag;
  // Fills the address object the target already has, so that pointer must not be null.
  d.Address->Assign(OwnedAddress(s.Address));
}

// Every column but the key and the address key.
TColumnValues ContactColumns(const TZYLContact& c) {
  // The last user and date come from the session and the clock, not from LastUserId and
  // dtLastChange, which keep their old values until the next load. The session must therefore
  // exist. Phone numbers go in without punctuation, and LoadFromQuery formats them again.
  return {{"CONCODE", c.sCode},
          {"CONNAME", c.sName},
          {"CONCIVILITE", c.sTitle},
          {"CONFONCTION", c.sJob},
          {"CONTELBUR", RemovePunctuation(c.sPhoneOffice)},
          {"CONTELDOM", RemovePunctuation(c.sPhoneHome)},
          {"CONTELMOB", RemovePunctuation(c.sPhoneMobile)},
          {"CONFAX", RemovePunctuation(c.sFax)},
          {"CONEMAIL", c.sEMail},
          {"CONDESC", c.sDescription},
          {"CONDATEVALIDSTART", c.dtBeginValidity},
          {"CONDATEVALIDEND", c.dtEndValidity},
          {"CONLASTUSER", std::int64_t{c.Session->UserId}},
          {"CONLASTDATE", Now()}};
}

}  // namespace

void TZYLContactData::Assign(const TZYLContactData& value) {
  if (&value != this) CopyContactFields(*this, value);
}

void TZYLContact::Assign(const TZYLContactData& value) { CopyContactFields(*this, value); }

void TZYLContact::Assign(const TZYLContact& value) {
  if (&value != this) CopyContactFields(*this, value);
}

void TZYLContact::AssignTo(std::unique_ptr<TZYLContactData>& value) const {
  // Whatever object the caller's pointer held before is destroyed.
  value = std::make_unique<TZYLContactData>();
  CopyContactFields(*value, *this);
}

std::int32_t TZYLContact::LoadFromQuery(const TDbQuery& SQL) {
  // Reads the query's current row, which must hold the address columns as well. An error midway
  // leaves the fields read so far changed, so after kRecordLoadFailed the contact may mix old and
  // new values.
  try {
    iID = SQL.FieldByName("CONID").AsInteger();
    for (auto [pField, sColumn] :
         {std::pair{&sCode, "CONCODE"}, {&sName, "CONNAME"}, {&sTitle, "CONCIVILITE"}, {&sJob, "CONFONCTION"}})
      *pField = Trim(SQL.FieldByName(sColumn).AsString());
    for (auto [pField, sColumn] : {std::pair{&sPhoneOffice, "CONTELBUR"},
                                   {&sPhoneHome, "CONTELDOM"},
                                   {&sPhoneMobile, "CONTELMOB"},
                                   {&sFax, "CONFAX"}})
      *pField = FormatPhoneNumber(Trim(SQL.FieldByName(sColumn).AsString()));
    sEMail = Trim(SQL.FieldByName("CONEMAIL").AsString());
    sDescription = Trim(SQL.FieldByName("CONDESC").AsString());
    dtBeginValidity = SQL.FieldByName("CONDATEVALIDSTART").AsDateTime();
    dtEndValidity = SQL.FieldByName("CONDATEVALIDEND").AsDateTime();
    dtLastChange = SQL.FieldByName("CONLASTDATE").AsDateTime();
    TryReadField(SQL, "CONLASTUSER", LastUserId);
    Address->iId = SQL.FieldByName("CONADDID").AsInteger();
    Address->ReadColumns(SQL, true);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLContact::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    // The inner join drops a contact whose address row is missing, so such a contact is answered
    // with kRecordNotFound.
    TDbQuery q(sDb,
               "SELECT * FROM TBCONTACT INNER JOIN TBADDRESS ON TBCONTACT.CONADDID = TBADDRESS.ADDID WHERE CONID=:id");
    q.SetParam("id", id);
    q.Open();
    if (q.Eof()) return kRecordNotFound;
    // LoadFromQuery catches and reports its own errors, so a bad field isn't reported a second
    // time below.
    return LoadFromQuery(q);
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

std::int32_t TZYLContact::InsertIntoDB(const std::string& sDb) {
  // An address that has a key counts as stored: with iId 12 no address statement runs and CONADDID
  // becomes 12, so changes to that address aren't written here. With 0 it is inserted and must
  // come back with a key.
  const std::int32_t iAddress = Address->iId <= 0 ? Address->InsertIntoDB(sDb) : kRecordOk;
  // A contact without its address row would never load again: its loads join the two.
  if (Address->iId <= 0) return kRecordInsertFailed;
  try {
    TColumnValues columns = ContactColumns(*this);
    columns.push_back({"CONADDID", std::int64_t{Address->iId}});
    // When this fails, the address keeps the key it got above, so a second call uses the same
    // address row instead of adding another.
    iID = InsertRow(sDb, "TBCONTACT", columns);
    return iAddress;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordInsertFailed, e.what());
    return kRecordInsertFailed;
  }
}

std::int32_t TZYLContact::UpdateToDB(const std::string& sDb) {
  // A failed address update doesn't stop the contact's. Its code is returned if the contact's
  // update succeeds, and is replaced by kRecordUpdateFailed if that fails too. CONADDID isn't
  // among the columns, so an update doesn't tie the contact to another address.
  const std::int32_t iAddress = Address->UpdateToDB(sDb);
  try {
    UpdateRow(sDb, "TBCONTACT", ContactColumns(*this), "CONID", iID);
    return iAddress;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordUpdateFailed, e.what());
    return kRecordUpdateFailed;
  }
}

std::int32_t TZYLContact::DeleteFromDB(std::int32_t id, const std::string& sDb) {
  try {
    // Works from the id passed in, not from iID, and leaves this object's fields and its address
    // as they are.
    DeleteRow(sDb, "TBCONTACT", "CONID", id);
    return kRecordOk;
  } catch (const std::exception& e) {
    ReportRecordError(Session.get(), kRecordLoadFailed, e.what());
    return kRecordLoadFailed;
  }
}

}  // namespace tarnivo
