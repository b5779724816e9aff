"""Writes the window as one page, tesmweb.html, from the form description
Unit1.ui: the controls, their texts, positions, fonts, groups and tab
chain as HTML and CSS, the bound events as data for page.js, then the page's
style, its own face (page_font.py's rule), scripts and the compiled
module, all inline, so that the page asks nothing of any other file or host.

Usage: python3 generate_page.py UNIT1_UI PAGE_CSS FONT_CSS PAGE_JS INSTALL_JS MODULE_JS OUTPUT
"""

import html
import json
import os
import sys

from form_description import SURFACE, read_form
from page_font import FACE

# The faces of the captions: the page's own, which holds every character
# of its texts, then the description's and the Japanese user-interface
# faces of Windows, Linux (IPA P Gothic), macOS (Hiragino) and Android and
# ChromeOS (Noto Sans CJK) for what a person types, then the browser's
# sans-serif face.
FALLBACK_FACES = ["MS PGothic", "IPAPGothic", "IPA Pゴシック", "Hiragino Kaku Gothic ProN",
                  "Hiragino Sans", "Noto Sans CJK JP", "Noto Sans JP"]

# The elements of each kind of control, and whether it takes the focus.
FOCUSABLE = {"FormLineEdit", "QPushButton", "FormRadioButton", "FormComboBox"}


class PageError(ValueError):
    pass


def attribute(value):
    return html.escape(value, quote=True)


def font_list(face):
    faces = [FACE, face] + [name for name in FALLBACK_FACES if name != face]
    return ", ".join(json.dumps(name, ensure_ascii=False) for name in faces) + ", sans-serif"


def labels_by_buddy(form):
    return {control.buddy: control.name for control in form.controls if control.buddy}


# The element of each kind of control: from the description, the control
# and the HTML of the controls inside it.

def label_element(form, control, children):
    live = ' role="status" aria-live="polite"' if control.properties.get("announced") else ""
    return f'<span class="label" id="{attribute(control.name)}"{live}>{html.escape(control.text)}</span>'


def labelled_by(form, control):
    label = labels_by_buddy(form).get(control.name)
    return f' aria-labelledby="{attribute(label)}"' if label else ""


def edit_element(form, control, children):
    return (f'<input class="edit" id="{attribute(control.name)}" type="text"'
            f' value="{attribute(control.text)}" autocomplete="off" spellcheck="false"'
            f'{labelled_by(form, control)}>')


def button_element(form, control, children):
    return (f'<button class="button" id="{attribute(control.name)}" type="button">'
            f'{html.escape(control.text)}</button>')


def radio_element(form, control, children):
    checked = " checked" if control.checked else ""
    group = attribute(control.button_group or control.name)
    return (f'<label class="radio" id="{attribute(control.name)}"><input type="radio"'
            f' name="{group}"{checked}><span>{html.escape(control.text)}</span></label>')


def group_box_element(form, control, children):
    name = attribute(control.name)
    caption = f'<span class="groupbox-caption" id="{name}-caption">{html.escape(control.text)}</span>'
    return f'<div class="groupbox" id="{name}" role="group" aria-labelledby="{name}-caption">{caption}{children}</div>'


def panel_element(form, control, children):
    return f'<div class="panel" id="{attribute(control.name)}">{children}</div>'


def combo_element(form, control, children):
    name = attribute(control.name)
    index = control.properties.get("currentIndex", -1)
    shown = control.items[index] if 0 <= index < len(control.items) else ""
    options = "".join(
        f'<div role="option" id="{name}-{at}" aria-selected="false">{html.escape(item)}</div>'
        for at, item in enumerate(control.items))
    return (f'<div class="combo" id="{name}" data-index="{index}">'
            f'<input type="text" role="combobox" value="{attribute(shown)}" autocomplete="off"'
            f' spellcheck="false" aria-autocomplete="none" aria-expanded="false"'
            f' aria-controls="{name}-list"{labelled_by(form, control)}>'
            f'<button type="button" tabindex="-1" aria-hidden="true"></button>'
            f'<div class="list" role="listbox" id="{name}-list" hidden>{options}</div></div>')


ELEMENTS = {
    "QLabel": label_element,
    "FormLineEdit": edit_element,
    "QPushButton": button_element,
    "FormRadioButton": radio_element,
    "QGroupBox": group_box_element,
    "QFrame": panel_element,
    "FormComboBox": combo_element,
}


def control_html(form, control, children):
    """The element of one control; `children` is the HTML of the controls
    inside it."""
    element = ELEMENTS.get(control.class_name)
    if element is None:
        raise PageError(f"{control.name}: no element for the kind {control.class_name}")
    return element(form, control, children)


def children_html(form, parent):
    """The controls inside `parent` (None: the window's surface), in the
    order of the description; the buttons of each radio group inside one
    radio group element."""
    inside = [control for control in form.controls if control.parent == parent]
    parts = []
    open_group = None
    for control in inside:
        group = control.button_group if control.class_name == "FormRadioButton" else None
        if group != open_group:
            if open_group:
                parts.append("</div>")
            if group:
                members = form.button_groups.get(group, [])
                if [c.name for c in inside if c.button_group == group] != members:
                    raise PageError(f"the radio group {group} is not the buttons of one parent")
                if group in (part for part in parts if part == group):
                    raise PageError(f"the buttons of the radio group {group} are not together")
                parts.append(f'<div class="radiogroup" role="radiogroup" data-group="{attribute(group)}">')
            open_group = group
        parts.append(control_html(form, control, children_html(form, control.name)))
    if open_group:
        parts.append("</div>")
    return "".join(parts)


def units(pixels):
    """A length of the description in the page's unit (page.css): its
    pixels on a desktop, scaled on a small screen."""
    return f"calc({pixels} * var(--unit))"


def layout_css(form):
    """Each control where the description puts it, in its font's size."""
    rules = []
    for control in form.controls:
        box = control.geometry
        size = f"width: {units(box.width)}; height: {units(box.height)};"
        if control.class_name == "QLabel":
            size = f"height: {units(box.height)};"  # a label fits its width to its text
        rules.append(f"#{control.name} {{ left: {units(box.x)}; top: {units(box.y)}; {size}"
                     f" font-size: {units(control.font_pixel_height)}; }}")
        if control.class_name == "FormComboBox":
            rows = control.properties.get("maxVisibleItems", len(control.items))
            rules.append(f"#{control.name} .list {{ max-height: calc({rows} * var(--row-height)); }}")
    return "\n".join(rules)


def window_css(form):
    client = form.properties["geometry"]
    outer = form.outer_size
    return "\n".join([
        f":root {{ --face: {font_list(form.font_face)}; --font-size: {units(form.font_pixel_height)};"
        f" --window-width: {outer.width}; }}",
        f".window {{ width: {units(outer.width)}; height: {units(outer.height)}; }}",
        f".window-client {{ width: {units(client.width)}; height: {units(client.height)};"
        f" top: {units(outer.height - client.height - (outer.width - client.width) // 2)};"
        f" left: {units((outer.width - client.width) // 2)}; }}",
    ])


def check_tab_chain(form):
    """The page's Tab key follows the document's order: it must be the
    description's tab chain, each radio group one stop."""
    in_document = [control.name for control in form.controls if control.class_name in FOCUSABLE]
    if in_document != form.tab_order:
        raise PageError(f"the tab chain {form.tab_order} is not the controls' order {in_document}")


def form_data(form, title):
    dialog = form.dialogs["SaveDialog"].properties
    return {
        "name": form.name,
        "surface": SURFACE,
        "defaultTitle": title,
        "tabOrder": form.tab_order,
        # Each bound event once, however many handlers it runs.
        "events": [{"sender": sender, "signal": signal} for sender, signal in
                   dict.fromkeys((c.sender, c.signal) for c in form.connections)],
        "saveDialog": {"defaultSuffix": dialog["defaultSuffix"],
                       "filter": dialog["filter"].split("|")},
    }


def inline_script(text, where):
    if "</script" in text.lower():
        raise PageError(f"{where} holds </script>, which would end its element")
    return f"<script>\n{text}\n</script>"


def page(form, css, font_css, script, install, module, title):
    check_tab_chain(form)
    data = json.dumps(form_data(form, title), ensure_ascii=False, indent=1)
    return "\n".join([
        "<!DOCTYPE html>",
        '<html lang="ja">',
        "<head>",
        '<meta charset="utf-8">',
        # Nothing from anywhere else: the page is the whole program. The
        # module is read from its own data: address, the face from its own;
        # the installed app's manifest, icons and worker (pack_app.py) from
        # the page's origin.
        '<meta http-equiv="Content-Security-Policy" content="default-src \'none\';'
        ' script-src \'unsafe-inline\' \'wasm-unsafe-eval\'; style-src \'unsafe-inline\';'
        ' connect-src data:; font-src data:; manifest-src \'self\'; worker-src \'self\'; img-src \'self\'">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{html.escape(form.title)}</title>",
        f"<style>\n{font_css}\n{css}\n{window_css(form)}\n{layout_css(form)}\n</style>",
        "</head>",
        "<body>",
        f'<div class="window" role="region" aria-label="{attribute(form.title)}">',
        f'<div class="window-caption" aria-hidden="true">{html.escape(form.title)}</div>',
        f'<div class="window-client" id="{attribute(form.name)}">',
        f'<div class="surface" id="{SURFACE}">{children_html(form, None)}</div>',
        "</div>",
        "</div>",
        inline_script("const tesmForm = " + data + ";", "the form's data"),
        inline_script(script, "page.js"),
        inline_script(install, "page_install.js"),
        inline_script(module, "the module"),
        "</body>",
        "</html>",
        "",
    ])


def main(arguments):
    if len(arguments) != 7:
        sys.exit(__doc__)
    description, css_path, font_css_path, script_path, install_path, module_path, output = arguments
    form = read_form(description)
    with open(css_path, encoding="utf-8") as css, open(font_css_path, encoding="utf-8") as font_css, \
            open(script_path, encoding="utf-8") as script, open(install_path, encoding="utf-8") as install, \
            open(module_path, encoding="utf-8") as module:
        text = page(form, css.read(), font_css.read(), script.read(), install.read(), module.read(),
                    os.path.splitext(os.path.basename(output))[0])
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except PageError as error:
        sys.exit(f"generate_page.py: {error}")
