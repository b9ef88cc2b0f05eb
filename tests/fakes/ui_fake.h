#pragma once
// Recording stand-ins for the user interface: every box, cursor change, wait window and event
// pump is kept for the test to inspect; confirmations take their answers from a script.
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace tarnivo::test {

struct TRecordedBox {
  TMessageBoxKind kind;
  std::string sCaption;
  std::string sText;
};

// What one wait window went through; kept after the window is destroyed.
struct TRecordedWaitWindow {
  std::vector<std::string> messages;  // every SetMessage, in order
  int iMaximum = 100;
  std::vector<int> progress;  // every SetProgress, in order
  bool bOpen = true;
  bool bCancelOffered = false;
  // The user's "Annuler": a test sets it (from onProcessMessages, say) to cancel the loop.
  bool bCancelled = false;
};

// Installs itself for its lifetime and restores the previous interface afterwards.
class TFakeUserInterface : public TUserInterface {
public:
  TFakeUserInterface();
  ~TFakeUserInterface() override;
  TFakeUserInterface(const TFakeUserInterface&) = delete;
  TFakeUserInterface& operator=(const TFakeUserInterface&) = delete;

  bool MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) override;
  void SetHourglass(bool bOn) override;
  std::unique_ptr<TWaitWindow> CreateWaitWindow() override;
  void ProcessMessages() override;
  bool CallWaits(std::uint64_t iWaitedMs) override;
  void CallEnds() override;

  // Answers of the next confirmations, in order; once used up, bDefaultAnswer.
  void ScriptAnswers(std::initializer_list<bool> answers) { vAnswers.insert(vAnswers.end(), answers); }
  bool bDefaultAnswer = false;

  std::vector<TRecordedBox> boxes;
  std::vector<bool> hourglass;  // every SetHourglass, in order
  bool bHourglassOn = false;
  std::vector<std::shared_ptr<TRecordedWaitWindow>> waitWindows;
  int iProcessMessagesCalls = 0;
  // Run on each ProcessMessages: lets a test act as if an event arrived during a loop.
  std::function<void()> onProcessMessages;
  // Every CallWaits, in order (the time waited), and how many calls told of their end; a call
  // is cancelled once bCancelCalls is set (or onCallWaits answers true).
  std::vector<std::uint64_t> callWaits;
  int iCallEnds = 0;
  bool bCancelCalls = false;
  std::function<bool(std::uint64_t)> onCallWaits;

private:
  std::deque<bool> vAnswers;
  TUserInterface* pPrevious = nullptr;
};

// A progress window stand-in: registered for its lifetime, recording every (phase, percent).
class TRecordingOptimProgressSink : public TOptimProgressSink {
public:
  TRecordingOptimProgressSink() { RegisterOptimProgressSink(this); }
  ~TRecordingOptimProgressSink() override { UnregisterOptimProgressSink(this); }
  TRecordingOptimProgressSink(const TRecordingOptimProgressSink&) = delete;
  TRecordingOptimProgressSink& operator=(const TRecordingOptimProgressSink&) = delete;

  void OptimProgress(int iPhase, int iPercent) override { received.emplace_back(iPhase, iPercent); }
  std::vector<std::pair<int, int>> received;
};

}  // namespace tarnivo::test
