#include "page_form.h"

#include <emscripten.h>

#include <exception>
#include <functional>
#include <map>

#include "page_script.h"

namespace {

// The controls, as the description names them.
constexpr char kSecEdit[] = "SecEdit";
constexpr char kSizeLabel[] = "SizeLabel";
constexpr char kMakeButton[] = "MakeButton";
constexpr char kBit8[] = "Bit_8RB";
constexpr char kMono[] = "Type_monoRB";
constexpr char kRateList[] = "HzCB";

// A yield costs at least one of the browser's tasks (a timer's tick where
// the browser clamps it): the pump yields once this much time has passed
// since the last yield, which keeps the page drawn and a stop press seen at
// once without paying that for every second.
constexpr double kPumpIntervalMs = 25;

}  // namespace

PageForm::PageForm() {
    lastYield_ = emscripten_get_now();
    Handle("FormCreate", 0);
}

void PageForm::Handle(const std::string& handler, int argument) {
    // The handlers the description binds by name.
    const std::map<std::string, std::function<void()>> handlers = {
        {"FormCreate", [this] { logic.FormCreate(); }},
        {"FormDblClick", [this] { logic.FormDblClick(); }},
        {"MakeButtonClick", [this] { logic.MakeButtonClick(); }},
        {"SecEditKeyDown", [this, argument] { logic.SecEditKeyDown(argument != 0); }},
        {"SecEditExit", [this] { logic.SecEditExit(); }},
        {"HzCBChange", [this] { logic.HzCBChange(); }},
        {"Bit_8RBClick", [this] { logic.Bit_8RBClick(); }},
        {"Type_monoRBClick", [this] { logic.Type_monoRBClick(); }},
    };
    const auto found = handlers.find(handler);
    if (found == handlers.end()) {
        ShowError("No handler named \"" + handler + "\".");
        return;
    }
    try {
        found->second();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void PageForm::DispatchWaitingEvents() {
    int argument = 0;
    for (std::string handler = TakeText(tesm_next_event(&argument)); !handler.empty();
         handler = TakeText(tesm_next_event(&argument))) {
        Handle(handler, argument);
    }
}

std::string PageForm::SecEditText() {
    return TakeText(tesm_control_text(kSecEdit));
}

void PageForm::SetSecEditText(const std::string& text) {
    tesm_set_control_text(kSecEdit, text.c_str());
}

void PageForm::SetSizeLabelText(const std::string& text) {
    tesm_set_control_text(kSizeLabel, text.c_str());
}

bool PageForm::Bit8Checked() {
    return tesm_checked(kBit8) != 0;
}

bool PageForm::MonoChecked() {
    return tesm_checked(kMono) != 0;
}

int PageForm::HzIndex() {
    return tesm_combo_index(kRateList);
}

std::string PageForm::HzText() {
    return TakeText(tesm_control_text(kRateList));
}

std::string PageForm::HzItemText(int index) {
    return TakeText(tesm_combo_item_text(kRateList, index));
}

void PageForm::SetMakeButtonCaption(const std::string& caption) {
    tesm_set_control_text(kMakeButton, caption.c_str());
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
