// Which console input events end the key wait on Windows.
#pragma once

#include <windows.h>

namespace tesm {

// A key going down ends the wait, unless it is Shift, Ctrl or Alt alone;
// key releases and mouse, focus, menu and window-size events do not.
inline bool EndsKeyWait(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) {
        return false;
    }
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
        return false;
    default:
        return true;
    }
}

}  // namespace tesm
