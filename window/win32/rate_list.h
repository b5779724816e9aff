// The rate list: the combo box of rates, which reports each change of it
// through one call, also the changes that the system's combo box notifies
// nobody of.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tesm::win32 {

class RateList {
public:
    // Takes the combo box's messages and those of its field and list;
    // `changed` runs once for each change, typed or picked.
    RateList(HWND combo, std::function<void()> changed);
    RateList(const RateList&) = delete;
    RateList& operator=(const RateList&) = delete;

    // The combo box's notification of a change (CBN_SELCHANGE: a pick,
    // CBN_EDITCHANGE: typing) reported as the change.
    void Notified(WORD notification);

    // The picked item's index, or -1.
    [[nodiscard]] int Index() const;
    // The text the last change left (UTF-8).
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] std::string ItemText(int index) const;

private:
    static LRESULT CALLBACK ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ItemsProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    // A part handles the message as the system would, counted as the list's own.
    LRESULT HandledAsOwn(HWND part, UINT message, WPARAM wParam, LPARAM lParam);

    HWND combo_;
    std::function<void()> changed_;
    bool picked_ = false;  // the last change came from a pick, not typing
    int ownHandling_ = 0;  // depth of the list's own handling of messages
    bool textSetOutside_ = false;  // a text set from outside, not yet reported
};

}  // namespace tesm::win32
