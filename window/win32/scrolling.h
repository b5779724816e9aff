// Scroll bars for a window made smaller than the area its controls cover:
// the controls keep their places and sizes and the view moves over them.
#pragma once

#include <windows.h>

namespace tesm::win32 {

class Scroller {
public:
    // The area the controls cover, from the client area's top-left corner.
    void SetExtent(SIZE extent) { extent_ = extent; }
    // After a change of the client area: a bar shows only while the client
    // area without bars is smaller than the extent (in its direction, or in
    // both once the other bar has taken its room).
    void Resized(HWND window);
    // A WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) request.
    void Scroll(HWND window, int bar, WORD request);

private:
    void MoveTo(HWND window, int bar, int position);

    SIZE extent_{};
    POINT offset_{};  // how far the view has moved
};

}  // namespace tesm::win32
