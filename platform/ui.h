#pragma once
// What the core asks of the user interface: message boxes, the hourglass cursor, the wait window,
// the optimisation progress sink, the event pump and the repaint while a service call waits. The GUI installs its Qt
// implementation at start; without one, a headless default answers (boxes go to stderr, confirmations answer No). Tests
// install the recording fake of tests/fakes/ui_fake.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tarnivo {

enum class TMessageBoxKind {
  mbkError,         // OK button
  mbkInformation,   // OK button
  mbkConfirmation,  // Yes and No buttons
  mbkPlain,         // OK button, captioned with the application title alone
};

// The wait window shown during long loops: caption "Traitement en cours", a message label
// ("Veuillez patienter..." at first) and a progress bar. It is shown when created and closed
// when destroyed.
class TWaitWindow {
public:
  virtual ~TWaitWindow() = default;
  virtual void SetMessage(const std::string& sMessage) = 0;
  virtual void SetMaximum(int iMaximum) = 0;
  // Moves the bar. Every window paints within the call when its TRepaintBudget says so (their
  // pending events handled as while a call waits: no command, timer or input but a cancel
  // window's): the loop holds the thread, so nothing else paints them, and painting at every
  // call would cost more than the work reported. Loops call it once per unit of work (a step, a
  // row), also with an unchanged value, so that the windows keep painting while they run.
  virtual void SetProgress(int iValue) = 0;
  // Offers "Annuler" in a loop of service calls: once the user gives it, the call waiting ends
  // cancelled (CallWaits answers true while the window shows) and Cancelled answers true, so that
  // the loop stops before its next unit.
  virtual void OfferCancel() = 0;
  virtual bool Cancelled() const = 0;
};

// When a progress window repaints during a loop that holds the thread: at once when what it
// shows changes (the percentage of a bar), otherwise once kIntervalMs has passed since its last
// repaint. A loop that reports at least every 50 ms thus keeps its window repainting at least
// every 100 ms, at the cost of about one repaint per percent and 20 a second, however many units
// of work it reports. Time comes from GetTickCount64.
class TRepaintBudget {
public:
  static constexpr std::uint64_t kIntervalMs = 50;

  // True when the window repaints now to show iShown (and counts it as painted).
  bool DueAt(int iShown);
  // DueAt the whole percentage of iValue out of iMaximum (0 without a maximum).
  bool Due(int iValue, int iMaximum);

private:
  bool bPainted_ = false;
  int iShown_ = 0;
  std::uint64_t iLastMs_ = 0;
};

inline constexpr const char* kWaitWindowCaption = "Traitement en cours";
inline constexpr const char* kWaitWindowMessage = "Veuillez patienter...";

class TUserInterface {
public:
  virtual ~TUserInterface() = default;
  // A modal box without an icon, showing sText as plain text (never as markup). Answers true for
  // OK or Yes.
  virtual bool MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) = 0;
  // Called when the first hourglass guard starts (true) and when the last one ends (false).
  virtual void SetHourglass(bool bOn) = 0;
  virtual std::unique_ptr<TWaitWindow> CreateWaitWindow() = 0;
  // Handles pending events, then returns.
  virtual void ProcessMessages() = 0;
  // A service call waits for its peer (platform/http): called on the thread that made it about
  // every kCallWaitIntervalMs, iWaitedMs after the call began. Repaints the windows and lets in the
  // click on a progress window's "Annuler", nothing else: no command, timer or other user input
  // runs meanwhile. True once the user has cancelled: the call then ends with nothing of its
  // answer.
  virtual bool CallWaits(std::uint64_t iWaitedMs) = 0;
  // The call CallWaits was told of has ended (whatever its outcome).
  virtual void CallEnds() = 0;
};

inline constexpr std::uint64_t kCallWaitIntervalMs = 50;

// The installed interface, or the headless default.
TUserInterface& UserInterface();
// Installs ui (not owned; it must outlive its installation); nullptr returns to the headless
// default. Answers the previously installed interface (nullptr for the default).
TUserInterface* SetUserInterface(TUserInterface* ui);

// The application's title, the caption of plain boxes and the start of the others' ("Tarnivo").
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& sTitle);

// A box through the installed interface. Answers true for OK or Yes.
bool ShowMessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText);
// A plain box captioned with the application title and an OK button.
void ShowMessage(const std::string& sText);

void ProcessMessages();
// Through the installed interface.
bool CallWaits(std::uint64_t iWaitedMs);
void CallEnds();

inline std::unique_ptr<TWaitWindow> CreateWaitWindow() { return UserInterface().CreateWaitWindow(); }

// Shows the hourglass for its lifetime. Guards nest: the cursor comes back when the outermost
// one ends, also when an exception leaves the scope.
class THourglass {
public:
  THourglass();
  ~THourglass();
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// Work of this layer that runs long in one call and has no window to report to (a walk over many
// rows, a file copy, a record of the SOAP codec) calls WorkTick every so often: while a TWorkTicks
// lives on the thread, its onTick runs then (it moves a progress window, which lets the windows
// paint). onTick must not throw (it may run inside SQLite's C code). Ticks do not nest: one that
// comes while onTick runs is passed over. SQLite's own statements tick (WorkTickInStatement) only
// for a TWorkTicks made bInStatements, where nothing the windows may run meanwhile uses a database:
// a statement's progress is no place for another (the close's maintenance).
class TWorkTicks {
public:
  explicit TWorkTicks(std::function<void()> onTick, bool bInStatements = false);
  ~TWorkTicks();
  TWorkTicks(const TWorkTicks&) = delete;
  TWorkTicks& operator=(const TWorkTicks&) = delete;

private:
  std::function<void()> onTick_;
  bool bInStatements_;
  TWorkTicks* previous_;
  friend void WorkTick() noexcept;
  friend void WorkTickInStatement() noexcept;
};
void WorkTick() noexcept;
void WorkTickInStatement() noexcept;

// Pure computation over values that runs long in one call out of this layer's reach (the parse of
// a large answer): while a TWorkTicks lives on the thread, work runs on a thread of its own and this
// one ticks until it ends; without one it runs here. work touches no window or global, and a
// database only through a connection it opens itself; its exception comes out here.
void WorkBeside(const std::function<void()>& work);

// Receiver of the optimisers' progress: phase 1..7 and percent 0..100 within the phase. The
// progress window registers itself while it is open and unregisters before it goes away.
class TOptimProgressSink {
public:
  virtual ~TOptimProgressSink() = default;
  // Called synchronously; returns once the progress is shown.
  virtual void OptimProgress(int iPhase, int iPercent) = 0;
  // Whether the user has given the window's "Annuler": the work it shows stops and stores nothing.
  virtual bool OptimCancelled() const { return false; }
};

// The last registered sink receives the progress (not owned).
void RegisterOptimProgressSink(TOptimProgressSink* sink);
// Clears the target when sink is the registered one, so nothing is sent to a closed window.
void UnregisterOptimProgressSink(TOptimProgressSink* sink);
TOptimProgressSink* OptimProgressSink();
// Delivers to the registered sink; false when none is registered.
bool SendOptimProgress(int iPhase, int iPercent);
// Whether the registered sink has been cancelled (false without one, or off its thread).
bool OptimCancelled();

}  // namespace tarnivo
