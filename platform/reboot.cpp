/*
 * Wraps the Windows calls of a reboot in a table of replaceable callables and tells NT systems
 * from others. The global table starts out with the real calls, and replacing a member redirects
 * whoever calls through it.
 */
#include "platform/reboot.h"

TRebootCalls SystemRebootCalls() {
  TRebootCalls c;
  c.OpenProcessToken = [](HANDLE p, DWORD a, HANDLE* t) { return ::OpenProcessToken(p, a, t); };
  c.LookupPrivilegeValueA = [](const char* s, const char* n, LUID* l) {
    return ::LookupPrivilegeValueA(s, n, l);
  };
  c.AdjustTokenPrivileges = [](HANDLE t, BOOL d, TOKEN_PRIVILEGES* n, DWORD len,
                               TOKEN_PRIVILEGES* prev, DWORD* ret) {
    return ::AdjustTokenPrivileges(t, d, n, len, prev, ret);
  };
  c.CloseHandle = [](HANDLE h) { return ::CloseHandle(h); };
  c.ExitWindowsEx = [](UINT flags, DWORD reason) { return ::ExitWindowsEx(flags, reason); };
  return c;
}

TRebootCalls RebootCalls = SystemRebootCalls();

bool IsNTPlatform() {
  OSVERSIONINFOA v{};
  // GetVersionExA reads this size to learn which structure it was given, and fails without it.
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&v)) return true;  // the call fails only on systems that are NT anyway
#pragma GCC diagnostic pop
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
