#pragma once
// The roadbook renderer: paints laid-out report pages into a PDF file with QPdfWriter and
// QPainter, in DejaVu Sans, whose file the PDF embeds so that accents show on any reader.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/report_layout.h"

namespace tarnivo {

// Writes the document as a PDF, whole or not at all: made under a name of its own beside the file
// and renamed over it once every byte is on the disk; raises Exception on a failure, leaving no
// new file behind.
void RenderReportPdf(const TReportDocument& doc, const std::string& sFile);
// Widths as RenderReportPdf paints them.
TTextMeasure ReportTextMeasure();
// Opens a file with the desktop's viewer; only the launcher's start is known.
bool OpenWithDesktop(const std::string& sFile, std::string& sError);

// Opens files with the desktop's "open" (xdg-open) and hears its answers. Its start alone says
// little: it may start, look for an application for the file's type, find none and fail (at
// once or after seconds, while it tries every browser it knows), or run the viewer until it is
// closed. A run's files are of one type: the first one's answer is the desktop's for them all,
// so the others wait for it, however long the run takes (a day of tours without a PDF viewer
// asks the desktop once, not once a tour). Without xdg-open, Qt's own launcher is asked, whose
// start is all that is known.
class TDesktopOpener {
public:
  // iAnswerMs: how long Settle waits for the first opening's answer; still running then, it is
  // taken to show its file, and a failure it ends in later is told by OnLateFailure.
  explicit TDesktopOpener(int iAnswerMs = 5000);
  ~TDesktopOpener();
  TDesktopOpener(const TDesktopOpener&) = delete;
  TDesktopOpener& operator=(const TDesktopOpener&) = delete;

  // Hands the file to the desktop, or keeps it until the desktop has answered for the run's
  // first one (the events pumped meanwhile tell it); false with the reason when it cannot start
  // or the desktop refused the run's first file.
  bool Launch(const std::string& sFile, std::string& sError);
  // Waits, pumping the events, for the desktop's answer to the run's first file (iAnswerMs at
  // most, less when bStop says so); the files of the run it could not open, each with why. The
  // run ends there: the next Launch asks the desktop anew.
  std::vector<std::pair<std::string, std::string>> Settle(const std::function<bool()>& bStop = {});
  // Told, once for a settled run that told no failure, of the first of its files that the
  // desktop refused after the run's end (the file and why), from the event loop.
  void OnLateFailure(std::function<void(const std::string& sFile, const std::string& sWhy)> told) {
    lateFailure_ = std::move(told);
  }

private:
  struct TOpening;
  enum class TAnswer { taAwaited, taTaken, taRefused };
  bool Start(const std::string& sFile, std::string& sError);
  // The desktop's answer for the run: taken, the files kept go to it.
  void Answer(TAnswer answer);

  // An opening of a settled run ended in failure.
  void LateFailure(const TOpening& o);

  int iAnswerMs_;
  int iRun_ = 0;       // the run the Launches go to; Settle ends it
  int iToldRun_ = -1;  // the last settled run whose failure has been told
  std::function<void(const std::string&, const std::string&)> lateFailure_;
  TAnswer answer_ = TAnswer::taAwaited;
  TOpening* first_ = nullptr;                                 // the run's first opening, while its answer is awaited
  std::vector<std::string> aKept_;                            // files given while that answer was awaited
  std::vector<std::pair<std::string, std::string>> aFailed_;  // the run's files that could not start
  std::vector<std::unique_ptr<TOpening>> openings_;
};

}  // namespace tarnivo
