"""The builds the scenarios run against. Each says how it is started, how a
path is typed into its save dialog, and the titles its windows carry; the
scenarios expect the same of every build. Another build (tesmwin.exe under
wine) is one more class with these members in BUILDS, named on the command
line of desktop_test.py."""

import os


class QtBuild:
    """tesmwin built on Qt 6, on the xcb platform."""

    name = "qt"
    box_title = "tesmwin"  # the application's name
    question_title = "確認"
    dialog_title = "Save As"

    def __init__(self, build_dir):
        self.executable = os.path.join(build_dir, "window", "tesmwin")

    def command(self):
        return [self.executable]

    def environment(self, desktop_environment):
        env = dict(desktop_environment)
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("WAYLAND_DISPLAY", None)
        return env

    @staticmethod
    def typed_path(path):
        return path


BUILDS = {"qt": QtBuild}
