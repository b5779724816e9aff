"""One run of the program under test, as a person starts it: in a fresh
folder with a fresh home, on the private display; stopped by its process id
however the run ends."""

import contextlib
import os
import subprocess
import tempfile

import process_hold
from private_environment import private_environment
from virtual_desktop import StartedProgram, wait_for

MAIN_TITLE = "Tesmeno"
# How long a window may take to come or go on a loaded machine.
WINDOW_TIMEOUT = 30
# How long a window may take to get the focus before a person clicks it.
FOCUS_GRACE = 5
# How long a creation runs between two looks of a row waiting to see it run.
CREATION_LOOK_STEP = 0.005


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


class ProgramRun(StartedProgram):
    def __init__(self, program, desktop, session, layout):
        self.program = program
        self.session = session
        self.layout = layout
        self.folder = tempfile.mkdtemp(prefix="tesm-desktop-")
        self.work = os.path.join(self.folder, "work")
        os.mkdir(self.work)
        env = private_environment(self.folder, program.environment(desktop.environment()))
        self._start(program.command(), self.work, env, "program.log")
        self.main = None

    def path(self, name):
        return os.path.join(self.work, name)

    def files(self):
        """The names in the run's folder, sorted."""
        return sorted(os.listdir(self.work))

    # Windows.

    def wait_for_main(self):
        self.main = self.wait_for_window(MAIN_TITLE)
        self.wait_for_focus()
        return self.main

    def wait_for_focus(self, window_id=None):
        """Until the window (by default the main window) has the focus: keys
        typed before would go nowhere, as they would for a person. A window
        the window manager leaves without the focus (openbox now and then
        does so with wine's boxes) gets a click on its title bar, as a person
        would give it; the run says so."""
        window_id = window_id or self.main
        if wait_for(lambda: self._focused(window_id), FOCUS_GRACE):
            return
        title = self.session.title(window_id)
        print("     note: \"%s\" was left without the focus; its title bar is clicked" % title)
        self.session.click(*self.session.title_bar(window_id))
        check(wait_for(lambda: self._focused(window_id), WINDOW_TIMEOUT),
              "the window \"%s\" did not get the focus" % title)

    def _focused(self, window_id):
        """The window manager made the window the active one, and the
        program has since taken the focus (wine takes a while)."""
        return (self.session.active_window() == window_id
                and self.session.has_input_focus(window_id))

    def wait_for_window(self, title, timeout=WINDOW_TIMEOUT):
        """The id of a shown window with this title, other than the main
        window, once it shows (and, but for the main window, has the focus,
        as a new box gets it)."""
        def found():
            for window_id, shown in self.session.windows():
                if shown == title and window_id != self.main:
                    return window_id
            return None
        window_id = wait_for(found, timeout)
        check(window_id is not None, "no window \"%s\" came; shown: %r"
              % (title, self.session.titles()))
        if title != MAIN_TITLE:
            self.wait_for_focus(window_id)
        return window_id

    def wait_until_gone(self, window_id):
        check(wait_for(lambda: window_id not in dict(self.session.windows()), WINDOW_TIMEOUT),
              "the window \"%s\" stayed" % self.session.title(window_id))

    def others(self, ignoring=()):
        """Titles of the shown windows other than the main window and those
        ignored."""
        return [title for window_id, title in self.session.windows()
                if window_id != self.main and window_id not in ignoring]

    def expect_nothing_opens(self, seconds=1.5, ignoring=()):
        """No other window shows during the given time."""
        opened = wait_for(lambda: self.others(ignoring), seconds)
        check(not opened, "a window opened: %r" % opened)

    # Input at the main window's controls.

    def _at(self, point):
        x, y = self.session.client_origin(self.main)
        return x + point[0], y + point[1]

    def click(self, point, count=1):
        self.session.click(*self._at(point), count=count)

    def open_list(self, point):
        """Clicks a list's arrow and waits until its drop-down shows, as a
        person looks before choosing from it; returns the drop-down's id."""
        before = self.session.popups()
        self.click(point)
        opened = wait_for(lambda: self.session.popups() - before, WINDOW_TIMEOUT)
        check(opened, "the list did not open")
        return opened.pop()

    def wait_until_closed(self, popup):
        check(wait_for(lambda: popup not in self.session.popups(), WINDOW_TIMEOUT),
              "the list stayed open")

    def press_make_button(self):
        self.click(self.layout.centre("MakeButton"))

    def look_before_creation(self):
        """The cursor over the make button (the pointer moved there) and the
        names in the run's folder, which the start of a creation changes."""
        self.session.move_pointer(*self._at(self.layout.centre("MakeButton")))
        return CreationStart(self, self.session.shown_cursor(), set(os.listdir(self.work)))

    # A creation, held while it runs.

    @contextlib.contextmanager
    def held_while_creating(self, start):
        """Waits until the creation begun at `start` is seen running, and
        holds the program stopped in it for the block: what the block sends
        waits for the creation's event pump. It is seen in a look at the
        stopped program: the busy cursor shows (a cursor the program showed
        at none of the places the pointer was at before, which comes once
        the save dialog has returned), the dialog is gone (what is sent goes
        to the window), and the save has not begun (no file of the run's
        folder open, no new name in it), so the creation's loop, which
        pumps events, is still ahead of it or under way."""
        pid = self.session.window_process(self.main)
        check(pid is not None, "the window names no process (_NET_WM_PID)")

        def running():
            process_hold.stop(pid)
            saving = [path for path in process_hold.open_files(pid)
                      if path.startswith(self.work + os.sep)]
            saving += sorted(set(os.listdir(self.work)) - start.names)
            if saving:
                process_hold.resume(pid)
                raise CheckFailed("the creation reached its save (%r) before it was seen "
                                  "running: it needs to be longer" % saving)
            if (self.session.shown_cursor() not in start.cursors
                    and start.dialog not in dict(self.session.windows())):
                return True
            process_hold.resume(pid)
            return False
        check(wait_for(running, WINDOW_TIMEOUT, step=CREATION_LOOK_STEP),
              "no creation was seen running; shown: %r" % self.session.titles())
        try:
            yield
        finally:
            process_hold.resume(pid)

    def wait_until_handled(self):
        """Until the program has handled every event sent to it so far."""
        check(self.session.ping(self.main, WINDOW_TIMEOUT),
              "the program did not answer a ping; shown: %r" % self.session.titles())

    # Ending.

    def wait_for_exit(self, timeout=WINDOW_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the program did not end; shown: %r" % self.session.titles())


class CreationStart:
    """What a row saw before a creation started: the cursors shown where
    the pointer was (over the make button; over the save dialog, where the
    pointer stays while the dialog shows), the dialog, and the names in the
    run's folder."""

    def __init__(self, run, idle_cursor, names):
        self._session = run.session
        self.cursors = [idle_cursor]
        self.names = names
        self.dialog = None

    def dialog_shown(self, dialog):
        self.dialog = dialog
        self.cursors.append(self._session.shown_cursor())
