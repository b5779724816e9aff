// The two browsers the page is tested in, Debian's own, started by
// puppeteer-core without downloading any: Chromium through the DevTools
// protocol, Firefox ESR through WebDriver BiDi. Each gets a fresh profile
// in `profileDir` and asks no host for anything of its own; Firefox saves
// its downloads in `downloads` (Chromium is told through its protocol).
"use strict";

const fs = require("fs");
const puppeteer = require("puppeteer-core");

const CHROMIUM_FLAGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps",
    "--disable-features=Translate,MediaRouter", "--no-default-browser-check"];

async function launch(name, profileDir, { deviceScaleFactor = 1, downloads = profileDir } = {}) {
    fs.mkdirSync(profileDir, { recursive: true });
    const viewport = { width: 640, height: 400, deviceScaleFactor };
    if (name === "chromium") {
        // The sandbox needs a user other than root.
        const sandbox = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
        return puppeteer.launch({
            executablePath: "/usr/bin/chromium",
            headless: true,
            args: [...CHROMIUM_FLAGS, ...sandbox, "--user-data-dir=" + profileDir],
            defaultViewport: viewport,
        });
    }
    if (name === "firefox") {
        return puppeteer.launch({
            browser: "firefox",
            executablePath: "/usr/bin/firefox-esr",
            protocol: "webDriverBiDi",
            headless: true,
            userDataDir: profileDir,
            defaultViewport: viewport,
            extraPrefsFirefox: {
                // Downloads go to the test's folder without a question.
                "browser.download.folderList": 2,
                "browser.download.dir": downloads,
                "browser.download.useDownloadDir": true,
                "browser.download.always_ask_before_handling_new_types": false,
                "browser.download.start_downloads_in_tmp_dir": false,
                "browser.helperApps.neverAsk.saveToDisk": "audio/wav",
                "browser.download.alwaysOpenPanel": false,
                "browser.download.manager.showWhenStarting": false,
                "network.dns.disableIPv6": true,
            },
        });
    }
    throw new Error("no browser named " + name);
}

module.exports = { launch };
