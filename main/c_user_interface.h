#pragma once
// The Qt side of platform/ui.h: modal boxes with plain text, the override cursor, the wait
// window and the event pump. The program entry creates one for the program's life; it installs
// itself and puts the previous interface back when it goes.
#include <cstdint>
#include <memory>
#include <string>

#include <QMessageBox>

#include "platform/ui.h"

class QPushButton;

namespace tarnivo {

class TFrmWait;

class TQtUserInterface : public TUserInterface {
public:
  TQtUserInterface();
  ~TQtUserInterface() override;
  TQtUserInterface(const TQtUserInterface&) = delete;
  TQtUserInterface& operator=(const TQtUserInterface&) = delete;

  bool MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) override;
  void SetHourglass(bool bOn) override;
  std::unique_ptr<TWaitWindow> CreateWaitWindow() override;
  void ProcessMessages() override;
  bool CallWaits(std::uint64_t iWaitedMs) override;
  void CallEnds() override;

private:
  TUserInterface* previous_ = nullptr;
  // The wait window of a call that waits long with no window to cancel it from (the sign-in's).
  std::unique_ptr<TFrmWait> callWindow_;
};

// A call that has waited this long with no cancel window showing opens a wait window of its own
// with "Annuler", which goes when the call ends.
inline constexpr std::uint64_t kCallWindowAfterMs = 1000;

// A progress window (the wait window, the optimisation progress window) steps aside while a box
// shows: it stays on top, so a box would open under it. MessageBox hides every one that is
// shown; each comes back with its next progress report (ProgressResumed, true when it did then).
void MarkProgressWindow(QWidget* window);
bool ProgressResumed(QWidget* window);

// A window whose "Annuler" ends the service calls that wait while it shows: while a call waits,
// its clicks and keys get in and no other window's do. CancelCalls is its button's: from then on
// every call that waits while it shows ends cancelled (until a window used again is given false).
// CallsCancelled: whether one that shows was.
void MarkCancelWindow(QWidget* window);
void CancelCalls(QWidget* window, bool bCancelled = true);
bool CallsCancelled();

// The "Annuler" a progress window offers: Offer shows it and makes its window a cancel window;
// Click (its button's, and what Escape or the window's closing do there) cancels the calls that
// wait while the window shows.
class TCancelButton {
public:
  // False when it was offered already.
  bool Offer(QWidget* window, QPushButton* button);
  bool Offered() const { return button_ != nullptr; }
  bool Cancelled() const { return bCancelled_; }
  void Click();

private:
  QWidget* window_ = nullptr;
  QPushButton* button_ = nullptr;
  bool bCancelled_ = false;
};

// What CallWaits does in the windows: handles the pending events but timers, and the user input
// of a cancel window only, with the commands held off (a busy guard), then answers
// CallsCancelled. Does nothing off the windows' thread.
bool PaintWhileCallWaits();

// For its lifetime the work of the windows' thread that ticks (platform/ui.h: rows read and stepped
// through by SQLite, answers decoded, the pieces of a long start) paints the windows as a call's
// wait does, at most once a repaint interval, also from inside a statement: nothing runs meanwhile
// but painting (no command, timer, input or drawing of the map), so nothing then uses a database.
// Made by a command that runs long on a large day; a box comes after it, as its loop lets all in.
class TPaintingWork {
public:
  TPaintingWork();

private:
  TRepaintBudget budget_;
  const TWorkTicks ticks_;
};

// A text of this many lines or more scrolls in its box, which would otherwise outgrow the screen
// (a report line per tour).
inline constexpr int kScrolledBoxLines = 25;
void ScrollLongText(QMessageBox& box, const QString& sText);
// The box that MessageBox runs: no icon, the text never read as markup, OK or Yes/No; a long
// text scrolls (ScrollLongText).
std::unique_ptr<QMessageBox> CreateMessageBox(TMessageBoxKind kind, const std::string& sCaption,
                                              const std::string& sText, QWidget* parent = nullptr);

}  // namespace tarnivo
