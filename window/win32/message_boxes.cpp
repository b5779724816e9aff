/*
 * Widens narrow text and shows it in a modal system box; the box functions share one helper and
 * differ in caption, icon and buttons.
 */
#include "message_boxes.h"

#include <filesystem>

#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

int Box(HWND owner, const std::string& text, const std::wstring& caption, UINT flags) {
    return MessageBoxW(owner, Wide(text).c_str(), caption.c_str(), flags);
}

}  // namespace

std::wstring ApplicationTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller length is complete;
        // otherwise the buffer doubles, 260 to 520, and the call repeats.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Only the last extension goes: "a.b.exe" gives "a.b".
    return std::filesystem::path(path).stem().wstring();
}

void ShowMessageBox(HWND owner, const std::string& text) {
    Box(owner, text, ApplicationTitle(), MB_OK);
}

bool AskYesNoBox(HWND owner, const std::string& text, const std::string& caption) {
    // A box that fails to open returns 0, which counts as No.
    return Box(owner, text, Wide(caption), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1) == IDYES;
}

void ShowErrorBox(HWND owner, const std::string& text) {
    Box(owner, text, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

}  // namespace tesm::win32
