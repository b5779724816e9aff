"""A private X display with a window manager: Xvfb on a free display number
and openbox on it, started by scripts/virtual-display.sh and both stopped by
process id when the desktop is closed. Or a display that the caller started
with its window manager, taken as it is and left running."""

import os
import shutil
import signal
import subprocess
import time

DISPLAY_NUMBERS = range(50, 70)
SCREEN = (1024, 768)
VIRTUAL_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                               "scripts", "virtual-display.sh")


def wait_for(condition, timeout, step=0.02):
    """Polls `condition` until it gives a true value or `timeout` seconds
    have passed; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


def stop_pid(pid, timeout=5):
    """Ends a process started for this harness but not its child, by its id:
    TERM, then KILL."""
    def ended():
        # Gone, or a zombie that its new parent has yet to reap.
        try:
            with open("/proc/%d/stat" % pid) as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
        except FileNotFoundError:
            return True
    if ended():
        return
    os.kill(pid, signal.SIGTERM)
    if not wait_for(ended, timeout):
        os.kill(pid, signal.SIGKILL)
        wait_for(ended, timeout)


def stop_process(process, timeout=5):
    """Ends a process this harness started, by its id: TERM, then KILL."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class StartedProgram:
    """The base of a run of a program that the harness starts in a folder of
    its own, `self.folder`: its output goes to a log there, and leaving the
    `with` stops it and removes the folder."""

    def _start(self, command, cwd, env, log_name):
        self._log = open(os.path.join(self.folder, log_name), "wb")
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._log, stderr=subprocess.STDOUT)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop_process(self.process)
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class VirtualDesktop:
    def __init__(self, log_folder, display=None):
        """With `display`, the desktop is that display, whose window manager
        the caller started."""
        self.log_folder = log_folder
        self.display = display
        self._pids = []

    def __enter__(self):
        if self.display is None:
            self._start_display()
        elif not wait_for(self._window_manager_ready, 60):
            raise RuntimeError("no window manager manages the display " + self.display)
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        for pid in reversed(self._pids):
            stop_pid(pid)
        self._pids.clear()

    def environment(self):
        """The environment of a program on this desktop: this process's
        (whose home and XDG folders the harness made its own) on the
        display."""
        env = dict(os.environ)
        if self.display is not None:
            env["DISPLAY"] = self.display
        return env

    def screenshot(self, path):
        """Saves the whole screen as a PNG; returns whether it worked."""
        result = subprocess.run(["import", "-display", self.display, "-window", "root", path],
                                capture_output=True, timeout=30, env=self.environment())
        return result.returncode == 0

    def _start_display(self):
        # The script waits for the server and for openbox (generously: on a
        # new machine openbox's first start also fills the font cache).
        result = subprocess.run(
            ["bash", VIRTUAL_DISPLAY, "start", str(DISPLAY_NUMBERS[0]), str(DISPLAY_NUMBERS[-1]),
             "--screen", "%dx%dx24" % SCREEN, "--logs", self.log_folder], stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, timeout=300, env=self.environment())
        if result.returncode != 0:
            raise RuntimeError("no virtual display: " + result.stderr.strip())
        self.display, server, manager = result.stdout.split()
        self._pids = [int(server), int(manager)]

    def _window_manager_ready(self):
        # openbox announces itself on the root window once it manages it.
        result = subprocess.run(["xprop", "-display", self.display, "-root",
                                 "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
                                timeout=10, env=self.environment())
        return "window id" in result.stdout
