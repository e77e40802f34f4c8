// Start-up of Velkmar.exe against a bare window of the same size (bench/bare/window.cpp): the
// two programs are started in turn, A B A B ..., each from process creation until its main
// window (client 706 x 355) is on screen and it and every visible child window have been
// painted (no update region left). Then its peak working set is read and it is ended.
// With the timed build of the program (Velkmar_phases.exe) beside it, the phases of its
// start-up are timed too: the median time from process creation to each mark.
//
// Run by hand through scripts/bench-startup (same Wine settings as the tests):
//   bench_startup.exe [pairs, 15] [program, Velkmar.exe] [yardstick, the bare window]
#include "tests/win/support/files.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kBuildDir = [] {
  std::string d = VELKMAR_TEST_BINARY_DIR;
  std::replace(d.begin(), d.end(), '/', '\\');
  return d + "\\";
}();

constexpr int kClientWidth = 706, kClientHeight = 355;

double Seconds(long long ticks) {
  static const double freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return ticks / freq;
}

long long Ticks() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

struct Search {
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != s->pid || !IsWindowVisible(w)) return TRUE;
  RECT r;
  GetClientRect(w, &r);
  if (r.right != kClientWidth || r.bottom != kClientHeight) return TRUE;
  s->found = w;
  return FALSE;
}

BOOL CALLBACK FindUnpainted(HWND w, LPARAM p) {
  if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(p) = true;
    return FALSE;
  }
  return TRUE;
}

bool Painted(HWND w) {
  if (GetUpdateRect(w, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(w, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

struct Run {
  double seconds = 0;  // process creation to the main window painted
  double peakMiB = 0;  // peak working set at that moment
  long long start = 0;
  bool ok = false;
};

// Starts `exe` in `folder`, waits for its painted main window, then ends it.
Run StartOnce(const std::string& exe, const std::string& folder) {
  Run run;
  std::string cmd = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  run.start = Ticks();
  if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", exe.c_str(), GetLastError());
    return run;
  }
  long long deadline = run.start + static_cast<long long>(20 / Seconds(1));
  Search s{pi.dwProcessId};
  while (Ticks() < deadline) {
    if (!s.found) EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found && Painted(s.found)) {
      run.seconds = Seconds(Ticks() - run.start);
      run.ok = true;
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (run.ok && GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc))
    run.peakMiB = pmc.PeakWorkingSetSize / (1024.0 * 1024.0);
  if (!run.ok) std::fprintf(stderr, "%s: no painted main window\n", exe.c_str());
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintRow(const char* name, const std::vector<double>& v, double scale, const char* fmt) {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  std::printf("  %-22s", name);
  std::printf(fmt, Median(v) * scale);
  std::printf("   [");
  std::printf(fmt, *lo * scale);
  std::printf(" .. ");
  std::printf(fmt, *hi * scale);
  std::printf("]\n");
}

// A program folder of the benchmark's own: the executables, the pages and a settings file of a
// user who has started the client before and keeps no password (no request to the service).
std::string PrepareFolder() {
  std::string folder = MakeScratchFolder("Velkmar startup");
  for (const char* f : {"Velkmar.exe", "welcome.html", "noconnection.html"})
    CopyFileA((kBuildDir + "app\\" + f).c_str(), (folder + f).c_str(), FALSE);
  CopyFileA((kBuildDir + "Velkmar_phases.exe").c_str(), (folder + "Velkmar_phases.exe").c_str(),
            FALSE);
  CreateDirectoryA((folder + "OpenVPN").c_str(), nullptr);
  return folder;
}

void ResetSettings(const std::string& folder) {
  WriteFileBytes(folder + "settings.ini", "[Options]\r\nStartUp=1\r\n[Info]\r\nfirst=1\r\n");
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

// Times the phases of the timed build: runs it `runs` times and gives the median time from
// process creation to each mark, in the order of the marks.
void TimePhases(const std::string& folder, int runs) {
  std::string exe = folder + "Velkmar_phases.exe";
  if (!FileExists(exe)) {
    std::printf("\n(no timed build Velkmar_phases.exe: phases not timed)\n");
    return;
  }
  std::string marks = folder + "phases.txt";
  SetEnvironmentVariableA("VELKMAR_PHASES_FILE", marks.c_str());
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> at;
  std::vector<double> painted;
  for (int i = 0; i < runs + 1; ++i) {
    DeleteFileA(marks.c_str());
    ResetSettings(folder);
    Run r = StartOnce(exe, folder);
    if (!r.ok || i == 0) continue;  // the first run warms up
    painted.push_back(r.seconds);
    std::string text = ReadFileBytes(marks);
    std::map<std::string, int> seen;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t eol = text.find('\n', pos);
      if (eol == std::string::npos) break;
      std::string line = text.substr(pos, eol - pos);
      pos = eol + 1;
      size_t sp = line.find(' ');
      if (sp == std::string::npos) continue;
      long long t = std::atoll(line.c_str());
      std::string name = line.substr(sp + 1);
      // A phase that recurs (one per window) is told apart by its count.
      if (int n = seen[name]++) name += " #" + std::to_string(n + 1);
      if (!at.count(name)) order.push_back(name);
      at[name].push_back(Seconds(t - r.start) * 1000);
    }
  }
  SetEnvironmentVariableA("VELKMAR_PHASES_FILE", nullptr);
  std::printf("\nPhases of the timed build, ms from process creation (median of %d runs):\n",
              static_cast<int>(painted.size()));
  double prev = 0;
  for (const std::string& name : order) {
    double m = Median(at[name]);
    // Inner marks that took no time (a window whose system window comes later) are left out.
    if (name[0] == ' ' && m - prev < 0.1) continue;
    std::printf("  %8.1f  %+7.1f  %s\n", m, m - prev, name.c_str());
    prev = m;
  }
  double m = Median(painted) * 1000;
  std::printf("  %8.1f  %+7.1f  main window painted with its children\n", m, m - prev);
}

} // namespace

int main(int argc, char** argv) {
  int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::string folder = PrepareFolder();
  std::string velkmar = argc > 2 ? argv[2] : folder + "Velkmar.exe";
  std::string bare = argc > 3 ? argv[3] : kBuildDir + "bench_bare_window.exe";

  std::vector<double> tA, tB, mA, mB, tRatio, mRatio;
  for (int i = 0; i < pairs + 1; ++i) {  // the first pair warms up
    ResetSettings(folder);
    Run a = StartOnce(velkmar, folder);
    Run b = StartOnce(bare, folder);
    if (!a.ok || !b.ok) return 1;
    if (i == 0) continue;
    tA.push_back(a.seconds);
    tB.push_back(b.seconds);
    mA.push_back(a.peakMiB);
    mB.push_back(b.peakMiB);
    tRatio.push_back(a.seconds / b.seconds);
    mRatio.push_back(a.peakMiB / b.peakMiB);
  }
  std::printf("Start-up to the main window painted with its children, %d pairs, "
              "median [min .. max]\n", pairs);
  std::printf(" wall time, ms\n");
  PrintRow("program", tA, 1000, "%6.1f");
  PrintRow("bare window", tB, 1000, "%6.1f");
  PrintRow("ratio, pair by pair", tRatio, 1, "%6.2f");
  std::printf(" peak working set, MiB\n");
  PrintRow("program", mA, 1, "%6.1f");
  PrintRow("bare window", mB, 1, "%6.1f");
  PrintRow("ratio, pair by pair", mRatio, 1, "%6.2f");
  std::printf(" program: %s, %lld bytes\n", velkmar.c_str(), FileSize(velkmar));
  if (argc <= 2) TimePhases(folder, pairs);
  return 0;
}
