// The web view in a real window: the system's browser control in our container, what it was
// told, the host settings it gets from the layout, resizing, and the plain-window fallback.
#include "platform/forms.h"
#include "platform/layout.h"
#include "main/ProgramMain.h"
#include "platform/webview.h"
#include "support/pump.h"

#include <mshtmhst.h>
#include <mshtmdid.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The main window's account group with the view as its layout stores it.
const char* kViewLayout =
    "TForm F\n"
    "  ClientWidth = 400\n"
    "  ClientHeight = 300\n"
    "  TEmbeddedWB web1\n"
    "    Left = 8\n"
    "    Top = 16\n"
    "    Width = 361\n"
    "    Height = 233\n"
    "    DownloadOptions = [DLCTL_DLIMAGES, DLCTL_VIDEOS, DLCTL_BGSOUNDS, DLCTL_PRAGMA_NO_CACHE]\n"
    "    UserInterfaceOptions = [DISABLE_HELP_MENU, SCROLL_NO, DISABLE_SCRIPT_INACTIVE]\n"
    "    HideScrollBars = True\n"
    "    RightClickMenu = [rcmDefault, rcmImage, rcmControl, rcmTable, rcmSelText, rcmAnchor, "
    "rcmUnknown, rcmImageArt, rcmImgDynSrc, rcmDebug]\n"
    "    RightClickShortCuts = [rcsBack, rcsForward, rcsSaveBackground, rcsSetAsBackground, "
    "rcsCopyBackground, rcsSetAsDesktopItem, rcsSelectAll, rcsPaste, rcsCreateShortcut, "
    "rcsAddToFavorites, rcsEncoding, rcsRefresh, rcsViewSource, rcsProperties, rcsPrint, "
    "rcsOpenInNewWindow, rcsOpenLink]\n"
    "    ShortCuts = [scCtrlF, scCtrlP]\n"
    "    VisualEffects = [veDisableSounds]\n"
    "    DisableErrors = []\n";

struct ViewWorld {
  TApplication app;
  TForm form{nullptr};
  TEmbeddedWB* web = nullptr;
  std::vector<std::string> errors;

  ViewWorld() {
    RegisterComponentClasses();
    app.ErrorBoxHook = [this](const std::string& text) { errors.push_back(text); };
    ApplyLayout(&form, ParseLayout(kViewLayout, "web"), "web");
    web = form.Get<TEmbeddedWB>("web1");
    form.Handle();
  }
};

// A file URL of a page in the test's temp folder, with a character outside the code page.
std::wstring TempPageUrl(std::wstring* path) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  *path = std::wstring(dir) + L"velkmar web \u00e9\u0416.html";
  HANDLE f = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const char page[] = "<html><body>page</body></html>";
  DWORD n = 0;
  WriteFile(f, page, sizeof page - 1, &n, nullptr);
  CloseHandle(f);
  std::wstring url = L"file:///" + *path;
  for (wchar_t& c : url)
    if (c == L'\\') c = L'/';
  return url;
}

TEST(WebView, BrowserInARealWindowNavigatesAndRefreshes) {
  ViewWorld w;
  ASSERT_TRUE(w.web->BrowserCreated());
  EXPECT_EQ(w.web->LastResult(), S_OK);
  EXPECT_EQ(GetParent(w.web->Handle()), w.form.Handle());
  // The browser sits in the view's one window (the form holds no stray copy of it).
  EXPECT_EQ(GetWindow(w.form.Handle(), GW_CHILD), w.web->Handle());
  EXPECT_EQ(GetWindow(w.web->Handle(), GW_HWNDNEXT), nullptr);

  std::wstring path;
  std::wstring url = TempPageUrl(&path);
  w.web->Navigate(url);
  EXPECT_EQ(w.web->LastNavigateUrl(), url);
  EXPECT_EQ(w.web->NavigateCount(), 1);
  EXPECT_EQ(w.web->LastResult(), S_OK);  // the browser took the address
  PumpMessagesFor(200);
  // Without the page engine nothing renders; where one is present the browser reports the page.
  std::wstring location = w.web->LocationURL();
  if (!location.empty()) {
    EXPECT_NE(location.find(L"velkmar"), std::wstring::npos);
  }

  w.web->Refresh2(REFRESH_COMPLETELY);
  EXPECT_EQ(w.web->RefreshCount(), 1);
  EXPECT_EQ(w.web->LastRefreshLevel(), 3);
  // A browser without a loaded document (no page engine) refuses the reload: that is its
  // answer, not an error of the view's.
  EXPECT_TRUE(SUCCEEDED(w.web->LastResult()) || w.web->LastResult() == E_FAIL);

  w.web->Navigate(L"about:blank");
  EXPECT_EQ(w.web->LastNavigateUrl(), L"about:blank");
  EXPECT_EQ(w.web->NavigateCount(), 2);
  PumpMessagesFor(100);
  EXPECT_TRUE(w.errors.empty());
  DeleteFileW(path.c_str());
}

TEST(WebView, FirstNavigationIsRecordedAtOnceAndOpenedOnceTheBrowserIsMade) {
  ViewWorld w;
  std::wstring path;
  std::wstring url = TempPageUrl(&path);
  w.web->Navigate(url);
  // Recorded at once; the browser is not made while the window thread is busy.
  EXPECT_EQ(w.web->LastNavigateUrl(), url);
  EXPECT_EQ(w.web->NavigateCount(), 1);
  EXPECT_EQ(GetWindow(w.web->Handle(), GW_CHILD), nullptr);
  PumpMessagesFor(200);
  // Made as soon as the thread is free, and the recorded navigation was carried out.
  EXPECT_NE(GetWindow(w.web->Handle(), GW_CHILD), nullptr);
  EXPECT_EQ(w.web->NavigateCount(), 1);
  EXPECT_EQ(w.web->LastResult(), S_OK);
  EXPECT_NE(w.web->LocationURL().find(L"velkmar web"), std::wstring::npos);
  DeleteFileW(path.c_str());
}

TEST(WebView, HostSettingsFollowTheLayout) {
  ViewWorld w;
  IOleClientSite* site = w.web->ClientSite();
  ASSERT_NE(site, nullptr);

  IDocHostUIHandler* host = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host)), S_OK);
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof info;
  ASSERT_EQ(host->GetHostInfo(&info), S_OK);
  const DWORD uiFlags = DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_SCROLL_NO |
                        DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE | DOCHOSTUIFLAG_NO3DBORDER;
  EXPECT_EQ(info.dwFlags, uiFlags);
  // Every context menu kind is answered by the host, so the browser shows none.
  POINT pt{10, 10};
  for (DWORD kind = 0; kind <= 12; ++kind)
    EXPECT_EQ(host->ShowContextMenu(kind, &pt, nullptr, nullptr), S_OK) << kind;
  // No accelerator reaches the page, find and print included.
  for (WPARAM key : {WPARAM('F'), WPARAM('P'), WPARAM('N'), WPARAM(VK_F5)}) {
    MSG msg{w.web->Handle(), WM_KEYDOWN, key, 0};
    EXPECT_EQ(host->TranslateAccelerator(&msg, nullptr, 0), S_OK) << key;
  }
  host->Release();

  // The download control the browser reads from its site.
  IDispatch* ambient = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient)), S_OK);
  DISPPARAMS none{};
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                            &v, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(static_cast<DWORD>(v.lVal), static_cast<DWORD>(DLCTL_DLIMAGES | DLCTL_VIDEOS |
                                                           DLCTL_BGSOUNDS | DLCTL_PRAGMA_NO_CACHE |
                                                           DLCTL_SILENT));
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_USERAGENT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v,
                            nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  ambient->Release();

  // Script errors stay silent.
  ASSERT_TRUE(w.web->BrowserCreated());
  VARIANT_BOOL silent = VARIANT_FALSE;
  w.web->Browser()->get_Silent(&silent);
  EXPECT_EQ(silent, VARIANT_TRUE);
}

TEST(WebView, SettingsLeftOutOrChangedChangeTheFlags) {
  RegisterComponentClasses();
  TApplication app;
  TForm form(nullptr);
  ApplyLayout(&form,
              ParseLayout("TForm F\n  TEmbeddedWB w\n    Width = 50\n    Height = 40\n", "web"),
              "web");
  auto* web = form.Get<TEmbeddedWB>("w");
  // Left out: scroll bars and context menus stay, downloads are the browser's own.
  EXPECT_EQ(web->HostInfoFlags(), static_cast<unsigned>(DOCHOSTUIFLAG_NO3DBORDER));
  EXPECT_EQ(web->DownloadControlFlags(), static_cast<unsigned>(DLCTL_SILENT));
  EXPECT_FALSE(web->ContextMenuSuppressed(CONTEXT_MENU_DEFAULT));
  web->HideScrollBars = true;
  EXPECT_TRUE(web->HostInfoFlags() & DOCHOSTUIFLAG_SCROLL_NO);

  for (const char* bad : {"    DownloadOptions = [DLCTL_EVERYTHING]\n",
                          "    UserInterfaceOptions = DISABLE_HELP_MENU\n",
                          "    RightClickMenu = [rcmSideways]\n", "    HideScrollBars = 1\n",
                          "    Offline = True\n"}) {
    TForm other(nullptr);
    std::string layout = std::string("TForm F\n  TEmbeddedWB w\n") + bad;
    EXPECT_THROW(ApplyLayout(&other, ParseLayout(layout, "bad"), "bad"), ELayoutError) << bad;
  }
}

TEST(WebView, BrowserWindowFollowsTheViewsSize) {
  ViewWorld w;
  ASSERT_TRUE(w.web->BrowserCreated());
  w.form.Show();
  PumpMessagesFor(50);
  HWND inner = GetWindow(w.web->Handle(), GW_CHILD);
  ASSERT_NE(inner, nullptr);
  auto size = [](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  EXPECT_EQ(size(inner).cx, 361);
  EXPECT_EQ(size(inner).cy, 233);
  w.web->SetBounds(4, 4, 200, 120);
  PumpMessagesFor(50);
  EXPECT_EQ(size(inner).cx, 200);
  EXPECT_EQ(size(inner).cy, 120);
  w.form.Hide();
}

TEST(WebView, WithoutTheBrowserItIsAPlainWindowThatRecords) {
  // A thread without COM cannot create the browser control: the view must still work.
  bool created = true, windowOk = false;
  std::wstring last;
  int navigations = 0, refreshes = 0;
  std::wstring location = L"?";
  std::thread t([&] {
    TApplication app;
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* web = new TEmbeddedWB(&form);
    web->SetParent(&form);
    web->SetBounds(0, 0, 100, 80);
    created = web->BrowserCreated();
    windowOk = IsWindow(web->Handle()) != FALSE;
    web->Navigate(L"file:///C:/nowhere/welcome.html");
    web->Refresh2(REFRESH_COMPLETELY);
    last = web->LastNavigateUrl();
    navigations = web->NavigateCount();
    refreshes = web->RefreshCount();
    location = web->LocationURL();
  });
  t.join();
  EXPECT_FALSE(created);
  EXPECT_TRUE(windowOk);
  EXPECT_EQ(last, L"file:///C:/nowhere/welcome.html");
  EXPECT_EQ(navigations, 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(location, L"");
}

} // namespace
