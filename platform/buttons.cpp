/*
 * Wraps the system's button class as three controls, which differ in the style their CreateParams
 * asks for. A user's click comes back from the parent window as BN_CLICKED through CommandNotify
 * and ends in Click, which raises OnClick. The speed button draws itself in DrawItem, while the
 * other two leave drawing to the system.
 */
#include "platform/buttons.h"
#include "platform/pictures.h"

#include <commctrl.h>

// ---- TsButton ----

TsButton::TsButton(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 75;
  FHeight = 25;
}

void TsButton::CreateParams(TCreateParams& p) {
  p.ClassName = WC_BUTTONA;
  p.Style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
  p.ExStyle = 0;
}

// The form gets its result before OnClick runs, so a handler can still put another value there. On
// a form that is not modal ModalResult has no effect.
void TsButton::Click() {
  if (ModalResult != mrNone)
    if (TForm* f = ParentForm(); f && f->IsModal()) f->ModalResult = ModalResult;
  TWinControl::Click();
}

void TsButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}

bool TsButton::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "ModalResult") ModalResult = static_cast<int>(v.AsInt());
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsSpeedButton ----

TsSpeedButton::TsSpeedButton(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 23;
  FHeight = 22;
}

// The tooltip window is owned by the button's window, so it goes first, while that window still
// exists. The base destructor destroys the button's window afterwards.
TsSpeedButton::~TsSpeedButton() {
  if (FTip) DestroyWindow(FTip);
  if (FGlyph) DeleteObject(FGlyph);
  if (FGrayGlyph) DeleteObject(FGrayGlyph);
}

void TsSpeedButton::CreateParams(TCreateParams& p) {
  p.ClassName = WC_BUTTONA;
  // Without WS_TABSTOP the Tab key passes this button by. BS_OWNERDRAW makes the system ask for
  // the drawing, which ends up in DrawItem.
  p.Style = WS_CHILD | BS_OWNERDRAW;
  p.ExStyle = 0;
}

void TsSpeedButton::PointerOver() { UpdateTip(); }

// The tooltip that shows the hint. It follows the pointer over the button from then on.
void TsSpeedButton::UpdateTip() {
  // An empty hint or a missing window leaves FTip null, so a later pointer move tries again. Once
  // the tip exists this does nothing.
  if (FHandle && !FTip && ShowHint && !Hint.empty()) {
    FTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                           0, 0, FHandle, nullptr, GetModuleHandleA(nullptr), nullptr);
    TOOLINFOA ti{};
    // The shorter structure size is accepted by old and new versions of the common controls; the
    // old ones refuse the full size.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // The tool is the button's whole window, and the tooltip subclasses it to see the mouse
    // messages itself, so none have to be relayed.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = FHandle;
    ti.uId = reinterpret_cast<UINT_PTR>(FHandle);
    ti.lpszText = const_cast<char*>(Hint.c_str());
    SendMessageA(FTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void TsSpeedButton::SetGrayed(bool v) {
  if (v == FGrayed) return;
  FGrayed = v;
  Invalidate();
}

void TsSpeedButton::SetGlyph(const std::string& resourceName) {
  if (FGlyph) DeleteObject(FGlyph);
  if (FGrayGlyph) DeleteObject(FGrayGlyph);
  // Cleared because it is filled again only when a picture was loaded; otherwise the destructor
  // would delete a dead handle.
  FGrayGlyph = nullptr;
  FGlyph = LoadPictureResource(resourceName, true, &FGlyphW, &FGlyphH);
  if (FGlyph) FGrayGlyph = GrayCopy(FGlyph, FGlyphW, FGlyphH);
  Invalidate();
}

void TsSpeedButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}

void TsSpeedButton::DrawItem(DRAWITEMSTRUCT* dis) {
  HDC dc = dis->hDC;
  RECT r = dis->rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  bool pressed = dis->itemState & ODS_SELECTED;
  if (pressed) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  int off = pressed ? 1 : 0;
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont().Handle());
  RECT text{0, 0, r.right, 0};
  bool hasText = !FCaption.empty();
  // DT_CALCRECT draws nothing but sets text.bottom to the caption's height, all its lines
  // included.
  if (hasText) DrawTextA(dc, FCaption.c_str(), -1, &text, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
  int textH = hasText ? text.bottom : 0;
  int gap = hasText && FGlyph ? Spacing : 0;
  int total = FGlyphH + gap + textH;
  // A button 60 high with a 32-pixel picture, a gap of 4 and 13 pixels of text has a total of 49,
  // so the picture starts at 5.
  int top = Margin >= 0 ? Margin : (r.bottom - total) / 2;
  if (FGlyph)
    DrawPicture(dc, FGrayed ? FGrayGlyph : FGlyph, (r.right - FGlyphW) / 2 + off, top + off,
                FGlyphW, FGlyphH, FGlyphW, FGlyphH);
  if (hasText) {
    // The right edge moves by twice the offset because the text is centred: at width 100 the
    // pressed rectangle is 102 wide and its centre moves from 50 to 51, in step with the picture.
    RECT tr{0, top + FGlyphH + gap + off, r.right + off * 2, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(FGrayed ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, FCaption.c_str(), -1, &tr, DT_CENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  if (dis->itemState & ODS_FOCUS) {
    RECT f = r;
    InflateRect(&f, -2, -2);
    DrawFocusRect(dc, &f);
  }
}

bool TsSpeedButton::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Grayed") SetGrayed(v.AsBool());
  else if (name == "Glyph") SetGlyph(v.AsString());
  else if (name == "Margin") Margin = static_cast<int>(v.AsInt());
  else if (name == "Spacing") Spacing = static_cast<int>(v.AsInt());
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsCheckBox ----

TsCheckBox::TsCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
}

void TsCheckBox::CreateParams(TCreateParams& p) {
  p.ClassName = WC_BUTTONA;
  // WordWrap is read when the window is made; changing the field later does not alter an existing
  // window.
  p.Style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | (WordWrap ? BS_MULTILINE : 0);
  p.ExStyle = 0;
}

// Brings over a state that was set before the window existed.
void TsCheckBox::HandleCreated() {
  SendMessageA(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// While there is a window, its own check state counts, and FChecked stands in for it otherwise.
bool TsCheckBox::Checked() const {
  return FHandle ? SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED : FChecked;
}

void TsCheckBox::SetChecked(bool v) {
  if (v == Checked()) return;
  FChecked = v;
  if (FHandle) SendMessageA(FHandle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
  // BM_SETCHECK sends no BN_CLICKED, so a change from code has to raise the click itself.
  Click();
}

void TsCheckBox::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return;
  // BS_AUTOCHECKBOX has already flipped the box when this notice arrives, so the state is copied,
  // not toggled.
  FChecked = SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
  Click();
}

bool TsCheckBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Checked") SetChecked(v.AsBool());
  else if (name == "WordWrap") WordWrap = v.AsBool();
  else if (name == "AutoSize") {
    // Read only for its check, so that a value of the wrong kind is still reported.
    v.AsBool();  // the box keeps its stored size
  } else return TWinControl::SetProperty(name, v);
  return true;
}
