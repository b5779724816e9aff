"""The page as a screen reader meets it in Chromium and in Firefox ESR,
through the same AT-SPI bus as the Qt window: its controls' roles, names and
states, the size announced once each time it changes, and a box; then what
Orca says of them. The page is driven by the keyboard alone, as a blind
person drives it, each key once the focus it moves is seen or heard."""

import functools
import os

from accessibility import AccessibilityBus
from browsers import BROWSERS, BrowserRun
from program_run import WINDOW_TIMEOUT, check
from screen_reader import Orca
from virtual_desktop import wait_for

# The controls, by role and name, and the checked ones among them.
CONTROLS = [("entry", "秒"), ("push button", "作\u3000成"), ("panel", "形式"),
            ("radio button", "８ビット"), ("radio button", "１６ビット"),
            ("radio button", "モノラル"), ("radio button", "ステレオ"), ("combo box", "PCM")]
CHECKED = {"８ビット", "モノラル"}
RADIO_GROUPS = [{"８ビット", "１６ビット"}, {"モノラル", "ステレオ"}]
INVALID_LENGTH = "不正な値です｡"


def box_title(page):
    """A box's title: the page's file name without its extension."""
    return os.path.splitext(os.path.basename(page))[0]


def size_shown(event):
    """The text a change of the size label (the page's one status) shows:
    each setting of its text adds the new text to it."""
    if event.source.getRoleName() != "status bar":
        return None
    return event.any_data.name or None  # an empty text is no announcement


def focus_taken(event):
    return (event.source.getRoleName(), event.source.name) if event.detail1 else None


def has_state(accessible, state):
    return accessible.getState().contains(state)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def text_now(bus, root, role, name):
    """The text of the object below `root` of that role and name as the
    tree holds it now, or None while it holds none."""
    try:
        return text_of(bus.find(root, role, name, timeout=0))
    except Exception:  # not there, or gone while it was read
        return None


def radio_group(bus, button):
    """The names of the radio buttons in the group that holds `button`."""
    group = button.parent
    while group is not None and group.getRoleName() != "panel":
        group = group.parent
    names = set()

    def collect(node):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                if child.getRoleName() == "radio button":
                    names.add(child.name)
                collect(child)
    if group is not None:
        collect(group)
    return names


class KeyboardUser:
    """Keys typed into the page, each followed by the focus it moves, as a
    screen reader's user waits to hear where the focus went."""

    def __init__(self, session, focused):
        self.session = session
        self.focused = focused

    def keys(self, *keys, to=None, text=None):
        self.focused.seen.clear()
        if text is not None:
            self.session.type_text(text)
        if keys:
            self.session.keys(*keys)
        if to is not None:
            self.focused.wait_for(to)


def read_through_atspi(browser, build, desktop, session, layout, logs):
    """The controls' roles, names and states; the size announced once a
    change (not when a Tab leaves it as it is); the invalid-length box, a
    dialog with its text and its button focused."""
    with AccessibilityBus(logs, desktop) as bus, \
            BrowserRun(browser, build.page, bus, desktop, session) as run:
        atspi = bus.atspi
        document = run.document()
        bus.find(document, "landmark", "Tesmeno")
        found = {(role, name): bus.find(document, role, name) for role, name in CONTROLS}
        for (role, name), accessible in found.items():
            if role == "radio button":
                check(has_state(accessible, atspi.STATE_CHECKED) == (name in CHECKED),
                      "the radio button \"%s\" is %schecked" % (
                          name, "" if has_state(accessible, atspi.STATE_CHECKED) else "not "))
        for group in RADIO_GROUPS:
            for name in group:
                heard = radio_group(bus, found[("radio button", name)])
                check(heard == group, "\"%s\" is in a group of %r" % (name, sorted(heard)))
        rates = found[("combo box", "PCM")]
        check(text_of(rates) == "8,000 kHz", "the rate list shows %r" % text_of(rates))
        status = bus.find(document, "status bar")
        check(text_of(status) == "480044 Byte", "the size reads %r" % text_of(status))

        # The first focus is the field's, its "60" selected: typing replaces it.
        field = found[("entry", "秒")]
        check(wait_for(lambda: has_state(field, atspi.STATE_FOCUSED), WINDOW_TIMEOUT),
              "the field \"秒\" has not the focus")
        text = field.queryText()
        check(text_of(field) == "60" and text.getNSelections() == 1
              and tuple(text.getSelection(0)) == (0, 2),
              "the field holds %r, selected %r" % (text_of(field), [
                  tuple(text.getSelection(at)) for at in range(text.getNSelections())]))

        sizes = bus.events("object:children-changed:add", size_shown)
        focused = bus.events("object:state-changed:focused", focus_taken)
        try:
            user = KeyboardUser(session, focused)
            # The size the page showed as it loaded may still come in.
            changes = lambda: [shown for shown in sizes.seen if shown != "480044 Byte"]  # noqa: E731
            user.keys("Tab", text="2", to=("push button", "作\u3000成"))
            sizes.wait_until(lambda _: changes() == ["16044 Byte"], "of 2 seconds once")
            # Back into the field and out again, the size as it was: nothing
            # is announced. Had it been, the next size would come after it.
            user.keys("shift+Tab", to=("entry", "秒"))
            user.keys("Tab", to=("push button", "作\u3000成"))
            user.keys("Tab", to=("radio button", "８ビット"))
            user.keys("Right", to=("radio button", "１６ビット"))
            sizes.wait_until(lambda _: len(changes()) >= 2, "of 16 bits")
            check(changes() == ["16044 Byte", "32044 Byte"],
                  "the sizes were announced %r" % changes())

            # The box: a modal dialog named by its title, described by its
            # text, its button focused; Enter closes it.
            user.keys("shift+Tab", "shift+Tab", to=("entry", "秒"))
            user.keys("Tab", text="abc", to=("push button", "OK"))
            box = bus.find(document, "dialog")
            check(box.name == box_title(build.page) and box.description == INVALID_LENGTH,
                  "the box is \"%s\", described %r" % (box.name, box.description))
            check(has_state(box, atspi.STATE_MODAL), "the box is not modal")
            # The field's "60", the focus on the control the Tab was taking
            # it to.
            user.keys("Return", to=("push button", "作\u3000成"))
            check(wait_for(lambda: text_now(bus, document, "entry", "秒") == "60", WINDOW_TIMEOUT),
                  "after the box the field holds %r" % text_now(bus, document, "entry", "秒"))
        finally:
            sizes.close()
            focused.close()


def field_spoken(value):
    """Orca's line for the focused field: its label, its role, its value
    whole and selected."""
    return "秒 entry %s selected." % value


def box_spoken(page, text):
    """Orca's line for a box as the focus enters it: its title, its role,
    its text."""
    return "%s dialog %s" % (box_title(page), text)


class Listener:
    """Keys typed while Orca runs, each followed by what Orca says of it."""

    def __init__(self, session, orca):
        self.session = session
        self.orca = orca

    def keys(self, *keys, hears, text=None):
        mark = len(self.orca.spoken())
        if text is not None:
            self.session.type_text(text)
        if keys:
            self.session.keys(*keys)
        self.orca.wait_until_said(lambda said: all(line in said[mark:] for line in hears),
                                  " and ".join(hears))


def heard_through_orca(browser, build, desktop, session, layout, logs):
    """Orca speaks the seconds field whole, with its label, each time it
    gets the focus, switching to the field's focus mode, and the size once a
    change; a box's title, text and button as it opens, and the window's
    control again once it closes."""
    with AccessibilityBus(logs, desktop) as bus, \
            BrowserRun(browser, build.page, bus, desktop, session) as run:
        document = run.document()
        field = bus.find(document, "entry", "秒")
        check(wait_for(lambda: has_state(field, bus.atspi.STATE_FOCUSED), WINDOW_TIMEOUT),
              "the field \"秒\" has not the focus")
        with Orca(logs, desktop, bus) as orca:
            # It reads the focused field as it starts; in focus mode the
            # keys go to the field, not to Orca's own browsing.
            orca.wait_until_said(lambda said: field_spoken("60") in said
                                 and "Focus mode" in said[said.index(field_spoken("60")):],
                                 "the field in focus mode")
            listener = Listener(session, orca)
            button = "作\u3000成 push button."
            listener.keys("Tab", text="2", hears=[button, "16044 Byte"])
            listener.keys("shift+Tab", hears=[field_spoken("2"), "Focus mode"])
            # Out of the field and back, the size as it was: not announced.
            listener.keys("Tab", hears=[button])
            listener.keys("shift+Tab", hears=[field_spoken("2"), "Focus mode"])
            # The box: its title and text, then its button; once closed,
            # the control the Tab was taking the focus to.
            listener.keys(text="abc", hears=["c "])
            listener.keys("Tab", hears=[box_spoken(build.page, INVALID_LENGTH), "OK push button."])
            listener.keys("Return", hears=[button])
            check(wait_for(lambda: text_now(bus, document, "entry", "秒") == "60", WINDOW_TIMEOUT),
                  "after the box the field holds %r" % text_now(bus, document, "entry", "秒"))
            said = orca.said()
        sizes = [line for line in said if "16044 Byte" in line]
        check(len(sizes) == 1, "Orca spoke the size %r: %r" % (sizes, said))


ROWS = [("the page in %s through AT-SPI: the controls, the size once a change, a box"
         % browser.name, functools.partial(read_through_atspi, browser)) for browser in BROWSERS] + [
    ("the page in %s heard through Orca: the field whole, the size once, a box" % browser.name,
     functools.partial(heard_through_orca, browser)) for browser in BROWSERS]
