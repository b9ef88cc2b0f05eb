#include "main/f_download.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>

#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "main/c_user_interface.h"
#include "platform/ui.h"
#include "ui_f_download.h"

namespace tarnivo {

namespace {

constexpr std::int64_t kBarSteps = 1000;  // the bar counts in thousandths: sizes overflow an int

int Step(std::int64_t iValue, std::int64_t iTotal) {
  return iTotal > 0 ? static_cast<int>(std::min(iValue, iTotal) * kBarSteps / iTotal) : 0;
}

}  // namespace

TFrmDownload::TFrmDownload(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FrmDownload>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // As small as its label, bar and button: the size a fixed dialog has.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(ui->btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
  // Its "Annuler" is taken also while the download waits for the server.
  MarkCancelWindow(this);
  CenterOnScreen(this);
}

TFrmDownload::~TFrmDownload() = default;

void TFrmDownload::WorkBegin(std::int64_t iTotal) {
  iTotal_ = iTotal;
  ui->pbDownload->setMaximum(iTotal > 0 ? static_cast<int>(kBarSteps) : 0);
  ui->pbDownload->setValue(0);
  if (bShowProgressWindow) show();
}

void TFrmDownload::Work(std::int64_t iReceived) {
  if (ui->pbDownload->maximum() > 0) ui->pbDownload->setValue(Step(iReceived, iTotal_));
  ui->pbDownload->repaint();
  ProcessMessages();
}

void TFrmDownload::WorkEnd() {
  bDownloading_ = false;
  close();
}

void TFrmDownload::reject() {
  if (bDownloading_)
    btnCancelClick();
  else
    QDialog::reject();
}

void TFrmDownload::closeEvent(QCloseEvent* event) {
  if (!bDownloading_) return QDialog::closeEvent(event);
  btnCancelClick();
  event->ignore();
}

void TFrmDownload::btnCancelClick() {
  bCancelled_ = true;
  CancelCalls(this);
  ui->btnCancel->setEnabled(false);
}

bool TFrmDownload::DownloadFile(const std::string& sUrl, const TUpdateSettings& settings, int fd) {
  const THourglass hourglass;
  // Timers and commands stay off while the events are processed.
  const TBusyGuard busy;
  bStarted_ = false;
  bCancelled_ = false;
  CancelCalls(this, false);
  bDownloading_ = true;
  ui->btnCancel->setEnabled(true);
  struct TEnd {
    TFrmDownload& w;
    ~TEnd() { w.WorkEnd(); }
  } end{*this};
  return DownloadUpdateFile(sUrl, settings, fd, [this](std::int64_t iReceived, std::int64_t iTotal) {
    if (!bStarted_ || iTotal != iTotal_) {
      bStarted_ = true;
      WorkBegin(iTotal);
    }
    Work(iReceived);
    return !bCancelled_;
  });
}

}  // namespace tarnivo
