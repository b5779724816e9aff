"""The window as a screen reader and other assistive software meet it: a
private D-Bus session with the AT-SPI bus on the test display, accessibility
switched on as a screen reader switches it on, and the program read and
driven through AT-SPI alone (pyatspi), as such software drives it."""

import atexit
import os
import subprocess
import time

from program_run import WINDOW_TIMEOUT, ProgramRun, check
from scenarios import Person
from virtual_desktop import stop_process, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# An AT-SPI call that makes the program open a modal window is answered
# only when that window closes: such calls wait this long, then go on.
MODAL_CALL_MILLISECONDS = 300
CALL_MILLISECONDS = 5000


class AccessibilityBus:
    """A D-Bus session of its own with the AT-SPI bus launched on it; this
    process's AT-SPI client (pyatspi, loaded here) speaks on it. pyatspi
    stays on the bus it first found, so the first bus serves every row
    that asks for one, and both are stopped by process id when the
    harness ends."""

    _running = None

    def __init__(self, log_folder, desktop):
        self.log_folder = log_folder
        self.desktop = desktop
        self.address = None
        self._processes = []
        self.atspi = None

    def __enter__(self):
        running = AccessibilityBus._running
        if running is not None:
            self.address, self.atspi = running.address, running.atspi
            self._atspi_timeout = running._atspi_timeout
            return self
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        AccessibilityBus._running = self
        atexit.register(self.close)
        return self

    def __exit__(self, *_):
        pass  # it serves the next row too

    def close(self):
        for process in reversed(self._processes):
            stop_process(process)
        self._processes.clear()

    def _start(self):
        log = open(os.path.join(self.log_folder, "dbus.log"), "ab")
        session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL,
                                   env=self.desktop.environment())
        self._processes.append(session)
        self.address = session.stdout.readline().decode().strip()
        check(self.address, "the D-Bus session did not start")
        env = self.desktop.environment()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self._processes.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                                stdout=log, stderr=log, stdin=subprocess.DEVNULL))
        log.close()
        # What a screen reader does when it starts: the toolkits' bridges
        # then serve the bus.
        check(wait_for(lambda: self._switch_on(env), WINDOW_TIMEOUT, step=0.2),
              "the AT-SPI bus did not come up")
        # Loaded only now: the client finds its bus from the session's address.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi
        from gi.repository import Atspi
        self.atspi = pyatspi
        self._atspi_timeout = Atspi.set_timeout
        self._atspi_timeout(CALL_MILLISECONDS, WINDOW_TIMEOUT * 1000)

    @staticmethod
    def _switch_on(env):
        return subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:IsEnabled", "variant:boolean:true"],
            env=env, capture_output=True, timeout=10).returncode == 0

    def serving(self, build):
        """The build, started on this session."""
        return _OnTheBus(build, self.address)

    # Reading.

    def application(self, name, process=None):
        """The application of that name (and, if given, process id) once it
        is on the bus."""
        def found():
            desktop = self.atspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.name == name and (
                        process is None or child.get_process_id() == process):
                    return child
            return None
        application = wait_for(found, WINDOW_TIMEOUT, step=0.2)
        check(application is not None, "no application \"%s\" on the AT-SPI bus" % name)
        return application

    def find(self, root, role=None, name=None, timeout=WINDOW_TIMEOUT):
        """The first object below `root` of that role and name (either
        may be left open), once it shows."""
        def search(node):
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                if (role is None or child.getRoleName() == role) and (name is None
                                                                      or child.name == name):
                    return child
                hit = search(child)
                if hit is not None:
                    return hit
            return None
        found = wait_for(lambda: search(root), timeout, step=0.2)
        check(found is not None, "no %s \"%s\" through AT-SPI" % (role, name))
        return found

    def labels(self, accessible):
        """The names of the objects that label it."""
        return [relation.getTarget(index).name for relation in accessible.getRelationSet()
                if relation.getRelationType() == self.atspi.RELATION_LABELLED_BY
                for index in range(relation.getNTargets())]

    # Acting.

    def act(self, accessible, action, opens_modal=False):
        """Does the object's named action; one that opens a modal window is
        not waited for."""
        actions = accessible.queryAction()
        names = [actions.getName(index) for index in range(actions.nActions)]
        check(action in names, "%s \"%s\" offers %r, not %s" % (
            accessible.getRoleName(), accessible.name, names, action))
        if not opens_modal:
            actions.doAction(names.index(action))
            return
        self._atspi_timeout(MODAL_CALL_MILLISECONDS, WINDOW_TIMEOUT * 1000)
        try:
            actions.doAction(names.index(action))
        except Exception:  # the reply comes when the modal window closes
            pass
        finally:
            self._atspi_timeout(CALL_MILLISECONDS, WINDOW_TIMEOUT * 1000)

    def set_text(self, accessible, text):
        check(accessible.queryEditableText().setTextContents(text),
              "the text of \"%s\" could not be set" % accessible.name)

    # Listening.

    def events(self, kind, describe=None):
        """Collects the events of that kind, as a screen reader receives
        them, each as `describe` gives it: by default its source's role and
        name and its detail1."""
        return _Events(self.atspi, kind, describe or _source_and_detail)


def _source_and_detail(event):
    return event.source.getRoleName(), event.source.name, event.detail1


class _Events:
    def __init__(self, pyatspi, kind, describe):
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self._pyatspi = pyatspi
        self._kind = kind
        self._describe = describe
        self.seen = []
        pyatspi.Registry.registerEventListener(self._heard, kind)

    def _heard(self, event):
        try:
            described = self._describe(event)
        except Exception:  # its source has gone (a closed dialog's): nothing to hear
            return
        if described is not None:
            self.seen.append(described)

    def wait_until(self, condition, what, timeout=WINDOW_TIMEOUT):
        """Until what was heard meets `condition`."""
        deadline = time.monotonic() + timeout
        while not condition(self.seen) and time.monotonic() < deadline:
            while self._context.iteration(False):
                pass
            time.sleep(0.02)
        check(condition(self.seen), "no %s %s; heard %r" % (self._kind, what, self.seen))

    def wait_for(self, wanted, timeout=WINDOW_TIMEOUT):
        """Until an event is `wanted`."""
        self.wait_until(lambda seen: wanted in seen, repr(wanted), timeout)

    def close(self):
        self._pyatspi.Registry.deregisterEventListener(self._heard, self._kind)


class _OnTheBus:
    """A build whose program starts on the accessibility session."""

    def __init__(self, build, address):
        self._build = build
        self._address = address

    def __getattr__(self, name):
        return getattr(self._build, name)

    def environment(self, desktop_environment):
        env = self._build.environment(desktop_environment)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._address
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return env


def made_through_the_accessibility_interface(build, desktop, session, layout, logs):
    """What a screen reader says of the controls, and a file made through
    AT-SPI alone: its format the one the window then shows."""
    with AccessibilityBus(logs, desktop) as bus, \
            ProgramRun(bus.serving(build), desktop, session, layout) as run:
        run.wait_for_main()
        person = Person(run)
        program = bus.application(os.path.basename(build.executable))
        window = bus.find(program, name="Tesmeno")
        field = bus.find(window, "text", "秒")
        stereo = bus.find(window, "radio button", "ステレオ")
        check(stereo.parent.getRoleName() == "panel",
              "the channel buttons lie in a %s, which screen readers take for a window"
              % stereo.parent.getRoleName())
        rates = bus.find(window, "combo box")
        check("PCM" in bus.labels(rates), "the rate list is labelled by %r" % bus.labels(rates))

        # The size is heard after a format change and after Enter in the
        # field: a screen reader speaks a notification that shows.
        shown = bus.events("object:state-changed:showing")
        try:
            bus.act(bus.find(window, "radio button", "１６ビット"), "Toggle")
            shown.wait_for(("notification", "960044 Byte", 1))
            bus.act(stereo, "Toggle")
            bus.act(bus.find(rates, "list item", "44,100 kHz"), "Toggle")
            bus.set_text(field, "2")
            bus.act(field, "SetFocus")
            person.session.keys("Return")
            shown.wait_for(("notification", "352844 Byte", 1))
        finally:
            shown.close()

        bus.act(bus.find(window, "push button", "作\u3000成"), "Press", opens_modal=True)
        dialog = bus.find(program, name=build.dialog_title)
        bus.set_text(bus.find(dialog, "text", "File name:"), run.path("accessible"))
        bus.act(bus.find(dialog, "push button", "Save"), "Press", opens_modal=True)
        end = bus.find(program, name=build.box_title)
        shown_end = run.wait_for_window(build.box_title)
        bus.act(bus.find(end, "push button", "OK"), "Press")
        # While the box is open the window is blocked and refuses to close.
        run.wait_until_gone(shown_end)
        check(wait_for(lambda: os.path.isfile(run.path("accessible.wav")), WINDOW_TIMEOUT),
              "no file was made; the folder holds %r" % run.files())
        person.expect_file("accessible.wav", 2, rate=44100, bits=16, channels=2)
        person.close_window()
        check(run.wait_for_exit() == 0, "the program ended with status %r"
              % run.process.returncode)
