// What the marquee bar costs: process CPU time per second of animation for one shown and one
// hidden bar (against an idle message loop), and the time of one painting against one plain
// copy of a bitmap of the bar's size. Run by hand:  wine bench_marquee.exe [seconds, 10]
// The system's CPU clock is coarse (10-16 ms steps): longer runs give steadier figures.
#include "bench/measure.h"
#include "controls/MarqueeBar.h"
#include "platform/forms.h"
#include "tests/win/support/pump.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>

namespace {

struct Bar : TMarqueeBar {
  using TMarqueeBar::TMarqueeBar;
  int paints = 0;
  void Paint() override {
    ++paints;
    TMarqueeBar::Paint();
  }
  void PaintOn(HDC dc) { PaintWindow(dc); }
  void Step(int n) {
    for (int i = 0; i < n; ++i) TimerTick(this);
  }
};

// CPU milliseconds per second of wall time while the message loop runs for `seconds`.
double CpuPerSecond(double seconds) {
  double cpu0 = CpuSeconds(), t0 = Now();
  PumpMessagesFor(static_cast<unsigned>(seconds * 1000));
  return (CpuSeconds() - cpu0) * 1000 / (Now() - t0);
}

// Microseconds per call of `op`, over `n` calls.
template <class F> double MicrosPerCall(int n, F op) {
  double t0 = Now();
  for (int i = 0; i < n; ++i) op(i);
  return (Now() - t0) * 1e6 / n;
}

} // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (seconds <= 0) seconds = 10.0;
  TApplication app;
  app.Initialize();

  TForm form(nullptr);
  form.SetBounds(100, 100, 240, 80);
  form.Handle();
  auto* bar = new Bar(&form);
  bar->SetParent(&form);
  bar->SetBounds(16, 16, 184, 33);

  std::printf("marquee bar 184 x 33, AnimationSpeed 60 ms, %.1f s per run\n", seconds);
  double idle = CpuPerSecond(seconds);
  std::printf("idle message loop:        %7.3f ms CPU per second\n", idle);

  bar->SetActive(true);
  form.Show();
  bar->paints = 0;
  double shown = CpuPerSecond(seconds);
  std::printf("one shown bar:            %7.3f ms CPU per second (%.3f above idle), "
              "%.1f paintings per second\n",
              shown, shown - idle, bar->paints / seconds);

  form.Hide();
  bar->paints = 0;
  double hidden = CpuPerSecond(seconds);
  std::printf("one hidden bar:           %7.3f ms CPU per second (%.3f above idle), "
              "%.1f paintings per second\n",
              hidden, hidden - idle, bar->paints / seconds);
  bar->SetActive(false);
  bar->Step(7);  // paint with the whole train in

  // One painting (compose off-screen, one copy) against one plain copy of the same size.
  TBitmap target(184, 33), source(184, 33);
  const int n = 5000;
  for (bool themed : {false, true}) {
    TMarqueeBar::ThemeQuery = [themed] { return themed; };
    bar->SetBounds(16, 16, 184, 33);
    bar->PaintOn(target.DC());  // settles the geometry of this look
    bar->PaintOn(target.DC());
    double paint = MicrosPerCall(n, [&](int) { bar->PaintOn(target.DC()); });
    double copy = MicrosPerCall(n, [&](int) {
      BitBlt(target.DC(), 0, 0, source.Width(), source.Height(), source.DC(), 0, 0, SRCCOPY);
    });
    std::printf("%s painting: %7.2f us; plain %dx%d copy: %7.2f us; ratio %.1f\n",
                themed ? "themed " : "classic", paint, source.Width(), source.Height(), copy,
                paint / copy);
  }
  TMarqueeBar::ThemeQuery = nullptr;
  return 0;
}
