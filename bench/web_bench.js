// Times one creation of 3600 seconds at 48000 Hz, 16-bit stereo in the
// page, in headless Chromium, from the press of the make button to the
// file handed to the browser, set up with the page's own controls. The
// save goes the page's two ways in turn: the browser's save dialog (its
// file in the origin's private file system, written through the File
// System Access API) and the download (a Blob of the bytes, handed over
// when the link is clicked). Prints one line per way:
//   WAY SECONDS BYTES TAB_PEAK_KIB BROWSER_PEAK_KIB YIELDS
// the tab's and the browser process's peak resident memory (VmHWM) over
// that way's creation, and the number of times the pump yielded.
// Usage: node web_bench.js PAGE PROFILE_DIR
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const { launch } = require("../tests/web/browsers");
const { peakKib, processesOf } = require("../tests/web/browser_memory");

// The renderer processes that the browser started.
function renderers(browserPid) {
    return processesOf(browserPid).filter((pid) => {
        try {
            return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
        } catch {
            return false;
        }
    });
}

// Stands in for the person at the browser's save dialog, and counts the
// pump's yields (each a message on a channel).
function instrument(picker) {
    window.benchYields = 0;
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...message) {
        window.benchYields += 1;
        return post.apply(this, message);
    };
    if (picker) {
        window.showSaveFilePicker = async () =>
            (await navigator.storage.getDirectory()).getFileHandle("bench.wav", { create: true });
    } else {
        delete window.showSaveFilePicker;
    }
    // The download is handed over when its link is clicked.
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
        window.benchHandedOver = performance.now();
        return click.call(this);
    };
}

async function creation(browser, address, picker, measure) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(instrument, picker);
    await page.goto(address);
    await page.waitForSelector("html[data-ready=true]");
    await page.click("#Bit_16RB input");
    await page.click("#Type_stereoRB input");
    await page.click("#HzCB > button");
    await page.click("#HzCB-8");
    await page.click("#SecEdit", { count: 3 });
    await page.keyboard.type("3600");
    await page.keyboard.press("Enter");
    const started = await page.evaluate(() => {
        window.benchYields = 0;
        return performance.now();
    });
    await page.click("#MakeButton");
    if (!picker) {
        await page.waitForSelector("dialog.save-dialog[open]");
        await page.keyboard.type("bench");
        await page.keyboard.press("Enter");
    }
    // The end message shows once the save has returned.
    await page.waitForSelector("dialog.box-message[open]", { timeout: 300000 });
    const result = await page.evaluate(async (usesPicker) => {
        const ended = performance.now();
        const text = document.querySelector("dialog.box-message .box-text").textContent;
        const bytes = usesPicker ? (await (await (await navigator.storage.getDirectory())
            .getFileHandle("bench.wav")).getFile()).size : Number(document.getElementById("SizeLabel")
            .textContent.split(" ")[0]);
        return { text, ended: window.benchHandedOver || ended, bytes, yields: window.benchYields };
    }, picker);
    if (result.text !== "作成終了しました。") {
        throw new Error("the creation ended with " + result.text);
    }
    await page.keyboard.press("Enter");
    const peaks = measure();
    await page.close();
    return { seconds: (result.ended - started) / 1000, bytes: result.bytes, yields: result.yields, ...peaks };
}

// The downloaded file's size once the browser has written all of it.
async function downloadedSize(file) {
    for (let waited = 0; waited < 120000; waited += 100) {
        if (fs.existsSync(file) && !fs.existsSync(file + ".crdownload")) {
            return fs.statSync(file).size;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return 0;
}

async function main([pageFile, profile]) {
    const server = http.createServer((request, response) => {
        response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
        response.end(fs.readFileSync(pageFile));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const address = `http://127.0.0.1:${server.address().port}/tesmweb.html`;
    try {
        for (const picker of [true, false]) {
            const folder = path.join(profile, picker ? "picker" : "download");
            fs.rmSync(folder, { recursive: true, force: true });
            const downloads = path.join(folder, "downloads");
            fs.mkdirSync(downloads, { recursive: true });
            const browser = await launch("chromium", folder);
            try {
                const session = await browser.target().createCDPSession();
                await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
                const pid = browser.process().pid;
                const measure = () => ({ tab: Math.max(...renderers(pid).map(peakKib)), whole: peakKib(pid) });
                const { seconds, bytes, yields, tab, whole } = await creation(browser, address, picker, measure);
                const file = path.join(downloads, "bench.wav");
                const size = picker ? bytes : await downloadedSize(file);
                console.log(`${picker ? "dialog" : "download"} ${seconds.toFixed(3)} ${size} ${tab} ${whole} ${yields}`);
            } finally {
                await browser.close();
                fs.rmSync(folder, { recursive: true, force: true });
            }
        }
    } finally {
        server.close();
    }
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exitCode = 1;
});
