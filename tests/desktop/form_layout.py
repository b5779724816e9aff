"""The controls' places in the window's client area, read from the form
description that both front ends are built from, by the reading they are
built from (window/form_description.py)."""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "window"))
from form_description import read_form  # noqa: E402


def control_rectangles(ui_path):
    """{name: (x, y, width, height)} in client-area coordinates; controls
    inside a group box or panel are offset by their parents' places."""
    rectangles = {}
    for control in read_form(ui_path).controls:  # a parent before what it holds
        x, y = control.geometry.x, control.geometry.y
        if control.parent is not None:
            x += rectangles[control.parent][0]
            y += rectangles[control.parent][1]
        rectangles[control.name] = (x, y, control.geometry.width, control.geometry.height)
    return rectangles


class FormLayout:
    """Points a person clicks, in client-area coordinates."""

    def __init__(self, ui_path):
        self.rectangles = control_rectangles(ui_path)

    def centre(self, name):
        x, y, width, height = self.rectangles[name]
        return x + width // 2, y + height // 2

    def text_end(self, name):
        """Inside a field, past the end of any text it holds: a click there
        puts the caret after the text."""
        x, y, width, height = self.rectangles[name]
        return x + width - 4, y + height // 2

    def radio_indicator(self, name):
        # The round button stands at the left end, before the caption.
        x, y, _, height = self.rectangles[name]
        return x + 7, y + height // 2

    def list_arrow(self, name):
        # The drop-down arrow at the right end of a combo box.
        x, y, width, height = self.rectangles[name]
        return x + width - 8, y + height // 2

    def list_text(self, name):
        x, y, _, height = self.rectangles[name]
        return x + 20, y + height // 2

    def overlap(self, upper, lower):
        """The middle of the part of `lower` that `upper` covers."""
        ux, uy, uw, uh = self.rectangles[upper]
        lx, ly, lw, lh = self.rectangles[lower]
        left, top = max(ux, lx), max(uy, ly)
        right, bottom = min(ux + uw, lx + lw), min(uy + uh, ly + lh)
        assert left < right and top < bottom, "%s does not cover %s" % (upper, lower)
        return (left + right) // 2, (top + bottom) // 2

    def free_surface(self):
        """A point on the window's own surface: below the group box, halfway
        between its left edge and the make button."""
        group_x, _, _, _ = self.rectangles["GroupBox"]
        button_x, _ = self.rectangles["MakeButton"][:2]
        return (group_x + button_x) // 2, self.centre("MakeButton")[1]
