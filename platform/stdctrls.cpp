#include "platform/stdctrls.h"
#include "platform/layout.h"
#include "platform/shell.h"
#include "platform/timer.h"

#include <commctrl.h>
#include <windowsx.h>
#include <algorithm>

// ---- pictures ----

HBITMAP LoadPictureResource(const std::string& name, bool keyTransparent, int* width, int* height) {
  HBITMAP src = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!src) return nullptr;
  BITMAP bm;
  GetObjectA(src, sizeof bm, &bm);
  int w = bm.bmWidth, h = std::abs(bm.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP out = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  GetDIBits(dc, src, 0, h, bits, &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(src);
  auto* px = static_cast<uint32_t*>(bits);
  uint32_t key = (px[(h - 1) * w] & 0xFFFFFF);
  for (int i = 0; i < w * h; ++i) {
    uint32_t rgb = px[i] & 0xFFFFFF;
    // Premultiplied alpha: keyed pixels become fully transparent black.
    px[i] = keyTransparent && rgb == key ? 0 : (rgb | 0xFF000000u);
  }
  if (width) *width = w;
  if (height) *height = h;
  return out;
}

static void DrawPicture(HDC dc, HBITMAP bmp, int x, int y, int w, int h, int dw, int dh) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, dw, dh, mem, 0, 0, w, h, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// A grey copy of a 32-bit picture, for the grayed look of the speed buttons.
static HBITMAP GrayCopy(HBITMAP src, int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, src, 0, h, bits, &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) {
    uint32_t a = px[i] >> 24;
    if (!a) continue;
    uint32_t r = (px[i] >> 16) & 0xFF, g = (px[i] >> 8) & 0xFF, b = px[i] & 0xFF;
    uint32_t y = (r * 30 + g * 59 + b * 11) / 100;
    y = 128 + y / 2;  // lighter, as disabled pictures look
    px[i] = (a << 24) | (y << 16) | (y << 8) | y;
  }
  return out;
}

// ---- TsLabel ----

TsLabel::TsLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FParentFont = false;
  FFont.Color = clSkinText;
  FWidth = 65;
  FHeight = 17;
}

void TsLabel::SetCaption(const std::string& s) {
  TGraphicControl::SetCaption(s);
  AdjustSize();
}

void TsLabel::FontChanged() {
  AdjustSize();
  Invalidate();
}

void TsLabel::AdjustSize() {
  if (!AutoSize) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DrawFont().Handle());
  RECT r{0, 0, WordWrap ? FWidth : 0, 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
  DrawTextA(dc, FCaption.empty() ? " " : FCaption.c_str(), -1, &r, flags);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SetBounds(FLeft, FTop, WordWrap ? FWidth : r.right, r.bottom);
}

void TsLabel::Paint() {
  HDC dc = Canvas().Handle();
  HGDIOBJ old = SelectObject(dc, DrawFont().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(DrawFont().Color));
  RECT r = ClientRect();
  UINT flags = DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
  if (Alignment == taCenter) flags |= DT_CENTER;
  else if (Alignment == taRightJustify) flags |= DT_RIGHT;
  if (Layout != tlTop) {
    RECT calc = r;
    DrawTextA(dc, FCaption.c_str(), -1, &calc, flags | DT_CALCRECT);
    int textH = calc.bottom - calc.top, room = r.bottom - r.top;
    r.top += Layout == tlCenter ? (room - textH) / 2 : room - textH;
  }
  DrawTextA(dc, FCaption.c_str(), -1, &r, flags);
  SelectObject(dc, old);
}

bool TsLabel::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "AutoSize") { AutoSize = v.AsBool(); AdjustSize(); }
  else if (name == "WordWrap") { WordWrap = v.AsBool(); AdjustSize(); }
  else if (name == "Alignment")
    Alignment = static_cast<TAlignment>(IdentToOrdinal(v, {"taLeftJustify", "taRightJustify", "taCenter"}));
  else if (name == "Layout")
    Layout = static_cast<TTextLayout>(IdentToOrdinal(v, {"tlTop", "tlCenter", "tlBottom"}));
  else return TGraphicControl::SetProperty(name, v);
  return true;
}

// ---- TsWebLabel ----

TsWebLabel::TsWebLabel(TComponent* AOwner) : TsLabel(AOwner) {
  FFont.Color = clTeal;
  HoverFont = FFont;
  HoverFont.Color = clBlack;
  Cursor = IDC_HAND;
}

void TsWebLabel::MouseEnter() {
  FHover = true;
  Invalidate();
}

void TsWebLabel::MouseLeave() {
  FHover = false;
  Invalidate();
}

void TsWebLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && !URL.empty())
    ShellExecuteOpen(Application->Handle(), "open", URL, nullptr, nullptr, ShowMode);
  TsLabel::MouseDown(button, shift, x, y);
}

bool TsWebLabel::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "URL") URL = v.AsString();
  else if (name.rfind("HoverFont.", 0) == 0) return HoverFont.SetProperty(name.substr(10), v);
  else if (name.rfind("Font.", 0) == 0) {
    if (!TsLabel::SetProperty(name, v)) return false;
    // The hover font follows the font, apart from its colour.
    TColor hover = HoverFont.Color;
    HoverFont = FFont;
    HoverFont.Color = hover;
  } else return TsLabel::SetProperty(name, v);
  return true;
}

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

TsSpeedButton::~TsSpeedButton() {
  if (FTip) DestroyWindow(FTip);
  if (FGlyph) DeleteObject(FGlyph);
  if (FGrayGlyph) DeleteObject(FGrayGlyph);
}

void TsSpeedButton::CreateParams(TCreateParams& p) {
  p.ClassName = WC_BUTTONA;
  p.Style = WS_CHILD | BS_OWNERDRAW;
  p.ExStyle = 0;
}

void TsSpeedButton::HandleCreated() { UpdateTip(); }

// The tooltip that shows the hint. A layout sets ShowHint and Hint after the button's window
// exists, so this runs again as each of them is applied.
void TsSpeedButton::UpdateTip() {
  if (FHandle && !FTip && ShowHint && !Hint.empty()) {
    FTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                           0, 0, FHandle, nullptr, GetModuleHandleA(nullptr), nullptr);
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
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
  if (hasText) DrawTextA(dc, FCaption.c_str(), -1, &text, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
  int textH = hasText ? text.bottom : 0;
  int gap = hasText && FGlyph ? Spacing : 0;
  int total = FGlyphH + gap + textH;
  int top = Margin >= 0 ? Margin : (r.bottom - total) / 2;
  if (FGlyph)
    DrawPicture(dc, FGrayed ? FGrayGlyph : FGlyph, (r.right - FGlyphW) / 2 + off, top + off,
                FGlyphW, FGlyphH, FGlyphW, FGlyphH);
  if (hasText) {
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
  else if (name == "Hint" || name == "ShowHint") {
    TWinControl::SetProperty(name, v);
    UpdateTip();
  } else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsCheckBox ----

TsCheckBox::TsCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
}

void TsCheckBox::CreateParams(TCreateParams& p) {
  p.ClassName = WC_BUTTONA;
  p.Style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | (WordWrap ? BS_MULTILINE : 0);
  p.ExStyle = 0;
}

void TsCheckBox::HandleCreated() {
  SendMessageA(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TsCheckBox::Checked() const {
  return FHandle ? SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED : FChecked;
}

void TsCheckBox::SetChecked(bool v) {
  if (v == Checked()) return;
  FChecked = v;
  if (FHandle) SendMessageA(FHandle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
  Click();
}

void TsCheckBox::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return;
  FChecked = SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
  Click();
}

bool TsCheckBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Checked") SetChecked(v.AsBool());
  else if (name == "WordWrap") {
    WordWrap = v.AsBool();
    if (FHandle) {
      LONG s = GetWindowLongA(FHandle, GWL_STYLE);
      SetWindowLongA(FHandle, GWL_STYLE, WordWrap ? (s | BS_MULTILINE) : (s & ~BS_MULTILINE));
    }
  } else if (name == "AutoSize") {
    v.AsBool();  // the box keeps its stored size
  } else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsEdit ----

TsEdit::TsEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 121;
  FHeight = 21;
  FColor = clWhite;
  FParentColor = false;
  FParentFont = false;
  FFont.Color = clBlack;
}

void TsEdit::CreateParams(TCreateParams& p) {
  p.ClassName = WC_EDITA;
  p.Style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
  p.ExStyle = WS_EX_CLIENTEDGE;
}

void TsEdit::HandleCreated() {
  if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
}

std::string TsEdit::Text() const {
  if (!FHandle) return FCaption;
  int n = GetWindowTextLengthA(FHandle);
  std::string s(n + 1, '\0');
  n = GetWindowTextA(FHandle, s.data(), n + 1);
  s.resize(n);
  return s;
}

void TsEdit::SetText(const std::string& s) { SetCaption(s); }

void TsEdit::CommandNotify(WORD code) {
  if (code == EN_SETFOCUS && OnEnter) OnEnter(this);
}

bool TsEdit::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Text") SetText(v.AsString());
  else if (name == "PasswordChar") {
    const std::string& s = v.AsString();
    PasswordChar = s.empty() ? 0 : s[0];
    if (FHandle) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
  } else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsComboBox ----

namespace {

// The items of a combo box, read from and written to the control itself.
class TComboItems : public TStrings {
public:
  explicit TComboItems(TsComboBox* box, std::vector<std::string>& stored) : FBox(box), FStored(stored) {}
  int Count() const override {
    return FBox->HandleAllocated() ? (int)SendMessageA(FBox->Handle(), CB_GETCOUNT, 0, 0) : (int)FStored.size();
  }
  std::string Get(int i) const override {
    if (i < 0 || i >= Count()) IndexError(i);
    if (!FBox->HandleAllocated()) return FStored[i];
    int n = (int)SendMessageA(FBox->Handle(), CB_GETLBTEXTLEN, i, 0);
    std::string s(n + 1, '\0');
    SendMessageA(FBox->Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n);
    return s;
  }
  void Put(int i, const std::string& s) override {
    int sel = FBox->ItemIndex();
    Delete(i);
    Insert(i, s);
    if (sel == i) FBox->SetItemIndex(i);
  }
  void Insert(int i, const std::string& s) override {
    if (i < 0 || i > Count()) IndexError(i);
    if (FBox->HandleAllocated())
      SendMessageA(FBox->Handle(), CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(s.c_str()));
    else FStored.insert(FStored.begin() + i, s);
  }
  void Delete(int i) override {
    if (i < 0 || i >= Count()) IndexError(i);
    if (FBox->HandleAllocated()) SendMessageA(FBox->Handle(), CB_DELETESTRING, i, 0);
    else FStored.erase(FStored.begin() + i);
  }
  void Clear() override {
    if (FBox->HandleAllocated()) SendMessageA(FBox->Handle(), CB_RESETCONTENT, 0, 0);
    else FStored.clear();
  }

private:
  TsComboBox* FBox;
  std::vector<std::string>& FStored;
};

} // namespace

TsComboBox::TsComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TComboItems>(this, FStoredItems)) {
  FWidth = 145;
  FHeight = 21;
  FColor = clWhite;
  FParentColor = false;
  FParentFont = false;
  FFont.Color = clBlack;
}

TsComboBox::~TsComboBox() = default;

void TsComboBox::CreateParams(TCreateParams& p) {
  p.ClassName = WC_COMBOBOXA;
  p.Style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  p.ExStyle = 0;
}

void TsComboBox::HandleCreated() {
  for (const auto& s : FStoredItems)
    SendMessageA(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  FStoredItems.clear();
  SendMessageA(FHandle, CB_SETCURSEL, FStoredIndex, 0);
  // The window's height includes its drop-down list.
  SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight + 200, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TsComboBox::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (FHandle) SetWindowPos(FHandle, nullptr, left, top, width, height + 200, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TsComboBox::ItemIndex() const {
  return FHandle ? (int)SendMessageA(FHandle, CB_GETCURSEL, 0, 0) : FStoredIndex;
}

void TsComboBox::SetItemIndex(int index) {
  FStoredIndex = index;
  if (FHandle) SendMessageA(FHandle, CB_SETCURSEL, index, 0);
}

std::string TsComboBox::Text() const {
  int i = ItemIndex();
  return i >= 0 && i < FItems->Count() ? FItems->Get(i) : std::string();
}

bool TsComboBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Items") FItems->Assign(v.AsStrings());
  else if (name == "ItemIndex") SetItemIndex(static_cast<int>(v.AsInt()));
  else if (name == "Style") IdentToOrdinal(v, {"csDropDownList"});
  else if (name == "AutoComplete") v.AsBool();  // the list never completes typed text
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsGroupBox ----

TsGroupBox::TsGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 185;
  FHeight = 105;
}

void TsGroupBox::PaintWindow(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont().Handle());
  SIZE ts{0, 0};
  if (!FCaption.empty()) GetTextExtentPoint32A(dc, FCaption.c_str(), (int)FCaption.size(), &ts);
  RECT frame{0, ts.cy / 2, FWidth, FHeight};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!FCaption.empty()) {
    int x = CaptionAlignment == taCenter ? (FWidth - ts.cx) / 2
          : CaptionAlignment == taRightJustify ? FWidth - ts.cx - 8 : 8;
    RECT tr{x - 2, 0, x + ts.cx + 2, ts.cy};
    FillRect(dc, &tr, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(EffectiveFont().Color));
    TextOutA(dc, x, 0, FCaption.c_str(), (int)FCaption.size());
  }
  SelectObject(dc, oldFont);
}

bool TsGroupBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "CaptionAlignment")
    CaptionAlignment = static_cast<TAlignment>(IdentToOrdinal(v, {"taLeftJustify", "taRightJustify", "taCenter"}));
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsTabSheet / TsPageControl ----

TsTabSheet::TsTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}

TsTabSheet::~TsTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

int TsTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TsTabSheet::SetPageIndex(int index) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  index = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
  pages.erase(pages.begin() + PageIndex());
  pages.insert(pages.begin() + index, this);
  FPageControl->RebuildTabs();
}

void TsTabSheet::SetCaption(const std::string& s) {
  FCaption = s;
  if (FPageControl) FPageControl->RebuildTabs();
}

bool TsTabSheet::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "PageIndex") SetPageIndex(static_cast<int>(v.AsInt()));
  else return TWinControl::SetProperty(name, v);
  return true;
}

TsPageControl::TsPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 289;
  FHeight = 193;
}

TsPageControl::~TsPageControl() {
  // Sheets that outlive the page control (owned elsewhere) no longer belong to it.
  for (TsTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActive = nullptr;
}

void TsPageControl::CreateParams(TCreateParams& p) {
  p.ClassName = WC_TABCONTROLA;
  p.Style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (MultiLine ? TCS_MULTILINE : 0);
  p.ExStyle = WS_EX_CONTROLPARENT;
}

void TsPageControl::HandleCreated() { RebuildTabs(); }

bool TsPageControl::AdoptChild(TComponent* child) {
  auto* sheet = dynamic_cast<TsTabSheet*>(child);
  if (!sheet) return TWinControl::AdoptChild(child);
  sheet->FPageControl = this;
  FPages.push_back(sheet);
  sheet->SetParent(this);
  if (!FActive) FActive = sheet;
  RebuildTabs();
  return true;
}

void TsPageControl::RemovePage(TsTabSheet* page) {
  std::erase(FPages, page);
  if (FActive == page) FActive = FPages.empty() ? nullptr : FPages.front();
  RebuildTabs();
}

void TsPageControl::RebuildTabs() {
  if (!FHandle) return;
  SendMessageA(FHandle, TCM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < FPages.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(FPages[i]->Caption().c_str());
    SendMessageA(FHandle, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  LayoutPages();
}

void TsPageControl::LayoutPages() {
  if (!FHandle) return;
  int active = -1;
  for (size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i] == FActive) active = static_cast<int>(i);
  SendMessageA(FHandle, TCM_SETCURSEL, active, 0);
  RECT r{0, 0, FWidth, FHeight};
  SendMessageA(FHandle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  for (TsTabSheet* p : FPages) {
    p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    p->SetVisible(p == FActive);
  }
}

void TsPageControl::SetActivePage(TsTabSheet* page) {
  FActive = page;
  LayoutPages();
}

int TsPageControl::TabIndex() const {
  return FHandle ? (int)SendMessageA(FHandle, TCM_GETCURSEL, 0, 0) : -1;
}

void TsPageControl::SetTabIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  SetActivePage(FPages[index]);
}

std::vector<std::string> TsPageControl::TabCaptions() const {
  std::vector<std::string> out;
  for (TsTabSheet* p : FPages) out.push_back(p->Caption());
  return out;
}

LRESULT TsPageControl::Notify(NMHDR* hdr) {
  if (hdr->code == TCN_SELCHANGE) SetTabIndex((int)SendMessageA(FHandle, TCM_GETCURSEL, 0, 0));
  return 0;
}

void TsPageControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  LayoutPages();
}

void TsPageControl::Loaded() { LayoutPages(); }

bool TsPageControl::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "MultiLine") {
    MultiLine = v.AsBool();
    // A layout sets this after the tab control's window exists.
    if (FHandle) {
      LONG s = GetWindowLongA(FHandle, GWL_STYLE);
      SetWindowLongA(FHandle, GWL_STYLE, MultiLine ? (s | TCS_MULTILINE) : (s & ~TCS_MULTILINE));
      LayoutPages();
    }
  } else if (name == "ActivePage") {
    const std::string& id = v.AsIdent();
    for (TsTabSheet* p : FPages)
      if (p->Name == id) FActive = p;
    LayoutPages();
  } else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TMemo ----

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 185;
  FHeight = 89;
  FColor = clWhite;
  FParentColor = false;
}

void TMemo::CreateParams(TCreateParams& p) {
  p.ClassName = WC_EDITA;
  p.Style = WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
  p.ExStyle = WS_EX_CLIENTEDGE;
}

void TMemo::SetVisible(bool v) {
  if (v && FHandle) SetWindowTextA(FHandle, FLines.Text().c_str());
  TWinControl::SetVisible(v);
}

bool TMemo::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Lines") FLines.Assign(v.AsStrings());
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TImage ----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 105;
  FHeight = 105;
}

TImage::~TImage() {
  if (FBitmap) DeleteObject(FBitmap);
}

void TImage::SetPicture(const std::string& resourceName) {
  if (FBitmap) DeleteObject(FBitmap);
  FBitmap = LoadPictureResource(resourceName, Transparent, &FBmpW, &FBmpH);
  if (!FBitmap) throw EPropertyError("no picture resource " + resourceName);
  if (AutoSize) SetBounds(FLeft, FTop, FBmpW, FBmpH);
  Invalidate();
}

void TImage::Paint() {
  if (!FBitmap) return;
  int w = FBmpW, h = FBmpH;
  if (Stretch || (Proportional && (w > FWidth || h > FHeight))) {
    double s = std::min(double(FWidth) / w, double(FHeight) / h);
    w = Stretch && !Proportional ? FWidth : int(w * s);
    h = Stretch && !Proportional ? FHeight : int(h * s);
  }
  DrawPicture(Canvas().Handle(), FBitmap, 0, 0, FBmpW, FBmpH, w, h);
}

bool TImage::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Picture") SetPicture(v.AsString());
  else if (name == "Transparent") Transparent = v.AsBool();
  else if (name == "AutoSize") AutoSize = v.AsBool();
  else if (name == "Proportional") Proportional = v.AsBool();
  else if (name == "Stretch") Stretch = v.AsBool();
  else return TGraphicControl::SetProperty(name, v);
  return true;
}

// ---- title buttons and skin components ----

TsTitleButton::TsTitleButton(TComponent* AOwner) : TComponent(AOwner) {}

TsTitleButton::~TsTitleButton() {
  if (FGlyph) DeleteObject(FGlyph);
}

void TsTitleButton::SetGlyph(const std::string& resourceName) {
  if (FGlyph) DeleteObject(FGlyph);
  FGlyph = LoadPictureResource(resourceName, true, nullptr, nullptr);
}

bool TsTitleButton::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Glyph") SetGlyph(v.AsString());
  else if (name == "UseSkinData") UseSkinData = v.AsBool();
  else return TComponent::SetProperty(name, v);
  return true;
}

TsSkinProvider::TsSkinProvider(TComponent* AOwner) : TComponent(AOwner) {}

bool TsSkinProvider::AdoptChild(TComponent* child) {
  auto* b = dynamic_cast<TsTitleButton*>(child);
  if (!b) return false;
  TitleButtons.push_back(b);
  return true;
}

bool TsSkinProvider::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "CaptionAlignment")
    CaptionAlignment = static_cast<TAlignment>(IdentToOrdinal(v, {"taLeftJustify", "taRightJustify", "taCenter"}));
  else if (name == "MakeSkinMenu") MakeSkinMenu = v.AsBool();
  else if (name == "ShowAppIcon") ShowAppIcon = v.AsBool();
  else if (name == "SkinSection") SkinSection = v.AsString();
  else return TComponent::SetProperty(name, v);
  return true;
}

void TsSkinProvider::Loaded() {
  FForm = dynamic_cast<TForm*>(Owner());
  if (!FForm || TitleButtons.empty()) return;
  FForm->MessageHooks.push_back(
      [this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) { return HandleMessage(msg, w, l, r); });
}

RECT TsSkinProvider::TitleButtonRect(int index) const {
  // Left of the caption's system buttons, one button width apart.
  HWND h = FForm->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  TITLEBARINFO tbi{sizeof tbi};
  GetTitleBarInfo(h, &tbi);
  int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
  int capH = GetSystemMetrics(SM_CYCAPTION);
  int btnW = GetSystemMetrics(SM_CXSIZE);
  int systemButtons = 0;
  LONG style = GetWindowLongA(h, GWL_STYLE);
  if (style & WS_SYSMENU) systemButtons = 1 + ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 2 : 0);
  int right = (wr.right - wr.left) - frame - systemButtons * btnW - index * btnW - 2;
  int top = frame + 2;
  return {right - btnW + 2, top, right, top + capH - 4};
}

bool TsSkinProvider::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND h = FForm->Handle();
  switch (msg) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT:
      result = DefWindowProcA(h, msg, wParam, lParam);
      PaintTitleButtons();
      return true;
    case WM_NCHITTEST: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(h, &wr);
      for (size_t i = 0; i < TitleButtons.size(); ++i) {
        RECT b = TitleButtonRect(static_cast<int>(i));
        OffsetRect(&b, wr.left, wr.top);
        if (PtInRect(&b, pt)) {
          result = HTBORDER;  // ours: not the caption, so no window drag starts here
          return true;
        }
      }
      return false;
    }
    case WM_NCLBUTTONDOWN: {
      if (wParam != HTBORDER) return false;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(h, &wr);
      for (size_t i = 0; i < TitleButtons.size(); ++i) {
        RECT b = TitleButtonRect(static_cast<int>(i));
        OffsetRect(&b, wr.left, wr.top);
        if (PtInRect(&b, pt)) {
          TsTitleButton* btn = TitleButtons[i];
          RunHandler([&] {
            if (btn->OnMouseDown) btn->OnMouseDown(btn, mbLeft, 0, pt.x - b.left, pt.y - b.top);
          });
          result = 0;
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

void TsSkinProvider::PaintTitleButtons() {
  HWND h = FForm->Handle();
  HDC dc = GetWindowDC(h);
  for (size_t i = 0; i < TitleButtons.size(); ++i) {
    RECT b = TitleButtonRect(static_cast<int>(i));
    DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH);
    if (HBITMAP g = TitleButtons[i]->Glyph()) {
      BITMAP bm;
      GetObjectA(g, sizeof bm, &bm);
      int w = bm.bmWidth, hh = std::abs(bm.bmHeight);
      DrawPicture(dc, g, b.left + (b.right - b.left - w) / 2, b.top + (b.bottom - b.top - hh) / 2, w, hh, w, hh);
    }
  }
  ReleaseDC(h, dc);
}

bool TsSkinManager::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "SkinName") SkinName = v.AsString();
  else if (name == "IsDefault") IsDefault = v.AsBool();
  else return TComponent::SetProperty(name, v);
  return true;
}
