// A service call that waits for its peer, on the window's thread as every call is: the window's
// event loop keeps running (the progress window repaints) and "Annuler" ends the call. The
// progress window of the optimisation is open with its "Annuler", the windows' interface of the
// program installed, and a probe measures the longest the event loop went without running.
// Goals: with a peer that answers after 5 s, never more than 0.2 s without the loop running
// (longest_gap_ms); a click on "Annuler" ends the call within 0.5 s (cancel_ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "bench_qt_main.h"
#include "event_loop_probe.h"
#include "fakes/http_server.h"
#include "main/c_user_interface.h"
#include "main/f_waiting.h"
#include "platform/http.h"
#include "ui_f_waiting.h"

namespace {

using namespace tarnivo;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A click of the left button as the window system hands it over, through the application's filters.
void Click(QWidget* w) {
  const QPointF at(w->rect().center());
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

void BM_CallAnsweredAfter5s(benchmark::State& state) {
  test::FakeHttpServer server;
  server.Route("/late", test::CannedReply::Delayed(5000, "late"));
  TQtUserInterface ui;
  TFrmWaiting waiting(1);
  waiting.OfferCancel();
  waiting.show();
  THttpClient client;
  double dLongestGap = 0, dRuns = 0;
  for (auto _ : state) {
    test::TEventLoopProbe probe;
    const HttpResult r = client.Get(server.Url("/late"));
    probe.Stop();
    if (!r.Ok()) state.SkipWithError("the call failed");
    dLongestGap = std::max(dLongestGap, static_cast<double>(probe.LongestGap().count()));
    dRuns = probe.Runs();
  }
  state.counters["longest_gap_ms"] = dLongestGap;
  state.counters["loop_runs"] = dRuns;
}

void BM_AnnulerDuringACall(benchmark::State& state) {
  test::FakeHttpServer server;
  server.Route("/stall", test::CannedReply::Stall());
  TQtUserInterface ui;
  THttpClient client;
  double dCancel = 0, dLongestGap = 0;
  for (auto _ : state) {
    TFrmWaiting waiting(1);
    waiting.OfferCancel();
    waiting.show();
    Clock::time_point clicked{};
    test::TEventLoopProbe probe;
    probe.onRun = [&](std::chrono::milliseconds t) {
      if (t < std::chrono::milliseconds(1000) || clicked != Clock::time_point{}) return;
      clicked = Clock::now();
      Click(waiting.ui->btnCancel);
    };
    const HttpResult r = client.Get(server.Url("/stall"));
    const Clock::time_point ended = Clock::now();
    probe.Stop();
    if (r.Ok() || r.error->iCode != ERROR_INTERNET_OPERATION_CANCELLED)
      state.SkipWithError("the call was not cancelled");
    dCancel = std::max(dCancel, Ms(ended - clicked));
    dLongestGap = std::max(dLongestGap, static_cast<double>(probe.LongestGap().count()));
  }
  state.counters["cancel_ms"] = dCancel;
  state.counters["longest_gap_ms"] = dLongestGap;
}

}  // namespace

BENCHMARK(BM_CallAnsweredAfter5s)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnnulerDuringACall)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return tarnivo::bench::WindowBenchmarksMain(argc, argv); }
