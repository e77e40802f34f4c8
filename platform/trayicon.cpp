/*
 * Keeps one notification-area icon in step with a component's settings and turns the shell's
 * messages into events. Requests to the shell go through Notify, which also logs them and tracks
 * whether the icon is added. Nothing is added until Loaded has run: it hooks the application's
 * minimise event, raises OnStartup and then adds the icon. Messages come back through a hidden
 * window, whose procedure finds the object by a pointer stored in the window and passes them to
 * HandleTrayMessage.
 */
#include "platform/trayicon.h"
#include "platform/phases.h"
#include "platform/forms.h"
#include "platform/imagelist.h"
#include "platform/menus.h"

#include <shellapi.h>

namespace {

const char kTrayClass[] = "VelkmarTrayIcon";

UINT NextIconId() {
  static UINT next = 1;
  return next++;
}

// An elevated program does not get the shell's broadcast from a normal explorer unless it lets
// that message in (Windows 7 and later).
void AllowMessageFromShell(HWND wnd, UINT msg) {
  using Fn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static auto fn = reinterpret_cast<Fn>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "ChangeWindowMessageFilterEx"));
  if (fn) fn(wnd, msg, 1 /* MSGFLT_ALLOW */, nullptr);
}

} // namespace

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner)
    : TComponent(AOwner), FId(NextIconId()),
      FTaskbarCreated(RegisterWindowMessageA("TaskbarCreated")) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kTrayClass;
  RegisterClassA(&wc);  // fails harmlessly once the class exists
  // A top-level window that is never shown: message-only windows miss the shell's broadcast.
  FWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kTrayClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, wc.hInstance, this);
  if (FWindow) AllowMessageFromShell(FWindow, FTaskbarCreated);
}

TCoolTrayIcon::~TCoolTrayIcon() {
  if (FAdded) Notify(NIM_DELETE);
  // The installed handler captures this object, so it must be taken out before the object goes.
  if (FMinimizeHooked && Application) Application->OnMinimize = FPreviousOnMinimize;
  if (FWindow) {
    // With the pointer cleared, the messages sent during DestroyWindow go to the default procedure
    // and not to a half-destroyed object.
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
}

int TCoolTrayIcon::CountOf(DWORD message) const {
  int n = 0;
  for (const TTrayCall& c : FCalls) n += c.Message == message;
  return n;
}

void TCoolTrayIcon::Notify(DWORD message) {
  NOTIFYICONDATAA nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = FWindow;
  nid.uID = FId;
  TTrayCall call{message, nullptr, "", false};
  // Deleting needs only the window and the icon number, so the last tip and picture stay as they
  // were last sent.
  if (message != NIM_DELETE) {
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_VK_TRAYICON;
    nid.hIcon = FIconList ? FIconList->GetIcon(FIconIndex) : nullptr;
    // The shell's tip holds 127 characters and the terminating zero.
    call.Tip = FHint.substr(0, sizeof nid.szTip - 1);
    memcpy(nid.szTip, call.Tip.c_str(), call.Tip.size() + 1);
    call.Icon = nid.hIcon;
    FLastTip = call.Tip;
    FLastIcon = call.Icon;
  }
  call.Result = Shell_NotifyIconA(message, &nid) != FALSE;
  FCalls.push_back(call);
  if (message == NIM_ADD) FAdded = true;
  if (message == NIM_DELETE) FAdded = false;
}

void TCoolTrayIcon::Refresh() {
  if (FAdded) Notify(NIM_MODIFY);
}

void TCoolTrayIcon::SetIconVisible(bool on) {
  FIconVisible = on;
  // Before loading only the wish is stored; Loaded acts on it.
  if (!FLoaded) return;
  if (on && !FAdded) Notify(NIM_ADD);
  else if (!on && FAdded) Notify(NIM_DELETE);
}

void TCoolTrayIcon::Loaded() {
  if (FLoaded) return;
  FLoaded = true;
  HookMinimize();
  if (OnStartup && Application) {
    // The handler works on a copy and only a false result is passed on, so it can hide the main
    // window but cannot bring back one that was already set to stay hidden.
    bool show = Application->ShowMainForm;
    // An error in the handler is shown; the icon is added all the same.
    RunHandler([&] { OnStartup(this, show); });
    if (!show) Application->ShowMainForm = false;
  }
  PhaseMark("tray icon: start-up handler");
  if (FIconVisible) Notify(NIM_ADD);
  PhaseMark("tray icon: added");
}

void TCoolTrayIcon::HookMinimize() {
  if (FMinimizeHooked || !Application) return;
  FMinimizeHooked = true;
  FPreviousOnMinimize = Application->OnMinimize;
  // Tray hiding comes first, then the handler that was there before, and a plain minimise of the
  // main window only when there was none. MinimizeToTray is read at each call, so it may change
  // after loading.
  Application->OnMinimize = [this](TObject* Sender) {
    if (MinimizeToTray) HideMainForm();
    else if (FPreviousOnMinimize) FPreviousOnMinimize(Sender);
    else if (TForm* f = Application->MainForm()) ShowWindow(f->Handle(), SW_MINIMIZE);
  };
}

void TCoolTrayIcon::HideMainForm() {
  if (TForm* f = Application ? Application->MainForm() : nullptr) f->Hide();
}

void TCoolTrayIcon::ShowMainForm() {
  TForm* f = Application ? Application->MainForm() : nullptr;
  if (!f) return;
  // Show first, so that a window that was never visible runs its OnShow; then out of the
  // minimised state.
  f->Show();
  Application->Restore();
  SetForegroundWindow(f->Handle());
}

LRESULT CALLBACK TCoolTrayIcon::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // The creation parameter is the object itself. Messages that arrive before this one find a
    // null pointer and get default handling.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TCoolTrayIcon*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self) {
    LRESULT result = 0;
    bool handled = false;
    auto run = [&] { result = self->HandleTrayMessage(msg, wParam, lParam); handled = true; };
    // No error may unwind through the system's message dispatching.
    RunHandler(run);
    // Only the icon's message and the taskbar broadcast end here. Other messages still get default
    // handling, and so does one whose handler failed, because handled then stays false.
    if (handled && (msg == WM_VK_TRAYICON || msg == self->FTaskbarCreated)) return result;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT TCoolTrayIcon::HandleTrayMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == FTaskbarCreated) {
    // The shell started again and knows no icons: add ours anew.
    if (FLoaded && FIconVisible) Notify(NIM_ADD);
    return 0;
  }
  // For the icon's messages wParam is the icon number and lParam the mouse message.
  if (msg != WM_VK_TRAYICON || wParam != FId) return 0;
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDOWN:
      FLeftDown = true;
      break;
    case WM_LBUTTONUP:
      // A release without a press on the icon, such as a drag that ends there, is no click. The
      // flag is cleared before the event, so a handler that runs a message loop does not see the
      // old press.
      if (FLeftDown) {
        FLeftDown = false;
        if (OnClick) OnClick(this);
      }
      break;
    case WM_RBUTTONDOWN: {
      // Without the foreground, the menu would stay open when the user clicks elsewhere.
      SetForegroundWindow(FWindow);
      if (FPopupMenu) {
        POINT pt;
        GetCursorPos(&pt);
        FPopupMenu->Popup(pt.x, pt.y);
      }
      break;
    }
  }
  return 0;
}

bool TCoolTrayIcon::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "IconIndex") SetIconIndex(static_cast<int>(v.AsInt()));
  else if (name == "IconVisible") SetIconVisible(v.AsBool());
  else if (name == "Hint") SetHint(v.AsString());
  else if (name == "MinimizeToTray") MinimizeToTray = v.AsBool();
  else if (name == "CycleInterval") CycleInterval = static_cast<int>(v.AsInt());
  else return TComponent::SetProperty(name, v);
  return true;
}
