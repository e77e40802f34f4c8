/*
 * Hosts the system's web browser control inside a window of the program. TBrowserSite is the side
 * the browser talks to: it answers questions about window, size, menus, keys and download options
 * by asking the view. TEmbeddedWB owns the browser and the site and makes them late, either
 * through a message it posts to itself on the first Navigate or at once when a caller needs the
 * browser. Creation is tried only once; if it fails, the view remains a plain window and later
 * calls just record what was asked. On destruction the browser is shut down first and the site is
 * then cut off from the view.
 */
#include "platform/webview.h"
#include "platform/forms.h"
#include "platform/olelib.h"
#include "platform/olestart.h"
#include "platform/phases.h"

#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <mshtmdid.h>
#include <urlmon.h>

#include <initializer_list>
#include <utility>

namespace {

using TNames = std::initializer_list<std::pair<const char*, unsigned>>;

// The names are the SDK's own constants, so the combined value can be handed to the browser
// unchanged as its download-control property.
const TNames kDownloadOptions = {
    {"DLCTL_DLIMAGES", DLCTL_DLIMAGES},
    {"DLCTL_VIDEOS", DLCTL_VIDEOS},
    {"DLCTL_BGSOUNDS", DLCTL_BGSOUNDS},
    {"DLCTL_NO_SCRIPTS", DLCTL_NO_SCRIPTS},
    {"DLCTL_NO_JAVA", DLCTL_NO_JAVA},
    {"DLCTL_NO_RUNACTIVEXCTLS", DLCTL_NO_RUNACTIVEXCTLS},
    {"DLCTL_NO_DLACTIVEXCTLS", DLCTL_NO_DLACTIVEXCTLS},
    {"DLCTL_DOWNLOADONLY", DLCTL_DOWNLOADONLY},
    {"DLCTL_NO_FRAMEDOWNLOAD", DLCTL_NO_FRAMEDOWNLOAD},
    {"DLCTL_RESYNCHRONIZE", DLCTL_RESYNCHRONIZE},
    {"DLCTL_PRAGMA_NO_CACHE", DLCTL_PRAGMA_NO_CACHE},
    {"DLCTL_NO_BEHAVIORS", DLCTL_NO_BEHAVIORS},
    {"DLCTL_NO_METACHARSET", DLCTL_NO_METACHARSET},
    {"DLCTL_URL_ENCODING_DISABLE_UTF8", DLCTL_URL_ENCODING_DISABLE_UTF8},
    {"DLCTL_URL_ENCODING_ENABLE_UTF8", DLCTL_URL_ENCODING_ENABLE_UTF8},
    {"DLCTL_NOFRAMES", DLCTL_NOFRAMES},
    {"DLCTL_FORCEOFFLINE", DLCTL_FORCEOFFLINE},
    {"DLCTL_NO_CLIENTPULL", DLCTL_NO_CLIENTPULL},
    {"DLCTL_SILENT", DLCTL_SILENT},
    {"DLCTL_OFFLINE", DLCTL_OFFLINE},
};

// The names leave out the SDK's DOCHOSTUIFLAG_ prefix; the values are the SDK flags themselves and
// reach the browser through GetHostInfo.
const TNames kUserInterfaceOptions = {
    {"DIALOG", DOCHOSTUIFLAG_DIALOG},
    {"DISABLE_HELP_MENU", DOCHOSTUIFLAG_DISABLE_HELP_MENU},
    {"NO3DBORDER", DOCHOSTUIFLAG_NO3DBORDER},
    {"SCROLL_NO", DOCHOSTUIFLAG_SCROLL_NO},
    {"DISABLE_SCRIPT_INACTIVE", DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE},
    {"OPENNEWWIN", DOCHOSTUIFLAG_OPENNEWWIN},
    {"DISABLE_OFFSCREEN", DOCHOSTUIFLAG_DISABLE_OFFSCREEN},
    {"FLAT_SCROLLBAR", DOCHOSTUIFLAG_FLAT_SCROLLBAR},
    {"DIV_BLOCKDEFAULT", DOCHOSTUIFLAG_DIV_BLOCKDEFAULT},
    {"ACTIVATE_CLIENTHIT_ONLY", DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY},
    {"OVERRIDEBEHAVIORFACTORY", DOCHOSTUIFLAG_OVERRIDEBEHAVIORFACTORY},
    {"CODEPAGELINKEDFONTS", DOCHOSTUIFLAG_CODEPAGELINKEDFONTS},
    {"URL_ENCODING_DISABLE_UTF8", DOCHOSTUIFLAG_URL_ENCODING_DISABLE_UTF8},
    {"URL_ENCODING_ENABLE_UTF8", DOCHOSTUIFLAG_URL_ENCODING_ENABLE_UTF8},
    {"ENABLE_FORMS_AUTOCOMPLETE", DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE},
    {"ENABLE_INPLACE_NAVIGATION", DOCHOSTUIFLAG_ENABLE_INPLACE_NAVIGATION},
    {"IME_ENABLE_RECONVERSION", DOCHOSTUIFLAG_IME_ENABLE_RECONVERSION},
    {"THEME", DOCHOSTUIFLAG_THEME},
    {"NOTHEME", DOCHOSTUIFLAG_NOTHEME},
    {"NOPICS", DOCHOSTUIFLAG_NOPICS},
    {"NO3DOUTERBORDER", DOCHOSTUIFLAG_NO3DOUTERBORDER},
    {"DISABLE_EDIT_NS_FIXUP", DOCHOSTUIFLAG_DISABLE_EDIT_NS_FIXUP},
    {"LOCAL_MACHINE_ACCESS_CHECK", DOCHOSTUIFLAG_LOCAL_MACHINE_ACCESS_CHECK},
    {"DISABLE_UNTRUSTEDPROTOCOL", DOCHOSTUIFLAG_DISABLE_UNTRUSTEDPROTOCOL},
};

// Context menu kinds, by the number the browser passes to ShowContextMenu.
const TNames kRightClickMenu = {
    {"rcmDefault", 1u << 0},  {"rcmImage", 1u << 1},     {"rcmControl", 1u << 2},
    {"rcmTable", 1u << 3},    {"rcmSelText", 1u << 4},   {"rcmAnchor", 1u << 5},
    {"rcmUnknown", 1u << 6},  {"rcmImgDynSrc", 1u << 7}, {"rcmImageArt", 1u << 8},
    {"rcmDebug", 1u << 9},
};
// Must stay the same bit as rcmUnknown in the table above; it also decides for kinds the table
// does not list.
constexpr unsigned kUnknownMenuBit = 1u << 6;

const TNames kRightClickShortCuts = {
    {"rcsBack", 1u << 0},           {"rcsForward", 1u << 1},
    {"rcsSaveBackground", 1u << 2}, {"rcsSetAsBackground", 1u << 3},
    {"rcsCopyBackground", 1u << 4}, {"rcsSetAsDesktopItem", 1u << 5},
    {"rcsSelectAll", 1u << 6},      {"rcsPaste", 1u << 7},
    {"rcsCreateShortcut", 1u << 8}, {"rcsAddToFavorites", 1u << 9},
    {"rcsEncoding", 1u << 10},      {"rcsRefresh", 1u << 11},
    {"rcsViewSource", 1u << 12},    {"rcsProperties", 1u << 13},
    {"rcsPrint", 1u << 14},         {"rcsOpenInNewWindow", 1u << 15},
    {"rcsOpenLink", 1u << 16},
};

const TNames kShortCuts = {
    {"scCtrlF", 1u << 0}, {"scCtrlP", 1u << 1}, {"scCtrlN", 1u << 2},
    {"scCtrlA", 1u << 3}, {"scF5", 1u << 4},
};

const TNames kVisualEffects = {{"veDisableSounds", veDisableSounds}};

const TNames kDisableErrors = {
    {"EnableDDE", 1u << 0}, {"fpExceptions", 1u << 1}, {"ScriptError", 1u << 2}};

// Combines the bits of the listed names: scCtrlP and scF5 give 2 + 16 = 18. An empty list gives 0
// and a repeated name changes nothing. An unknown name throws before the caller assigns the
// result, so the property keeps its old value.
unsigned SetFromIdents(const TPropValue& v, TNames names) {
  unsigned flags = 0;
  for (const std::string& id : v.AsIdents()) {
    bool found = false;
    for (const auto& [name, bit] : names)
      if (id == name) {
        flags |= bit;
        found = true;
      }
    if (!found) throw EPropertyError("unknown value " + id);
  }
  return flags;
}

} // namespace

// The container side of the browser: client site, in-place site and frame, document host
// (no context menus, no accelerators, our host flags) and the ambient properties.
class TBrowserSite final : public IOleClientSite,
                     public IOleInPlaceSite,
                     public IOleInPlaceFrame,
                     public IDocHostUIHandler,
                     public IDispatch {
public:
  // The view is not owned or counted; it owns this object and calls Detach before it lets go.
  explicit TBrowserSite(TEmbeddedWB* view) : FView(view) {}
  // The browser may hold references to the site for longer than the view exists. After this call
  // the methods that need the view fall back to fixed answers.
  void Detach() { FView = nullptr; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Each base class has its own position in the object, so the pointer must be cast to the very
    // interface asked for. IUnknown is answered through one fixed base, because COM compares that
    // pointer to tell whether two interfaces belong to the same object.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
      *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
      *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
      *ppv = static_cast<IOleInPlaceFrame*>(this);
    else if (riid == IID_IDocHostUIHandler)
      *ppv = static_cast<IDocHostUIHandler*>(this);
    else if (riid == IID_IDispatch)
      *ppv = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    // The caller receives a counted reference and has to release it.
    AddRef();
    return S_OK;
  }
  // The count is a plain integer, so references must be taken and released on one thread.
  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local, because the member is gone after the delete.
    ULONG n = --FRefs;
    if (n == 0) delete this;
    return n;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** ppContainer) override {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* phwnd) override {
    // Only a window that already exists is reported, so the question itself does not make one.
    // After Detach the answer is null and E_FAIL.
    if (!phwnd) return E_POINTER;
    *phwnd = FView && FView->HandleAllocated() ? FView->Handle() : nullptr;
    return *phwnd ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                LPRECT lprcPosRect, LPRECT lprcClipRect,
                                LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
    // The site also serves as the frame, and the reference handed out is counted for the caller.
    if (ppFrame) {
      *ppFrame = static_cast<IOleInPlaceFrame*>(this);
      AddRef();
    }
    // A null document window tells the browser that frame and document window are the same.
    if (ppDoc) *ppDoc = nullptr;
    // The rectangle is in the view's client coordinates, so it starts at 0,0: a view of 300 by 200
    // gives 0, 0, 300, 200. Position and clip are the same, so the browser fills the view.
    RECT r{0, 0, FView ? FView->Width() : 0, FView ? FView->Height() : 0};
    if (lprcPosRect) *lprcPosRect = r;
    if (lprcClipRect) *lprcClipRect = r;
    if (lpFrameInfo) {
      lpFrameInfo->fMDIApp = FALSE;
      GetWindow(&lpFrameInfo->hwndFrame);
      lpFrameInfo->haccel = nullptr;
      lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow / IOleInPlaceFrame: no menus, tool space or status line of ours.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }  // frame and document host
  // This is the frame's version, and S_FALSE says the key was not used. The document host's
  // version further down has the opposite answer.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDocHostUIHandler
  STDMETHODIMP ShowContextMenu(DWORD dwID, POINT*, IUnknown*, IDispatch*) override {
    // S_OK: the host has handled it, so the browser shows nothing.
    return FView && !FView->ContextMenuSuppressed(dwID) ? S_FALSE : S_OK;
  }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override {
    if (!pInfo) return E_POINTER;
    pInfo->dwFlags = FView ? FView->HostInfoFlags() : unsigned{DOCHOSTUIFLAG_NO3DBORDER};
    pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return S_OK;  // no menus or toolbars of the browser's own
  }
  STDMETHODIMP HideUI() override { return S_OK; }
  STDMETHODIMP UpdateUI() override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  // Every key is handled here: the page gets no accelerators (find, print, new window...).
  STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_OK; }
  // With no key path given, the browser keeps to its standard registry settings.
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* pchKey, DWORD) override {
    if (pchKey) *pchKey = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** ppDropTarget) override {
    if (ppDropTarget) *ppDropTarget = nullptr;
    return E_NOTIMPL;
  }
  // Scripts in the page get no object of the program through window.external.
  STDMETHODIMP GetExternal(IDispatch** ppDispatch) override {
    if (ppDispatch) *ppDispatch = nullptr;
    return S_FALSE;
  }
  // S_FALSE leaves the address as it is.
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* ppchURLOut) override {
    if (ppchURLOut) *ppchURLOut = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** ppDORet) override {
    if (ppDORet) *ppDORet = nullptr;
    return S_FALSE;
  }

  // IDispatch: the ambient properties the browser asks its site for.
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  // Only reading the download-control property is answered. For other ambient properties the
  // browser is told there is no such member and uses its own defaults.
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*,
                      VARIANT* pVarResult, EXCEPINFO*, UINT*) override {
    if (dispIdMember != DISPID_AMBIENT_DLCONTROL || !(wFlags & DISPATCH_PROPERTYGET))
      return DISP_E_MEMBERNOTFOUND;
    if (!pVarResult) return E_POINTER;
    pVarResult->vt = VT_EMPTY;
    pVarResult->vt = VT_I4;
    // A detached site still answers, with the silent flag alone.
    pVarResult->lVal = static_cast<LONG>(FView ? FView->DownloadControlFlags() : DLCTL_SILENT);
    return S_OK;
  }

private:
  TEmbeddedWB* FView;
  // Starts at 1 for the view's own reference, which DestroyBrowser gives up.
  ULONG FRefs = 1;
};

// ---- TEmbeddedWB ----

TEmbeddedWB::TEmbeddedWB(TComponent* AOwner) : TWinControl(AOwner) {
  FColor = clWhite;
  FOpaque = false;
}

TEmbeddedWB::~TEmbeddedWB() { DestroyBrowser(); }

// Makes the browser on first use, hence the cast in a const method. The pointer is lent, not
// counted for the caller. A site exists even when making the browser failed.
IOleClientSite* TEmbeddedWB::ClientSite() const {
  const_cast<TEmbeddedWB*>(this)->EnsureBrowser();
  return FSite;
}

// May be null when the browser could not be made. The pointer is lent: a caller that keeps it must
// add its own reference.
IWebBrowser2* TEmbeddedWB::Browser() const {
  const_cast<TEmbeddedWB*>(this)->EnsureBrowser();
  return FBrowser;
}

unsigned TEmbeddedWB::DownloadControlFlags() const {
  // Script errors never raise a box of the browser's own.
  return DownloadOptions | DLCTL_SILENT;
}

unsigned TEmbeddedWB::HostInfoFlags() const {
  // No sunken border inside the group that holds the view.
  unsigned flags = UserInterfaceOptions | DOCHOSTUIFLAG_NO3DBORDER;
  if (HideScrollBars) flags |= DOCHOSTUIFLAG_SCROLL_NO;
  return flags;
}

// A set bit means that kind of menu is held back. With only rcmImage set the mask is 2, so kind 1
// gives (2 >> 1) & 1 = 1 and is suppressed, while kind 0 is shown. Kinds from 10 up follow
// rcmUnknown, which also keeps the shift within the width of the mask.
bool TEmbeddedWB::ContextMenuSuppressed(unsigned kind) const {
  if (kind < 10) return (RightClickMenu >> kind) & 1;
  return RightClickMenu & kUnknownMenuBit;
}

void TEmbeddedWB::ApplySoundSetting() {
  // This works one way only: the switch is turned on for the whole process, and clearing the
  // option later does not turn it off.
  if (!(VisualEffects & veDisableSounds)) return;
  // Not every system has the feature switch: look it up at run time.
  using Fn = HRESULT(WINAPI*)(INTERNETFEATURELIST, DWORD, BOOL);
  HMODULE urlmon = LoadLibraryA("urlmon.dll");
  if (!urlmon) return;
  if (auto fn = reinterpret_cast<Fn>(GetProcAddress(urlmon, "CoInternetSetFeatureEnabled")))
    fn(FEATURE_DISABLE_NAVIGATION_SOUNDS, SET_FEATURE_ON_PROCESS, TRUE);
}

// Makes the browser unless that was already tried, then carries out a navigation that was waiting
// for it.
void TEmbeddedWB::EnsureBrowser() {
  if (FTriedCreate) return;
  Handle();  // the browser is placed in the view's window
  PhaseMark("web view: making the browser");
  CreateBrowser();
  PhaseMark("web view: browser made");
  if (FNavigatePending) {
    FNavigatePending = false;
    // Navigate counts again, so the waiting call is taken off first. Three calls before the
    // browser exists count 3, drop to 2 here and end at 3, and only the last address is loaded.
    --FNavigateCount;  // the recorded navigation, carried out now
    Navigate(FLastUrl);
  }
}

void TEmbeddedWB::CreateBrowser() {
  if (FTriedCreate) return;
  // Set before any work, so a call back into the view during creation does not start a second
  // browser, and a failed attempt is not repeated.
  FTriedCreate = true;
  // Made before the browser, so there is a site to return even when the next steps fail.
  FSite = new TBrowserSite(this);
  // OLE has to be started on this thread before an object can be created.
  EnsureOle();
  HRESULT hr = olelib::CoCreateInstance(CLSID_WebBrowser, IID_IOleObject,
                                        reinterpret_cast<void**>(&FOle));
  if (FAILED(hr) || !FOle) {
    FOle = nullptr;
    FLastResult = hr;
    return;
  }
  IOleClientSite* site = static_cast<IOleClientSite*>(FSite);
  // The site must be in place before activation, because the browser asks it for the window and
  // the rectangle while it activates.
  hr = FOle->SetClientSite(site);
  if (SUCCEEDED(hr)) {
    olelib::OleSetContainedObject(FOle, TRUE);
    RECT r{0, 0, FWidth, FHeight};
    // In-place activation puts the browser's window inside the view's window, at the view's full
    // size.
    hr = FOle->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, FHandle, &r);
  }
  if (SUCCEEDED(hr))
    hr = FOle->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&FBrowser));
  if (FAILED(hr) || !FBrowser) {
    FBrowser = nullptr;
    // The error is stored before the clean-up, so callers can still see why there is no browser.
    FLastResult = hr;
    DestroyBrowser();
    FSite = new TBrowserSite(this);  // the view keeps answering as a plain window
    return;
  }
  // Asks the browser not to show dialog boxes of its own.
  FBrowser->put_Silent(VARIANT_TRUE);
  ApplySoundSetting();
  // Let the browser read the download options now rather than at its next page.
  IOleControl* control = nullptr;
  if (SUCCEEDED(FOle->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&control)))) {
    // The browser reacts by asking the site's Invoke for the property again.
    control->OnAmbientPropertyChange(DISPID_AMBIENT_DLCONTROL);
    control->Release();
  }
  FLastResult = S_OK;
}

// Shuts down in the reverse order of creation: loading stops, the in-place window goes, the object
// closes and lets go of its site, and then the site is released. Pointers are cleared on the way,
// so a second call, or one after a half-finished creation, does no harm. FTriedCreate stays set,
// so no new browser is made afterwards.
void TEmbeddedWB::DestroyBrowser() {
  if (FBrowser) {
    FBrowser->Stop();
    FBrowser->Release();
    FBrowser = nullptr;
  }
  if (FOle) {
    IOleInPlaceObject* inplace = nullptr;
    if (SUCCEEDED(FOle->QueryInterface(IID_IOleInPlaceObject,
                                       reinterpret_cast<void**>(&inplace)))) {
      inplace->InPlaceDeactivate();
      inplace->Release();
    }
    FOle->Close(OLECLOSE_NOSAVE);
    olelib::OleSetContainedObject(FOle, FALSE);
    // Makes the object drop its reference to the site before the view drops its own.
    FOle->SetClientSite(nullptr);
    FOle->Release();
    FOle = nullptr;
  }
  if (FSite) {
    // Detached before the release, since someone else may still hold the site and call it once the
    // view is gone.
    FSite->Detach();
    FSite->Release();
    FSite = nullptr;
  }
}

// Fits the browser to the view's new size. Before the browser exists there is nothing to do, as
// CreateBrowser reads the size current at that time.
void TEmbeddedWB::BoundsChanged() {
  if (!FOle) return;
  IOleInPlaceObject* inplace = nullptr;
  if (SUCCEEDED(FOle->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) {
    RECT r{0, 0, FWidth, FHeight};
    inplace->SetObjectRects(&r, &r);
    inplace->Release();
  }
}

// The view paints nothing of its own; the browser, once active, covers the whole client area.
void TEmbeddedWB::PaintWindow(HDC dc) {}

LRESULT TEmbeddedWB::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VK_MAKEBROWSER) {
    // Cleared first, because the posted message has now been used up. If a direct call has made
    // the browser meanwhile, EnsureBrowser returns at once.
    FCreatePosted = false;
    RunHandler([this] { EnsureBrowser(); });
    return 0;
  }
  // The browser is resized first; the base class still handles the message afterwards.
  if (msg == WM_SIZE) BoundsChanged();
  return TWinControl::WndProc(msg, wParam, lParam);
}

// Loads an address, or remembers it until the browser exists. The first call only posts a message,
// so the caller does not wait while the browser is made. Address and count are recorded in either
// case, even when there turns out to be no browser.
void TEmbeddedWB::Navigate(const std::wstring& url) {
  FLastUrl = url;
  ++FNavigateCount;
  if (!FTriedCreate) {
    FNavigatePending = true;
    // One message is enough for several early calls, since the address is read when the browser is
    // ready.
    if (!FCreatePosted) FCreatePosted = PostMessageA(Handle(), WM_VK_MAKEBROWSER, 0, 0) != FALSE;
    // When the message cannot be posted, the browser is made right here, and EnsureBrowser carries
    // out the navigation just recorded.
    if (!FCreatePosted) EnsureBrowser();
    return;
  }
  // Creation failed earlier, so FLastResult keeps that error.
  if (!FBrowser) return;
  BSTR b = olelib::SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  VARIANT empty;
  empty.vt = VT_EMPTY;
  // The call returns before the page has loaded, so the result only tells whether the navigation
  // was accepted. The same empty variant stands for all four optional arguments.
  FLastResult = FBrowser->Navigate(b, &empty, &empty, &empty, &empty);
  olelib::SysFreeString(b);
}

void TEmbeddedWB::Refresh2(int level) {
  // Unlike Navigate, this makes the browser at once, and a waiting navigation is started before
  // the refresh.
  EnsureBrowser();
  ++FRefreshCount;
  FLastRefreshLevel = level;
  // The count and level above are recorded even without a browser.
  if (!FBrowser) return;
  VARIANT v;
  v.vt = VT_EMPTY;
  v.vt = VT_I4;
  v.lVal = level;
  FLastResult = FBrowser->Refresh2(&v);
}

std::wstring TEmbeddedWB::LocationURL() const {
  // Asking for the address makes the browser if need be; without one the result is empty.
  if (!Browser()) return L"";
  BSTR b = nullptr;
  std::wstring out;
  // The length comes from the string itself, so the text is copied whole; a failed call leaves the
  // result empty.
  if (SUCCEEDED(FBrowser->get_LocationURL(&b)) && b) out.assign(b, olelib::SysStringLen(b));
  // Freeing a null string is allowed, so the failure case needs no test.
  olelib::SysFreeString(b);
  return out;
}

bool TEmbeddedWB::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "DownloadOptions") DownloadOptions = SetFromIdents(v, kDownloadOptions);
  else if (name == "UserInterfaceOptions")
    UserInterfaceOptions = SetFromIdents(v, kUserInterfaceOptions);
  else if (name == "HideScrollBars") HideScrollBars = v.AsBool();
  else if (name == "RightClickMenu") RightClickMenu = SetFromIdents(v, kRightClickMenu);
  else if (name == "RightClickShortCuts")
    RightClickShortCuts = SetFromIdents(v, kRightClickShortCuts);
  else if (name == "ShortCuts") ShortCuts = SetFromIdents(v, kShortCuts);
  else if (name == "VisualEffects") {
    VisualEffects = SetFromIdents(v, kVisualEffects);
    // The sound switch has to be set actively, whereas download and interface options are read
    // when the browser asks the site. Before the browser exists nothing is done here, because
    // CreateBrowser applies the setting.
    if (FBrowser) ApplySoundSetting();
  } else if (name == "DisableErrors") DisableErrors = SetFromIdents(v, kDisableErrors);
  else return TWinControl::SetProperty(name, v);
  return true;
}
