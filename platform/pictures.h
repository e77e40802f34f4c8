// Pictures from the executable's resources as 32-bit bitmaps with alpha, drawn blended.
#pragma once
#include <windows.h>

#include <string>

// Loads a stored picture as a 32-bit picture; with keyTransparent, pixels of the bottom-left
// pixel's colour get alpha 0 (others 255). A stored picture is a BITMAP resource, or an RCDATA
// resource holding a compressed picture (a JPEG), decoded by the system's OLE picture loader.
// Returns null when there is no such resource or it cannot be decoded.
HBITMAP LoadPictureResource(const std::string& name, bool keyTransparent, int* width, int* height);
// Whether the executable stores a picture of that name (without decoding it).
bool PictureResourceExists(const std::string& name);

// Draws a w x h picture blended at (x, y), stretched to dw x dh.
void DrawPicture(HDC dc, HBITMAP bmp, int x, int y, int w, int h, int dw, int dh);
// A grey copy of a 32-bit picture, for grayed looks.
HBITMAP GrayCopy(HBITMAP src, int w, int h);
