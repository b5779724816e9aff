// The window's scenarios in the page: one row per behaviour a person can
// see, each run in the browsers it names with a fresh page. The files the
// page hands out are checked byte by byte against the silent WAVE file of
// their format and with libsndfile (tests/desktop/wave_files.py), the same
// expectations as for the desktop window's files. A row is its name, its
// browsers, its steps and, where it needs one, a function that runs in the
// page before the page's own scripts.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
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
            // Modal: the Tab key stays in the box.
            await person.page.keyboard.press("Tab");
            await person.answerBox("不正な値です｡", key);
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
    ["a download the browser cannot hold: the error box, not \"作成終了しました。\"", BOTH,
        async (person) => {
            await person.pressMake();
            await person.saveAs("unheld");
            await person.answerBox("Cannot save the file \"unheld.wav\".\nthe browser holds no such Blob",
                "Enter", "error");
            check(await person.text("#MakeButton") === "作　成", "the caption was not restored");
            await expectNoFile(person);
        },
        // A Blob too large for the browser reads as this one does.
        () => {
            Blob.prototype.arrayBuffer = () => Promise.reject(new Error("the browser holds no such Blob"));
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
