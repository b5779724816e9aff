"""The controls' places in the window's client area, read from the form
description that both front ends are built from."""

import xml.etree.ElementTree as ElementTree


def control_rectangles(ui_path):
    """{name: (x, y, width, height)} in client-area coordinates; controls
    inside a group box or panel are offset by their parents' places."""
    root = ElementTree.parse(ui_path).getroot().find("widget")
    rectangles = {}

    def walk(widget, offset_x, offset_y):
        for child in widget.findall("widget"):
            x, y = offset_x, offset_y
            rect = child.find("./property[@name='geometry']/rect")
            if rect is not None:
                x += int(rect.findtext("x"))
                y += int(rect.findtext("y"))
                rectangles[child.get("name")] = (x, y, int(rect.findtext("width")),
                                                 int(rect.findtext("height")))
            walk(child, x, y)

    for layout_item in root.iter("item"):
        for widget in layout_item.findall("widget"):
            walk(widget, 0, 0)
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
