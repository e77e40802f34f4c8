/*
 * Appends performance counter readings with a phase name to the file named by an environment
 * variable, in builds that define VELKMAR_PHASES; without a usable file, marks do nothing.
 */
#include "platform/phases.h"

#ifdef VELKMAR_PHASES
#include <windows.h>

#include <cstdio>

namespace {

HANDLE PhaseFile() {
  static HANDLE file = [] {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("VELKMAR_PHASES_FILE", path, sizeof path);
    if (n == 0 || n >= sizeof path) return INVALID_HANDLE_VALUE;
    return CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }();
  return file;
}

// The first mark: the C runtime has started and the libraries the executable imports are in.
struct StartMark {
  // The low init priority runs this ahead of ordinary static objects.
  StartMark() { PhaseMark("runtime started"); }
} start_mark __attribute__((init_priority(101)));

} // namespace

void PhaseMark(const char* phase) {
  LARGE_INTEGER t;
  // Read before PhaseFile, so opening the file is not counted in the first mark.
  QueryPerformanceCounter(&t);
  HANDLE f = PhaseFile();
  if (f == INVALID_HANDLE_VALUE) return;
  char line[160];
  int n = std::snprintf(line, sizeof line, "%lld %s\n", static_cast<long long>(t.QuadPart), phase);
  DWORD written;
  WriteFile(f, line, static_cast<DWORD>(n), &written, nullptr);
}
#endif
