/*
 * Draws lines, shapes and bitmaps through GDI, on a device context that is handed in or on a
 * bitmap's own memory context. Pen and brush attributes are plain data until a drawing call needs
 * them; that call then compares them with the attributes its current GDI object was made from and
 * builds a new object only when they differ. The context's original pen and brush are remembered
 * at the first replacement and put back when the canvas changes context or is destroyed. A bitmap
 * keeps one context for its whole life and swaps only the pixels selected into it, so its canvas
 * stays bound across resizes.
 */
#include "platform/graphics.h"

#include <cstring>
#include <strings.h>

int32_t ColorToRGB(TColor c) {
  // System colours have the top bit set and so are negative: clBtnFace is 0xFF00000F and becomes
  // GetSysColor(15). clNone and clDefault are positive and pass through; for drawing, GdiColor
  // cuts them to 0xFFFFFF and 0.
  if (c < 0) return static_cast<int32_t>(GetSysColor(c & 0xFF));
  return c;
}

namespace {

struct ColorName {
  const char* name;
  TColor value;
};

constexpr ColorName kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clDefault", clDefault},
    {"clNone", clNone},
};

// GDI takes only $00BBGGRR; the top byte of an unresolved special value is dropped.
COLORREF GdiColor(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)) & 0xFFFFFF; }

int Rop2Of(TPenMode mode) {
  // Indexed by the ordinal of TPenMode, so both orders must stay in step: pmCopy is 4 and entry 4
  // is R2_COPYPEN.
  static constexpr int kRop2[] = {R2_BLACK,      R2_WHITE,       R2_NOP,        R2_NOT,
                                  R2_COPYPEN,    R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                                  R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  return mode <= pmNotXor ? kRop2[mode] : R2_COPYPEN;
}

// Mode is left out because it belongs to the DC, not to the pen object. Colours are compared as
// GDI receives them, so clNone and clWhite count as equal.
bool SamePen(const TPen& a, const TPen& b) {
  return GdiColor(a.Color) == GdiColor(b.Color) && a.Width == b.Width && a.Style == b.Style;
}

bool SameBrush(const TBrush& a, const TBrush& b) {
  if (a.Style != b.Style) return false;
  return a.Style == bsClear || GdiColor(a.Color) == GdiColor(b.Color);
}

} // namespace

bool IdentToColor(const std::string& ident, TColor& out) {
  for (const ColorName& n : kColorNames) {
    if (strcasecmp(n.name, ident.c_str()) == 0) {
      out = n.value;
      return true;
    }
  }
  return false;
}

// ---- TCanvas ----

TCanvas::~TCanvas() { ReleaseObjects(); }

void TCanvas::SetHandle(HDC dc) {
  if (dc == FDC) return;
  // Must run while FDC still names the old DC, since the objects are selected out of it.
  ReleaseObjects();
  FDC = dc;
}

void TCanvas::ReleaseObjects() {
  if (FDC) {
    // GDI does not delete a pen or brush properly while it is selected, so the DC's own objects go
    // back in first.
    if (FPenHandle) SelectObject(FDC, FOldPen);
    if (FBrushHandle) SelectObject(FDC, FOldBrush);
  }
  if (FPenHandle) DeleteObject(FPenHandle);
  // Stock objects ignore DeleteObject, so the clear brush needs no special case.
  if (FBrushHandle) DeleteObject(FBrushHandle);
  FPenHandle = nullptr;
  FBrushHandle = nullptr;
  FOldPen = FOldBrush = nullptr;
}

void TCanvas::PreparePen() {
  if (!FDC) return;
  // Code drawing through Handle() may have selected another pen, so matching attributes alone do
  // not prove that ours is in the DC.
  bool reuse = FPenHandle && SamePen(FPen, FPenMade) &&
               GetCurrentObject(FDC, OBJ_PEN) == FPenHandle;
  if (!reuse) {
    int style = FPen.Style <= psInsideFrame ? FPen.Style : PS_SOLID;
    HPEN pen = CreatePen(style, FPen.Width < 0 ? 0 : FPen.Width, GdiColor(FPen.Color));
    // When creation fails, the pen already in the DC stays and is drawn with.
    if (pen) {
      HGDIOBJ previous = SelectObject(FDC, pen);
      // Our earlier pen is out of the DC by now and can go. Only the first pen after binding
      // displaces the DC's own, so FOldPen is recorded just then.
      if (FPenHandle) {
        DeleteObject(FPenHandle);
      } else {
        FOldPen = previous;
      }
      FPenHandle = pen;
      FPenMade = FPen;
    }
  }
  // Set even when the pen is reused, as a change of Mode alone makes no new pen.
  SetROP2(FDC, Rop2Of(FPen.Mode));
}

void TCanvas::PrepareBrush() {
  if (!FDC) return;
  bool reuse = FBrushHandle && SameBrush(FBrush, FBrushMade) &&
               GetCurrentObject(FDC, OBJ_BRUSH) == FBrushHandle;
  if (reuse) return;
  HBRUSH brush;
  if (FBrush.Style == bsClear) {
    brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  } else if (FBrush.Style == bsSolid || FBrush.Style > bsDiagCross) {
    brush = CreateSolidBrush(GdiColor(FBrush.Color));
  } else {
    // Maps the hatch styles by offset: bsCross is 6, less bsHorizontal (2) gives 4, which is
    // HS_CROSS.
    brush = CreateHatchBrush(FBrush.Style - bsHorizontal + HS_HORIZONTAL, GdiColor(FBrush.Color));
  }
  if (!brush) return;
  HGDIOBJ previous = SelectObject(FDC, brush);
  if (FBrushHandle) {
    DeleteObject(FBrushHandle);
  } else {
    FOldBrush = previous;
  }
  FBrushHandle = brush;
  FBrushMade = FBrush;
}

void TCanvas::MoveTo(int x, int y) {
  if (FDC) MoveToEx(FDC, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  if (!FDC) return;
  PreparePen();
  ::LineTo(FDC, x, y);
}

void TCanvas::Polygon(const POINT* points, int count) {
  if (!FDC || !points || count < 2) return;
  PreparePen();
  PrepareBrush();
  ::Polygon(FDC, points, count);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!FDC) return;
  PreparePen();
  PrepareBrush();
  ::Rectangle(FDC, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (!FDC) return;
  PreparePen();
  PrepareBrush();
  ::RoundRect(FDC, left, top, right, bottom, ellipseW, ellipseH);
}

void TCanvas::FillRect(const RECT& r) {
  if (!FDC || FBrush.Style == bsClear) return;
  PrepareBrush();
  if (FBrushHandle) ::FillRect(FDC, &r, FBrushHandle);
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
  if (!FDC || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
  BitBlt(FDC, x, y, bitmap.Width(), bitmap.Height(), bitmap.DC(), 0, 0, SRCCOPY);
}

TColor TCanvas::Pixels(int x, int y) const {
  if (!FDC) return static_cast<TColor>(CLR_INVALID);
  return static_cast<TColor>(GetPixel(FDC, x, y));
}

// ---- TBitmap ----

TBitmap::TBitmap() {
  FDC = CreateCompatibleDC(nullptr);
  // Bound once: SetSize never replaces the DC.
  FCanvas.SetHandle(FDC);
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() {
  // The canvas member is destroyed only after this body, when the DC is gone, so it has to release
  // its pen and brush here.
  FCanvas.SetHandle(nullptr);
  if (FBitmap) {
    SelectObject(FDC, FOldBitmap);
    DeleteObject(FBitmap);
  }
  if (FDC) DeleteDC(FDC);
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == FWidth && height == FHeight) return;

  HBITMAP fresh = nullptr;
  // With one side 0 there are no pixels, but the other side is still stored: SetWidth(100) on a
  // new bitmap gives 100 x 0, and SetHeight(50) then creates 100 x 50.
  if (width > 0 && height > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    fresh = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!fresh) {
      // Out of GDI resources: keep no pixels rather than fail.
      width = height = 0;
    }
  }

  if (fresh && FBitmap) {
    // Carry over what still fits, as a resized picture keeps its content.
    HDC copy = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(copy, fresh);
    // Reads from FDC, so it must come before the old bitmap is taken out below. Going from 100 x
    // 50 to 60 x 80 keeps the top left 60 x 50.
    BitBlt(copy, 0, 0, width, height, FDC, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time; without this step, selecting it into
    // FDC below would fail.
    SelectObject(copy, old);
    DeleteDC(copy);
  }

  if (FBitmap) {
    SelectObject(FDC, FOldBitmap);
    DeleteObject(FBitmap);
    FBitmap = nullptr;
  }
  if (fresh) {
    FOldBitmap = SelectObject(FDC, fresh);
    FBitmap = fresh;
  }
  FWidth = width;
  FHeight = height;
}
