// The window as built: its frame, every control's native class, style,
// place, text, state and font, the rate list, the scroll bars and the icon;
// at 96 DPI as designed, at any other DPI (this suite runs at 96, 120 and
// 144) the design's pixels times DPI / 96.
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "form_description.h"
#include "form_fixture.h"
#include "from_integer.h"
#include "unicode_windows.h"

namespace tesm::test {
namespace {

// The native control that stands for each kind of control of the
// description: its window class and its BS_, SS_ or CBS_ type.
struct NativeKind {
    const char* widgetClass;
    const wchar_t* windowClass;
    DWORD kindStyle;  // compared under its type mask; 0: not compared
};

const std::array<NativeKind, 7> kNativeKinds = {{
    {"QLabel", L"Static", SS_LEFT},
    {"FormLineEdit", L"Edit", 0},
    {"QPushButton", L"Button", BS_PUSHBUTTON},
    {"QGroupBox", L"Button", BS_GROUPBOX},
    {"FormRadioButton", L"Button", BS_AUTORADIOBUTTON},
    {"QFrame", L"TesmPanel", 0},
    {"FormComboBox", L"ComboBox", CBS_DROPDOWN},
}};

const NativeKind& NativeKindOf(const DesignedControl& control) {
    for (const NativeKind& kind : kNativeKinds) {
        if (control.widgetClass == kind.widgetClass) {
            return kind;
        }
    }
    throw std::out_of_range("no native kind for " + control.widgetClass);
}

// What a control shows at start: its designed text, but the size label
// shows the size FormCreate works out, and the rate list its current item.
std::wstring ShownText(const DesignedControl& control, const FormDescription& design) {
    if (control.name == "SizeLabel") {
        return L"480044 Byte";
    }
    if (control.widgetClass == "FormComboBox") {
        return Wide(design.rateItems.at(static_cast<std::size_t>(design.rateIndex)));
    }
    return Wide(control.text);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The DPI the window is shown at, as the system tells the program.
int WindowDpi() {
    return static_cast<int>(GetDpiForWindow(TesmForm->Window()));
}

// Design pixels at the DPI, to the nearest pixel.
int AtDpi(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, 96);
}

// What rounding to whole pixels may add: nothing at the design's own DPI.
int Rounding(int dpi) {
    return dpi == 96 ? 0 : 1;
}

RECT PlaceInParent(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The family of the font file that text drawn in the font really gets.
std::wstring RealFace(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    std::vector<char> metrics(GetOutlineTextMetricsW(screen, 0, nullptr));
    std::wstring face;
    if (!metrics.empty()) {
        auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
        GetOutlineTextMetricsW(screen, static_cast<UINT>(metrics.size()), outline);
        face = reinterpret_cast<const wchar_t*>(metrics.data() + reinterpret_cast<std::uintptr_t>(outline->otmpFamilyName));
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return face;
}

// Every control's place and font height: the design's at `dpi`. Labels
// fit their width to their text, so their right edge is not checked.
void ExpectPlacesAndFontsAt(const FormDescription& design, int dpi) {
    const int rounding = Rounding(dpi);
    for (const DesignedControl& expected : design.controls) {
        SCOPED_TRACE(expected.name);
        HWND control = TesmForm->Control(expected.name.c_str());
        ASSERT_NE(control, nullptr);
        const RECT place = PlaceInParent(control);
        EXPECT_NEAR(place.left, AtDpi(expected.left, dpi), rounding);
        EXPECT_NEAR(place.top, AtDpi(expected.top, dpi), rounding);
        EXPECT_NEAR(place.bottom, AtDpi(expected.top + expected.height, dpi), rounding);
        if (expected.widgetClass != "QLabel") {
            EXPECT_NEAR(place.right, AtDpi(expected.left + expected.width, dpi), rounding);
        }
        const auto font = win32::FromInteger<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW logical{};
        ASSERT_NE(GetObjectW(font, sizeof logical, &logical), 0);
        EXPECT_NEAR(logical.lfHeight, -AtDpi(expected.fontPixelHeight, dpi), rounding);
    }
}

void ExpectOuterSizeAt(int dpi) {
    RECT frame{};
    GetWindowRect(TesmForm->Window(), &frame);
    EXPECT_NEAR(frame.right - frame.left, AtDpi(272, dpi), Rounding(dpi));
    EXPECT_NEAR(frame.bottom - frame.top, AtDpi(217, dpi), Rounding(dpi));
}

class FormStructure : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        RecordProperty("dpi", WindowDpi());
    }
};

TEST_F(FormStructure, WindowHasItsCaptionFrameAndSizeAndIsCentred) {
    HWND window = TesmForm->Window();
    EXPECT_EQ(TextOf(window), L"Tesmeno");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    for (const DWORD wanted : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_THICKFRAME}) {
        EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
    }
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    EXPECT_EQ(GetMenu(window), nullptr);
    ExpectOuterSizeAt(WindowDpi());
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);
    EXPECT_EQ(win32::FromInteger<HBRUSH>(static_cast<LONG_PTR>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND))),
              GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(FormStructure, EveryControlIsInItsPlaceWithItsTextStateAndFont) {
    const FormDescription design = ReadFormDescription();
    ASSERT_EQ(design.controls.size(), 12u) << "the description was not read whole";
    std::map<std::wstring, int> realFaces;
    for (const DesignedControl& expected : design.controls) {
        SCOPED_TRACE(expected.name);
        const NativeKind& kind = NativeKindOf(expected);
        HWND control = Control(expected.name.c_str());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), kind.windowClass);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        const DWORD typeMask = ClassOf(control) == L"Static" ? SS_TYPEMASK : BS_TYPEMASK;
        if (kind.kindStyle != 0 || ClassOf(control) == L"Button") {
            EXPECT_EQ(style & (ClassOf(control) == L"ComboBox" ? 3u : typeMask), kind.kindStyle);
        }
        EXPECT_EQ(GetParent(control), expected.parent == "clientArea"
                                          ? TesmForm->Window()
                                          : Control(expected.parent.c_str()));
        EXPECT_EQ(TextOf(control), ShownText(expected, design));
        if (kind.kindStyle == BS_AUTORADIOBUTTON) {
            EXPECT_EQ(Checked(expected.name.c_str()), expected.checked);
        }
        const auto font = win32::FromInteger<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW logical{};
        ASSERT_NE(GetObjectW(font, sizeof logical, &logical), 0);
        EXPECT_STREQ(logical.lfFaceName, L"ＭＳ Ｐゴシック");
        EXPECT_EQ(logical.lfCharSet, SHIFTJIS_CHARSET);
        ++realFaces[RealFace(font)];
    }
    ExpectPlacesAndFontsAt(design, WindowDpi());
    // The face the test machine drew with: IPA P Gothic stands in for the
    // Windows face there.
    ASSERT_EQ(realFaces.size(), 1u);
    RecordProperty("real_face", std::string(realFaces.begin()->first.begin(), realFaces.begin()->first.end()));
    EXPECT_EQ(realFaces.begin()->first, L"IPAPGothic");
}

// A later control lies above an earlier one of the same parent where they
// overlap, as placed now: a point there finds the later one, and a point
// of the earlier one beside the overlap (left of it where the earlier one
// reaches further left, else below it) finds the earlier one.
void ExpectLaterSiblingsAbove(const FormDescription& design) {
    auto finds = [](POINT point, HWND control) {
        HWND found = WindowFromPoint(point);
        return found == control || IsChild(control, found) != FALSE;
    };
    int overlaps = 0;
    for (std::size_t lower = 0; lower < design.controls.size(); ++lower) {
        for (std::size_t upper = lower + 1; upper < design.controls.size(); ++upper) {
            const DesignedControl& below = design.controls[lower];
            const DesignedControl& above = design.controls[upper];
            RECT belowPlace{}, abovePlace{}, covered{};
            GetWindowRect(TesmForm->Control(below.name.c_str()), &belowPlace);
            GetWindowRect(TesmForm->Control(above.name.c_str()), &abovePlace);
            if (below.parent != above.parent || !IntersectRect(&covered, &belowPlace, &abovePlace)) {
                continue;
            }
            SCOPED_TRACE(above.name + " over " + below.name);
            ++overlaps;
            const POINT middle{(covered.left + covered.right) / 2, (covered.top + covered.bottom) / 2};
            EXPECT_TRUE(finds(middle, TesmForm->Control(above.name.c_str())));
            const POINT beside = covered.left > belowPlace.left ? POINT{covered.left - 2, middle.y}
                                                                : POINT{middle.x, covered.bottom + 1};
            EXPECT_TRUE(finds(beside, TesmForm->Control(below.name.c_str())));
        }
    }
    EXPECT_GT(overlaps, 0) << "no control lies over another";
}

// What the system sends when the window moves to a screen of another DPI
// or the user changes the scale: the layout follows, in the frame given,
// and the later controls still lie above the earlier ones.
TEST_F(FormStructure, ChangedDpiLaysTheWindowOutAgainInTheSuggestedFrame) {
    const FormDescription design = ReadFormDescription();
    HWND window = TesmForm->Window();
    const int shown = WindowDpi();
    auto changeTo = [&](int dpi) {
        SCOPED_TRACE(dpi);
        const RECT suggested{10, 20, 10 + AtDpi(272, dpi), 20 + AtDpi(217, dpi)};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Settle();
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        ExpectOuterSizeAt(dpi);
        ExpectPlacesAndFontsAt(design, dpi);
        ExpectLaterSiblingsAbove(design);
        const auto style = GetWindowLongPtrW(window, GWL_STYLE);
        EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0) << "scroll bars";
    };
    changeTo(shown * 3 / 2);
    // And back: nothing of the other DPI stays behind.
    changeTo(shown);
}

TEST_F(FormStructure, RateListHasNineItemsOfWhichEightShowDropped) {
    const FormDescription design = ReadFormDescription();
    ASSERT_EQ(design.rateItems.size(), 9u) << "the description was not read whole";
    HWND combo = Control("HzCB");
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(design.rateItems.size()));
    for (std::size_t i = 0; i < design.rateItems.size(); ++i) {
        wchar_t item[32] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(std::wstring(item), Wide(design.rateItems[i]));
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), design.rateIndex);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT list{};
    GetClientRect(info.hwndList, &list);
    const auto row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(list.bottom / row, 8);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(FormStructure, SmallerWindowScrollsOverControlsThatStayInPlace) {
    HWND window = TesmForm->Window();
    auto bars = [&] {
        const auto style = GetWindowLongPtrW(window, GWL_STYLE);
        return std::pair((style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0);
    };
    const RECT before = PlaceInParent(Control("MakeButton"));
    EXPECT_EQ(bars(), std::pair(false, false));
    const int dpi = WindowDpi();
    SetWindowPos(window, nullptr, 0, 0, AtDpi(150, dpi), AtDpi(120, dpi), SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(bars(), std::pair(true, true));
    const RECT smaller = PlaceInParent(Control("MakeButton"));
    EXPECT_EQ(smaller.right - smaller.left, before.right - before.left);
    EXPECT_EQ(smaller.left, before.left);
    SetWindowPos(window, nullptr, 0, 0, AtDpi(400, dpi), AtDpi(300, dpi), SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(PlaceInParent(Control("MakeButton")).top, before.top);
    // Back at the designed size, after a stay where the bars showed.
    SetWindowPos(window, nullptr, 0, 0, AtDpi(150, dpi), AtDpi(120, dpi), SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    SetWindowPos(window, nullptr, 0, 0, AtDpi(272, dpi), AtDpi(217, dpi), SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(bars(), std::pair(false, false));
}

TEST_F(FormStructure, MinimisedAndRestoredWindowShowsNoScrollBars) {
    HWND window = TesmForm->Window();
    const auto bars = [&] {
        const auto style = GetWindowLongPtrW(window, GWL_STYLE);
        return std::pair((style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ShowWindow(window, SW_MINIMIZE);
        ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
        Settle();
        ShowWindow(window, SW_RESTORE);
        ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) == FALSE; }));
        Settle();
        ExpectOuterSizeAt(WindowDpi());
        EXPECT_EQ(bars(), std::pair(false, false));
    }
}

// The XPM's colours (0xRRGGBB) and its pixels as indexes of them, rows top-down.
struct XpmPicture {
    std::vector<unsigned> colours;
    std::vector<std::vector<int>> rows;
};

XpmPicture ReadXpm(const char* path) {
    std::ifstream file(path);
    std::vector<std::string> quoted;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('"')) {
            quoted.push_back(line.substr(1, line.find('"', 1) - 1));
        }
    }
    int width = 0, height = 0, colours = 0;
    std::istringstream(quoted.at(0)) >> width >> height >> colours;
    XpmPicture picture;
    std::string symbols;
    for (int i = 1; i <= colours; ++i) {
        const std::string& line = quoted.at(static_cast<std::size_t>(i));
        symbols += line.at(0);
        picture.colours.push_back(static_cast<unsigned>(std::stoul(line.substr(line.rfind('#') + 1), nullptr, 16)));
    }
    for (int y = 0; y < height; ++y) {
        std::vector<int> row;
        for (const char c : quoted.at(static_cast<std::size_t>(1 + colours + y))) {
            row.push_back(static_cast<int>(symbols.find(c)));
        }
        picture.rows.push_back(row);
    }
    return picture;
}

TEST(ProgramIcon, IsTheXpmPictureIn16Colours) {
    HRSRC group = FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr);
    // The group: a 6-byte header with the count, then 14-byte entries, each
    // ending in its image's resource id.
    const auto* entries = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, group)));
    ASSERT_EQ(entries[4] | entries[5] << 8, 1);
    const int image_id = entries[6 + 12] | entries[6 + 13] << 8;
    HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(image_id), MAKEINTRESOURCEW(3));
    ASSERT_NE(image, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, image)));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    EXPECT_EQ(header->biWidth, 32);
    EXPECT_EQ(header->biHeight, 64);  // the image and its mask
    EXPECT_EQ(header->biBitCount, 4);
    const auto* palette = reinterpret_cast<const RGBQUAD*>(bytes + header->biSize);
    const std::uint8_t* pixels = bytes + header->biSize + 16 * sizeof(RGBQUAD);
    const XpmPicture xpm = ReadXpm(MAINICON_XPM_PATH);
    const std::vector<std::vector<int>>& expected = xpm.rows;
    ASSERT_EQ(expected.size(), 32u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t pair = pixels[(31 - y) * 16 + x / 2];  // rows bottom-up
            const int index = x % 2 == 0 ? pair >> 4 : pair & 15;
            ASSERT_EQ(index, expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << "pixel " << x << "," << y;
        }
    }
    for (std::size_t i = 0; i < xpm.colours.size(); ++i) {
        const RGBQUAD& colour = palette[i];
        EXPECT_EQ(unsigned{colour.rgbRed} << 16 | unsigned{colour.rgbGreen} << 8 | colour.rgbBlue,
                  xpm.colours[i]) << "colour " << i;
    }
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"), nullptr);
}

}  // namespace
}  // namespace tesm::test
