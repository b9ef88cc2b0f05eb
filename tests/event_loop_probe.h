#pragma once
// How often the window's event loop runs while the thread is held: an event the probe posts to
// itself and posts again each time it arrives, so that it arrives once in every pass of the loop
// (events posted while the posted ones are handled wait for the next pass). The longest time
// between two arrivals is the longest the loop went without running.
#include <algorithm>
#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tarnivo::test {

class TEventLoopProbe : public QObject {
public:
  using Clock = std::chrono::steady_clock;

  TEventLoopProbe() : start_(Clock::now()) { Post(); }

  // Run on each arrival with the time since the probe began; it may act as the user would.
  std::function<void(std::chrono::milliseconds)> onRun;

  int Runs() const { return iRuns_; }
  std::chrono::milliseconds LongestGap() const { return longest_; }
  // From now on the probe neither posts nor measures.
  void Stop() { bStopped_ = true; }

protected:
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    if (bStopped_) return true;
    const Clock::time_point now = Clock::now();
    if (iRuns_++ > 0) longest_ = std::max(longest_, std::chrono::duration_cast<std::chrono::milliseconds>(now - last_));
    last_ = now;
    if (onRun) onRun(std::chrono::duration_cast<std::chrono::milliseconds>(now - start_));
    Post();
    return true;
  }

private:
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  void Post() { QCoreApplication::postEvent(this, new QEvent(Type())); }

  Clock::time_point start_, last_;
  int iRuns_ = 0;
  std::chrono::milliseconds longest_{0};
  bool bStopped_ = false;
};

}  // namespace tarnivo::test
