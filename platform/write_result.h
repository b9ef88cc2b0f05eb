#pragma once
// What a write answers to the command that reports it, apart from the checks of platform/db_health.h
// and the query machinery, so that a header naming it carries neither.
#include <exception>
#include <string>
#include <utility>

namespace tarnivo {

// What a write returns to the command that reports it: done, or failed with the cause its failure
// carried, in the user's words with the file's name (empty when the failure was not the database
// file's: the SQL's own, a value refused). The cause travels with the failure, never beside it,
// so that a box only ever tells the cause of its own command's write.
class [[nodiscard]] TWriteResult {
public:
  TWriteResult() = default;  // done
  static TWriteResult Failed(const std::exception& e);
  static TWriteResult Failed(std::string sCause = {}) { return TWriteResult(false, std::move(sCause)); }
  // What a box adds after its own text for that failure: the cause in the user's words, or the
  // failure's own message when it was not the database file's.
  static std::string Detail(const std::exception& e);

  bool Done() const { return bDone_; }
  explicit operator bool() const { return bDone_; }
  const std::string& Cause() const { return sCause_; }
  // The failure's own message (SQLite's words and the statement), for the log and the reports
  // that quote it; empty when done.
  const std::string& Message() const { return sMessage_; }

private:
  TWriteResult(bool bDone, std::string sCause, std::string sMessage = {})
      : bDone_(bDone), sCause_(std::move(sCause)), sMessage_(std::move(sMessage)) {}
  bool bDone_ = true;
  std::string sCause_, sMessage_;
};

}  // namespace tarnivo
