// What a person does with the page, through the browser's own input (the
// mouse, the keys and the touch screen), and what they then see. One Person per row: a fresh
// page in a fresh folder for the files it saves.
"use strict";

const fs = require("fs");
const path = require("path");

const TIMEOUT = 20000;

class Person {
    constructor(browserName, page, url, folder) {
        this.browserName = browserName;
        this.page = page;
        this.url = url;
        this.folder = folder;  // where the browser's downloads land
    }

    async open() {
        await this.page.goto(this.url);
        await this.page.waitForSelector("html[data-ready=true]", { timeout: TIMEOUT });
    }

    text(selector) {
        return this.page.$eval(selector,
            (element) => (element.matches("input") ? element.value : element.textContent));
    }

    sizeText() {
        return this.text("#SizeLabel");
    }

    focusedId() {
        return this.page.evaluate(() => {
            const element = document.activeElement;
            return element.id || element.closest("[id]").id;
        });
    }

    // Clicks into the seconds field and replaces its text; Enter afterwards
    // when asked.
    async setLength(text, { enter = false } = {}) {
        await this.page.click("#SecEdit", { count: 3 });
        await this.page.keyboard.press("End");
        for (let at = 0; at < 20; at += 1) {
            await this.page.keyboard.press("Backspace");
        }
        if (text) {
            await this.page.keyboard.type(text);
        }
        if (enter) {
            await this.page.keyboard.press("Enter");
        }
    }

    async clickRadio(name) {
        await this.page.click(`#${name} input`);
    }

    // Opens the rate list with its arrow, scrolls the list to the item as
    // a person does with the wheel, and clicks the item.
    async pickRate(index) {
        await this.page.click("#HzCB > button");
        await this.page.waitForSelector("#HzCB-list:not([hidden])");
        await this.page.$eval(`#HzCB-${index}`, (item) => {
            const list = item.parentElement;
            list.scrollTop = Math.max(0, item.offsetTop + item.offsetHeight - list.clientHeight);
        });
        await this.page.click(`#HzCB-${index}`);
    }

    // The open message box's text, or null once none shows within the time.
    async boxText(kind = "message", timeout = TIMEOUT) {
        try {
            await this.page.waitForSelector(`dialog.box-${kind}[open]`, { timeout });
        } catch {
            return null;
        }
        return this.page.$eval(`dialog.box-${kind} .box-text`, (element) => element.textContent);
    }

    // Waits for the box, checks its text and that its button has the
    // focus, closes it with the key; the focus is then back on a control
    // of the window.
    async answerBox(expected, key = "Enter", kind = "message") {
        const shown = await this.boxText(kind);
        if (shown !== expected) {
            throw new Error(`the box says ${JSON.stringify(shown)}, not ${JSON.stringify(expected)}`);
        }
        const focused = () => this.page.evaluate(() => document.activeElement.outerHTML.slice(0, 80));
        if (!await this.page.evaluate(() => document.activeElement.matches("dialog[open] .box-buttons button"))) {
            throw new Error(`the box's button has not the focus, ${await focused()} has`);
        }
        const box = await this.page.$(`dialog.box-${kind}[open]`);
        await this.page.keyboard.press(key);
        await this.page.waitForFunction((element) => !element.isConnected, { timeout: TIMEOUT }, box);
        // (or the next box the form opens, a save dialog)
        if (!await this.page.evaluate(() => document.activeElement.closest(".window, dialog[open]") !== null)) {
            throw new Error(`after the box no control has the focus, ${await focused()} has`);
        }
    }

    // A tap of the touch screen at the middle of the element.
    async tap(selector) {
        const box = await (await this.page.$(selector)).boundingBox();
        await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }

    // Answers the page's name dialog (the save where the browser has none).
    async saveAs(name) {
        await this.page.waitForSelector("dialog.save-dialog[open]", { timeout: TIMEOUT });
        await this.page.keyboard.type(name);
        await this.page.keyboard.press("Enter");
    }

    async pressMake() {
        await this.page.click("#MakeButton");
    }

    // Press, name, and the end message "作成終了しました。".
    async make(name) {
        await this.pressMake();
        await this.saveAs(name);
        await this.answerBox("作成終了しました。");
    }

    // The downloaded file, once the browser has finished writing it.
    async downloaded(name, timeout = 120000) {
        const file = path.join(this.folder, name);
        const until = Date.now() + timeout;
        for (;;) {
            const partial = fs.readdirSync(this.folder).some((entry) => /\.(crdownload|part)$/.test(entry));
            if (fs.existsSync(file) && !partial) {
                return file;
            }
            if (Date.now() > until) {
                throw new Error(`${name} was not downloaded; the folder holds ${fs.readdirSync(this.folder)}`);
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }

    files() {
        return fs.readdirSync(this.folder).sort();
    }
}

module.exports = { Person, TIMEOUT };
