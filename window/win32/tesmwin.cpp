// tesmwin: the window that makes silent WAVE files.
#include <windows.h>

#include "application.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    return RunTesmwin();
}
