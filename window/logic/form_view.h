// What the window's handlers need of the window: the pieces of control
// state, the make button's caption and the toolkit's services (the disk is
// reached through file_exists.h and file_save.h). Each front end's form
// implements it; tests drive the handlers through a scripted fake.
// A front end only adapts its toolkit: where the toolkit renames an event
// (a click that is the described becameChecked), it makes it the event the
// logic expects; a press a message box took is the events' to complete
// (form_events.h). It decides nothing itself.
// All text crosses this interface as UTF-8.
#pragma once

#include <string>

namespace tesm {

class FormView {
public:
    virtual ~FormView() = default;

    // Control state.
    virtual std::string SecEditText() = 0;
    virtual void SetSecEditText(const std::string& text) = 0;
    virtual void SetSizeLabelText(const std::string& text) = 0;
    virtual bool Bit8Checked() = 0;
    virtual bool MonoChecked() = 0;
    // The rate list as its toolkit holds it: the index of its current item
    // (-1 for none), which toolkits keep from the last pick while the user
    // types; the text its field shows; the text of one of its items.
    virtual int HzIndex() = 0;
    virtual std::string HzText() = 0;
    virtual std::string HzItemText(int index) = 0;
    virtual void SetMakeButtonCaption(const std::string& caption) = 0;

    // Modal box with the text, no icon and one OK button, captioned with the
    // application's title.
    virtual void ShowMessage(const std::string& text) = 0;
    // Modal Yes/No question with the warning icon, Yes the default button;
    // true when the answer is Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // Modal error box: error icon, application title, one OK button.
    virtual void ShowError(const std::string& text) = 0;
    // Runs the save dialog modally; true when the user accepted a name.
    virtual bool RunSaveDialog() = 0;
    // The name the save dialog accepted last.
    virtual std::string SaveDialogFileName() = 0;
    // Busy cursor over all of the program's windows, or back to normal.
    virtual void SetBusyCursor(bool busy) = 0;
    // Dispatches every waiting event, then returns.
    virtual void ProcessMessages() = 0;
    // Lets the window repaint, handling no input (that waits), then returns:
    // run between the pieces of a long save.
    virtual void RepaintWindow() = 0;
    // Closes the window, which ends the program.
    virtual void CloseWindow() = 0;
};

}  // namespace tesm
