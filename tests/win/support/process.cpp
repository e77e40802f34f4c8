/*
 * Starts or attaches to another process and inspects it from outside. ChildProcess owns the
 * process handle and ends the process when destroyed. Its window queries enumerate the desktop's
 * top-level windows and keep those with its process id, so results are snapshots that may be out
 * of date at once. The free functions work on plain window handles or process ids and need no
 * ChildProcess.
 */
#include "tests/win/support/process.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <stdexcept>

#include "tests/win/support/pump.h"

ChildProcess::ChildProcess(const std::string& exe, const std::string& args, const std::string& cwd) {
  std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The program is named both as the file to run and, in quotes, as the first argument, so blanks
  // in its path do no harm.
  BOOL ok = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           cwd.c_str(), &si, &pi);
  if (!ok) throw std::runtime_error("cannot start " + exe);
  CloseHandle(pi.hThread);
  FProcess = pi.hProcess;
  FPid = pi.dwProcessId;
}

// Attaching takes over the process as well: the destructor ends it just like one started here.
ChildProcess::ChildProcess(DWORD pid) : FPid(pid) {
  FProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
}

ChildProcess::~ChildProcess() {
  if (!FProcess) return;
  TerminateProcess(FProcess, 1);
  // TerminateProcess only begins the ending; the wait lets it finish, for up to five seconds,
  // before the handle is closed.
  WaitForSingleObject(FProcess, 5000);
  CloseHandle(FProcess);
}

namespace {

struct Collect {
  DWORD pid;
  std::vector<TopWindow> windows;
};

BOOL CALLBACK CollectTop(HWND w, LPARAM p) {
  auto* c = reinterpret_cast<Collect*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == c->pid) c->windows.push_back({w, ClassOf(w), WindowText(w), IsWindowVisible(w) != FALSE});
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND w, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

} // namespace

std::vector<TopWindow> ChildProcess::Windows() const {
  Collect c{FPid, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&c));
  return c.windows;
}

HWND ChildProcess::WaitForWindow(const std::string& caption, const std::string& className,
                                 unsigned timeoutMs) const {
  HWND found = nullptr;
  PumpMessagesUntil(
      [&] {
        for (const auto& w : Windows())
          if (w.visible && w.caption == caption && (className.empty() || w.className == className))
            found = w.hwnd;
        // Also stops when the process has ended, so a program that fails at start does not use up
        // the whole timeout.
        return found != nullptr || !Running();
      },
      timeoutMs);
  return found;
}

long ChildProcess::WaitForExit(unsigned timeoutMs) const {
  // Blocks this thread without handling messages; a timeout of 0 only asks.
  if (WaitForSingleObject(FProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(FProcess, &code);
  return static_cast<long>(code);
}

std::vector<DWORD> ChildProcess::Children(const std::string& exeName) const {
  std::vector<DWORD> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  // Takes direct children only, not their descendants, and compares the executable's name without
  // regard to case.
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
    if (pe.th32ParentProcessID == FPid && lstrcmpiA(pe.szExeFile, exeName.c_str()) == 0)
      out.push_back(pe.th32ProcessID);
  CloseHandle(snap);
  return out;
}

bool ProcessGone(DWORD pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return true;
  // A process that has ended can still be opened while someone holds a handle to it, so its
  // signalled state decides.
  bool gone = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  CloseHandle(h);
  return gone;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND FindChildByText(HWND parent, const std::string& text, const std::string& className) {
  for (HWND c : ChildWindows(parent))
    if (WindowText(c) == text && (className.empty() || lstrcmpiA(ClassOf(c).c_str(), className.c_str()) == 0))
      return c;
  return nullptr;
}

std::string WindowText(HWND w) {
  char text[2048] = "";
  DWORD_PTR n = 0;
  // WM_GETTEXT is sent because GetWindowText does not fetch a control's text from another process.
  // The time limit keeps a hung window from blocking the test; n then stays 0 and the text is
  // empty.
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      5000, &n);
  return std::string(text, n);
}

std::string ClassOf(HWND w) {
  char cls[128] = "";
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

void Click(HWND button) {
  // A click that opens a modal loop in the other program would return only when that loop
  // ends: post it instead of waiting for it.
  PostMessageA(button, BM_CLICK, 0, 0);
}

void PressKey(HWND window, WPARAM key) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  HWND target = window;
  // Keys go to the control that has the focus in the window's thread, as typed ones would, or to
  // the window itself when none has it.
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gi) && gi.hwndFocus)
    target = gi.hwndFocus;
  PostMessageA(target, WM_KEYDOWN, key, 0);
  PostMessageA(target, WM_KEYUP, key, 0xC0000000);
}

// Follows pointers in the other process's memory: from the basic information to its PEB, then to
// the parameters and the command line's buffer. A step that fails leaves the result empty.
std::string ProcessCommandLine(DWORD pid) {
  using QueryFn = LONG(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!h || !query) return "";
  std::string result;
  PROCESS_BASIC_INFORMATION pbi{};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS params{};
  if (query(h, 0 /* ProcessBasicInformation */, &pbi, sizeof pbi, nullptr) == 0 &&
      ReadProcessMemory(h, pbi.PebBaseAddress, &peb, sizeof peb, nullptr) &&
      ReadProcessMemory(h, peb.ProcessParameters, &params, sizeof params, nullptr)) {
    // Length counts bytes, not characters: 46 bytes make 23 wide characters.
    std::wstring w(params.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (ReadProcessMemory(h, params.CommandLine.Buffer, w.data(), params.CommandLine.Length, nullptr)) {
      // The first call only measures the converted text, the second one fills the string.
      int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
      result.assign(n, '\0');
      WideCharToMultiByte(CP_ACP, 0, w.c_str(), (int)w.size(), result.data(), n, nullptr, nullptr);
    }
  }
  CloseHandle(h);
  return result;
}
