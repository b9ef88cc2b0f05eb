#pragma once
// How often the window's event loop runs while the thread is held: an event the probe posts to
// itself and posts again each time it arrives, so that it arrives once in every pass of the loop
// (events posted while the posted ones are handled wait for the next pass). A stretch is the time
// between two arrivals; the first begins when the probe is made and the last ends at Stop, so a
// block before the loop first runs, or after it last ran, counts as well. The longest stretch is
// the longest the loop went without running. Window tests and benchmarks make one just before the
// click and stop it once the result shows.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tarnivo::test {

class TEventLoopProbe : public QObject {
public:
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::milliseconds;

  // A stretch without the loop: when it began (since the probe was made) and how long it lasted.
  struct TStretch {
    Ms begin{0};
    Ms length{0};
  };

  // Stretches of at least iNotedMs are kept (Noted), to say where the window went unanswered.
  explicit TEventLoopProbe(int iNotedMs = 200) : threshold_(iNotedMs), start_(Clock::now()), last_(start_) { Post(); }

  // Run on each arrival with the time since the probe began; it may act as the user would.
  std::function<void(Ms)> onRun;

  int Runs() const { return iRuns_; }
  Ms LongestGap() const { return longest_.length; }
  TStretch Longest() const { return longest_; }
  const std::vector<TStretch>& Noted() const { return noted_; }
  // Ends the last stretch: from now on the probe neither posts nor measures.
  void Stop() {
    if (bStopped_) return;
    Close(Clock::now());
    bStopped_ = true;
  }

protected:
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    if (bStopped_) return true;
    const Clock::time_point now = Clock::now();
    ++iRuns_;
    Close(now);
    if (onRun) onRun(Since(now));
    Post();
    return true;
  }

private:
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  void Post() { QCoreApplication::postEvent(this, new QEvent(Type())); }
  Ms Since(Clock::time_point t) const { return std::chrono::duration_cast<Ms>(t - start_); }
  void Close(Clock::time_point now) {
    const TStretch s{Since(last_), std::chrono::duration_cast<Ms>(now - last_)};
    if (s.length > longest_.length) longest_ = s;
    if (s.length >= threshold_) noted_.push_back(s);
    last_ = now;
  }

  Ms threshold_;
  Clock::time_point start_, last_;
  int iRuns_ = 0;
  TStretch longest_;
  std::vector<TStretch> noted_;
  bool bStopped_ = false;
};

}  // namespace tarnivo::test
