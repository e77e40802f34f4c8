/*
 * Measures and draws text through GDI, keeping the control as large as its text while AutoSize is
 * on. Measuring and painting both take their font from the virtual DrawFont(), so the link label
 * changes its look by flipping its hover flag and repainting. A new caption, font or wrapping mode
 * leads back to AdjustSize().
 */
#include "platform/labels.h"
#include "platform/forms.h"
#include "platform/shell.h"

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
  // The screen's device context serves for measuring, so this works outside a paint.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DrawFont().Handle());
  RECT r{0, 0, WordWrap ? FWidth : 0, 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
  // An empty caption is measured as one space, which keeps the label one line high.
  DrawTextA(dc, FCaption.empty() ? " " : FCaption.c_str(), -1, &r, flags);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // With wrapping, the width is given and only the height follows the text.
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
    // DT_CALCRECT changes the rectangle it gets, hence the copy. Text 17 high in a room of 41
    // moves down 12 when centred and 24 at the bottom.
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
  // Searching backwards from position 0 can match only at the start, so the rfind calls below are
  // prefix tests.
  if (name == "URL") URL = v.AsString();
  else if (name.rfind("HoverFont.", 0) == 0) return HoverFont.SetProperty(name.substr(10), v);
  else if (name.rfind("Font.", 0) == 0) {
    if (!TsLabel::SetProperty(name, v)) return false;
    // The hover font follows the font, apart from its colour.
    TColor hover = HoverFont.Color;
    // This copy replaces the whole hover font, so hover settings other than the colour last only
    // when they come after the font's own.
    HoverFont = FFont;
    HoverFont.Color = hover;
  } else return TsLabel::SetProperty(name, v);
  return true;
}
