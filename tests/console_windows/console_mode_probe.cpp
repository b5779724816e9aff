// Prints the input mode of the console it runs in, in hex, so that a test can
// compare the mode before and after another program used that console.
#include <windows.h>

#include <cstdio>

int main() {
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
        return 1;
    }
    std::printf("%lx", mode);
    CloseHandle(console);
    return 0;
}
