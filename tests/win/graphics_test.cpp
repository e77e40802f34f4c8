/*
 * Draws into off-screen bitmaps and a memory device context, then reads single pixels back to
 * check the result. Colour names and values are checked on their own, with no drawing. The drawing
 * tests set colours and styles on a canvas's pen and brush, which the next drawing call picks up.
 * One test also follows the GDI handles, to show that the canvas deletes its own objects and puts
 * back those it found.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

namespace {

void Fill(TBitmap& bmp, TColor c) {
  bmp.Canvas().Brush().Color = c;
  bmp.Canvas().Brush().Style = bsSolid;
  bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
}

TEST(Colors, ResolutionAndNames) {
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clActiveCaption), static_cast<TColor>(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(ColorToRGB(clTeal), 0x808000);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
  struct Case { const char* name; TColor value; };
  for (Case c : {Case{"clTeal", 0x808000}, Case{"clSilver", 0xC0C0C0}, Case{"clBlack", 0},
                 Case{"clbtnface", static_cast<TColor>(0xFF00000F)},
                 Case{"clActiveCaption", static_cast<TColor>(0xFF000002)},
                 Case{"clDefault", 0x20000000}, Case{"clNone", 0x1FFFFFFF}}) {
    // No expected value equals -1, so a lookup that reports success without setting the colour
    // fails the next check.
    TColor got = -1;
    EXPECT_TRUE(IdentToColor(c.name, got)) << c.name;
    EXPECT_EQ(got, c.value) << c.name;
  }
  // "clTeal2" begins with a known name, so this shows that the whole text has to match.
  TColor untouched = 7;
  EXPECT_FALSE(IdentToColor("clTeal2", untouched));
  EXPECT_FALSE(IdentToColor("", untouched));
  EXPECT_EQ(untouched, 7);
}

TEST(Bitmap, ResizeKeepsWhatFitsAndZeroSizeHoldsNothing) {
  TBitmap bmp(4, 3);
  Fill(bmp, clRed);
  // (3, 2) is the last pixel of the old 4x3 area and (5, 4) the last of the new one; x = 6 is one
  // past the edge.
  bmp.SetSize(6, 5);
  EXPECT_EQ(bmp.Canvas().Pixels(3, 2), clRed);
  EXPECT_EQ(bmp.Canvas().Pixels(5, 4), clBlack);  // new area starts black
  EXPECT_EQ(bmp.Canvas().Pixels(6, 0), static_cast<TColor>(CLR_INVALID));
  bmp.SetSize(0, 5);
  EXPECT_EQ(bmp.Width(), 0);
  TBitmap target(2, 2);
  Fill(target, clBlue);
  target.Canvas().Draw(0, 0, bmp);  // nothing to copy
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clBlue);
  bmp.SetSize(1, 1);
  Fill(bmp, clLime);
  target.Canvas().Draw(1, 1, bmp);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), clLime);
  EXPECT_EQ(target.Canvas().Pixels(0, 1), clBlue);
}

TEST(Canvas, ObjectsFollowPenAndBrushAndLeaveTheDcClean) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(GetDC(nullptr), 10, 10);
  HGDIOBJ oldBitmap = SelectObject(dc, surface);
  HGDIOBJ dcPen = GetCurrentObject(dc, OBJ_PEN);
  HGDIOBJ dcBrush = GetCurrentObject(dc, OBJ_BRUSH);
  // Declared outside the block so that the pen can still be looked up after the canvas is gone.
  HGDIOBJ ourPen, ourBrush;
  {
    TCanvas canvas(dc);
    canvas.Brush().Color = clWhite;
    canvas.Pen().Color = clRed;
    canvas.Rectangle(0, 0, 10, 10);
    ourPen = GetCurrentObject(dc, OBJ_PEN);
    ourBrush = GetCurrentObject(dc, OBJ_BRUSH);
    EXPECT_NE(ourPen, dcPen);
    EXPECT_EQ(canvas.Pixels(0, 0), clRed);
    EXPECT_EQ(canvas.Pixels(5, 5), clWhite);

    // Changed attributes take effect at the next drawing call; the old pen is gone.
    canvas.Pen().Color = clBlue;
    canvas.Pen().Width = 1;
    canvas.MoveTo(1, 5);
    canvas.LineTo(9, 5);
    EXPECT_EQ(canvas.Pixels(4, 5), clBlue);
    EXPECT_EQ(canvas.Pixels(9, 5), clRed);  // the end point is left out
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(ourPen), 0u);
    ourPen = GetCurrentObject(dc, OBJ_PEN);

    // A clear brush outlines only.
    canvas.Brush().Style = bsClear;
    canvas.Pen().Color = clLime;
    canvas.Rectangle(2, 2, 8, 8);
    EXPECT_EQ(canvas.Pixels(2, 2), clLime);
    EXPECT_EQ(canvas.Pixels(4, 4), clWhite);
    EXPECT_EQ(GetObjectType(ourBrush), 0u);
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), dcPen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), dcBrush);
  EXPECT_EQ(GetObjectType(ourPen), 0u);
  // A bitmap has to be out of the device context before it is deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST(Canvas, PolygonRoundRectAndPenMode) {
  TBitmap bmp(20, 20);
  Fill(bmp, clWhite);
  TCanvas& c = bmp.Canvas();
  c.Pen().Color = clNavy;
  c.Brush().Color = clNavy;
  // The long side runs along x + y = 14: (4, 4) adds up to 8 and is inside, (12, 12) to 24 and is
  // outside.
  POINT tri[] = {{2, 2}, {12, 2}, {2, 12}};
  c.Polygon(tri, 3);
  EXPECT_EQ(c.Pixels(4, 4), clNavy);
  EXPECT_EQ(c.Pixels(12, 12), clWhite);
  c.Brush().Color = clYellow;
  c.RoundRect(10, 10, 20, 20, 4, 6);
  EXPECT_EQ(c.Pixels(15, 15), clYellow);
  EXPECT_EQ(c.Pixels(19, 19), clWhite);  // outside the rounded corner
  // pmNot inverts what is already there and ignores the navy pen colour. Row 15 is still white
  // left of x = 10.
  c.Pen().Mode = pmNot;
  c.MoveTo(0, 15);
  c.LineTo(5, 15);
  EXPECT_EQ(c.Pixels(1, 15), clBlack);  // white inverted
}

} // namespace
