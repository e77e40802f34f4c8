// The window thread: the one thread that owns every window of the program. This unit holds
// what all of its windows share:
// - the table of the program's own message numbers;
// - the thread's message-only window, which runs work handed over from any thread
//   (PostToWindowThread) and owns the timers;
// - the one routine that runs an event handler and shows an escaping error in the error box;
// - the one routine that takes and dispatches one message, used by every message loop (the
//   application's, a modal window's, the wait for a web call), so that keyboard navigation and
//   handed-over work behave the same in all of them.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The program's own window messages: every number at and above WM_APP is taken from here.
enum TAppMessage : UINT {
  WM_VK_RUN = WM_APP + 1,       // to the message-only window: run the work in lParam
  WM_VK_TRAYICON = WM_APP + 2,  // to the tray icon's window: a mouse message of the icon
  WM_VK_MAKEBROWSER = WM_APP + 3,  // a web view to itself: make the browser now the thread is free
};

// The window property that ties one of our windows to its object (see TWinControl::FromHandle).
inline constexpr char kWindowObjectProperty[] = "VelkmarObject";

// The message-only window of the window thread. The first call makes it, on the calling
// thread, which is from then on the window thread: call it first from there (the application
// object and the components that need it do so when they are made).
HWND WindowThreadWindow();
// True on the thread that owns the message-only window.
bool IsWindowThread();

// Hands work to the window thread: it runs there, through RunHandler, the next time that
// thread handles its messages in any message loop, in the order it was handed over. Safe from
// any thread, the window thread included. Returns false and drops the work when the window
// thread's window does not exist (not made yet, or gone with its thread).
bool PostToWindowThread(std::function<void()> work);

// Runs an event handler. An error that escapes it is shown in the error box and the program
// goes on.
void RunHandler(const std::function<void()>& handler);

// The error box text: the message with a full stop added when it does not end with one.
std::string ErrorBoxText(const std::string& message);
// Shows the error box for a message (ErrorBoxText of it). Without a sink the box has no owner
// and no caption.
void ShowErrorBox(const std::string& message);
// Where error boxes go: the application object shows them with its title and main window.
void SetErrorBoxSink(std::function<void(const std::string& text)> sink);

// What TakeAndDispatchMessage found.
enum class TMessageTaken { None, Dispatched, Quit };
// Takes one message waiting for the calling thread, without waiting for one, and dispatches
// it: the dialog keys of our windows (Tab, the default button) first, then translation and
// dispatch. On Quit, quitCode (when given) receives the quit message's code.
TMessageTaken TakeAndDispatchMessage(int* quitCode = nullptr);
