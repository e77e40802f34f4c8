/*
 * Answers whether visual styles are in use and whether a control's window can currently be seen.
 */
#include "platform/screen.h"

#include <windows.h>
#include <uxtheme.h>

#include "platform/controls.h"

bool VisualStylesEnabled() { return IsAppThemed() && IsThemeActive(); }

bool IsShowingOnScreen(TWinControl& control) {
  if (!control.HandleAllocated()) return false;
  HWND h = control.Handle();
  // A child is not iconic itself when its top-level window is minimised, so the root is asked.
  return IsWindowVisible(h) && !IsIconic(GetAncestor(h, GA_ROOT));
}
