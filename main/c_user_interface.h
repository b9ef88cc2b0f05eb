#pragma once
// The Qt side of platform/ui.h: modal boxes with plain text, the override cursor, the wait
// window and the event pump. The program entry creates one for the program's life; it installs
// itself and puts the previous interface back when it goes.
#include <memory>
#include <string>

#include <QMessageBox>

#include "platform/ui.h"

namespace tarnivo {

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

private:
  TUserInterface* previous_ = nullptr;
};

// A progress window (the wait window, the optimisation progress window) steps aside while a box
// shows: it stays on top, so a box would open under it. MessageBox hides every one that is
// shown; each comes back with its next progress report (ProgressResumed, true when it did then).
void MarkProgressWindow(QWidget* window);
bool ProgressResumed(QWidget* window);

// The box that MessageBox runs: no icon, the text never read as markup, OK or Yes/No.
std::unique_ptr<QMessageBox> CreateMessageBox(TMessageBoxKind kind, const std::string& sCaption,
                                              const std::string& sText, QWidget* parent = nullptr);

}  // namespace tarnivo
