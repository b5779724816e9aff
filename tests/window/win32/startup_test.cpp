// tesmwin.exe itself, started as a user starts it: its window comes up with
// the length selected in the focused field, and closing it ends the program
// with status 0.
#include <gtest/gtest.h>

#include "child_process.h"
#include "scratch_folder.h"
#include "user_input.h"

namespace tesm::test {
namespace {

TEST(Program, StartsWithTheLengthSelectedAndEndsWithStatusZeroWhenClosed) {
    ScratchFolder folder;
    ChildProcess program(BuiltProgramPath(TESMWIN_PATH), {}, folder.path().wstring());
    HWND window = nullptr;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // Up once the window shows with the focus on one of its controls.
    ASSERT_TRUE(PumpUntil([&] {
        window = FindWindowW(L"TTesmForm", L"Tesmeno");
        return window != nullptr && IsWindowVisible(window) &&
               GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
               IsChild(window, thread.hwndFocus);
    })) << "no window with a focused control";
    wchar_t focusClass[16] = {};
    GetClassNameW(thread.hwndFocus, focusClass, 16);
    EXPECT_STREQ(focusClass, L"Edit");
    // Asked of the control itself: another process's window answers
    // GetWindowText from the system's copy of its caption only.
    wchar_t text[16] = {};
    SendMessageW(thread.hwndFocus, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"60");
    DWORD start = 1, end = 0;
    SendMessageW(thread.hwndFocus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::pair(start, end), std::pair(DWORD{0}, DWORD{2}));

    PostMessageW(window, WM_CLOSE, 0, 0);
    const ProgramResult result = program.Finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace tesm::test
