#include "controls/XColorMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// The conversions round products that often land next to a half; computed in the x87 unit's
// wider registers they round differently for some colours.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "build with double-precision SSE2 arithmetic (-msse2 -mfpmath=sse)"
#endif

int32_t ResolveColor(TColor c) {
  if (c < 0) return GetSysColorValue(c & 0xFF);
  return c;
}

namespace {

// The channel lookups resolve with the wider index mask; for the system colours in use both
// masks name the same entry.
int32_t ChannelSource(TColor c) {
  if (c < 0) return GetSysColorValue(c & 0xFFFFFF);
  return c;
}

// Widened so that no amount can overflow the sum.
int ClampChannel(long long v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }

} // namespace

int GetRed(TColor c) { return ChannelSource(c) & 0xFF; }
int GetGreen(TColor c) { return (ChannelSource(c) >> 8) & 0xFF; }
int GetBlue(TColor c) { return (ChannelSource(c) >> 16) & 0xFF; }

TColor RGBToColor(int r, int g, int b) {
  uint32_t v = static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
               (static_cast<uint32_t>(b) << 16);
  return static_cast<TColor>(v & 0xFFFFFF);
}

TColor LightenColor(TColor c, int amount) {
  auto up = [amount](int ch) { return ClampChannel(static_cast<long long>(ch) + amount); };
  return RGBToColor(up(GetRed(c)), up(GetGreen(c)), up(GetBlue(c)));
}

TColor DarkenColor(TColor c, int amount) {
  auto down = [amount](int ch) { return ClampChannel(static_cast<long long>(ch) - amount); };
  return RGBToColor(down(GetRed(c)), down(GetGreen(c)), down(GetBlue(c)));
}

int RoundEven(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  // nearbyint follows the current rounding mode, which is round-half-even by default.
  return static_cast<int>(std::nearbyint(v));
}

void RGBToHSL(TColor c, double& h, double& s, double& l) {
  int32_t v = ResolveColor(c);
  double r = (v & 0xFF) / 255.0;
  double g = ((v >> 8) & 0xFF) / 255.0;
  double b = ((v >> 16) & 0xFF) / 255.0;
  double mx = FloatMax(r, FloatMax(g, b));
  double mn = FloatMin(r, FloatMin(g, b));
  l = (mx + mn) / 2;
  if (mx == mn) {
    h = 0;
    s = 0;
    return;
  }
  double d = mx - mn;
  s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  if (r == mx) {
    h = (g - b) / d;
  } else if (g == mx) {
    h = 2 + (b - r) / d;
  } else {
    h = 4 + (r - g) / d;
  }
  h = h / 6;
  if (h < 0) h = h + 1;
}

void ColorToHSL(TColor c, int& h, int& s, int& l) {
  double hd, sd, ld;
  RGBToHSL(c, hd, sd, ld);
  h = RoundEven((HSLMax - 1) * hd);
  s = RoundEven(HSLMax * sd);
  l = RoundEven(HSLMax * ld);
}

uint8_t HueToChannel(double m1, double m2, double h) {
  if (h < 0) {
    h = h + 1;
  } else if (h > 1) {
    h = h - 1;
  }
  double v;
  if (6 * h < 1) {
    v = m1 + (m2 - m1) * h * 6;
  } else if (2 * h < 1) {
    v = m2;
  } else if (3 * h < 2) {
    v = m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
  } else {
    v = m1;
  }
  return static_cast<uint8_t>(RoundEven(255 * v) & 0xFF);
}

TColor HSLToRGB(double h, double s, double l, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (s == 0) {
    uint8_t grey = static_cast<uint8_t>(RoundEven(255 * l) & 0xFF);
    r = g = b = grey;
    return RGBToColor(r, g, b);
  }
  double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  double m1 = 2 * l - m2;
  r = HueToChannel(m1, m2, h + 1.0 / 3.0);
  g = HueToChannel(m1, m2, h);
  b = HueToChannel(m1, m2, h - 1.0 / 3.0);
  return RGBToColor(r, g, b);
}

TColor HSLToColor(int h, int s, int l, int& r, int& g, int& b) {
  uint8_t rb, gb, bb;
  TColor c = HSLToRGB(h / static_cast<double>(HSLMax - 1), s / static_cast<double>(HSLMax),
                      l / static_cast<double>(HSLMax), rb, gb, bb);
  r = rb;
  g = gb;
  b = bb;
  return c;
}

int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long q = p / c;
  long long rem = p % c;
  if (2 * std::llabs(rem) >= std::llabs(static_cast<long long>(c))) {
    q += ((p < 0) != (c < 0)) ? -1 : 1;
  }
  if (q > INT_MAX || q < -INT_MAX) return -1;  // the system counts INT_MIN as overflow too
  return static_cast<int>(q);
}

void PlanGradientFill(const TFillRect& rect, TColor color1, TColor color2,
                      TGradientDirection direction, uint8_t maxBands,
                      const std::function<void(const TFillRect&, TColor)>& fill) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  if (maxBands < 2) {
    fill(rect, ResolveColor(color1) & 0xFFFFFF);
    return;
  }
  int32_t c1 = ResolveColor(color1), c2 = ResolveColor(color2);
  bool reversed = direction == gdBottomToTop || direction == gdRightToLeft;
  bool across = direction == gdLeftToRight || direction == gdRightToLeft;  // vertical strips
  int32_t begin = reversed ? c2 : c1;
  int32_t end = reversed ? c1 : c2;
  int r0 = begin & 0xFF, g0 = (begin >> 8) & 0xFF, b0 = (begin >> 16) & 0xFF;
  int dr = (end & 0xFF) - r0, dg = ((end >> 8) & 0xFF) - g0, db = ((end >> 16) & 0xFF) - b0;

  // Extents are computed in 64 bits: a rectangle spanning most of the int range must not
  // overflow; band offsets stay below the extent, which fits once the edges do.
  long long extent = across ? static_cast<long long>(rect.Right) - rect.Left
                            : static_cast<long long>(rect.Bottom) - rect.Top;
  int n = IntMax(2, static_cast<int>(std::min<long long>(maxBands, extent)));
  long long size = extent / n;
  long long rem = extent % n;
  int origin = across ? rect.Left : rect.Top;

  auto strip = [&](long long from, long long to) {
    TFillRect r = rect;
    if (across) {
      r.Left = static_cast<int>(origin + from);
      r.Right = static_cast<int>(origin + to);
    } else {
      r.Top = static_cast<int>(origin + from);
      r.Bottom = static_cast<int>(origin + to);
    }
    return r;
  };

  if (size > 0) {
    for (int i = 0; i < n; ++i) {
      TColor band = RGBToColor(r0 + MulDivRound(i, dr, n - 1), g0 + MulDivRound(i, dg, n - 1),
                               b0 + MulDivRound(i, db, n - 1));
      fill(strip(i * size, (i + 1) * size), band);
    }
  }
  if (rem > 0) fill(strip(extent - rem, extent), end & 0xFFFFFF);
}

#ifndef _WIN32
// The classic Windows scheme, for builds without a system to ask.
int32_t GetSysColorValue(int index) {
  static constexpr int32_t kClassic[] = {
      0xC0C0C0,  // scroll bar
      0x808000,  // desktop
      0x800000,  // active caption
      0x808080,  // inactive caption
      0xC0C0C0,  // menu
      0xFFFFFF,  // window
      0x000000,  // window frame
      0x000000,  // menu text
      0x000000,  // window text
      0xFFFFFF,  // caption text
      0xC0C0C0,  // active border
      0xC0C0C0,  // inactive border
      0x808080,  // application workspace
      0x800000,  // highlight
      0xFFFFFF,  // highlight text
      0xC0C0C0,  // button face
      0x808080,  // button shadow
      0x808080,  // grey text
      0x000000,  // button text
      0xC0C0C0,  // inactive caption text
      0xFFFFFF,  // button highlight
      0x000000,  // 3D dark shadow
      0xC0C0C0,  // 3D light
      0x000000,  // tooltip text
      0xE1FFFF,  // tooltip background
      0x000000,  // (unused)
      0xFF0000,  // hot-tracked item
      0xD08410,  // active caption gradient
      0xB5B5B5,  // inactive caption gradient
      0x800000,  // menu highlight
      0xC0C0C0,  // menu bar
  };
  if (index < 0 || index >= static_cast<int>(sizeof(kClassic) / sizeof(kClassic[0]))) return 0;
  return kClassic[index];
}
#endif
