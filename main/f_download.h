#pragma once
// The download window of the software update: a bar that follows the bytes received. The
// download holds the thread; pending events are processed as the bytes arrive, with the
// commands held off.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "main/software_update.h"

namespace Ui {
class FrmDownload;
}

namespace tarnivo {

class TFrmDownload : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmDownload(QWidget* parent = nullptr);
  ~TFrmDownload() override;

  // The content of the address (https only); the window shows while it arrives (when
  // bShowProgressWindow) and closes at its end. EUpdateError on failure.
  std::string DownloadFile(const std::string& sUrl, const TUpdateSettings& settings);
  // Work reports of the download: begin (announced size), bytes so far, end.
  void WorkBegin(std::int64_t iTotal);
  void Work(std::int64_t iReceived);
  void WorkEnd();

  std::unique_ptr<Ui::FrmDownload> ui;
  bool bShowProgressWindow = true;

 private:
  bool bStarted_ = false;
  std::int64_t iTotal_ = 0;
};

}  // namespace tarnivo
