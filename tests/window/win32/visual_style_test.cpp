// The window in the system's visual style: its controls are those of common
// controls 6, it is aware of the DPI of its screen, and the labels, the radio
// buttons, the group box's caption and the group box and panel themselves
// show the window's face colour behind their text, with no box of another
// shade. Holds at any DPI (this suite runs at 96, 120 and 144).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "form_fixture.h"

namespace tesm::test {
namespace {

int AtDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, 96);
}

// The window's client area as the program painted it, one COLORREF a pixel.
class Picture {
public:
    explicit Picture(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // rows top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Without DCX_CLIPCHILDREN: the controls are part of the picture.
        HDC source = GetDCEx(window, nullptr, DCX_CACHE);
        HDC memory = CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < width_ * height_; ++i) {
            const std::uint32_t bgrx = pixels[i];
            pixels_.push_back(RGB((bgrx >> 16) & 0xff, (bgrx >> 8) & 0xff, bgrx & 0xff));
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }
    [[nodiscard]] COLORREF At(int x, int y) const {
        return pixels_.at(static_cast<std::size_t>(y * width_ + x));
    }
    // The pixels of the part of `area` that lies in the picture.
    [[nodiscard]] std::vector<COLORREF> In(RECT area) const {
        std::vector<COLORREF> found;
        for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, height_); ++y) {
            for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, width_); ++x) {
                found.push_back(At(x, y));
            }
        }
        return found;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<COLORREF> pixels_;
};

COLORREF MostFrequent(const std::vector<COLORREF>& pixels) {
    std::map<COLORREF, int> counts;
    for (const COLORREF pixel : pixels) {
        ++counts[pixel];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Dark text drawn on the face colour, smoothed or not, is nowhere lighter
// than the face colour in any of red, green and blue; a lighter box is.
bool LighterInAChannel(COLORREF pixel, COLORREF face) {
    return GetRValue(pixel) > GetRValue(face) || GetGValue(pixel) > GetGValue(face) ||
           GetBValue(pixel) > GetBValue(face);
}

class VisualStyle : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        dpi = static_cast<int>(GetDpiForWindow(TesmForm->Window()));
        RecordProperty("dpi", dpi);
    }
    // The part of the control, in the window's client area, given in the
    // control's own design pixels from its top-left corner (right and
    // bottom 0: to its edge), and cut to what its parents show of it.
    [[nodiscard]] RECT Area(const char* name, RECT design) const {
        HWND control = Control(name);
        RECT area{};
        GetClientRect(control, &area);
        area = {AtDpi(design.left, dpi), AtDpi(design.top, dpi),
                design.right != 0 ? AtDpi(design.right, dpi) : area.right,
                design.bottom != 0 ? AtDpi(design.bottom, dpi) : area.bottom};
        MapWindowPoints(control, TesmForm->Window(), reinterpret_cast<POINT*>(&area), 2);
        for (HWND parent = GetParent(control); parent != TesmForm->Window(); parent = GetParent(parent)) {
            RECT shown{};
            GetClientRect(parent, &shown);
            MapWindowPoints(parent, TesmForm->Window(), reinterpret_cast<POINT*>(&shown), 2);
            IntersectRect(&area, &area, &shown);
        }
        return area;
    }

    int dpi = 96;
};

TEST_F(VisualStyle, ControlsAreThoseOfCommonControls6AndTheWindowIsAwareOfItsScreensDpi) {
    // Requests that only the controls of common controls 6 answer.
    for (const char* name : {"MakeButton", "GroupBox", "Bit_8RB", "Type_stereoRB"}) {
        SIZE ideal{};
        EXPECT_TRUE(SendMessageW(Control(name), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) << name;
    }
    EXPECT_EQ(SendMessageW(Control("HzCB"), CB_GETMINVISIBLE, 0, 0), 8) << "the rows the list shows";
    // Per monitor: the window, not the system, scales to each screen.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(TesmForm->Window())),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST_F(VisualStyle, TextsLieOnTheFaceColourWithNoBoxOfAnotherShade) {
    // Away from the controls, so that none shows its hover look.
    SetCursorPos(0, 0);
    RedrawWindow(TesmForm->Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    const Picture picture(TesmForm->Window());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    struct Text {
        const char* control;
        RECT design;  // in the control's design pixels; 0: to its edge
    };
    // A radio button's text begins right of its circle.
    const std::vector<Text> texts = {
        {"Label1", {}},
        {"SizeLabel", {}},
        {"IDLabel", {}},
        {"Bit_8RB", {16, 0, 0, 0}},
        {"Bit_16RB", {16, 0, 0, 0}},
        {"Type_monoRB", {16, 0, 0, 0}},
        {"Type_stereoRB", {16, 0, 0, 0}},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.control);
        const std::vector<COLORREF> pixels = picture.In(Area(text.control, text.design));
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(MostFrequent(pixels), face);
        EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), [&](COLORREF p) { return LighterInAChannel(p, face); }), 0);
    }
    // The caption "形式" at the group box's top left, where its frame line
    // is interrupted for it.
    const std::vector<COLORREF> caption = picture.In(Area("GroupBox", {0, 0, 40, 12}));
    EXPECT_EQ(MostFrequent(caption), face) << "the group box's caption";

    // Free surface of the group box and the panel, between their radio
    // buttons: their own background, the face colour throughout.
    struct Surface {
        const char* control;
        RECT design;
    };
    const std::vector<Surface> surfaces = {
        {"GroupBox", {16, 58, 111, 63}},
        {"Panel1", {0, 26, 128, 31}},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.control);
        const std::vector<COLORREF> pixels = picture.In(Area(surface.control, surface.design));
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), face), static_cast<std::ptrdiff_t>(pixels.size()));
    }
}

}  // namespace
}  // namespace tesm::test
