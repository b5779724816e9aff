// What the window shows after a change is what it shows once it has been
// painted again in full: no part of a control is left as it was before.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace tesm::test {
namespace {

// The pixels of a rectangle of the window's client area as the screen
// shows them, rows top-down.
std::vector<std::uint32_t> PixelsOf(HWND window, RECT area) {
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC source = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
    SelectObject(copy, old);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GetDIBits(copy, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, source);
    return pixels;
}

// The size label's row of the client area, from its left edge to the
// window's right edge: wherever its text reaches.
RECT SizeLabelRow() {
    HWND window = TesmForm->Window();
    RECT label{};
    GetWindowRect(TesmForm->Control("SizeLabel"), &label);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&label), 2);
    RECT client{};
    GetClientRect(window, &client);
    return {label.left, label.top, client.right, label.bottom};
}

void RepaintInFull() {
    RedrawWindow(TesmForm->Window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
}

struct GrowingLabelCase {
    const char* label;
    const wchar_t* before;  // the length the label shows first
    const char* focus;  // where the focus is before the input
    const wchar_t* length;  // the field's text then
    std::function<void()> input;
    const wchar_t* sizeText;  // what the label then reads
};

using Drawing = FormTest;

// A text a few digits longer than the one before: drawn at the old width,
// its " Byte" wraps out of sight.
TEST_F(Drawing, SizeLabelShowsItsWholeTextAfterItGrows) {
    const std::vector<GrowingLabelCase> cases = {
        {"Tab out of the field", L"60", "SecEdit", L"50000", [] { PressKey(VK_TAB); }, L"400000044 Byte"},
        {"a click on the other sample size", L"120", "MakeButton", L"120",
         [] { Click(TesmForm->Control("Bit_16RB"), POINT{6, 8}); }, L"1920044 Byte"},
        {"an arrow key within the sample sizes", L"60", "Bit_16RB", L"5000", [] { PressKey(VK_UP); },
         L"40000044 Byte"},
        {"the invalid-length message closed", L"1", "SecEdit", L"abc", [] { PressKey(VK_RETURN); },
         L"480044 Byte"},
    };
    for (const GrowingLabelCase& row : cases) {
        SCOPED_TRACE(row.label);
        SetWindowTextW(Control("SecEdit"), row.before);
        SetFocus(Control("SecEdit"));
        PressKey(VK_RETURN);
        Settle();
        SetFocus(Control(row.focus));
        RepaintInFull();
        SetWindowTextW(Control("SecEdit"), row.length);
        row.input();
        Settle();
        answerer.Take();
        ASSERT_EQ(TextOf(Control("SizeLabel")), row.sizeText);
        const RECT rowArea = SizeLabelRow();
        const std::vector<std::uint32_t> shown = PixelsOf(TesmForm->Window(), rowArea);
        ASSERT_GT(std::set<std::uint32_t>(shown.begin(), shown.end()).size(), 1u) << "the text shows";
        RepaintInFull();
        EXPECT_TRUE(shown == PixelsOf(TesmForm->Window(), rowArea)) << "the label differs from its full repaint";
    }
}

}  // namespace
}  // namespace tesm::test
