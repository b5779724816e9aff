// The helper program of the save's test that ends a save from outside:
// saves three pieces to the file named first, signals the event named
// second after the first piece, and waits there to be ended.
// Usage: save_until_ended TARGET EVENT
#include <windows.h>

#include <cstdio>

#include "file_save.h"
#include "save_case_bytes.h"
#include "unicode_windows.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        (void)std::fputs("usage: save_until_ended TARGET EVENT\n", stderr);
        return 2;
    }
    HANDLE middle = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (middle == nullptr) {
        (void)std::fputs("save_until_ended: no such event\n", stderr);
        return 2;
    }
    (void)tesm::SaveFile(tesm::ToUtf8(argv[1]), tesm::test::NumberedBytes(3 * tesm::kSavePieceBytes), [middle] {
        SetEvent(middle);
        Sleep(INFINITE);
    });
    (void)std::fputs("save_until_ended: the save ended by itself\n", stderr);
    return 1;
}
