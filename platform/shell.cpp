#include "platform/shell.h"
#include "platform/olestart.h"

#include <shellapi.h>

std::function<void(const TShellCall&)> ShellExecuteHook;
std::function<void(HWND, const std::string&, UINT, DWORD_PTR)> HtmlHelpHook;

void ShellExecuteOpen(HWND owner, const char* verb, const std::string& file, const char* params,
                      const char* dir, int show) {
  if (ShellExecuteHook) {
    ShellExecuteHook({owner, verb ? verb : "", file, params ? params : "", dir ? dir : "", show});
    return;
  }
  EnsureOle();  // the shell may hand the call to an extension of its own
  ShellExecuteA(owner, verb, file.c_str(), params, dir, show);
}

void OpenHtmlHelp(HWND caller, const std::string& file, UINT command, DWORD_PTR data) {
  if (HtmlHelpHook) {
    HtmlHelpHook(caller, file, command, data);
    return;
  }
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  static HtmlHelpFn fn = [] {
    // From the system folder only: a file of that name in the program folder or the current
    // folder is never loaded into this elevated process.
    char system[MAX_PATH];
    UINT n = GetSystemDirectoryA(system, sizeof system);
    if (n == 0 || n >= sizeof system) return HtmlHelpFn{};
    HMODULE m = LoadLibraryA((std::string(system, n) + "\\hhctrl.ocx").c_str());
    return m ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(m, "HtmlHelpA"))) : nullptr;
  }();
  EnsureOle();
  if (fn) fn(caller, file.c_str(), command, data);
}
