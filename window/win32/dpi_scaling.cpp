#include "dpi_scaling.h"

namespace tesm::win32 {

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
    // Through a function type without parameters, as the system's own
    // look-up result is, so that the conversion is not taken for a mistake.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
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

}  // namespace tesm::win32
