// The window's scenarios in the page: one row per behaviour a person can
// see, each run in the browsers it names with a fresh page. The files the
// page hands out are checked byte by byte against the silent WAVE file of
// their format and with libsndfile (tests/desktop/wave_files.py), the same
// expectations as for the desktop window's files. A row is its name, its
// browsers, its steps and, where it needs them, a function that runs in the
// page before the page's own scripts and the browser's options (browsers.js).
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { browserPeakBytes } = require("./browser_memory");
const url = require("url");
const { TIMEOUT } = require("./person");
const { serveFolder, stop } = require("./static_server");

const ROOT = path.resolve(__dirname, "..", "..");
const BOTH = ["chromium", "firefox"];

function check(condition, message) {
    if (!condition) {
        throw new Error(message);
    }
}

function expectFile(file, seconds, rate = 8000, bits = 8, channels = 1) {
    try {
        execFileSync("/usr/bin/python3", [path.join(ROOT, "tests/desktop/wave_files.py"), file,
            String(seconds), String(rate), String(bits), String(channels)], { stdio: "pipe" });
    } catch (failure) {
        throw new Error(String(failure.stderr || failure.message).trim());
    }
}

// 60 seconds of each rate of the list, 8-bit mono.
const RATES = [8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000];

async function expectSize(person, expected, what) {
    const shown = await person.sizeText();
    check(shown === expected, `${what}: the size label reads ${JSON.stringify(shown)}, not "${expected}"`);
}

// Nothing handed out and no box left open.
async function expectNoFile(person) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    check(person.files().length === 0, `files were handed out: ${person.files()}`);
}

// The browser keeps the creation in its pump until the row lets it go, as
// a browser too busy to run the page's next task would: the message the
// page posts to itself to yield while it shows the busy cursor is held.
// The clicks that come while one is held are counted.
function holdThePump() {
    const post = MessagePort.prototype.postMessage;
    const held = [];
    let holding = true;
    window.pumpHold = {
        held: () => held.length,
        clicks: 0,
        release: () => {
            holding = false;
            held.splice(0).forEach(([port, message]) => post.apply(port, message));
        },
    };
    MessagePort.prototype.postMessage = function (...message) {
        if (holding && document.documentElement.classList.contains("busy")) {
            held.push([this, message]);
        } else {
            post.apply(this, message);
        }
    };
    document.addEventListener("click", () => {
        if (held.length) {
            window.pumpHold.clicks += 1;
        }
    }, true);
}

// The page's own face, on a machine whose only faces are DejaVu's (a
// fontconfig of that folder alone): its name, once it has loaded, after a
// check that the browser has no other face for Japanese text (the probe
// measures otherwise in the browser's sans-serif face than in the page's).
const DEJAVU = "/usr/share/fonts/truetype/dejavu";

async function pageFace(person) {
    const { face, probe } = await person.page.evaluate(async () => {
        await document.fonts.ready;
        const loaded = [...document.fonts].filter((font) => font.status === "loaded");
        const family = loaded.length === 1 ? loaded[0].family.replace(/^"|"$/g, "") : null;
        const context = document.createElement("canvas").getContext("2d");
        const width = (font) => {
            context.font = font;
            return context.measureText("秒形式").width;
        };
        return { face: family, probe: [width(`16px "${family}"`), width("16px sans-serif")] };
    });
    check(face, "the page has no face of its own loaded");
    check(Math.abs(probe[0] - probe[1]) > 1, `the browser has a Japanese face: ${probe}`);
    return face;
}

// Every element shown inside `root` (a selector) that holds text is drawn
// in the page's face: its first face, its text as wide as in that face
// alone and, in Chromium, every glyph from that face (DevTools' platform
// fonts). Firefox shows no page which face drew a glyph; a glyph missing
// from the face fails the page's build (page_font.py).
async function expectDrawnInFace(person, root, face) {
    const texts = await person.page.evaluate((rootSelector, family) => {
        const context = document.createElement("canvas").getContext("2d");
        const found = [];
        for (const element of document.querySelector(rootSelector).querySelectorAll("*")) {
            const nodes = [...element.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE
                && node.textContent.trim());
            if (!nodes.length || !element.getClientRects().length) {
                continue;  // no text, or not shown
            }
            element.dataset.textHolder = "";
            const style = getComputedStyle(element);
            context.font = `${style.fontSize} "${family}"`;
            let drawn = 0;
            let inFace = 0;
            for (const node of nodes) {
                const range = document.createRange();
                range.selectNodeContents(node);
                drawn += range.getBoundingClientRect().width;
                inFace += context.measureText(node.textContent).width;
            }
            found.push({ text: nodes.map((node) => node.textContent).join(""), drawn, inFace,
                first: style.fontFamily.split(",")[0].trim().replace(/^"|"$/g, "") });
        }
        return found;
    }, root, face);
    check(texts.length > 0, `${root} holds no text`);
    for (const { text, drawn, inFace, first } of texts) {
        check(first === face, `${JSON.stringify(text)} is in the face ${first} first`);
        check(Math.abs(drawn - inFace) < 0.5, `${JSON.stringify(text)} is ${drawn} px wide, in ${face} ${inFace}`);
    }
    if (person.browserName === "chromium") {
        const session = await person.page.createCDPSession();
        await session.send("DOM.enable");
        await session.send("CSS.enable");
        const { root: documentNode } = await session.send("DOM.getDocument");
        const { nodeIds } = await session.send("DOM.querySelectorAll",
            { nodeId: documentNode.nodeId, selector: `${root} [data-text-holder]` });
        check(nodeIds.length === texts.length, `${nodeIds.length} of ${texts.length} texts found`);
        for (const [at, nodeId] of nodeIds.entries()) {
            const { fonts } = await session.send("CSS.getPlatformFontsForNode", { nodeId });
            check(fonts.length && fonts.every((font) => font.isCustomFont && font.familyName === face),
                `${JSON.stringify(texts[at].text)} is drawn in ${JSON.stringify(fonts)}`);
        }
        await session.detach();
    }
    await person.page.$$eval(`${root} [data-text-holder]`,
        (elements) => elements.forEach((element) => delete element.dataset.textHolder));
}

// The targets a finger meets (the elements of `selector`): each at least
// 24 × 24 CSS px, or one whose circle of 24 px about its middle meets no
// other target and no other such circle (WCAG 2.2, target size 2.5.8).
async function expectTouchTargets(person, selector, what) {
    const faults = await person.page.evaluate((wanted) => {
        const found = [];
        for (const part of wanted.split(",")) {
            if (!document.querySelector(part)) {
                found.push("no target " + part);
            }
        }
        const targets = [...document.querySelectorAll(wanted)].map((element) => {
            const box = element.getBoundingClientRect();
            return { box, small: box.width < 24 || box.height < 24,
                name: element.id || element.textContent.trim() || `${element.parentElement.id} ${element.tagName}`,
                x: box.left + box.width / 2, y: box.top + box.height / 2 };
        });
        for (const target of targets.filter((each) => each.small)) {
            for (const other of targets.filter((each) => each !== target)) {
                const dx = Math.max(other.box.left - target.x, 0, target.x - other.box.right);
                const dy = Math.max(other.box.top - target.y, 0, target.y - other.box.bottom);
                if (Math.hypot(dx, dy) < 12
                    || (other.small && Math.hypot(other.x - target.x, other.y - target.y) < 24)) {
                    found.push(`${target.name} (${target.box.width} × ${target.box.height}) beside ${other.name}`);
                }
            }
        }
        return found;
    }, selector);
    check(faults.length === 0, `${what}: ${faults.join(", ")}`);
}

// Where each control of the window stands, in parts of the window's width.
function controlPlaces(person) {
    return person.page.evaluate(() => {
        const window = document.querySelector(".window").getBoundingClientRect();
        return Object.fromEntries([...document.querySelectorAll(".surface [id]:not([role=option], [role=listbox])")]
            .map((element) => {
                const box = element.getBoundingClientRect();
                return [element.id, [box.left - window.left, box.top - window.top, box.width, box.height]
                    .map((length) => length / window.width)];
            }));
    });
}

// Is the element wholly within the viewport?
function inViewport(person, selector) {
    return person.page.$eval(selector, (element) => {
        const box = element.getBoundingClientRect();
        const { clientWidth, clientHeight } = document.documentElement;
        return box.left >= 0 && box.top >= 0 && box.right <= clientWidth && box.bottom <= clientHeight;
    });
}

// The browser keeps the save at its last step until the row lets it go, as
// a browser slow to read a large file back would: the page's read of the
// download's last byte waits. The cursor the browser shows is that of the
// element the pointer is over, where its events go (an inert element's go
// to what lies beneath).
function holdTheSave() {
    const read = Blob.prototype.arrayBuffer;
    let release;
    const released = new Promise((resolve) => {
        release = resolve;
    });
    window.saveHold = { held: false, release, cursor: "" };
    Blob.prototype.arrayBuffer = async function () {
        window.saveHold.held = true;
        await released;
        return read.call(this);
    };
    document.addEventListener("pointermove", (event) => {
        window.saveHold.cursor = getComputedStyle(event.target).cursor;
    }, true);
}

// The pointer comes from the page's corner: a move to where it already is
// moves nothing.
async function cursorOver(person, selector) {
    const box = await (await person.page.$(selector)).boundingBox();
    await person.page.mouse.move(1, 1);
    await person.page.evaluate(() => {
        window.saveHold.cursor = "";
    });
    await person.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await person.page.waitForFunction(() => window.saveHold.cursor !== "", { timeout: TIMEOUT });
    return person.page.evaluate(() => window.saveHold.cursor);
}

// An 8-bit file of 1.9 GB (19792 s at 48000 Hz stereo): its silence is no
// run of zeros, so every one of its pieces holds bytes.
const LARGE_SECONDS = 19792;
const LARGE_BYTES = 48000 * 2 * LARGE_SECONDS + 44;
const LARGE_WAIT = 300000;
// The copies of the file each browser may hold: the page's memory holds
// it once, and the download no second (Firefox's main process would take
// every byte of a Blob whose URL is made, whatever its parts; the page
// downloads a file of its private storage there). Beyond them, each
// browser's own processes.
const LARGE_COPIES = { chromium: 1, firefox: 1 };
const BROWSER_OWN_BYTES = 1.5 * 2 ** 30;

// The installed app: the archive built beside the page, unpacked into the
// row's folder and served from there on the loopback address, an origin
// the browsers hold secure, as over https.
function unpackApp(person) {
    const built = path.dirname(url.fileURLToPath(person.url));
    const archives = fs.readdirSync(built).filter((name) => /^tesmweb-.*\.zip$/.test(name));
    check(archives.length === 1, `beside the page lie the archives "${archives}", not one`);
    const app = path.join(path.dirname(person.folder), "app");
    execFileSync("/usr/bin/python3", ["-m", "zipfile", "-e", path.join(built, archives[0]), app]);
    return app;
}

async function openApp(person, server) {
    person.url = `${server.origin}/tesmweb/tesmweb.html`;
    await person.open();
    await person.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TIMEOUT });
}

const APP_ROWS = [
    ["the installed app: its worker keeps it, reloaded and used with the server stopped", BOTH,
        async (person) => {
            // From disk: no manifest, no worker, nothing in the console.
            const said = [];
            person.page.on("console", (message) => said.push(message.text()));
            await person.open();
            const fromDisk = await person.page.evaluate(() => ({ manifest: document.querySelector("link[rel=manifest]"),
                worker: navigator.serviceWorker ? navigator.serviceWorker.controller : null }));
            check(!fromDisk.manifest && !fromDisk.worker && !said.length,
                `from disk the page has ${JSON.stringify(fromDisk)} and says ${JSON.stringify(said)}`);
            const server = await serveFolder(unpackApp(person));
            try {
                await openApp(person, server);
                // Firefox ESR installs no web app: it has no such check.
                if (person.browserName === "chromium") {
                    const client = await person.page.createCDPSession();
                    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
                    check(installabilityErrors.length === 0,
                        "the browser would not install it: " + JSON.stringify(installabilityErrors));
                }
            } finally {
                await stop(server);
            }
            await openApp(person, server);
            await person.setLength("2");
            await person.make("offline");
            expectFile(await person.downloaded("offline.wav"), 2);
        }],
];

// The ways a browser refuses a download, as the page sees each.
const UNHELD_DOWNLOADS = [
    // A Blob too large for the browser reads as this one does.
    ["a Blob it cannot read", BOTH, () => {
        Blob.prototype.arrayBuffer = () => Promise.reject(new Error("the browser holds no such Blob"));
    }],
    // Firefox writes a download into the page's private storage first.
    ["no room in the page's storage", ["firefox"], () => {
        FileSystemWritableFileStream.prototype.write = () => Promise.reject(
            new DOMException("the storage is full", "QuotaExceededError"));
    }],
];

const ROWS = [
    ["the start: \"60\" selected in the focused field, 8-bit mono at 8,000 kHz, \"480044 Byte\"", BOTH,
        async (person) => {
            await expectSize(person, "480044 Byte", "at start");
            const state = await person.page.evaluate(() => ({
                focused: document.activeElement.id,
                selected: document.activeElement.value.slice(
                    document.activeElement.selectionStart, document.activeElement.selectionEnd),
                bit8: document.querySelector("#Bit_8RB input").checked,
                mono: document.querySelector("#Type_monoRB input").checked,
                rate: document.querySelector("#HzCB input").value,
                caption: document.getElementById("MakeButton").textContent,
                title: document.title,
            }));
            check(JSON.stringify(state) === JSON.stringify({ focused: "SecEdit", selected: "60",
                bit8: true, mono: true, rate: "8,000 kHz", caption: "作　成", title: "Tesmeno" }),
            "the start state is " + JSON.stringify(state));
        }],
    // The page's own face.
    ["a machine with no Japanese face: the captions, a box and the page's save dialog in the page's own face",
        BOTH, async (person) => {
            const face = await pageFace(person);
            await person.page.click("#HzCB > button");  // the rate list's items too
            await person.page.waitForSelector("#HzCB-list:not([hidden])");
            await expectDrawnInFace(person, ".window", face);
            await person.page.keyboard.press("Escape");
            await person.setLength("abc", { enter: true });
            await person.boxText();
            await expectDrawnInFace(person, "dialog.box-message[open]", face);
            await person.answerBox("不正な値です｡");
            await person.pressMake();
            await person.page.waitForSelector("dialog.save-dialog[open]", { timeout: TIMEOUT });
            await expectDrawnInFace(person, "dialog.save-dialog[open]", face);
            await person.page.keyboard.press("Escape");
            await expectNoFile(person);
        },
        null, { fontFolders: [DEJAVU] }],
    ["each format and each rate of the list recomputes the size", BOTH, async (person) => {
        for (const [index, rate] of RATES.entries()) {
            await person.pickRate(index);
            await expectSize(person, `${rate * 60 + 44} Byte`, `${rate} Hz`);
        }
        await person.pickRate(7);
        await person.clickRadio("Bit_16RB");
        await expectSize(person, `${44100 * 2 * 60 + 44} Byte`, "16-bit mono");
        await person.clickRadio("Type_stereoRB");
        await expectSize(person, "10584044 Byte", "16-bit stereo at 44,100 kHz");
        await person.clickRadio("Bit_8RB");
        await person.pickRate(0);
        await expectSize(person, "960044 Byte", "8-bit stereo at 8,000 kHz");
    }],
    ["a rate typed into the list keeps the last picked rate", BOTH, async (person) => {
        await person.pickRate(8);
        await person.page.click("#HzCB input", { count: 3 });
        await person.page.keyboard.type("96000");
        check(await person.text("#HzCB input") === "96000", "the list's field does not hold the typed text");
        await expectSize(person, `${48000 * 60 + 44} Byte`, "after typing 96000");
        // Retyping an item's text names that rate, but selects no item.
        await person.page.click("#HzCB input", { count: 3 });
        await person.page.keyboard.type("8,000 kHz");
        await expectSize(person, `${48000 * 60 + 44} Byte`, "after typing 8,000 kHz");
        await person.setLength("1");
        await person.make("typed rate");
        expectFile(await person.downloaded("typed rate.wav"), 1, 48000);
    }],
    ["lengths: hexadecimal, the empty field's \"44 Byte\", Enter and leaving the field", BOTH,
        async (person) => {
            for (const [text, seconds] of [["$3C", 60], ["x3c", 60], ["0X3C", 60], [" 10", 10], ["+2", 2]]) {
                await person.setLength(text, { enter: true });
                await expectSize(person, `${8000 * seconds + 44} Byte`, JSON.stringify(text));
                check(await person.text("#SecEdit") === text, `${text} did not stay as typed`);
            }
            await person.setLength("", { enter: true });
            await expectSize(person, "44 Byte", "the empty field");
            await person.setLength("7");
            await expectSize(person, "44 Byte", "while typing");
            await person.page.keyboard.press("Tab");  // leaving the field recomputes
            await expectSize(person, "56044 Byte", "after Tab");
        }],
    ["an invalid length: the modal box \"不正な値です｡\", then \"60\"", BOTH, async (person) => {
        for (const [text, key] of [["abc", "Enter"], ["60 ", "Escape"], ["$FFFFFFFF", "Enter"]]) {
            await person.setLength(text, { enter: true });
            // Modal: the Tab key stays in the box, and a click on the
            // window beside it does nothing.
            await person.page.keyboard.press("Tab");
            await person.clickRadio("Bit_16RB");
            await person.answerBox("不正な値です｡", key);
            check(!await person.page.$eval("#Bit_16RB input", (input) => input.checked),
                "a click beside the box checked \"１６ビット\"");
            check(await person.text("#SecEdit") === "60", `after ${text} the field holds something else`);
            await expectSize(person, "480044 Byte", `after ${JSON.stringify(text)}`);
            check(await person.focusedId() === "SecEdit", "the focus did not return to the field");
        }
    }],
    ["a press on the button while the field holds an invalid length: the box, then the creation of 60 s", BOTH,
        async (person) => {
            await person.setLength("abc");
            await person.pressMake();  // the field's leaving shows the box first
            await person.answerBox("不正な値です｡");
            await person.saveAs("pressed");
            await person.answerBox("作成終了しました。");
            expectFile(await person.downloaded("pressed.wav"), 60);
        }],
    ["a creation: the file is the silent WAVE file of its format, \".wav\" added", BOTH,
        async (person) => {
            await person.make("default");
            expectFile(await person.downloaded("default.wav"), 60);
            await person.clickRadio("Bit_16RB");
            await person.clickRadio("Type_stereoRB");
            await person.pickRate(7);
            await person.setLength("3");
            await person.make("stereo.wav");
            expectFile(await person.downloaded("stereo.wav"), 3, 44100, 16, 2);
            check(person.files().join() === "default.wav,stereo.wav", "the folder holds " + person.files());
        }],
    ["a second press stops the creation: \"作成は中止されました。\", nothing handed out", BOTH,
        async (person) => {
            // The pump yields once its interval (page_form.cpp) has passed
            // since its last yield, the page's start: after this wait the
            // creation's first pass yields, and is held there.
            await new Promise((resolve) => setTimeout(resolve, 100));
            await person.pressMake();
            await person.saveAs("stopped");
            await person.page.waitForFunction(() => window.pumpHold.held() > 0
                && document.getElementById("MakeButton").textContent === "中　止", { timeout: TIMEOUT });
            await person.pressMake();
            await person.page.waitForFunction(() => window.pumpHold.clicks > 0, { timeout: TIMEOUT });
            await person.page.evaluate(() => window.pumpHold.release());
            check(await person.boxText() === "作成は中止されました。", "the stop was not reported");
            check(await person.text("#MakeButton") === "作　成", "the caption was not back before the box");
            await person.answerBox("作成は中止されました。");
            await expectNoFile(person);
        },
        holdThePump],
    ["a double click on the free surface shows the version, on a control nothing", BOTH,
        async (person) => {
            await person.page.click("#clientArea", { count: 2, offset: { x: 240, y: 160 } });
            await person.answerBox("version 0.10 byQ5V");
            await person.page.click("#SizeLabel", { count: 2 });
            await person.page.click("#GroupBox", { count: 2, offset: { x: 200, y: 90 } });
            check(await person.boxText("message", 500) === null, "a double click on a control showed a box");
        }],
    ...APP_ROWS,
    ["a file the page's memory cannot hold: \"メモリが足りません。\", and the next creation works", BOTH,
        async (person) => {
            await person.clickRadio("Bit_16RB");
            await person.clickRadio("Type_stereoRB");
            await person.pickRate(8);
            await person.setLength("22369", { enter: true });  // 4,294,848,044 bytes, more than wasm32's 4 GiB less the page
            await expectSize(person, "4294848044 Byte", "22369 s");
            await person.pressMake();
            await person.saveAs("too large");
            await person.answerBox("メモリが足りません。");
            check(await person.text("#MakeButton") === "作　成", "the caption was not restored");
            await person.setLength("1");
            await person.make("after");
            expectFile(await person.downloaded("after.wav"), 1, 48000, 16, 2);
            check(person.files().join() === "after.wav", "the folder holds " + person.files());
        }],
    ...UNHELD_DOWNLOADS.map(([refusal, browsers, beforePage]) => [
        `a download the browser cannot hold (${refusal}): the error box, not "作成終了しました。"`, browsers,
        async (person) => {
            await person.pressMake();
            await person.saveAs("unheld");
            await person.answerBox("Cannot save the file \"unheld.wav\".\nメモリが足りません。",
                "Enter", "error");
            check(await person.text("#MakeButton") === "作　成", "the caption was not restored");
            await expectNoFile(person);
        },
        beforePage]),
    ["a save that takes a while: the busy cursor over the page until the end box", BOTH,
        async (person) => {
            await person.setLength("1");
            await person.pressMake();
            await person.saveAs("held");
            await person.page.waitForFunction(() => window.saveHold.held, { timeout: TIMEOUT });
            for (const over of ["#MakeButton", "#SecEdit", "#clientArea", "body"]) {
                const cursor = await cursorOver(person, over);
                check(cursor === "progress", `during the save the cursor over ${over} is ${cursor}`);
            }
            check(await person.text("#MakeButton") === "中　止", "the caption is not the stop's during the save");
            await person.page.evaluate(() => window.saveHold.release());
            await person.answerBox("作成終了しました。");
            const after = await cursorOver(person, "#MakeButton");
            check(after !== "progress", "the busy cursor stayed after the save");
            expectFile(await person.downloaded("held.wav"), 1);
        },
        holdTheSave],
    ["a large 8-bit download: 1.9 GB exact, the browser's memory bounded by its copies of the file", BOTH,
        async (person) => {
            await person.clickRadio("Type_stereoRB");
            await person.pickRate(8);
            await person.setLength(String(LARGE_SECONDS), { enter: true });
            await expectSize(person, `${LARGE_BYTES} Byte`, `${LARGE_SECONDS} s`);
            await person.pressMake();
            await person.saveAs("large");
            await person.page.waitForSelector("dialog[open]", { timeout: LARGE_WAIT });
            await person.answerBox("作成終了しました。");
            const file = await person.downloaded("large.wav", LARGE_WAIT);
            const peak = browserPeakBytes(person.page.browser().process().pid);
            try {
                expectFile(file, LARGE_SECONDS, 48000, 8, 2);
            } finally {
                fs.rmSync(file);
            }
            console.log(`     ${person.browserName}: the browser's peak ${(peak / 2 ** 20).toFixed(0)} MiB`
                + ` for ${(LARGE_BYTES / 2 ** 20).toFixed(0)} MiB`);
            const bound = LARGE_COPIES[person.browserName] * LARGE_BYTES + BROWSER_OWN_BYTES;
            check(peak < bound, `the browser held up to ${peak} bytes, more than ${bound}`);
        }],
    ["a creation by keyboard alone, through the tab chain of the description", BOTH,
        async (person) => {
            const chain = [];
            for (let at = 0; at < 5; at += 1) {
                await person.page.keyboard.press("Tab");
                chain.push(await person.focusedId());
            }
            check(chain.join() === "MakeButton,Bit_8RB,Type_monoRB,HzCB,SecEdit",
                "the Tab key goes " + chain.join());
            await person.page.keyboard.type("2");  // the field's text is selected again
            await person.page.keyboard.press("Tab");
            await person.page.keyboard.press("Tab");
            await person.page.keyboard.press("ArrowDown");  // the sample-size group: 16-bit
            await person.page.keyboard.press("Tab");
            await person.page.keyboard.press("Tab");
            await person.page.keyboard.press("ArrowDown");  // the rate list closed: the next rate
            await expectSize(person, `${11025 * 2 * 2 + 44} Byte`, "2 s of 16-bit mono at 11,025 kHz");
            await person.page.keyboard.down("Shift");
            for (let at = 0; at < 3; at += 1) {
                await person.page.keyboard.press("Tab");
            }
            await person.page.keyboard.up("Shift");
            check(await person.focusedId() === "MakeButton", "Shift+Tab did not go back to the button");
            await person.page.keyboard.press("Enter");
            await person.saveAs("keys");
            await person.answerBox("作成終了しました。", "Enter");
            expectFile(await person.downloaded("keys.wav"), 2, 11025, 16, 1);
        }],
    // On a phone, by touch, and at the edges of the screen.
    ["a phone, touch only: the window the page's width, every target a finger's, a file made by taps",
        BOTH, async (person) => {
            const desktop = await controlPlaces(person);
            await person.page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
            await person.open();
            // As wide as the page (but for the place of a classic scroll bar).
            const width = (await (await person.page.$(".window")).boundingBox()).width;
            const page = await person.page.evaluate(() => document.documentElement.clientWidth);
            check(page >= 340 && width > page - 3 && width <= page, `the window is ${width} px wide in a page of ${page}`);
            // The description's proportions; the list's arrow grows to a target.
            const phone = await controlPlaces(person);
            const moved = Object.keys(desktop).filter((name) => name !== "HzCB" && !name.endsWith("Label")
                && !name.endsWith("Label1") && desktop[name].some((part, at) => Math.abs(part - phone[name][at]) > 0.01));
            check(moved.length === 0, "out of the description's proportions: " + moved.join());
            await person.tap("#Bit_16RB");
            await person.tap("#Type_stereoRB");
            await expectTouchTargets(person, "#SecEdit, #MakeButton, .radio, .combo input, .combo > button",
                "the window");
            await person.tap("#HzCB > button");
            await person.page.waitForSelector("#HzCB-list:not([hidden])");
            await expectTouchTargets(person, "#HzCB-list [role=option], .combo input, .combo > button",
                "the open list");
            await person.tap("#HzCB-1");
            await expectSize(person, `${11025 * 4 * 60 + 44} Byte`, "16-bit stereo at 11,025 kHz");
            // The field's exit by a tap on the checked button's label.
            await person.tap("#SecEdit");
            for (const key of ["End", "Backspace", "Backspace", "2"]) {  // the screen's keyboard
                await person.page.keyboard.press(key);
            }
            await person.tap("#Type_stereoRB span");
            await expectSize(person, `${11025 * 4 * 2 + 44} Byte`, "2 s, after a tap on the checked button");
            await person.tap("#MakeButton");
            await person.page.waitForSelector("dialog.save-dialog[open]", { timeout: TIMEOUT });
            await expectTouchTargets(person, "dialog[open] button, dialog[open] input, dialog[open] select",
                "the save dialog");
            await person.page.keyboard.type("taps");
            await person.tap("dialog[open] .box-buttons button");
            await person.page.waitForSelector("dialog.box-message[open]", { timeout: TIMEOUT });
            await expectTouchTargets(person, "dialog[open] button", "the end box");
            check(await person.boxText() === "作成終了しました。", "the end box says " + await person.boxText());
            await person.tap("dialog[open] .box-buttons button");
            expectFile(await person.downloaded("taps.wav"), 2, 11025, 16, 2);
        }],
    ["leaving the field by a click on the checked button's label: the size recomputed, an invalid length's box once",
        BOTH, async (person) => {
            for (const [text, size, box] of [["2", "16044 Byte", null], ["abc", "480044 Byte", "不正な値です｡"]]) {
                await person.setLength(text);
                await person.page.click("#Type_monoRB span");
                if (box) {
                    await person.answerBox(box);
                    check(await person.boxText("message", 500) === null, "the exit was reported twice");
                }
                await expectSize(person, size, `after ${JSON.stringify(text)}`);
            }
        }],
    ["a box takes the focus on its button and gives it back to the window's control that has it", BOTH,
        async (person) => {
            await person.setLength("abc");
            await person.page.keyboard.press("Tab");
            await person.answerBox("不正な値です｡");
            check(await person.focusedId() === "MakeButton", "after the box the focus is on " + await person.focusedId());
            await person.page.keyboard.press("Enter");  // the keys go on to the button
            await person.saveAs("focus");
            // A press on the box's face leaves the focus on its button.
            await person.page.waitForSelector("dialog.box-message[open]", { timeout: TIMEOUT });
            await person.page.click("dialog.box-message .box-text");
            await person.answerBox("作成終了しました。");
            expectFile(await person.downloaded("focus.wav"), 60);
        }],
    ["forced colours: the open list's highlighted rate in the system's highlight colours", ["chromium"],
        async (person) => {
            // (puppeteer's emulateMediaFeatures does not know this feature)
            await (await person.page.createCDPSession()).send("Emulation.setEmulatedMedia",
                { features: [{ name: "forced-colors", value: "active" }] });
            await person.page.click("#HzCB > button");
            await person.page.waitForSelector("#HzCB-list:not([hidden])");
            const colours = await person.page.evaluate(() => {
                const system = document.createElement("div");
                system.style.cssText = "forced-color-adjust: none; background: Highlight; color: HighlightText";
                document.body.append(system);
                const of = (element) => {
                    const style = getComputedStyle(element);
                    return `${style.backgroundColor} ${style.color}`;
                };
                return { system: of(system), highlighted: of(document.querySelector("[aria-selected=true]")),
                    other: of(document.querySelector("[role=option][aria-selected=false]")) };
            });
            check(colours.highlighted === colours.system && colours.other !== colours.system,
                "the colours are " + JSON.stringify(colours));
        }],
    ["at 400 % on a short screen (320 × 180 CSS px) the open list stays in view, its last rate picked", BOTH,
        async (person) => {
            await person.page.setViewport({ width: 320, height: 180, deviceScaleFactor: 4 });
            await person.open();
            await person.page.click("#HzCB > button");
            await person.page.waitForSelector("#HzCB-list:not([hidden])");
            check(await inViewport(person, "#HzCB-list"), "the open list runs off the screen");
            check(await person.page.evaluate(() => document.documentElement.scrollWidth
                <= document.documentElement.clientWidth), "the page scrolls sideways");
            await person.page.$eval("#HzCB-list", (list) => {
                list.scrollTop = list.scrollHeight;  // as a person does with the wheel
            });
            check(await inViewport(person, "#HzCB-8"), "the last rate cannot be scrolled into view");
            const last = await (await person.page.$("#HzCB-8")).boundingBox();
            await person.page.mouse.click(last.x + last.width / 2, last.y + last.height / 2);
            await expectSize(person, `${48000 * 60 + 44} Byte`, "the last rate");
        }],
    ["the browser's save dialog: the filter \"WAVE Files(*.wav)\", the last name offered, the file written",
        ["chromium"], async (person) => {
            await person.setLength("2");
            const expected = { types: [{ description: "WAVE Files(*.wav)", accept: { "audio/wav": [".wav"] } }],
                excludeAcceptAllOption: false };
            for (const [round, format] of [[1, [2, 8000, 8, 1]], [2, [2, 44100, 16, 2]]]) {
                if (round === 2) {
                    // The zeros of 16-bit samples: the file is extended by them.
                    await person.clickRadio("Bit_16RB");
                    await person.clickRadio("Type_stereoRB");
                    await person.pickRate(7);
                    expected.suggestedName = "picked.wav";
                }
                await person.pressMake();
                await person.answerBox("作成終了しました。");
                const picked = await person.page.evaluate(() => window.pickerCalls);
                check(JSON.stringify(picked[round - 1]) === JSON.stringify(expected),
                    "the save dialog was opened with " + JSON.stringify(picked[round - 1]));
                const bytes = await person.page.evaluate(async () => {
                    const file = await (await (await navigator.storage.getDirectory())
                        .getFileHandle("picked.wav")).getFile();
                    const all = new Uint8Array(await file.arrayBuffer());
                    let text = "";
                    for (let at = 0; at < all.length; at += 8192) {
                        text += String.fromCharCode(...all.subarray(at, at + 8192));
                    }
                    return btoa(text);
                });
                const file = path.join(person.folder, `picked-${round}.wav`);
                require("fs").writeFileSync(file, Buffer.from(bytes, "base64"));
                expectFile(file, ...format);
            }
        }],
    ["names and roles for assistive tools: fields named by their labels, two radio groups, a polite status",
        ["chromium"], async (person) => {
            const tree = await person.page.accessibility.snapshot({ interestingOnly: false });
            const found = [];
            (function walk(node) {
                if (["textbox", "combobox", "radio", "button", "radiogroup", "status", "group"].includes(node.role)) {
                    found.push(`${node.role}:${node.name || ""}`);
                }
                (node.children || []).forEach(walk);
            })(tree);
            const wanted = ["textbox:秒", "status:", "button:作　成", "group:形式",
                "combobox:PCM", "radiogroup:", "radio:８ビット", "radio:１６ビット",
                "radiogroup:", "radio:モノラル", "radio:ステレオ"];
            check(wanted.every((entry) => found.includes(entry)),
                "the accessibility tree holds " + found.join(", "));
            const client = await person.page.createCDPSession();
            const { nodes } = await client.send("Accessibility.getFullAXTree");
            const status = nodes.find((node) => node.role && node.role.value === "status");
            const live = status && status.properties.find((property) => property.name === "live");
            check(live && live.value.value === "polite", "the size label is not a polite live region");
            const said = nodes.filter((node) => node.parentId === status.nodeId)
                .map((node) => node.name && node.name.value).join("");
            check(said === "480044 Byte", `the live region says ${JSON.stringify(said)}`);
        }],
];

module.exports = { ROWS, check };
