#include "platform/skin.h"
#include "platform/pictures.h"

#include <windowsx.h>
#include <cstdlib>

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
