/*
 * Connects the window-free colour arithmetic to Windows: system colours come from GetSysColor, and
 * each rectangle planned by PlanGradientFill is painted with GDI.
 */
#include "controls/XGraphUtils.h"

int32_t GetSysColorValue(int index) { return static_cast<int32_t>(GetSysColor(index)); }

void GradientFillRect(TCanvas& canvas, const TRect& rect, TColor color1, TColor color2,
                      TGradientDirection direction, uint8_t maxBands) {
  if (IsRectEmpty(&rect)) return;
  // Same threshold as in the planner, so a plain single fill leaves the canvas's pen as it was.
  if (maxBands >= 2) {
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmCopy;
  }
  HDC dc = canvas.Handle();
  PlanGradientFill({rect.left, rect.top, rect.right, rect.bottom}, color1, color2, direction,
                   maxBands, [dc](const TFillRect& f, TColor c) {
                     RECT r{f.Left, f.Top, f.Right, f.Bottom};
                     HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(c));
                     ::FillRect(dc, &r, brush);
                     DeleteObject(brush);
                   });
}
