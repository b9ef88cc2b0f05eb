#pragma once
// Runs a cleanup when the scope ends, on every way out: one place says what the scope undoes,
// instead of a catch-all that repeats it before rethrowing.
#include <exception>
#include <utility>

namespace tarnivo {

template <class TCleanup>
class [[nodiscard]] TScopeExit {
public:
  explicit TScopeExit(TCleanup cleanup) : cleanup_(std::move(cleanup)), iUncaught_(std::uncaught_exceptions()) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  // A cleanup that raises on a normal way out raises from here; while another exception leaves
  // the scope, that first exception is the one that carries the cause, and the cleanup's is
  // dropped so that the unwinding does not end the program.
  ~TScopeExit() noexcept(false) {
    if (!bActive_) return;
    if (std::uncaught_exceptions() > iUncaught_) {
      try {
        cleanup_();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the exception in flight is the one reported
      }
    } else {
      cleanup_();
    }
  }

  // For a cleanup that undoes a failed attempt: once the attempt succeeded, nothing is undone.
  void Dismiss() noexcept { bActive_ = false; }

private:
  TCleanup cleanup_;
  int iUncaught_;
  bool bActive_ = true;
};

}  // namespace tarnivo
