// Keeps the site's files once it has been visited over https or from localhost, so that it
// opens offline too. Each build has its own cache, named for its files' contents; an older
// build's is dropped once this one takes over.
'use strict';

const cacheName = 'array-elements-@SITE_HASH@';
const siteFiles = ['./', 'index.html', 'page.js', '@PAGE_SCRIPT@', '@PAGE_WASM@',
                   '@FACE@', 'array-elements.svg', 'array-elements.png',
                   'manifest.webmanifest'];

self.addEventListener('install', function (event) {
    event.waitUntil(caches.open(cacheName).then(function (cache) {
        return cache.addAll(siteFiles);
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name !== cacheName;
        }).map(function (name) {
            return caches.delete(name);
        }));
    }));
});

self.addEventListener('fetch', function (event) {
    event.respondWith(caches.match(event.request).then(function (kept) {
        return kept || fetch(event.request);
    }));
});
