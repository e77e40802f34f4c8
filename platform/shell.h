// The shell services the program calls directly: opening a file or address, HTML Help, and the
// reboot. Each goes through a replaceable hook so that tests see the call instead of its effect.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

struct TShellCall {
  HWND Owner;
  std::string Verb, File, Params, Dir;
  int Show;
};
// ShellExecuteA; the result is not examined by any caller.
void ShellExecuteOpen(HWND owner, const char* verb, const std::string& file, const char* params,
                      const char* dir, int show);
extern std::function<void(const TShellCall&)> ShellExecuteHook;

// HtmlHelpA from hhctrl.ocx, loaded when first needed.
void OpenHtmlHelp(HWND caller, const std::string& file, UINT command, DWORD_PTR data);
extern std::function<void(HWND, const std::string&, UINT, DWORD_PTR)> HtmlHelpHook;
