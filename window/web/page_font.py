"""Writes the page's own face: the glyphs of the page's texts, a subset of
IPA P Gothic (the Qt window's face, Debian's fonts-ipafont-gothic), as a
CSS @font-face rule whose source is a WOFF2 data: URL, the font's licence
in the rule's comment. The page then shows its texts on a machine without
any Japanese face.

The texts: the printable ASCII characters (the numbers, names and English
reasons the fields and messages show), every string of the form
description, and the string literals of the window's logic and of the
page's script, less the symbols (Unicode's "So": the boxes' icons, drawn by
the system's symbol faces). A character of the texts that the font lacks
fails the build.

Usage: python3 page_font.py FONT COPYRIGHT UNIT1_UI OUTPUT_CSS SOURCE...
    COPYRIGHT  the font package's Debian copyright file, which holds the
               licence's text
    SOURCE     C++ or JavaScript files whose string literals the page shows
"""

import base64
import io
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTFont

from form_description import read_form

# The subset's own name: the licence gives a derived font no name of the
# original's.
FACE = "tesm Gothic"
LICENCE = "IPA-1"  # the licence's short name in the copyright file


class FontError(ValueError):
    pass


def string_literals(source):
    """The texts of the string literals of C++ or JavaScript source, its
    comments left out; escapes are kept as written (their characters are
    ASCII)."""
    literals = []
    at = 0
    while at < len(source):
        two = source[at:at + 2]
        if two == "//":
            at = source.find("\n", at)
            at = len(source) if at < 0 else at
        elif two == "/*":
            at = source.index("*/", at) + 2
        elif source[at] in "\"'`":
            quote = source[at]
            end = at + 1
            while source[end] != quote:
                end += 2 if source[end] == "\\" else 1
            literals.append(source[at + 1:end])
            at = end + 1
        else:
            at += 1
    return literals


def form_strings(form):
    """Every string the form description holds: the window's, its controls'
    and items, its dialogs'."""
    holders = [form.properties] + [control.properties for control in form.controls] \
        + [dialog.properties for dialog in form.dialogs.values()]
    strings = [value for holder in holders for value in holder.values() if isinstance(value, str)]
    return strings + [item for control in form.controls for item in control.items]


def page_characters(description, sources):
    texts = form_strings(read_form(description))
    for path in sources:
        with open(path, encoding="utf-8") as source:
            texts += string_literals(source.read())
    characters = {chr(code) for code in range(0x20, 0x7f)}
    characters.update(character for text in texts for character in text
                      if unicodedata.category(character) not in ("Cc", "So"))
    return "".join(sorted(characters))


def licence_text(copyright_path):
    """The licence's paragraph of a machine-readable Debian copyright file,
    as plain text."""
    with open(copyright_path, encoding="utf-8") as copyright_file:
        paragraphs = copyright_file.read().split("\n\n")
    for paragraph in paragraphs:
        lines = paragraph.strip("\n").split("\n")
        if lines[0] == f"License: {LICENCE}":
            return "\n".join("" if line == " ." else line[1:] for line in lines[1:])
    raise FontError(f"{copyright_path} holds no licence {LICENCE}")


def subset_font(font_path, characters):
    """The subset as WOFF2 bytes, and the original's name and version. Fixed
    options and the original's time stamps: the same bytes from every
    build."""
    font = TTFont(font_path, recalcTimestamp=False)
    original = font["name"].getDebugName(4), font["name"].getDebugName(5)
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]  # the copyright and the licence's address too
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    missing = [character for character in characters if ord(character) not in font.getBestCmap()]
    if missing:
        raise FontError(f"{font_path} has no glyph for "
                        + ", ".join(f"U+{ord(character):04X} {character}" for character in missing))
    names = font["name"]
    for name_id, value in [(1, FACE), (3, f"{FACE} {original[1]}"), (4, FACE), (6, FACE.replace(" ", ""))]:
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
    out = io.BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue(), original


def font_css(font_path, copyright_path, characters):
    woff2, (name, version) = subset_font(font_path, characters)
    licence = licence_text(copyright_path)
    if "*/" in licence:
        raise FontError(f"the licence of {copyright_path} holds */, which would end its comment")
    return "\n".join([
        f'/* "{FACE}": the {len(characters)} characters of the page\'s texts from {name}',
        f"   ({version}, Debian's fonts-ipafont-gothic), embedded in this page to show",
        "   its texts. To show them in the original instead, remove this rule: the",
        f"   page's list of faces names {name} too. The font's licence:",
        "",
        licence,
        "*/",
        f'@font-face {{ font-family: "{FACE}"; src: url(data:font/woff2;base64,'
        f'{base64.b64encode(woff2).decode("ascii")}) format("woff2"); }}',
        "",
    ])


def main(arguments):
    if len(arguments) < 4:
        sys.exit(__doc__)
    font_path, copyright_path, description, output, *sources = arguments
    css = font_css(font_path, copyright_path, page_characters(description, sources))
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write(css)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except FontError as error:
        sys.exit(f"page_font.py: {error}")
