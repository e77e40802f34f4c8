// Image lists cut from the program's bitmap strips: counts, the colour key, icons and menu
// bitmaps, drawing read back from an off-screen bitmap.
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/imagelist.h"
#include "platform/layout.h"
#include "main/ProgramMain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kMagenta = 0xFF00FF;

// The first pixel of an image that is not the key colour, scanning from the middle row.
POINT PicturePixel(const TImageList& list, int index, uint32_t key = kMagenta) {
  for (int y = list.Height() / 2; y < list.Height(); ++y)
    for (int x = 0; x < list.Width(); ++x)
      if ((list.Pixel(index, x, y) & 0xFFFFFF) != key) return {x, y};
  return {-1, -1};
}

TEST(ImageList, CutsTheStripAndKeysTheBottomLeftColour) {
  struct Case {
    const char* resource;
    int count;
    uint32_t key;  // the strip's background: magenta, or the tray pictures' face colour
  };
  for (const Case& c : {Case{"IL_MENU", 5, kMagenta}, Case{"IL_TRAY", 2, 0xC8D0D4}}) {
    SCOPED_TRACE(c.resource);
    TImageList list(nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetIcon(0), nullptr);
    list.SetBitmap(c.resource);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    EXPECT_EQ(list.Count(), c.count);
    for (int i = 0; i < c.count; ++i) {
      // Masked (the default): the corners are the key colour and transparent; the picture
      // is opaque.
      EXPECT_EQ(list.Pixel(i, 0, 15), c.key) << i;
      POINT p = PicturePixel(list, i, c.key);
      ASSERT_GE(p.x, 0) << i;
      EXPECT_EQ(list.Pixel(i, p.x, p.y) & kOpaque, kOpaque) << i;
    }
    list.SetMasked(false);
    EXPECT_EQ(list.Pixel(0, 0, 15), c.key | kOpaque);
    // Nothing outside the list.
    for (int bad : {-1, c.count}) {
      EXPECT_EQ(list.GetIcon(bad), nullptr);
      EXPECT_EQ(list.MenuBitmap(bad), nullptr);
    }
  }
}

TEST(ImageList, IconsAndMenuBitmapsAreMadeOnceAndKeepTheKey) {
  TImageList list(nullptr);
  list.SetBitmap("IL_MENU");
  HICON a = list.GetIcon(2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(list.GetIcon(2), a);
  EXPECT_NE(list.GetIcon(3), a);

  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(a, &ii));
  BITMAP bm{};
  GetObjectA(ii.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 16);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);

  // The menu bitmap is premultiplied 32-bit: keyed pixels are clear black, the picture opaque.
  HBITMAP m = list.MenuBitmap(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(list.MenuBitmap(0), m);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(m, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  const auto* px = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(px[15 * 16 + 0], 0u);
  POINT p = PicturePixel(list, 0);
  uint32_t c = list.Pixel(0, p.x, p.y);
  uint32_t bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  EXPECT_EQ(px[p.y * 16 + p.x], bgr | kOpaque);

  // Another setting makes new pictures.
  list.SetMasked(false);
  HBITMAP unmasked = list.MenuBitmap(0);
  GetObjectA(unmasked, sizeof ds, &ds);
  px = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(px[15 * 16 + 0], kMagenta | kOpaque);
}

TEST(ImageList, DrawShowsThePictureOverTheBackground) {
  for (bool masked : {true, false}) {
    SCOPED_TRACE(masked);
    TImageList list(nullptr);
    list.SetMasked(masked);
    list.SetBitmap("IL_MENU");
    TBitmap surface(40, 20);
    surface.Canvas().Brush().Color = clWhite;
    surface.Canvas().FillRect(Rect(0, 0, 40, 20));
    list.Draw(surface.DC(), 2, 3, 1);
    list.Draw(surface.DC(), 20, 3, 5);  // outside the list: nothing
    GdiFlush();
    // The corner of the image: the background shows through only where it is keyed.
    EXPECT_EQ(surface.Canvas().Pixels(2, 3 + 15), masked ? clWhite : clFuchsia);
    POINT p = PicturePixel(list, 1);
    EXPECT_EQ(static_cast<uint32_t>(surface.Canvas().Pixels(2 + p.x, 3 + p.y)),
              list.Pixel(1, p.x, p.y) & 0xFFFFFF);
    EXPECT_EQ(surface.Canvas().Pixels(1, 3), clWhite);   // left of the image
    EXPECT_EQ(surface.Canvas().Pixels(30, 10), clWhite);  // where index 5 would be
  }
}

TEST(ImageList, SizeAndErrors) {
  TImageList list(nullptr);
  list.SetBitmap("IL_MENU");
  list.SetWidth(20);
  EXPECT_EQ(list.Count(), 4);
  list.SetHeight(17);  // taller than the strip: no whole image
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.SetWidth(0), EPropertyError);
  EXPECT_THROW(list.SetBitmap("NO_SUCH_STRIP"), EPropertyError);
  EXPECT_EQ(list.Bitmap(), "IL_MENU");  // a failed load keeps the pictures it had

  RegisterComponentClasses();
  TApplication app;
  TForm ok(nullptr);
  ApplyLayout(&ok,
              ParseLayout("TForm F\n  TImageList l\n    Masked = False\n    Bitmap = \"IL_TRAY\"\n",
                          "il"),
              "il");
  auto* l = ok.Get<TImageList>("l");
  EXPECT_FALSE(l->Masked());
  EXPECT_EQ(l->Count(), 2);
  for (const char* bad : {"    Bitmap = \"NO_SUCH_STRIP\"\n", "    Width = -3\n",
                          "    Masked = 1\n", "    Bitmap = IL_MENU\n"}) {
    TForm form(nullptr);
    std::string layout = std::string("TForm F\n  TImageList l\n") + bad;
    EXPECT_THROW(ApplyLayout(&form, ParseLayout(layout, "bad"), "bad"), ELayoutError) << bad;
  }
}

} // namespace
