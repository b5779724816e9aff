// A browser's resident memory, read from /proc: its own process and every
// process it started (the tabs, the GPU and network services, Firefox's
// content processes).
"use strict";

const fs = require("fs");

// The process's peak resident memory (VmHWM) in KiB, 0 once it is gone.
function peakKib(pid) {
    try {
        const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
        return Number(/VmHWM:\s+(\d+)/.exec(status)[1]);
    } catch {
        return 0;
    }
}

function isDescendant(pid, ancestor) {
    try {
        for (let at = String(pid); at && at !== "0" && at !== "1";) {
            if (at === String(ancestor)) {
                return true;
            }
            at = /PPid:\s+(\d+)/.exec(fs.readFileSync(`/proc/${at}/status`, "utf8"))[1];
        }
    } catch {
        // a process that ended meanwhile
    }
    return false;
}

function processesOf(browserPid) {
    return fs.readdirSync("/proc").filter((entry) => /^\d+$/.test(entry) && isDescendant(entry, browserPid));
}

// The sum of the peaks of the browser's processes that still run, in bytes:
// at least the most the browser ever held at once.
function browserPeakBytes(browserPid) {
    return processesOf(browserPid).reduce((sum, pid) => sum + peakKib(pid), 0) * 1024;
}

module.exports = { peakKib, processesOf, browserPeakBytes };
