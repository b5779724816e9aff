"""The window's form description Unit1.ui read as XML into plain data, so
that each front end built from it emits its own table from one reading.

Interface:

    read_form(path) -> Form       raises FormError when the file is no form
    generate(form_path, output_path, emit) -> exit status
                                  writes emit(form), the text of a generated
                                  file, from the form at form_path; on a
                                  FormError prints it and writes nothing

    Form
        name               the window's object name ("TTesmForm")
        title              its windowTitle
        font_face          its font family, every control's unless its own
        font_pixel_height  its fontPixelHeight, every control's unless its own
        outer_size         Size: the window at 96 DPI, frame and title bar
                           included (the outerSize property)
        properties         dict: the window's own properties, by name
        controls           list of Control: the widgets on the window's
                           surface (the widget "clientArea"), depth first in
                           the order of the description
        tab_order          list of control names: the chain of the Tab key
        button_groups      dict: group name -> its radio buttons' names, in
                           the order of the description
        connections        list of Connection
        slots              list of str: the window's slots, as written
                           ("SecEditKeyDown(bool)")
        dialogs            dict: object name -> Dialog, the widgets of the
                           window beside its layout ("SaveDialog")
        control(name)      the Control of that name; KeyError if none

    Control
        class_name         as the description names it ("FormRadioButton")
        name               object name
        parent             the enclosing control's name; None on the surface
        geometry           Rect in pixels of the parent's client area
        text               its text, or a group box's title; "" if none
        font_face          its own font family, else the window's
        font_pixel_height  its own fontPixelHeight, else the parent's
        checked            bool
        items              list of str: a combo box's items' texts
        button_group       the group's name, or None
        buddy              the control a label names, or None
        properties         dict: all its properties, by name

    Dialog: class_name, properties (dict)
    Connection: sender, signal, receiver, slot, as written ("keyDown(bool)")
    Rect: x, y, width, height;  Size: width, height  (ints)

A property's value is a str (<string>, <cstring>, <enum>, <set>), an int
(<number>), a bool (<bool>), a Rect (<rect>), a Size (<size>) or, for any
other value element (<font>, <iconset>), a dict of its child elements' texts
by tag, an int where the text is one. dataclasses.asdict() turns a Form into
dicts and lists, e.g. for json.dumps.
"""

from dataclasses import dataclass, field
import os
import sys
import xml.etree.ElementTree as ET

SURFACE = "clientArea"  # the widget that stands for the window's client area


class FormError(ValueError):
    pass


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int


@dataclass(frozen=True)
class Size:
    width: int
    height: int


@dataclass
class Control:
    class_name: str
    name: str
    parent: str | None
    geometry: Rect
    text: str
    font_face: str
    font_pixel_height: int
    checked: bool
    items: list[str]
    button_group: str | None
    buddy: str | None
    properties: dict = field(default_factory=dict)


@dataclass
class Dialog:
    class_name: str
    properties: dict


@dataclass(frozen=True)
class Connection:
    sender: str
    signal: str
    receiver: str
    slot: str


@dataclass
class Form:
    name: str
    title: str
    font_face: str
    font_pixel_height: int
    outer_size: Size
    properties: dict
    controls: list[Control]
    tab_order: list[str]
    button_groups: dict[str, list[str]]
    connections: list[Connection]
    slots: list[str]
    dialogs: dict[str, Dialog]

    def control(self, name):
        for control in self.controls:
            if control.name == name:
                return control
        raise KeyError(name)


def _integer(text, where):
    try:
        return int(text.strip())
    except (AttributeError, ValueError):
        raise FormError(f"{where}: {text!r} is no whole number") from None


def _value(element, where):
    """The value of a property's value element, as the docstring above says."""
    tag = element.tag
    if tag in ("string", "cstring", "enum", "set"):
        return element.text or ""
    if tag == "number":
        return _integer(element.text, where)
    if tag == "bool":
        return (element.text or "").strip() == "true"
    parts = {child.tag: (child.text or "").strip() for child in element}
    if tag in ("rect", "size"):
        numbers = {key: _integer(text, f"{where} {key}") for key, text in parts.items()}
        try:
            return Rect(**numbers) if tag == "rect" else Size(**numbers)
        except TypeError:
            raise FormError(f"{where}: <{tag}> wants its parts, has {sorted(parts)}") from None
    return {key: int(text) if text.lstrip("-").isdigit() else text
            for key, text in parts.items()}


def _properties(element, where):
    values = {}
    for prop in element.findall("property"):
        name = prop.get("name")
        value = next(iter(prop), None)
        if name is None or value is None:
            raise FormError(f"{where}: a property without a name or value")
        values[name] = _value(value, f"{where} {name}")
    return values


def _attribute(element, name):
    """A widget's <attribute> (such as its buttonGroup) as text, or None."""
    for attribute in element.findall("attribute"):
        if attribute.get("name") == name:
            value = next(iter(attribute), None)
            return None if value is None else value.text
    return None


def _find_widget(element, name):
    for widget in element.iter("widget"):
        if widget.get("name") == name:
            return widget
    return None


def _read_controls(container, parent, face, pixel_height, path, controls):
    for widget in container.findall("widget"):
        name = widget.get("name")
        where = f"{path}: {name}"
        props = _properties(widget, where)
        if "geometry" not in props:
            raise FormError(f"{where} has no geometry")
        control = Control(
            class_name=widget.get("class"),
            name=name,
            parent=parent,
            geometry=props["geometry"],
            text=props.get("text", props.get("title", "")),
            font_face=props.get("font", {}).get("family", face),
            font_pixel_height=props.get("fontPixelHeight", pixel_height),
            checked=props.get("checked", False),
            items=[_properties(item, f"{where} item").get("text", "")
                   for item in widget.findall("item")],
            button_group=_attribute(widget, "buttonGroup"),
            buddy=props.get("buddy"),
            properties=props)
        controls.append(control)
        _read_controls(widget, name, control.font_face, control.font_pixel_height,
                       path, controls)


def read_form(path):
    try:
        ui = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        raise FormError(f"{path}: {error}") from None
    window = ui.find("widget")
    surface = None if window is None else _find_widget(window, SURFACE)
    if surface is None:
        raise FormError(f"{path}: no window with a {SURFACE}")
    where = f"{path}: {window.get('name')}"
    props = _properties(window, where)
    for needed in ("windowTitle", "font", "fontPixelHeight", "outerSize"):
        if needed not in props:
            raise FormError(f"{where} has no {needed}")
    face = props["font"].get("family")
    if face is None:
        raise FormError(f"{where}: its font has no family")
    controls = []
    _read_controls(surface, None, face, props["fontPixelHeight"], path, controls)
    groups = {group.get("name"): [] for group in ui.iterfind("buttongroups/buttongroup")}
    for control in controls:
        if control.button_group is not None:
            if control.button_group not in groups:
                raise FormError(f"{path}: {control.name}'s group {control.button_group} "
                                "is not among the button groups")
            groups[control.button_group].append(control.name)
    connections = []
    for connection in ui.iterfind("connections/connection"):
        parts = {part: connection.findtext(part) for part in
                 ("sender", "signal", "receiver", "slot")}
        if None in parts.values():
            raise FormError(f"{path}: a connection wants sender, signal, receiver and slot")
        connections.append(Connection(**{key: text.strip() for key, text in parts.items()}))
    return Form(
        name=window.get("name"),
        title=props["windowTitle"],
        font_face=face,
        font_pixel_height=props["fontPixelHeight"],
        outer_size=props["outerSize"],
        properties=props,
        controls=controls,
        tab_order=[(stop.text or "").strip() for stop in ui.iterfind("tabstops/tabstop")],
        button_groups=groups,
        connections=connections,
        slots=[(slot.text or "").strip() for slot in ui.iterfind("slots/slot")],
        dialogs={widget.get("name"): Dialog(widget.get("class"),
                                            _properties(widget, f"{path}: {widget.get('name')}"))
                 for widget in window.findall("widget")})


def generate(form_path, output_path, emit):
    try:
        form = read_form(form_path)
    except FormError as error:
        print(error, file=sys.stderr)  # it names the file
        return 1
    try:
        text = emit(form)
    except FormError as error:
        print(f"{form_path}: {error}", file=sys.stderr)
        return 1
    # Rewritten only when it changed, so that a touched description rebuilds
    # no more than it must.
    try:
        with open(output_path, encoding="utf-8") as old:
            if old.read() == text:
                return 0
    except FileNotFoundError:
        pass
    with open(output_path + ".new", "w", encoding="utf-8", newline="\n") as new:
        new.write(text)
    os.replace(output_path + ".new", output_path)
    return 0
