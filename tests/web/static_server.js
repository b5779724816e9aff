// Static servers on the loopback address, for the rows that need the page
// on an origin of http: each serves a table of paths to files and nothing
// else. The origins this run has served are the only hosts the page may ask.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".png": "image/png",
    ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };
const served = new Set();

// Serves `files`, {"/PATH": FILE}, on `port` (by default a free one);
// resolves to the server, its origin in `origin`.
function serve(files, port = 0) {
    const server = http.createServer((request, response) => {
        const file = files[new URL(request.url, "http://host").pathname];
        if (!file) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
        server.origin = `http://127.0.0.1:${server.address().port}`;
        served.add(server.origin);
        resolve(server);
    }));
}

// Every file under `folder`, by its path there.
function serveFolder(folder, port) {
    const files = {};
    for (const name of fs.readdirSync(folder, { recursive: true })) {
        const file = path.join(folder, name);
        if (fs.statSync(file).isFile()) {
            files["/" + name.split(path.sep).join("/")] = file;
        }
    }
    return serve(files, port);
}

// Stops the server at once, its open connections too.
function stop(server) {
    const stopped = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    return stopped;
}

function isServed(address) {
    return [...served].some((origin) => address.startsWith(origin + "/"));
}

module.exports = { serve, serveFolder, stop, isServed };
