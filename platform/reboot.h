// The system calls a reboot is made of: the process token's shutdown privilege and
// ExitWindowsEx. The program makes the real calls; a test puts its own in their place, since
// the real ExitWindowsEx would end the session the tests run in.
#pragma once
#include <windows.h>

#include <functional>

struct TRebootCalls {
  std::function<BOOL(HANDLE process, DWORD access, HANDLE* token)> OpenProcessToken;
  std::function<BOOL(const char* systemName, const char* name, LUID* luid)> LookupPrivilegeValueA;
  std::function<BOOL(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState, DWORD length,
                     TOKEN_PRIVILEGES* previous, DWORD* returnLength)>
      AdjustTokenPrivileges;
  std::function<BOOL(HANDLE handle)> CloseHandle;
  std::function<BOOL(UINT flags, DWORD reason)> ExitWindowsEx;
};

// The system's own functions.
TRebootCalls SystemRebootCalls();
// What the reboot routine calls; the system's functions unless a test replaced them.
extern TRebootCalls RebootCalls;

// True on a Windows of the NT family (VER_PLATFORM_WIN32_NT).
bool IsNTPlatform();
