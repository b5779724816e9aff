// The main window as a page: the logic's view of the controls and boxes
// that the page's script (page.js) draws from the form description. The
// page's events, by the names the description gives them, run as the
// handlers it binds to them (form_events.h).
#pragma once

#include <string>

#include "form_events.h"
#include "form_logic.h"
#include "form_view.h"
#include "page_commit_web.h"

class PageForm final : private tesm::FormView, private tesm::ButtonPresses {
public:
    // Runs FormCreate on the controls as the page shows them.
    PageForm();
    PageForm(const PageForm&) = delete;
    PageForm& operator=(const PageForm&) = delete;

    // Runs the events that the page holds for the form, in their order.
    void DispatchWaitingEvents();

    tesm::FormLogic logic{*this, {.allocate = tesm::AllocateNotingZeroed}};

private:
    std::string SecEditText() override;
    void SetSecEditText(const std::string& text) override;
    void SetSizeLabelText(const std::string& text) override;
    bool Bit8Checked() override;
    bool MonoChecked() override;
    int HzIndex() override;
    std::string HzText() override;
    std::string HzItemText(int index) override;
    void SetMakeButtonCaption(const std::string& caption) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& text) override;
    bool RunSaveDialog() override;
    std::string SaveDialogFileName() override;
    void SetBusyCursor(bool busy) override;
    void ProcessMessages() override;
    void RepaintWindow() override;
    void CloseWindow() override;

    std::string HeldButton() override;
    void CompletePress(const std::string& button) override;

    tesm::FormEvents events_{logic, *this, *this};
    std::string acceptedFileName_;
    double lastYield_ = 0;  // ms, the page's clock
};
