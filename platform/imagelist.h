// A list of equally sized pictures cut from one bitmap strip in the resources, as icons for the
// tray and as 32-bit bitmaps for menus.
#pragma once
#include "platform/classes.h"

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int w);
  void SetHeight(int h);
  // Masked: pixels of the strip's key colour (its bottom-left pixel) are transparent;
  // otherwise every image is opaque.
  bool Masked() const { return FMasked; }
  void SetMasked(bool on);
  // Reads the images from a bitmap resource: the strip is cut into Width-wide images from the
  // left. Raises EPropertyError when there is no such resource.
  void SetBitmap(const std::string& resourceName);
  const std::string& Bitmap() const { return FResource; }

  int Count() const;
  // The image as an icon (made once, owned by the list); null for an index out of range.
  HICON GetIcon(int index);
  // The image as a 32-bit premultiplied bitmap for a menu item (owned by the list); null for
  // an index out of range.
  HBITMAP MenuBitmap(int index);
  // Draws the image with its transparency; nothing for an index out of range.
  void Draw(HDC dc, int x, int y, int index);
  // The image's pixel as $00BBGGRR with its alpha in the top byte (0 = transparent).
  uint32_t Pixel(int index, int x, int y) const;

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  void FreeImages();
  bool Transparent(uint32_t rgb) const { return FMasked && rgb == FKey; }

  int FWidth = 16, FHeight = 16;
  bool FMasked = true;
  std::string FResource;
  std::vector<uint32_t> FStrip;  // top-down rows of $00RRGGBB
  int FStripW = 0, FStripH = 0;
  uint32_t FKey = 0;
  std::vector<HICON> FIcons;
  std::vector<HBITMAP> FMenuBitmaps;
};
