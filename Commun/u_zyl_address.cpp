/*
 * Moves postal addresses between memory and TBADDRESS and finds their positions. Two address
 * classes share the templates below for copying, column lists, row reads and map service calls;
 * they differ in when geocoding runs, how errors surface and when a copied id becomes 0. A new row
 * is inserted with a provisional status and gets its real one in a second statement, which needs
 * the key from the insert. The local geocoder searches TBCITY from the exact zip code outwards,
 * using the city code computed by CitySoundex. The map service is reached through one process-wide
 * function object, which has to be installed first.
 */
#include "Commun/u_zyl_address.h"

#include <utility>

#include "Commun/config_keys.h"
#include "Commun/position.h"
#include "Commun/record_db.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/sysutils.h"

namespace tarnivo {

TARNIVO_REMOTABLE_TYPE(TZYLAddressData, TARNIVO_MEMBER(TZYLAddressData, iId),
                       TARNIVO_MEMBER(TZYLAddressData, sAddress1), TARNIVO_MEMBER(TZYLAddressData, sAddress2),
                       TARNIVO_MEMBER(TZYLAddressData, sAddress3), TARNIVO_MEMBER(TZYLAddressData, sZipCode),
                       TARNIVO_MEMBER(TZYLAddressData, sLocality), TARNIVO_MEMBER(TZYLAddressData, sCountry),
                       TARNIVO_MEMBER(TZYLAddressData, sStatus), TARNIVO_MEMBER(TZYLAddressData, dLati),
                       TARNIVO_MEMBER(TZYLAddressData, dLongi), TARNIVO_MEMBER(TZYLAddressData, iQualityGeo),
                       TARNIVO_MEMBER(TZYLAddressData, Tag))

namespace {

// The copy both address classes make; the rule for a never-stored address's id is each class's own.
template <class D, class S>
void CopyAddress(D& dst, const S& src, bool (*pfZeroId)(const D&)) {
  // Fields are copied one by one because source and destination may be different classes. The
  // position has to be in dst before the id test further down, since pfZeroId judges the copy and
  // not the source.
  dst.iId = src.iId;
  dst.Tag = src.Tag;
  dst.sAddress1 = src.sAddress1;
  dst.sAddress2 = src.sAddress2;
  dst.sAddress3 = src.sAddress3;
  dst.sZipCode = src.sZipCode;
  dst.sLocality = src.sLocality;
  dst.sCountry = src.sCountry;
  dst.dLati = src.dLati;
  dst.dLongi = src.dLongi;
  // Only the id -1 is ever rewritten; a stored address keeps its key. For example, a source with
  // id -1 and no position becomes id 0 in a TZYLAddressData but stays -1 in a TZYLAddress.
  if (dst.iId == -1 && pfZeroId(dst)) dst.iId = 0;
  dst.iQualityGeo = src.iQualityGeo;
  dst.sStatus = src.sStatus;
}

// For TZYLAddressData the missing position turns -1 into 0.
bool DataZeroId(const TZYLAddressData& a) { return !a.IsGeocoded(); }
// For TZYLAddress the test is the other way round: having a position turns -1 into 0. The two
// predicates are therefore not interchangeable.
bool PlainZeroId(const TZYLAddress& a) { return HasPosition(a.dLati, a.dLongi); }

// Every column of the row but ADDADDRESS3, which older databases lack.
template <class A>
TColumnValues MainColumns(const A& a) {
  // NewRowColumns depends on this order: it overwrites the last entry as the status and inserts
  // the third address line after the first two entries. A column added at the end would receive
  // the provisional status instead.
  return {{"ADDADDRESS1", a.sAddress1}, {"ADDADDRESS2", a.sAddress2},
          {"ADDZIPCODE", a.sZipCode},   {"ADDLOCALITY", a.sLocality},
          {"ADDCOUNTRY", a.sCountry},   {"ADDLATI", a.dLati},
          {"ADDLONGI", a.dLongi},       {"ADDQUALITY", std::int64_t{a.iQualityGeo}},
          {"ADDSTATUS", a.sStatus}};
}

// Builds the insert's columns. The row starts with status N and the process id in TAG, and
// WriteNewRowStatus later replaces both. The status has to be replaced before TAG is appended,
// because back() must still be ADDSTATUS.
template <class A>
TColumnValues NewRowColumns(const A& a, bool bWithAddress3) {
  TColumnValues columns = MainColumns(a);
  columns.back().value = std::string("N");  // the real status follows once the row is there
  if (bWithAddress3) columns.insert(columns.begin() + 2, {"ADDADDRESS3", a.sAddress3});
  columns.push_back({"TAG", std::int64_t{GetCurrentProcessId()}});
  return columns;
}

template <class A>
void UpdateMain(const A& a, const std::string& sDb) {
  UpdateRow(sDb, "TBADDRESS", MainColumns(a), "ADDID", a.iId);
}

// Kept as a statement of its own so that a database without ADDADDRESS3 fails here alone and the
// other columns are still written.
template <class A>
void UpdateAddress3(const A& a, const std::string& sDb) {
  TDbQuery q(sDb, "UPDATE TBADDRESS SET ADDADDRESS3=:add3 WHERE ADDID=:id");
  q.SetParam("add3", a.sAddress3).SetParam("id", a.iId);
  q.ExecSQL();
}

// Second half of an insert: writes the real status and resets TAG to 0, which ends the provisional
// state. a.iId must already hold the key the insert returned.
template <class A>
void WriteNewRowStatus(const A& a, const std::string& sDb) {
  TDbQuery q(sDb, "UPDATE TBADDRESS SET ADDSTATUS=:status, TAG=0 WHERE ADDID=:id");
  q.SetParam("status", a.sStatus).SetParam("id", a.iId);
  q.ExecSQL();
}

// The address columns of the current row; ADDADDRESS3 only when the row has it.
template <class A>
void ReadAddressColumns(const TDbQuery& q, A& a, bool bTrimTexts = false) {
  // Trimming applies to every text column, the status included; numbers are read as they are.
  // Neither ADDID nor TAG is read here, so callers set iId themselves.
  auto text = [&](const char* sColumn) {
    std::string s = q.FieldByName(sColumn).AsString();
    return bTrimTexts ? Trim(s) : s;
  };
  a.sAddress1 = text("ADDADDRESS1");
  a.sAddress2 = text("ADDADDRESS2");
  if (q.HasField("ADDADDRESS3")) a.sAddress3 = text("ADDADDRESS3");
  a.sZipCode = text("ADDZIPCODE");
  a.sLocality = text("ADDLOCALITY");
  a.sCountry = text("ADDCOUNTRY");
  a.dLati = q.FieldByName("ADDLATI").AsFloat();
  a.dLongi = q.FieldByName("ADDLONGI").AsFloat();
  a.iQualityGeo = q.FieldByName("ADDQUALITY").AsInteger();
  a.sStatus = text("ADDSTATUS");
}

// The function object is a local static, constructed at the first call, so it exists even when a
// binding is installed during start-up of another unit.
TMapGeocoder& MapGeocoder() {
  static TMapGeocoder geocoder;
  return geocoder;
}

// Asks the installed map service for a position. The address is changed only after the answer has
// passed the range check, and then quality and both coordinates change together; sStatus is not
// touched. A missing binding is raised as an exception so that it is logged by the same handler as
// a failed call.
template <class A>
void GeocodeThroughMapService(A& a) {
  try {
    const TMapGeocoder& geocoder = MapGeocoder();
    if (!geocoder) throw Exception("no map service binding installed");
    TMapGeocodeRequest request;
    request.sServiceUrl = GetZYLConfigValue(kMapServiceUrlSetting);
    // Any value other than "0", an empty one included, selects the service description.
    request.bUseWSDL = GetZYLConfigValue(kMapServiceUseWsdlSetting) != "0";
    request.proxy = GetHTTPRIOViaProxy();
    request.Country = a.sCountry;
    request.PostCode = a.sZipCode;
    request.City = a.sLocality;
    request.Street = a.sAddress1;
    request.Timeout = 10000;
    // An empty answer means the service found nothing; the address stays unchanged and nothing is
    // logged.
    if (const auto answer = geocoder(request)) {
      // x is the longitude and y the latitude, in units of 1e-5 degree: y = 4885660 and x = 235220
      // give 48.8566 and 2.3522.
      const double dLati = answer->y / 100000.0, dLongi = answer->x / 100000.0;
      // An answer outside the ranges is none: the address stays as it was.
      if (!IsGeocodingResult(dLati, dLongi, answer->quality)) {
        WriteEventLog(nullptr, tlWarning, 0,
                      "TZYLAddressData.GeocodeAddress: answer left out: " + IntToStr(answer->y) + " / " +
                          IntToStr(answer->x) + ", quality " + IntToStr(answer->quality));
        return;
      }
      a.iQualityGeo = answer->quality;
      a.dLati = dLati;
      a.dLongi = dLongi;
    }
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlEvent, 0, std::string("TZYLAddressData.GeocodeAddress ") + e.what());
  }
}

// Soundex digit of a character: '0' for vowels, Y and anything that is not an ASCII letter
// (they end a run of equal codes), 0 for H and W (skipped without ending a run).
char SoundexDigit(char c) {
  // Only ASCII letters are folded. Each byte of an accented character reaches the default case and
  // so counts as a vowel.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case 'B':
    case 'F':
    case 'P':
    case 'V': return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z': return '2';
    case 'D':
    case 'T': return '3';
    case 'L': return '4';
    case 'M':
    case 'N': return '5';
    case 'R': return '6';
    case 'H':
    case 'W': return 0;
    default: return '0';
  }
}

// Counts the leading character as well, so at most nine digits follow it.
constexpr std::size_t kSoundexLength = 10;

}  // namespace

// ---- Soundex ----

std::string CitySoundex(std::string_view sName) {
  std::string s = Trim(sName);
  for (char& c : s)
    if (c == '-' || c == '\'') c = ' ';
  if (s.empty()) return {};
  // The first character whole, even when it takes several bytes.
  std::string sCode = Utf8Left(s, 1);
  if (sCode.size() == 1 && sCode[0] >= 'a' && sCode[0] <= 'z') sCode[0] = static_cast<char>(sCode[0] - 'a' + 'A');
  // The first letter's own code opens the run, so a second letter of the same code adds nothing.
  char cPrevious = sCode.size() == 1 ? SoundexDigit(sCode[0]) : '0';
  if (cPrevious == 0) cPrevious = '0';
  std::size_t iChars = 1;
  // Starts after the first character's bytes. "Schiltigheim" gives S; c repeats the code 2 of S
  // and h is skipped; l, t, g and m add 4, 3, 2 and 5; padding makes it S432500000.
  for (std::size_t i = sCode.size(); i < s.size() && iChars < kSoundexLength; ++i) {
    const char cDigit = SoundexDigit(s[i]);
    // Skips H and W before cPrevious is updated, so equal codes on both sides of them still count
    // as one run.
    if (cDigit == 0) continue;
    if (cDigit != '0' && cDigit != cPrevious) {
      sCode += cDigit;
      ++iChars;
    }
    // Updated for vowels and blanks too, which is what lets a code repeat after them: "Lille"
    // gives L400000000, where the first inner l counts because i separates it from L, and the
    // second does not.
    cPrevious = cDigit;
  }
  // Pads by characters, not bytes: "Évry" gives É160000000, ten characters although É takes two
  // bytes in UTF-8.
  sCode.append(kSoundexLength - iChars, '0');
  return sCode;
}

// ---- TZYLAddressData ----

void TZYLAddressData::Assign(const TZYLAddressData* value) {
  if (value) CopyAddress(*this, *value, &DataZeroId);
}

void TZYLAddressData::Assign(const TZYLAddress* value) {
  if (value) CopyAddress(*this, *value, &DataZeroId);
}

bool TZYLAddressData::IsGeocoded() const { return HasPosition(dLati, dLongi) && !(dLati == 0 && dLongi == 0); }

// When the row does not exist, the other fields keep what they held before, so a reused object
// still carries the earlier address under the new id.
void TZYLAddressData::LoadFromDB(std::int32_t id, const std::string& sDb) {
  iId = id;
  TDbQuery q(sDb, "SELECT * FROM TBADDRESS WHERE ADDID=:id");
  q.SetParam("id", id);
  q.Open();
  if (!q.Eof()) ReadAddressColumns(q, *this);
}

void TZYLAddressData::UpdateToDB(const std::string& sDb) {
  // Geocoding comes before the write so that the position, quality and status it finds go into the
  // same update.
  if (!HasPosition(dLati, dLongi)) Geocode(1, sDb);
  try {
    UpdateMain(*this, sDb);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, e.what());
  }
  try {
    UpdateAddress3(*this, sDb);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, std::string("Address3 ") + e.what());
  }
}

std::int32_t TZYLAddressData::InsertIntoDB(const std::string& sDb) {
  if (!HasPosition(dLati, dLongi)) Geocode(1, sDb);
  try {
    // iId is assigned only if the insert succeeds; otherwise the caller gets back the id the
    // object had before.
    iId = InsertRow(sDb, "TBADDRESS", NewRowColumns(*this, true));
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, e.what());
    return iId;
  }
  WriteNewRowStatus(*this, sDb);
  return iId;
}

// Level 1 tries four matches, from narrow to wide. For zip 67300 and Schiltigheim: same zip and
// city code gives C, the first row of that zip B, the same code in zips starting with 67 D, and
// zips starting with 673 E. A position already present can be replaced only by the C match, since
// the other three require that there is none.
bool TZYLAddressData::Geocode(std::int32_t iLevel, const std::string& sConnection) {
  // Reset first, so that U remains when no look-up takes a row.
  sStatus = "U";
  const std::string sZip = Trim(sZipCode);
  // Sets position, status letter and quality together so that they describe the same match.
  auto takeRow = [this](const TDbQuery& q, const char* sNewStatus, std::int32_t iQuality) {
    dLati = q.FieldByName("CITLATI").AsFloat();
    dLongi = q.FieldByName("CITLONGI").AsFloat();
    sStatus = sNewStatus;
    iQualityGeo = iQuality;
  };
  // Level 0 ignores the city name and takes the first row of the zip code, ordered by CLITLEVEL,
  // whether or not the address already has a position.
  if (iLevel == 0) {
    try {
      TDbQuery q(sConnection, "SELECT CITLATI, CITLONGI FROM TBCITY WHERE CITZIPCODE=:zip ORDER BY CLITLEVEL, rowid");
      q.SetParam("zip", sZip);
      q.Open();
      if (!q.Eof()) takeRow(q, "A", kGeoQualityLevel0);
    } catch (const std::exception& e) {
      // the address stays not geocoded
      WriteEventLog(nullptr, tlError, kRecordLoadFailed, std::string("TZYLAddressData.Geocode ") + e.what());
    }
    return false;
  }
  if (iLevel != 1) return false;

  const std::string sSoundex = CitySoundex(sLocality);
  try {
    TDbQuery q(sConnection,
               "SELECT CITLATI, CITLONGI, CITNAMESOUNDEX FROM TBCITY WHERE CITZIPCODE=:zip ORDER BY CLITLEVEL, rowid");
    q.SetParam("zip", sZip);
    q.Open();
    bool bMatched = false;
    // An empty city code skips the comparison, so a nameless address cannot match a row whose code
    // is blank.
    for (; !sSoundex.empty() && !q.Eof(); q.Next())
      if (Trim(q.FieldByName("CITNAMESOUNDEX").AsString()) == sSoundex) {
        takeRow(q, "C", kGeoQualityCity);
        bMatched = true;
        break;
      }
    if (!bMatched && !HasPosition(dLati, dLongi) && q.RecordCount() > 0) {
      // The loop above has moved past the rows, so the query goes back to the first, the one with
      // the lowest CLITLEVEL.
      q.First();
      takeRow(q, "B", kGeoQualityZip);
    }
  } catch (const std::exception& e) {
    // the wider look-ups below still run
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, std::string("TZYLAddressData.Geocode ") + e.what());
  }
  // Prefixes are compared as text cut from the column, never as a pattern built from the input.
  if (!HasPosition(dLati, dLongi) && Utf8Length(sZipCode) > 2 && !sSoundex.empty()) {
    TDbQuery q(
        sConnection,
        "SELECT CITLATI, CITLONGI FROM TBCITY WHERE TRIM(CITNAMESOUNDEX)=:code AND substr(CITZIPCODE, 1, 2)=:prefix "
        "ORDER BY CLITLEVEL, rowid");
    q.SetParam("code", sSoundex).SetParam("prefix", Utf8Left(sZipCode, 2));
    q.Open();
    if (!q.Eof()) takeRow(q, "D", kGeoQualityDept);
  }
  // Reached without a position only if the earlier look-ups took no usable row; a successful match
  // ends the search through this same test.
  if (!HasPosition(dLati, dLongi) && Utf8Length(sZipCode) > 3) {
    TDbQuery q(sConnection,
               "SELECT CITLATI, CITLONGI FROM TBCITY WHERE substr(CITZIPCODE, 1, 3)=:prefix ORDER BY CLITLEVEL, rowid");
    q.SetParam("prefix", Utf8Left(sZipCode, 3));
    q.Open();
    if (!q.Eof()) takeRow(q, "E", kGeoQualityZip3);
  }
  return false;
}

void TZYLAddressData::GeocodeAddress() { GeocodeThroughMapService(*this); }

// ---- TZYLAddress ----

void TZYLAddress::Init() {
  // The id -1 makes a later UpdateToDB insert the address instead of updating a row.
  iId = -1;
  sAddress1 = sAddress2 = sAddress3 = sZipCode = sLocality = sCountry = " ";
  sStatus = "U";
  dLati = kNoLatitude;
  dLongi = kNoLongitude;
  iQualityGeo = -1;
  Tag = 0;
}

bool TZYLAddress::IsCoordinateGeocoded() const { return HasNonZeroPosition(dLati, dLongi); }

void TZYLAddress::Assign(const TZYLAddressData* value) {
  if (value) CopyAddress(*this, *value, &PlainZeroId);
}

void TZYLAddress::Assign(const TZYLAddress* value) {
  if (value) CopyAddress(*this, *value, &PlainZeroId);
}

void TZYLAddress::LoadFromDB(TDbQuery& SQL) {
  // Resetting first means that, unlike TZYLAddressData, nothing of an earlier address survives
  // when the query has no row.
  Init();
  try {
    if (!SQL.Eof()) {
      iId = SQL.FieldByName("ADDID").AsInteger();
      ReadAddressColumns(SQL, *this);
    }
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, e.what());
  }
  // Outside the try block, so the query is closed after a logged read failure as well.
  SQL.Close();
}

void TZYLAddress::LoadFromDB(std::int32_t id, const std::string& sDb) {
  try {
    TDbQuery q(sDb, "SELECT * FROM TBADDRESS WHERE ADDID=:id");
    q.SetParam("id", id);
    q.Open();
    // The reset happens inside this call; if opening the query fails, the object keeps its former
    // contents.
    LoadFromDB(q);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, e.what());
  }
}

void TZYLAddress::LoadFromDB(const std::string& sAdd, const std::string& sZC, const std::string& sLoc,
                             const std::string& sCountryCode, const std::string& sDb) {
  try {
    // When several rows hold the same address, ORDER BY makes the one with the lowest ADDID win.
    TDbQuery q(sDb,
               "SELECT * FROM TBADDRESS WHERE ADDADDRESS1=:add AND ADDZIPCODE=:zc AND ADDLOCALITY=:loc "
               "AND ADDCOUNTRY=:country ORDER BY ADDID");
    q.SetParam("add", Trim(sAdd))
        .SetParam("zc", Trim(sZC))
        .SetParam("loc", Trim(sLoc))
        .SetParam("country", Trim(sCountryCode));
    q.Open();
    LoadFromDB(q);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordLoadFailed, e.what());
  }
}

std::int32_t TZYLAddress::UpdateToDB(const std::string& sDb) {
  // Covers both the initial -1 and the 0 that Assign can give.
  if (iId <= 0) return InsertIntoDB(sDb);
  std::int32_t iResult = kRecordOk;
  try {
    UpdateMain(*this, sDb);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, std::string("TZYLAddress.UpdateToDB 1 ") + e.what());
    iResult = kRecordUpdateFailed;
  }
  try {
    UpdateAddress3(*this, sDb);
  } catch (const std::exception& e) {
    // Older stores lack the column: as for the insert, the rest of the row is written.
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, std::string("Address3 TZYLAddress.UpdateToDB 2") + e.what());
  }
  return iResult;
}

std::int32_t TZYLAddress::InsertIntoDB(const std::string& sDb) {
  try {
    // ADDADDRESS3 is left out of the insert so that it also works on databases without that
    // column; the last step writes it separately under the new key.
    iId = InsertRow(sDb, "TBADDRESS", NewRowColumns(*this, false));
  } catch (const std::exception& e) {
    // Nothing was written: the later steps would address a row that is not this one.
    WriteEventLog(nullptr, tlError, kRecordInsertFailed, std::string("TZYLAddress/1/") + e.what());
    return kRecordInsertFailed;
  }
  std::int32_t iResult = kRecordOk;
  try {
    WriteNewRowStatus(*this, sDb);
  } catch (const std::exception& e) {
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, e.what());
    iResult = kRecordUpdateFailed;
  }
  try {
    UpdateAddress3(*this, sDb);
  } catch (const std::exception& e) {
    // iResult is left alone, so a missing ADDADDRESS3 column does not make the insert count as
    // failed.
    WriteEventLog(nullptr, tlError, kRecordUpdateFailed, std::string("TZYLAddress/3/") + e.what());
  }
  return iResult;
}

// Neither resets the object nor sets iId, so the caller takes the id from its own query.
void TZYLAddress::ReadColumns(const TDbQuery& q, bool bTrimTexts) { ReadAddressColumns(q, *this, bTrimTexts); }

void TZYLAddress::GeocodeAddress() { GeocodeThroughMapService(*this); }

// ---- Shared ----

std::string AddressesDatabase(const std::string& sAddresses, const std::string& sMain) {
  return sAddresses.empty() ? sMain : sAddresses;
}

// Returning the previous geocoder lets a caller put it back later.
TMapGeocoder SetMapGeocoder(TMapGeocoder geocoder) { return std::exchange(MapGeocoder(), std::move(geocoder)); }

}  // namespace tarnivo
