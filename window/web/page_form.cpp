#include "page_form.h"

#include <emscripten.h>

#include "form_bindings.h"
#include "page_script.h"

namespace {

namespace controls = tesm::form::controls;

// A yield costs at least one of the browser's tasks (a timer's tick where
// the browser clamps it): the pump yields once this much time has passed
// since the last yield, which keeps the page drawn and a stop press seen at
// once without paying that for every second.
constexpr double kPumpIntervalMs = 25;

}  // namespace

PageForm::PageForm() {
    lastYield_ = emscripten_get_now();
    events_.Run(tesm::form::handlers::FormCreate);
}

void PageForm::DispatchWaitingEvents() {
    for (;;) {
        char* event = nullptr;
        int argument = 0;
        const std::string sender = TakeText(tesm_next_event(&event, &argument));
        if (sender.empty()) {
            return;
        }
        events_.Fire(sender, TakeText(event), argument != 0);
    }
}

std::string PageForm::SecEditText() {
    return TakeText(tesm_control_text(controls::SecEdit));
}

void PageForm::SetSecEditText(const std::string& text) {
    tesm_set_control_text(controls::SecEdit, text.c_str());
}

void PageForm::SetSizeLabelText(const std::string& text) {
    // The size is recomputed on every exit, press and keystroke; the label
    // is a live region, and a browser announces every setting of its text,
    // even to the same: only a new size is worth a screen reader's words.
    if (text == TakeText(tesm_control_text(controls::SizeLabel))) {
        return;
    }
    tesm_set_control_text(controls::SizeLabel, text.c_str());
}

bool PageForm::Bit8Checked() {
    return tesm_checked(controls::Bit_8RB) != 0;
}

bool PageForm::MonoChecked() {
    return tesm_checked(controls::Type_monoRB) != 0;
}

int PageForm::HzIndex() {
    return tesm_combo_index(controls::HzCB);
}

std::string PageForm::HzText() {
    return TakeText(tesm_control_text(controls::HzCB));
}

std::string PageForm::HzItemText(int index) {
    return TakeText(tesm_combo_item_text(controls::HzCB, index));
}

void PageForm::SetMakeButtonCaption(const std::string& caption) {
    tesm_set_control_text(controls::MakeButton, caption.c_str());
}

void PageForm::ShowMessage(const std::string& text) {
    tesm_show_box("message", text.c_str(), "");
}

bool PageForm::AskYesNo(const std::string& text, const std::string& caption) {
    return tesm_show_box("question", text.c_str(), caption.c_str()) != 0;
}

void PageForm::ShowError(const std::string& text) {
    tesm_show_box("error", text.c_str(), "");
}

bool PageForm::RunSaveDialog() {
    char* const accepted = tesm_run_save_dialog(acceptedFileName_.c_str());
    if (accepted == nullptr) {
        return false;
    }
    acceptedFileName_ = TakeText(accepted);
    return true;
}

std::string PageForm::SaveDialogFileName() {
    return acceptedFileName_;
}

void PageForm::SetBusyCursor(bool busy) {
    tesm_set_busy(busy ? 1 : 0);
}

void PageForm::ProcessMessages() {
    // Events reach the page only while the browser runs its tasks.
    if (emscripten_get_now() - lastYield_ < kPumpIntervalMs) {
        return;
    }
    tesm_yield();
    lastYield_ = emscripten_get_now();
    DispatchWaitingEvents();
}

void PageForm::RepaintWindow() {
    // The page's save awaits the browser between its pieces, which repaints.
}

void PageForm::CloseWindow() {
    // A page is closed by its browser, never by the logic: the logic asks
    // only after a close request, which a page does not pass on.
}

std::string PageForm::HeldButton() {
    return TakeText(tesm_held_button());
}

void PageForm::CompletePress(const std::string& button) {
    tesm_complete_press(button.c_str());
}
