"""Runs the scenario table against one build of tesmwin on an X display with
a window manager: a private one, or the caller's where the build says so
(wine). On a failure it saves a screenshot into the build folder and names
it.
Usage: /usr/bin/python3 desktop_test.py BUILD_DIR [qt|wine [ROW_SUBSTRING]]"""

import os
import signal
import sys
import tempfile
import time
import traceback

from accessibility import made_through_the_accessibility_interface
from form_layout import FormLayout
from page_heard import ROWS as PAGE_ROWS
from private_environment import private_environment
from program_run import CheckFailed, ProgramRun, check
from programs import BUILDS
from scenarios import ROWS, Person
from screen_reader import heard_by_a_screen_reader
from virtual_desktop import VirtualDesktop
from wayland import invalid_length_box_belongs_to_the_window
from x_session import XSession

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Rows of the Qt build that start the program in a setting of their own:
# each gets the build, the desktop, the X session, the layout and the log
# folder, and checks the run's end itself.
QT_SETTING_ROWS = [
    ("a screen reader's view, and a file made through AT-SPI alone",
     made_through_the_accessibility_interface),
    ("a screen reader (Orca) speaks the fields whole and the size once a change",
     heard_by_a_screen_reader),
    ("under Wayland (weston) the invalid-length box belongs to the window",
     invalid_length_box_belongs_to_the_window),
    # The page, in the browsers, read as the window is read.
    *PAGE_ROWS,
]


def reported(number, name, build, desktop, build_dir, body):
    """Runs one row's `body` and prints its outcome; a failure of any kind
    is reported with a picture of the screen. Returns whether it passed."""
    started = time.monotonic()
    try:
        body()
    except Exception as failure:  # any failure of the row, reported with a picture
        shot = os.path.join(build_dir, "desktop-%s-row%02d.png" % (build.name, number))
        saved = desktop.screenshot(shot)
        detail = str(failure) if isinstance(failure, CheckFailed) else traceback.format_exc()
        print("FAIL %s (%.1f s): %s\n     screenshot: %s" % (
            name, time.monotonic() - started, detail, shot if saved else "none could be taken"))
        return False
    print("ok   %s (%.1f s)" % (name, time.monotonic() - started))
    return True


def run_row(number, name, row, build, desktop, session, layout, build_dir):
    # The program still runs when a failure's picture is taken.
    with ProgramRun(build, desktop, session, layout) as run:
        def body():
            run.wait_for_main()
            row(Person(run))
            if run.process.poll() is None:
                Person(run).close_window()
            check(run.wait_for_exit() == 0, "the program ended with status %r"
                  % run.process.returncode)
        return reported(number, name, build, desktop, build_dir, body)


def run_setting_row(number, name, row, build, desktop, session, layout, build_dir, logs):
    return reported(number, name, build, desktop, build_dir,
                    lambda: row(build, desktop, session, layout, logs))


def main():
    # Ended from outside, it still stops what it started on the way out.
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, lambda number, _: sys.exit(128 + number))
    build_dir = os.path.abspath(sys.argv[1])
    build = BUILDS[sys.argv[2] if len(sys.argv) > 2 else "qt"](build_dir)
    only = sys.argv[3] if len(sys.argv) > 3 else ""
    layout = FormLayout(os.path.join(ROOT, "window", "Unit1.ui"))
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="tesm-desktop-run-") as folder:
        # The harness's own programs (the display, the window manager, the
        # AT-SPI bus, xdotool) and this process's own AT-SPI client keep
        # what they keep in the run's folder.
        harness_environment = private_environment(os.path.join(folder, "harness"))
        os.environ.clear()
        os.environ.update(harness_environment)
        logs = os.path.join(folder, "logs")
        os.mkdir(logs)
        failures = run_rows(build, only, layout, logs, build_dir)
    print("%s: %d failed, %.0f s" % (build.name, failures, time.monotonic() - started))
    return 1 if failures else 0


def run_rows(build, only, layout, logs, build_dir):
    """Runs the rows whose names hold `only`; returns how many failed."""
    failures = 0
    with VirtualDesktop(logs, build.display()) as desktop:
        session = XSession(desktop.display, desktop.environment())
        print("     on display %s" % desktop.display)
        try:
            for number, (name, row, needs_root) in enumerate(ROWS, start=1):
                if only not in name:
                    continue
                if needs_root and os.geteuid() != 0:
                    print("skip %s: mounting a small tmpfs needs root" % name)
                    continue
                if not run_row(number, name, row, build, desktop, session, layout, build_dir):
                    failures += 1
            setting_rows = QT_SETTING_ROWS if build.name == "qt" else []
            for number, (name, row) in enumerate(setting_rows, start=len(ROWS) + 1):
                if only in name and not run_setting_row(number, name, row, build, desktop,
                                                        session, layout, build_dir, logs):
                    failures += 1
        finally:
            session.close()
    return failures


if __name__ == "__main__":
    sys.exit(main())
