#pragma once
// The database layer: SQLite files named by connection strings in their Jet form
// ("Provider=...;Data Source=<file>;...") or by a plain path.
//
// One connection is opened per database file and kept for the life of the process (or until
// CloseAllDatabases); callers still create one TDbQuery per operation. Compiled statements are
// cached per connection by their SQL text, so a query rebuilt with the same text reuses them.
// A query's rows are read whole when it is opened, so no read stays pending on the file while
// the caller walks the rows, writes, or opens other queries.
//
// Threads: the layer is used from the user-interface thread, as the whole program is. The
// registry of connections has no lock, and the connections open without SQLite's serialized
// mode (SQLITE_OPEN_NOMUTEX), whose mutex would be taken at every step and every column read for
// nothing: in this mode a connection may pass from one thread to another but is never used by
// two at once. Nothing shares one: the data module's position and operation locks guard its
// cached server records, not a connection, and the loopback peers of the tests, which answer on
// threads of their own, do so while the program's thread waits for their answer. Code that ever
// uses a database on another thread at the same time opens a connection of its own there,
// outside this registry, with SQLITE_OPEN_FULLMUTEX if it hands it on.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/db_fwd.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace detail {
class DbConnection;
}

// Every database failure: SQLite's own message, followed by the start of the SQL text. It
// carries SQLite's code and the database file it met, so that the box reporting it can say which
// file and why in the user's words (DatabaseFailureText, platform/db_health.h).
class EDatabaseError : public Exception {
public:
  explicit EDatabaseError(const std::string& message, int sqliteCode = 0, std::string file = {})
      : Exception(message), iCode(sqliteCode), sFile(std::move(file)) {}
  int Code() const { return iCode; }                 // SQLite's extended result code, 0 when not from SQLite
  const std::string& File() const { return sFile; }  // the database file, empty when none was met

private:
  int iCode;
  std::string sFile;
};

// A column asked for by name that the result does not have (readers of older schemas catch it).
class EDbMissingField : public EDatabaseError {
public:
  explicit EDbMissingField(const std::string& fieldName)
      : EDatabaseError("Field '" + fieldName + "' not found"), sField(fieldName) {}
  const std::string& FieldName() const { return sField; }

private:
  std::string sField;
};

// The database file that a connection string names: the value of "Data Source" (any case,
// quotes removed) or, when the string has no "key=value" part, the string itself. Empty when
// a Jet-form string has no Data Source.
std::string DatabaseFileOf(const std::string& connectionString);

// True when the connection string asks for a read-only connection ("Mode=Read").
bool IsReadOnlyConnection(const std::string& connectionString);

// The connection string with the values of its secret items removed (every key IsSecretName
// names: Password, Pwd, Jet OLEDB:Database Password...; any case, quoted or not), the keys and
// everything else kept as written: the form that may be traced or logged.
std::string StripConnectionStringPasswords(const std::string& connectionString);

// A field of the current row as its query holds it, without a copy: valid while the query keeps
// its rows (Next keeps them, but for a forward read, whose Next reads the next row in its place;
// the query's next Open, ExecSQL, Close or end does not). NULL reads
// as 0, 0.0, false or empty. Text that is not a number raises EDatabaseError when read as a
// number; a REAL read as an integer is rounded half to even, and read as text uses ".".
class TDbFieldView {
public:
  TDbFieldView(const std::string& name, const TDbValue& value) : pName(&name), pValue(&value) {}

  const std::string& FieldName() const { return *pName; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(*pValue); }
  std::string AsString() const;
  int AsInteger() const;
  std::int64_t AsInt64() const;
  double AsFloat() const;
  double AsDateTime() const { return AsFloat(); }  // TDateTime: days since 1899-12-30, as REAL
  bool AsBoolean() const;
  const TDbValue& Value() const { return *pValue; }
  // The stored text itself; null when the value is not text.
  const std::string* Text() const { return std::get_if<std::string>(pValue); }

private:
  const std::string* pName;
  const TDbValue* pValue;
};

// A field of the current row: a copy, still valid after Next; it reads as TDbFieldView.
class TDbField {
public:
  TDbField() = default;
  TDbField(std::string name, TDbValue value) : sName(std::move(name)), vValue(std::move(value)) {}

  operator TDbFieldView() const { return {sName, vValue}; }
  const std::string& FieldName() const { return sName; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(vValue); }
  std::string AsString() const { return TDbFieldView(*this).AsString(); }
  int AsInteger() const { return TDbFieldView(*this).AsInteger(); }
  std::int64_t AsInt64() const { return TDbFieldView(*this).AsInt64(); }
  double AsFloat() const { return TDbFieldView(*this).AsFloat(); }
  double AsDateTime() const { return AsFloat(); }  // TDateTime: days since 1899-12-30, as REAL
  bool AsBoolean() const { return TDbFieldView(*this).AsBoolean(); }
  const TDbValue& Value() const { return vValue; }

private:
  std::string sName;
  TDbValue vValue;
};

// One operation on a database: SQL text with :name parameters (names without regard to case),
// then Open (rows) or ExecSQL (changes). Every :name of the SQL must have a value, and every value
// set must be used by the SQL: a typo is an error, not a silent NULL.
class TDbQuery {
public:
  explicit TDbQuery(std::string connectionString, std::string sql = {});

  const std::string& ConnectionString() const { return sConnection; }
  const std::string& SQL() const { return sSQL; }
  // Replaces the text; closes the rows and clears the parameters.
  void SetSQL(std::string sql);

  // Parameter values; booleans bind as 1/0, TDateTime as its double.
  TDbQuery& SetParam(std::string_view name, const std::string& value);
  TDbQuery& SetParam(std::string_view name, std::string_view value);
  TDbQuery& SetParam(std::string_view name, const char* value);
  TDbQuery& SetParam(std::string_view name, bool value);
  TDbQuery& SetParam(std::string_view name, std::nullptr_t);
  TDbQuery& SetParam(std::string_view name, double value);
  TDbQuery& SetParamInt64(std::string_view name, std::int64_t value);
  // Any number of integers as one bound value: a JSON array text, read in SQL through
  // json_each(:name).
  TDbQuery& SetParamIntList(std::string_view name, const std::vector<int>& values);
  TDbQuery& SetParamDateTime(std::string_view name, double value) { return SetParam(name, value); }
  TDbQuery& SetParamNull(std::string_view name) { return SetParam(name, nullptr); }
  // A value of any kind, as read from a field (TDbField::Value) or handed over by a caller.
  TDbQuery& SetParamValue(std::string_view name, const TDbValue& value);
  template <std::integral T>
  requires(!std::same_as<T, bool>) TDbQuery& SetParam(std::string_view name, T value) {
    return SetParamInt64(name, static_cast<std::int64_t>(value));
  }
  template <std::floating_point T>
  requires(!std::same_as<T, double>) TDbQuery& SetParam(std::string_view name, T value) {
    return SetParam(name, static_cast<double>(value));
  }
  void ClearParams();

  // Compiles the statement now (it is kept by the connection and reused by every later run of
  // the same text); raises on a syntax error. Running without it compiles on first use.
  void Prepare();

  // Runs a SELECT and reads its rows; the first row is current (Eof when there is none).
  void Open();
  // The same read row by row, once, from first to last: each Next reads the next row from the
  // database into the one row the query keeps, so a list of tens of thousands of rows is not
  // copied whole before its records are made. First and RecordCount are Open's alone.
  void OpenForward();
  bool Active() const { return bOpen; }
  bool Eof() const;
  void Next();
  void First();
  void Close();
  std::size_t RecordCount() const;

  int FieldCount() const { return static_cast<int>(vColumns.size()); }
  std::string FieldName(int index) const;
  bool HasField(std::string_view name) const;
  // The named field of the current row; EDbMissingField when the result has no such column.
  TDbField FieldByName(std::string_view name) const;
  TDbField Field(int index) const;
  // The same without a copy (see TDbFieldView): what a record's load of every row reads.
  TDbFieldView FieldViewByName(std::string_view name) const;
  TDbFieldView FieldView(int index) const;

  // Runs an INSERT/UPDATE/DELETE (or any statement) and returns the rows it changed.
  std::int64_t ExecSQL();
  // Key of the row inserted by this query's last ExecSQL.
  std::int64_t LastInsertId() const { return iLastInsertId; }

  TDbQuery(const TDbQuery&) = delete;
  TDbQuery& operator=(const TDbQuery&) = delete;
  TDbQuery(TDbQuery&&) noexcept;
  TDbQuery& operator=(TDbQuery&&) noexcept;
  ~TDbQuery();

private:
  struct TForward;
  std::int64_t Run(bool keepRows);
  void SetColumns(std::vector<std::string> columns);
  void StepForward();
  int ColumnIndex(std::string_view name) const;
  // The value of that parameter, a new empty one when it has none yet.
  TDbValue& ParamSlot(std::string_view name);

  std::string sConnection;
  std::string sSQL;
  std::vector<std::pair<std::string, TDbValue>> vParams;  // lower-case name without ':'
  std::vector<std::string> vColumns;
  std::vector<std::string> vColumnKeys;  // lower case, for look-ups by name
  // Where the last look-up by name ended: a record reads its columns in the same order on every
  // row, so the next one is usually the next column.
  mutable std::size_t iColumnHint_ = 0;
  std::vector<std::size_t> vFirstOfKey_;  // for each column, the first one of its name
  std::vector<std::vector<TDbValue>> vRows;
  std::size_t iRow = 0;
  bool bOpen = false;
  bool bForward_ = false;               // opened by OpenForward
  std::unique_ptr<TForward> pForward_;  // its statement until the last row is read
  std::int64_t iLastInsertId = 0;
  std::size_t iNextParam_ = 0;          // the parameter after the one last set
  std::vector<std::size_t> vBindPlan_;  // for each :name of the statement, its index in vParams
  bool bBindPlan_ = false;
};

// A transaction on one database, rolled back when it ends without Commit. Transactions nest:
// an inner one is a savepoint, so rolling it back undoes only its own work and the outer one
// can still commit.
class TDbTransaction {
public:
  explicit TDbTransaction(const std::string& connectionString);
  ~TDbTransaction();
  TDbTransaction(const TDbTransaction&) = delete;
  TDbTransaction& operator=(const TDbTransaction&) = delete;

  void Commit();
  void Rollback();
  bool Active() const { return bActive; }

private:
  std::shared_ptr<detail::DbConnection> pConnection;  // the same connection until the end
  int iLevel = 0;
  bool bActive = false;
};

// A transaction for a loop of writes that goes on whatever one row's write answers: none when it
// cannot begin (sError then holds why), the statements then running each on their own.
std::optional<TDbTransaction> TryBeginTransaction(const std::string& connectionString, std::string& sError);

// Runs a script of several statements (schema files, RUNONCE.SQL); no parameters.
void ExecScript(const std::string& connectionString, const std::string& script);

// Creates a new database file from a schema script (an existing file is an error).
void CreateDatabase(const std::string& file, const std::string& schemaScript);

// Key of the last row inserted on that database's connection.
std::int64_t LastInsertId(const std::string& connectionString);

// True when the database has that table (name without regard to case).
bool TableExists(const std::string& connectionString, const std::string& table);

// Rebuilds the file compactly, in place and in one transaction: another connection (another
// program) that writes meanwhile waits for it, and a failure leaves the file as it was.
void CompactDatabase(const std::string& connectionString);

// Closes one kept connection, or all of them (tests, before their files are deleted). A query or
// transaction still holding a connection keeps it until it ends; the next use opens a new one.
void CloseDatabase(const std::string& connectionString);
void CloseAllDatabases();

}  // namespace tarnivo
