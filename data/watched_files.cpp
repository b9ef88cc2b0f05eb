/*
 * Keeps what was done with a file in a TBWATCHEDFILE row found by file name and content hash. The
 * Record functions flatten their lists into texts, rows parted by LF and cells by TAB, and the
 * Find functions split them back. Step files and deletion files share the columns and no column
 * says which kind a row is, so it must be read by the Find that matches its Record. No function
 * here opens a transaction: that is the caller's part.
 */
#include "data/watched_files.h"

#include <cstdint>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Fields of a stored line never hold a TAB or a line break.
std::string Flat(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

std::vector<std::string> SplitOn(const std::string& s, char c) {
  std::vector<std::string> parts;
  // An empty list is stored as an empty text, so it must come back as no parts, not as one blank
  // part.
  if (s.empty()) return parts;
  std::size_t iFrom = 0;
  for (std::size_t i = s.find(c); i != std::string::npos; i = s.find(c, iFrom)) {
    parts.push_back(s.substr(iFrom, i - iFrom));
    iFrom = i + 1;
  }
  parts.push_back(s.substr(iFrom));
  return parts;
}

// "a<TAB>b" per entry, the entries joined by LF; an empty list is an empty text.
template <typename F>
std::string Rows(std::size_t n, F pair) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    const auto [a, b] = pair(i);
    s += (i ? "\n" : "") + Flat(a) + "\t" + Flat(b);
  }
  return s;
}

std::pair<std::string, std::string> Cells(const std::string& sRow) {
  const std::size_t i = sRow.find('\t');
  return i == std::string::npos ? std::pair{sRow, std::string()} : std::pair{sRow.substr(0, i), sRow.substr(i + 1)};
}

// The row of that name and content, current in q; false when there is none.
bool OpenRow(TDbQuery& q, const std::string& sName, const std::string& sHash) {
  q.SetSQL("SELECT * FROM TBWATCHEDFILE WHERE WFNAME=:n AND WFHASH=:h");
  q.SetParam("n", sName).SetParam("h", sHash).Open();
  return !q.Eof();
}

}  // namespace

// The LF added after each line keeps the line bounds in the hash: the one line "ab" and the two
// lines "a" and "b" differ. Changing the computation makes the Find functions miss rows already
// stored.
std::string WatchedFileHash(const std::vector<std::string>& lines) {
  std::uint64_t h = 14695981039346656037ull;
  // Taking the byte as unsigned keeps 0xE9 at 233; as a negative char it would also flip the upper
  // bits of h, and the hash would depend on the platform.
  const auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (const std::string& sLine : lines) {
    for (const char c : sLine) add(static_cast<unsigned char>(c));
    add('\n');
  }
  return fmt::format("{:016x}", h);
}

void RecordWatchedFile(const std::string& sName, const std::string& sHash, const TWatchedFileRecord& r,
                       const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "INSERT OR REPLACE INTO TBWATCHEDFILE (WFNAME, WFHASH, WFTICKETID, WFFIRSTDAY, WFLASTDAY, WFLINES, "
             "WFPAIRS, WFOPTIMISED, WFDATE) VALUES (:n, :h, :t, :f, :l, :lines, :pairs, :o, :d)");
  // Ids 12 and -1 with the single note "ok" give the rows "12", TAB, "ok" and "-1", TAB: a missing
  // note is written empty, so aNotes may be shorter than aIds.
  const std::string sLines = Rows(r.aIds.size(), [&r](std::size_t i) {
    return std::pair{IntToStr(r.aIds[i]), i < r.aNotes.size() ? r.aNotes[i] : std::string()};
  });
  const std::string sPairs = Rows(r.aPairs.size(), [&r](std::size_t i) { return r.aPairs[i]; });
  q.SetParam("n", sName).SetParam("h", sHash).SetParam("t", r.iTicketId).SetParam("f", r.iFirstDay);
  q.SetParam("l", r.iLastDay).SetParam("lines", sLines).SetParam("pairs", sPairs).SetParam("o", r.bOptimised ? 1 : 0);
  q.SetParamDateTime("d", Now()).ExecSQL();
}

std::optional<TWatchedFileRecord> FindWatchedFile(const std::string& sName, const std::string& sHash,
                                                  const TPlanifDb& db) {
  TDbQuery q(db.sConnection);
  if (!OpenRow(q, sName, sHash)) return std::nullopt;
  TWatchedFileRecord r;
  r.iTicketId = q.FieldByName("WFTICKETID").AsInteger();
  r.iFirstDay = q.FieldByName("WFFIRSTDAY").AsInteger();
  r.iLastDay = q.FieldByName("WFLASTDAY").AsInteger();
  r.bOptimised = q.FieldByName("WFOPTIMISED").AsInteger() != 0;
  for (const std::string& sRow : SplitOn(q.FieldByName("WFLINES").AsString(), '\n')) {
    const auto [sId, sNote] = Cells(sRow);
    // An id that is not a number reads as -1, the value for no step; pushing id and note together
    // keeps both lists the same length.
    r.aIds.push_back(StrToIntDef(sId, -1));
    r.aNotes.push_back(sNote);
  }
  for (const std::string& sRow : SplitOn(q.FieldByName("WFPAIRS").AsString(), '\n')) r.aPairs.push_back(Cells(sRow));
  return r;
}

// Sets the flag alone and leaves the rest of the row; with no row of that key the statement
// changes nothing.
void MarkWatchedFileOptimised(const std::string& sName, const std::string& sHash, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "UPDATE TBWATCHEDFILE SET WFOPTIMISED=1 WHERE WFNAME=:n AND WFHASH=:h");
  q.SetParam("n", sName).SetParam("h", sHash).ExecSQL();
}

// Removes the row whichever kind of file it records; from then on neither Find answers for that
// name and content.
void ForgetWatchedFile(const std::string& sName, const std::string& sHash, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "DELETE FROM TBWATCHEDFILE WHERE WFNAME=:n AND WFHASH=:h");
  q.SetParam("n", sName).SetParam("h", sHash).ExecSQL();
}

// In the step files' table: WFLINES per data line its cells joined by TAB, WFPAIRS the orders,
// WFOPTIMISED the cancellations sent.
void RecordWatchedDeletion(const std::string& sName, const std::string& sHash, const TWatchedDeletion& d,
                           const TPlanifDb& db) {
  std::string sLines;
  // The LF goes before each line but the first, even when a line has no cells, so that the rows
  // keep the order of the data lines.
  for (std::size_t i = 0; i < d.aAnswers.size(); ++i) {
    sLines += i ? "\n" : "";
    for (std::size_t j = 0; j < d.aAnswers[i].size(); ++j) sLines += (j ? "\t" : "") + Flat(d.aAnswers[i][j]);
  }
  std::string sOrders;
  for (std::size_t i = 0; i < d.aOrders.size(); ++i) sOrders += (i ? "\n" : "") + Flat(d.aOrders[i]);
  // The two day columns are left out, and FindWatchedDeletion does not read them.
  TDbQuery q(db.sConnection,
             "INSERT OR REPLACE INTO TBWATCHEDFILE (WFNAME, WFHASH, WFTICKETID, WFLINES, WFPAIRS, WFOPTIMISED, WFDATE) "
             "VALUES (:n, :h, :t, :lines, :orders, :o, :d)");
  q.SetParam("n", sName).SetParam("h", sHash).SetParam("t", d.iTicketId).SetParam("lines", sLines);
  q.SetParam("orders", sOrders).SetParam("o", d.bCancelled ? 1 : 0).SetParamDateTime("d", Now()).ExecSQL();
}

std::optional<TWatchedDeletion> FindWatchedDeletion(const std::string& sName, const std::string& sHash,
                                                    const TPlanifDb& db) {
  TDbQuery q(db.sConnection);
  if (!OpenRow(q, sName, sHash)) return std::nullopt;
  TWatchedDeletion d;
  d.iTicketId = q.FieldByName("WFTICKETID").AsInteger();
  d.bCancelled = q.FieldByName("WFOPTIMISED").AsInteger() != 0;
  for (const std::string& sRow : SplitOn(q.FieldByName("WFLINES").AsString(), '\n'))
    d.aAnswers.push_back(SplitOn(sRow, '\t'));
  d.aOrders = SplitOn(q.FieldByName("WFPAIRS").AsString(), '\n');
  return d;
}

}  // namespace tarnivo
