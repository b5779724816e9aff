"""The page, tesmweb.html, opened from file:// as a person opens it, in
Debian's Chromium or Firefox ESR: headed on the test display, on the
accessibility session with accessibility on, a profile and home of the
run's own (nothing read from the caller's home, nothing written there), and
stopped by its process id however the run ends."""

import os
import tempfile

from private_environment import private_environment
from program_run import MAIN_TITLE, WINDOW_TIMEOUT, check
from virtual_desktop import StartedProgram, wait_for

# A browser asks no host for anything of its own: no updates, no sync, no
# first-run or welcome page (a second tab, a network error offline).
CHROMIUM_FLAGS = ["--no-first-run", "--no-default-browser-check", "--disable-gpu",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--disable-default-apps", "--password-store=basic",
                  "--disable-features=Translate,MediaRouter"]
FIREFOX_PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.firstRunURL": "",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.normandy.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}


class Chromium:
    name = "Chromium"
    application = "Chromium"  # its name on the AT-SPI bus
    title = MAIN_TITLE + " - Chromium"

    @staticmethod
    def command(profile, url):
        # The sandbox needs a user other than root. Chromium gives its pages'
        # trees to AT-SPI only when told to.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        return ["chromium", *CHROMIUM_FLAGS, *sandbox, "--force-renderer-accessibility",
                "--user-data-dir=" + profile, url]

    environment = {}


class Firefox:
    name = "Firefox ESR"
    application = "Firefox"
    title = MAIN_TITLE + " \u2014 Mozilla Firefox"

    @staticmethod
    def command(profile, url):
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            for name, value in FIREFOX_PREFERENCES.items():
                prefs.write('user_pref("%s", %s);\n' % (name, str(value).lower()
                                                        if isinstance(value, bool) else '"%s"' % value))
        return ["firefox-esr", "--no-remote", "--profile", profile, url]

    # Firefox serves AT-SPI when the desktop says that assistive software
    # runs.
    environment = {"GNOME_ACCESSIBILITY": "1"}


BROWSERS = [Chromium, Firefox]


class BrowserRun(StartedProgram):
    """One run of the browser on the page, on the bus's session."""

    def __init__(self, browser, page, bus, desktop, session):
        self.browser = browser
        self.bus = bus
        self.session = session
        self.folder = tempfile.mkdtemp(prefix="tesm-browser-")
        env = private_environment(self.folder, desktop.environment())
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update(browser.environment)
        profile = os.path.join(self.folder, "profile")
        os.mkdir(profile)
        self._start(browser.command(profile, "file://" + os.path.abspath(page)), self.folder, env,
                    "browser.log")
        self.window = None

    def document(self):
        """The page's document through AT-SPI, once its window shows with
        the focus (keys typed before would go nowhere, as for a person)."""
        self.window = wait_for(lambda: next((window for window, title in self.session.windows()
                                             if title == self.browser.title), None),
                               WINDOW_TIMEOUT)
        check(self.window is not None, "no window \"%s\" came; shown: %r"
              % (self.browser.title, self.session.titles()))
        check(wait_for(lambda: self.session.active_window() == self.window
                       and self.session.has_input_focus(self.window), WINDOW_TIMEOUT),
              "the window \"%s\" did not get the focus" % self.browser.title)
        application = self.bus.application(self.browser.application, self.process.pid)
        return self.bus.find(application, "document web", MAIN_TITLE)
