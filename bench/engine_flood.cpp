// Engine output flood: the stand-in engine prints 200,000 lines of engine-like output with the
// tunnel-up marker near the end. Measures lines per second through the console runner (line
// handler with the marker test, lines appended to a string list on this window thread), against
// reading the same output through a bare pipe, and reports the longest gap between the ticks of
// a one-second timer on the window thread and the memory growth of the process.
//
// Run: wine build/win32/bench_engine_flood.exe [lines]
#include "bench/measure.h"
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/engine.h"
#include "platform/doscommand.h"
#include "tests/win/support/engine_standin.h"
#include "tests/win/support/pump.h"

namespace {

long gLines = 200000;

// Committed private memory of the process, from its address space.
size_t PrivateBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION mbi;
  for (char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
       p = static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize) {
    if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
    if (static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize < p) break;
  }
  return total;
}

// The same hidden console process as the runner starts, read through an anonymous pipe.
double BarePipe(const std::string& commandLine, long& lines) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE rd, wr;
  CreatePipe(&rd, &wr, &inherit, 64 * 1024);  // the runner's pipe size
  SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = si.hStdError = wr;
  PROCESS_INFORMATION pi{};
  std::string cmd = commandLine;
  double t0 = Now();
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &si, &pi)) {
    std::printf("cannot start %s\n", commandLine.c_str());
    std::exit(1);
  }
  CloseHandle(wr);
  std::vector<char> buf(64 * 1024);
  DWORD n;
  lines = 0;
  while (ReadFile(rd, buf.data(), (DWORD)buf.size(), &n, nullptr) && n > 0)
    lines += (long)std::count(buf.begin(), buf.begin() + n, '\n');
  WaitForSingleObject(pi.hProcess, INFINITE);
  double t = Now() - t0;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(rd);
  return t;
}

// Ticks of the one-second timer and of a 50 ms probe timer on the window thread.
struct TickWatch {
  DWORD last = 0, maxGap = 0;
  void Start() { last = GetTickCount(); maxGap = 0; }
  void Tick() {
    DWORD now = GetTickCount();
    maxGap = std::max(maxGap, now - last);
    last = now;
  }
};
TickWatch gSecond, gProbe;
void CALLBACK SecondTick(HWND, UINT, UINT_PTR, DWORD) { gSecond.Tick(); }
void CALLBACK ProbeTick(HWND, UINT, UINT_PTR, DWORD) { gProbe.Tick(); }

struct RunnerResult {
  double seconds = 0;
  long handled = 0, markers = 0, outOfOrder = 0, targetLines = 0, targetWrong = 0;
  size_t memoryGrowth = 0, targetBytes = 0;
};

RunnerResult ThroughRunner(const std::string& commandLine) {
  RunnerResult r;
  TStringList target;
  std::atomic<long> handled{0}, markers{0}, outOfOrder{0};
  long next = 0;  // the reading thread's own counter
  size_t before = PrivateBytes();
  {
    TDosCommand dos(nullptr);
    dos.CommandLine = commandLine;
    dos.OutputLines = &target;
    dos.OnNewLine = [&](TObject*, const std::string& line, TOutputType type) {
      markers += (long)vk::EngineMarkerCodes(line).size();
      if (type != otEntireLine) return;
      size_t p = line.find("[flood ");
      long number = p == std::string::npos ? next : std::atol(line.c_str() + p + 7);
      if (number != next) ++outOfOrder;
      next = number + 1;
      ++handled;
    };
    gSecond.Start();
    gProbe.Start();
    UINT_PTR second = SetTimer(nullptr, 0, 1000, SecondTick);
    UINT_PTR probe = SetTimer(nullptr, 0, 50, ProbeTick);
    double t0 = Now();
    dos.Execute();
    PumpMessagesUntil([&] { return !dos.IsRunning() && target.Count() >= gLines; }, 600000);
    r.seconds = Now() - t0;
    gSecond.Tick();  // the time from the last tick to the end counts as a gap too
    gProbe.Tick();
    KillTimer(nullptr, second);
    KillTimer(nullptr, probe);
    size_t after = PrivateBytes();
    r.memoryGrowth = after > before ? after - before : 0;
  }
  r.handled = handled;
  r.markers = markers;
  r.outOfOrder = outOfOrder;
  r.targetLines = target.Count();
  for (int i = 0; i < target.Count(); ++i) {
    std::string s = target[i];
    r.targetBytes += s.size() + sizeof(std::string);
    size_t p = s.find("[flood ");
    if (p != std::string::npos && std::atol(s.c_str() + p + 7) != i) ++r.targetWrong;
  }
  return r;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1) gLines = std::atol(argv[1]);
  const std::string folder = MakeScratchFolder("engine flood");
  UseEngineScript(folder + "script.txt",
                  "flood " + std::to_string(gLines) + " " + std::to_string(gLines - 100) +
                      "\nexit 0\n",
                  folder + "record.txt");
  const std::string commandLine = "\"" + StandInEnginePath() + "\"";

  std::printf("%ld lines of engine-like output (~%d bytes a line), marker at line %ld\n", gLines,
              88, gLines - 100);
  double bareBest = 1e9, runnerBest = 1e9;
  RunnerResult worst;
  for (int round = 0; round < 3; ++round) {
    long bareLines = 0;
    double bare = BarePipe(commandLine, bareLines);
    RunnerResult r = ThroughRunner(commandLine);
    std::printf("round %d: bare pipe %ld lines in %.3f s (%.0f lines/s); runner %ld lines in "
                "%.3f s (%.0f lines/s), markers %ld, out of order %ld, target %ld lines (%ld "
                "misplaced), max gap of the 1000 ms timer %lu ms, of the 50 ms timer %lu ms, memory growth %.1f MB for %.1f MB kept in "
                "the target\n",
                round + 1, bareLines, bare, bareLines / bare, r.handled, r.seconds,
                r.handled / r.seconds, r.markers, r.outOfOrder, r.targetLines, r.targetWrong,
                gSecond.maxGap, gProbe.maxGap, r.memoryGrowth / 1048576.0, r.targetBytes / 1048576.0);
    bareBest = std::min(bareBest, bare);
    runnerBest = std::min(runnerBest, r.seconds);
    if (r.outOfOrder || r.targetWrong || r.targetLines != gLines || r.handled != gLines)
      worst = r;
  }
  std::printf("best: bare pipe %.0f lines/s, runner %.0f lines/s (%.0f%% of the bare pipe)\n",
              gLines / bareBest, gLines / runnerBest, 100.0 * bareBest / runnerBest);
  if (worst.handled || worst.targetLines) {
    std::printf("LINES LOST OR REORDERED\n");
    return 1;
  }
  return 0;
}
