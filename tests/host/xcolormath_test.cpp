/*
 * Pins down colour arithmetic and gradient planning by worked values, without drawing anything.
 * Colours are 0xBBGGRR, red in the low byte, and may instead name a system colour that has to be
 * resolved first. The gradient tests go through Plan, which records the fills handed to a callback
 * in order, so band geometry and colours can be compared as plain data. The rounding rules tested
 * for MulDivRound and RoundEven explain many of the odd-looking expected numbers.
 */
#include "controls/XColorMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// A top byte of 0xFF marks a system colour with its index in the low byte, so 0x0F resolves to
// GetSysColorValue(15). kDefault lacks that mark: ResolveColor returns it unchanged, and its
// channels read as 0.
constexpr TColor kBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor kActiveCaption = static_cast<TColor>(0xFF000002);
constexpr TColor kDefault = 0x20000000;

TEST(ColorChannels, SystemColoursResolveAndSpecialValuesReadAsBlack) {
  EXPECT_EQ(GetRed(kDefault), 0);
  EXPECT_EQ(GetGreen(kDefault), 0);
  EXPECT_EQ(GetBlue(kDefault), 0);
  int32_t face = GetSysColorValue(15);
  EXPECT_EQ(GetRed(kBtnFace), face & 0xFF);
  EXPECT_EQ(GetBlue(kActiveCaption), (GetSysColorValue(2) >> 16) & 0xFF);
  // Amount 0 hands back the plain resolved colour.
  EXPECT_EQ(LightenColor(kBtnFace, 0), face);
  EXPECT_EQ(DarkenColor(kActiveCaption, 0), GetSysColorValue(2));
  EXPECT_EQ(ResolveColor(kDefault), kDefault);
  EXPECT_EQ(ResolveColor(kBtnFace), face);
  EXPECT_EQ(GetSysColorValue(-1), 0);
  EXPECT_EQ(GetSysColorValue(999), 0);
}

TEST(ColorChannels, LightenAndDarkenLimitEachChannel) {
  struct Case { bool lighten; TColor in; int amount; TColor out; };
  // Each channel is limited separately: lightening 0x0000FF by 32 leaves red at 255 while green
  // and blue rise to 0x20. Darkening white by 160 gives 255 - 160 = 95, which is 0x5F.
  const Case cases[] = {
      {true, 0xF0F0F0, 32, 0xFFFFFF},
      {true, 0x0000FF, 32, 0x2020FF},
      {false, 0x0000FF, 64, 0x0000BF},
      {false, 0xFFFFFF, 160, 0x5F5F5F},
      {true, 0x123456, 0, 0x123456},
      {true, 0x7F7F7F, INT_MAX, 0xFFFFFF},   // no overflow in the sum
      {false, 0x7F7F7F, INT_MAX, 0x000000},
      {true, 0x7F7F7F, INT_MIN, 0x000000},   // negative amounts stay within the channels
      {false, 0x7F7F7F, -300, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    TColor got = c.lighten ? LightenColor(c.in, c.amount) : DarkenColor(c.in, c.amount);
    EXPECT_EQ(got, c.out) << std::hex << c.in << " by " << std::dec << c.amount;
  }
}

TEST(ColorHSL, PureColoursAndGreys) {
  struct Case { TColor c; int h, s, l; };
  // Hue is scaled to 0..254 but saturation and lightness to 0..255. Cyan has hue 0.5, giving 127;
  // magenta has 5/6, giving 211.67 and so 212. Lightness 0.5 gives 127.5, which rounds to the even
  // 128.
  const Case cases[] = {
      {0x0000FF, 0, 255, 128},   {0x00FFFF, 42, 255, 128}, {0x00FF00, 85, 255, 128},
      {0xFFFF00, 127, 255, 128}, {0xFF0000, 169, 255, 128}, {0xFF00FF, 212, 255, 128},
      {0x808080, 0, 0, 128},     {0xFFFFFF, 0, 0, 255},     {0x000000, 0, 0, 0},
      {kDefault, 0, 0, 0},  // only the low three bytes count
      // Products that land next to a half: double precision decides, not a wider format.
      {0x9494FD, 0, 246, 201},   {0x0039FE, 10, 255, 127},  {0x0015FE, 3, 255, 127},
  };
  for (const Case& c : cases) {
    int h = -1, s = -1, l = -1;
    ColorToHSL(c.c, h, s, l);
    EXPECT_EQ(h, c.h) << std::hex << c.c;
    EXPECT_EQ(s, c.s) << std::hex << c.c;
    EXPECT_EQ(l, c.l) << std::hex << c.c;
  }
  double h, s, l;
  RGBToHSL(0x0000FF, h, s, l);
  EXPECT_DOUBLE_EQ(l, 0.5);
  EXPECT_DOUBLE_EQ(s, 1.0);
  // Blue is the largest channel: hue 4 + (r - g) / d = 4, then /6.
  RGBToHSL(0xFF0000, h, s, l);
  EXPECT_DOUBLE_EQ(h, 4.0 / 6.0);
  // Red largest with blue above green wraps below zero and back: (0 - 1) / 1 / 6 + 1.
  RGBToHSL(0xFF00FF, h, s, l);
  EXPECT_DOUBLE_EQ(h, 5.0 / 6.0);
}

TEST(ColorHSL, HSLToColorCases) {
  int r, g, b;
  // Lightness is 140/255 = 0.549 and saturation 90/255 = 0.353, so the largest channel is l + s -
  // l*s = 0.708, or 181, and the smallest 2l - 0.708 = 0.390, or 99.
  EXPECT_EQ(HSLToColor(0, 90, 140, r, g, b), 0x6363B5);
  EXPECT_EQ(r, 181);
  EXPECT_EQ(g, 99);
  EXPECT_EQ(b, 99);
  EXPECT_EQ(HSLToColor(254, 90, 140, r, g, b), 0x6363B5);  // 254 is the same hue as 0
  // Without saturation the hue must not matter: every channel is the lightness, 77 = 0x4D.
  for (int h = 0; h <= 254; ++h) {
    ASSERT_EQ(HSLToColor(h, 0, 77, r, g, b), 0x4D4D4D) << h;
    ASSERT_EQ(r, 77);
  }
  uint8_t rb, gb, bb;
  EXPECT_EQ(HSLToRGB(2.0 / 3.0, 1.0, 0.5, rb, gb, bb), 0xFF0000);
  EXPECT_EQ(bb, 255);
  EXPECT_EQ(rb, 0);
}

TEST(ColorHSL, RoundTripIsExactOnlyUpToRounding) {
  struct Case { TColor in, out; };
  // Pure red shows the loss: its lightness 127.5 is stored as 128, and 2 * 128/255 - 1 = 1/255
  // brings green and blue back as 1.
  for (Case c : {Case{0x0000FF, 0x0101FF}, Case{0x123456, 0x123456}, Case{0xABCDEF, 0xABCDEF}}) {
    int h, s, l, r, g, b;
    ColorToHSL(c.in, h, s, l);
    EXPECT_EQ(HSLToColor(h, s, l, r, g, b), c.out) << std::hex << c.in;
  }
}

TEST(ColorHSL, InputOutsideTheRangesDoesNotFail) {
  int r, g, b;
  for (int v : {INT_MIN, -1000, -1, 256, 1000, INT_MAX}) {
    TColor c = HSLToColor(v, v, v, r, g, b);
    EXPECT_EQ(c & ~0xFFFFFF, 0);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 255);
  }
  uint8_t rb, gb, bb;
  // NaN only has to get through the conversion here; the resulting channels are not checked.
  HSLToRGB(NAN, 0.5, NAN, rb, gb, bb);
  EXPECT_EQ(RoundEven(NAN), 0);
  EXPECT_EQ(RoundEven(1e300), INT_MAX);
  EXPECT_EQ(RoundEven(2.5), 2);
  EXPECT_EQ(RoundEven(3.5), 4);
  EXPECT_EQ(RoundEven(-2.5), -2);
}

TEST(MulDiv, NearestWithHalvesAwayFromZero) {
  struct Case { int a, b, c, want; };
  // 255/2 = 127.5 goes to 128 and -127.5 to -128, unlike RoundEven, which picks the even
  // neighbour. A zero divisor or a result too large for int gives -1.
  const Case cases[] = {
      {1, 255, 2, 128}, {1, -255, 2, -128}, {1, 255, -2, -128}, {-1, -255, 2, 128},
      {1, 255, 9, 28},  {2, 255, 9, 57},    {1, 1, 3, 0},       {2, 1, 3, 1},
      {5, 7, 0, -1},    {INT_MAX, INT_MAX, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
  }
}

struct Fill {
  TFillRect r;
  TColor c;
  bool operator==(const Fill&) const = default;
};

// The band limit is narrowed to a byte, so tests must pass 0 to 255.
std::vector<Fill> Plan(TFillRect r, TColor c1, TColor c2, TGradientDirection d, int maxBands) {
  std::vector<Fill> out;
  PlanGradientFill(r, c1, c2, d, static_cast<uint8_t>(maxBands),
                   [&](const TFillRect& f, TColor c) { out.push_back({f, c}); });
  return out;
}

std::vector<int> Reds(const std::vector<Fill>& fills) {
  std::vector<int> reds;
  for (const Fill& f : fills) reds.push_back(f.c & 0xFF);
  return reds;
}

TEST(GradientPlan, TenOnePixelBands) {
  auto fills = Plan({5, 20, 8, 30}, 0x000000, 0x0000FF, gdTopToBottom, 255);
  ASSERT_EQ(fills.size(), 10u);
  // Band i of n gets i/(n - 1) of the way, so the last one reaches the end colour exactly: 255/9 =
  // 28.33 gives 28, and 510/9 = 56.67 gives 57.
  EXPECT_EQ(Reds(fills), (std::vector<int>{0, 28, 57, 85, 113, 142, 170, 198, 227, 255}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fills[i].r, (TFillRect{5, 20 + i, 8, 21 + i}));
}

TEST(GradientPlan, SevenRowsInThreeBandsBothWays) {
  // Seven rows in three bands give 7/3 = 2 rows each; the row left over becomes a fourth fill in
  // the last colour. The middle band is 127.5, rounded to 128.
  auto down = Plan({0, 0, 4, 7}, 0x000000, 0x0000FF, gdTopToBottom, 3);
  EXPECT_EQ(down, (std::vector<Fill>{{{0, 0, 4, 2}, 0x000000}, {{0, 2, 4, 4}, 0x000080},
                                     {{0, 4, 4, 6}, 0x0000FF}, {{0, 6, 4, 7}, 0x0000FF}}));
  auto up = Plan({0, 0, 4, 7}, 0x000000, 0x0000FF, gdBottomToTop, 3);
  // Reversing swaps the colours, not the order of the fills. The middle is now 255 plus the
  // rounded -127.5, so 255 - 128 = 127 rather than 128.
  EXPECT_EQ(Reds(up), (std::vector<int>{255, 127, 0, 0}));
  EXPECT_EQ(up.back().r, (TFillRect{0, 6, 4, 7}));
}

TEST(GradientPlan, BandsAndRemainderTileTheRectangle) {
  auto nine = Plan({0, 0, 3, 9}, 0x000000, 0x0000FF, gdTopToBottom, 4);
  ASSERT_EQ(nine.size(), 5u);
  EXPECT_EQ(nine[3].r, (TFillRect{0, 6, 3, 8}));
  EXPECT_EQ(nine[4].r, (TFillRect{0, 8, 3, 9}));
  EXPECT_EQ(Reds(nine), (std::vector<int>{0, 85, 170, 255, 255}));

  // Horizontal extents run from the left edge; the remainder strip is at the right.
  auto wide = Plan({10, 0, 519, 2}, 0x102030, 0xFFFFFF, gdLeftToRight, 255);
  // 509 columns over 255 bands leave one pixel per band, and the remaining 254 columns form a
  // single strip.
  ASSERT_EQ(wide.size(), 256u);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(wide[i].r, (TFillRect{10 + i, 0, 11 + i, 2}));
  EXPECT_EQ(wide[0].c, 0x102030);
  EXPECT_EQ(wide[254].c, 0xFFFFFF);
  EXPECT_EQ(wide[255], (Fill{{265, 0, 519, 2}, 0xFFFFFF}));

  auto rtl = Plan({0, 0, 509, 1}, 0x000000, 0x0000FF, gdRightToLeft, 255);
  EXPECT_EQ(rtl.front().c, 0x0000FF);
  EXPECT_EQ(rtl.back(), (Fill{{255, 0, 509, 1}, 0x000000}));
}

TEST(GradientPlan, OnePixelExtentIsAllEndColour) {
  // A single row allows just one band, which takes the end colour. For gdRightToLeft the colours
  // are swapped first, so the end colour is the first argument, black.
  auto row = Plan({0, 0, 6, 1}, 0x000000, 0x0000FF, gdTopToBottom, 2);
  EXPECT_EQ(row, (std::vector<Fill>{{{0, 0, 6, 1}, 0x0000FF}}));
  auto column = Plan({3, 0, 4, 6}, 0x000000, 0x0000FF, gdRightToLeft, 255);
  EXPECT_EQ(column, (std::vector<Fill>{{{3, 0, 4, 6}, 0x000000}}));
}

TEST(GradientPlan, FewBandsEmptyRectsAndSystemColours) {
  // A limit of 0 or 1 means one fill in the first colour whatever the direction, unlike the
  // one-pixel case above.
  for (int maxBands : {0, 1}) {
    for (auto d : {gdTopToBottom, gdBottomToTop, gdLeftToRight, gdRightToLeft}) {
      EXPECT_EQ(Plan({0, 0, 5, 5}, 0x123456, 0x654321, d, maxBands),
                (std::vector<Fill>{{{0, 0, 5, 5}, 0x123456}}));
    }
  }
  // Zero or negative width or height must produce no callback at all.
  for (TFillRect r : {TFillRect{0, 0, 0, 5}, TFillRect{0, 0, 5, 0}, TFillRect{5, 0, 2, 5},
                      TFillRect{0, 5, 5, -2}}) {
    EXPECT_TRUE(Plan(r, 0, 0xFFFFFF, gdTopToBottom, 255).empty());
  }
  auto sys = Plan({0, 0, 1, 2}, kBtnFace, kDefault, gdTopToBottom, 255);
  EXPECT_EQ(sys, (std::vector<Fill>{{{0, 0, 1, 1}, GetSysColorValue(15)}, {{0, 1, 1, 2}, 0}}));
  // An unknown direction behaves as top to bottom and does not fail.
  EXPECT_EQ(Plan({0, 0, 2, 2}, 0, 0xFF, static_cast<TGradientDirection>(9), 255).size(), 2u);
}

} // namespace
