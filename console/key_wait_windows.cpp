// The key wait on Windows: one key press read from the console itself.
#include "key_wait.h"

#include <windows.h>

#include "key_press_windows.h"

namespace tesm {

void WaitForKey() {
    // CONIN$ is the console's input even when standard input is redirected.
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return;  // no console: nothing to wait on
    }
    DWORD previousMode = 0;
    // No echo, no line editing, and no break handling, so that Ctrl+C arrives
    // as a key like any other.
    if (GetConsoleMode(console, &previousMode) &&
        SetConsoleMode(console, previousMode & ~(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT |
                                                 ENABLE_PROCESSED_INPUT))) {
        INPUT_RECORD record{};
        DWORD read = 0;
        // Every other event is read and passed over.
        while (ReadConsoleInputW(console, &record, 1, &read)) {
            if (read == 1 && EndsKeyWait(record)) {
                break;
            }
        }
        SetConsoleMode(console, previousMode);
    }
    CloseHandle(console);
}

}  // namespace tesm
