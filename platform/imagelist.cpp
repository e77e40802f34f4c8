/*
 * Keeps the strip's pixels in memory and cuts images out of it by column offset, making an icon or
 * menu bitmap the first time one is asked for. Both caches are indexed by image number. A change
 * of size, masking or strip empties them, because their handles were built from the old values. A
 * handle given out is therefore valid only until such a change or the list's destruction.
 */
#include "platform/imagelist.h"
#include "platform/stdctrls.h"

#include <algorithm>

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() { FreeImages(); }

void TImageList::FreeImages() {
  for (HICON i : FIcons)
    if (i) DestroyIcon(i);
  for (HBITMAP b : FMenuBitmaps)
    if (b) DeleteObject(b);
  FIcons.clear();
  FMenuBitmaps.clear();
}

void TImageList::SetWidth(int w) {
  // Count() divides by the width, so zero must never be stored.
  if (w <= 0) throw EPropertyError("image width must be positive");
  FWidth = w;
  FreeImages();
}

void TImageList::SetHeight(int h) {
  if (h <= 0) throw EPropertyError("image height must be positive");
  FHeight = h;
  FreeImages();
}

void TImageList::SetMasked(bool on) {
  FMasked = on;
  FreeImages();
}

void TImageList::SetBitmap(const std::string& resourceName) {
  int w = 0, h = 0;
  HBITMAP bmp = LoadPictureResource(resourceName, false, &w, &h);
  if (!bmp) throw EPropertyError("no bitmap resource " + resourceName);
  DIBSECTION ds{};
  GetObjectA(bmp, sizeof ds, &ds);
  const auto* px = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  FStrip.assign(px, px + static_cast<size_t>(w) * h);
  // Clears the top byte, so that comparing with the key looks at colour alone and an alpha can be
  // ORed in later.
  for (uint32_t& p : FStrip) p &= 0xFFFFFF;
  DeleteObject(bmp);
  FStripW = w;
  FStripH = h;
  // Rows run top down, so the bottom-left pixel starts the last row: index 15 * 64 = 960 in a
  // 64x16 strip.
  FKey = h > 0 && w > 0 ? FStrip[static_cast<size_t>(h - 1) * w] : 0;
  FResource = resourceName;
  FreeImages();
}

// Counts whole images: a strip 70 wide cut at 16 gives 4 and leaves 6 columns unused. A strip
// lower than one image gives 0, which keeps the pixel loops from reading past its last row.
int TImageList::Count() const { return FStripH >= FHeight ? FStripW / FWidth : 0; }

uint32_t TImageList::Pixel(int index, int x, int y) const {
  if (index < 0 || index >= Count() || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  uint32_t rgb = FStrip[static_cast<size_t>(y) * FStripW + index * FWidth + x];
  // The strip holds $00RRGGBB (DIB order); callers get $00BBGGRR like a TColor.
  uint32_t c = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  return Transparent(rgb) ? c : (c | 0xFF000000u);
}

// A top-down 32-bit DIB section of the list's image size.
static HBITMAP MakeDib(int w, int h, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the rows run top down, in the same order as the strip.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint32_t*>(p);
  return b;
}

HBITMAP TImageList::MenuBitmap(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  // Sized in full before the reference to the slot is taken, since a later resize could leave that
  // reference dangling.
  if (FMenuBitmaps.size() < static_cast<size_t>(Count())) FMenuBitmaps.resize(Count(), nullptr);
  HBITMAP& slot = FMenuBitmaps[index];
  if (slot) return slot;
  uint32_t* bits = nullptr;
  slot = MakeDib(FWidth, FHeight, &bits);
  if (!slot) return nullptr;
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      uint32_t rgb = FStrip[static_cast<size_t>(y) * FStripW + index * FWidth + x];
      // Premultiplied: transparent pixels are black with alpha 0.
      bits[y * FWidth + x] = Transparent(rgb) ? 0 : (rgb | 0xFF000000u);
    }
  // Completes any batched GDI work before the bitmap, whose bits were written directly, is handed
  // out.
  GdiFlush();
  return slot;
}

HICON TImageList::GetIcon(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  if (FIcons.size() < static_cast<size_t>(Count())) FIcons.resize(Count(), nullptr);
  HICON& slot = FIcons[index];
  if (slot) return slot;
  uint32_t* bits = nullptr;
  HBITMAP colour = MakeDib(FWidth, FHeight, &bits);
  if (!colour) return nullptr;
  // The AND mask: one bit per pixel, rows padded to 16 bits; 1 = transparent.
  int stride = ((FWidth + 15) / 16) * 2;
  // The stride is in bytes: 16 pixels take 2, 17 take 4. The mask starts as all zeros, which means
  // opaque.
  std::vector<uint8_t> mask(static_cast<size_t>(stride) * FHeight, 0);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      uint32_t rgb = FStrip[static_cast<size_t>(y) * FStripW + index * FWidth + x];
      if (Transparent(rgb)) {
        bits[y * FWidth + x] = 0;
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the
        // row.
        mask[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      } else {
        bits[y * FWidth + x] = rgb | 0xFF000000u;
      }
    }
  GdiFlush();
  HBITMAP maskBmp = CreateBitmap(FWidth, FHeight, 1, 1, mask.data());
  ICONINFO ii{TRUE, 0, 0, maskBmp, colour};
  slot = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded. After
  // a failure the slot stays null and the next call tries again.
  DeleteObject(maskBmp);
  DeleteObject(colour);
  return slot;
}

void TImageList::Draw(HDC dc, int x, int y, int index) {
  if (HICON icon = GetIcon(index))
    DrawIconEx(dc, x, y, icon, FWidth, FHeight, 0, nullptr, DI_NORMAL);
}

bool TImageList::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Width") SetWidth(static_cast<int>(v.AsInt()));
  else if (name == "Height") SetHeight(static_cast<int>(v.AsInt()));
  else if (name == "Masked") SetMasked(v.AsBool());
  else if (name == "Bitmap") SetBitmap(v.AsString());
  else return TComponent::SetProperty(name, v);
  return true;
}
