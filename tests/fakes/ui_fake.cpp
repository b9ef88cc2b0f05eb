/*
 * Records what the program asks of its user interface and feeds back answers prepared by the test.
 * Each wait window writes into a record shared with the fake's list, so the test can read it after
 * the program has destroyed the window, and can set its cancel flag while the window is open.
 */
#include "fakes/ui_fake.h"

namespace tarnivo::test {

namespace {

class TFakeWaitWindow : public TWaitWindow {
public:
  explicit TFakeWaitWindow(std::shared_ptr<TRecordedWaitWindow> record) : pRecord(std::move(record)) {}
  ~TFakeWaitWindow() override { pRecord->bOpen = false; }
  void SetMessage(const std::string& sMessage) override { pRecord->messages.push_back(sMessage); }
  void SetMaximum(int iMaximum) override { pRecord->iMaximum = iMaximum; }
  void SetProgress(int iValue) override { pRecord->progress.push_back(iValue); }
  void OfferCancel() override { pRecord->bCancelOffered = true; }
  bool Cancelled() const override { return pRecord->bCancelled; }

private:
  std::shared_ptr<TRecordedWaitWindow> pRecord;
};

}  // namespace

// The interface replaced here is put back by the destructor, so nested fakes must be destroyed in
// reverse order of creation.
TFakeUserInterface::TFakeUserInterface() { pPrevious = SetUserInterface(this); }

TFakeUserInterface::~TFakeUserInterface() { SetUserInterface(pPrevious); }

bool TFakeUserInterface::MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) {
  boxes.push_back({kind, sCaption, sText});
  // Other kinds of box return true and leave the scripted answers untouched for the next
  // confirmation.
  if (kind != TMessageBoxKind::mbkConfirmation) return true;
  if (vAnswers.empty()) return bDefaultAnswer;
  bool bAnswer = vAnswers.front();
  vAnswers.pop_front();
  return bAnswer;
}

void TFakeUserInterface::SetHourglass(bool bOn) {
  hourglass.push_back(bOn);
  bHourglassOn = bOn;
}

std::unique_ptr<TWaitWindow> TFakeUserInterface::CreateWaitWindow() {
  auto record = std::make_shared<TRecordedWaitWindow>();
  waitWindows.push_back(record);
  return std::make_unique<TFakeWaitWindow>(record);
}

void TFakeUserInterface::ProcessMessages() {
  ++iProcessMessagesCalls;
  // The call is counted first, so the hook sees a count that includes its own call.
  if (onProcessMessages) onProcessMessages();
}

bool TFakeUserInterface::CallWaits(std::uint64_t iWaitedMs) {
  callWaits.push_back(iWaitedMs);
  // A true answer sticks: later calls stay cancelled, whatever the hook returns, until the test
  // clears the flag.
  if (onCallWaits && onCallWaits(iWaitedMs)) bCancelCalls = true;
  return bCancelCalls;
}

void TFakeUserInterface::CallEnds() { ++iCallEnds; }

}  // namespace tarnivo::test
