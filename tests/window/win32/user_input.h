// A user's mouse and keyboard, through the system's input queue: the clicks
// and keys land wherever the pointer and the focus are, as a user's do.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace tesm::test {

// A left click at the point of the control's client area (its middle when
// none is given); `twice` makes it a double click.
void Click(HWND control, std::optional<POINT> at = std::nullopt, bool twice = false);
// A key going down and up, with Shift or Ctrl (VK_SHIFT, VK_CONTROL) held.
void PressKey(WORD key, WORD modifier = 0);
// Types the text as characters.
void TypeText(const std::wstring& text);

// Runs the thread's messages through the window's dialog manager until
// `done` holds or `milliseconds` have passed; true when it held.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 10000);
// The exit status of the request to end the program that the pump met, if
// one came; forgets it.
std::optional<int> TakeQuit();
// Runs the messages until the queue has been empty for a moment: what the
// input caused has happened.
void Settle();

std::wstring TextOf(HWND window);

}  // namespace tesm::test
