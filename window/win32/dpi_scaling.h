// The form is designed in pixels at 96 dots per inch; on a screen with more
// the window draws it larger by itself: every place, size and font height
// times the window's DPI / 96, rounded to whole pixels.
#pragma once

#include <windows.h>

#include "form_table.h"

namespace tesm::win32 {

// The dots per inch the form's pixels are designed for.
inline constexpr int kDesignDpi = 96;

// Design pixels at `dpi`, to the nearest whole pixel.
[[nodiscard]] int ScaleToDpi(int designPixels, int dpi);

// The control's place, size and font height at `dpi`. Its edges are scaled,
// not its size, so that edges that meet in the design meet at every DPI.
[[nodiscard]] ControlDesign ScaleToDpi(const ControlDesign& design, int dpi);

// The DPI that the window is shown at: its monitor's where the system
// knows per-monitor DPI (GetDpiForWindow, Windows 10 1607 and later,
// looked up at run time), else the system's.
[[nodiscard]] int DpiOf(HWND window);

}  // namespace tesm::win32
