/*
 * Hands made-up console input records to EndsKeyWait and checks which of them would end the wait
 * for a key. Key builds the keyboard records and Event those of the other types; one table pairs
 * each record with the expected answer. The records go straight to the function, so no console is
 * needed.
 */
#include "key_press_windows.h"

#include <gtest/gtest.h>

namespace tesm {
namespace {

// Fields not set here, such as the scan code, stay zero. The character defaults to zero, as for
// arrows and function keys, which produce none.
INPUT_RECORD Key(WORD virtualKey, BOOL down, DWORD modifiers = 0, wchar_t character = 0) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = modifiers;
    return record;
}

// Only the type is filled in; the event's own data stays zero.
INPUT_RECORD Event(WORD type) {
    INPUT_RECORD record{};
    record.EventType = type;
    return record;
}

// The console delivers Ctrl+C and the rest as key records once processed
// input is off; this table is what the wait makes of each record.
TEST(KeyPressTest, OnlyAKeyGoingDownThatIsNoModifierAloneEndsTheWait) {
    struct Case {
        const char* what;
        INPUT_RECORD record;
        bool ends;
    };
    // Ctrl+C and Alt+X end the wait although a modifier is held: what counts is the key of the
    // record, not the modifier state beside it. The arrow and F5 carry no character, so a decision
    // by character would miss them. Each modifier appears under its general code and its left and
    // right ones.
    const Case cases[] = {
        {"letter", Key('A', TRUE, 0, L'a'), true},
        {"Ctrl+C", Key('C', TRUE, LEFT_CTRL_PRESSED, L'\x03'), true},
        {"Enter", Key(VK_RETURN, TRUE, 0, L'\r'), true},
        {"arrow", Key(VK_UP, TRUE, ENHANCED_KEY), true},
        {"function key", Key(VK_F5, TRUE), true},
        {"Alt+X", Key('X', TRUE, LEFT_ALT_PRESSED), true},
        {"letter released", Key('A', FALSE, 0, L'a'), false},
        {"Shift", Key(VK_SHIFT, TRUE, SHIFT_PRESSED), false},
        {"left Shift", Key(VK_LSHIFT, TRUE, SHIFT_PRESSED), false},
        {"right Shift", Key(VK_RSHIFT, TRUE, SHIFT_PRESSED), false},
        {"Ctrl", Key(VK_CONTROL, TRUE, LEFT_CTRL_PRESSED), false},
        {"left Ctrl", Key(VK_LCONTROL, TRUE, LEFT_CTRL_PRESSED), false},
        {"right Ctrl", Key(VK_RCONTROL, TRUE, RIGHT_CTRL_PRESSED), false},
        {"Alt", Key(VK_MENU, TRUE, LEFT_ALT_PRESSED), false},
        {"left Alt", Key(VK_LMENU, TRUE, LEFT_ALT_PRESSED), false},
        {"right Alt", Key(VK_RMENU, TRUE, RIGHT_ALT_PRESSED), false},
        {"mouse", Event(MOUSE_EVENT), false},
        {"window size", Event(WINDOW_BUFFER_SIZE_EVENT), false},
        {"menu", Event(MENU_EVENT), false},
        {"focus", Event(FOCUS_EVENT), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndsKeyWait(c.record), c.ends) << c.what;
    }
}

}  // namespace
}  // namespace tesm
