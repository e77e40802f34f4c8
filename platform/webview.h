// The embedded web view: the system's WebBrowser control in a small OLE container of our own,
// without context menus, accelerator keys, scroll bars, navigation sounds or script error
// boxes. When the control cannot be created the view is a plain window that still records what
// it was told.
//
// The browser control is the heavy part (its libraries, its windows): it is made when first
// needed. A navigation asked for before it exists is recorded at once and carried out by the
// browser as soon as the window thread is free again, so that a window showing its first page
// is on screen without waiting for the browser. Anything that needs the browser itself
// (refresh, its address, its site, the queries below) makes it on the spot.
#pragma once
#include "platform/controls.h"

#include <ole2.h>
#include <exdisp.h>  // IWebBrowser2, REFRESH_NORMAL / REFRESH_IFEXPIRED / REFRESH_COMPLETELY

#include <string>

class TBrowserSite;

class TEmbeddedWB : public TWinControl {
public:
  explicit TEmbeddedWB(TComponent* AOwner);
  ~TEmbeddedWB() override;

  // Opens a URL (no flags, target frame, post data or headers). Before the browser exists the
  // address is recorded and opened by the browser once it is made.
  void Navigate(const std::wstring& url);
  // Reloads the page; REFRESH_COMPLETELY fetches it anew in full.
  void Refresh2(int level);
  // The address the browser reports for its page; empty without a browser.
  std::wstring LocationURL() const;

  // Whether the system's browser control is in place (making it first).
  bool BrowserCreated() const { return Browser() != nullptr; }
  IWebBrowser2* Browser() const;
  // The container's site as the browser sees it (its document host and ambient properties).
  IOleClientSite* ClientSite() const;

  // What the view was told.
  const std::wstring& LastNavigateUrl() const { return FLastUrl; }
  int NavigateCount() const { return FNavigateCount; }
  int RefreshCount() const { return FRefreshCount; }
  int LastRefreshLevel() const { return FLastRefreshLevel; }
  long LastResult() const { return FLastResult; }  // HRESULT of the last browser call

  // Stored settings (sets of identifiers in the layout). They drive the browser: download
  // options are its ambient download control, the interface options (and HideScrollBars) its
  // host flags, the context menus listed are suppressed, veDisableSounds switches off the
  // navigation sounds.
  unsigned DownloadOptions = 0;      // DLCTL_* flags
  unsigned UserInterfaceOptions = 0; // DOCHOSTUIFLAG_* flags
  bool HideScrollBars = false;
  unsigned RightClickMenu = 0;       // bit n: context menu kind n suppressed
  unsigned RightClickShortCuts = 0;  // entries of the default context menu switched off
  unsigned ShortCuts = 0;            // scCtrlF, scCtrlP, ...: keys switched off
  unsigned VisualEffects = 0;        // veDisableSounds, ...
  unsigned DisableErrors = 0;        // EnableDDE, fpExceptions, ScriptError

  // The values the container hands to the browser.
  unsigned DownloadControlFlags() const;
  unsigned HostInfoFlags() const;
  bool ContextMenuSuppressed(unsigned kind) const;

  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void BoundsChanged() override;
  void PaintWindow(HDC dc) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  // Makes the browser unless it was tried already, then opens a navigation left pending.
  void EnsureBrowser();
  void CreateBrowser();
  void DestroyBrowser();
  void ApplySoundSetting();

  TBrowserSite* FSite = nullptr;
  IOleObject* FOle = nullptr;
  IWebBrowser2* FBrowser = nullptr;
  bool FTriedCreate = false;
  bool FCreatePosted = false;
  bool FNavigatePending = false;
  std::wstring FLastUrl;
  int FNavigateCount = 0;
  int FRefreshCount = 0;
  int FLastRefreshLevel = -1;
  long FLastResult = 0;

  friend class TBrowserSite;
};

// VisualEffects entries.
constexpr unsigned veDisableSounds = 1;
