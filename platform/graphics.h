// The drawing layer: colour values, pens, brushes, a canvas over a device context and
// off-screen bitmaps. Thin and GDI-based; a canvas never owns the DC it draws on.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

// A colour value: $00BBGGRR for a plain colour, $FF0000nn for system colour nn.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | index); }
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNone = 0x1FFFFFFF;

// The framework's colour resolution: a system colour (negative value) is looked up with
// GetSysColor(c & 0xFF); any other value comes back unchanged.
int32_t ColorToRGB(TColor c);

// Colour names as stored in layouts ("clTeal", case-insensitive). False for an unknown name.
bool IdentToColor(const std::string& ident, TColor& out);

using TPoint = POINT;
using TRect = RECT;
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TPoint Point(int x, int y) { return {x, y}; }

// Ordinals match the GDI pen styles PS_SOLID .. PS_INSIDEFRAME.
enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear,
                           psInsideFrame };
enum TPenMode : uint8_t { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
                          pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge,
                          pmMask, pmNotMask, pmXor, pmNotXor };
enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal,
                             bsBDiagonal, bsCross, bsDiagCross };

// Plain attribute holders; the canvas turns them into GDI objects when it next draws.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TBitmap;

class TCanvas {
public:
  TCanvas() = default;
  explicit TCanvas(HDC dc) { SetHandle(dc); }
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const { return FDC; }
  // Binds the canvas to another DC (or none). Its GDI objects are taken out of the old DC
  // (the DC's own objects are put back) and deleted first.
  void SetHandle(HDC dc);

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }

  // Lines leave out their end point, as GDI draws them.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polygon(const POINT* points, int count);
  // Outline with the pen, fill with the brush; right and bottom excluded.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const RECT& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
  // Fills r with the brush only (no outline). A clear brush fills nothing.
  void FillRect(const RECT& r);
  // Copies the whole bitmap with its top left corner at (x, y).
  void Draw(int x, int y, TBitmap& bitmap);
  // The colour at (x, y) as $00BBGGRR, or CLR_INVALID (-1) outside the surface or clip.
  TColor Pixels(int x, int y) const;

private:
  // Puts pens and brushes matching Pen() and Brush() into the DC, reusing the current ones
  // when they still match; sets the mix mode.
  void PreparePen();
  void PrepareBrush();
  void ReleaseObjects();

  HDC FDC = nullptr;
  TPen FPen;
  TBrush FBrush;
  HPEN FPenHandle = nullptr;     // ours, selected into FDC while non-null
  TPen FPenMade;                 // the attributes FPenHandle was made from
  HBRUSH FBrushHandle = nullptr; // ours (or a stock brush), selected into FDC while non-null
  TBrush FBrushMade;
  HGDIOBJ FOldPen = nullptr;     // the DC's own objects, put back on release
  HGDIOBJ FOldBrush = nullptr;
};

// An off-screen 32-bit picture with its own memory DC and a canvas on it. A size of 0 in
// either direction holds no pixels. Resizing keeps the pixels that still fit.
class TBitmap {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int w) { SetSize(w, FHeight); }
  void SetHeight(int h) { SetSize(FWidth, h); }
  void SetSize(int width, int height);
  TCanvas& Canvas() { return FCanvas; }
  HDC DC() const { return FDC; }
  HBITMAP Handle() const { return FBitmap; }

private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  TCanvas FCanvas;
};
