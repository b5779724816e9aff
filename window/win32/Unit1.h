// The main window TTesmForm with native controls: built from the control
// table written from Unit1.ui, its control notifications become the events
// that the description names (form_dispatch.cpp), which the form's events
// run as the handlers bound to them; the rest lends the logic the window's
// controls and the system's services.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "form_controls.h"
#include "form_events.h"
#include "form_logic.h"
#include "form_view.h"
#include "rate_list.h"
#include "save_dialog.h"
#include "scrolling.h"

class TTesmForm : private tesm::FormView, private tesm::ButtonPresses {
public:
    // Builds the window, hidden, and its controls, then runs FormCreate.
    TTesmForm();
    ~TTesmForm() override;
    TTesmForm(const TTesmForm&) = delete;
    TTesmForm& operator=(const TTesmForm&) = delete;

    // Centres the window on the screen, shows it and puts the focus on the
    // first control of the tab order with its text selected.
    void Show();

    [[nodiscard]] HWND Window() const { return window_; }
    // The control of that name in the form description, or null.
    [[nodiscard]] HWND Control(std::string_view name) const;

    // The format state and the handlers' logic.
    tesm::FormLogic logic{*this};

private:
    // The form whose window holds this control.
    static TTesmForm* FormOf(HWND window);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SecEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MakeButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The events (form_dispatch.cpp).
    // A notification of one of the controls, as the event it stands for.
    void Command(HWND control, WORD notification);
    std::string HeldButton() override;
    void CompletePress(const std::string& button) override;

    // Places the controls, their fonts and the window's frame for `dpi`.
    void ScaleTo(int dpi, const RECT& frame);
    // The control's row of the control table, or null for another window.
    [[nodiscard]] const tesm::win32::ControlDesign* DesignOf(HWND control) const;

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

    tesm::FormEvents events_{logic, *this, *this};
    tesm::win32::FormFonts fonts_;
    tesm::win32::SaveDialog saveDialog_;
    tesm::win32::Scroller scroller_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_;  // in the order of the control table
    std::vector<HWND> checkedRadios_;  // the checked button of each radio group, as last seen
    HWND lastFocus_ = nullptr;  // restored when the window is activated again
    std::optional<tesm::win32::RateList> rateList_;  // once its combo box exists
    bool busy_ = false;
};

// The one main window; set before it is constructed.
extern TTesmForm* TesmForm;

// Delivers one message of the event loop, through the main window's dialog
// manager (Tab, arrow keys and mnemonics) when it is meant for the window.
void DeliverMessage(MSG& message);
