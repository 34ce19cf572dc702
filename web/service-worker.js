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

// A script or the wasm is asked for under the first 16 hex digits of its bytes' SHA-256. One this
// build does not keep is a page of an older build, still open when this worker took over, asking
// for the rest of its own files: the network's answer is handed on only if it is still those
// bytes, since a static server leaves the query aside and would give this build's file, and the
// page would then run two builds' files together. It fails instead, and its next load is whole.
const hashedQuery = /^\?([0-9a-f]{16})$/;

function fetchHashed(request, hash) {
    return fetch(request).then(function (response) {
        return response.clone().arrayBuffer().then(function (bytes) {
            return crypto.subtle.digest('SHA-256', bytes);
        }).then(function (digest) {
            const prefix = Array.from(new Uint8Array(digest, 0, 8), function (byte) {
                return byte.toString(16).padStart(2, '0');
            }).join('');
            return prefix === hash ? response : Response.error();
        });
    });
}

self.addEventListener('fetch', function (event) {
    if (event.request.method !== 'GET') {
        return;
    }
    event.respondWith(caches.open(cacheName).then(function (cache) {
        return cache.match(event.request, {ignoreVary: true});
    }).then(function (kept) {
        if (kept) {
            return kept;
        }
        const hashed = hashedQuery.exec(new URL(event.request.url).search);
        return hashed ? fetchHashed(event.request, hashed[1]) : fetch(event.request);
    }));
});
