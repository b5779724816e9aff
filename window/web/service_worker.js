// The installed page's service worker: it keeps the app's files (FILES, the
// page and what installs it) in a cache named after their content (CACHE),
// answers from it, and so the app runs without a network. A new page is a
// new worker, whose cache replaces the old one. pack_app.py writes CACHE and
// FILES above this, after "use strict".

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    event.respondWith(caches.match(event.request, { cacheName: CACHE, ignoreSearch: true })
        .then((kept) => kept || fetch(event.request)));
});
