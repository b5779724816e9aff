"""Writes the form's names and bindings as a C++ header (form_bindings.h)
from the form description: its controls and its handlers by their names,
and which handler each event of a control runs, so that every front end
takes them from the description and none writes them again.

Usage: python3 form_bindings.py Unit1.ui form_bindings.h
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from form_description import SURFACE, FormError, generate  # noqa: E402

NAME = re.compile(r"[A-Za-z_]\w*")
# A slot's parameter list, as the description writes it: none, or the
# event's one flag (the key-down event's: the key is Enter).
PARAMETERS = {"()": "", "(bool)": "argument"}


def name_of(text, what):
    if not NAME.fullmatch(text):
        raise FormError(f"the {what} {text!r} is no C++ name")
    return text


def split_call(text, what):
    """A signal's or slot's name and its parameter list: ("keyDown", "(bool)")."""
    name, bracket, rest = text.partition("(")
    return name_of(name, what), bracket + rest


def handler_rows(form):
    slots = []
    for slot in form.slots:
        name, parameters = split_call(slot, "slot")
        if parameters not in PARAMETERS:
            raise FormError(f"the slot {slot} takes what no event gives")
        argument = PARAMETERS[parameters]
        parameter = f"bool {argument}" if argument else "bool"
        slots.append(f'inline constexpr Handler {name}{{"{name}", [](FormLogic& logic, {parameter}) '
                     f'{{ logic.{name}({argument}); }}}};')
    return slots


def binding_rows(form):
    handlers = {split_call(slot, "slot")[0] for slot in form.slots}
    controls = {SURFACE} | {control.name for control in form.controls}
    rows = []
    for connection in form.connections:
        if connection.receiver != form.name or connection.sender not in controls:
            raise FormError(f"the connection {connection.sender}.{connection.signal} is not "
                            f"of a control to the window {form.name}")
        event = split_call(connection.signal, "signal")[0]
        handler = split_call(connection.slot, "slot")[0]
        if handler not in handlers:
            raise FormError(f"the connection {connection.sender}.{connection.signal} runs "
                            f"{handler}, which is not among the slots")
        rows.append(f'{{controls::{connection.sender}, "{event}", handlers::{handler}}}')
    return rows


def header(form):
    names = [SURFACE] + [name_of(control.name, "control") for control in form.controls]
    constants = "".join(f'inline constexpr char {name}[] = "{name}";\n' for name in names)
    handlers = "".join(f"{row}\n" for row in handler_rows(form))
    bindings = binding_rows(form)
    rows = "".join(f"    {row},\n" for row in bindings)
    return f"""// Written by form_bindings.py from Unit1.ui; do not edit.
#pragma once

#include <array>

#include "form_events.h"

namespace tesm::form {{

// The controls by their names in the description; {SURFACE} is the window's
// own surface.
namespace controls {{
{constants}}}  // namespace controls

// The window's handlers, each run on the logic.
namespace handlers {{
{handlers}}}  // namespace handlers

// Which handler each event of a control runs, in the order of the description.
inline constexpr std::array<Binding, {len(bindings)}> kBindings{{{{
{rows}}}}};

}}  // namespace tesm::form
"""


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(generate(sys.argv[1], sys.argv[2], header))
