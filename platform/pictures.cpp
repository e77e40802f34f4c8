#include "platform/pictures.h"
#include "platform/olelib.h"
#include "platform/olestart.h"

#include <olectl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A compressed picture (JPEG and the other formats of the OLE picture loader), decoded from a
// stream over a copy of its bytes.
HBITMAP DecodeCompressed(const void* bytes, DWORD size) {
  EnsureOle();
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return nullptr;
  if (void* p = GlobalLock(copy)) {
    memcpy(p, bytes, size);
    GlobalUnlock(copy);
  }
  IStream* stream = nullptr;
  if (FAILED(olelib::CreateStreamOnHGlobal(copy, TRUE, &stream)) || !stream) {
    GlobalFree(copy);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT hr = olelib::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                      reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(hr) || !picture) return nullptr;
  HBITMAP out = nullptr;
  short type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP &&
      SUCCEEDED(picture->get_Handle(&handle)))
    // The picture owns its bitmap: keep a copy of our own.
    out = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  picture->Release();
  return out;
}

// A stored picture: a BITMAP resource, or an RCDATA resource holding a compressed picture.
HBITMAP LoadStoredPicture(const std::string& name) {
  HMODULE module = GetModuleHandleA(nullptr);
  if (FindResourceA(module, name.c_str(), RT_BITMAP))
    return static_cast<HBITMAP>(
        LoadImageA(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  HRSRC res = FindResourceA(module, name.c_str(), RT_RCDATA);
  if (!res) return nullptr;
  const void* bytes = LockResource(LoadResource(module, res));
  DWORD size = SizeofResource(module, res);
  return bytes && size ? DecodeCompressed(bytes, size) : nullptr;
}

} // namespace

bool PictureResourceExists(const std::string& name) {
  HMODULE module = GetModuleHandleA(nullptr);
  return FindResourceA(module, name.c_str(), RT_BITMAP) ||
         FindResourceA(module, name.c_str(), RT_RCDATA);
}

HBITMAP LoadPictureResource(const std::string& name, bool keyTransparent, int* width, int* height) {
  HBITMAP src = LoadStoredPicture(name);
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
  GdiAlphaBlend(dc, x, y, dw, dh, mem, 0, 0, w, h, bf);  // gdi32's own: no msimg32 to load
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
