/*
 * Checks gradient filling and colour arithmetic by painting small in-memory bitmaps and reading
 * the pixels back. Each drawing test starts from a bitmap flooded with one marker colour, runs a
 * fill, then compares exact channel values and, in several cases, looks for marker pixels that
 * changed outside the target rectangle. The colour tests use the live Windows palette and MulDiv
 * as their reference, so they hold under whatever theme is active.
 */
#include "controls/XGraphUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Its red byte is 51, a value none of the expected red lists contains, so an unpainted row can't
// pass for a painted one.
constexpr TColor kSentinel = 0x55AA33;

struct Surface {
  TBitmap bmp;
  Surface(int w, int h) : bmp(w, h) {
    bmp.Canvas().Brush().Color = kSentinel;
    bmp.Canvas().FillRect({0, 0, w, h});
  }
  TColor At(int x, int y) { return bmp.Canvas().Pixels(x, y); }
  std::vector<int> RedsDown(int x, int y0, int y1) {
    std::vector<int> v;
    // y1 is exclusive. The low byte of a TColor is red, so black-to-0x0000FF ramps can be read
    // from this channel alone.
    for (int y = y0; y < y1; ++y) v.push_back(At(x, y) & 0xFF);
    return v;
  }
  // True when nothing outside r differs from the sentinel.
  bool UntouchedOutside(const RECT& r) {
    for (int y = 0; y < bmp.Height(); ++y) {
      for (int x = 0; x < bmp.Width(); ++x) {
        // Right and bottom are exclusive, as in Win32, so an empty r makes this check the whole
        // bitmap.
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (!inside && At(x, y) != kSentinel) return false;
      }
    }
    return true;
  }
};

TEST(GradientFillRect, TenRowsOfOnePixelBands) {
  Surface s(6, 14);
  RECT r{1, 2, 5, 12};
  GradientFillRect(s.bmp.Canvas(), r, 0x000000, 0x0000FF, gdTopToBottom, 255);
  // Ten bands have nine steps between them, so band i is i * 255 / 9 rounded to nearest: band 2 is
  // 56.67, giving 57.
  std::vector<int> want{0, 28, 57, 85, 113, 142, 170, 198, 227, 255};
  EXPECT_EQ(s.RedsDown(1, 2, 12), want);
  EXPECT_EQ(s.RedsDown(4, 2, 12), want);
  EXPECT_TRUE(s.UntouchedOutside(r));
}

TEST(GradientFillRect, SevenRowsThreeBandsBothDirections) {
  Surface down(3, 7), up(3, 7);
  GradientFillRect(down.bmp.Canvas(), {0, 0, 3, 7}, 0x000000, 0x0000FF, gdTopToBottom, 3);
  GradientFillRect(up.bmp.Canvas(), {0, 0, 3, 7}, 0x000000, 0x0000FF, gdBottomToTop, 3);
  // 7 / 3 gives two rows per band, and the spare row takes the end colour. The midpoint 127.5
  // becomes 128 rising from 0 but 127 falling from 255, because halves round away from the
  // starting colour.
  EXPECT_EQ(down.RedsDown(2, 0, 7), (std::vector<int>{0, 0, 128, 128, 255, 255, 255}));
  EXPECT_EQ(up.RedsDown(0, 0, 7), (std::vector<int>{255, 255, 127, 127, 0, 0, 0}));
}

TEST(GradientFillRect, RemainderStripAtTheEndEdgeAndNothingBeyond) {
  Surface nine(2, 11);
  GradientFillRect(nine.bmp.Canvas(), {0, 0, 2, 9}, 0x000000, 0x0000FF, gdTopToBottom, 4);
  EXPECT_EQ(nine.RedsDown(0, 0, 9), (std::vector<int>{0, 0, 85, 85, 170, 170, 255, 255, 255}));
  EXPECT_TRUE(nine.UntouchedOutside({0, 0, 2, 9}));

  Surface wide(512, 2);
  // 509 columns over 255 bands gives one pixel each and leaves 254, covering x = 256 to 509.
  GradientFillRect(wide.bmp.Canvas(), {1, 0, 510, 1}, 0x0000FF, 0x000000, gdLeftToRight, 255);
  EXPECT_EQ(wide.At(1, 0), 0x0000FF);
  EXPECT_EQ(wide.At(255, 0), 0x000000);  // the 255th one-pixel band has the end colour
  EXPECT_EQ(wide.At(256, 0), 0x000000);  // and so has the 254-pixel strip after it
  EXPECT_EQ(wide.At(509, 0), 0x000000);
  EXPECT_NE(wide.At(128, 0) & 0xFF, 0);
  EXPECT_TRUE(wide.UntouchedOutside({1, 0, 510, 1}));

  Surface column(3, 5);
  GradientFillRect(column.bmp.Canvas(), {1, 0, 2, 5}, 0x000000, 0x0000FF, gdRightToLeft, 255);
  EXPECT_EQ(column.RedsDown(1, 0, 5), (std::vector<int>(5, 0)));  // end colour is Color1
}

TEST(GradientFillRect, FewBandsFillWithTheFirstColourEverywhere) {
  for (int maxBands : {0, 1}) {
    for (auto d : {gdTopToBottom, gdBottomToTop, gdLeftToRight, gdRightToLeft}) {
      Surface s(4, 4);
      GradientFillRect(s.bmp.Canvas(), {0, 0, 4, 4}, clBtnFace, clRed, d,
                       static_cast<uint8_t>(maxBands));
      EXPECT_EQ(s.At(0, 0), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
      EXPECT_EQ(s.At(3, 3), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    }
  }
}

TEST(GradientFillRect, CanvasStateAfterTheCall) {
  Surface s(4, 4);
  TCanvas& c = s.bmp.Canvas();
  c.Pen().Style = psDot;
  c.Pen().Mode = pmXor;
  c.Brush().Color = clYellow;
  c.Brush().Style = bsCross;
  for (RECT empty : {RECT{0, 0, 0, 4}, RECT{0, 0, 4, 0}, RECT{3, 0, 1, 4}, RECT{0, 3, 4, -1}}) {
    GradientFillRect(c, empty, clBlack, clWhite, gdTopToBottom, 255);
  }
  // Zero-sized and inverted rectangles must neither paint nor alter the pen.
  EXPECT_TRUE(s.UntouchedOutside({0, 0, 0, 0}));
  EXPECT_EQ(c.Pen().Style, psDot);
  EXPECT_EQ(c.Pen().Mode, pmXor);

  GradientFillRect(c, {0, 0, 4, 4}, clBlack, clWhite, gdTopToBottom, 255);
  // A real fill leaves the pen solid and in copy mode but keeps the brush, so callers needing
  // their own pen must set it again.
  EXPECT_EQ(c.Pen().Style, psSolid);
  EXPECT_EQ(c.Pen().Mode, pmCopy);
  EXPECT_EQ(c.Brush().Color, clYellow);
  EXPECT_EQ(c.Brush().Style, bsCross);
  EXPECT_EQ(s.At(0, 3), clWhite);
}

TEST(ColorMath, SystemColoursComeFromTheSystem) {
  EXPECT_EQ(GetRed(clBtnFace), GetRValue(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(GetBlue(clActiveCaption), GetBValue(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(LightenColor(clBtnFace, 0), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ResolveColor(clBtnFace), ColorToRGB(clBtnFace));
}

TEST(ColorMath, MulDivMatchesTheSystem) {
  // INT_MIN is left out: the system negates operands, and systems differ on its overflow.
  const int values[] = {0, 1, -1, 2, -2, 3, 7, -7, 127, 128, 255, -255, 1000, INT_MAX, -INT_MAX};
  for (int a : values) {
    for (int b : values) {
      for (int c : values) {
        ASSERT_EQ(MulDivRound(a, b, c), MulDiv(a, b, c)) << a << " " << b << " " << c;
      }
    }
  }
}

} // namespace
