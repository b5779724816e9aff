// Replacing a control's window procedure while keeping the original one to
// hand on to: the classic way, which needs no common-controls version.
#pragma once

#include <windows.h>

namespace tesm::win32 {

void Subclass(HWND control, WNDPROC procedure);

// The control's own procedure, for every message the replacement passes on.
LRESULT CallOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tesm::win32
