#pragma once
// The program's own message boxes (the Qt interface installed over the recording one) while a
// command runs: each is answered with its default button as soon as it opens, its text is kept
// and whether a progress window was in sight behind it is noted.
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "main/c_user_interface.h"
#include "main/f_waiting.h"

namespace tarnivo::test {

class TQtBoxesWatch {
public:
  TQtBoxesWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      bool bProgress = false;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmWaiting*>(w) && w->isVisible()) bProgress = true;
      progressInSight.push_back(bProgress);
      texts.push_back(box->text().toStdString());
      box->defaultButton()->click();
    });
    timer_.start(10);
  }
  std::vector<bool> progressInSight;
  std::vector<std::string> texts;

private:
  TQtUserInterface qt_;
  QTimer timer_;
};

}  // namespace tarnivo::test
