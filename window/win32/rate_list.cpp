// The rate list's changes that the system's combo box notifies nobody of.
// An assistive tool acting for the user (or any other program) sets the
// item with CB_SETCURSEL, selects in the closed list with LB_SETCURSEL, or
// sets the field's text with WM_SETTEXT; the combo box then sends no
// CBN_SELCHANGE, and under wine no CBN_EDITCHANGE either. Such a change is
// reported as the pick or the typing it stands for, once. What the combo
// box does inside its own handling of a message (its field and list
// included) it reports itself, or is a step of something it reports.
#include "rate_list.h"

#include <algorithm>
#include <utility>

#include "form_controls.h"
#include "subclass.h"
#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

// The rate list that the combo box, its field or its list belongs to.
constexpr wchar_t kRateList[] = L"TesmRateList";

}  // namespace

RateList::RateList(HWND combo, std::function<void()> changed) : combo_(combo), changed_(std::move(changed)) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(combo, &parts);
    for (HWND part : {combo, parts.hwndItem, parts.hwndList}) {
        SetPropW(part, kRateList, this);
    }
    Subclass(combo, ComboProc);
    Subclass(parts.hwndItem, FieldProc);
    Subclass(parts.hwndList, ItemsProc);
}

void RateList::Notified(WORD notification) {
    if (notification != CBN_SELCHANGE && notification != CBN_EDITCHANGE) {
        return;
    }
    picked_ = notification == CBN_SELCHANGE;
    textSetOutside_ = false;  // the system has notified it
    changed_();
}

int RateList::Index() const {
    return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
}

std::string RateList::Text() const {
    // While a pick is notified the field still shows the text from before
    // it, and the picked item's next.
    return picked_ ? ItemText(Index()) : ToUtf8(TextOf(combo_));
}

std::string RateList::ItemText(int index) const {
    const auto length = static_cast<int>(SendMessageW(combo_, CB_GETLBTEXTLEN, index, 0));
    std::wstring item(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    SendMessageW(combo_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(std::max(length, 0)));
    return ToUtf8(item);
}

LRESULT RateList::HandledAsOwn(HWND part, UINT message, WPARAM wParam, LPARAM lParam) {
    ++ownHandling_;
    const LRESULT result = CallOriginal(part, message, wParam, lParam);
    --ownHandling_;
    return result;
}

LRESULT CALLBACK RateList::ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<RateList*>(GetPropW(combo, kRateList));
    if (message != CB_SETCURSEL || list->ownHandling_ > 0) {
        return list->HandledAsOwn(combo, message, wParam, lParam);
    }
    // The item set from outside: a pick when it shows another item or
    // another text than before.
    const LRESULT before = CallOriginal(combo, CB_GETCURSEL, 0, 0);
    const std::wstring beforeText = TextOf(combo);
    const LRESULT result = list->HandledAsOwn(combo, message, wParam, lParam);
    if (CallOriginal(combo, CB_GETCURSEL, 0, 0) != before || TextOf(combo) != beforeText) {
        list->Notified(CBN_SELCHANGE);
    }
    return result;
}

LRESULT CALLBACK RateList::ItemsProc(HWND items, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<RateList*>(GetPropW(items, kRateList));
    const bool fromOutside = message == LB_SETCURSEL && list->ownHandling_ == 0 &&
                             CallOriginal(list->combo_, CB_GETDROPPEDSTATE, 0, 0) == FALSE;
    const LRESULT result = list->HandledAsOwn(items, message, wParam, lParam);
    if (fromOutside) {
        // The selection of the closed list is the combo box's item: its
        // field shows it, and the pick is reported as the combo box's.
        SendMessageW(list->combo_, CB_SETCURSEL, static_cast<WPARAM>(CallOriginal(items, LB_GETCURSEL, 0, 0)), 0);
    }
    return result;
}

LRESULT CALLBACK RateList::FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = static_cast<RateList*>(GetPropW(field, kRateList));
    if (message != WM_SETTEXT || list->ownHandling_ > 0) {
        return CallOriginal(field, message, wParam, lParam);
    }
    // A text set from outside. Where the system notifies it as typing,
    // that notification reports it (and clears the mark).
    const std::wstring before = TextOf(field);
    list->textSetOutside_ = true;
    const LRESULT result = CallOriginal(field, message, wParam, lParam);
    if (std::exchange(list->textSetOutside_, false) && TextOf(field) != before) {
        list->Notified(CBN_EDITCHANGE);
    }
    return result;
}

}  // namespace tesm::win32
