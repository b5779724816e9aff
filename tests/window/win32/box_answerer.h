// Answers the modal boxes and dialogs that a process opens, from a thread
// of its own, the way a user would, and keeps what each one showed.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tesm::test {

struct Box {
    bool saveDialog = false;  // else a message box
    std::wstring caption;
    std::wstring text;  // a message box's message
    bool icon = false;
    std::vector<int> buttons;  // ids: IDOK, IDYES, IDNO, ...
    int defaultButton = 0;
    std::wstring offeredName;  // what a save dialog offered at first
    std::vector<std::wstring> fileTypes;  // a save dialog's list of file types
    RECT frame{};
};

// What to do with a box: the button to press, and for a save dialog the
// file name to type first (none: cancel it).
struct Answer {
    int button = IDOK;
    std::wstring fileName;
};

class BoxAnswerer {
public:
    // Watches the windows of the process `processId`.
    explicit BoxAnswerer(DWORD processId = GetCurrentProcessId());
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Decides each answer; by default OK, Yes, and a cancelled dialog.
    void AnswerWith(std::function<Answer(const Box&)> decide);
    // Runs once from the answering thread as soon as `ready` holds, while
    // the window's thread may be busy (a creation in its pump).
    void Meanwhile(std::function<bool()> ready, std::function<void()> action);

    // The boxes seen so far, and forgets them.
    std::vector<Box> Take();
    // The message texts of Take(), a save dialog as "<save dialog>".
    std::vector<std::wstring> TakeTexts();

private:
    void Watch();
    void Handle(HWND box);

    DWORD processId_;
    std::mutex mutex_;
    std::vector<Box> seen_;
    std::function<Answer(const Box&)> decide_;
    std::function<bool()> ready_;
    std::function<void()> action_;
    std::vector<HWND> answered_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline constexpr wchar_t kSaveDialogText[] = L"<save dialog>";

}  // namespace tesm::test
