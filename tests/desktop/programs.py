"""The builds the scenarios run against. Each says how it is started, on
which display, how a path is typed into its save dialog, the titles its
windows carry and how long a creation runs that the person acts during; the
scenarios expect the same of every build. Named on the command line of
desktop_test.py."""

import os


class QtBuild:
    """tesmwin built on Qt 6, on the xcb platform, on a display of its own."""

    name = "qt"
    box_title = "tesmwin"  # the application's name
    question_title = "確認"
    dialog_title = "Save As"
    # Seconds at 8000 bytes a second: about a second or two of work and
    # 2 GB of memory, long enough to be seen running, then pressed or
    # closed while it runs.
    long_creation = 250000

    def __init__(self, build_dir):
        self.executable = os.path.join(build_dir, "window", "tesmwin")
        # The page, which tests/desktop/run.sh builds beside the window.
        self.page = os.path.join(build_dir, "page", "tesmweb.html")

    @staticmethod
    def display():
        """None: the harness starts a display of its own."""
        return None

    def command(self):
        return [self.executable]

    def environment(self, desktop_environment):
        env = dict(desktop_environment)
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("WAYLAND_DISPLAY", None)
        # Qt's own texts, the dialog's title among them, follow the
        # language: English, whatever the desktop's.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        env["LANG"] = "C.UTF-8"
        return env

    @staticmethod
    def typed_path(path):
        return path


class WineBuild(QtBuild):
    """tesmwin.exe under wine, run by scripts/windows-test.sh: in its wine
    prefix (WINEPREFIX), with its wine server, on its display (DISPLAY),
    where wine's own windows, explorer.exe among them, already live. The
    box titles are the program's own, the dialog's wine's; the same as Qt's."""

    name = "wine"
    # The 32-bit window under wine holds about 1.96 GB at most (README.md),
    # not the Qt build's 2 GB; 480 MB fit, and wine's slower event pump makes
    # them last about five seconds.
    long_creation = 60000

    def __init__(self, build_dir):
        super().__init__(build_dir)
        self.executable = os.path.join(build_dir, "window", "tesmwin.exe")

    @staticmethod
    def display():
        return os.environ["DISPLAY"]

    def command(self):
        return ["wine", self.executable]

    def environment(self, desktop_environment):
        return dict(desktop_environment)

    @staticmethod
    def typed_path(path):
        # Wine shows the Unix root as drive Z:.
        return "Z:" + path.replace("/", "\\")


BUILDS = {"qt": QtBuild, "wine": WineBuild}
