// The window's control events: a native notification becomes the event the
// form description names, which the form's events run (form_events.h); and
// the mouse's presses as the events ask about them.
#include <string>

#include "Unit1.h"
#include "form_table.h"

using tesm::win32::ControlKind;

void TTesmForm::Command(HWND control, WORD notification) {
    const tesm::win32::ControlDesign* design = DesignOf(control);
    if (design == nullptr) {
        return;
    }
    const std::string_view name = design->name;
    const ControlKind kind = design->kind;
    if (kind == ControlKind::Button && notification == BN_CLICKED) {
        events_.Fire(name, "clicked");
    } else if (kind == ControlKind::RadioButton && notification == BN_CLICKED) {
        // The click notification made into the description's event
        // becameChecked. Only a button that has just become checked: a
        // click on the checked one, or its partner's unchecking, calls
        // nothing.
        if (SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED) {
            return;
        }
        for (HWND& checked : checkedRadios_) {
            if (GetParent(checked) == GetParent(control) && checked != control) {
                tesm::win32::SetTabStop(checked, false);
                tesm::win32::SetTabStop(control, true);
                checked = control;
                events_.Fire(name, "becameChecked");
            }
        }
    } else if (kind == ControlKind::ComboBox) {
        rateList_->Notified(notification);
    }
}

std::string TTesmForm::HeldButton() {
    // A pressed button holds the mouse while it shows itself pushed.
    HWND captured = GetCapture();
    const tesm::win32::ControlDesign* design = DesignOf(captured);
    if (design == nullptr || design->kind != ControlKind::Button ||
        (SendMessageW(captured, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0) {
        return {};
    }
    return design->name;
}

void TTesmForm::CompletePress(const std::string& button) {
    Command(Control(button), BN_CLICKED);
}
