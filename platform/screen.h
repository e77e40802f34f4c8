// What reaches the user's eyes: whether visual styles are on, whether a window can be seen.
#pragma once

class TWinControl;

// The theme services report visual styles as available and enabled for this program.
bool VisualStylesEnabled();

// The control's window exists and is visible together with every window it lies in, and its
// top-level window is not minimised: a painting of it would reach the screen. Whenever that
// becomes true the system asks the window for a painting.
bool IsShowingOnScreen(TWinControl& control);
