/*
 * A background thread looks through the top-level windows of one process about every 20 ms,
 * records what a newly found dialog shows and closes it by posting a button press. Watch finds the
 * dialogs and passes those not yet answered to Handle, which asks the test's decision function
 * what to do. The records and the callbacks are shared with the test's thread under one mutex,
 * while the list of answered windows is used by the watching thread alone. The callbacks run on
 * that thread too.
 */
#include "box_answerer.h"

#include <algorithm>
#include <utility>

#include "from_integer.h"
#include "user_input.h"

namespace tesm::test {
namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static that holds a message box's text
constexpr int kFileNameCombo = 0x47C;   // the save dialog's file name field
constexpr int kFileNameEdit = 0x480;
constexpr int kFileTypeCombo = 0x470;  // the save dialog's list of file types

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

// Keeps the visible windows of the wanted process whose class is #32770, the system's class for
// dialogs. Returning TRUE goes on with the enumeration, so two dialogs open at once are both
// found.
BOOL CALLBACK CollectDialog(HWND window, LPARAM context) {
    auto* search = win32::FromInteger<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t windowClass[16] = {};
    GetClassNameW(window, windowClass, 16);
    if (owner == search->processId && IsWindowVisible(window) && std::wstring(windowClass) == L"#32770") {
        search->found.push_back(window);
    }
    return TRUE;
}


}  // namespace

// The thread is the last member in the class, so it starts once the default decision and the other
// members that Watch reads are in place.
BoxAnswerer::BoxAnswerer(DWORD processId)
    : processId_(processId),
      decide_([](const Box& box) { return Answer{box.saveDialog ? IDCANCEL : IDOK, {}}; }),
      thread_([this] { Watch(); }) {}

// The flag is read once a round, so the join may wait for a running action and the sleep after it.
BoxAnswerer::~BoxAnswerer() {
    stop_ = true;
    thread_.join();
}

void BoxAnswerer::AnswerWith(std::function<Answer(const Box&)> decide) {
    const std::lock_guard lock(mutex_);
    decide_ = std::move(decide);
}

void BoxAnswerer::Meanwhile(std::function<bool()> ready, std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    ready_ = std::move(ready);
    action_ = std::move(action);
}

std::vector<Box> BoxAnswerer::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(seen_, {});
}

std::vector<std::wstring> BoxAnswerer::TakeTexts() {
    std::vector<std::wstring> texts;
    for (const Box& box : Take()) {
        texts.push_back(box.saveDialog ? kSaveDialogText : box.text);
    }
    return texts;
}

void BoxAnswerer::Watch() {
    while (!stop_) {
        // A closed box's handle may come back for a new one.
        std::erase_if(answered_, [](HWND box) { return !IsWindow(box); });
        Search search{processId_, {}};
        EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.found) {
            if (std::find(answered_.begin(), answered_.end(), box) == answered_.end()) {
                Handle(box);
            }
        }
        std::function<void()> action;
        {
            // The condition runs with the mutex held, so it must not call Take, AnswerWith or
            // Meanwhile. The action is moved out and run after the lock is released, so it may.
            // Clearing both makes it run once.
            const std::lock_guard lock(mutex_);
            if (ready_ && ready_()) {
                action = std::exchange(action_, {});
                ready_ = {};
            }
        }
        if (action) {
            action();
        }
        Sleep(20);
    }
}

void BoxAnswerer::Handle(HWND window) {
    Box box;
    HWND nameField = GetDlgItem(window, kFileNameCombo);
    if (nameField == nullptr) {
        nameField = GetDlgItem(window, kFileNameEdit);
    }
    HWND message = GetDlgItem(window, kMessageTextId);
    // The window is not marked as answered here, so the next round tries it again.
    if (nameField == nullptr && message == nullptr) {
        return;  // still being built
    }
    box.saveDialog = nameField != nullptr;
    box.caption = TextOf(window);
    GetWindowRect(window, &box.frame);
    if (box.saveDialog) {
        box.offeredName = TextOf(nameField);
        HWND types = GetDlgItem(window, kFileTypeCombo);
        const auto count = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t type[64] = {};
            // The length leaves out the terminator, so 63 characters just fit. A longer text is
            // kept as an empty entry, and the number of types stays right.
            if (SendMessageW(types, CB_GETLBTEXTLEN, i, 0) < 64) {
                SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(type));
            }
            box.fileTypes.emplace_back(type);
        }
    } else {
        box.text = TextOf(message);
        for (const int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
            if (GetDlgItem(window, id) != nullptr) {
                box.buttons.push_back(id);
            }
        }
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t childClass[16] = {};
            GetClassNameW(child, childClass, 16);
            const auto style = GetWindowLongPtrW(child, GWL_STYLE);
            if (std::wstring(childClass) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
                SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                box.icon = true;
            }
            if (std::wstring(childClass) == L"Button" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                box.defaultButton = GetDlgCtrlID(child);
            }
        }
    }
    Answer answer;
    {
        // The box is recorded before it is answered, so Take finds it once the dialog has closed.
        // The decision runs under the lock and must not call back into this object.
        const std::lock_guard lock(mutex_);
        seen_.push_back(box);
        answer = decide_(box);
    }
    if (box.saveDialog && !answer.fileName.empty()) {
        SetWindowTextW(nameField, answer.fileName.c_str());
    }
    // The press is posted, not sent, so this thread does not wait while the dialog closes. The
    // mark keeps a dialog that is still open in the next round from being answered twice.
    answered_.push_back(window);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, answer.button)));
}

}  // namespace tesm::test
