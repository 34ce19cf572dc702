// Keeps the site's files once it has been visited over https or from localhost, so that it
// opens offline too, and brings a newer site whole: each build's worker names its files and
// their hashes, fetches every one past the browser's HTTP cache (a server's max-age would
// otherwise hand it an older file under the same name) and keeps them only if each is the file
// the build made. Its cache is named for this copy of the site (its scope) and for the build, so
// that a page is always answered from one build's files, and a newer build's worker, once it has
// them all, takes over at once and drops the older builds' caches of this copy, and no one
// else's: other sites and other copies on the same origin keep theirs.
'use strict';

const cachePrefix = 'array-elements ' + self.registration.scope + ' ';
const cacheName = cachePrefix + '@SITE_HASH@';
// [file, its Subresource Integrity hash]: the script and the wasm under names with their hash.
const siteFiles = @SITE_FILES@;

self.addEventListener('install', function (event) {
    event.waitUntil(caches.open(cacheName).then(function (cache) {
        return Promise.all(siteFiles.map(function (file) {
            const request = new Request(file[0], {cache: 'reload', integrity: file[1]});
            return fetch(request).then(function (response) {
                if (!response.ok) {
                    throw new Error(file[0] + ': ' + response.status);
                }
                return cache.put(file[0], response);
            });
        }));
    }).then(function () {
        return self.skipWaiting();
    }, function (error) {
        // An incomplete build is never used: the older one stays until a whole one installs.
        return caches.delete(cacheName).then(function () {
            throw error;
        });
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.startsWith(cachePrefix) && name !== cacheName;
        }).map(function (name) {
            return caches.delete(name);
        }));
    }).then(function () {
        return self.clients.claim();
    }));
});

self.addEventListener('fetch', function (event) {
    if (event.request.method !== 'GET') {
        return;
    }
    event.respondWith(caches.open(cacheName).then(function (cache) {
        return cache.match(event.request, {ignoreVary: true});
    }).then(function (kept) {
        return kept || fetch(event.request);
    }));
});
