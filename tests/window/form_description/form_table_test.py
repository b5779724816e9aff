"""The native window's table (window/win32/form_table.py) and the form's
bindings (window/logic/form_bindings.py) depend on what the form description
says, not on how it is laid out in the file: the same XML saved with other
line breaks, indentation or attribute layout gives the same file; a
description that lacks what the file needs is refused, no file written.

Usage: python3 form_table_test.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
FORM = os.path.join(SOURCE or "", "window", "Unit1.ui")
TABLE = os.path.join(SOURCE or "", "window", "win32", "form_table.py")
BINDINGS = os.path.join(SOURCE or "", "window", "logic", "form_bindings.py")
ATTRIBUTE = re.compile(r'[\w:]+="[^"]*"')
START_TAG = re.compile(r'(<[\w:]+)((?:\s+[\w:]+="[^"]*")+)\s*(/?>)')


def tree():
    return ET.parse(FORM)


def serialised(document):
    return ET.tostring(document.getroot(), encoding="unicode")


def without_layout_whitespace(document):
    """The elements' whitespace-only texts and tails removed: one line."""
    for element in document.iter():
        if element.text is not None and not element.text.strip():
            element.text = None
        if element.tail is not None and not element.tail.strip():
            element.tail = None
    return document


def one_line():
    return serialised(without_layout_whitespace(tree()))


def tabs_and_crlf():
    document = without_layout_whitespace(tree())
    ET.indent(document, space="\t")
    return serialised(document).replace("\n", "\r\n")


def attributes_on_own_lines():
    document = without_layout_whitespace(tree())
    ET.indent(document, space="     ")

    def split(tag):
        name, attributes, end = tag.groups()
        return name + "".join(f"\n        {a}" for a in ATTRIBUTE.findall(attributes)) + "\n" + end

    return START_TAG.sub(split, serialised(document))


def with_change(change):
    def text():
        document = tree()
        change(document.getroot())
        return serialised(document)
    return text


def drop_geometry(root):
    widget = root.find(".//widget[@name='Bit_16RB']")
    widget.remove(widget.find("property[@name='geometry']"))


def drop_filter(root):
    dialog = root.find("widget/widget[@name='SaveDialog']")
    dialog.remove(dialog.find("property[@name='filter']"))


def foreign_control(root):
    root.find(".//widget[@name='SizeLabel']").set("class", "QTextBrowser")


def stray_buddy(root):
    root.find(".//widget[@name='IDLabel']/property[@name='buddy']/cstring").text = "SecEdit"


def drop_font_height(root):
    window = root.find("widget")
    window.remove(window.find("property[@name='fontPixelHeight']"))


def slot_of_a_number(root):
    root.find("slots/slot").text = "FormDblClick(int)"


def unknown_slot(root):
    root.find("connections/connection/slot").text = "FormDoubleClick()"


def foreign_sender(root):
    root.find("connections/connection/sender").text = "SaveDialog"


class FormTableTest(unittest.TestCase):
    def generate(self, description, generator=TABLE):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        form = os.path.join(folder, "Unit1.ui")
        table = os.path.join(folder, "generated")
        with open(form, "w", encoding="utf-8", newline="") as file:
            file.write(description)
        run = subprocess.run([sys.executable, generator, form, table],
                             capture_output=True, text=True)
        written = None
        if os.path.exists(table):
            with open(table, encoding="utf-8") as file:
                written = file.read()
        return run, written

    def test_layout_of_the_file_changes_nothing(self):
        with open(FORM, encoding="utf-8") as file:
            original = file.read()
        for generator, line in ((TABLE, '{"HzCB", ControlKind::ComboBox, 4,'),
                                (BINDINGS, '{controls::Bit_16RB, "becameChecked", handlers::Bit_8RBClick}')):
            run, expected = self.generate(original, generator)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn(line, expected)
            for variant in (one_line, tabs_and_crlf, attributes_on_own_lines):
                with self.subTest(os.path.basename(generator), variant=variant.__name__):
                    description = variant()
                    self.assertNotEqual(description.splitlines(), original.splitlines())
                    run, written = self.generate(description, generator)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(written, expected)

    def test_what_the_table_needs_is_there(self):
        cases = [
            (drop_geometry, "Bit_16RB has no geometry"),
            (drop_filter, "no SaveDialog with a filter"),
            (foreign_control, "no control of the kind QTextBrowser"),
            (stray_buddy, "IDLabel's buddy SecEdit is no control beside it"),
            (drop_font_height, "has no fontPixelHeight"),
        ]
        self.refused(cases, TABLE)

    def test_what_the_bindings_need_is_there(self):
        cases = [
            (slot_of_a_number, "the slot FormDblClick(int) takes what no event gives"),
            (unknown_slot, "runs FormDoubleClick, which is not among the slots"),
            (foreign_sender, "SaveDialog.doubleClicked() is not of a control"),
        ]
        self.refused(cases, BINDINGS)

    def refused(self, cases, generator):
        for change, message in cases:
            with self.subTest(change.__name__):
                run, table = self.generate(with_change(change)(), generator)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertIsNone(table)


if __name__ == "__main__":
    if SOURCE is None:
        sys.exit(__doc__.strip().splitlines()[-1])
    unittest.main()
