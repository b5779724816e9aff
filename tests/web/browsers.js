// The two browsers the page is tested in, Debian's own, started by
// puppeteer-core without downloading any: Chromium through the DevTools
// protocol, Firefox ESR through WebDriver BiDi. Each is given a folder of
// its own: a fresh profile in it, and its home there too (HOME and the XDG
// base folders), so that it reads nothing of the caller's home and writes
// nothing into it, and it asks no host for anything of its own. Firefox
// saves its downloads in `downloads`, by default the folder's "downloads"
// (Chromium is told through its protocol). Given `fontFolders`, it sees
// the faces of those folders alone (a fontconfig of its own).
"use strict";

const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM_FLAGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps",
    "--disable-features=Translate,MediaRouter", "--no-default-browser-check"];

// The browser's environment: the caller's, with a home inside `folder` and
// without the caller's desktop session (its display and its message bus,
// whose services would write into the caller's home).
function environment(folder) {
    const home = path.join(folder, "home");
    const folders = {
        HOME: home,
        XDG_CONFIG_HOME: path.join(home, ".config"),
        XDG_DATA_HOME: path.join(home, ".local", "share"),
        XDG_CACHE_HOME: path.join(home, ".cache"),
        XDG_STATE_HOME: path.join(home, ".local", "state"),
        XDG_RUNTIME_DIR: path.join(home, "runtime"),
    };
    for (const made of Object.values(folders)) {
        fs.mkdirSync(made, { recursive: true });
    }
    fs.chmodSync(folders.XDG_RUNTIME_DIR, 0o700);
    const env = { ...process.env, ...folders };
    for (const session of ["DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"]) {
        delete env[session];
    }
    return env;
}

// A fontconfig that knows the faces of `fontFolders` alone, its cache in
// `folder`; its file's path.
function fontConfig(folder, fontFolders) {
    const file = path.join(folder, "fonts.conf");
    const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
    fs.writeFileSync(file, ['<?xml version="1.0"?>', '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">',
        "<fontconfig>", ...fontFolders.map((dir) => `<dir>${escape(dir)}</dir>`),
        `<cachedir>${escape(path.join(folder, "fontconfig-cache"))}</cachedir>`, "</fontconfig>", ""].join("\n"));
    return file;
}

async function launch(name, browserFolder, { deviceScaleFactor = 1, downloads, fontFolders } = {}) {
    // The browsers take a home only as a full path.
    const folder = path.resolve(browserFolder);
    const profileDir = path.join(folder, "profile");
    for (const fresh of [profileDir, path.join(folder, "home")]) {
        fs.rmSync(fresh, { recursive: true, force: true });
    }
    fs.mkdirSync(profileDir, { recursive: true });
    const env = environment(folder);
    if (fontFolders) {
        env.FONTCONFIG_FILE = fontConfig(folder, fontFolders);
    }
    const viewport = { width: 640, height: 400, deviceScaleFactor };
    if (name === "chromium") {
        // The sandbox needs a user other than root.
        const sandbox = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
        return puppeteer.launch({
            executablePath: "/usr/bin/chromium",
            headless: true,
            args: [...CHROMIUM_FLAGS, ...sandbox, "--user-data-dir=" + profileDir],
            defaultViewport: viewport,
            env,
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
            env,
            extraPrefsFirefox: {
                // Downloads go to the test's folder without a question.
                "browser.download.folderList": 2,
                "browser.download.dir": downloads || path.join(folder, "downloads"),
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
