"""The window as a blind person hears it: Orca, the screen reader, on the
accessibility session, its speech read from its debug log (no speech engine
is needed), and what it reads from (the text's attribute runs, the size's
announcements) checked through AT-SPI as well."""

import os
import pty
import re
import shutil
import subprocess
import tempfile
import termios
import threading
import time

from accessibility import AccessibilityBus
from private_environment import private_environment
from program_run import WINDOW_TIMEOUT, CheckFailed, ProgramRun, check
from scenarios import Person
from virtual_desktop import stop_process, wait_for

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{")
NOTIFICATION_SHOWS = "object:state-changed:showing"
# How long Orca is given to say more than what was awaited: only a check
# that something is not said waits it out.
SETTLE_SECONDS = 1


class Orca:
    """Orca in a folder of its own (its home, its XDG folders) on the
    session's bus, stopped by process id, its folder removed, on the way out.
    Its debug log goes to a terminal of the harness's own, to which Python
    writes line by line (to a file it would write in blocks): what it says is
    read as it says it, and copied to the logs folder."""

    def __init__(self, log_folder, desktop, bus):
        self.debug_log = os.path.join(log_folder, "orca-debug.log")
        self.folder = tempfile.mkdtemp(prefix="tesm-orca-")
        env = private_environment(self.folder, desktop.environment())
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        env.pop("AT_SPI_BUS_ADDRESS", None)
        self._utterances = []
        self._lock = threading.Lock()
        self._terminal, self._writer = pty.openpty()
        # Lines as written: no echo, no carriage return added.
        modes = termios.tcgetattr(self._writer)
        modes[1] &= ~termios.OPOST
        modes[3] &= ~termios.ECHO
        termios.tcsetattr(self._writer, termios.TCSANOW, modes)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        log = open(os.path.join(log_folder, "orca.log"), "ab")
        self._process = subprocess.Popen(
            ["orca", "--replace", "--debug-file=" + os.ttyname(self._writer)], env=env,
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()

    def __enter__(self):
        self.wait_until_said(lambda said: said, "anything: it did not start")
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        stop_process(self._process)
        if self._writer is not None:
            os.close(self._writer)  # the reader then reads to the end
            self._writer = None
            self._reader.join(5)
        shutil.rmtree(self.folder, ignore_errors=True)

    def spoken(self):
        """What it has said so far, utterance by utterance."""
        with self._lock:
            return list(self._utterances)

    def wait_until_said(self, condition, what):
        """Waits until what it has said meets `condition`."""
        if not wait_for(lambda: condition(self.spoken()), WINDOW_TIMEOUT, step=0.05):
            raise CheckFailed("Orca did not say %s; it said %r" % (what, self.spoken()))

    def said(self):
        """Ends it, once anything it would say more has had time to come,
        and returns what it said."""
        time.sleep(SETTLE_SECONDS)
        self.close()
        return self.spoken()

    def _read(self):
        pending = b""
        with open(self.debug_log, "wb") as copy:
            while True:
                try:
                    chunk = os.read(self._terminal, 65536)
                except OSError:  # every writer has closed the terminal
                    break
                if not chunk:
                    break
                copy.write(chunk)
                *lines, pending = (pending + chunk).split(b"\n")
                for line in lines:
                    match = SPOKEN.search(line.decode("utf-8", "replace"))
                    if match:
                        with self._lock:
                            self._utterances.append(match.group(1))
        os.close(self._terminal)


def spoken_whole(utterances, value):
    """Orca's line for the focused field, "60 selected.", holds the selected
    value whole, never without its last character."""
    return value + " selected." in utterances and value[:-1] + " selected." not in utterances


def after(utterances, first):
    """The utterances after the first `first`, or none when it was not said."""
    return utterances[utterances.index(first) + 1:] if first in utterances else []


def heard_by_a_screen_reader(build, desktop, session, layout, logs):
    """The seconds field and the dialog's name field are spoken whole, and
    the size is announced once each time it changes, never when it stays."""
    with AccessibilityBus(logs, desktop) as bus, \
            ProgramRun(bus.serving(build), desktop, session, layout) as run:
        run.wait_for_main()
        person = Person(run)
        program = bus.application(os.path.basename(build.executable))
        window = bus.find(program, name="Tesmeno")
        field = bus.find(window, "text", "秒")
        # One attribute run over the whole text, from which Orca builds
        # the line it speaks.
        text = field.queryText()
        run_of_0 = tuple(text.getAttributeRun(0, False))
        check(run_of_0[1:] == (0, text.characterCount),
              "the field's text \"60\" has the attribute run %r" % (run_of_0,))

        focused = bus.events("object:state-changed:focused")
        shown = bus.events(NOTIFICATION_SHOWS)
        try:
            with Orca(logs, desktop, bus) as orca:
                # It reads the focused field as it starts. Back to the field
                # from the make button, each spoken before the next key:
                # Orca drops a focus that has moved on before it speaks it.
                orca.wait_until_said(lambda said: "60 selected." in said, "the field")
                session.keys("Tab")
                orca.wait_until_said(lambda said: "作\u3000成 push button." in said, "the button")
                session.keys("shift+Tab")
                orca.wait_until_said(lambda said: "60 selected." in after(said, "作\u3000成 push button."),
                                     "the field again")

                # Nothing that leaves the size as it is announces it: a Tab
                # out of the field, a press whose dialog is cancelled, a rate
                # typed digit by digit that is no item of the list.
                session.keys("Tab")
                person.run.press_make_button()
                person.answer(build.dialog_title, "Escape")
                run.click(layout.list_text("HzCB"))
                session.keys("End", "shift+Home")
                session.type_text("22050")
                # One change: one announcement.
                bus.act(bus.find(window, "radio button", "１６ビット"), "Toggle")
                shown.wait_for(("notification", "960044 Byte", 1))
                orca.wait_until_said(lambda said: any("960044 Byte" in u for u in said), "the size")
                time.sleep(SETTLE_SECONDS)  # any announcement after it would come meanwhile
                shown.wait_for(("notification", "960044 Byte", 1))
                announced = [event for event in shown.seen if event[0] == "notification"]
                check(announced == [("notification", "960044 Byte", 1)],
                      "the size was announced %r" % announced)

                said = orca.said()

            # The dialog's name field, opened on the name accepted last, as
            # Orca reads it when it starts there (typing the name would keep
            # it busy echoing keys).
            person.set_length("1")
            person.make("heard")
            person.expect_file("heard.wav", 1, bits=16)
            person.run.press_make_button()
            dialog = run.wait_for_window(build.dialog_title)
            name = bus.find(bus.find(program, name=build.dialog_title), "text", "File name:")
            name_text = name.queryText()
            run_of_0 = tuple(name_text.getAttributeRun(0, False))
            check(run_of_0[1:] == (0, name_text.characterCount),
                  "the name field's text has the attribute run %r" % (run_of_0,))
            with Orca(logs, desktop, bus) as orca:
                orca.wait_until_said(lambda said: "heard.wav selected." in said, "the name field")
                said_in_dialog = orca.said()
            session.keys("Escape")
            run.wait_until_gone(dialog)
        finally:
            focused.close()
            shown.close()
        # Orca reads the focused field as it starts and again when the
        # focus comes back to it; the size once.
        check(spoken_whole(said, "60"), "Orca did not say \"60 selected.\": %r" % said)
        back = after(said, "作\u3000成 push button.")
        check(spoken_whole(back, "60"), "back in the field, Orca said %r" % back)
        sizes = [utterance for utterance in said if "960044 Byte" in utterance]
        check(len(sizes) == 1, "Orca spoke the size %r: %r" % (sizes, said))
        check(spoken_whole(said_in_dialog, "heard.wav"), "in the dialog Orca said %r" % said_in_dialog)
        person.close_window()
        check(run.wait_for_exit() == 0, "the program ended with status %r"
              % run.process.returncode)
