// What an assistive tool (a screen reader, voice control) does to the
// window for its user, as such a tool does it on Windows: through
// Microsoft Active Accessibility (oleacc) where wine's serves it, and
// otherwise by the messages that the system's accessibility sends to the
// controls.
#pragma once

#include <windows.h>

#include <string>

namespace tesm::test {

// The control's name as Active Accessibility reports it.
std::wstring AccessibleName(HWND control);
// Sets the control's value through Active Accessibility; true on success.
bool SetAccessibleValue(HWND control, const std::wstring& value);

// A button's default action: the click that the system's accessibility
// sends it (BM_CLICK); wine's oleacc has no default actions.
void AssistiveClick(HWND button);
// The combo box's item set as the system's accessibility sets it (CB_SETCURSEL).
void AssistivePick(HWND combo, int index);
// The item selected in the combo box's list while the list is closed
// (LB_SETCURSEL), as an item of the list is selected through accessibility.
void AssistiveListSelect(HWND combo, int index);
// The combo box's text field, whose value is the list's text.
HWND FieldOf(HWND combo);

}  // namespace tesm::test
