// Colour arithmetic of the drawn controls, free of any window system: channel access with
// system colours resolved, lightening and darkening, HSL conversions on two scales, and the
// band plan of the two-colour gradient fill (XGraphUtils paints it).
#pragma once
#include <cstdint>
#include <functional>

using TColor = int32_t;

// Integer-scale HSL: hue 0 .. HSLMax - 1 per turn, saturation and luminance 0 .. HSLMax.
constexpr int HSLMax = 255;

// The colour of system colour `index` as $00BBGGRR; 0 for an index the system does not know.
// Windows asks the system; the host build reads a table of the classic Windows colours.
int32_t GetSysColorValue(int index);

// The framework's colour resolution: a negative value names system colour (c & $FF); any
// other value comes back unchanged (top byte included).
int32_t ResolveColor(TColor c);

// Channels 0..255; a negative value is looked up as system colour (c & $FFFFFF) first.
int GetRed(TColor c);
int GetGreen(TColor c);
int GetBlue(TColor c);

// R or G shl 8 or B shl 16, masked to 24 bits.
TColor RGBToColor(int r, int g, int b);
// Each channel raised by `amount`, capped at 255 / lowered by it, floored at 0.
TColor LightenColor(TColor c, int amount);
TColor DarkenColor(TColor c, int amount);

// Unit-range HSL: hue in [0, 1), saturation and luminance in [0, 1].
void RGBToHSL(TColor c, double& h, double& s, double& l);
TColor HSLToRGB(double h, double s, double l, uint8_t& r, uint8_t& g, uint8_t& b);
uint8_t HueToChannel(double m1, double m2, double h);

// Integer-scale HSL (see HSLMax).
void ColorToHSL(TColor c, int& h, int& s, int& l);
TColor HSLToColor(int h, int s, int l, int& r, int& g, int& b);

inline int IntMax(int a, int b) { return a > b ? a : b; }
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline double FloatMax(double a, double b) { return a > b ? a : b; }
inline double FloatMin(double a, double b) { return a < b ? a : b; }

// a * b / c from a 64-bit product, rounded to nearest with a half going away from zero; -1
// when c is 0 or the result lies outside +-INT_MAX, as the system's MulDiv answers.
int MulDivRound(int a, int b, int c);

// Round to nearest, an exact half to the even neighbour; clamped to the int range, NaN as 0.
int RoundEven(double v);

enum TGradientDirection : uint8_t { gdTopToBottom, gdBottomToTop, gdLeftToRight, gdRightToLeft };

struct TFillRect {
  int Left, Top, Right, Bottom;
  bool operator==(const TFillRect&) const = default;
};

// The fills that paint (left, top, right, bottom) with a banded gradient from Color1 to Color2:
// nothing for an empty rectangle, one fill in Color1 when maxBands is below 2, otherwise the
// bands from the top or left edge in order and then the remainder strip in the end colour.
// Colours handed to `fill` are plain ($00BBGGRR). A direction outside the four counts as
// gdTopToBottom.
void PlanGradientFill(const TFillRect& rect, TColor color1, TColor color2,
                      TGradientDirection direction, uint8_t maxBands,
                      const std::function<void(const TFillRect&, TColor)>& fill);
