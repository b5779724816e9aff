/*
 * Builds and runs the native main window. The constructor creates the window and its controls from
 * kControls, and window messages then pass through WindowProc to Handle, which fires form events,
 * scrolls, rescales or closes. Two controls are subclassed so that their keys and focus changes
 * reach the form first. In the other direction the logic reads and changes the controls through
 * the FormView overrides, and pumps messages itself during long work. controls_ runs parallel to
 * kControls, so one index names the same control in both.
 */
#include "Unit1.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dpi_scaling.h"
#include "error_text.h"
#include "form_bindings.h"
#include "form_table.h"
#include "from_integer.h"
#include "message_boxes.h"
#include "subclass.h"
#include "unicode_windows.h"

TTesmForm* TesmForm = nullptr;

using tesm::win32::ControlKind;
using tesm::win32::kControls;
using tesm::Wide;
using tesm::win32::ScaleToDpi;
using tesm::win32::TextOf;
namespace controls = tesm::form::controls;

namespace {

constexpr wchar_t kWindowClass[] = L"TTesmForm";
// Posted by the seconds field when the focus has left it for another control.
constexpr UINT kSecEditExitMessage = WM_APP + 1;
// A system menu, a minimise box and a resizable frame; no maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                               WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kWindowExtendedStyle = WS_EX_CONTROLPARENT;

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSW form{};
    // Without this style the window would get no WM_LBUTTONDBLCLK, which Handle turns into the
    // client area's event.
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = procedure;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hIcon = LoadIconW(form.hInstance, L"MAINICON");
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpszClassName = kWindowClass;
    RegisterClassW(&form);  // fails harmlessly when a second window registers it again
}

// The area that the window's own controls cover at `dpi`.
SIZE ControlsExtent(int dpi) {
    // Takes the furthest right and bottom edges. Controls at left 10, width 100 and left 60, width
    // 80 give max(110, 140) = 140. Rows with a parent of 0 or more sit inside another control and
    // are left out.
    SIZE extent{};
    for (const tesm::win32::ControlDesign& row : kControls) {
        const tesm::win32::ControlDesign design = ScaleToDpi(row, dpi);
        if (design.parent < 0) {
            extent.cx = std::max<LONG>(extent.cx, design.left + design.width);
            extent.cy = std::max<LONG>(extent.cy, design.top + design.height);
        }
    }
    return extent;
}

}  // namespace

TTesmForm* TTesmForm::FormOf(HWND window) {
    // GA_ROOT leads from a control, or from the window itself, to the top-level window that stores
    // the pointer. The result is null until the constructor has stored it.
    return tesm::win32::FromInteger<TTesmForm*>(GetWindowLongPtrW(GetAncestor(window, GA_ROOT), GWLP_USERDATA));
}

TTesmForm::TTesmForm() {
    RegisterWindowClass(WindowProc);
    // The designed outer size, scaled as a whole like the controls' places.
    const SIZE outer{tesm::win32::kFormOuterWidth, tesm::win32::kFormOuterHeight};
    // Created at the unscaled size, because the DPI is asked of the window itself. Messages sent
    // during this call find no form yet and go to DefWindowProcW.
    window_ = CreateWindowExW(kWindowExtendedStyle, kWindowClass, Wide(tesm::win32::kFormCaption).c_str(),
                              kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        throw std::runtime_error(tesm::ErrorText(GetLastError()));
    }
    // From here on messages reach Handle, even though the controls do not exist yet.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const int dpi = tesm::win32::DpiOf(window_);
    SetWindowPos(window_, nullptr, 0, 0, ScaleToDpi(outer.cx, dpi), ScaleToDpi(outer.cy, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    controls_ = tesm::win32::CreateControls(window_, fonts_, dpi);
    // Control() searches controls_, so the subclassing and the rate list have to come after
    // CreateControls.
    tesm::win32::Subclass(Control(controls::SecEdit), SecEditProc);
    tesm::win32::Subclass(Control(controls::MakeButton), MakeButtonProc);
    rateList_.emplace(Control(controls::HzCB), [this] { events_.Fire(controls::HzCB, "changed"); });
    // Starts the record of checked radio buttons from the design, so that it holds the state the
    // window opens with.
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].kind == ControlKind::RadioButton && kControls[i].checked) {
            checkedRadios_.push_back(controls_[i]);
        }
    }
    scroller_.SetExtent(ControlsExtent(dpi));
    scroller_.Resized(window_);
    // Comes last, since the handler may use any of the view's methods, and HzIndex and its
    // neighbours dereference rateList_ without a test.
    events_.Run(tesm::form::handlers::FormCreate);
}

TTesmForm::~TTesmForm() {
    // The window may be gone already, destroyed by WM_CLOSE or CloseWindow.
    if (IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

void TTesmForm::Show() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred in the work area, which leaves out the taskbar. With a work area from 60 to 1920 and
    // a window 500 wide, left is 60 + (1860 - 500) / 2 = 740.
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    // The first stop of the tab order, its text selected as a Tab would;
    // the activation that the window manager grants later puts the focus
    // back there.
    HWND first = Control(tesm::win32::kTabStops.front());
    lastFocus_ = first;
    SendMessageW(first, EM_SETSEL, 0, -1);
    SetFocus(first);
}

HWND TTesmForm::Control(std::string_view name) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (name == kControls[i].name) {
            return controls_[i];
        }
    }
    return nullptr;
}

const tesm::win32::ControlDesign* TTesmForm::DesignOf(HWND control) const {
    const auto found = std::find(controls_.begin(), controls_.end(), control);
    // The handle's position in controls_ is also its row in kControls.
    return found == controls_.end() ? nullptr : &kControls[static_cast<std::size_t>(found - controls_.begin())];
}

void TTesmForm::ScaleTo(int dpi, const RECT& frame) {
    // The view returns to the top left first, where the controls' places
    // are counted from.
    scroller_.Scroll(window_, SB_HORZ, SB_TOP);
    scroller_.Scroll(window_, SB_VERT, SB_TOP);
    tesm::win32::ScaleControls(controls_, fonts_, dpi);
    // Set before the frame changes, because SetWindowPos may send WM_SIZE, whose handler lets the
    // scroller work from this extent.
    scroller_.SetExtent(ControlsExtent(dpi));
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The bars for the new extent also when the frame kept its size, which
    // sends no WM_SIZE.
    scroller_.Resized(window_);
    InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK TTesmForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TTesmForm* form = FormOf(window);
    return form != nullptr ? form->Handle(message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TTesmForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // A control's notification carries its handle in lParam; menu and accelerator commands
            // carry zero there and are dropped.
            if (lParam != 0) {
                Command(tesm::win32::FromInteger<HWND>(lParam), HIWORD(wParam));
            }
            return 0;
        case kSecEditExitMessage:
            events_.Fire(controls::SecEdit, "exited");
            return 0;
        case WM_LBUTTONDBLCLK:
            events_.Fire(controls::clientArea, "doubleClicked");
            return 0;
        case WM_SETCURSOR:
            // SetBusyCursor sets the pointer once; this keeps it through mouse moves, when the
            // default handling would bring back the arrow. TRUE ends the processing of the
            // message.
            if (busy_) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            // The focus leaves with the activation and comes back with it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // The focus may be nowhere or on the window itself; then the control remembered
                // earlier is kept.
                lastFocus_ = IsChild(window_, focus) ? focus : lastFocus_;
            } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
                SetFocus(lastFocus_);
            }
            // Not passed on to DefWindowProcW, which would put the focus on the window itself
            // instead of the control.
            return 0;
        case WM_SIZE:
            scroller_.Resized(window_);
            break;
        case WM_DPICHANGED:
            // Moved to a screen of another DPI, or its scale was changed:
            // the layout at the new DPI, in the frame the system suggests.
            ScaleTo(HIWORD(wParam), *tesm::win32::FromInteger<const RECT*>(lParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Labels, radio buttons and the group box's caption on the face
            // colour, also where a visual style would draw another
            // background behind them.
            const auto context = tesm::win32::FromInteger<HDC>(static_cast<LONG_PTR>(wParam));
            SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(context, GetSysColor(COLOR_BTNFACE));
            // A system brush, owned by the system, so nothing has to delete it.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            scroller_.Scroll(window_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            // During a creation the window stays; the logic closes it after.
            if (logic.WindowCloseRequested()) {
                DestroyWindow(window_);
            }
            return 0;
        case WM_DESTROY:
            // Ends the event loop. If the window is destroyed while ProcessMessages is pumping,
            // the quit message is met there first and posted again.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK TTesmForm::SecEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    TTesmForm* form = FormOf(edit);
    switch (message) {
        // For this message wParam is the key that the dialog manager asks about. Claiming Enter
        // alone leaves Tab to move the focus as usual.
        case WM_GETDLGCODE:
            // Enter belongs to the field, not to the dialog manager.
            return tesm::win32::CallOriginal(edit, message, wParam, lParam) | (wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:  // a key with Alt held, and F10
            // Fired before the edit control handles the key, so the handler sees the text as it
            // was. The argument is true for Enter and false for other keys.
            form->events_.Fire(controls::SecEdit, "keyDown", wParam == VK_RETURN);
            break;
        case WM_CHAR:
            if (wParam == L'\r' || wParam == L'\n') {
                return 0;  // a single-line field has no use for it but a beep
            }
            break;
        case WM_KILLFOCUS:
            // wParam is the window that gains the focus. It is no child of the form when the user
            // switches to another program, so no exit is reported then. The message is posted
            // rather than sent so that the handler runs after the focus change is complete and may
            // itself open a box or move the focus.
            if (IsChild(form->window_, tesm::win32::FromInteger<HWND>(static_cast<LONG_PTR>(wParam)))) {
                PostMessageW(form->window_, kSecEditExitMessage, 0, 0);
            }
            break;
        default:
            break;
    }
    return tesm::win32::CallOriginal(edit, message, wParam, lParam);
}

// Makes Enter click the button when it has the focus; other keys, the space bar among them, keep
// the button's own handling.
LRESULT CALLBACK TTesmForm::MakeButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr LPARAM kRepeated = LPARAM{1} << 30;  // the key was down already
    switch (message) {
        case WM_GETDLGCODE:
            return tesm::win32::CallOriginal(button, message, wParam, lParam) |
                   (wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0);
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                // Holding Enter down sends more key messages with bit 30 set. The first one has it
                // clear and clicks; the repeats are swallowed, so one long press gives one click.
                if ((lParam & kRepeated) == 0) {
                    FormOf(button)->Command(button, BN_CLICKED);
                }
                return 0;
            }
            break;
        default:
            break;
    }
    return tesm::win32::CallOriginal(button, message, wParam, lParam);
}

void DeliverMessage(MSG& message) {
    // IsDialogMessageW translates and dispatches what it accepts, so going on would deliver the
    // message twice. While TesmForm is null, messages take the plain path.
    if (TesmForm != nullptr && IsDialogMessageW(TesmForm->Window(), &message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

std::string TTesmForm::SecEditText() {
    return tesm::ToUtf8(TextOf(Control(controls::SecEdit)));
}

void TTesmForm::SetSecEditText(const std::string& text) {
    SetWindowTextW(Control(controls::SecEdit), Wide(text).c_str());
}

void TTesmForm::SetSizeLabelText(const std::string& text) {
    HWND label = Control(controls::SizeLabel);
    SetWindowTextW(label, Wide(text).c_str());
    tesm::win32::FitLabelToText(label);
    // Paints pending areas at once, including what the label uncovered by changing its size,
    // without waiting for the event loop.
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool TTesmForm::Bit8Checked() {
    return SendMessageW(Control(controls::Bit_8RB), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TTesmForm::MonoChecked() {
    return SendMessageW(Control(controls::Type_monoRB), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TTesmForm::HzIndex() {
    return rateList_->Index();
}

std::string TTesmForm::HzText() {
    return rateList_->Text();
}

std::string TTesmForm::HzItemText(int index) {
    return rateList_->ItemText(index);
}

void TTesmForm::SetMakeButtonCaption(const std::string& caption) {
    HWND button = Control(controls::MakeButton);
    SetWindowTextW(button, Wide(caption).c_str());
    // Shows the new caption immediately, even if the caller goes on working without returning to
    // the event loop.
    UpdateWindow(button);
}

void TTesmForm::ShowMessage(const std::string& text) {
    tesm::win32::ShowMessageBox(window_, text);
}

bool TTesmForm::AskYesNo(const std::string& text, const std::string& caption) {
    return tesm::win32::AskYesNoBox(window_, text, caption);
}

void TTesmForm::ShowError(const std::string& text) {
    tesm::win32::ShowErrorBox(window_, text);
}

bool TTesmForm::RunSaveDialog() {
    return saveDialog_.Execute(window_);
}

std::string TTesmForm::SaveDialogFileName() {
    return tesm::ToUtf8(saveDialog_.FileName());
}

void TTesmForm::SetBusyCursor(bool busy) {
    // Both steps are needed: the flag answers later WM_SETCURSOR messages, and SetCursor changes
    // the pointer now, without a mouse move.
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

// Empties the queue in the middle of a handler. Input is delivered too, so other events, a close
// request among them, can arrive before this returns.
void TTesmForm::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the event loop to see once the creation has returned.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DeliverMessage(message);
    }
}

// Unlike ProcessMessages, takes painting messages alone, so that clicks and keys stay queued.
// Painting needs no dialog manager, hence the direct dispatch.
void TTesmForm::RepaintWindow() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchMessageW(&message);
    }
}

void TTesmForm::CloseWindow() {
    // Destroys the window directly instead of sending WM_CLOSE, so WindowCloseRequested is not
    // asked again. WM_DESTROY then posts the quit message.
    DestroyWindow(window_);
}
