#pragma once
// The map page in the real browser for the benchmarks: its load awaited, a drawing asked from the
// event loop and followed until the page has run every part of it (the window's event loop probed
// meanwhile), a value read back, and what the browser's helper processes use beside this one.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "event_loop_probe.h"
#include "main/map/c_carto_gm.h"

namespace tarnivo::bench {

// Whether the page has loaded and run the scripts sent to it, waiting up to a minute for each.
inline bool WaitForMapPage(TFrmGMap& frame) {
  if (!frame.bInitialized) {
    QEventLoop loop;
    QObject::connect(&frame, &TFrmGMap::pageReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // A drawing asked before the load runs once the page is ready.
  QApplication::processEvents();
  if (frame.bInitialized && frame.PendingScripts() > 0) {
    QEventLoop loop;
    QObject::connect(&frame, &TFrmGMap::scriptsDone, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return frame.bInitialized;
}

// A script's value once the page has run it (the scripts sent before it first).
inline std::string ReadPage(TFrmGMap& frame, const std::string& sScript) {
  auto value = std::make_shared<std::string>();
  QEventLoop loop;
  frame.Evaluate(sScript, [value, pLoop = QPointer<QEventLoop>(&loop)](const std::string& s) {
    *value = s;
    if (pLoop) pLoop->quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return *value;
}

// The markers the page shows.
inline std::string PageMarkers(TFrmGMap& frame) { return ReadPage(frame, "String(tarnivoMapState().markers)"); }

// One drawing into the page, in ms: the longest stretch without the window's event loop running
// and when it began, the sending of the statements (the window painting meanwhile) and the whole
// drawing, from its asking to the page's last script run.
struct TPageDrawing {
  double dLongestStall = 0, dStallBegin = 0, dSend = 0, dDraw = 0;
  std::vector<test::TEventLoopProbe::TStretch> noted;  // the stretches of 200 ms or more
};

// Asks the drawing through send from the event loop, as a notice asks it, and waits until it is
// sent and the page has run every part of it: the page may run the first parts while the window
// paints between the next ones.
inline TPageDrawing DrawIntoThePage(TFrmGMap& frame, const std::function<void()>& send) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  TPageDrawing drawing;
  QEventLoop loop;
  bool bSent = false;
  QObject::connect(&frame, &TFrmGMap::scriptsDone, &loop, [&] {
    if (bSent) loop.quit();
  });
  const auto t0 = Clock::now();
  test::TEventLoopProbe probe;
  QTimer::singleShot(0, &frame, [&] {
    const auto tSend = Clock::now();
    send();
    drawing.dSend = ms(Clock::now() - tSend);
    bSent = true;
    if (frame.PendingScripts() == 0) loop.quit();
  });
  loop.exec();
  probe.Stop();
  drawing.dLongestStall = static_cast<double>(probe.LongestGap().count());
  drawing.dStallBegin = static_cast<double>(probe.Longest().begin.count());
  drawing.noted = probe.Noted();
  drawing.dDraw = ms(Clock::now() - t0);
  return drawing;
}

// Every process below this one (the browser's helpers, the page's renderer among them), with
// the numbers read from its /proc/<pid>/stat line after the command.
template <class Each>
void ForEachHelperProcess(Each each) {
  std::map<int, std::pair<int, std::string>> procs;  // pid -> (parent, the stat line's rest)
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* e = ::readdir(d)) {
      const int pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(f, line)) continue;
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      int ppid = 0;
      rest >> state >> ppid;
      std::string sRest;
      std::getline(rest, sRest);
      procs[pid] = {ppid, sRest};
    }
    ::closedir(d);
  }
  const int self = ::getpid();
  for (const auto& [pid, info] : procs) {
    for (int p = info.first; p > 1;) {
      if (p == self) {
        each(pid, info.second);
        break;
      }
      const auto it = procs.find(p);
      p = it == procs.end() ? 0 : it->second.first;
    }
  }
}

// The processor time (ms) used so far by the helper processes, which run beside this one.
inline double HelperProcessesCpuMs() {
  long ticks = 0;
  ForEachHelperProcess([&](int, const std::string& sStat) {
    // After the parent: pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime.
    std::istringstream rest(sStat);
    std::string field;
    for (int i = 0; i < 9; ++i) rest >> field;
    long utime = 0, stime = 0;
    rest >> utime >> stime;
    ticks += utime + stime;
  });
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The sum of the helper processes' peak resident memory (VmHWM), in bytes.
inline double HelperProcessesPeakBytes() {
  double dBytes = 0;
  ForEachHelperProcess([&](int pid, const std::string&) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
      if (line.rfind("VmHWM:", 0) == 0) dBytes += std::atof(line.c_str() + 6) * 1024;
  });
  return dBytes;
}

}  // namespace tarnivo::bench
