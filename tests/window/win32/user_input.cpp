/*
 * Simulates a user's mouse and keyboard with SendInput and runs the calling thread's messages so
 * that the window can react. Click, PressKey and TypeText only queue input and return at once; it
 * takes effect on a window of this thread when PumpUntil or Settle runs next. PumpUntil hands each
 * message to DeliverMessage and keeps a quit status for TakeQuit.
 */
#include "user_input.h"

#include <optional>
#include <utility>
#include <vector>

#include "Unit1.h"

namespace tesm::test {
namespace {

constexpr DWORD kQuietMilliseconds = 150;

// Set by PumpUntil, where a later WM_QUIT replaces an earlier one, and emptied by TakeQuit.
std::optional<int> quitStatus;

void Send(std::vector<INPUT> inputs) {
    // One call for the whole batch keeps other input from slipping in between its events.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT MouseInput(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    return input;
}

INPUT KeyInput(WORD key, DWORD flags, WCHAR character = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = character;
    input.ki.dwFlags = flags;
    return input;
}

}  // namespace

void Click(HWND control, std::optional<POINT> at, bool twice) {
    RECT client{};
    GetClientRect(control, &client);
    POINT point = at.value_or(POINT{client.right / 2, client.bottom / 2});
    ClientToScreen(control, &point);
    // Absolute positions run from 0 to 65535 across the screen.
    const LONG x = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    // Dividing by the height less one puts the last row at 65535: with 1080 rows, row 540 becomes
    // 32798.
    const LONG y = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::vector<INPUT> inputs{MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y)};
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
    }
    Send(inputs);
}

void PressKey(WORD key, WORD modifier) {
    std::vector<INPUT> inputs;
    if (modifier != 0) {
        inputs.push_back(KeyInput(modifier, 0));
    }
    inputs.push_back(KeyInput(key, 0));
    inputs.push_back(KeyInput(key, KEYEVENTF_KEYUP));
    if (modifier != 0) {
        // Released last, so that the key goes up still modified and nothing stays held.
        inputs.push_back(KeyInput(modifier, KEYEVENTF_KEYUP));
    }
    Send(inputs);
}

void TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t c : text) {
        // KEYEVENTF_UNICODE needs key code 0 and takes the UTF-16 unit from wScan.
        inputs.push_back(KeyInput(0, KEYEVENTF_UNICODE, c));
        inputs.push_back(KeyInput(0, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP, c));
    }
    Send(inputs);
}

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitStatus = static_cast<int>(message.wParam);
            }
            DeliverMessage(message);
        }
        // Tested after the queue is drained and before the deadline, so at least once even with 0
        // milliseconds.
        if (done()) {
            return true;
        }
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(5);
    }
}

std::optional<int> TakeQuit() {
    return std::exchange(quitStatus, std::nullopt);
}

void Settle() {
    ULONGLONG quietSince = GetTickCount64();
    PumpUntil([&] {
        // Anything waiting after the drain restarts the quiet span.
        if (GetQueueStatus(QS_ALLINPUT) != 0) {
            quietSince = GetTickCount64();
        }
        return GetTickCount64() - quietSince >= kQuietMilliseconds;
    });
}

std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // Cuts the terminator and any excess, since the reported length may exceed the text's.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

}  // namespace tesm::test
