"""A private X display with a window manager: Xvfb on a free display number
and openbox on it, both stopped by process id when the desktop is closed.
Or a display that the caller started with its window manager, taken as it is
and left running."""

import os
import signal
import subprocess
import time

DISPLAY_NUMBERS = range(50, 70)
SCREEN = (1024, 768)


def wait_for(condition, timeout, step=0.02):
    """Polls `condition` until it gives a true value or `timeout` seconds
    have passed; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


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


class VirtualDesktop:
    def __init__(self, log_folder, display=None):
        """With `display`, the desktop is that display, whose window manager
        the caller started."""
        self.log_folder = log_folder
        self.display = display
        self._processes = []

    def __enter__(self):
        if self.display is None:
            self._start_server()
            self._start(["openbox", "--sm-disable"], "openbox.log")
        # Generous: on a new machine openbox's first start also fills the
        # font cache, which takes long on a busy small machine.
        if not wait_for(self._window_manager_ready, 60):
            self.close()
            raise RuntimeError("no window manager manages the display " + self.display)
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        for process in reversed(self._processes):
            stop_process(process)
        self._processes.clear()

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def screenshot(self, path):
        """Saves the whole screen as a PNG; returns whether it worked."""
        result = subprocess.run(["import", "-display", self.display, "-window", "root", path],
                                capture_output=True, timeout=30)
        return result.returncode == 0

    def _start(self, command, log_name):
        log = open(os.path.join(self.log_folder, log_name), "ab")
        process = subprocess.Popen(command, env=self.environment(), stdout=log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        self._processes.append(process)
        return process

    def _start_server(self):
        # The lock file tells a number in use; two harnesses racing for the
        # same free number are told apart by Xvfb itself failing to start.
        for number in DISPLAY_NUMBERS:
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            self.display = ":%d" % number
            server = self._start(["Xvfb", self.display, "-screen", "0", "%dx%dx24" % SCREEN,
                                  "-nolisten", "tcp"], "xvfb.log")
            if wait_for(lambda: server.poll() is not None or self._server_answers(), 30):
                if server.poll() is None:
                    return
            self._processes.remove(server)
            stop_process(server)
        raise RuntimeError("no free display number in :%d-:%d"
                           % (DISPLAY_NUMBERS[0], DISPLAY_NUMBERS[-1]))

    def _server_answers(self):
        return subprocess.run(["xdpyinfo", "-display", self.display], capture_output=True,
                              timeout=10).returncode == 0

    def _window_manager_ready(self):
        # openbox announces itself on the root window once it manages it.
        result = subprocess.run(["xprop", "-display", self.display, "-root",
                                 "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
                                timeout=10)
        return "window id" in result.stdout
