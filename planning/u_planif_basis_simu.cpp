/*
 * Moves a planification run between its TPlanifSimu object and its TBPLANIFSIMU row, and makes
 * bulk changes to the run's steps in TBPLANIFDETAIL. Insert and full update share one path: the
 * SQL is built from the column table, then StoreRow binds the object's fields through
 * SetStoredParams and executes it, so table and binder must name the same parameters. Loading
 * reads columns by name and forgives a few missing ones. Query failures are caught here and end in
 * a log entry or a message box, so callers get a result rather than an exception.
 */
#include "planning/u_planif_basis_simu.h"

#include <array>
#include <exception>

#include "Commun/log_type.h"
#include "planning/u_planif_basis_log.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Indexed by the TPlanifSimuStatus ordinal, so the order must follow the enumeration: pssGeocoding
// is 4 and gives "Géocodage en cours", pssError is 12 and comes last. A new state needs its label
// at the same position and a larger array size.
constexpr std::array<const char*, 13> kStateLabels = {
    "Créé",        "Importation en cours",  "Données importées",
    "A géocoder",  "Géocodage en cours",    "Données géocodées",
    "A optimiser", "Optimisation en cours", "Données optimisées",
    "A exporter",  "Exportation en cours",  "Données exportées",
    "Erreur",
};

// The stored columns (but the key) with their parameters, in the order of the insert.
constexpr std::array<std::pair<const char*, const char*>, 28> kStoredColumns = {{
    {"PLNSACCOUNTID", "acc"},
    {"PLNSUSERID", "usr"},
    {"PLNSNAME", "name"},
    {"PLNSSIMUTYPE", "styp"},
    {"PLNSDTCREATION", "dtc"},
    {"PLNSDTEND", "dte"},
    {"PLNDTBEGINPLANIF", "dtbp"},
    {"PLNSSRCFILENAME", "src"},
    {"PLNSDSTFILENAME", "dst"},
    {"PLNSSRCRESFILENAME", "srcr"},
    {"PLNSDSTRESFILENAME", "dstr"},
    {"PLNSSTATE", "state"},
    {"PLNSNBREADED", "nbr"},
    {"PLNSNBGEOCODED", "nbg"},
    {"PLNSNBSECTO1", "nbs1"},
    {"PLNSNBSECTO2", "nbs2"},
    {"PLNSINPROGRESS", "prog"},
    {"PLNSNBRESOURCE", "nbres"},
    {"PLNSTOURNBVISITMAX", "vismax"},
    {"PLNSQUANTITYMAX", "qtmax"},
    {"PLNSQUALITYMIN", "qmin"},
    {"PLNSTOURNBDURATIONMAX", "durmax"},
    {"PLNSERROR", "err"},
    {"PLNSSEPARATOR", "sep"},
    {"PLNSDATAUSER", "du"},
    {"PLNSVIRTUALRESOURCE", "vres"},
    {"PLNSDESCR1", "d1"},
    {"PLNSDESCR2", "d2"},
}};

// The comma goes before each pair but the first, giving "SET PLNSACCOUNTID=:acc, PLNSUSERID=:usr,
// ...". The key appears in the WHERE alone, so an update cannot renumber a run.
std::string UpdateSQL() {
  std::string s = "UPDATE TBPLANIFSIMU SET ";
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    if (i) s += ", ";
    s += std::string(kStoredColumns[i].first) + "=:" + kStoredColumns[i].second;
  }
  return s + " WHERE PLNSTICKETID=:tid";
}

// The key is absent from kStoredColumns and is put in by hand. Starting both lists with it lets
// each later pair begin with a comma, and one loop fills both lists so that columns and values
// stay aligned.
std::string InsertSQL() {
  std::string sColumns = "PLNSTICKETID";
  std::string sValues = ":tid";
  for (const auto& [column, param] : kStoredColumns) {
    sColumns += std::string(", ") + column;
    sValues += std::string(", :") + param;
  }
  return "INSERT INTO TBPLANIFSIMU (" + sColumns + ") VALUES (" + sValues + ")";
}

// A text column that older databases lack reads as empty.
std::string OptionalTrimmed(const TDbQuery& q, const char* column) {
  // Only a missing column is forgiven; other errors pass on to the handler of LoadFromDB, which
  // fails the whole load.
  try {
    return Trim(q.FieldByName(column).AsString());
  } catch (const EDbMissingField&) {
    return {};
  }
}

void LogError(const std::string& sConnection, const char* sRoutine, const std::exception& e) {
  WriteLogToDB(sConnection, tlError, 0, 1, std::string("TPlanifSimu.") + sRoutine + "/ERROR: " + e.what());
}

}  // namespace

// The state is a plain integer read from the database, so it is checked before the cast: -1 would
// turn into a huge index, and 13 is one past the last label.
std::string GetPlanifSimuStateLabel(int iState) {
  if (iState < 0 || iState >= static_cast<int>(kStateLabels.size())) return "Etat inconnu";
  return kStateLabels[static_cast<std::size_t>(iState)];
}

// Binds the key and the 28 parameters of kStoredColumns, which both the insert and the update name
// in full. A new stored column needs an entry in that table, a binding here and a read in
// LoadFromDB.
void TPlanifSimu::SetStoredParams(TDbQuery& q) const {
  q.SetParam("tid", iTicketId)
      .SetParam("acc", iAccountId)
      .SetParam("usr", iUserId)
      .SetParam("name", sName)
      .SetParam("styp", SimuType)
      .SetParam("dtc", dtCreation)
      .SetParam("dte", dtEnd)
      .SetParam("dtbp", dtBeginPlanification)
      .SetParam("src", sSrcFileName)
      .SetParam("dst", sDstFileName)
      .SetParam("srcr", sSrcResourceFileName)
      .SetParam("dstr", sDstResourceFileName)
      .SetParam("state", iState)
      .SetParam("nbr", iNbReaded)
      .SetParam("nbg", iNbGeocoded)
      .SetParam("nbs1", iNbSecto1)
      .SetParam("nbs2", iNbSecto2)
      .SetParam("prog", iInProgress)
      .SetParam("nbres", iNbResource)
      .SetParam("vismax", iNbTourVisiteMax)
      .SetParam("qtmax", iQuantityMax)
      .SetParam("qmin", iQualityMin)
      .SetParam("durmax", iTourDurationMax)
      .SetParam("err", sError)
      .SetParam("sep", sSeparator)
      .SetParam("du", sDataUser)
      .SetParam("vres", iVirtualResources)
      .SetParam("d1", sDescr1)
      .SetParam("d2", sDescr2);
}

// Fields are assigned as they are read, so a failure midway leaves the run partly filled: an error
// at PLNSSTATE comes after the ticket and names were replaced, while the counters still hold their
// former values.
bool TPlanifSimu::LoadFromDB(const TDbQuery& SQL_in) {
  try {
    auto f = [&SQL_in](const char* column) { return SQL_in.FieldByName(column); };
    iTicketId = f("PLNSTICKETID").AsInteger();
    sName = f("PLNSNAME").AsString();
    iAccountId = f("PLNSACCOUNTID").AsInteger();
    iVirtualResources = f("PLNSVIRTUALRESOURCE").AsInteger();
    iUserId = f("PLNSUSERID").AsInteger();
    SimuType = f("PLNSSIMUTYPE").AsInteger();
    dtCreation = f("PLNSDTCREATION").AsDateTime();
    dtEnd = f("PLNSDTEND").AsDateTime();
    dtBeginPlanification = f("PLNDTBEGINPLANIF").AsDateTime();

    sSrcFileName = Trim(f("PLNSSRCFILENAME").AsString());
    sDstFileName = Trim(f("PLNSDSTFILENAME").AsString());
    sSrcResourceFileName = Trim(f("PLNSSRCRESFILENAME").AsString());
    sDstResourceFileName = Trim(f("PLNSDSTRESFILENAME").AsString());

    iState = f("PLNSSTATE").AsInteger();
    iNbReaded = f("PLNSNBREADED").AsInteger();
    iNbGeocoded = f("PLNSNBGEOCODED").AsInteger();
    iNbSecto1 = f("PLNSNBSECTO1").AsInteger();
    iNbSecto2 = f("PLNSNBSECTO2").AsInteger();
    iInProgress = f("PLNSINPROGRESS").AsInteger();
    iNbResource = f("PLNSNBRESOURCE").AsInteger();
    iNbTourVisiteMax = f("PLNSTOURNBVISITMAX").AsInteger();
    iQuantityMax = f("PLNSQUANTITYMAX").AsInteger();
    iTourDurationMax = f("PLNSTOURNBDURATIONMAX").AsInteger();

    // The 0 is set explicitly, as the member would otherwise keep its default of 90 or the value
    // of an earlier load.
    try {
      iQualityMin = f("PLNSQUALITYMIN").AsInteger();
    } catch (const EDbMissingField&) {
      iQualityMin = 0;
    }

    sError = Trim(f("PLNSERROR").AsString());
    sSeparator = Trim(f("PLNSSEPARATOR").AsString());
    sDataUser = Trim(f("PLNSDATAUSER").AsString());

    // The option is loaded but is not in kStoredColumns, so a full update leaves its column as it
    // was.
    sPlanifOption = OptionalTrimmed(SQL_in, "PLNSOPTION");
    sDescr1 = OptionalTrimmed(SQL_in, "PLNSDESCR1");
    sDescr2 = OptionalTrimmed(SQL_in, "PLNSDESCR2");

    // An empty separator becomes a tab, which also restores a tab lost to trimming. The next full
    // update writes that tab to the row.
    if (sSeparator.empty()) sSeparator = "\t";
    return true;
  } catch (const std::exception& e) {
    LogError(SQL_in.ConnectionString(), "LoadFromDB", e);
    return false;
  }
}

bool TPlanifSimu::LoadFromDB(int iTicket, const TPlanifDb& db) {
  try {
    TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFSIMU WHERE PLNSTICKETID = :iTicket");
    q.SetParam("iTicket", iTicket);
    q.Open();
    if (q.Eof()) return false;
    LoadFromDB(q);
    return true;
  } catch (const std::exception& e) {
    LogError(db.sConnection, "LoadFromDB", e);
    return false;
  }
}

// sRoutine only names the log entry. A default TWriteResult means success, while a failure carries
// the exception to callers that report the cause.
TWriteResult TPlanifSimu::StoreRow(const TPlanifDb& db, const char* sRoutine, const std::string& sql) const {
  try {
    TDbQuery q(db.sConnection, sql);
    SetStoredParams(q);
    q.ExecSQL();
    return {};
  } catch (const std::exception& e) {
    LogError(db.sConnection, sRoutine, e);
    return TWriteResult::Failed(e);
  }
}

bool TPlanifSimu::UpdateToDB(const TPlanifDb& db) { return UpdateRow(db).Done(); }

// Logged as "UpdateToDB" because both update methods pass through here.
TWriteResult TPlanifSimu::UpdateRow(const TPlanifDb& db) { return StoreRow(db, "UpdateToDB", UpdateSQL()); }

bool TPlanifSimu::InsertIntoDB(const TPlanifDb& db) { return StoreRow(db, "InsertIntoDB", InsertSQL()).Done(); }

// The members keep their former texts, so a later UpdateToDB on the same object writes its own
// sDescr1 and sDescr2 over these.
bool TPlanifSimu::UpdateToDBOnlyDescr(const std::string& d1, const std::string& d2, const TPlanifDb& db) {
  try {
    TDbQuery q(db.sConnection, "UPDATE TBPLANIFSIMU SET PLNSDESCR1=:d1, PLNSDESCR2=:d2 WHERE PLNSTICKETID=:tid");
    q.SetParam("d1", d1).SetParam("d2", d2).SetParam("tid", iTicketId);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, e.what());
    return false;
  }
}

// One statement covers all steps of the ticket. It resets resource, tour and order only; unlike
// TPlanifDetail::UnPlan, it leaves start, legs and status as stored.
void TPlanifSimu::InitDetails(const TPlanifDb& db) {
  try {
    TDbQuery q(db.sConnection,
               "UPDATE TBPLANIFDETAIL SET PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so "
               "WHERE PLNDTICKETID=:tid");
    q.SetParam("rc", kUnplannedCode).SetParam("tc", kUnplannedCode).SetParam("so", kUnplannedOrder);
    q.SetParam("tid", iTicketId);
    q.ExecSQL();
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, std::string("TPlanifSimu.InitDetails ") + e.what());
  }
}

// Changes the step rows, not the run's own row: each step of the ticket gets the same start and
// status, with the current time as its status date.
bool TPlanifSimu::UpdateToDBOnlyStartAndStatus(const std::string& status, TDateTime start, const TPlanifDb& db) {
  try {
    TDbQuery q(db.sConnection,
               "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=:start, PLNDLASTSTATUS=:st, PLNDLASTDATE=:dt "
               "WHERE PLNDTICKETID=:tid");
    q.SetParam("start", start).SetParam("st", status).SetParam("dt", Now()).SetParam("tid", iTicketId);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, e.what());
    return false;
  }
}

void TPlanifSimu::SetProgress(int done, int total, double span, int base, const TPlanifDb& db) {
  if (total == 0) return;
  // The cast makes the division fractional; integer division would give 0 until done reached
  // total. With done 50, total 200, span 60 and base 20, a quarter of 60 is 15 and the value is
  // 35.
  const int iValue = base + static_cast<int>(Trunc(static_cast<double>(done) / total * span));
  // Spares a database write for most small advances: in the same example, done 51 gives 15.3,
  // truncated to 15, so the value is still 35 and nothing is stored.
  if (iValue == iInProgress) return;
  iInProgress = iValue;
  (void)UpdateToDB(db);  // progress only; a failure is logged by the run
  ProcessMessages();
}

// Clearing first means that runs of an earlier call never mix with the new ones.
void LoadPlanifSimus(TArrayOfPlanifSimu& runs, const TPlanifDb& db) {
  runs.clear();
  try {
    TDbQuery q(db.sConnection, "SELECT * FROM TBPLANIFSIMU ORDER BY PLNSNAME ASC");
    q.Open();
    runs.reserve(q.RecordCount());
    for (; !q.Eof(); q.Next()) {
      // TPlanifSimu cannot be copied, so each run has its own allocation, owned by the list; its
      // address stays the same when the vector grows.
      auto run = std::make_unique<TPlanifSimu>();
      run->LoadFromDB(q);
      runs.push_back(std::move(run));
    }
  } catch (const std::exception& e) {
    // Drops the runs read before the failure, so the caller sees a complete list or an empty one.
    runs.clear();
    ShowMessage(e.what());
  }
}

}  // namespace tarnivo
