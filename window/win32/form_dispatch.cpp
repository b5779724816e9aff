// The dispatch of the window's control events: a native notification
// becomes the event the form description names, and each event runs the
// handlers the description binds to it, each handing it to the logic.
#include <array>
#include <exception>
#include <stdexcept>
#include <string>

#include "Unit1.h"
#include "form_table.h"

using tesm::win32::ControlKind;

void TTesmForm::Fire(std::string_view sender, std::string_view event, bool enter) {
    for (const tesm::win32::Binding& binding : tesm::win32::kBindings) {
        if (sender != binding.sender || event != binding.event) {
            continue;
        }
        try {
            RunHandler(binding.handler, enter);
        } catch (const std::exception& error) {
            ShowError(error.what());
        }
    }
}

void TTesmForm::RunHandler(std::string_view handler, bool enter) {
    using Run = void (*)(TTesmForm&, bool);
    struct Entry {
        std::string_view name;
        Run run;
    };
    static constexpr std::array<Entry, 8> kHandlers = {{
        {"FormCreate", [](TTesmForm& form, bool) { form.logic.FormCreate(); }},
        {"FormDblClick", [](TTesmForm& form, bool) { form.logic.FormDblClick(); }},
        {"SecEditKeyDown", [](TTesmForm& form, bool e) { form.logic.SecEditKeyDown(e); }},
        {"SecEditExit", [](TTesmForm& form, bool) { form.logic.SecEditExit(); }},
        {"HzCBChange", [](TTesmForm& form, bool) { form.logic.HzCBChange(); }},
        {"Bit_8RBClick", [](TTesmForm& form, bool) { form.logic.Bit_8RBClick(); }},
        {"Type_monoRBClick", [](TTesmForm& form, bool) { form.logic.Type_monoRBClick(); }},
        {"MakeButtonClick", [](TTesmForm& form, bool) { form.logic.MakeButtonClick(); }},
    }};
    for (const Entry& entry : kHandlers) {
        if (entry.name == handler) {
            entry.run(*this, enter);
            return;
        }
    }
    throw std::logic_error("no handler " + std::string(handler));
}

void TTesmForm::Command(HWND control, WORD notification) {
    const tesm::win32::ControlDesign* design = DesignOf(control);
    if (design == nullptr) {
        return;
    }
    const std::string_view name = design->name;
    const ControlKind kind = design->kind;
    if (kind == ControlKind::Button && notification == BN_CLICKED) {
        Fire(name, "clicked");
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
                Fire(name, "becameChecked");
            }
        }
    } else if (kind == ControlKind::ComboBox) {
        rateList_->Notified(notification);
    }
}

void TTesmForm::SecEditExited() {
    HWND button = Control("MakeButton");
    const bool pressing = GetCapture() == button &&
                          (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    Fire("SecEdit", "exited");
    // A box that the exit opened took the mouse from the button and with
    // it the press, which the user made all the same; the logic sees the
    // click as any other.
    if (pressing && GetCapture() != button) {
        Command(button, BN_CLICKED);
    }
}

