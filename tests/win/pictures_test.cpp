// Stored pictures: bitmaps and the compressed (JPEG) driver notice picture, decoded into 32-bit
// pictures the controls draw.
#include "platform/pictures.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The picture's pixels, top row first, as 0xAARRGGBB.
std::vector<uint32_t> Pixels(HBITMAP bmp, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return px;
}

bool Near(uint32_t px, int r, int g, int b, int tolerance) {
  return std::abs(int((px >> 16) & 0xFF) - r) <= tolerance &&
         std::abs(int((px >> 8) & 0xFF) - g) <= tolerance && std::abs(int(px & 0xFF) - b) <= tolerance;
}

} // namespace

TEST(Pictures, CompressedDriverNoticePictureIsDecodedWithItsSizeAndColours) {
  int w = 0, h = 0;
  HBITMAP bmp = LoadPictureResource("IMG_DRIVERNOTE", false, &w, &h);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(w, 198);
  EXPECT_EQ(h, 158);
  std::vector<uint32_t> px = Pixels(bmp, w, h);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
  EXPECT_EQ(at(100, 60) >> 24, 0xFFu);              // opaque
  EXPECT_TRUE(Near(at(40, 3), 10, 36, 106, 40));    // the title bar's dark blue top
  EXPECT_TRUE(Near(at(4, 130), 210, 30, 30, 60));   // the red frame round "Continue Anyway"
  EXPECT_TRUE(Near(at(150, 105), 212, 208, 200, 24));  // the dialog's face
  DeleteObject(bmp);
}

TEST(Pictures, BitmapsKeyTheirCornerColourAndUnknownNamesGiveNothing) {
  int w = 0, h = 0;
  HBITMAP bmp = LoadPictureResource("GLYPH_REFRESH", true, &w, &h);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(Pixels(bmp, w, h)[15 * 16], 0u);  // the keyed bottom-left pixel: transparent
  DeleteObject(bmp);
  EXPECT_TRUE(PictureResourceExists("IMG_DRIVERNOTE"));
  EXPECT_FALSE(PictureResourceExists("IMG_NOWHERE"));
  EXPECT_EQ(LoadPictureResource("IMG_NOWHERE", false, &w, &h), nullptr);
}
