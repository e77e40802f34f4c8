// What the client costs while it sits hidden in the tray: wake-ups of the window thread and
// process CPU time per second, against a bare message loop (no window at all) measured in the
// same run. The client's five windows are built in this process as the program builds them,
// started with "/startup" so that only the tray icon shows. Run by hand:
//   wine bench_tray_idle.exe [seconds per run, 10] [runs, 3]
// Runs alternate, bare loop then hidden client; the figures are the medians.
#include "bench/measure.h"
#include "platform/uithread.h"
#include "tests/win/support/client.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Figures {
  double wakeups;  // per second
  double cpuMs;    // per second
};

// The program's message loop for `seconds`: sleeps until a message is due, takes and
// dispatches everything waiting, and counts each time it was woken.
Figures Loop(double seconds) {
  long wakeups = 0;
  double cpu0 = CpuSeconds(), t0 = Now(), end = t0 + seconds;
  for (;;) {
    double left = end - Now();
    if (left <= 0) break;
    DWORD r = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left * 1000) + 1,
                                          QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r == WAIT_TIMEOUT) continue;
    ++wakeups;
    while (TakeAndDispatchMessage() == TMessageTaken::Dispatched) {
    }
  }
  double wall = Now() - t0;
  return {wakeups / wall, (CpuSeconds() - cpu0) * 1000 / wall};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (seconds <= 0) seconds = 10.0;
  if (runs <= 0) runs = 3;

  std::vector<double> bareWake, bareCpu, clientWake, clientCpu;
  std::printf("hidden in the tray, %d runs of %.1f s each\n", runs, seconds);
  for (int i = 0; i < runs; ++i) {
    Figures bare = Loop(seconds);
    Figures client;
    {
      ClientApp app({"/startup"});
      app.CreateClientWindows();
      Loop(1.0);  // settles what the windows do once after they are built
      client = Loop(seconds);
    }
    std::printf("run %d: bare loop %.2f wake-ups/s %.3f ms CPU/s; hidden client %.2f wake-ups/s "
                "%.3f ms CPU/s\n", i + 1, bare.wakeups, bare.cpuMs, client.wakeups, client.cpuMs);
    bareWake.push_back(bare.wakeups);
    bareCpu.push_back(bare.cpuMs);
    clientWake.push_back(client.wakeups);
    clientCpu.push_back(client.cpuMs);
  }
  std::printf("median: bare loop %.2f wake-ups/s %.3f ms CPU/s; hidden client %.2f wake-ups/s "
              "%.3f ms CPU/s\n", Median(bareWake), Median(bareCpu), Median(clientWake),
              Median(clientCpu));
  return 0;
}
