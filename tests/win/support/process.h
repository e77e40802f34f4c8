// Black-box driving of a program started as its own process: its top-level windows, their
// controls by the texts a user sees, its children and its end.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct TopWindow {
  HWND hwnd;
  std::string className, caption;
  bool visible;
};

class ChildProcess {
public:
  // Starts `exe` with `args` in the working folder `cwd`.
  ChildProcess(const std::string& exe, const std::string& args, const std::string& cwd);
  // Takes an already running process (by id); it is ended with this object.
  explicit ChildProcess(DWORD pid);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  DWORD Pid() const { return FPid; }
  HANDLE Process() const { return FProcess; }
  std::vector<TopWindow> Windows() const;
  // The first visible top-level window with this caption (and class, when given), waited for.
  HWND WaitForWindow(const std::string& caption, const std::string& className = "",
                     unsigned timeoutMs = 20000) const;
  // Waits for the process to end; its exit code, or -1 when it still runs.
  long WaitForExit(unsigned timeoutMs = 20000) const;
  bool Running() const { return WaitForExit(0) == -1; }
  // Running processes started by this one, whose executable file is named `exeName`.
  std::vector<DWORD> Children(const std::string& exeName) const;

private:
  HANDLE FProcess = nullptr;
  DWORD FPid = 0;
};

// True when no process with this id runs (any more).
bool ProcessGone(DWORD pid);

// Children of a window (any depth) in z-order.
std::vector<HWND> ChildWindows(HWND parent);
// The first child of `parent` with this text and window class (any class when empty).
HWND FindChildByText(HWND parent, const std::string& text, const std::string& className = "");
std::string WindowText(HWND w);
std::string ClassOf(HWND w);
// Presses a button as a click would, without waiting for what the click starts.
void Click(HWND button);
// A key pressed in the window that has the keyboard focus in `window`'s thread.
void PressKey(HWND window, WPARAM key);
// The command line a running process was started with.
std::string ProcessCommandLine(DWORD pid);
