// The program's icon in the notification area: its picture from an image list, its tip, its
// menu, clicks, hiding and showing the main window, and minimising to the tray.
#pragma once
#include "platform/classes.h"
#include "platform/uithread.h"

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

class TImageList;
class TPopupMenu;

using TStartupEvent = std::function<void(TObject* Sender, bool& ShowMainForm)>;

// One request to the shell, as it was made, for tests (there may be no notification area).
struct TTrayCall {
  DWORD Message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
  HICON Icon;
  std::string Tip;
  bool Result;
};

class TCoolTrayIcon : public TComponent {
public:
  explicit TCoolTrayIcon(TComponent* AOwner);
  ~TCoolTrayIcon() override;

  // The picture and tip are stored by their setters and sent to the shell by Refresh().
  TImageList* IconList() const { return FIconList; }
  void SetIconList(TImageList* list) { FIconList = list; }
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int index) { FIconIndex = index; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint) { FHint = hint; }
  // Shows or removes the icon (once loaded; before that only the setting is stored).
  bool IconVisible() const { return FIconVisible; }
  void SetIconVisible(bool on);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }
  // Minimising the application hides the main window instead.
  bool MinimizeToTray = false;
  // Animation interval of the icon; stored only (the program never animates its icon).
  int CycleInterval = 0;

  // Raised once when loading finishes, before the icon is added: a handler that clears
  // ShowMainForm keeps the main window hidden when the message loop starts.
  TStartupEvent OnStartup;
  // A left click on the icon (button released after it was pressed on the icon).
  TNotifyEvent OnClick;

  // Sends the current picture and tip to the shell again.
  void Refresh();
  // The main window disappears (with its taskbar button); the icon stays.
  void HideMainForm();
  // The main window comes back: shown (its OnShow runs the first time), restored when it was
  // minimised, and the program comes to the foreground.
  void ShowMainForm();

  // The hidden window that receives the icon's mouse messages and "TaskbarCreated".
  HWND WindowHandle() const { return FWindow; }
  // The icon's number with that window (the wParam of its WM_VK_TRAYICON mouse messages).
  UINT IconId() const { return FId; }

  // What the shell was told.
  bool IsAdded() const { return FAdded; }
  const std::string& LastTip() const { return FLastTip; }
  HICON LastIcon() const { return FLastIcon; }
  const std::vector<TTrayCall>& ShellCalls() const { return FCalls; }
  int CountOf(DWORD message) const;

  void Loaded() override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleTrayMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void Notify(DWORD message);
  void HookMinimize();

  HWND FWindow = nullptr;
  UINT FId;
  UINT FTaskbarCreated;
  TImageList* FIconList = nullptr;
  int FIconIndex = 0;
  std::string FHint;
  bool FIconVisible = true;
  TPopupMenu* FPopupMenu = nullptr;
  bool FLoaded = false;
  bool FAdded = false;
  bool FLeftDown = false;
  bool FMinimizeHooked = false;
  TNotifyEvent FPreviousOnMinimize;
  std::string FLastTip;
  HICON FLastIcon = nullptr;
  std::vector<TTrayCall> FCalls;
};
