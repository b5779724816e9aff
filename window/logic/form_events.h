// The window's events, each run as the handlers that the form description
// binds to it (form_bindings.h, written from Unit1.ui) on the logic. An
// error a handler lets out is shown in the error box and goes no further,
// so the front end's event loop carries on.
//
// A mouse press on a button moves the focus first, so the handlers of the
// focus's leaving a control (its exit) run while the press is held. A box
// they open takes the button's release, and the button would never report
// its click: the press is completed once the box has gone, and the logic
// sees the click as any other. The front end tells which button a press
// holds and completes it as its toolkit clicks a button; it decides nothing.
#pragma once

#include <string>
#include <string_view>

#include "form_logic.h"
#include "form_view.h"

namespace tesm {

namespace form {

// A handler of the window, run on the logic with its event's argument (the
// key-down event's: the key is Enter).
struct Handler {
    std::string_view name;
    void (*run)(FormLogic& logic, bool argument);
};

// One event of a control, by the names the description gives them, bound to
// a handler.
struct Binding {
    std::string_view sender;
    std::string_view event;
    const Handler& handler;
};

}  // namespace form

// What the events ask of the front end about the mouse.
class ButtonPresses {
public:
    virtual ~ButtonPresses() = default;
    // The button that a held mouse press is on, by its name in the
    // description; "" for none.
    virtual std::string HeldButton() = 0;
    // Completes the press on that button as its click, which comes, as a
    // user's click would, once the event under way has been delivered.
    virtual void CompletePress(const std::string& button) = 0;
};

class FormEvents {
public:
    FormEvents(FormLogic& logic, FormView& view, ButtonPresses& presses)
        : logic_(logic), view_(view), presses_(presses) {}

    // Runs the handlers bound to this event of the control, in the order of
    // the bindings.
    void Fire(std::string_view sender, std::string_view event, bool argument = false);
    // Runs one handler.
    void Run(const form::Handler& handler, bool argument = false);

private:
    FormLogic& logic_;
    FormView& view_;
    ButtonPresses& presses_;
};

}  // namespace tesm
