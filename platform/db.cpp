#include "platform/db.h"
#include "platform/db_scan.h"
#include "platform/db_health.h"
#include "platform/write_result.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/gcc_warnings.h"
#include "platform/scope_exit.h"
#include "platform/secrets.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// How long a statement waits for another program's write to end before it fails "locked". In WAL
// mode readers never wait, and a writer waits only for another writer, whose transactions last
// milliseconds: two seconds cover any ordinary write, and stay below the few seconds after which
// a window that does not answer looks hung (the wait runs on the window's thread).
constexpr std::uint64_t kBusyTimeoutMs = 2000;
// Once a wait has ended "locked", the statements that follow on that database within this time do
// not wait again while the lock is still there: the command that met it is ending, and what it
// still writes on its way out (its rollback's log line, the rest of its loop) fails at once
// instead of adding its wait to the window's.
constexpr std::uint64_t kLockedNoWaitMs = 10000;
// Compiled statements kept per connection; past this the idle ones are dropped.
constexpr std::size_t kStatementCacheLimit = 256;

std::string Unquote(std::string_view text) {
  std::string v = Trim(text);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// The ';'-separated items of a connection string. A value may be quoted and then holds ';'.
struct ConnectionItem {
  std::size_t begin;  // first character of the item
  std::size_t eq;     // its '=', npos when it has none
  std::size_t end;    // the ';' after it, or the string's end
};

std::vector<ConnectionItem> ConnectionItems(std::string_view cs) {
  std::vector<ConnectionItem> items;
  std::size_t i = 0;
  while (i < cs.size()) {
    std::size_t eq = cs.find('=', i);
    std::size_t semi = cs.find(';', i);
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      std::size_t end = semi == std::string_view::npos ? cs.size() : semi;
      items.push_back({i, std::string_view::npos, end});
      i = end + 1;
      continue;
    }
    std::size_t v = eq + 1;
    while (v < cs.size() && (cs[v] == ' ' || cs[v] == '\t')) ++v;
    std::size_t end;
    if (v < cs.size() && (cs[v] == '"' || cs[v] == '\'')) {
      std::size_t close = cs.find(cs[v], v + 1);
      end = close == std::string_view::npos ? std::string_view::npos : cs.find(';', close + 1);
    } else {
      end = cs.find(';', v);
    }
    if (end == std::string_view::npos) end = cs.size();
    items.push_back({i, eq, end});
    i = end + 1;
  }
  return items;
}

std::string ItemKey(std::string_view cs, const ConnectionItem& item) {
  return LowerCase(Trim(cs.substr(item.begin, item.eq - item.begin)));
}

std::string_view ItemValue(std::string_view cs, const ConnectionItem& item) {
  return cs.substr(item.eq + 1, item.end - item.eq - 1);
}

bool IsJetForm(std::string_view cs) { return cs.find('=') != std::string_view::npos; }

std::string ValueOf(const std::string& cs, std::string_view key) {
  for (const auto& item : ConnectionItems(cs))
    if (item.eq != std::string_view::npos && ItemKey(cs, item) == key) return Unquote(ItemValue(cs, item));
  return {};
}

std::string ShortSql(std::string_view text) {
  const std::string sTrimmed = Trim(text);
  std::string_view sql = sTrimmed;
  constexpr std::size_t kMax = 200;
  if (sql.size() <= kMax) return std::string(sql);
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(sql[cut]) & 0xC0) == 0x80) --cut;
  return std::string(sql.substr(0, cut)) + "...";
}

[[noreturn]] void Fail(sqlite3* db, int rc, std::string_view sql) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (!sql.empty()) msg += " [" + ShortSql(sql) + "]";
  const int code = db ? sqlite3_extended_errcode(db) : rc;
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  throw EDatabaseError(msg, code, file ? file : "");
}

// A new empty file of exactly that mode (not less the process's mask), never through a link.
bool CreateEmptyFile(const std::string& file, unsigned mode) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool bOk = ::fchmod(fd, mode) == 0;
  return ::close(fd) == 0 && bOk;
}

}  // namespace

namespace {

// Steps of SQLite's machine between two work ticks: some tens of microseconds.
constexpr int kStepsPerTick = 1000;

// A long statement (a purge, a compaction, a check) tells the thread's work ticks as it runs,
// where they take ticks from inside a statement.
void TickDuringStatements(sqlite3* db) {
  sqlite3_progress_handler(
      db, kStepsPerTick,
      [](void*) {
        WorkTickInStatement();
        return 0;
      },
      nullptr);
}

}  // namespace

namespace detail {

class DbConnection {
public:
  DbConnection(const std::string& file, bool readOnly) : sFile(file) {
    // Without the serialized mode's mutex, which every step and every column read would take:
    // see the header on threads.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.c_str(), &pDb, flags, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg =
          fmt::format("Cannot open database '{}': {}", file, pDb ? sqlite3_errmsg(pDb) : sqlite3_errstr(rc));
      sqlite3_close_v2(pDb);
      pDb = nullptr;
      throw EDatabaseError(msg, rc, file);
    }
    sqlite3_extended_result_codes(pDb, 1);
    sqlite3_busy_handler(pDb, &DbConnection::WaitForLock, this);
    TickDuringStatements(pDb);
    TScopeExit closeOnFailure([this] { sqlite3_close_v2(pDb); });
    if (!readOnly) Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // A week's steps and their indexes take some tens of megabytes: with SQLite's 2 MB of cache
    // the store of every step read most index pages again from the file, a third of its time.
    Exec("PRAGMA cache_size=-32768");
    // Pages are read into the connection's page cache, not mapped: a scan over a large
    // distance cache touched every page of the mapping once, and those first-touch faults made
    // the first matrix fill of a session up to twice as slow as the later ones; copying costs
    // a few percent on later fills.
    closeOnFailure.Dismiss();
  }

  ~DbConnection() {
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    sqlite3_close_v2(pDb);
  }

  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  sqlite3* Handle() const { return pDb; }
  const std::string& File() const { return sFile; }

  void Exec(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(pDb, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      throw EDatabaseError(msg + " [" + ShortSql(sql) + "]", sqlite3_extended_errcode(pDb), sFile);
    }
  }

  // The compiled statement of that text, reset and without bindings.
  sqlite3_stmt* Statement(const std::string& sql) {
    if (auto it = mStatements.find(sql); it != mStatements.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc =
        sqlite3_prepare_v3(pDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) Fail(pDb, rc, sql);
    if (!stmt) throw EDatabaseError("Empty SQL text");
    if (tail && !Trim(tail).empty() && Trim(tail) != ";") {
      sqlite3_finalize(stmt);
      throw EDatabaseError("A query holds one statement only [" + ShortSql(sql) + "]");
    }
    if (mStatements.size() >= kStatementCacheLimit) {
      for (auto& [text, old] : mStatements) sqlite3_finalize(old);
      mStatements.clear();
    }
    mStatements.emplace(sql, stmt);
    return stmt;
  }

  // A statement that a read keeps across calls (TDbQuery::OpenForward): out of the cache until
  // given back, so that neither another query of the same text nor a flush of a full cache
  // resets or finalizes it under the read.
  sqlite3_stmt* TakeStatement(const std::string& sql) {
    sqlite3_stmt* stmt = Statement(sql);
    mStatements.erase(sql);
    return stmt;
  }
  void GiveBack(const std::string& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (mStatements.size() >= kStatementCacheLimit || !mStatements.emplace(sql, stmt).second) sqlite3_finalize(stmt);
  }

  int iTransactionDepth = 0;

private:
  // SQLite's busy handler: true to try again after a short sleep, false to fail "locked".
  static int WaitForLock(void* self, int iAttempt) {
    auto* conn = static_cast<DbConnection*>(self);
    const std::uint64_t iNow = GetTickCount64();
    if (iAttempt == 0) {
      if (conn->bLockMet_ && iNow - conn->iLockMetAt_ < kLockedNoWaitMs) return 0;
      conn->iWaitFrom_ = iNow;
    }
    if (iNow - conn->iWaitFrom_ >= kBusyTimeoutMs) {
      conn->bLockMet_ = true;
      conn->iLockMetAt_ = iNow;
      return 0;
    }
    Sleep(static_cast<std::uint32_t>(std::min(5 * (iAttempt + 1), 50)));
    return 1;
  }

  bool bLockMet_ = false;
  std::uint64_t iLockMetAt_ = 0;
  std::uint64_t iWaitFrom_ = 0;

  sqlite3* pDb = nullptr;
  std::string sFile;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

namespace {

struct Registry {
  // Keyed by the file's absolute path and the read-only flag, so every spelling of one file
  // meets one connection.
  std::map<std::pair<std::string, bool>, std::shared_ptr<DbConnection>> mByFile;
  // Connection strings already resolved: every query looks its connection up, and this spares
  // it the parsing and the file-system calls. Weak, so that only mByFile and the users hold one.
  std::unordered_map<std::string, std::weak_ptr<DbConnection>> mByString;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

// The file a Data Source names, found without regard to case when the exact name is missing
// (settings written for a file system without case may name TARNIVO.MDB as tarnivo.mdb).
std::string ExistingFile(const std::string& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec) ? file : ResolveFilePath(file);
}

std::string FileKey(const std::string& file) {
  std::error_code ec;
  auto abs = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  return ec ? file : abs.string();
}

}  // namespace

std::shared_ptr<DbConnection> ConnectionFor(const std::string& connectionString) {
  auto& reg = TheRegistry();
  if (auto it = reg.mByString.find(connectionString); it != reg.mByString.end())
    if (auto conn = it->second.lock()) return conn;
  std::string file = DatabaseFileOf(connectionString);
  if (file.empty()) throw EDatabaseError("The connection string names no database file");
  file = ExistingFile(file);
  bool readOnly = IsReadOnlyConnection(connectionString);
  auto key = std::make_pair(FileKey(file), readOnly);
  std::shared_ptr<DbConnection> conn;
  if (auto it = reg.mByFile.find(key); it != reg.mByFile.end()) {
    conn = it->second;
  } else {
    if (!std::filesystem::exists(file))
      throw EDatabaseError(fmt::format("Cannot open database '{}': the file does not exist", file), SQLITE_CANTOPEN);
    conn = std::make_shared<DbConnection>(key.first, readOnly);
    reg.mByFile.emplace(key, conn);
  }
  reg.mByString[connectionString] = conn;
  return conn;
}

}  // namespace detail

using detail::ConnectionFor;
using detail::DbConnection;

std::string DatabaseFileOf(const std::string& connectionString) {
  if (!IsJetForm(connectionString)) return Unquote(connectionString);
  return ValueOf(connectionString, "data source");
}

bool IsReadOnlyConnection(const std::string& connectionString) {
  if (!IsJetForm(connectionString)) return false;
  return LowerCase(Trim(ValueOf(connectionString, "mode"))) == "read";
}

std::string StripConnectionStringPasswords(const std::string& connectionString) {
  std::string_view cs = connectionString;
  std::string out;
  out.reserve(cs.size());
  for (const auto& item : ConnectionItems(cs)) {
    const bool secret = item.eq != std::string_view::npos && IsSecretName(ItemKey(cs, item));
    std::size_t keep = secret ? item.eq + 1 : item.end;
    out.append(cs.substr(item.begin, keep - item.begin));
    if (item.end < cs.size()) out.push_back(';');
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Fields

std::string TDbFieldView::AsString() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(std::int64_t i) const { return IntToStr(i); }
    std::string operator()(double d) const { return FloatToStr(d, '.'); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, *pValue);
}

std::int64_t TDbFieldView::AsInt64() const {
  if (auto* i = std::get_if<std::int64_t>(pValue)) return *i;
  if (auto* d = std::get_if<double>(pValue)) return Round(*d);
  if (auto* s = std::get_if<std::string>(pValue)) {
    if (Trim(*s).empty()) return 0;
    std::int64_t i;
    if (TryStrToInt64(*s, i)) return i;
    double d;
    if (TryStrToFloat(*s, d)) return Round(d);
    throw EDatabaseError(fmt::format("'{}' is not a valid integer (field {})", *s, *pName));
  }
  return 0;
}

int TDbFieldView::AsInteger() const { return static_cast<int>(AsInt64()); }

double TDbFieldView::AsFloat() const {
  if (auto* i = std::get_if<std::int64_t>(pValue)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(pValue)) return *d;
  if (auto* s = std::get_if<std::string>(pValue)) {
    if (Trim(*s).empty()) return 0.0;
    double d;
    if (TryStrToFloat(*s, d)) return d;
    throw EDatabaseError(fmt::format("'{}' is not a valid floating point value (field {})", *s, *pName));
  }
  return 0.0;
}

bool TDbFieldView::AsBoolean() const {
  if (auto* i = std::get_if<std::int64_t>(pValue)) return *i != 0;
  if (auto* d = std::get_if<double>(pValue)) return *d != 0.0;
  if (auto* s = std::get_if<std::string>(pValue)) {
    std::string t = LowerCase(Trim(*s));
    if (t.empty() || t == "false" || t == "0") return false;
    if (t == "true" || t == "1" || t == "-1") return true;
    throw EDatabaseError(fmt::format("'{}' is not a valid boolean value (field {})", *s, *pName));
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Queries

TDbQuery::TDbQuery(std::string connectionString, std::string sql)
    : sConnection(std::move(connectionString)), sSQL(std::move(sql)) {}

void TDbQuery::SetSQL(std::string sql) {
  Close();
  ClearParams();
  sSQL = std::move(sql);
}

namespace {

std::string_view WithoutPrefix(std::string_view name) {
  if (!name.empty() && (name.front() == ':' || name.front() == '@' || name.front() == '$')) name.remove_prefix(1);
  return name;
}

std::string ParamKey(std::string_view name) { return LowerCase(WithoutPrefix(name)); }

}  // namespace

TDbQuery& TDbQuery::SetParam(std::string_view name, const std::string& value) {
  return SetParam(name, std::string_view(value));
}

TDbQuery& TDbQuery::SetParam(std::string_view name, const char* value) {
  if (!value) return SetParam(name, nullptr);
  return SetParam(name, std::string_view(value));
}

TDbQuery& TDbQuery::SetParam(std::string_view name, std::string_view value) {
  TDbValue& v = ParamSlot(name);
  // A text set again keeps its buffer: loops set the same texts row after row.
  if (auto* s = std::get_if<std::string>(&v))
    s->assign(value);
  else
    v = std::string(value);
  return *this;
}

TDbValue& TDbQuery::ParamSlot(std::string_view name) {
  // Loops set the same names in the same order row after row: the one after the last found is
  // tried first.
  const std::size_t n = vParams.size();
  // The key (ParamKey: in lower case) is told from the name without being made: a week's store
  // binds twenty names a row.
  if (iNextParam_ < n && SameText(vParams[iNextParam_].first, WithoutPrefix(name)))
    return vParams[iNextParam_++].second;
  std::string key = ParamKey(name);
  for (std::size_t i = 0; i < n; ++i)
    if (vParams[i].first == key) {
      iNextParam_ = i + 1;
      return vParams[i].second;
    }
  // GCC 12 takes the inactive alternatives of a moved variant for read uninitialised: a known
  // false positive of that compiler.
  TARNIVO_GCC_WARNING_OFF("-Wmaybe-uninitialized");
  vParams.emplace_back(std::move(key), TDbValue{});
  TARNIVO_GCC_WARNING_ON;
  iNextParam_ = n + 1;
  bBindPlan_ = false;
  return vParams.back().second;
}

TDbQuery& TDbQuery::SetParam(std::string_view name, bool value) {
  ParamSlot(name) = std::int64_t{value ? 1 : 0};
  return *this;
}

TDbQuery& TDbQuery::SetParam(std::string_view name, std::nullptr_t) {
  ParamSlot(name) = std::monostate{};
  return *this;
}

TDbQuery& TDbQuery::SetParamIntList(std::string_view name, const std::vector<int>& values) {
  return SetParam(name, fmt::format("[{}]", fmt::join(values, ",")));
}

TDbQuery& TDbQuery::SetParam(std::string_view name, double value) {
  ParamSlot(name) = value;
  return *this;
}

TDbQuery& TDbQuery::SetParamInt64(std::string_view name, std::int64_t value) {
  ParamSlot(name) = value;
  return *this;
}

TDbQuery& TDbQuery::SetParamValue(std::string_view name, const TDbValue& value) {
  ParamSlot(name) = value;
  return *this;
}

void TDbQuery::ClearParams() {
  vParams.clear();
  iNextParam_ = 0;
  bBindPlan_ = false;
}

void TDbQuery::Prepare() {
  auto conn = ConnectionFor(sConnection);
  conn->Statement(sSQL);
}

namespace {

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const TDbValue& value, const std::string& sql) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt, index);
  } else if (auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt, index, *i);
  } else if (auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt, index, *d);
  } else {
    const auto& s = std::get<std::string>(value);
    // Not copied: the value outlives every step of the statement, whose bindings its guard
    // clears before the value goes.
    rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) Fail(db, rc, sql);
}

TDbValue ColumnValue(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(stmt, col)};
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, col);
    case SQLITE_NULL: return std::monostate{};
    default: {
      const void* p = sqlite3_column_blob(stmt, col);
      int n = sqlite3_column_bytes(stmt, col);
      return std::string(static_cast<const char*>(p ? p : ""), static_cast<std::size_t>(n));
    }
  }
}

// The statement is shared through the cache: leave it reset and unbound whatever happens.
struct TStatementGuard {
  sqlite3_stmt* s;
  ~TStatementGuard() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// For each :name of the statement in its order, the index of its value in params (names in
// lower case without ':'); a name without a value, and a value that no name uses, are errors.
std::vector<std::size_t> BindPlan(sqlite3_stmt* stmt, const std::vector<std::pair<std::string, TDbValue>>& params,
                                  const std::string& sql) {
  std::vector<std::size_t> plan;
  std::vector<bool> used(params.size(), false);
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    if (!raw) throw EDatabaseError("Positional parameters are not supported [" + ShortSql(sql) + "]");
    const std::string key = ParamKey(raw);
    const auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == key; });
    if (it == params.end()) throw EDatabaseError(fmt::format("Parameter '{}' has no value [{}]", raw, ShortSql(sql)));
    used[static_cast<std::size_t>(it - params.begin())] = true;
    plan.push_back(static_cast<std::size_t>(it - params.begin()));
  }
  for (std::size_t i = 0; i < params.size(); ++i)
    if (!used[i]) throw EDatabaseError(fmt::format("Parameter '{}' not found [{}]", params[i].first, ShortSql(sql)));
  return plan;
}

void BindByPlan(sqlite3* db, sqlite3_stmt* stmt, const std::vector<std::size_t>& plan,
                const std::vector<std::pair<std::string, TDbValue>>& params, const std::string& sql) {
  for (std::size_t i = 0; i < plan.size(); ++i) Bind(db, stmt, static_cast<int>(i + 1), params[plan[i]].second, sql);
}

// Binds every value; the plan holds while the text and the names set stay the same: a query
// run row after row looks its names up once.
void BindParams(sqlite3* db, sqlite3_stmt* stmt, std::vector<std::size_t>& plan, bool& bPlanned,
                const std::vector<std::pair<std::string, TDbValue>>& params, const std::string& sql) {
  if (!bPlanned) {
    plan = BindPlan(stmt, params, sql);
    bPlanned = true;
  }
  BindByPlan(db, stmt, plan, params, sql);
}

// The cell of a row read again: text into the string already there, which keeps its capacity.
// (Each sqlite3_column_* call costs a look-up of its own: the type is asked once.)
void ReadCell(sqlite3_stmt* stmt, int col, TDbValue& cell) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: cell = std::int64_t{sqlite3_column_int64(stmt, col)}; return;
    case SQLITE_FLOAT: cell = sqlite3_column_double(stmt, col); return;
    case SQLITE_NULL: cell = std::monostate{}; return;
    default: {
      const void* p = sqlite3_column_blob(stmt, col);
      const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, col));
      const char* text = static_cast<const char*>(p ? p : "");
      if (auto* s = std::get_if<std::string>(&cell))
        s->assign(text, n);
      else
        cell = std::string(text, n);
    }
  }
}

std::vector<std::string> ColumnNames(sqlite3_stmt* stmt) {
  const int ncol = sqlite3_column_count(stmt);
  std::vector<std::string> columns;
  columns.reserve(static_cast<std::size_t>(ncol));
  for (int c = 0; c < ncol; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    columns.emplace_back(name ? name : "");
  }
  return columns;
}

}  // namespace

struct TDbQuery::TForward {
  std::shared_ptr<detail::DbConnection> conn;
  std::string sql;
  sqlite3_stmt* stmt;
  TForward(std::shared_ptr<detail::DbConnection> c, const std::string& text)
      : conn(std::move(c)), sql(text), stmt(conn->TakeStatement(sql)) {}
  TForward(const TForward&) = delete;
  TForward& operator=(const TForward&) = delete;
  ~TForward() { conn->GiveBack(sql, stmt); }
};

TDbQuery::TDbQuery(TDbQuery&&) noexcept = default;
TDbQuery& TDbQuery::operator=(TDbQuery&&) noexcept = default;
TDbQuery::~TDbQuery() = default;

void TDbQuery::SetColumns(std::vector<std::string> columns) {
  vColumnKeys.clear();
  for (const auto& c : columns) vColumnKeys.push_back(LowerCase(c));
  // Two columns of one name (a join's): a look-up by name answers the first, wherever it starts.
  vFirstOfKey_.resize(vColumnKeys.size());
  for (std::size_t i = 0; i < vColumnKeys.size(); ++i) {
    vFirstOfKey_[i] = i;
    for (std::size_t j = 0; j < i; ++j)
      if (vColumnKeys[j] == vColumnKeys[i]) {
        vFirstOfKey_[i] = j;
        break;
      }
  }
  iColumnHint_ = 0;
  vColumns = std::move(columns);
}

std::int64_t TDbQuery::Run(bool keepRows) {
  Close();
  auto conn = ConnectionFor(sConnection);
  sqlite3* db = conn->Handle();
  sqlite3_stmt* stmt = conn->Statement(sSQL);
  const TStatementGuard guard{stmt};
  BindParams(db, stmt, vBindPlan_, bBindPlan_, vParams, sSQL);

  std::vector<std::string> columns;
  std::vector<std::vector<TDbValue>> rows;
  std::size_t ncol = 0;
  sqlite3_int64 changesBefore = sqlite3_total_changes64(db);
  for (bool first = true;; first = false) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db, rc, sSQL);
    // Columns are read after the first step: a schema change recompiles the statement there.
    if (first && keepRows) {
      columns = ColumnNames(stmt);
      ncol = columns.size();
    }
    if (rc == SQLITE_DONE) break;
    if (!keepRows) continue;
    // A vector a row: one vector of a week's rows would take fresh memory from the system at
    // each growth, every page of it touched anew, where the rows' blocks are reused.
    std::vector<TDbValue> row;
    row.reserve(ncol);
    for (std::size_t c = 0; c < ncol; ++c) row.push_back(ColumnValue(stmt, static_cast<int>(c)));
    rows.push_back(std::move(row));
  }
  iLastInsertId = sqlite3_last_insert_rowid(db);
  if (keepRows) {
    SetColumns(std::move(columns));
    vRows = std::move(rows);
    iRow = 0;
    bOpen = true;
  }
  // sqlite3_changes64 keeps the count of the last INSERT/UPDATE/DELETE: a statement that changed
  // nothing (DDL, SELECT) must not report an earlier one's count.
  return sqlite3_total_changes64(db) == changesBefore ? 0 : sqlite3_changes64(db);
}

void TDbQuery::OpenForward() {
  Close();
  pForward_ = std::make_unique<TForward>(ConnectionFor(sConnection), sSQL);
  bOpen = bForward_ = true;
  try {
    BindParams(pForward_->conn->Handle(), pForward_->stmt, vBindPlan_, bBindPlan_, vParams, sSQL);
  } catch (...) {
    Close();
    throw;
  }
  StepForward();
}

void TDbQuery::StepForward() {
  sqlite3_stmt* stmt = pForward_->stmt;
  const int rc = sqlite3_step(stmt);
  // Columns are read after the first step: a schema change recompiles the statement there.
  const bool bFirst = vColumns.empty();
  if (bFirst && (rc == SQLITE_ROW || rc == SQLITE_DONE)) SetColumns(ColumnNames(stmt));
  if (rc == SQLITE_ROW) {
    if (bFirst) vRows.emplace_back(vColumns.size());
    for (std::size_t c = 0; c < vColumns.size(); ++c) ReadCell(stmt, static_cast<int>(c), vRows[0][c]);
    return;
  }
  // The last row read: the read ends here, its statement given back (Eof, the columns named).
  if (rc == SQLITE_DONE) {
    pForward_.reset();
    vRows.clear();
    return;
  }
  try {
    Fail(pForward_->conn->Handle(), rc, sSQL);
  } catch (...) {
    Close();
    throw;
  }
}

void TDbQuery::Open() { Run(true); }

std::int64_t TDbQuery::ExecSQL() { return Run(false); }

bool TDbQuery::Eof() const { return !bOpen || iRow >= vRows.size(); }

void TDbQuery::Next() {
  if (pForward_)
    StepForward();
  else if (iRow < vRows.size())
    ++iRow;
  // The rows are read and the statement done: a walk over tens of thousands lets the window paint.
  WorkTick();
}

void TDbQuery::First() {
  if (bForward_) throw EDatabaseError("A forward read has no way back [" + ShortSql(sSQL) + "]");
  iRow = 0;
}

std::size_t TDbQuery::RecordCount() const {
  if (bForward_) throw EDatabaseError("A forward read has no count of its rows [" + ShortSql(sSQL) + "]");
  return vRows.size();
}

void TDbQuery::Close() {
  pForward_.reset();
  bOpen = bForward_ = false;
  vColumns.clear();
  vColumnKeys.clear();
  vFirstOfKey_.clear();
  vRows.clear();
  iRow = 0;
}

std::string TDbQuery::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(fmt::format("Field index {} out of range", index));
  return vColumns[static_cast<std::size_t>(index)];
}

namespace {

// key is in lower case (an ASCII column name); name is compared without a copy of its own.
bool SameColumnName(std::string_view name, const std::string& key) {
  if (name.size() != key.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) return LowerCase(name) == key;
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != key[i]) return false;
  }
  return true;
}

}  // namespace

int TDbQuery::ColumnIndex(std::string_view name) const {
  // A look-up by name for every column of every row: from where the last one ended, without a
  // lower-case copy of the name.
  const std::size_t iCount = vColumnKeys.size();
  for (std::size_t n = 0; n < iCount; ++n) {
    const std::size_t i = (iColumnHint_ + n) % iCount;
    if (SameColumnName(name, vColumnKeys[i])) {
      iColumnHint_ = i + 1;
      return static_cast<int>(vFirstOfKey_[i]);
    }
  }
  return -1;
}

bool TDbQuery::HasField(std::string_view name) const { return ColumnIndex(name) >= 0; }

TDbFieldView TDbQuery::FieldView(int index) const {
  if (!bOpen) throw EDatabaseError("The query is not open [" + ShortSql(sSQL) + "]");
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(fmt::format("Field index {} out of range", index));
  if (iRow >= vRows.size()) throw EDatabaseError("No current row (end of data) [" + ShortSql(sSQL) + "]");
  const auto i = static_cast<std::size_t>(index);
  return {vColumns[i], vRows[iRow][i]};
}

TDbFieldView TDbQuery::FieldViewByName(std::string_view name) const {
  if (!bOpen) throw EDatabaseError("The query is not open [" + ShortSql(sSQL) + "]");
  int index = ColumnIndex(name);
  if (index < 0) throw EDbMissingField(std::string(name));
  return FieldView(index);
}

TDbField TDbQuery::Field(int index) const {
  const TDbFieldView f = FieldView(index);
  return TDbField(f.FieldName(), f.Value());
}

TDbField TDbQuery::FieldByName(std::string_view name) const {
  const TDbFieldView f = FieldViewByName(name);
  return TDbField(f.FieldName(), f.Value());
}

// ---------------------------------------------------------------------------------------------
// Transactions

TDbTransaction::TDbTransaction(const std::string& connectionString) : pConnection(ConnectionFor(connectionString)) {
  iLevel = pConnection->iTransactionDepth + 1;
  pConnection->Exec(iLevel == 1 ? std::string("BEGIN IMMEDIATE") : fmt::format("SAVEPOINT tx{}", iLevel));
  pConnection->iTransactionDepth = iLevel;
  bActive = true;
}

TDbTransaction::~TDbTransaction() {
  if (!bActive) return;
  try {
    Rollback();
  } catch (...) {
    // a failed rollback leaves SQLite's own state; nothing more to do while unwinding
  }
}

void TDbTransaction::Commit() {
  if (!bActive) throw EDatabaseError("The transaction is not active");
  if (pConnection->iTransactionDepth != iLevel) throw EDatabaseError("An inner transaction is still active");
  pConnection->Exec(iLevel == 1 ? std::string("COMMIT") : fmt::format("RELEASE tx{}", iLevel));
  bActive = false;
  pConnection->iTransactionDepth = iLevel - 1;
}

void TDbTransaction::Rollback() {
  if (!bActive) return;
  bActive = false;
  pConnection->iTransactionDepth = iLevel - 1;
  if (iLevel == 1) {
    if (!sqlite3_get_autocommit(pConnection->Handle())) pConnection->Exec("ROLLBACK");
  } else {
    pConnection->Exec(fmt::format("ROLLBACK TO tx{0}; RELEASE tx{0}", iLevel));
  }
}

std::optional<TDbTransaction> TryBeginTransaction(const std::string& connectionString, std::string& sError) {
  try {
    return std::optional<TDbTransaction>(std::in_place, connectionString);
  } catch (const EDatabaseError& e) {
    sError = e.what();
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------------------------
// Whole-database operations

void ExecScript(const std::string& connectionString, const std::string& script) {
  ConnectionFor(connectionString)->Exec(script);
}

namespace {

// Refuses the statements that would change the transaction a script runs in; notes that it did.
int RefuseTransactionStatements(void* refused, int action, const char*, const char*, const char*, const char*) {
  if (action != SQLITE_TRANSACTION && action != SQLITE_SAVEPOINT) return SQLITE_OK;
  *static_cast<bool*>(refused) = true;
  return SQLITE_DENY;
}

}  // namespace

void ExecScriptInTransaction(const std::string& connectionString, const std::string& script) {
  TDbTransaction tx(connectionString);
  auto conn = ConnectionFor(connectionString);
  bool bRefused = false;
  sqlite3_set_authorizer(conn->Handle(), RefuseTransactionStatements, &bRefused);
  try {
    conn->Exec(script);
  } catch (const EDatabaseError& e) {
    sqlite3_set_authorizer(conn->Handle(), nullptr, nullptr);
    if (bRefused)
      throw EDatabaseError(
          std::string("the script may not begin, end or mark a transaction: it runs in one of its own (") + e.what() +
              ")",
          SQLITE_AUTH, e.File());
    throw;
  }
  sqlite3_set_authorizer(conn->Handle(), nullptr, nullptr);
  tx.Commit();
}

bool IsRefusedTransactionStatement(const std::exception& e) {
  const auto* db = dynamic_cast<const EDatabaseError*>(&e);
  return db && db->Code() == SQLITE_AUTH;
}

void CreateDatabase(const std::string& file, const std::string& schemaScript) {
  if (std::filesystem::exists(file)) throw EDatabaseError(fmt::format("The database '{}' already exists", file));
  std::string part = file + ".part";
  std::filesystem::remove(part);
  // The owner's only from the start (settings and accounts live there); its journals take its mode.
  if (!CreateEmptyFile(part, 0600))
    throw EDatabaseError(fmt::format("Cannot create database '{}': {}", file, std::strerror(errno)));
  {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg =
          fmt::format("Cannot create database '{}': {}", file, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      sqlite3_close_v2(db);
      throw EDatabaseError(msg, rc);
    }
    char* err = nullptr;
    std::string script = "PRAGMA journal_mode=WAL;\n" + schemaScript;
    rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
      std::filesystem::remove(part);
      throw EDatabaseError(fmt::format("Cannot create database '{}': {}", file, msg), rc);
    }
  }
  std::filesystem::rename(part, file);
}

std::int64_t LastInsertId(const std::string& connectionString) {
  return sqlite3_last_insert_rowid(ConnectionFor(connectionString)->Handle());
}

bool TableExists(const std::string& connectionString, const std::string& table) {
  TDbQuery q(connectionString,
             "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = :name COLLATE NOCASE");
  q.SetParam("name", table);
  q.Open();
  return !q.Eof();
}

void CompactDatabase(const std::string& connectionString) {
  auto conn = ConnectionFor(connectionString);
  if (conn->iTransactionDepth > 0) throw EDatabaseError("Cannot compact inside a transaction");
  // In place, under SQLite's write lock from the first page read to the last one written: another
  // program's write waits for it or came before it, and none is lost, where a copy put in the
  // file's place dropped what was committed between the copy and the rename.
  {
    // Not folded into the file at its commit, inside the one call that does not tick:
    sqlite3_wal_autocheckpoint(conn->Handle(), 0);
    constexpr int kAutoCheckpointPages = 1000;  // SQLite's own default, which the connections keep
    const TScopeExit restore([&conn] { sqlite3_wal_autocheckpoint(conn->Handle(), kAutoCheckpointPages); });
    conn->Exec("VACUUM");
  }
  // The rebuilt pages sit in the journal; folded in now, the file shrinks (a reader that another
  // program keeps open holds back only what it still reads). The fold copies the whole database
  // in one call: it runs beside the window's thread, on a connection of its own, while this
  // thread ticks.
  const std::string sFile = conn->File();
  WorkBeside([&sFile] { detail::DbConnection(sFile, false).Exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
}

namespace {

bool IsDamage(int rc) {
  // A file shorter than its pages say (truncated) reads short.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == SQLITE_IOERR_SHORT_READ;
}

// The first column of each row of sql; false, with SQLite's words in sDamage, when the file
// reads as damaged. Raises what is no damage.
bool FirstColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows, std::string& sDamage) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  if (rc == SQLITE_DONE) {
    sqlite3_finalize(stmt);
    return true;
  }
  const std::string sError = sqlite3_errmsg(db);
  rc = sqlite3_extended_errcode(db);
  sqlite3_finalize(stmt);
  if (!IsDamage(rc)) throw EDatabaseError(sError + " [" + sql + "]", rc);
  sDamage = sError;
  return false;
}

// The quick check's findings on an open database, empty when it is whole.
std::string QuickCheck(sqlite3* db) {
  std::string sDamage;
  std::vector<std::string> findings, tables;
  if (!FirstColumn(db, "PRAGMA quick_check(5)", findings, sDamage)) return sDamage;
  if (findings != std::vector<std::string>{"ok"}) return fmt::format("{}", fmt::join(findings, "; "));
  if (!FirstColumn(db, "SELECT COUNT(*) FROM sqlite_master", tables, sDamage)) return sDamage;
  if (tables.empty() || tables[0] == "0") return "the file holds no table";
  return {};
}

// A file name as a URI ("file:" and the path, its reserved characters escaped).
std::string FileUri(const std::string& file) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri;
}

}  // namespace

std::string DatabaseFailureText(const std::string& file, int sqliteCode) {
  if (IsDamage(sqliteCode)) return fmt::format("La base de données {} est endommagée.", file);
  switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return fmt::format(
          "La base de données {} est utilisée par un autre programme, qui y écrit : "
          "recommencez quand il aura fini.",
          file);
    case SQLITE_READONLY:
      return fmt::format("La base de données {} est en lecture seule : rien ne peut y être enregistré.", file);
    case SQLITE_FULL:
      return fmt::format("Le disque de la base de données {} est plein : rien de plus ne peut y être enregistré.",
                         file);
    case SQLITE_IOERR:
      return fmt::format("La base de données {} n'a pas pu être écrite : son disque est plein ou ne répond pas.", file);
    default: return {};
  }
}

std::string DatabaseFailureText(const std::exception& e) {
  const auto* db = dynamic_cast<const EDatabaseError*>(&e);
  return db && !db->File().empty() ? DatabaseFailureText(db->File(), db->Code()) : std::string();
}

TWriteResult TWriteResult::Failed(const std::exception& e) {
  return TWriteResult(false, DatabaseFailureText(e), e.what());
}

std::string TWriteResult::Detail(const std::exception& e) {
  std::string sCause = DatabaseFailureText(e);
  return sCause.empty() ? std::string(e.what()) : sCause;
}

std::string DatabaseDamage(const std::string& connectionString) {
  try {
    auto conn = ConnectionFor(connectionString);
    return QuickCheck(conn->Handle());
  } catch (const EDatabaseError& e) {
    // A file that is no database fails already when its connection opens.
    if (IsDamage(e.Code())) return e.what();
    throw;
  }
}

bool IsDatabaseReadOnly(const std::string& connectionString) {
  auto conn = ConnectionFor(connectionString);
  // SQLite opens a file it may not write for reading only, without an error.
  if (sqlite3_db_readonly(conn->Handle(), "main") == 1) return true;
  // Root may write a file whatever its mode; a read-only disk still refuses it.
  return ::access(conn->File().c_str(), W_OK) != 0 || ::access(ExtractFileDir(conn->File()).c_str(), W_OK) != 0;
}

std::string DatabaseFileDamage(const std::string& file) {
  if (!std::filesystem::is_regular_file(file))
    throw EDatabaseError(fmt::format("Cannot open database '{}': the file does not exist", file), SQLITE_CANTOPEN);
  // Immutable: no lock taken and no journal or shared-memory file made beside the backup.
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    if (IsDamage(rc)) return sqlite3_errstr(rc);
    throw EDatabaseError(
        fmt::format("Cannot open database '{}': {}", file, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
  }
  sqlite3_extended_result_codes(db, 1);
  TickDuringStatements(db);
  return QuickCheck(db);
}

void CloseDatabase(const std::string& connectionString) {
  std::string key = detail::FileKey(detail::ExistingFile(DatabaseFileOf(connectionString)));
  auto& reg = detail::TheRegistry();
  std::erase_if(reg.mByFile, [&](const auto& entry) { return entry.first.first == key; });
  std::erase_if(reg.mByString, [&](const auto& entry) {
    auto conn = entry.second.lock();
    return !conn || conn->File() == key;
  });
}

void CloseAllDatabases() {
  auto& reg = detail::TheRegistry();
  reg.mByString.clear();
  reg.mByFile.clear();
}

void ScanInt64Rows(const std::string& connectionString, const std::string& sql, const std::vector<TScanParam>& params,
                   const TInt64RowSink& onRow) {
  auto conn = ConnectionFor(connectionString);
  sqlite3* db = conn->Handle();
  std::vector<std::pair<std::string, TDbValue>> bound;
  bound.reserve(params.size());
  for (const TScanParam& p : params)
    bound.emplace_back(ParamKey(p.sName), p.bText ? TDbValue(p.sValue) : TDbValue(p.iValue));
  sqlite3_stmt* stmt = conn->Statement(sql);
  const TStatementGuard guard{stmt};
  BindByPlan(db, stmt, BindPlan(stmt, bound, sql), bound, sql);
  std::vector<std::int64_t> values;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(db, rc, sql);
    const int n = sqlite3_column_count(stmt);
    values.resize(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) values[static_cast<std::size_t>(c)] = sqlite3_column_int64(stmt, c);
    onRow(values.data(), n);
  }
}

}  // namespace tarnivo
