// Pictures of the page's window, to look at beside the Qt window's
// (scripts/screenshot.sh): in each browser at 1x and on a 2x screen, at
// start and with the rate list open.
// Usage: node screenshots.js PAGE OUT_DIR
"use strict";

const path = require("path");
const url = require("url");
const { launch } = require("./browsers");

async function main([pageFile, out]) {
    for (const browserName of ["chromium", "firefox"]) {
        for (const scale of [1, 2]) {
            const browser = await launch(browserName, path.join(out, `browser-${browserName}-${scale}x`),
                { deviceScaleFactor: scale });
            try {
                const page = await browser.newPage();
                await page.goto(url.pathToFileURL(pageFile).href);
                await page.waitForSelector("html[data-ready=true]");
                const window = await page.$(".window");
                const name = (what) => path.join(out, `tesmweb-${browserName}-${scale}x-${what}.png`);
                await window.screenshot({ path: name("start") });
                await page.click("#HzCB > button");
                const box = await window.boundingBox();
                await page.screenshot({ path: name("list"),
                    clip: { x: box.x, y: box.y, width: box.width, height: box.height + 60 } });
                console.log(name("start"));
            } finally {
                await browser.close();
            }
        }
    }
}

main(process.argv.slice(2)).catch((error) => {
    console.error(error);
    process.exitCode = 1;
});
