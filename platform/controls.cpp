/*
 * Ties control objects to system windows and paints windowless controls inside their parent's
 * window. Properties are kept in fields until CreateHandle makes the window from them, parents
 * before children. VelkmarWindowProc finds the object through a property on the window and hands
 * the message to its WndProc. From there notices go back to the child control that sent them, and
 * mouse input goes to the graphic control under the pointer. Painting runs from the background
 * through PaintWindow to the graphic children.
 */
#include "platform/controls.h"
#include "platform/uithread.h"

#include <windowsx.h>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

const char kWindowClass[] = "VelkmarWindow";

void RegisterWindowClass() {
  // A class name can be registered only once in the process, so later calls must stop here.
  static bool done = false;
  if (done) return;
  WNDCLASSEXA wc{sizeof wc};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = VelkmarWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  wc.lpszClassName = kWindowClass;
  RegisterClassExA(&wc);
  done = true;
}

// One solid brush per colour, kept for the whole run (the controls' backgrounds).
HBRUSH SolidBrush(COLORREF c) {
  static std::map<COLORREF, HBRUSH> brushes;
  // A colour asked for the first time gets a null entry, which is then filled. WndProc returns
  // these brushes to the system, which goes on using them after the message, so callers must not
  // delete them.
  HBRUSH& b = brushes[c];
  if (!b) b = CreateSolidBrush(c);
  return b;
}

} // namespace

// ---- TFont ----

HFONT TFont::Handle() const {
  // Fonts are shared by all TFont objects with equal values and must not be deleted by callers.
  // Color is not part of the key: it is set on the device context when text is drawn, not in the
  // font.
  static std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts;
  HFONT& f = fonts[{Name, Height, Bold, Underline}];
  if (!f)
    f = CreateFontA(Height, 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, FALSE, Underline, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Name.c_str());
  return f;
}

bool TFont::SetProperty(const std::string& sub, const TPropValue& v) {
  if (sub == "Name") Name = v.AsString();
  else if (sub == "Height") Height = static_cast<int>(v.AsInt());
  else if (sub == "Color") Color = PropToColor(v);
  else if (sub == "Style") {
    // The set replaces the earlier style as a whole, so an empty "[]" turns both flags off.
    Bold = Underline = false;
    for (const auto& s : v.AsIdents()) {
      if (s == "fsBold") Bold = true;
      else if (s == "fsUnderline") Underline = true;
      else throw EPropertyError("unknown font style " + s);
    }
  } else return false;
  return true;
}

// ---- helpers for layouts ----

int IdentToOrdinal(const TPropValue& value, std::initializer_list<const char*> names) {
  const std::string& id = value.AsIdent();
  int i = 0;
  for (const char* n : names) {
    if (id == n) return i;
    ++i;
  }
  throw EPropertyError("unknown value " + id);
}

TColor PropToColor(const TPropValue& value) {
  // One bare number is taken as the colour value itself; everything else must be a known
  // identifier, or an exception follows.
  if (value.atoms.size() == 1 && value.atoms[0].kind == TPropValue::Atom::Int)
    return static_cast<TColor>(value.atoms[0].i);
  TColor c;
  if (!IdentToColor(value.AsIdent(), c)) throw EPropertyError("unknown colour " + value.AsIdent());
  return c;
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) { FParentColor = true; }

TControl::~TControl() {
  // RemoveControl also clears the parent's mouse pointers to this control, so no later mouse
  // message reaches a freed object.
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = parent;
  if (FParent) FParent->InsertControl(this);
  Invalidate();
}

// Climbs to the topmost control. The cast is valid only for a windowed control, so a graphic
// control without a parent gives null.
TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return c->IsWindowed() ? static_cast<TWinControl*>(const_cast<TControl*>(c))->AsForm() : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // Called before and after the change, so that both the area left behind and the area newly
  // covered are repainted.
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  BoundsChanged();
  Invalidate();
}

void TControl::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  // A colour of its own ends the inheriting from the parent, unless a later ParentColor property
  // turns it on again.
  FParentColor = false;
  Invalidate();
}

TColor TControl::EffectiveColor() const {
  // Goes up until a control does not inherit. At the top there is no parent to ask, so that
  // control's own colour is used even with FParentColor set.
  return FParentColor && FParent ? FParent->EffectiveColor() : FColor;
}

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  Invalidate();
  FVisible = v;
  VisibleChanged();
  Invalidate();
}

void TControl::SetEnabled(bool v) {
  FEnabled = v;
  Invalidate();
}

void TControl::SetCaption(const std::string& s) {
  if (s == FCaption) return;
  FCaption = s;
  Invalidate();
}

const TFont& TControl::EffectiveFont() const {
  return FParentFont && FParent ? FParent->EffectiveFont() : FFont;
}

void TControl::FontChanged() { Invalidate(); }

void TControl::Invalidate() {
  // A windowless control can only mark its rectangle in the parent's window. HandleAllocated is
  // asked first because Handle() would create that window.
  if (FParent && FParent->HandleAllocated()) {
    RECT r = BoundsRect();
    InvalidateRect(FParent->Handle(), &r, TRUE);
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) FPressed = true;
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

// A click needs the left button pressed on this control and released inside it; x and y count from
// its own corner. FPressed is cleared before Click, so a handler that runs its own message loop
// finds the press already over.
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool wasPressed = FPressed;
  if (button == mbLeft) FPressed = false;
  if (button == mbLeft && wasPressed && x >= 0 && y >= 0 && x < FWidth && y < FHeight) Click();
}

bool TControl::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Left") SetLeft(static_cast<int>(v.AsInt()));
  else if (name == "Top") SetTop(static_cast<int>(v.AsInt()));
  else if (name == "Width") SetWidth(static_cast<int>(v.AsInt()));
  else if (name == "Height") SetHeight(static_cast<int>(v.AsInt()));
  else if (name == "Color") SetColor(PropToColor(v));
  else if (name == "ParentColor") FParentColor = v.AsBool();
  else if (name == "Visible") SetVisible(v.AsBool());
  else if (name == "Enabled") SetEnabled(v.AsBool());
  else if (name == "Caption") SetCaption(v.AsString());
  else if (name == "Hint") Hint = v.AsString();
  else if (name == "ShowHint") ShowHint = v.AsBool();
  else if (name == "ParentFont") FParentFont = v.AsBool();
  else if (name == "SkinSection") SkinSection = v.AsString();
  else if (name == "Align")
    Align = static_cast<TAlign>(
        IdentToOrdinal(v, {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}));
  else if (name.rfind("Font.", 0) == 0) {
    // Naming any font property stops the inheriting. The parts not named come from this control's
    // own FFont, not from the parent. "Font.Height" is passed on as "Height".
    FParentFont = false;
    if (!FFont.SetProperty(name.substr(5), v)) return false;
    FontChanged();
  } else return TComponent::SetProperty(name, v);
  return true;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The loop walks a copy of FControls, because detaching a child removes it from the list.
TWinControl::~TWinControl() {
  // Children that outlive this control (owned elsewhere) lose their parent.
  for (TControl* c : std::vector<TControl*>(FControls)) c->SetParent(nullptr);
  DestroyHandle();
}

// Gives null for a window that carries no object of this framework, which sends its messages to
// the default handling.
TWinControl* TWinControl::FromHandle(HWND h) {
  return h ? static_cast<TWinControl*>(GetPropA(h, kWindowObjectProperty)) : nullptr;
}

// Asking for the handle creates the window, and the parents' windows with it. Use HandleAllocated
// where that is not wanted.
HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateHandle() {
  RegisterWindowClass();
  TCreateParams p;
  if (FParent) p.ParentWnd = FParent->Handle();
  // Making the parent's window makes its children's windows too, this one among them.
  if (FHandle) return;
  // The size is filled in before CreateParams so that an override can change it; the position is
  // taken straight from the fields.
  p.Width = FWidth;
  p.Height = FHeight;
  CreateParams(p);
  // Only child windows are created visible here; a top-level window has to be shown separately.
  if ((p.Style & WS_CHILD) && FVisible) p.Style |= WS_VISIBLE;
  if (!FEnabled) p.Style |= WS_DISABLED;
  // The object travels as the creation parameter, so VelkmarWindowProc can bind it while this call
  // is still running.
  FHandle = CreateWindowExA(p.ExStyle, p.ClassName ? p.ClassName : kWindowClass, FCaption.c_str(),
                            p.Style, FLeft, FTop, p.Width, p.Height, p.ParentWnd, nullptr,
                            GetModuleHandleA(nullptr), this);
  if (!FHandle) throw Exception(Format("Error creating window %s", Name.c_str()));
  // Windows of a system class, such as the buttons, do not pass through VelkmarWindowProc when
  // created, so they get their property here. For the framework's own class this repeats the same
  // value.
  SetPropA(FHandle, kWindowObjectProperty, this);
  SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont().Handle()), FALSE);
  HandleCreated();
  // Hidden children (a page control's other sheets, a hidden memo) get theirs when first shown.
  for (TControl* c : FControls)
    if (c->IsWindowed() && c->Visible()) static_cast<TWinControl*>(c)->Handle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // The property goes first: DestroyWindow sends more messages, and without it they get the
  // default handling instead of reaching an object that may be half destroyed.
  RemovePropA(FHandle, kWindowObjectProperty);
  DestroyWindow(FHandle);
  FHandle = nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
  TControl::SetParent(parent);
  if (!parent) {
    // The window itself is kept, so a control taken out of one parent can be put into another.
    if (FHandle) ::SetParent(FHandle, nullptr);
    return;
  }
  if (FHandle) ::SetParent(FHandle, parent->Handle());
  // Added to a window that is on screen already: its own window is made now. Inside a parent
  // still being built (a layout being read), it is made with the parent's, once every
  // property is known.
  else if (parent->HandleAllocated()) CreateHandle();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Compared before the fields are overwritten. The fields are then set before SetWindowPos, which
  // sends its size messages at once, so their handlers see the new bounds.
  bool changed = left != FLeft || top != FTop || width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (!changed) return;
  if (FHandle) SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  BoundsChanged();
}

void TWinControl::SetVisible(bool v) {
  FVisible = v;
  // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
  if (FHandle) ShowWindow(FHandle, v ? SW_SHOWNA : SW_HIDE);
  // A control left without its window while hidden gets it when first shown.
  else if (v && FParent && FParent->HandleAllocated()) CreateHandle();
  VisibleChanged();
}

void TWinControl::SetEnabled(bool v) {
  FEnabled = v;
  if (FHandle) EnableWindow(FHandle, v);
}

void TWinControl::SetCaption(const std::string& s) {
  FCaption = s;
  if (FHandle) SetWindowTextA(FHandle, s.c_str());
  Invalidate();
}

void TWinControl::FontChanged() {
  // The window only borrows the font, which stays valid because TFont keeps it cached.
  if (FHandle) SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont().Handle()), TRUE);
  // Children are told as well, since they may inherit this font.
  for (TControl* c : FControls) c->FontChanged();
  Invalidate();
}

void TWinControl::Invalidate() {
  // The test matters: with a null handle InvalidateRect would redraw all windows on the screen.
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}


void TWinControl::InsertControl(TControl* c) {
  // New controls go to the end of the list, which makes them the last painted and the first found
  // by GraphicControlAt.
  if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) FControls.push_back(c);
}

void TWinControl::RemoveControl(TControl* c) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
  if (FMouseControl == c) FMouseControl = nullptr;
  if (FCaptureControl == c) FCaptureControl = nullptr;
}

// Sets the parent only; the child's owner still frees it. A component that is not a control is
// refused.
bool TWinControl::AdoptChild(TComponent* child) {
  auto* c = dynamic_cast<TControl*>(child);
  if (!c) return false;
  c->SetParent(this);
  return true;
}

TControl* TWinControl::GraphicControlAt(int x, int y) const {
  // Searched from the end, because the control painted last lies on top. The right and bottom
  // edges do not belong to it: with Left 10 and Width 20 it covers x from 10 to 29.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() || !c->Visible()) continue;
    RECT r = c->BoundsRect();
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return nullptr;
}

bool TWinControl::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "TabOrder") TabOrder = static_cast<int>(v.AsInt());
  else return TControl::SetProperty(name, v);
  return true;
}

void TWinControl::PaintBackground(HDC dc, const RECT& area) {
  FillRect(dc, &area, SolidBrush(ColorToRGB(EffectiveColor())));
}

void TWinControl::PaintGraphicChildren(HDC dc, const RECT& area) {
  for (TControl* c : FControls) {
    if (c->IsWindowed() || !c->Visible()) continue;
    RECT r = c->BoundsRect(), hit;
    // Controls outside the area to repaint are skipped. The cast requires that every control
    // without a window derives from TGraphicControl.
    if (IntersectRect(&hit, &r, &area)) static_cast<TGraphicControl*>(c)->PaintTo(dc);
  }
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(FHandle, &ps);
      // An opaque control has to cover its whole area in PaintWindow, as nothing is filled in
      // beforehand.
      if (!FOpaque) PaintBackground(dc, ps.rcPaint);
      PaintWindow(dc);
      PaintGraphicChildren(dc, ps.rcPaint);
      EndPaint(FHandle, &ps);
      return 0;
    }
    case WM_COMMAND:
      // The system sends a control's notice to the parent window, and here it goes back to the
      // control. A menu command has a zero lParam, finds no control and falls through to the
      // default.
      if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(lParam))) {
        WORD code = HIWORD(wParam);
        RunHandler([c, code] { c->CommandNotify(code); });
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (TWinControl* c = FromHandle(hdr->hwndFrom)) {
        LRESULT r = 0;
        RunHandler([&] { r = c->Notify(hdr); });
        return r;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (TWinControl* c = FromHandle(dis->hwndItem)) {
        c->DrawItem(dis);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(lParam))) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        COLORREF bk = ColorToRGB(c->EffectiveColor());
        SetBkColor(dc, bk);
        SetTextColor(dc, ColorToRGB(c->EffectiveFont().Color));
        // The system fills the control's background with this brush and does not free it, hence
        // the cached one.
        return reinterpret_cast<LRESULT>(SolidBrush(bk));
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(lParam))) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Edits and list boxes are asked for Color(), not EffectiveColor() as above, so their
        // background does not follow the parent's.
        COLORREF bk = ColorToRGB(c->Color());
        SetBkColor(dc, bk);
        SetTextColor(dc, ColorToRGB(c->EffectiveFont().Color));
        return reinterpret_cast<LRESULT>(SolidBrush(bk));
      }
      break;
    case WM_MOUSEMOVE: {
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // While a button is held, the pressed control counts as the one under the pointer, so
      // dragging across others raises no enter or leave.
      TControl* over = FCaptureControl ? FCaptureControl : GraphicControlAt(x, y);
      if (over != FMouseControl) {
        TControl* old = FMouseControl;
        // Updated before the handlers run, so that messages handled inside them compare with the
        // new control.
        FMouseControl = over;
        if (old) RunHandler([old] { old->MouseLeave(); });
        if (over) RunHandler([over] { over->MouseEnter(); });
      }
      // A tracking request ends with one WM_MOUSELEAVE, so it is made again after each leave; the
      // flag saves repeating it on every move.
      if (!FTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, FHandle, 0};
        FTrackingLeave = TrackMouseEvent(&tme);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      FTrackingLeave = false;
      if (TControl* old = FMouseControl) {
        FMouseControl = nullptr;
        RunHandler([old] { old->MouseLeave(); });
      }
      return 0;
    case WM_SETCURSOR:
      // A child window's default handling passes this message to its parent first, with the
      // child's handle in wParam. That is how a button learns of the pointer. The parent test
      // keeps windows further up from reporting it again.
      if (reinterpret_cast<HWND>(wParam) != FHandle) {
        if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(wParam)); c && c->FParent == this)
          RunHandler([c] { c->PointerOver(); });
        break;
      }
      if (LOWORD(lParam) == HTCLIENT) {
        // This message carries no coordinates, so the pointer's position is asked for.
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(FHandle, &pt);
        if (TControl* c = GraphicControlAt(pt.x, pt.y)) {
          SetCursor(LoadCursorA(nullptr, c->Cursor));
          // TRUE ends the handling; the default would put the class's arrow back.
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click. Treating it as a
    // press makes fast clicking count every time.
    case WM_LBUTTONDBLCLK: {
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (TControl* c = GraphicControlAt(x, y)) {
        // The capture brings the release here even when it happens outside the window, so MouseUp
        // can end the press.
        FCaptureControl = c;
        SetCapture(FHandle);
        TMouseButton b = msg == WM_RBUTTONDOWN ? mbRight : mbLeft;
        // Window coordinates become the control's own: a press at x 45 on a control with Left 40
        // is reported as 5.
        RunHandler([=] { c->MouseDown(b, (TShiftState)wParam, x - c->Left(), y - c->Top()); });
        return 0;
      }
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (TControl* c = FCaptureControl) {
        // Cleared before MouseUp runs, since that may raise a click whose handler takes messages
        // itself and must not find an old capture.
        FCaptureControl = nullptr;
        ReleaseCapture();
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        TMouseButton b = msg == WM_RBUTTONUP ? mbRight : mbLeft;
        RunHandler([=] { c->MouseUp(b, (TShiftState)wParam, x - c->Left(), y - c->Top()); });
        return 0;
      }
      break;
  }
  return DefWindowProcA(FHandle, msg, wParam, lParam);
}

LRESULT CALLBACK VelkmarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // CreateWindowExA sends messages before it returns, so handle and property are set at this one
  // for WndProc to use. Messages that come even earlier find no object and get the default
  // handling.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<TWinControl*>(cs->lpCreateParams);
    self->FHandle = hwnd;
    SetPropA(hwnd, kWindowObjectProperty, self);
  }
  TWinControl* self = TWinControl::FromHandle(hwnd);
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // No error may unwind through the system's message dispatching.
  try {
    return self->WndProc(msg, wParam, lParam);
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("Unexpected error");
  }
  return 0;
}

// ---- TGraphicControl / TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

void TGraphicControl::PaintTo(HDC dc) {
  // Paint draws from its own corner and cannot draw outside its bounds: with Left 40 and Top 20,
  // its point (5, 5) lands on (45, 25). The saved state is restored even after an exception,
  // because the other controls share this context.
  int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, FLeft, FTop, nullptr);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  FCanvas.SetHandle(dc);
  try {
    Paint();
  } catch (...) {
    FCanvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
    throw;
  }
  // The canvas lets go of the context, which is no longer valid once painting has ended.
  FCanvas.SetHandle(nullptr);
  RestoreDC(dc, saved);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TCustomControl::PaintWindow(HDC dc) {
  // No shift or clipping is needed here, as the context already belongs to this control's own
  // window.
  FCanvas.SetHandle(dc);
  try {
    Paint();
  } catch (...) {
    FCanvas.SetHandle(nullptr);
    throw;
  }
  FCanvas.SetHandle(nullptr);
}
