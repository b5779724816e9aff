#include "form_controls.h"

#include <commctrl.h>

#include <string>

#include "dpi_scaling.h"
#include "from_integer.h"
#include "subclass.h"
#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"TesmPanel";
// A combo box's selection field is its item height plus its borders, 3
// pixels each on Windows.
constexpr int kComboBorders = 6;

HFONT CreateFormFont(int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Wide(kFormFace).c_str());
}

// A group box and the panel pass their children's notifications and colour
// requests on to the window, which handles them all; and they take their
// own clicks, so that a double click on them is not one on the window, and
// do nothing with them: neither takes the focus (a button would).
LRESULT ForwardToParent(HWND control, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return SendMessageW(GetParent(control), message, wParam, lParam);
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            return 0;
        case WM_ERASEBKGND: {
            // A group box paints only its frame and caption; its face is
            // its own, since the window does not paint below its children.
            RECT area{};
            GetClientRect(control, &area);
            FillRect(FromInteger<HDC>(static_cast<LONG_PTR>(wParam)), &area, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        default:
            *handled = false;
            return 0;
    }
}

LRESULT CALLBACK GroupBoxProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT result = ForwardToParent(control, message, wParam, lParam, &handled);
    return handled ? result : CallOriginal(control, message, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // The panel keeps the font it is given, as every control does.
    constexpr wchar_t kFont[] = L"TesmPanelFont";
    if (message == WM_SETFONT) {
        SetPropW(control, kFont, FromInteger<HANDLE>(static_cast<LONG_PTR>(wParam)));
        return 0;
    }
    if (message == WM_GETFONT) {
        return reinterpret_cast<LRESULT>(GetPropW(control, kFont));
    }
    bool handled = false;
    const LRESULT result = ForwardToParent(control, message, wParam, lParam, &handled);
    return handled ? result : DefWindowProcW(control, message, wParam, lParam);
}

void RegisterPanelClass() {
    WNDCLASSW panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = GetModuleHandleW(nullptr);
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    panel.lpszClassName = kPanelClass;
    RegisterClassW(&panel);  // fails harmlessly when a second window registers it again
}

struct NativeKind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
};

NativeKind NativeOf(const ControlDesign& design) {
    switch (design.kind) {
        case ControlKind::Label:
            // SS_NOTIFY: the label takes its clicks instead of letting them
            // through to the window below.
            return {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0};
        case ControlKind::Edit:
            return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE};
        case ControlKind::Button:
            return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0};
        case ControlKind::GroupBox:
            return {L"BUTTON", BS_GROUPBOX | WS_GROUP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case ControlKind::RadioButton:
            return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
        case ControlKind::Panel:
            return {kPanelClass, WS_GROUP, WS_EX_CONTROLPARENT};
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0};
    }
    return {};
}

void FillRateList(HWND combo) {
    for (const char* item : kRateItems) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, kRateIndex, 0);
}

// The selection field as high as the form says; the list drops down below
// it with room for the rows the form gives.
void ShapeRateList(HWND combo, const ControlDesign& design) {
    auto closedHeight = [combo] {
        RECT frame{};
        GetWindowRect(combo, &frame);
        return static_cast<int>(frame.bottom - frame.top);
    };
    // The field's borders differ between systems: measure and correct.
    int fieldHeight = design.height - kComboBorders;
    for (int round = 0; round < 3; ++round) {
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight);
        fieldHeight += design.height - closedHeight();
    }
    // Common controls 6 size the list by its row count, not by the
    // control's height.
    SendMessageW(combo, CB_SETMINVISIBLE, kRateRowsShown, 0);
}

// The control's font, and the sizes that follow from it: a label's width,
// the rate list's field and list.
void SetFormFont(HWND control, const ControlDesign& design, FormFonts& fonts, bool redraw) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.ForHeight(design.fontHeight)), redraw);
    if (design.kind == ControlKind::Label) {
        FitLabelToText(control);
    } else if (design.kind == ControlKind::ComboBox) {
        ShapeRateList(control, design);
    }
}

RECT PlaceInParent(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The form stacks a later control above an earlier one; the system stacks
// siblings the other way round, and its dialog manager walks the tab order
// along that stacking, which stays. So each control is cut away where a
// later sibling covers it: there it neither draws nor takes clicks, and
// the later one shows and takes them. The regions follow the controls'
// places as they are now; a control that nothing covers has none.
void CutAwayWhereLaterSiblingsLie(const std::vector<HWND>& controls, bool redraw) {
    for (std::size_t lower = 0; lower < controls.size(); ++lower) {
        const RECT below = PlaceInParent(controls[lower]);
        HRGN shape = CreateRectRgn(0, 0, below.right - below.left, below.bottom - below.top);
        bool covered = false;
        for (std::size_t upper = lower + 1; upper < controls.size(); ++upper) {
            RECT cover{};
            const RECT above = PlaceInParent(controls[upper]);
            if (kControls[upper].parent != kControls[lower].parent || !IntersectRect(&cover, &below, &above)) {
                continue;
            }
            OffsetRect(&cover, -below.left, -below.top);
            HRGN hole = CreateRectRgnIndirect(&cover);
            CombineRgn(shape, shape, hole, RGN_DIFF);
            DeleteObject(hole);
            covered = true;
        }
        if (covered) {
            SetWindowRgn(controls[lower], shape, redraw);  // the window owns the region from now on
        } else {
            DeleteObject(shape);
            SetWindowRgn(controls[lower], nullptr, redraw);
        }
    }
}

// Microsoft Active Accessibility and UI Automation name a field or a list,
// which has no name of its own, by the label just before it in its
// siblings' stacking: each label that names a control is stacked there. A
// label takes no focus, so the tab order stays, and the regions cut in
// table order keep the drawing as it was.
void StackLabelsAboveTheirControls(const std::vector<HWND>& controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (kControls[i].buddy < 0) {
            continue;
        }
        HWND named = controls.at(static_cast<std::size_t>(kControls[i].buddy));
        HWND above = GetWindow(named, GW_HWNDPREV);
        if (above != controls[i]) {
            SetWindowPos(controls[i], above != nullptr ? above : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

}  // namespace

HFONT FormFonts::ForHeight(int height) {
    const auto found = fonts_.find(height);
    return found != fonts_.end() ? found->second : fonts_.emplace(height, CreateFormFont(height)).first->second;
}

FormFonts::~FormFonts() {
    for (const auto& [height, font] : fonts_) {
        DeleteObject(font);
    }
}

void SetTabStop(HWND control, bool stop) {
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    SetWindowLongPtrW(control, GWL_STYLE, stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

void FitLabelToText(HWND label) {
    const std::wstring text = TextOf(label);
    const int length = static_cast<int>(text.size());
    HDC context = GetDC(label);
    HGDIOBJ old = SelectObject(context, FromInteger<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(context, text.c_str(), length, &size);
    SelectObject(context, old);
    ReleaseDC(label, context);
    RECT frame{};
    GetClientRect(label, &frame);
    // The label drew its new text at its old width, wrapped; all of it is
    // drawn again at the new one, and the parent where it was wider.
    SetWindowPos(label, nullptr, 0, 0, size.cx, frame.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(label, nullptr, TRUE);
    InvalidateRect(GetParent(label), nullptr, TRUE);
}

std::vector<HWND> CreateControls(HWND window, FormFonts& fonts, int dpi) {
    RegisterPanelClass();
    std::vector<HWND> controls;
    for (const ControlDesign& row : kControls) {
        const ControlDesign design = ScaleToDpi(row, dpi);
        const NativeKind native = NativeOf(design);
        HWND parent = design.parent < 0 ? window : controls.at(static_cast<std::size_t>(design.parent));
        DWORD style = WS_CHILD | WS_VISIBLE | native.style;
        if (design.kind == ControlKind::RadioButton) {
            // The first radio button of a parent opens its group; the
            // checked one is the group's tab stop.
            const bool first = controls.empty() ||
                               kControls[controls.size() - 1].kind != ControlKind::RadioButton ||
                               kControls[controls.size() - 1].parent != design.parent;
            style |= (first ? WS_GROUP : 0) | (design.checked ? WS_TABSTOP : 0);
        }
        HWND control = CreateWindowExW(native.extendedStyle, native.windowClass, Wide(design.text).c_str(),
                                       style, design.left, design.top, design.width, design.height, parent,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
        switch (design.kind) {
            case ControlKind::RadioButton:
                SendMessageW(control, BM_SETCHECK, design.checked ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            case ControlKind::GroupBox:
                Subclass(control, GroupBoxProc);
                break;
            case ControlKind::ComboBox:
                FillRateList(control);
                break;
            default:
                break;
        }
        SetFormFont(control, design, fonts, false);
        controls.push_back(control);
    }
    CutAwayWhereLaterSiblingsLie(controls, false);
    StackLabelsAboveTheirControls(controls);
    return controls;
}

void ScaleControls(const std::vector<HWND>& controls, FormFonts& fonts, int dpi) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlDesign design = ScaleToDpi(kControls[i], dpi);
        SetWindowPos(controls[i], nullptr, design.left, design.top, design.width, design.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetFormFont(controls[i], design, fonts, true);
    }
    // The regions were cut for the old places and sizes.
    CutAwayWhereLaterSiblingsLie(controls, true);
}

}  // namespace tesm::win32
