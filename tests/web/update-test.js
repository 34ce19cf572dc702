// A newer site deployed over an older one reaches a pupil who has the older one open, and one
// who had it installed and comes back, at the latest on the second load, and no load ever shows
// files of two builds together; the site served as an ordinary static server serves it
// (Last-Modified, max-age=600), so that the browser's HTTP cache is in the way. A site half
// deployed (a file of the older beside the newer's) is never taken. The service worker drops its
// own older caches only: another site's cache on the same origin, and another
// copy's of this site, stay.
// The newer site is this build's, assembled again (web/assemble-site.py) from sources whose
// page.js marks the page it runs in and with another version: another index.html, page.js and
// service worker, as a new release has.
// In Chromium, Firefox and WebKit, through the harness's page driver.
//   node update-test.js chromium|firefox|webkit SITE ASSEMBLE SOURCES PAGE.js PAGE-single.js FACE LICENCE SVG PNG VERSION
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, serve} = require('./harness.js');

const [engine, site, assemble, sources, ...assembleRest] = process.argv.slice(2);
const version = assembleRest[assembleRest.length - 1];
const newerVersion = version + '-newer';

function newerSite(folder) {
    const newerSources = path.join(folder, 'sources');
    fs.mkdirSync(newerSources, {recursive: true});
    for (const file of ['index.html', 'page.js', 'service-worker.js', 'manifest.webmanifest',
                        'short-handbook.html']) {
        fs.copyFileSync(path.join(sources, file), path.join(newerSources, file));
    }
    fs.appendFileSync(path.join(newerSources, 'page.js'),
                      '\ndocument.documentElement.dataset.build = "newer";\n');
    const out = path.join(folder, 'site');
    childProcess.execFileSync(assemble, [out, newerSources].concat(
        assembleRest.slice(0, -1), [newerVersion]), {stdio: 'inherit'});
    // Deployed later than the older site was made, as a real deployment is: HTTP's times are
    // whole seconds, and a site just built may be of this very second, when "not modified"
    // would be the server's true answer.
    const older = fs.readdirSync(site).map((file) => fs.statSync(path.join(site, file)).mtimeMs);
    const deployed = new Date(Math.max(Date.now(), ...older) + 2000);
    for (const file of fs.readdirSync(out)) {
        fs.utimesSync(path.join(out, file), deployed, deployed);
    }
    return out;
}

function halfDeployed(older, newer, scratch) {
    const half = path.join(scratch, 'half');
    fs.cpSync(newer, half, {recursive: true, preserveTimestamps: true});
    fs.copyFileSync(path.join(older, 'page.js'), path.join(half, 'page.js'));
    const {mtime} = fs.statSync(path.join(newer, 'index.html'));
    fs.utimesSync(path.join(half, 'page.js'), mtime, mtime);
    return half;
}

function cacheNameOf(folder) {
    const worker = fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8');
    return worker.match(/const cacheName = cachePrefix \+ '([0-9a-f]+)'/)[1];
}

// Which build the page shows, by each of its parts: index.html's version, page.js's mark, and
// the scripts that index.html names with their hashes, as the files the page actually ran.
function shown() {
    return {
        version: document.querySelector('meta[name="version"]').content,
        build: document.documentElement.dataset.build || 'older',
        scripts: Array.from(document.scripts, (script) => new URL(script.src).search),
        printed: document.querySelector('#client button') !== null,
    };
}

function scriptsOf(folder) {
    const index = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
    return Array.from(index.matchAll(/<script src="[^"?]*(\?[0-9a-f]+)"/g), (match) => match[1]);
}

async function load(tab, url) {
    await tab.goto(url);
    await tab.waitForFunction(() => document.querySelector('#client button') !== null);
    return tab.evaluate(shown);
}

async function main() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-update-'));
    const older = path.resolve(site);
    const newer = newerSite(scratch);
    const builds = {
        older: {version, build: 'older', scripts: scriptsOf(older), printed: true},
        newer: {version: newerVersion, build: 'newer', scripts: scriptsOf(newer), printed: true},
    };
    assert.notDeepEqual(builds.older.scripts, builds.newer.scripts);
    const whole = (seen) => {
        const which = Object.keys(builds).find((name) => builds[name].version === seen.version);
        assert.ok(which, 'a version of neither build: ' + JSON.stringify(seen));
        assert.deepEqual(seen, builds[which], 'a page of two builds');
        return which;
    };

    const server = await serve(older, {}, {cacheable: true});
    const browser = await launch(engine);
    try {
        const page = await browser.newPage();
        assert.equal(whole(await load(page, server.url)), 'older');
        // Installed: the worker keeps the older site and answers the page. Another site's cache
        // and another copy's are there too.
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        await page.evaluate(() => Promise.all([caches.open('another site'),
                                               caches.open('array-elements http://127.0.0.1/copy/ 0')]));
        const olderCache = cacheNameOf(older), newerCache = cacheNameOf(newer);

        // Half deployed: the newer site with the older page.js still in its place. The newer
        // worker's install finds a file that is not the one its build made, and the older site
        // stays, whole, with no cache of the newer one left.
        server.serveFrom(halfDeployed(older, newer, scratch));
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then(
            (registration) => registration.update().catch(() => {})));
        await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then(
            (registration) => registration.installing === null && registration.waiting === null));
        assert.ok(!(await page.evaluate(() => caches.keys())).some(
            (name) => name.endsWith(' ' + newerCache)), 'a cache of a half-deployed site');
        assert.equal(whole(await load(page, server.url)), 'older', 'a half-deployed site');

        server.serveFrom(newer);
        // The pupil who had it open loads it again: one build or the other, whole.
        const first = whole(await load(page, server.url));
        // The newer worker takes over once it has the newer site whole, and drops the older cache.
        await page.waitForFunction((olderCache, newerCache) => caches.keys().then((names) =>
            names.some((name) => name.endsWith(' ' + newerCache)) &&
            !names.some((name) => name.endsWith(' ' + olderCache))), {}, olderCache, newerCache);
        assert.equal(whole(await load(page, server.url)), 'newer', 'the second load');
        // The pupil who had it installed and comes back, in a new tab.
        const again = await browser.newPage();
        assert.equal(whole(await load(again, server.url)), 'newer');
        // A page of another build still open asks the newer worker for one of its own scripts,
        // which neither the worker nor the browser's HTTP cache keeps: the server hands the
        // newer one under that name, and the worker refuses it rather than let a page run two
        // builds' files. The newer build's own are served. In a tab of its own, since the
        // engine rightly says the refused load as a problem: what went wrong before is asked
        // first (WebKit's console says nothing of the tab).
        assert.deepEqual((await page.problems()).concat(await again.problems()), []);
        const probe = await browser.newPage();
        await load(probe, server.url);
        const fetched = (url) => probe.evaluate((url) => fetch(url).then(
            (response) => 'served ' + response.status, () => 'refused'), url);
        assert.equal(await fetched('page.js?0123456789abcdef'), 'refused',
                     'another build\'s script, served as the newer one\'s');
        assert.equal(await fetched('page.js' + builds.newer.scripts[0]), 'served 200');
        const names = await again.evaluate(() => caches.keys());
        assert.deepEqual(names.filter((name) => !name.endsWith(' ' + newerCache)).sort(),
                         ['another site', 'array-elements http://127.0.0.1/copy/ 0']);
        console.log(engine + ': the first load after the deployment showed the ' + first +
                    ' site whole, the second the newer one; the other caches stayed');
    } finally {
        await browser.close();
        await server.close();
        fs.rmSync(scratch, {recursive: true, force: true});
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
