/*
 * Looks up an event's handlers in the binding table and runs them on the logic, turning exceptions
 * into error boxes and completing presses the handlers cut short.
 */
#include "form_events.h"

#include <algorithm>
#include <exception>

#include "form_bindings.h"

namespace tesm {
namespace {

// The event of the focus's leaving a control.
constexpr std::string_view kExit = "exited";

// Matches by address, not by name: a copy of a bound Handler would never count as an exit handler.
bool RunsOnExit(const form::Handler& handler) {
    return std::any_of(form::kBindings.begin(), form::kBindings.end(), [&handler](const form::Binding& binding) {
        return &binding.handler == &handler && binding.event == kExit;
    });
}

}  // namespace

void FormEvents::Fire(std::string_view sender, std::string_view event, bool argument) {
    for (const form::Binding& binding : form::kBindings) {
        if (binding.sender == sender && binding.event == event) {
            Run(binding.handler, argument);
        }
    }
}

void FormEvents::Run(const form::Handler& handler, bool argument) {
    const std::string held = RunsOnExit(handler) ? presses_.HeldButton() : std::string();
    try {
        handler.run(logic_, argument);
    } catch (const std::exception& error) {
        view_.ShowError(error.what());
    }
    // Also reached after an error box. Held "MakeButton" before and "" now: completed; still
    // "MakeButton": left to its own release.
    if (!held.empty() && presses_.HeldButton() != held) {
        presses_.CompletePress(held);
    }
}

}  // namespace tesm
