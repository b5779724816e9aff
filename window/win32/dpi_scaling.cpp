#include "dpi_scaling.h"

namespace tesm::win32 {
namespace {

// A function of user32 that older systems lack, looked up at run time;
// null where it is missing. Through a function type without parameters, as
// the system's own look-up result is, so that the conversion is not taken
// for a mistake.
template <typename Function>
Function UserFunction(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int ScaleToDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, kDesignDpi);
}

ControlDesign ScaleToDpi(const ControlDesign& design, int dpi) {
    ControlDesign scaled = design;
    scaled.left = ScaleToDpi(design.left, dpi);
    scaled.top = ScaleToDpi(design.top, dpi);
    scaled.width = ScaleToDpi(design.left + design.width, dpi) - scaled.left;
    scaled.height = ScaleToDpi(design.top + design.height, dpi) - scaled.top;
    scaled.fontHeight = ScaleToDpi(design.fontHeight, dpi);
    return scaled;
}

int DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

SIZE DesignedOuterSize(SIZE client, DWORD style, DWORD extendedStyle) {
    using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = UserFunction<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, client.cx, client.cy};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, style, FALSE, extendedStyle, kDesignDpi);
    } else {
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace tesm::win32
