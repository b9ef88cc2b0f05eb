#pragma once
// What the planning records' units share to run their queries: the column tables that tie a
// record's properties to the columns and parameter names of its row, so that loading, binding and
// the statement texts come from one list, and the logged runs of their reads and writes. (The
// owning list and the database handle, which the records' headers name, have headers of their
// own.)
#include <cstddef>
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Commun/log_type.h"
#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_log.h"
#include "planning/u_planif_basis_string10.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/unicode_text.h"
#include "platform/write_result.h"

namespace tarnivo {

namespace planif_fields {

// Runs a database operation; an exception becomes an error row in db (error id 0, the level
// given, the prefix then the message) and a failed result that carries its cause and message.
template <class F>
TWriteResult RunLoggedWrite(const TPlanifDb& db, int iLevel, std::string_view sPrefix, F&& write) {
  try {
    write();
    return {};
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, iLevel, std::string(sPrefix) + e.what());
    return TWriteResult::Failed(e);
  }
}
// The same answering true or false, the failure's message in *sWhy when asked for (the caller
// says why without reading the log back).
template <class F>
bool RunLogged(const TPlanifDb& db, int iLevel, std::string_view sPrefix, F&& write, std::string* sWhy = nullptr) {
  const TWriteResult written = RunLoggedWrite(db, iLevel, sPrefix, std::forward<F>(write));
  if (!written && sWhy) *sWhy = written.Message();
  return written.Done();
}

// Reads a record from the current row of q: true when it is read whole; false when a column is
// missing (an older table: the properties read before it stay, and nothing is logged); false
// with an error row "<routine>/ERROR: <message>" in q's database for any other failure.
template <class F>
bool ReadLogged(const TDbQuery& q, std::string_view sRoutine, F&& read) {
  try {
    read();
    return true;
  } catch (const EDbMissingField&) {
    return false;
  } catch (const std::exception& e) {
    WriteLogToDB(q.ConnectionString(), tlError, 0, 1, std::string(sRoutine) + "/ERROR: " + e.what());
    return false;
  }
}

enum class TTextRead {
  Trim,         // surrounding blanks removed
  AsStored,     // exactly as in the row
  TrimUnquote,  // trimmed, then every ' and then every " replaced by a blank
};

template <class R>
struct TColumn {
  using Field = std::variant<int R::*, double R::*, std::string R::*, TString10 R::*>;
  const char* sColumn;
  const char* sParam;
  Field field;
  TTextRead read = TTextRead::Trim;
  bool bKey = false;                // left out of the SET list of an update
  void (*afterRead)(R&) = nullptr;  // runs once the column has been read
  // Non-zero for a double stored as a whole number of 1/iScale (ties to even).
  std::int64_t iScale = 0;
  // Characters of a text kept when it is written, a longer one ending in "…"; 0: the whole text.
  std::size_t iMaxLength = 0;
  // Non-zero: the column belongs to that optional group of consecutive columns, which older
  // databases lack as a whole: when one of its columns is missing, none of them is read.
  unsigned iGroup = 0;
};

// The bit of an optional group in the answer of ReadColumns.
constexpr unsigned GroupBit(unsigned iGroup) { return 1u << iGroup; }

// A visit window that can't be kept is widened: no negative start, and a latest start that is
// not after the earliest becomes the end of the day (or the earliest start itself past it).
template <class R>
void WidenVisitWindow(R& r) {
  if (r.iBeginSooner < 0) r.iBeginSooner = 0;
  if (r.iBeginSooner >= r.iBeginLater) r.iBeginLater = std::max(r.iBeginSooner, 1440);
}

inline std::string ReadText(TDbFieldView f, TTextRead read) {
  switch (read) {
    case TTextRead::AsStored: return f.AsString();
    case TTextRead::TrimUnquote: return StringReplace(StringReplace(Trim(f.AsString()), "'", " "), "\"", " ");
    case TTextRead::Trim: break;
  }
  // Trimmed from the stored text itself: one copy, not two.
  if (const std::string* t = f.Text()) return Trim(*t);
  return Trim(f.AsString());
}

template <class R>
void ReadColumn(R& r, const TColumn<R>& c, TDbFieldView f) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(r.*member)>;
        if constexpr (std::is_same_v<T, int>)
          r.*member = f.AsInteger();
        else if constexpr (std::is_same_v<T, double>)
          r.*member = c.iScale ? static_cast<double>(f.AsInt64()) / static_cast<double>(c.iScale) : f.AsFloat();
        else
          r.*member = ReadText(f, c.read);
      },
      c.field);
  if (c.afterRead) c.afterRead(r);
}

// Reads the columns in table order; the first missing or unreadable one raises, leaving the
// properties read before it with their new values. An optional group that lacks a column is
// passed over whole, its properties unchanged; the answer has the GroupBit of each such group.
template <class R, std::size_t N>
unsigned ReadColumns(R& r, const TColumn<R> (&table)[N], const TDbQuery& q) {
  unsigned missing = 0;
  std::vector<TDbFieldView> group;
  for (std::size_t i = 0; i < N;) {
    const TColumn<R>& c = table[i];
    if (c.iGroup == 0) {
      ReadColumn(r, c, q.FieldViewByName(c.sColumn));
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < N && table[end].iGroup == c.iGroup) ++end;
    // Every column of the group is looked up before any is read: all or none.
    group.clear();
    try {
      for (std::size_t k = i; k < end; ++k) group.push_back(q.FieldViewByName(table[k].sColumn));
    } catch (const EDbMissingField&) {
      missing |= GroupBit(c.iGroup);
      i = end;
      continue;
    }
    for (std::size_t k = i; k < end; ++k) ReadColumn(r, table[k], group[k - i]);
    i = end;
  }
  return missing;
}

// What reading an empty row gives: every column 0 or empty, the read hooks still applied.
template <class R, std::size_t N>
void ReadEmptyRow(R& r, const TColumn<R> (&table)[N]) {
  for (const auto& c : table) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          r.*member = T{};
        },
        c.field);
    if (c.afterRead) c.afterRead(r);
  }
}

// Binds one column of the table.
template <class R>
void BindColumn(const R& r, const TColumn<R>& c, TDbQuery& q) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(r.*member)>;
        if constexpr (std::is_same_v<T, TString10>)
          q.SetParam(c.sParam, (r.*member).str());
        else if constexpr (std::is_same_v<T, std::string>)
          q.SetParam(c.sParam, c.iMaxLength ? Utf8LeftMarked(r.*member, c.iMaxLength) : r.*member);
        else if constexpr (std::is_same_v<T, double>)
          c.iScale ? q.SetParamInt64(c.sParam, Round(r.*member * static_cast<double>(c.iScale)))
                   : q.SetParam(c.sParam, r.*member);
        else
          q.SetParam(c.sParam, r.*member);
      },
      c.field);
}

// Binds every column of the table whose parameter is not skipped.
template <class R, std::size_t N>
void BindColumns(const R& r, const TColumn<R> (&table)[N], TDbQuery& q, std::string_view sSkipParam = {}) {
  for (const auto& c : table)
    if (sSkipParam.empty() || sSkipParam != c.sParam) BindColumn(r, c, q);
}

// The columns whose parameters are listed.
using TParamNames = std::span<const std::string_view>;
template <class R>
bool Listed(const TColumn<R>& c, TParamNames params) {
  return std::find(params.begin(), params.end(), c.sParam) != params.end();
}

// The columns of the table whose parameters are listed, found once for every row bound.
template <class R, std::size_t N>
std::bitset<N> ColumnsListed(const TColumn<R> (&table)[N], TParamNames params) {
  std::bitset<N> listed;
  for (std::size_t i = 0; i < N; ++i) listed[i] = Listed(table[i], params);
  return listed;
}

// Binds the columns of ColumnsListed.
template <class R, std::size_t N>
void BindColumnsOf(const R& r, const TColumn<R> (&table)[N], TDbQuery& q, const std::bitset<N>& listed) {
  for (std::size_t i = 0; i < N; ++i)
    if (listed[i]) BindColumn(r, table[i], q);
}

// A column that a statement carries beside the record's own: its name and parameter.
struct TExtraColumn {
  const char* sColumn;
  const char* sParam;
};

// "INSERT INTO <table>(A, B) VALUES(:a, :b)" over the columns but the one of sSkipParam (the key
// that the database numbers), then the extra ones.
template <class R, std::size_t N>
std::string InsertSQL(std::string_view sTable, const TColumn<R> (&table)[N], std::string_view sSkipParam = {},
                      std::initializer_list<TExtraColumn> extra = {}) {
  std::string cols, params;
  auto add = [&](const char* sColumn, const char* sParam) {
    if (!cols.empty()) {
      cols += ", ";
      params += ", ";
    }
    cols += sColumn;
    params += std::string(":") + sParam;
  };
  for (const auto& c : table)
    if (sSkipParam.empty() || sSkipParam != c.sParam) add(c.sColumn, c.sParam);
  for (const TExtraColumn& c : extra) add(c.sColumn, c.sParam);
  return "INSERT INTO " + std::string(sTable) + "(" + cols + ") VALUES(" + params + ")";
}

// "UPDATE <table> SET A=:a, B=:b WHERE <where>" over the columns that are not keys and, when
// some are listed, whose parameters are listed.
template <class R, std::size_t N>
std::string UpdateSQL(std::string_view sTable, const TColumn<R> (&table)[N], std::string_view sWhere,
                      TParamNames only = {}) {
  std::string sets;
  for (const auto& c : table) {
    if (c.bKey || (!only.empty() && !Listed(c, only))) continue;
    if (!sets.empty()) sets += ", ";
    sets += std::string(c.sColumn) + "=:" + c.sParam;
  }
  return "UPDATE " + std::string(sTable) + " SET " + sets + " WHERE " + std::string(sWhere);
}

}  // namespace planif_fields
}  // namespace tarnivo
