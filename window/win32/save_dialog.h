// The save-file dialog: the system's common dialog, run modally over the
// main window; it remembers the name accepted last and offers it again.
#pragma once

#include <windows.h>

#include <string>

namespace tesm::win32 {

class SaveDialog {
public:
    // True when the user accepted a name.
    bool Execute(HWND owner);
    // The name accepted last, empty before the first.
    [[nodiscard]] const std::wstring& FileName() const { return fileName_; }

private:
    std::wstring fileName_;
    DWORD filterIndex_ = 1;  // the first entry the first time
};

}  // namespace tesm::win32
