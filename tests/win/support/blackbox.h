// The built Velkmar.exe as a user meets it: started in a program folder of the test's own and
// driven only through what is on screen. Windows are found by their captions, controls by the
// texts they show, buttons are pressed and edits typed into through window messages, and text
// that the program paints itself is read back from the screen's pixels.
#pragma once
#include "tests/win/support/process.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Waits, handling this thread's messages, until `done` is true or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs);

class RunningProgram {
public:
  // Copies the built Velkmar.exe into `folder` and starts it there with `args`; the program
  // inherits this process's environment (the stand-in engine's script and record paths).
  RunningProgram(const std::string& folder, const std::string& args);
  // The program is ended with this object when it still runs.
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  DWORD Pid() const { return FProcess.Pid(); }
  bool Running() const { return FProcess.Running(); }
  // Waits for the program's end; its exit code, or -1 when it still runs after `timeoutMs`.
  long WaitForExit(unsigned timeoutMs) const;

  // The program's top-level window with this caption (of its own window class), or null.
  HWND Window(const std::string& caption) const;
  bool IsShown(const std::string& caption) const;
  // Waits until the window with this caption is shown (or hidden); returns it, or null.
  HWND WaitShown(const std::string& caption, unsigned timeoutMs = 10000) const;
  bool WaitHidden(const std::string& caption, unsigned timeoutMs = 10000) const;
  // The program's own top-level windows (its menus and the tray icon's window left out).
  std::vector<TopWindow> Windows() const;
  // Captions of the program's visible top-level windows.
  std::vector<std::string> ShownCaptions() const;
  // Saves the part of the screen that the program's visible windows (its menus included)
  // cover as a 24-bit BMP file.
  void SaveScreenshot(const std::string& path) const;

  // The hidden window that receives the tray icon's mouse messages, or null.
  HWND TrayWindow() const;
  // A left click on the tray icon, as the notification area reports it.
  void ClickTrayIcon() const;
  // A right press on the tray icon: waits for its menu and returns the menu's window.
  HWND OpenTrayMenu() const;
  // Closes the open tray menu without choosing (Escape).
  void CloseTrayMenu() const;

private:
  HWND Find(const char* className, const std::function<bool(const TopWindow&)>& match) const;
  ChildProcess FProcess;
};

// The `index`th child control of the window class `cls` (at any depth), in z-order.
HWND FindControlOfClass(HWND parent, const char* cls, int index = 0);
// Replaces an edit's text by typing it (select all, then one character message per byte).
void Type(HWND edit, const std::string& text);
// The combo box's list items and its selected index.
std::vector<std::string> ComboItems(HWND combo);
int ComboSelection(HWND combo);

// True when `text`, drawn in the given font, stands in the window's client area in one solid
// colour: read back from the screen, the same pixels the user sees.
bool ShowsText(HWND window, const std::string& text, const char* fontName = "MS Sans Serif",
               int height = -11);
// The same for a menu, in the system's menu font, waiting a little for it to be painted.
bool MenuShows(HWND menu, const std::string& text);
// Clicks a window's caption with the mouse, as a user brings a window to the front.
void ClickCaption(HWND window);
// Clicks a menu's item where the screen shows its text, with the mouse as a user does.
void ChooseMenuItem(HWND menu, const std::string& text);
