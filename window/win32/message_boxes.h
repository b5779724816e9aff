// The program's modal boxes: the system's message box, owned by the main
// window (which is disabled while one shows) and captioned with the
// application's title, the executable's name without its extension.
#pragma once

#include <windows.h>

#include <string>

namespace tesm::win32 {

std::wstring ApplicationTitle();

// No icon, one OK button.
void ShowMessageBox(HWND owner, const std::string& text);
// Warning icon, Yes and No with Yes the default; true for Yes.
bool AskYesNoBox(HWND owner, const std::string& text, const std::string& caption);
// Error icon, one OK button.
void ShowErrorBox(HWND owner, const std::string& text);

}  // namespace tesm::win32
