#include "platform/shell.h"

#include <shellapi.h>

std::function<void(const TShellCall&)> ShellExecuteHook;
std::function<void(HWND, const std::string&, UINT, DWORD_PTR)> HtmlHelpHook;

void ShellExecuteOpen(HWND owner, const char* verb, const std::string& file, const char* params,
                      const char* dir, int show) {
  if (ShellExecuteHook) {
    ShellExecuteHook({owner, verb ? verb : "", file, params ? params : "", dir ? dir : "", show});
    return;
  }
  ShellExecuteA(owner, verb, file.c_str(), params, dir, show);
}

void OpenHtmlHelp(HWND caller, const std::string& file, UINT command, DWORD_PTR data) {
  if (HtmlHelpHook) {
    HtmlHelpHook(caller, file, command, data);
    return;
  }
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  static HtmlHelpFn fn = [] {
    HMODULE m = LoadLibraryA("hhctrl.ocx");
    return m ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(m, "HtmlHelpA"))) : nullptr;
  }();
  if (fn) fn(caller, file.c_str(), command, data);
}
