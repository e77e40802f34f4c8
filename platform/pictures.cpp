#include "platform/pictures.h"

#include <cstdint>
#include <cstdlib>

HBITMAP LoadPictureResource(const std::string& name, bool keyTransparent, int* width, int* height) {
  HBITMAP src = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!src) return nullptr;
  BITMAP bm;
  GetObjectA(src, sizeof bm, &bm);
  int w = bm.bmWidth, h = std::abs(bm.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP out = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  GetDIBits(dc, src, 0, h, bits, &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(src);
  auto* px = static_cast<uint32_t*>(bits);
  uint32_t key = (px[(h - 1) * w] & 0xFFFFFF);
  for (int i = 0; i < w * h; ++i) {
    uint32_t rgb = px[i] & 0xFFFFFF;
    // Premultiplied alpha: keyed pixels become fully transparent black.
    px[i] = keyTransparent && rgb == key ? 0 : (rgb | 0xFF000000u);
  }
  if (width) *width = w;
  if (height) *height = h;
  return out;
}

void DrawPicture(HDC dc, HBITMAP bmp, int x, int y, int w, int h, int dw, int dh) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, dw, dh, mem, 0, 0, w, h, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// A grey copy of a 32-bit picture, for the grayed look of the speed buttons.
HBITMAP GrayCopy(HBITMAP src, int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, src, 0, h, bits, &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) {
    uint32_t a = px[i] >> 24;
    if (!a) continue;
    uint32_t r = (px[i] >> 16) & 0xFF, g = (px[i] >> 8) & 0xFF, b = px[i] & 0xFF;
    uint32_t y = (r * 30 + g * 59 + b * 11) / 100;
    y = 128 + y / 2;  // lighter, as disabled pictures look
    px[i] = (a << 24) | (y << 16) | (y << 8) | y;
  }
  return out;
}
