// Colour and gradient routines of the drawn controls: the colour arithmetic of XColorMath plus
// the banded gradient fill on a canvas.
#pragma once
#include "controls/XColorMath.h"
#include "platform/graphics.h"

inline int RectWidth(const TRect& r) { return r.right - r.left; }
inline int RectHeight(const TRect& r) { return r.bottom - r.top; }

// Paints rect with a banded gradient between Color1 and Color2: at most maxBands bands of
// whole pixels from the top or left edge, then a strip in the end colour for what is left.
// Nothing happens for an empty rect; below 2 bands rect is filled with Color1. A banded fill
// leaves the canvas's pen solid and in copy mode; the canvas's brush is never touched. One
// GDI brush exists at a time.
void GradientFillRect(TCanvas& canvas, const TRect& rect, TColor color1, TColor color2,
                      TGradientDirection direction, uint8_t maxBands);
