/*
 * Draws extra buttons and a realigned caption on a form's title bar, over the system's own
 * drawing. Properties and adopted buttons come first; Loaded then decides from them whether to
 * hook the owner form's messages. From there HandleMessage repaints after the system and answers
 * hit tests and clicks. Painting and hit testing both take button positions from TitleButtonRect,
 * so a button responds exactly where it is drawn.
 */
#include "platform/skin.h"
#include "platform/pictures.h"

#include <windowsx.h>
#include <cstdlib>

TsTitleButton::TsTitleButton(TComponent* AOwner) : TComponent(AOwner) {}

TsTitleButton::~TsTitleButton() {
  if (FGlyph) DeleteObject(FGlyph);
}

void TsTitleButton::SetGlyph(const std::string& resourceName) {
  // The button owns its glyph. A name that cannot be loaded leaves it null, and the button is then
  // painted without a picture.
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
  // The order of adoption is the order on screen: the first button stands rightmost, next to the
  // system's own.
  TitleButtons.push_back(b);
  return true;
}

bool TsSkinProvider::SetProperty(const std::string& name, const TPropValue& v) {
  // The result is cast straight to TAlignment, so the order of these names matters.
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
  if (!FForm) return;
  // The system already draws this case as wanted, so no hook is set. Changing these properties
  // later does not add one.
  if (TitleButtons.empty() && CaptionAlignment == taLeftJustify && ShowAppIcon) return;
  // The hook holds this, so the provider must live as long as the form calls its hooks.
  FForm->MessageHooks.push_back(
      [this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) { return HandleMessage(msg, w, l, r); });
}

// The rectangle is relative to the window's top-left corner, as a window DC needs it;
// TitleButtonAt moves it to the screen.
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
  // Windows shows the minimise and maximise boxes as a pair when either style is set, so the count
  // is 1 or 3.
  if (style & WS_SYSMENU) systemButtons = 1 + ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 2 : 0);
  // With a width of 400, a frame of 3, 18-pixel buttons and three system buttons, button 0 spans
  // 325 to 341 and button 1 spans 307 to 323, which leaves a gap of 2.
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
      // Kept before painting, because PaintCaption picks its colours by it.
      if (msg == WM_NCACTIVATE) FActiveCaption = wParam != FALSE;
      // The system has to draw first, or its caption would cover ours.
      result = DefWindowProcA(h, msg, wParam, lParam);
      PaintCaption();
      PaintTitleButtons();
      return true;
    case WM_NCHITTEST: {
      // These macros keep the sign; screens left of or above the main one have negative
      // coordinates.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (TitleButtonAt(pt, nullptr) >= 0) {
        result = HTBORDER;  // ours: not the caption, so no window drag starts here
        return true;
      }
      // Without its icon the caption has no window menu button where the icon would be.
      if (!ShowAppIcon && DefWindowProcA(h, msg, wParam, lParam) == HTSYSMENU) {
        result = HTCAPTION;
        return true;
      }
      return false;
    }
    case WM_NCLBUTTONDOWN: {
      // The hit test gave HTBORDER for our buttons, but real borders can give it too, so the
      // position is tested again below.
      if (wParam != HTBORDER) return false;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT b;
      const int i = TitleButtonAt(pt, &b);
      if (i < 0) return false;
      TsTitleButton* btn = TitleButtons[i];
      RunHandler([&] {
        // The handler gets the position within the button. A button without a handler still
        // swallows the click.
        if (btn->OnMouseDown) btn->OnMouseDown(btn, mbLeft, 0, pt.x - b.left, pt.y - b.top);
      });
      result = 0;
      return true;
    }
  }
  return false;
}

// Gives the index of the button under a screen point, or -1 with screenRect left untouched.
int TsSkinProvider::TitleButtonAt(POINT screenPoint, RECT* screenRect) const {
  RECT wr;
  GetWindowRect(FForm->Handle(), &wr);
  for (size_t i = 0; i < TitleButtons.size(); ++i) {
    RECT b = TitleButtonRect(static_cast<int>(i));
    OffsetRect(&b, wr.left, wr.top);
    if (PtInRect(&b, screenPoint)) {
      if (screenRect) *screenRect = b;
      return static_cast<int>(i);
    }
  }
  return -1;
}

RECT TsSkinProvider::CaptionTextArea() const {
  HWND h = FForm->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  POINT client{0, 0};
  ClientToScreen(h, &client);
  // The caption bar ends where the client area begins; its last row is the frame's line.
  int left = client.x - wr.left;
  // With the window's top at 100, the client area at 126 and a caption height of 23, the area runs
  // from 3 to 25.
  int bottom = client.y - wr.top - 1;
  int top = client.y - wr.top - GetSystemMetrics(SM_CYCAPTION);
  int btnW = GetSystemMetrics(SM_CXSIZE);
  int buttons = static_cast<int>(TitleButtons.size());
  LONG style = GetWindowLongA(h, GWL_STYLE);
  if (style & WS_SYSMENU) buttons += 1 + ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 2 : 0);
  // The left frame's width is used for the right side too; buttons counts ours and the system's
  // together.
  int right = (wr.right - wr.left) - left - buttons * btnW - 2;
  return {left, top, right, bottom};
}

void TsSkinProvider::PaintCaption() {
  if (CaptionAlignment == taLeftJustify && ShowAppIcon) return;
  HWND h = FForm->Handle();
  if (!(GetWindowLongA(h, GWL_STYLE) & WS_CAPTION)) return;
  RECT area = CaptionTextArea();
  // A narrow window may leave no room beside the buttons.
  if (area.right <= area.left || area.bottom <= area.top) return;
  HDC dc = GetWindowDC(h);
  // The bar's background (and the icon when it is wanted) over the system's drawing.
  DrawCaption(h, dc, &area,
              DC_GRADIENT | (FActiveCaption ? DC_ACTIVE : 0) | (ShowAppIcon ? DC_ICON : 0));
  RECT text = area;
  // A 16-pixel icon moves the text 20 pixels in: 2 + 16 + 2.
  text.left += 2 + (ShowAppIcon ? GetSystemMetrics(SM_CXSMICON) + 2 : 0);
  text.right -= 2;
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  HFONT font = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)
                   ? CreateFontIndirectA(&ncm.lfCaptionFont)
                   : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(FActiveCaption ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  // Without DT_NOPREFIX an ampersand in the caption would become an underline.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (CaptionAlignment == taCenter) flags |= DT_CENTER;
  else if (CaptionAlignment == taRightJustify) flags |= DT_RIGHT;
  char caption[512] = "";
  GetWindowTextA(h, caption, sizeof caption);
  DrawTextA(dc, caption, -1, &text, flags);
  if (font) {
    // A font must be out of the DC before it is deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  ReleaseDC(h, dc);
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
      // The glyph is centred at its own size: 12 pixels in a 16-pixel button start 2 from its
      // edge.
      int w = bm.bmWidth, hh = std::abs(bm.bmHeight);
      DrawPicture(dc, g, b.left + (b.right - b.left - w) / 2, b.top + (b.bottom - b.top - hh) / 2, w, hh, w, hh);
    }
  }
  ReleaseDC(h, dc);
}

// A value of the wrong kind raises in AsString or AsBool before the field changes.
bool TsSkinManager::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "SkinName") SkinName = v.AsString();
  else if (name == "IsDefault") IsDefault = v.AsBool();
  else return TComponent::SetProperty(name, v);
  return true;
}
