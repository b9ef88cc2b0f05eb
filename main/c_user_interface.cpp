#include "main/c_user_interface.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include "Commun/u_MultiLangue.h"
#include "gui/c_slot_guard.h"
#include "main/f_wait.h"

namespace tarnivo {

namespace {

constexpr const char* kProgressWindow = "tarnivoProgressWindow";
constexpr const char* kHiddenForBox = "tarnivoHiddenForBox";
constexpr const char* kCancelWindow = "tarnivoCancelWindow";
constexpr const char* kCallsCancelled = "tarnivoCallsCancelled";

bool AnyCancelWindowShown() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->property(kCancelWindow).toBool()) return true;
  return false;
}

bool IsCancelWindow(const QWidget* w) { return w && w->window()->property(kCancelWindow).toBool(); }

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: return true;
    default: return false;
  }
}

// While a call waits, the user's input reaches the cancel windows only, as a modal window's
// would; the rest is dropped, not kept for after the call. A window closed by hand stays.
class TCallInputFilter : public QObject {
public:
  TCallInputFilter() { QCoreApplication::instance()->installEventFilter(this); }
  ~TCallInputFilter() override { QCoreApplication::instance()->removeEventFilter(this); }
  TCallInputFilter(const TCallInputFilter&) = delete;
  TCallInputFilter& operator=(const TCallInputFilter&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    // The window system's events reach a window before its widgets, which are filtered here.
    if (watched->isWindowType() && event->type() != QEvent::Shortcut) return false;
    if (IsCancelWindow(qobject_cast<QWidget*>(watched))) return false;
    event->ignore();
    return true;
  }
};

// How many windows a box hid and did not give back yet: a progress window asks at every row
// whether it is one of them, and while none is, a week's rows need not read a property each.
int iHiddenForBox = 0;

void HideProgressWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->property(kProgressWindow).toBool() && w->isVisible()) {
      w->setProperty(kHiddenForBox, true);
      ++iHiddenForBox;
      w->hide();
    }
}

}  // namespace

void MarkProgressWindow(QWidget* window) { window->setProperty(kProgressWindow, true); }

bool ProgressResumed(QWidget* window) {
  if (iHiddenForBox == 0 || !window->property(kHiddenForBox).toBool()) return false;
  window->setProperty(kHiddenForBox, false);
  --iHiddenForBox;
  window->show();
  return true;
}

void MarkCancelWindow(QWidget* window) { window->setProperty(kCancelWindow, true); }

void CancelCalls(QWidget* window, bool bCancelled) { window->setProperty(kCallsCancelled, bCancelled); }

bool CallsCancelled() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->property(kCallsCancelled).toBool()) return true;
  return false;
}

bool TCancelButton::Offer(QWidget* window, QPushButton* button) {
  if (button_) return false;
  window_ = window;
  button_ = button;
  MarkCancelWindow(window);
  QObject::connect(button, &QPushButton::clicked, window, Guarded([this] { Click(); }));
  button->show();
  return true;
}

void TCancelButton::Click() {
  bCancelled_ = true;
  CancelCalls(window_);
  button_->setEnabled(false);
}

bool PaintWhileCallWaits() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  const TBusyGuard busy;
  const TCallInputFilter filter;
  // The timers stay off: their handlers are commands of their own, some not held by the guard.
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
  return CallsCancelled();
}

TPaintingWork::TPaintingWork()
    : ticks_(
          [this] {
            if (budget_.DueAt(0)) PaintWhileCallWaits();
          },
          true) {}

TQtUserInterface::TQtUserInterface() { previous_ = SetUserInterface(this); }

TQtUserInterface::~TQtUserInterface() { SetUserInterface(previous_); }

std::unique_ptr<QMessageBox> CreateMessageBox(TMessageBoxKind kind, const std::string& sCaption,
                                              const std::string& sText, QWidget* parent) {
  const bool bAsk = kind == TMessageBoxKind::mbkConfirmation;
  // Every box speaks the chosen language: its French text is looked up line by line. A plain
  // box's caption is the application's title alone, a name.
  const std::string sShownCaption = kind == TMessageBoxKind::mbkPlain ? sCaption : TranslateText(sCaption);
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromStdString(sShownCaption), QString(),
                                           bAsk ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(TranslateText(sText)));
  ScrollLongText(*box, box->text());
  box->setDefaultButton(bAsk ? QMessageBox::Yes : QMessageBox::Ok);
  // A box must not hide under a stay-on-top window (the map window).
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != box.get() && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      box->setWindowFlag(Qt::WindowStaysOnTopHint);
      break;
    }
  return box;
}

void ScrollLongText(QMessageBox& box, const QString& sText) {
  if (sText.count('\n') < kScrolledBoxLines) return;
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  auto* scroll = new QScrollArea(&box);
  scroll->setObjectName(QStringLiteral("sbxBoxText"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  delete box.layout()->replaceWidget(label, scroll);
  scroll->setWidget(label);
  // As wide as its longest line, as high as half the screen: the buttons stay in sight.
  const QScreen* screen = box.screen();
  const int iHeight = screen ? screen->availableGeometry().height() / 2 : 400;
  scroll->setMinimumSize(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(), iHeight);
}

bool TQtUserInterface::MessageBox(TMessageBoxKind kind, const std::string& sCaption, const std::string& sText) {
  HideProgressWindows();
  auto box = CreateMessageBox(kind, sCaption, sText, QApplication::activeWindow());
  // A box raised under the hourglass shows the normal cursor while it waits.
  const bool bCursor = QApplication::overrideCursor() != nullptr;
  if (bCursor) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box->exec();
  if (bCursor) QApplication::restoreOverrideCursor();
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

void TQtUserInterface::SetHourglass(bool bOn) {
  if (bOn)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<TWaitWindow> TQtUserInterface::CreateWaitWindow() { return std::make_unique<TFrmWait>(); }

void TQtUserInterface::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool TQtUserInterface::CallWaits(std::uint64_t iWaitedMs) {
  const TBusyGuard busy;  // the wait window paints as it opens
  if (!callWindow_ && iWaitedMs >= kCallWindowAfterMs && !AnyCancelWindowShown()) {
    callWindow_ = std::make_unique<TFrmWait>();
    callWindow_->OfferCancel();
  }
  return PaintWhileCallWaits();
}

void TQtUserInterface::CallEnds() { callWindow_.reset(); }

}  // namespace tarnivo
