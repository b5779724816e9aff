#include "scrolling.h"

#include <algorithm>

namespace tesm::win32 {
namespace {

constexpr int kLineStep = 8;  // pixels per arrow click

}  // namespace

void Scroller::Resized(HWND window) {
    // A minimised window has no client area to fit; the bars stay as they
    // are until it is restored.
    if (IsIconic(window)) {
        return;
    }
    // The client area without the bars: the one that decides whether they show.
    RECT client{};
    GetClientRect(window, &client);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int roomWidth = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int roomHeight = client.bottom + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    // Each bar narrows the other dimension by its thickness.
    bool horizontal = roomWidth < extent_.cx;
    const bool vertical = roomHeight < extent_.cy || (horizontal && roomHeight - barHeight < extent_.cy);
    horizontal = horizontal || (vertical && roomWidth - barWidth < extent_.cx);
    const int pageWidth = roomWidth - (vertical ? barWidth : 0);
    const int pageHeight = roomHeight - (horizontal ? barHeight : 0);
    // A page as large as the extent hides its bar.
    for (const int bar : {SB_HORZ, SB_VERT}) {
        const bool across = bar == SB_HORZ;
        const int page = across ? pageWidth : pageHeight;
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, (across ? extent_.cx : extent_.cy) - 1,
                        static_cast<UINT>(std::max(page, 0)), 0, 0};
        SetScrollInfo(window, bar, &info, TRUE);
        MoveTo(window, bar, across ? offset_.x : offset_.y);
    }
}

void Scroller::Scroll(HWND window, int bar, WORD request) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, bar, &info);
    int position = info.nPos;
    switch (request) {
        case SB_LINEUP: position -= kLineStep; break;
        case SB_LINEDOWN: position += kLineStep; break;
        case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: return;
    }
    MoveTo(window, bar, position);
}

void Scroller::MoveTo(HWND window, int bar, int position) {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(window, bar, &info);
    const int largest = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    position = std::clamp(position, 0, largest);
    LONG& offset = bar == SB_HORZ ? offset_.x : offset_.y;
    const int delta = offset - position;
    if (delta == 0) {
        return;
    }
    offset = position;
    ScrollWindowEx(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr,
                   nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(window, bar, position, TRUE);
}

}  // namespace tesm::win32
