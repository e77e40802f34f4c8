/*
 * Lets a test executable start itself again as a helper. ChildRoutine objects fill a table of
 * names, StartChild launches the same file with a name, and RunChildRoutine looks it up there.
 */
#include "tests/win/support/child.h"

#include <windows.h>

#include <cstring>
#include <map>

namespace {

// Built on first use, so registration during static initialisation works in whatever order the
// files are initialised.
std::map<std::string, int (*)()>& Routines() {
  static std::map<std::string, int (*)()> routines;
  return routines;
}

} // namespace

ChildRoutine::ChildRoutine(const char* name, int (*routine)()) { Routines()[name] = routine; }

bool RunChildRoutine(int argc, char** argv, int& exitCode) {
  const char prefix[] = "--child=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix, sizeof prefix - 1) != 0) continue;
    auto it = Routines().find(argv[i] + sizeof prefix - 1);
    // An unknown name gives exit code 2 and still counts as handled.
    exitCode = it == Routines().end() ? 2 : it->second();
    return true;
  }
  return false;
}

void* StartChild(const std::string& name) {
  char exe[MAX_PATH * 2] = "";
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string cmd = "\"";
  cmd += exe;
  cmd += "\" --child=";
  cmd += name;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(exe, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}
