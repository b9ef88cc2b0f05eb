#pragma once
// A step: one stop of a planification, a TBPLANIFDETAIL row.
#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/date_time.h"
#include "platform/db.h"

namespace tarnivo {

// A short code (resource, tour, house number): a longer text keeps its first 10 characters.
class TString10 {
public:
  static constexpr std::size_t kMaxLength = 10;

  TString10() = default;
  TString10(std::string_view s);  // NOLINT(google-explicit-constructor): assigned like a string
  TString10(const std::string& s) : TString10(std::string_view(s)) {}
  TString10(const char* s) : TString10(std::string_view(s)) {}

  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT(google-explicit-constructor)
  bool empty() const { return s_.empty(); }

  // Byte by byte, case-sensitive: "10" before "2", a prefix first.
  friend bool operator==(const TString10&, const TString10&) = default;
  friend std::strong_ordering operator<=>(const TString10&, const TString10&) = default;
  friend bool operator==(const TString10& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const TString10& a, const char* b) { return a.s_ == b; }
  friend bool operator==(const TString10& a, const std::string& b) { return a.s_ == b; }
  friend std::string operator+(const TString10& a, const char* b) { return a.s_ + b; }
  friend std::string operator+(const char* a, const TString10& b) { return a + b.s_; }
  friend std::string operator+(const TString10& a, const std::string& b) { return a.s_ + b; }
  friend std::string operator+(const std::string& a, const TString10& b) { return a + b.s_; }
  friend std::string operator+(const TString10& a, const TString10& b) { return a.s_ + b.s_; }

private:
  std::string s_;
};

// Step status texts.
inline constexpr const char* kStepStatusCreated = "Créé";
inline constexpr const char* kStepStatusPlanned = "Planifié";
inline constexpr const char* kStepStatusImported = "Importé";
// Codes and order of an unplanned step.
inline constexpr const char* kUnplannedCode = "-1";
inline constexpr int kUnplannedOrder = -1;

// Every stored field of a step, in the column order of the insert.
enum class TPlanifDetailField {
  TicketId, Id, Code, Label, CountryCode, ZipCode, InseeCode, City, Address, NumAddress,
  Geocoded, Lati, Longi, ResLati, ResLongi, Duration, Quantity, Start, DataUser, ResCode,
  TourCode, StepOrder, Sooner, Later, LastStatus, LastDate, KMBefore, TimeBefore, KMAfter,
  TimeAfter, From, To, Flux, MasterTour, Delay, Earliness, WaitingPeriod, BreakOnRoad,
  BreakAtTourPoint, Priority, Active, ClientId, ContactName, ContactTel, ContactEmail, Tag,
};

// Column of TBPLANIFDETAIL, the named parameter that carries it in every statement (imports and
// exports use the same), and the characters kept when it is written (0: the whole text).
struct TPlanifDetailColumn {
  TPlanifDetailField field;
  const char* sColumn;
  const char* sParam;
  std::size_t iMaxLength;
};

inline constexpr std::array<TPlanifDetailColumn, 46> kPlanifDetailColumns = {{
    {TPlanifDetailField::TicketId, "PLNDTICKETID", "tid", 0},
    {TPlanifDetailField::Id, "PLNDID", "id", 0},
    {TPlanifDetailField::Code, "PLNDCODE", "cod", 50},
    {TPlanifDetailField::Label, "PLNDLABEL", "lab", 50},
    {TPlanifDetailField::CountryCode, "PLNDCOUNTRYCODE", "cc", 0},
    {TPlanifDetailField::ZipCode, "PLNDZIPCODE", "zc", 0},
    {TPlanifDetailField::InseeCode, "PLNDINSEECODE", "ic", 0},
    {TPlanifDetailField::City, "PLNDLOCALITY", "loc", 80},
    {TPlanifDetailField::Address, "PLNDADDRESS", "ad", 128},
    {TPlanifDetailField::NumAddress, "PLNDNOADDRESS", "nad", TString10::kMaxLength},
    {TPlanifDetailField::Geocoded, "PLNDISGEOCODED", "isgeo", 0},
    {TPlanifDetailField::Lati, "PLNDLATI", "lat", 0},
    {TPlanifDetailField::Longi, "PLNDLONGI", "lon", 0},
    {TPlanifDetailField::ResLati, "PLNDRESLATI", "rlat", 0},
    {TPlanifDetailField::ResLongi, "PLNDRESLONGI", "rlon", 0},
    {TPlanifDetailField::Duration, "PLNDDURATION", "dur", 0},
    {TPlanifDetailField::Quantity, "PLNDQUANTITY", "qt", 0},
    {TPlanifDetailField::Start, "PLNDDTSTART", "dtStart", 0},
    {TPlanifDetailField::DataUser, "PLNDDATAUSER", "datauser", 0},
    {TPlanifDetailField::ResCode, "PLNDRESOURCECODE", "rc", TString10::kMaxLength},
    {TPlanifDetailField::TourCode, "PLNDTOURCODE", "tc", TString10::kMaxLength},
    {TPlanifDetailField::StepOrder, "PLNDSTEPORDER", "so", 0},
    {TPlanifDetailField::Sooner, "PLNDSOONER", "sooner", 0},
    {TPlanifDetailField::Later, "PLNDLATER", "later", 0},
    {TPlanifDetailField::LastStatus, "PLNDLASTSTATUS", "st", 0},
    {TPlanifDetailField::LastDate, "PLNDLASTDATE", "dt", 0},
    {TPlanifDetailField::KMBefore, "PLNDKMBEFORE", "km", 0},
    {TPlanifDetailField::TimeBefore, "PLNDTIMEBEFORE", "tb", 0},
    {TPlanifDetailField::KMAfter, "PLNDKMAFTER", "ka", 0},
    {TPlanifDetailField::TimeAfter, "PLNDTIMEAFTER", "ta", 0},
    {TPlanifDetailField::From, "PLNDDTFROM", "dtf", 0},
    {TPlanifDetailField::To, "PLNDDTTO", "dtt", 0},
    {TPlanifDetailField::Flux, "PLNDFLUX", "flu", 0},
    {TPlanifDetailField::MasterTour, "PLNDMASTERTOUR", "mtour", 0},
    {TPlanifDetailField::Delay, "PLNDDELAY", "de", 0},
    {TPlanifDetailField::Earliness, "PLNDEARLINESS", "earl", 0},
    {TPlanifDetailField::WaitingPeriod, "PLNDWAITINGPERIOD", "wp", 0},
    {TPlanifDetailField::BreakOnRoad, "PLNDBREAKPERIODONROAD", "bor", 0},
    {TPlanifDetailField::BreakAtTourPoint, "PLNDBREAKPERIODATTOURPOINT", "batp", 0},
    {TPlanifDetailField::Priority, "PLNDPRIORITY", "prt", 0},
    {TPlanifDetailField::Active, "PLNDACTIVE", "act", 0},
    {TPlanifDetailField::ClientId, "PLNDCLIID", "ci", 0},
    {TPlanifDetailField::ContactName, "PLNDCONTACTNAME", "cname", 80},
    {TPlanifDetailField::ContactTel, "PLNDCONTACTTEL", "ctel", 20},
    {TPlanifDetailField::ContactEmail, "PLNDCONTACTEMAIL", "cmail", 80},
    {TPlanifDetailField::Tag, "TAG", "tag", 0},
}};

const TPlanifDetailColumn& PlanifDetailColumn(TPlanifDetailField field);

// "INSERT INTO TBPLANIFDETAIL (...) VALUES (:...)" over every column, PLNDID included or left to
// the database (the statement that InsertToDB2 expects).
std::string PlanifDetailInsertSQL(bool bWithId);
// "UPDATE TBPLANIFDETAIL SET <every column but the keys and TAG> WHERE PLNDTICKETID=:tid AND
// PLNDID=:id" (the statement that UpdateToDB2 expects).
std::string PlanifDetailUpdateSQL();

// The pause between a failed full-row update and its retry; tests replace it.
using TPlanifSleep = std::function<void(int iMilliseconds)>;
// Installs a pause (an empty one restores the real sleep); answers the previous one.
TPlanifSleep SetPlanifSleep(TPlanifSleep sleep);

class TPlanifDetail {
public:
  TPlanifDetail();

  // Fills the step from the current row of an open query over TBPLANIFDETAIL. Columns that
  // older databases lack keep their values; dtFrom/dtTo then frame the day of dtStart.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The row of that run and number / the lowest-numbered row of that run and code / the
  // lowest-numbered row of that run and tour code. False, the step unchanged, when there is
  // none; database errors reach the caller.
  bool LoadFromDB(int iTicket, int iStepId);
  bool LoadFromDB(int iTicket, const std::string& sStepCode);
  bool LoadFromDBFromTourCode(int iTicket, const std::string& sTour);
  // Smallest PLNDID of the rows carrying that tag, -1 when none; errors reach the caller.
  static int GetIdFromTag(const std::string& sTag);

  // Writes every column of the row (keys iTicketId, iId), texts cut as the inserts do.
  bool UpdateToDB();
  // The same on a query that holds PlanifDetailUpdateSQL(); one retry after 300 ms.
  bool UpdateToDB2(TDbQuery& SQL);
  // Inserts with PLNDID = iId; iId then is the key of the new row, -1 after a failure.
  bool InsertToDB();
  // Inserts through a query that holds PlanifDetailInsertSQL(false); the database numbers the
  // row and iId takes that number (-1 after a failure). False at once without a query.
  bool InsertToDB2(TDbQuery* SQL);

  bool UpdateOnlyTag(const std::string& sTag);
  bool UpdateOnlyDescr();
  bool UpdateOnlyStatus();
  bool UpdateOnlyResAndTourToDB();
  bool UpdateOnlyLatLonToDB();
  bool DeleteToDB();

  // Unplanned in memory only; the caller stores it.
  void UnPlan();
  // Unplanned: its resource code or its tour code is "-1".
  bool IsUnPlanned() const { return sResCode == kUnplannedCode || sTourCode == kUnplannedCode; }
  // Same resource code and tour code: both steps lie in one run of the list.
  bool SameTourAs(const TPlanifDetail& o) const { return sResCode == o.sResCode && sTourCode == o.sTourCode; }
  // Sets iActive and stores it.
  void ActiveStep(bool _bActive);
  // Handed to the vehicle terminals / live on a terminal (exact status texts).
  bool IsSentToIE() const;
  bool IsActiveOnIE() const;

  // The value written for a column: texts cut to the column's width.
  TDbValue GetColumnValue(TPlanifDetailField field) const;
  // Sets every parameter of the column table into a query, but PLNDID when !bWithId and TAG
  // when !bWithTag.
  void SetParams(TDbQuery& SQL, bool bWithId, bool bWithTag, const std::string& sTag = {}) const;

  int iTicketId = 0;
  int iId = 0;
  std::string sCode;
  std::string sLabel;
  std::string sCodePays;
  std::string sCodePostal;
  std::string sCodeInsee;
  std::string sCity;
  std::string sAddress;
  TString10 sNumAddress;
  int iGeocoded = 0;
  double dLati = 0;
  double dLongi = 0;
  int iQuantity = 0;
  TDateTime dtStart = 0;
  double dDuration = 0;  // minutes
  std::string sDataUser;
  TString10 sResCode = kUnplannedCode;
  TString10 sTourCode = kUnplannedCode;
  int iStepOrder = kUnplannedOrder;
  double dResLati = -91;
  double dResLongi = -181;
  int iBeginSooner = 0;  // minutes since midnight
  int iBeginLater = 0;
  TDateTime dtLastStatusChange = 0;
  int iLastStatusID = 0;  // not stored
  std::string sLastStatus = kStepStatusCreated;
  double dKMBefore = 0;
  double dTimeBefore = 0;  // days
  double dKMAfter = 0;
  double dTimeAfter = 0;
  TDateTime dtFrom = 0;
  TDateTime dtTo = 0;
  int iFlux = 1;  // 1 delivery, -1 pick-up
  std::string sMasterTour;
  int iDelay = 0;
  int iEarliness = 0;
  int iWaitingPeriod = 0;
  int iBreakOnRoad = 0;
  int iBreakAtTourPoint = 0;
  int iPriority = 0;
  int iActive = 1;
  int iClientId = -1;
  std::string sContactName;
  std::string sContactTel;
  std::string sContactEmail;

private:
  bool LoadFirstRow(TDbQuery& q);
  bool RunPartialUpdate(const std::string& sSet, const std::function<void(TDbQuery&)>& setParams);
};

}  // namespace tarnivo

template <>
struct fmt::formatter<tarnivo::TString10> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarnivo::TString10& s, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(std::string_view(s.str()), ctx);
  }
};
