"""The window as a person uses it: one row per behaviour a person can see,
the same expectations for every build. Each row gets a fresh run of the
program and ends by closing the window, which must end the program with
status 0."""

import os
import subprocess

from program_run import WINDOW_TIMEOUT, check
from virtual_desktop import stop_process
from wave_files import content_problem, sndfile_problem


# More characters than any text the rows leave in the seconds field.
FIELD_CHARACTERS = 16


class Person:
    """What a person does with the window, and what they then see."""

    def __init__(self, run):
        self.run = run
        self.program = run.program
        self.session = run.session
        self.layout = run.layout

    def answer(self, title, *keys, text=None):
        """Waits for the box or dialog of that title, types into it, and
        waits until it has gone."""
        window_id = self.run.wait_for_window(title)
        if text is not None:
            self.session.type_text(text)
        if keys:
            self.session.keys(*keys)
        self.run.wait_until_gone(window_id)

    def set_length(self, text):
        """Clicks into the seconds field and replaces its text. The click
        lands past the end of the text, and the keys delete from the end, so
        the result is the same wherever among the keys the program handles
        the click (wine on a busy machine may take it late)."""
        self.run.wait_for_focus()
        self.run.click(self.layout.text_end("SecEdit"))
        self.session.keys("End", *["BackSpace"] * FIELD_CHARACTERS)
        if text:
            self.session.type_text(text)

    def save_as(self, name):
        self.answer(self.program.dialog_title, "Return",
                    text=self.program.typed_path(self.run.path(name)))

    def make(self, name, *, after_press=()):
        """Presses the make button, answers what `after_press` lists
        (title and keys, in order), saves under `name` and closes the
        finished message."""
        self.run.press_make_button()
        for title, *keys in after_press:
            self.answer(title, *keys)
        self.save_as(name)
        self.answer(self.program.box_title, "Return")

    def start_long_creation(self, name, seconds):
        """Starts a creation, saving under `name`, and returns at once after
        the dialog's Return; gives what held_while_creating needs to see it
        running."""
        self.set_length(str(seconds))
        before = self.run.look_before_creation()
        self.run.press_make_button()
        dialog = self.run.wait_for_window(self.program.dialog_title)
        self.session.type_text(self.program.typed_path(self.run.path(name)))
        before.dialog_shown(dialog)
        self.session.keys("Return")
        return before

    def expect_file(self, name, seconds, rate=8000, bits=8, channels=1):
        path = self.run.path(name)
        check(os.path.isfile(path), "%s was not made; the folder holds %r"
              % (name, self.run.files()))
        for problem in (content_problem(path, seconds, rate, bits, channels),
                        sndfile_problem(path, seconds, rate, bits, channels)):
            check(problem is None, "%s: %s" % (name, problem))

    def expect_files(self, names):
        check(self.run.files() == sorted(names), "the folder holds %r, not %r"
              % (self.run.files(), sorted(names)))

    def close_window(self):
        self.session.request_close(self.run.main)


# The rows.

def start(person):
    run = person.run
    frame = person.session.frame_geometry(run.main)
    width, height = person.session.screen_size()
    client_top = person.session.client_origin(run.main)[1] - frame[1]
    # Centred as a whole; Qt places it before the window manager has told
    # the size of its title bar, so up to that much off vertically.
    check(abs(frame[0] * 2 + frame[2] - width) <= 2
          and abs(frame[1] * 2 + frame[3] - height) <= client_top + 2,
          "not centred: frame %r on a %dx%d screen" % (frame, width, height))
    # Typed at once: the selected "60" is replaced.
    person.session.type_text("3")
    person.make("typed")
    person.expect_file("typed.wav", 3)


def default_file(person):
    person.make("default")
    person.expect_file("default.wav", 60)


def picked_from_the_list(person):
    person.run.click(person.layout.radio_indicator("Bit_16RB"))
    person.run.click(person.layout.radio_indicator("Type_stereoRB"))
    opened = person.run.open_list(person.layout.list_arrow("HzCB"))
    # The open list starts on "8,000 kHz"; the eighth item is "44,100 kHz".
    person.session.keys(*["Down"] * 7, "Return")
    person.run.wait_until_closed(opened)
    person.set_length("2")
    person.make("picked")
    person.expect_file("picked.wav", 2, rate=44100, bits=16, channels=2)


def clicks_where_controls_overlap(person):
    """A later control lies above an earlier one, and a click where they
    overlap goes to the upper one: the panel over the right ends of the
    sample-size buttons, the rate list over the top rows of the panel."""
    layout = person.layout
    person.run.click(layout.overlap("Panel1", "Bit_16RB"))
    person.set_length("1")
    person.make("panel over 16 bits")
    person.expect_file("panel over 16 bits.wav", 1)
    person.run.click(layout.radio_indicator("Bit_16RB"))
    person.run.click(layout.overlap("Panel1", "Bit_8RB"))
    # The rate list's arrow, in its bottom rows, above the panel: the row
    # below the panel's top edge, clear of the field's bottom frame, which
    # the visual style keeps out of the arrow.
    arrow = layout.list_arrow("HzCB")[0], layout.rectangles["Panel1"][1] + 1
    opened = person.run.open_list(arrow)
    person.session.keys(*["Down"] * 7, "Return")
    person.run.wait_until_closed(opened)
    person.set_length("1")
    person.make("list over panel")
    person.expect_file("list over panel.wav", 1, rate=44100, bits=16)


def rate_typed_into_the_list(person):
    person.run.click(person.layout.list_text("HzCB"))
    person.session.keys("End", "shift+Home")
    person.session.type_text("96000")
    person.set_length("1")
    person.make("typed rate")
    person.expect_file("typed rate.wav", 1)


def valid_lengths(person):
    cases = [(" 3", 3), ("+2", 2), ("0004", 4), ("$5", 5), ("x6", 6), ("X7", 7), ("0x8", 8),
             ("0Xa", 10), ("$B", 11)]
    for number, (text, seconds) in enumerate(cases):
        person.set_length(text)
        person.make("valid%d" % number)
        person.expect_file("valid%d.wav" % number, seconds)


def invalid_lengths(person):
    # The press counts: the message, then the dialog, then 60 seconds.
    for number, text in enumerate(["abc", "2 ", "1.5", "-", "$"]):
        person.set_length(text)
        person.make("invalid%d" % number, after_press=[(person.program.box_title, "Return")])
        person.expect_file("invalid%d.wav" % number, 60)


def empty_and_zero_open_nothing(person):
    for text in ("", "0"):
        person.set_length(text)
        person.run.press_make_button()
        person.run.expect_nothing_opens()
    person.expect_files([])
    # The window still answers a press.
    person.set_length("1")
    person.make("after")
    person.expect_file("after.wav", 1)


def name_without_extension(person):
    person.set_length("1")
    person.make("plain")
    person.expect_files(["plain.wav"])
    person.expect_file("plain.wav", 1)


def cancel_changes_nothing(person):
    person.run.press_make_button()
    person.answer(person.program.dialog_title, "Escape")
    person.run.expect_nothing_opens()
    person.expect_files([])


def second_dialog_offers_the_first_name(person):
    person.set_length("1")
    person.make("first")
    # Accepted as offered: the same file, so the overwrite question comes.
    person.set_length("2")
    person.run.press_make_button()
    person.answer(person.program.dialog_title, "Return")
    person.answer(person.program.question_title, "y")
    person.answer(person.program.box_title, "Return")
    person.expect_files(["first.wav"])
    person.expect_file("first.wav", 2)


def overwrite_no_keeps_yes_replaces(person):
    with open(person.run.path("old.wav"), "wb") as old:
        old.write(b"old content")
    person.set_length("1")
    person.run.press_make_button()
    person.save_as("old")
    person.answer(person.program.question_title, "n")
    person.run.expect_nothing_opens()
    with open(person.run.path("old.wav"), "rb") as old:
        check(old.read() == b"old content", "No replaced the file")
    person.set_length("2")
    person.run.press_make_button()
    person.save_as("old")
    person.answer(person.program.question_title, "y")
    person.answer(person.program.box_title, "Return")
    person.expect_file("old.wav", 2)


def save_through_a_link(person):
    with open(person.run.path("real.wav"), "wb") as old:
        old.write(b"old content")
    link = person.run.path("link.wav")
    os.symlink("real.wav", link)
    person.set_length("1")
    person.run.press_make_button()
    person.save_as("link")
    person.answer(person.program.question_title, "y")
    person.answer(person.program.box_title, "Return")
    check(os.path.islink(link) and os.readlink(link) == "real.wav",
          "the link was replaced: the folder holds %r" % person.run.files())
    person.expect_file("real.wav", 1)


def stop_press(person):
    before = person.start_long_creation("stopped", person.program.long_creation)
    with person.run.held_while_creating(before):
        person.run.press_make_button()
    person.answer(person.program.box_title, "Return")
    person.expect_files([])
    # The next press starts anew.
    person.set_length("1")
    person.make("next")
    person.expect_file("next.wav", 1)


def double_click_during_a_creation(person):
    before = person.start_long_creation("held", person.program.long_creation)
    with person.run.held_while_creating(before):
        person.run.click(person.layout.free_surface(), count=2)
    version = person.run.wait_for_window(person.program.box_title)
    # The version box holds the creation: nothing is saved meanwhile.
    person.run.expect_nothing_opens(seconds=1, ignoring=[version])
    person.session.keys("Return")
    person.run.wait_until_gone(version)
    with person.run.held_while_creating(before):
        person.run.press_make_button()
    person.answer(person.program.box_title, "Return")
    person.expect_files([])


def full_disk(person):
    full = person.run.path("full")
    os.mkdir(full)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full], check=True)
    try:
        with open(os.path.join(full, "old.wav"), "wb") as old:
            old.write(b"old content")
        # 80044 bytes do not fit.
        person.set_length("10")
        person.run.press_make_button()
        person.save_as("full/old")
        person.answer(person.program.question_title, "y")
        person.answer(person.program.box_title, "Return")  # the error box
        check(sorted(os.listdir(full)) == ["old.wav"],
              "the full disk holds %r" % sorted(os.listdir(full)))
        with open(os.path.join(full, "old.wav"), "rb") as old:
            check(old.read() == b"old content", "the old file was changed")
        person.set_length("1")
        person.make("full/next")
        person.expect_file("full/next.wav", 1)
        person.close_window()
        check(person.run.wait_for_exit() == 0, "status not 0")
    finally:
        # Nothing may hold the mount when it goes.
        stop_process(person.run.process)
        subprocess.run(["umount", full], check=True)


def close_at_idle(person):
    person.close_window()
    check(person.run.wait_for_exit() == 0, "status not 0")


def close_during_a_creation(person):
    run = person.run
    # Closed, then stopped: no file.
    before = person.start_long_creation("stopped", person.program.long_creation)
    with run.held_while_creating(before):
        person.close_window()
    # Once the program has handled the close, the window still shows.
    run.wait_until_handled()
    check(run.main in dict(person.session.windows()) and run.process.poll() is None,
          "the window went with the creation running")
    with run.held_while_creating(before):
        run.press_make_button()
    check(run.wait_for_exit() == 0, "status not 0 after the stop")
    person.expect_files([])


def close_during_a_creation_that_finishes(person):
    seconds = person.program.long_creation
    before = person.start_long_creation("finished", seconds)
    with person.run.held_while_creating(before):
        person.close_window()
    # No end message waits: the program ends by itself, the file complete.
    check(person.run.wait_for_exit(timeout=WINDOW_TIMEOUT * 2) == 0, "status not 0")
    person.expect_files(["finished.wav"])
    person.expect_file("finished.wav", seconds)


# (name, row, needs root). A row that ends the program itself is not closed
# again.
ROWS = [
    ("start: centred, typing replaces the selected 60", start, False),
    ("default file", default_file, False),
    ("16-bit stereo 44100 Hz picked from the list", picked_from_the_list, False),
    ("clicks where controls overlap go to the upper one", clicks_where_controls_overlap, False),
    ("a rate typed into the list", rate_typed_into_the_list, False),
    ("valid lengths", valid_lengths, False),
    ("invalid lengths: the message, then a 60-second file", invalid_lengths, False),
    ("an empty field and 0 open nothing", empty_and_zero_open_nothing, False),
    ("a name without extension gets .wav", name_without_extension, False),
    ("cancel changes nothing", cancel_changes_nothing, False),
    ("the second dialog offers the name accepted first", second_dialog_offers_the_first_name,
     False),
    ("overwrite: No keeps the file, Yes replaces it", overwrite_no_keeps_yes_replaces, False),
    ("a save through a symbolic link: the file it names gets the bytes", save_through_a_link,
     False),
    ("a stop press", stop_press, False),
    ("a double click during a creation", double_click_during_a_creation, False),
    ("a save onto a full disk", full_disk, True),
    ("closing at idle", close_at_idle, False),
    ("closing during a creation, then a stop", close_during_a_creation, False),
    ("closing during a creation that finishes", close_during_a_creation_that_finishes, False),
]
