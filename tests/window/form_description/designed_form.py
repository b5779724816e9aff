"""Writes the window as its description designs it, for the form-structure
tests of both front ends, as C++ (ReadFormDescription of
form_description.h) from the one reading of the description that the front
ends are built from.

Usage: python3 designed_form.py Unit1.ui designed_form.cpp
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "window"))
from form_description import SURFACE, FormError, read_form  # noqa: E402


def literal(text):
    """A C++ string literal of the UTF-8 text: printable ASCII as it is,
    every other byte as an octal escape, which never runs into what
    follows."""
    out = []
    for byte in text.encode("utf-8"):
        character = chr(byte)
        if character in '"\\':
            out.append("\\" + character)
        elif 0x20 <= byte < 0x7F:
            out.append(character)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def control(c):
    g = c.geometry
    return (f"        {{{literal(c.name)}, {literal(c.class_name)}, {literal(c.parent or SURFACE)}, "
            f"{g.x}, {g.y}, {g.width}, {g.height}, {literal(c.text)}, "
            f"{'true' if c.checked else 'false'}, {c.font_pixel_height}}},")


def main(ui_path, output_path):
    try:
        form = read_form(ui_path)
    except FormError as error:
        sys.exit(f"designed_form.py: {error}")
    items = [item for c in form.controls for item in c.items]
    indexes = [c.properties["currentIndex"] for c in form.controls
               if "currentIndex" in c.properties]
    lines = [
        "// Written by designed_form.py from the form description; do not edit.",
        '#include "form_description.h"',
        "",
        "namespace tesm::test {",
        "",
        "FormDescription ReadFormDescription() {",
        "    FormDescription form;",
        "    form.controls = {",
        *(control(c) for c in form.controls),
        "    };",
        "    form.rateItems = {" + ", ".join(literal(item) for item in items) + "};",
        f"    form.rateIndex = {indexes[-1] if indexes else -1};",
        "    return form;",
        "}",
        "",
        "}  // namespace tesm::test",
        "",
    ]
    with open(output_path, "w", encoding="utf-8", newline="\n") as output:
        output.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
