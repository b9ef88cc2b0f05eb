/*
 * Routes the program's user interface calls to an installed implementation, or to a headless one
 * when none is installed, and keeps the state behind progress reporting. The installed interface,
 * the hourglass depth and the progress sink are shared by the process, while the work tick target
 * and its re-entry flag belong to each thread. Long work reaches a window either through the
 * innermost TWorkTicks of its thread or through the registered sink, which is addressed on its
 * registering thread only.
 */
#include "platform/ui.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <utility>

#include "platform/date_time.h"

namespace tarnivo {

namespace {

class THeadlessWaitWindow : public TWaitWindow {
public:
  void SetMessage(const std::string&) override {}
  void SetMaximum(int) override {}
  void SetProgress(int) override {}
  void OfferCancel() override {}
  bool Cancelled() const override { return false; }
};

// Without a GUI nobody can answer: boxes are written to stderr and a confirmation answers No,
// so nothing irreversible happens on an unanswered question.
class THeadlessUserInterface : public TUserInterface {
public:
  bool MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) override {
    std::fprintf(stderr, "[%s] %s\n", sCaption.c_str(), sText.c_str());
    return kind != TMessageBoxKind::mbkConfirmation;
  }
  void SetHourglass(bool) override {}
  std::unique_ptr<TWaitWindow> CreateWaitWindow() override { return std::make_unique<THeadlessWaitWindow>(); }
  void ProcessMessages() override {}
  bool CallWaits(std::uint64_t) override { return false; }
  void CallEnds() override {}
};

THeadlessUserInterface& Headless() {
  // Built at the first call, so code that runs before main can already ask for an interface.
  static THeadlessUserInterface ui;
  return ui;
}

TUserInterface* gInstalled = nullptr;
std::string& Title() {
  static std::string title = "Tarnivo";
  return title;
}
int gHourglassDepth = 0;
TOptimProgressSink* gProgressSink = nullptr;
thread_local TWorkTicks* gWorkTicks = nullptr;
thread_local bool gInWorkTick = false;
std::thread::id gProgressThread;

}  // namespace

TUserInterface& UserInterface() { return gInstalled ? *gInstalled : Headless(); }

TUserInterface* SetUserInterface(TUserInterface* ui) {
  TUserInterface* previous = gInstalled;
  gInstalled = ui;
  return previous;
}

std::string ApplicationTitle() { return Title(); }
void SetApplicationTitle(const std::string& sTitle) { Title() = sTitle; }

bool ShowMessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) {
  return UserInterface().MessageBox(kind, sCaption, sText);
}

void ShowMessage(const std::string& sText) { ShowMessageBox(TMessageBoxKind::mbkPlain, ApplicationTitle(), sText); }

void ProcessMessages() { UserInterface().ProcessMessages(); }

bool CallWaits(std::uint64_t iWaitedMs) { return UserInterface().CallWaits(iWaitedMs); }

void CallEnds() { UserInterface().CallEnds(); }

THourglass::THourglass() {
  // Only the change from 0 to 1 reaches the interface: with two nested guards the depth goes 1, 2,
  // 1, 0 and the cursor is set once and reset once.
  if (gHourglassDepth++ == 0) UserInterface().SetHourglass(true);
}

THourglass::~THourglass() {
  if (--gHourglassDepth == 0) UserInterface().SetHourglass(false);
}

TWorkTicks::TWorkTicks(std::function<void()> onTick, bool bInStatements)
    : onTick_(std::move(onTick)), bInStatements_(bInStatements), previous_(gWorkTicks) {
  // The newest object becomes the thread's target and remembers the one it hides, so these objects
  // must end in reverse order of creation, on the thread that made them.
  gWorkTicks = this;
}

TWorkTicks::~TWorkTicks() { gWorkTicks = previous_; }

void WorkTick() noexcept {
  // The flag stops recursion when onTick_ itself reaches code that ticks. An empty onTick_ also
  // ends here, since calling it would throw out of a noexcept function and terminate the program.
  if (!gWorkTicks || gInWorkTick || !gWorkTicks->onTick_) return;
  gInWorkTick = true;
  gWorkTicks->onTick_();
  gInWorkTick = false;
}

void WorkTickInStatement() noexcept {
  if (gWorkTicks && gWorkTicks->bInStatements_) WorkTick();
}

void WorkBeside(const std::function<void()>& work) {
  if (!gWorkTicks) return work();
  // The tick target is thread-local, so ticks made inside work find none on the new thread; onTick
  // runs on the calling thread alone, about every 10 ms.
  std::future<void> done = std::async(std::launch::async, work);
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) WorkTick();
  // Rethrows here whatever exception work ended with.
  done.get();
}

bool TRepaintBudget::DueAt(int iShown) {
  const std::uint64_t iNow = GetTickCount64();
  // After 42 was painted at 1000 ms, 42 at 1030 is refused, while 43 at 1030 or 42 at 1050 is
  // painted. The first call is always due.
  if (bPainted_ && iShown == iShown_ && iNow - iLastMs_ < kIntervalMs) return false;
  bPainted_ = true;
  iShown_ = iShown;
  iLastMs_ = iNow;
  return true;
}

bool TRepaintBudget::Due(int iValue, int iMaximum) {
  // Widened before multiplying: 30000000 of 40000000 passes through 3000000000, too large for a
  // 32-bit int, and gives 75.
  return DueAt(iMaximum > 0 ? static_cast<int>(static_cast<long long>(iValue) * 100 / iMaximum) : 0);
}

void RegisterOptimProgressSink(TOptimProgressSink* sink) {
  gProgressSink = sink;
  // The registering thread becomes the only one served, so a window must register from its own
  // thread.
  gProgressThread = std::this_thread::get_id();
}

void UnregisterOptimProgressSink(TOptimProgressSink* sink) {
  // A sink that closes after another has replaced it leaves the newer one registered.
  if (gProgressSink == sink) gProgressSink = nullptr;
}

TOptimProgressSink* OptimProgressSink() { return gProgressSink; }

bool SendOptimProgress(int iPhase, int iPercent) {
  // A window is told from its own thread only: an optimiser running elsewhere (a loopback peer
  // in the same process) must not paint it while the window's thread runs its events.
  if (!gProgressSink || std::this_thread::get_id() != gProgressThread) return false;
  gProgressSink->OptimProgress(iPhase, iPercent);
  return true;
}

bool OptimCancelled() {
  return gProgressSink && std::this_thread::get_id() == gProgressThread && gProgressSink->OptimCancelled();
}

}  // namespace tarnivo
