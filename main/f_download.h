#pragma once
// The download window of the software update: a bar that follows the bytes received and
// "Annuler", which stops the download. The download holds the thread; pending events are
// processed as the bytes arrive, with the commands held off.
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

  // The content of the address (https only) written to the open file; the window shows while it
  // arrives (when bShowProgressWindow) and closes at its end. False when "Annuler" stopped it;
  // EUpdateError on failure.
  bool DownloadFile(const std::string& sUrl, const TUpdateSettings& settings, int fd);
  // Work reports of the download: begin (announced size), bytes so far, end.
  void WorkBegin(std::int64_t iTotal);
  void Work(std::int64_t iReceived);
  void WorkEnd();
  // "Annuler": the download stops at its next bytes (or its next second of silence).
  void btnCancelClick();

  std::unique_ptr<Ui::FrmDownload> ui;
  bool bShowProgressWindow = true;

protected:
  // Closing the window (Escape, its frame's button) while it downloads is "Annuler".
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  bool bDownloading_ = false;
  bool bStarted_ = false;
  bool bCancelled_ = false;
  std::int64_t iTotal_ = 0;
};

}  // namespace tarnivo
