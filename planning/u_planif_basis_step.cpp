#include "planning/u_planif_basis_step.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <thread>

#include "Commun/u_zyl_const.h"
#include "planning/u_planif_basis_log.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr int kUpdateRetryPauseMs = 300;
constexpr const char* kKeyCondition = " WHERE PLNDTICKETID=:tid AND PLNDID=:id";

TPlanifSleep& SleepSlot() {
  static TPlanifSleep sleep;
  return sleep;
}

void PauseMs(int iMs) {
  if (const TPlanifSleep& sleep = SleepSlot()) {
    sleep(iMs);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
  }
}

std::string Cut(const std::string& s, std::size_t iMax) { return iMax == 0 ? s : Utf8Left(s, iMax); }

std::string WithoutQuotes(std::string s) {
  for (char& c : s) {
    if (c == '\'' || c == '"') c = ' ';
  }
  return s;
}

// Reads a group of columns that older databases may lack: all or nothing.
template <typename Fn>
void ReadOptionalGroup(Fn&& read) {
  try {
    read();
  } catch (const std::exception&) {
  }
}

}  // namespace

TString10::TString10(std::string_view s) : s_(Utf8Left(s, kMaxLength)) {}

const TPlanifDetailColumn& PlanifDetailColumn(TPlanifDetailField field) {
  return kPlanifDetailColumns[static_cast<std::size_t>(field)];
}

std::string PlanifDetailInsertSQL(bool bWithId) {
  std::string sColumns;
  std::string sValues;
  for (const TPlanifDetailColumn& c : kPlanifDetailColumns) {
    if (!bWithId && c.field == TPlanifDetailField::Id) continue;
    if (!sColumns.empty()) {
      sColumns += ", ";
      sValues += ", ";
    }
    sColumns += c.sColumn;
    sValues += std::string(":") + c.sParam;
  }
  return "INSERT INTO TBPLANIFDETAIL (" + sColumns + ") VALUES (" + sValues + ")";
}

std::string PlanifDetailUpdateSQL() {
  std::string sSet;
  for (const TPlanifDetailColumn& c : kPlanifDetailColumns) {
    if (c.field == TPlanifDetailField::TicketId || c.field == TPlanifDetailField::Id ||
        c.field == TPlanifDetailField::Tag)
      continue;
    if (!sSet.empty()) sSet += ", ";
    sSet += std::string(c.sColumn) + "=:" + c.sParam;
  }
  return "UPDATE TBPLANIFDETAIL SET " + sSet + kKeyCondition;
}

TPlanifSleep SetPlanifSleep(TPlanifSleep sleep) {
  TPlanifSleep previous = std::move(SleepSlot());
  SleepSlot() = std::move(sleep);
  return previous;
}

TPlanifDetail::TPlanifDetail() : dtLastStatusChange(Now()) {}

TDbValue TPlanifDetail::GetColumnValue(TPlanifDetailField field) const {
  const std::size_t iMax = PlanifDetailColumn(field).iMaxLength;
  auto text = [iMax](const std::string& s) -> TDbValue { return Cut(s, iMax); };
  auto integer = [](int i) -> TDbValue { return static_cast<std::int64_t>(i); };
  switch (field) {
    case TPlanifDetailField::TicketId: return integer(iTicketId);
    case TPlanifDetailField::Id: return integer(iId);
    case TPlanifDetailField::Code: return text(sCode);
    case TPlanifDetailField::Label: return text(sLabel);
    case TPlanifDetailField::CountryCode: return text(sCodePays);
    case TPlanifDetailField::ZipCode: return text(sCodePostal);
    case TPlanifDetailField::InseeCode: return text(sCodeInsee);
    case TPlanifDetailField::City: return text(sCity);
    case TPlanifDetailField::Address: return text(sAddress);
    case TPlanifDetailField::NumAddress: return text(sNumAddress);
    case TPlanifDetailField::Geocoded: return integer(iGeocoded);
    case TPlanifDetailField::Lati: return dLati;
    case TPlanifDetailField::Longi: return dLongi;
    case TPlanifDetailField::ResLati: return dResLati;
    case TPlanifDetailField::ResLongi: return dResLongi;
    case TPlanifDetailField::Duration: return dDuration;
    case TPlanifDetailField::Quantity: return integer(iQuantity);
    case TPlanifDetailField::Start: return dtStart;
    case TPlanifDetailField::DataUser: return text(sDataUser);
    case TPlanifDetailField::ResCode: return text(sResCode);
    case TPlanifDetailField::TourCode: return text(sTourCode);
    case TPlanifDetailField::StepOrder: return integer(iStepOrder);
    case TPlanifDetailField::Sooner: return integer(iBeginSooner);
    case TPlanifDetailField::Later: return integer(iBeginLater);
    case TPlanifDetailField::LastStatus: return text(sLastStatus);
    case TPlanifDetailField::LastDate: return dtLastStatusChange;
    case TPlanifDetailField::KMBefore: return dKMBefore;
    case TPlanifDetailField::TimeBefore: return dTimeBefore;
    case TPlanifDetailField::KMAfter: return dKMAfter;
    case TPlanifDetailField::TimeAfter: return dTimeAfter;
    case TPlanifDetailField::From: return dtFrom;
    case TPlanifDetailField::To: return dtTo;
    case TPlanifDetailField::Flux: return integer(iFlux);
    case TPlanifDetailField::MasterTour: return text(sMasterTour);
    case TPlanifDetailField::Delay: return integer(iDelay);
    case TPlanifDetailField::Earliness: return integer(iEarliness);
    case TPlanifDetailField::WaitingPeriod: return integer(iWaitingPeriod);
    case TPlanifDetailField::BreakOnRoad: return integer(iBreakOnRoad);
    case TPlanifDetailField::BreakAtTourPoint: return integer(iBreakAtTourPoint);
    case TPlanifDetailField::Priority: return integer(iPriority);
    case TPlanifDetailField::Active: return integer(iActive);
    case TPlanifDetailField::ClientId: return integer(iClientId);
    case TPlanifDetailField::ContactName: return text(sContactName);
    case TPlanifDetailField::ContactTel: return text(sContactTel);
    case TPlanifDetailField::ContactEmail: return text(sContactEmail);
    case TPlanifDetailField::Tag: return std::string();
  }
  return {};
}

void TPlanifDetail::SetParams(TDbQuery& SQL, bool bWithId, bool bWithTag, const std::string& sTag) const {
  for (const TPlanifDetailColumn& c : kPlanifDetailColumns) {
    if (c.field == TPlanifDetailField::Id && !bWithId) continue;
    if (c.field == TPlanifDetailField::Tag) {
      if (bWithTag) SQL.SetParam(c.sParam, sTag);
      continue;
    }
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            SQL.SetParamNull(c.sParam);
          } else {
            SQL.SetParam(c.sParam, v);
          }
        },
        GetColumnValue(c.field));
  }
}

bool TPlanifDetail::LoadFromDB(const TDbQuery& SQL_in) {
  try {
    auto f = [&SQL_in](TPlanifDetailField field) { return SQL_in.FieldByName(PlanifDetailColumn(field).sColumn); };
    using F = TPlanifDetailField;
    iTicketId = f(F::TicketId).AsInteger();
    iId = f(F::Id).AsInteger();

    sCode = Trim(f(F::Code).AsString());
    sLabel = WithoutQuotes(Trim(f(F::Label).AsString()));
    sCodePays = Trim(f(F::CountryCode).AsString());
    sCodePostal = Trim(f(F::ZipCode).AsString());
    sCodeInsee = Trim(f(F::InseeCode).AsString());
    sCity = Trim(f(F::City).AsString());
    sAddress = Trim(f(F::Address).AsString());
    sNumAddress = Trim(f(F::NumAddress).AsString());

    iGeocoded = f(F::Geocoded).AsInteger();
    dLati = f(F::Lati).AsFloat();
    dLongi = f(F::Longi).AsFloat();
    dResLati = f(F::ResLati).AsFloat();
    dResLongi = f(F::ResLongi).AsFloat();
    dtStart = f(F::Start).AsDateTime();
    dDuration = f(F::Duration).AsFloat();
    iQuantity = f(F::Quantity).AsInteger();

    // The free description keeps its quotes: it is the user's own text.
    sDataUser = Trim(f(F::DataUser).AsString());
    sResCode = Trim(f(F::ResCode).AsString());
    sTourCode = Trim(f(F::TourCode).AsString());
    iStepOrder = f(F::StepOrder).AsInteger();
    iFlux = f(F::Flux).AsInteger();
    sMasterTour = f(F::MasterTour).AsString();

    iBeginSooner = f(F::Sooner).AsInteger();
    iBeginLater = f(F::Later).AsInteger();
    if (iBeginSooner < 0) iBeginSooner = 0;
    if (iBeginSooner >= iBeginLater) iBeginLater = iBeginSooner > 1440 ? iBeginSooner : 1440;

    dtLastStatusChange = f(F::LastDate).AsDateTime();
    sLastStatus = f(F::LastStatus).AsString();

    ReadOptionalGroup([&] { dKMBefore = f(F::KMBefore).AsFloat(); });
    ReadOptionalGroup([&] {
      const double tb = f(F::TimeBefore).AsFloat();
      const double ta = f(F::TimeAfter).AsFloat();
      const double ka = f(F::KMAfter).AsFloat();
      dTimeBefore = tb;
      dTimeAfter = ta;
      dKMAfter = ka;
    });
    try {
      const TDateTime from = f(F::From).AsDateTime();
      const TDateTime to = f(F::To).AsDateTime();
      dtFrom = from;
      dtTo = to;
    } catch (const std::exception&) {
      dtFrom = std::trunc(dtStart);
      dtTo = dtFrom + 1;
    }
    ReadOptionalGroup([&] {
      const int de = f(F::Delay).AsInteger();
      const int earl = f(F::Earliness).AsInteger();
      const int wp = f(F::WaitingPeriod).AsInteger();
      const int bor = f(F::BreakOnRoad).AsInteger();
      const int batp = f(F::BreakAtTourPoint).AsInteger();
      const int prt = f(F::Priority).AsInteger();
      const int act = f(F::Active).AsInteger();
      const int ci = f(F::ClientId).AsInteger();
      iDelay = de;
      iEarliness = earl;
      iWaitingPeriod = wp;
      iBreakOnRoad = bor;
      iBreakAtTourPoint = batp;
      iPriority = prt;
      iActive = act;
      iClientId = ci;
    });
    ReadOptionalGroup([&] {
      std::string name = f(F::ContactName).AsString();
      std::string tel = f(F::ContactTel).AsString();
      std::string mail = f(F::ContactEmail).AsString();
      sContactName = std::move(name);
      sContactTel = std::move(tel);
      sContactEmail = std::move(mail);
    });
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(tlError, 0, 1, std::string("TPlanifDetail.LoadFromDB/") + e.what());
    return false;
  }
}

bool TPlanifDetail::LoadFirstRow(TDbQuery& q) {
  q.Open();
  if (q.Eof()) return false;
  return LoadFromDB(q);
}

bool TPlanifDetail::LoadFromDB(int iTicket, int iStepId) {
  TDbQuery q(MainConnectionString,
             "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDID=:id) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("id", iStepId);
  return LoadFirstRow(q);
}

bool TPlanifDetail::LoadFromDB(int iTicket, const std::string& sStepCode) {
  TDbQuery q(MainConnectionString,
             "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDCODE=:cod) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("cod", sStepCode);
  return LoadFirstRow(q);
}

bool TPlanifDetail::LoadFromDBFromTourCode(int iTicket, const std::string& sTour) {
  TDbQuery q(MainConnectionString,
             "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDTOURCODE=:sCode) ORDER BY PLNDID");
  q.SetParam("tid", iTicket).SetParam("sCode", sTour);
  return LoadFirstRow(q);
}

int TPlanifDetail::GetIdFromTag(const std::string& sTag) {
  TDbQuery q(MainConnectionString, "SELECT PLNDID FROM TBPLANIFDETAIL WHERE (TAG=:tag) ORDER BY PLNDID");
  q.SetParam("tag", sTag);
  q.Open();
  return q.Eof() ? -1 : q.FieldByName("PLNDID").AsInteger();
}

bool TPlanifDetail::UpdateToDB() {
  TDbQuery q(MainConnectionString, PlanifDetailUpdateSQL());
  return UpdateToDB2(q);
}

bool TPlanifDetail::UpdateToDB2(TDbQuery& SQL) {
  std::string sFirstError;
  try {
    SetParams(SQL, true, false);
    SQL.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    sFirstError = e.what();
  }
  PauseMs(kUpdateRetryPauseMs);
  try {
    SQL.ExecSQL();
    return true;
  } catch (const std::exception&) {
    WriteLogToDB(tlError, 0, 1, sFirstError);
    return false;
  }
}

bool TPlanifDetail::InsertToDB() {
  const std::string sTag = FormatDateTime("yymmddhhnnsszzz", Now());
  bool bOK = false;
  try {
    TDbQuery q(MainConnectionString, PlanifDetailInsertSQL(true));
    SetParams(q, true, true, sTag);
    q.ExecSQL();
    iId = static_cast<int>(q.LastInsertId());
    bOK = true;
  } catch (const std::exception& e) {
    WriteLogToDB(tlError, 0, 0, std::string("InsertStep ERROR") + e.what());
    WriteLogToDB(tlError, 0, 0, "InsertStep ERROR code=" + sCode + ", label=" + sLabel);
    iId = -1;
  }
  // The key comes from the insert; the stamp is cleared as the readers of TAG expect.
  if (bOK) UpdateOnlyTag("");
  return bOK;
}

bool TPlanifDetail::InsertToDB2(TDbQuery* SQL) {
  if (!SQL) return false;
  const std::string sTag = FormatDateTime("yymmddhhnnsszzz", Now());
  try {
    SetParams(*SQL, false, true, sTag);
    SQL->ExecSQL();
    iId = static_cast<int>(SQL->LastInsertId());
  } catch (const std::exception& e) {
    WriteLogToDB(tlError, 0, 0, std::string("TPlanifDetail.InsertToDB2/ERROR: ") + e.what());
    iId = -1;
    return false;
  }
  UpdateOnlyTag("");
  return true;
}

bool TPlanifDetail::RunPartialUpdate(const std::string& sSet, const std::function<void(TDbQuery&)>& setParams) {
  try {
    TDbQuery q(MainConnectionString, "UPDATE TBPLANIFDETAIL SET " + sSet + kKeyCondition);
    setParams(q);
    q.SetParam("tid", iTicketId).SetParam("id", iId);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(tlError, 0, 1, e.what());
    return false;
  }
}

bool TPlanifDetail::UpdateOnlyTag(const std::string& sTag) {
  return RunPartialUpdate("TAG=:tag", [&](TDbQuery& q) { q.SetParam("tag", sTag); });
}

bool TPlanifDetail::UpdateOnlyDescr() {
  return RunPartialUpdate("PLNDDATAUSER=:du", [&](TDbQuery& q) {
    q.SetParam("du", std::get<std::string>(GetColumnValue(TPlanifDetailField::DataUser)));
  });
}

bool TPlanifDetail::UpdateOnlyStatus() {
  return RunPartialUpdate("PLNDLASTSTATUS=:st, PLNDLASTDATE=:dt", [&](TDbQuery& q) {
    q.SetParam("st", sLastStatus).SetParam("dt", dtLastStatusChange);
  });
}

bool TPlanifDetail::UpdateOnlyResAndTourToDB() {
  return RunPartialUpdate("PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so", [&](TDbQuery& q) {
    q.SetParam("rc", sResCode.str()).SetParam("tc", sTourCode.str()).SetParam("so", iStepOrder);
  });
}

bool TPlanifDetail::UpdateOnlyLatLonToDB() {
  return RunPartialUpdate("PLNDISGEOCODED=:isgeo, PLNDLATI=:lat, PLNDLONGI=:lon", [&](TDbQuery& q) {
    q.SetParam("isgeo", iGeocoded).SetParam("lat", dLati).SetParam("lon", dLongi);
  });
}

bool TPlanifDetail::DeleteToDB() {
  try {
    TDbQuery q(MainConnectionString, std::string("DELETE FROM TBPLANIFDETAIL") + kKeyCondition);
    q.SetParam("tid", iTicketId).SetParam("id", iId);
    q.ExecSQL();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TPlanifDetail::UnPlan() {
  dtStart = 0;
  sResCode = kUnplannedCode;
  sTourCode = kUnplannedCode;
  iStepOrder = kUnplannedOrder;
  sLastStatus = kStepStatusCreated;
  dKMBefore = 0;
  dTimeBefore = 0;
  dKMAfter = 0;
  dTimeAfter = 0;
  dtLastStatusChange = Now();
}

void TPlanifDetail::ActiveStep(bool _bActive) {
  iActive = _bActive ? 1 : 0;
  RunPartialUpdate("PLNDACTIVE=:act", [&](TDbQuery& q) { q.SetParam("act", iActive); });
}

bool TPlanifDetail::IsSentToIE() const {
  for (const char* s : {"Envoyé", "Envoi échoué", "Accepté", "En cours", "Sur site", "Terminé", "Annulé", "Refusé"}) {
    if (sLastStatus == s) return true;
  }
  return false;
}

bool TPlanifDetail::IsActiveOnIE() const {
  for (const char* s : {"Envoyé", "Accepté", "En cours", "Sur site"}) {
    if (sLastStatus == s) return true;
  }
  return false;
}

}  // namespace tarnivo
