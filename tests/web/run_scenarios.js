// Runs the scenario table in Debian's Chromium and Firefox ESR: each row
// in a fresh browser with a fresh profile, its page opened from disk
// (file://), its downloads in a folder of its own. A row that uses the
// browser's own save dialog gets the page from a static server on the
// loopback address instead, whose origin has a private file system for
// the chosen file. The page may ask no other host for anything.
// Usage: node run_scenarios.js PAGE WORK_DIR [ROW_SUBSTRING]
"use strict";

const fs = require("fs");
const path = require("path");
const url = require("url");
const { launch } = require("./browsers");
const { Person } = require("./person");
const { ROWS } = require("./scenarios");
const { serve, stop, isServed } = require("./static_server");

// The browser's save dialog, as a person answers it: the name "picked.wav"
// in the origin's private file system; the options it was opened with are
// kept for the row.
function answerSaveDialog() {
    window.pickerCalls = [];
    window.showSaveFilePicker = async (options) => {
        window.pickerCalls.push(options);
        return (await navigator.storage.getDirectory()).getFileHandle("picked.wav", { create: true });
    };
}

async function runRow(browserName, [name, , row, beforePage, browserOptions], pageFile, server, work, number) {
    const folder = path.join(work, `${browserName}-row${String(number).padStart(2, "0")}`);
    fs.rmSync(folder, { recursive: true, force: true });
    const downloads = path.join(folder, "downloads");
    fs.mkdirSync(downloads, { recursive: true });
    const browser = await launch(browserName, folder, { downloads, ...browserOptions });
    const started = Date.now();
    const elsewhere = [];
    let page;
    try {
        page = await browser.newPage();
        const usesPicker = name.includes("browser's save dialog");
        if (browserName === "chromium") {
            const session = await browser.target().createCDPSession();
            await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
            // Without the browser's save dialog the page asks for the name
            // itself, as in Firefox.
            await page.evaluateOnNewDocument(usesPicker ? answerSaveDialog
                : () => { delete window.showSaveFilePicker; });
        }
        if (beforePage) {
            await page.evaluateOnNewDocument(beforePage);
        }
        page.on("request", (request) => {
            if (!/^(file|data|blob):/.test(request.url()) && !isServed(request.url())) {
                elsewhere.push(request.url());
            }
        });
        const address = usesPicker ? server.address : url.pathToFileURL(pageFile).href;
        const person = new Person(browserName, page, address, downloads);
        await person.open();
        await row(person);
        if (elsewhere.length) {
            throw new Error("the page asked another host: " + elsewhere.join(" "));
        }
        console.log(`ok   ${browserName}: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
        return true;
    } catch (failure) {
        const shot = path.join(folder, "failure.png");
        let saved = false;
        try {
            await page.screenshot({ path: shot });
            saved = true;
        } catch {
            // no picture of a page that is gone
        }
        console.log(`FAIL ${browserName}: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s): `
            + `${failure.stack || failure}\n     screenshot: ${saved ? shot : "none"}`);
        return false;
    } finally {
        await browser.close();
    }
}

async function main([pageFile, work, only = ""]) {
    if (!pageFile || !work) {
        throw new Error("usage: node run_scenarios.js PAGE WORK_DIR [ROW_SUBSTRING]");
    }
    const server = await serve({ "/tesmweb.html": pageFile });
    server.address = `${server.origin}/tesmweb.html`;
    let failed = 0;
    let number = 0;
    try {
        for (const entry of ROWS) {
            number += 1;
            if (!entry[0].includes(only)) {
                continue;
            }
            for (const browserName of entry[1]) {
                if (!await runRow(browserName, entry, pageFile, server, work, number)) {
                    failed += 1;
                }
            }
        }
    } finally {
        await stop(server);
    }
    if (failed) {
        console.log(`${failed} row(s) failed`);
        process.exitCode = 1;
    }
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exitCode = 1;
});
