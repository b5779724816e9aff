"""Writes the native window's control table and its texts as C++
(form_table.cpp, declared in form_table.h) from the form description, so
that the layout exists once. The bindings of its events are the logic's
(window/logic/form_bindings.py), shared by every front end.

Usage: python3 form_table.py Unit1.ui form_table.cpp
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from form_description import FormError, generate  # noqa: E402

KINDS = {
    "QLabel": "Label",
    "FormLineEdit": "Edit",
    "QPushButton": "Button",
    "QGroupBox": "GroupBox",
    "FormRadioButton": "RadioButton",
    "QFrame": "Panel",
    "FormComboBox": "ComboBox",
}
RATE_LIST = "FormComboBox"
SAVE_DIALOG = "SaveDialog"


def cxx_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return f'"{escaped}"'


def cxx_bool(value):
    return "true" if value else "false"


def lines(rows):
    return "".join(f"    {row},\n" for row in rows)


def control_rows(form):
    index = {control.name: i for i, control in enumerate(form.controls)}
    rows = []
    for control in form.controls:
        if control.class_name not in KINDS:
            raise FormError(f"{control.name}: the window has no control of the kind "
                            f"{control.class_name}")
        parent = -1 if control.parent is None else index[control.parent]
        buddy = -1
        if control.buddy is not None:
            buddy = index.get(control.buddy, -1)
            if buddy == -1 or form.controls[buddy].parent != control.parent:
                raise FormError(f"{control.name}'s buddy {control.buddy} is no control beside it")
        g = control.geometry
        rows.append(f"{{{cxx_string(control.name)}, ControlKind::{KINDS[control.class_name]}, "
                    f"{parent}, {g.x}, {g.y}, {g.width}, {g.height}, {cxx_string(control.text)}, "
                    f"{cxx_bool(control.checked)}, {control.font_pixel_height}, {buddy}}}")
    return rows


def rate_list(form):
    lists = [control for control in form.controls if control.class_name == RATE_LIST]
    if len(lists) != 1:
        raise FormError(f"the window wants one {RATE_LIST}, has {len(lists)}")
    rates = lists[0]
    for needed in ("currentIndex", "maxVisibleItems"):
        if needed not in rates.properties:
            raise FormError(f"{rates.name} has no {needed}")
    return rates


def save_dialog(form):
    dialog = form.dialogs.get(SAVE_DIALOG)
    if dialog is None or "filter" not in dialog.properties:
        raise FormError(f"the window has no {SAVE_DIALOG} with a filter")
    return dialog.properties


def table(form):
    rates = rate_list(form)
    save = save_dialog(form)
    return f"""// Written by form_table.py from Unit1.ui; do not edit.
#include "form_table.h"

namespace tesm::win32 {{

const char* const kFormCaption = {cxx_string(form.title)};
const int kFormOuterWidth = {form.outer_size.width};
const int kFormOuterHeight = {form.outer_size.height};
const char* const kFormFace = {cxx_string(form.font_face)};
const char* const kSaveDefaultExtension = {cxx_string(save.get("defaultSuffix", ""))};
const char* const kSaveFilter = {cxx_string(save["filter"])};

const std::vector<ControlDesign> kControls = {{
{lines(control_rows(form))}}};

const std::vector<const char*> kRateItems = {{
{lines(cxx_string(item) for item in rates.items)}}};

const int kRateIndex = {rates.properties["currentIndex"]};
const int kRateRowsShown = {rates.properties["maxVisibleItems"]};

const std::vector<const char*> kTabStops = {{
{lines(cxx_string(name) for name in form.tab_order)}}};

}}  // namespace tesm::win32
"""


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(generate(sys.argv[1], sys.argv[2], table))
