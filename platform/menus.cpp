/*
 * Keeps a native popup menu in step with a list of item objects. An item's position in FItems is
 * also its position in the native menu, and entries are addressed there by that position, so both
 * must change together. Setters on an item go through UpdateItem, which rewrites the native
 * entry's type, text and picture. Popup shows the menu, gets back a command number and runs the
 * matching item's OnClick. Menu and items point at each other, and whichever is destroyed first
 * undoes the link.
 */
#include "platform/menus.h"
#include "platform/forms.h"
#include "platform/imagelist.h"

#include <algorithm>

namespace {

// Numbers start at 1 because TrackPopupMenu returns 0 when nothing was chosen. All menus share the
// counter, so an item can keep its number when it moves to another menu.
UINT NextCommand() {
  static UINT next = 1;
  return next++;
}

LRESULT CALLBACK MenuOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

TMenuItem::~TMenuItem() {
  if (FMenu) FMenu->Remove(this);
}

void TMenuItem::SetCaption(const std::string& s) {
  FCaption = s;
  if (FMenu) FMenu->UpdateItem(this);
}

void TMenuItem::SetImageIndex(int i) {
  FImageIndex = i;
  if (FMenu) FMenu->UpdateItem(this);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

bool TMenuItem::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Caption") SetCaption(v.AsString());
  else if (name == "ImageIndex") SetImageIndex(static_cast<int>(v.AsInt()));
  else return TComponent::SetProperty(name, v);
  return true;
}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FMenu(CreatePopupMenu()) {}

TPopupMenu::~TPopupMenu() {
  // Items can outlive the menu; without this their destructors would call Remove on a destroyed
  // object.
  for (TMenuItem* item : FItems) item->FMenu = nullptr;
  FItems.clear();
  if (FMenu) DestroyMenu(FMenu);
  if (FOwner) DestroyWindow(FOwner);
}

int TPopupMenu::PositionOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TPopupMenu::Add(TMenuItem* item) {
  // An item is in one menu at a time; adding it again to the same menu moves it to the end.
  if (item->FMenu) item->FMenu->Remove(item);
  item->FMenu = this;
  FItems.push_back(item);
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
  mi.fType = MFT_STRING;
  mi.wID = item->FCommand;
  mi.dwTypeData = const_cast<char*>("");
  InsertMenuItemA(FMenu, static_cast<UINT>(FItems.size() - 1), TRUE, &mi);
  UpdateItem(item);
}

void TPopupMenu::Remove(TMenuItem* item) {
  int pos = PositionOf(item);
  if (pos < 0) return;
  DeleteMenu(FMenu, static_cast<UINT>(pos), MF_BYPOSITION);
  FItems.erase(FItems.begin() + pos);
  item->FMenu = nullptr;
}

bool TPopupMenu::AdoptChild(TComponent* child) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  if (!item) return false;
  Add(item);
  return true;
}

void TPopupMenu::SetImages(TImageList* images) {
  FImages = images;
  for (TMenuItem* item : FItems) UpdateItem(item);
}

void TPopupMenu::UpdateItem(TMenuItem* item) {
  int pos = PositionOf(item);
  if (pos < 0) return;
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  // The bitmap is part of the mask in both cases, so an item that turns into a separator, or whose
  // menu loses its image list, also loses its old picture.
  mi.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP;
  if (item->IsSeparator()) {
    mi.fType = MFT_SEPARATOR;
    mi.dwTypeData = nullptr;
    mi.hbmpItem = nullptr;
  } else {
    mi.fType = MFT_STRING;
    mi.dwTypeData = const_cast<char*>(item->FCaption.c_str());
    mi.cch = static_cast<UINT>(item->FCaption.size());
    mi.hbmpItem = FImages ? FImages->MenuBitmap(item->FImageIndex) : nullptr;
  }
  SetMenuItemInfoA(FMenu, static_cast<UINT>(pos), TRUE, &mi);
}

HWND TPopupMenu::OwnerWindow() {
  if (!FOwner) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MenuOwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelkmarMenuOwner";
    RegisterClassA(&wc);  // fails harmlessly once the class exists
    // A top-level window that is never shown: a menu cannot belong to a message-only window.
    FOwner = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0,
                             nullptr, nullptr, wc.hInstance, nullptr);
  }
  return FOwner;
}

void TPopupMenu::Popup(int x, int y) {
  HWND owner = OwnerWindow();
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(owner);
  // TPM_RETURNCMD makes the call return the chosen command, and TPM_NONOTIFY keeps menu
  // notifications from the owner window, so MenuOwnerProc needs no handling of its own.
  UINT cmd = static_cast<UINT>(TrackPopupMenu(FMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                              x, y, 0, owner, nullptr));
  // Lets the menu close properly when it was opened from the notification area.
  PostMessageA(owner, WM_NULL, 0, 0);
  if (!cmd) return;
  for (TMenuItem* item : FItems)
    if (item->FCommand == cmd) {
      RunHandler([item] { item->Click(); });
      return;
    }
}

bool TPopupMenu::SetProperty(const std::string& name, const TPropValue& v) {
  return TComponent::SetProperty(name, v);
}
