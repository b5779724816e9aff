// The rate list's changes that the system's combo box notifies nobody of.
// An assistive tool acting for the user (or any other program) sets the
// item with CB_SETCURSEL, selects in the closed list with LB_SETCURSEL, or
// sets the field's text with WM_SETTEXT; the combo box then sends no
// CBN_SELCHANGE, and under wine no CBN_EDITCHANGE either. Such a change is
// reported as the pick or the typing it stands for, once. What the combo
// box does inside its own handling of a message (its field and list
// included) it reports itself, or is a step of something it reports.
#include <string>
#include <utility>

#include "Unit1.h"
#include "message_params.h"
#include "subclass.h"

using tesm::win32::CallOriginal;
using tesm::win32::TextOf;

namespace {

// The rate list that a list or field belongs to.
constexpr wchar_t kRateList[] = L"TesmRateList";

HWND RateListOf(HWND part) {
    return tesm::win32::FromInteger<HWND>(reinterpret_cast<LONG_PTR>(GetPropW(part, kRateList)));
}

}  // namespace

void TTesmForm::SubclassRateList() {
    HWND combo = Control("HzCB");
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(combo, &parts);
    tesm::win32::Subclass(combo, RateListProc);
    for (HWND part : {parts.hwndItem, parts.hwndList}) {
        SetPropW(part, kRateList, combo);
    }
    tesm::win32::Subclass(parts.hwndItem, RateListFieldProc);
    tesm::win32::Subclass(parts.hwndList, RateListItemsProc);
}

LRESULT TTesmForm::HandledByRateList(HWND part, UINT message, WPARAM wParam, LPARAM lParam) {
    ++inRateList_;
    const LRESULT result = CallOriginal(part, message, wParam, lParam);
    --inRateList_;
    return result;
}

LRESULT CALLBACK TTesmForm::RateListProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    TTesmForm* form = FormOf(combo);
    if (message != CB_SETCURSEL || form->inRateList_ > 0) {
        return form->HandledByRateList(combo, message, wParam, lParam);
    }
    // The item set from outside: a pick when it shows another item or
    // another text than before.
    const LRESULT before = CallOriginal(combo, CB_GETCURSEL, 0, 0);
    const std::wstring beforeText = TextOf(combo);
    const LRESULT result = form->HandledByRateList(combo, message, wParam, lParam);
    if (CallOriginal(combo, CB_GETCURSEL, 0, 0) != before || TextOf(combo) != beforeText) {
        form->Command(combo, CBN_SELCHANGE);
    }
    return result;
}

LRESULT CALLBACK TTesmForm::RateListItemsProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = RateListOf(list);
    TTesmForm* form = FormOf(combo);
    const bool fromOutside = message == LB_SETCURSEL && form->inRateList_ == 0 &&
                             CallOriginal(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE;
    const LRESULT result = form->HandledByRateList(list, message, wParam, lParam);
    if (fromOutside) {
        // The selection of the closed list is the combo box's item: its
        // field shows it, and the pick is reported as the combo box's.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(CallOriginal(list, LB_GETCURSEL, 0, 0)), 0);
    }
    return result;
}

LRESULT CALLBACK TTesmForm::RateListFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = RateListOf(field);
    TTesmForm* form = FormOf(combo);
    if (message != WM_SETTEXT || form->inRateList_ > 0) {
        return CallOriginal(field, message, wParam, lParam);
    }
    // A text set from outside. Where the system notifies it as typing,
    // that notification reports it (and clears the mark).
    const std::wstring before = TextOf(field);
    form->hzTextSetOutside_ = true;
    const LRESULT result = CallOriginal(field, message, wParam, lParam);
    if (std::exchange(form->hzTextSetOutside_, false) && TextOf(field) != before) {
        form->Command(combo, CBN_EDITCHANGE);
    }
    return result;
}
