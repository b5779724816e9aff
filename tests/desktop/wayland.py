"""The window on a Wayland desktop: weston on the test display (its X11
backend, whose window takes the X input: the headless backend has no seat),
the program on Qt's Wayland platform, and what it asks of the compositor
read from its Wayland protocol log (WAYLAND_DEBUG)."""

import os
import re
import shutil
import subprocess
import tempfile

from private_environment import private_environment
from program_run import WINDOW_TIMEOUT, check
from virtual_desktop import SCREEN, stop_process, wait_for

SOCKET = "tesm-wayland"
WESTON_TITLE = "Weston Compositor - screen0"
TOPLEVEL = re.compile(r"-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
TITLE = re.compile(r"-> xdg_toplevel@(\d+)\.set_title\(\"(.*)\"\)")
KEYBOARD_ENTER = re.compile(r"\] wl_keyboard@\d+\.enter\(")
PARENT = re.compile(r"-> xdg_toplevel@(\d+)\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)")


class Weston:
    """weston on the display, in a folder of its own (its home, its XDG
    folders, the runtime folder that holds its socket); stopped by process
    id, the folder removed, on the way out."""

    def __init__(self, log_folder, desktop):
        self.log_folder = log_folder
        self.desktop = desktop
        self.folder = tempfile.mkdtemp(prefix="tesm-wayland-")
        self._process = None
        self.runtime = None

    def __enter__(self):
        log = open(os.path.join(self.log_folder, "weston.log"), "ab")
        env = private_environment(self.folder, self.desktop.environment())
        self.runtime = env["XDG_RUNTIME_DIR"]
        width, height = SCREEN[0] * 3 // 4, SCREEN[1] * 3 // 4
        self._process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--socket=" + SOCKET, "--idle-time=0",
             "--width=%d" % width, "--height=%d" % height],
            env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        if not wait_for(lambda: self._process.poll() is not None
                        or os.path.exists(os.path.join(self.runtime, SOCKET)), WINDOW_TIMEOUT):
            self.close()
            raise RuntimeError("weston did not start")
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        if self._process is not None:
            stop_process(self._process)
        shutil.rmtree(self.folder, ignore_errors=True)

    def environment(self, program_environment):
        """A program's environment on this compositor, on Qt's Wayland
        platform, with no X display to fall back to: its runtime folder is
        the compositor's."""
        env = dict(program_environment)
        env.pop("DISPLAY", None)
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=SOCKET,
                   QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland", WAYLAND_DEBUG="1")
        return env


class ProtocolLog:
    """The requests the program sent to the compositor, as WAYLAND_DEBUG
    writes them on its standard error."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()

    def toplevels(self):
        """{toplevel id: [title, parent id or None]} in the order made."""
        found = {}
        for line in self.lines():
            for pattern in (TOPLEVEL, TITLE, PARENT):
                match = pattern.search(line)
                if match is None:
                    continue
                entry = found.setdefault(match.group(1), [None, None])
                if pattern is TITLE:
                    entry[0] = match.group(2)
                elif pattern is PARENT:
                    entry[1] = match.group(2)
        return found

    def titled(self, title):
        return [toplevel for toplevel, (shown, _) in self.toplevels().items() if shown == title]

    def keyboard_entered(self, since_toplevel=None):
        """The compositor gave the program's window the keyboard: with
        `since_toplevel`, after it made that toplevel (so the keyboard's
        keys now go to it)."""
        lines = self.lines()
        if since_toplevel is not None:
            made = [i for i, line in enumerate(lines)
                    if "new id xdg_toplevel@%s)" % since_toplevel in line]
            lines = lines[made[0] + 1:] if made else []
        return any(KEYBOARD_ENTER.search(line) for line in lines)

    def destroyed(self, toplevel):
        return any("-> xdg_toplevel@%s.destroy()" % toplevel in line for line in self.lines())


def invalid_length_box_belongs_to_the_window(build, desktop, session, _layout, logs):
    """Under Wayland the invalid-length box is the main window's dialog
    (xdg_toplevel.set_parent), so the compositor keeps it with the window."""
    with Weston(logs, desktop) as weston, tempfile.TemporaryDirectory(prefix="tesm-") as folder:
        log_path = os.path.join(folder, "program.log")
        work = os.path.join(folder, "work")
        os.mkdir(work)
        env = private_environment(folder, build.environment(desktop.environment()))
        with open(log_path, "wb") as log:
            program = subprocess.Popen(
                build.command(), cwd=work, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, env=weston.environment(env))
        try:
            protocol = ProtocolLog(log_path)
            main = wait_for(lambda: protocol.titled("Tesmeno"), WINDOW_TIMEOUT)
            check(main, "no Wayland window \"Tesmeno\" came; the program ended with %r"
                  % program.poll())
            # The keys reach the compositor through its X window, and it
            # gives them to the window it has just shown.
            output = wait_for(lambda: [window for window, title in session.windows()
                                       if title == WESTON_TITLE], WINDOW_TIMEOUT)
            check(output, "weston shows no window; shown: %r" % session.titles())
            check(wait_for(lambda: session.has_input_focus(output[0]), WINDOW_TIMEOUT),
                  "weston's window did not get the focus")
            check(wait_for(protocol.keyboard_entered, WINDOW_TIMEOUT),
                  "weston gave the window no keyboard focus")
            session.type_text("abc")
            session.keys("Return")
            box = wait_for(lambda: protocol.titled(build.box_title), WINDOW_TIMEOUT)
            check(box, "no box \"%s\" came" % build.box_title)
            parent = protocol.toplevels()[box[0]][1]
            check(parent == main[0], "the box's parent is %s, not the window's toplevel %s"
                  % (parent, main[0]))
            check(wait_for(lambda: protocol.keyboard_entered(box[0]), WINDOW_TIMEOUT),
                  "weston gave the box no keyboard focus")
            session.keys("Return")
            check(wait_for(lambda: protocol.destroyed(box[0]), WINDOW_TIMEOUT),
                  "the box stayed after Return")
            check(program.poll() is None, "the program ended with status %r" % program.poll())
        finally:
            stop_process(program)
