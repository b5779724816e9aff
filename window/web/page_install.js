// The page as an installed app: served over http or https beside its app's
// files (pack_app.py), it links its manifest and registers the service
// worker that keeps it for use without a network. Opened from disk it has
// no origin to be kept in (and a manifest linked there is a refused request
// and an error); a page served alone has no worker to register. Either way
// it stays the page.
"use strict";

if (/^https?:$/.test(location.protocol)) {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    if ("serviceWorker" in navigator) {
        navigator.serviceWorker.register("service-worker.js").catch(() => {});
    }
}
