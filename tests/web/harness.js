// What the page's tests and benchmarks share: Debian's browsers started headless through
// puppeteer-core (Chromium over the DevTools protocol, Firefox ESR over WebDriver BiDi), a
// static server for the site on 127.0.0.1, and a watch on what goes wrong in a page.
//
//   const {engines, launchBrowser, serve, watchProblems, lighthouseReport} =
//       require('./harness.js');
//   for (const engine of engines) {                  // 'chromium', 'firefox'
//       const browser = await launchBrowser(engine);  // a puppeteer Browser, clean profile
//       const server = await serve(directory);        // server.url: 'http://127.0.0.1:PORT/'
//       const page = await browser.newPage();
//       const problems = await watchProblems(page);   // before the page is opened
//       await page.goto(server.url);
//       ...
//       assert.deepEqual(problems, []);
//       await browser.close();
//       await server.close();
//   }
//   const report = await lighthouseReport(browser, url, 'mobile');   // Chromium only
//
// The npm packages (puppeteer-core, axe-core, lighthouse) are pinned by package.json and
// package-lock.json beside this file and installed into tests/web/node_modules by
// `./build-web.sh --tests` (or by hand: `cd tests/web && npm ci`). A script in tests/web
// requires them by name; one elsewhere in the tree gets them through this file. So
// `node tests/web/x.js ...` and `node bench/y.js ...` run as they are. The key names are those of both protocols: the space bar is ' ', which Firefox's
// knows, not 'Space', which only Chromium's does. No browser is downloaded: the browsers are
// Debian's, found on PATH or named by CHROMIUM and FIREFOX.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Firefox ESR 140, which Debian 12 ships until a security update brings a later one, has no
// emulation.setScreenOrientationOverride, and puppeteer-core sends it with every setViewport.
// The tests never ask for an orientation (a turn is a change of the view's size), so an unknown
// command is let pass there, as puppeteer-core itself lets an unknown touch override pass.
{
    const {BrowsingContext} = require('puppeteer-core/lib/cjs/puppeteer/bidi/core/BrowsingContext.js');
    const setOrientation = BrowsingContext.prototype.setScreenOrientationOverride;
    BrowsingContext.prototype.setScreenOrientationOverride = async function(...args) {
        try {
            return await setOrientation.apply(this, args);
        } catch (error) {
            if (!/unknown command/.test(String(error && error.message))) {
                throw error;
            }
        }
    };
}

// Firefox ESR 140 also runs puppeteer-core's waitForFunction through Function() in the page,
// which the page's Content-Security-Policy rightly blocks (later Firefoxes evaluate it as the
// protocol's own script, as they do evaluate()). So under WebDriver BiDi the condition is asked
// through evaluate(), again until it holds: the same wait, outside the page's policy.
{
    const {BidiPage} = require('puppeteer-core/lib/cjs/puppeteer/bidi/Page.js');
    BidiPage.prototype.waitForFunction = async function(condition, options = {}, ...args) {
        const timeout = options.timeout ?? this.getDefaultTimeout();
        const deadline = Date.now() + timeout;
        for (;;) {
            const handle = await this.evaluateHandle(condition, ...args);
            if (await handle.evaluate((value) => Boolean(value))) {
                return handle;
            }
            await handle.dispose();
            if (timeout > 0 && Date.now() > deadline) {
                throw new Error('Waiting failed: ' + timeout + ' ms exceeded');
            }
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
    };
}

const engines = ['chromium', 'firefox'];

const executables = {
    chromium: {variable: 'CHROMIUM', names: ['chromium', 'chromium-browser']},
    firefox: {variable: 'FIREFOX', names: ['firefox-esr', 'firefox']},
};

function findOnPath(engine) {
    const {variable, names} = executables[engine];
    if (process.env[variable]) {
        return process.env[variable];
    }
    for (const directory of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of names) {
            const candidate = path.join(directory, name);
            if (fs.existsSync(candidate)) {
                return candidate;
            }
        }
    }
    throw new Error('no ' + names.join(' or ') + ' on PATH (install Debian\'s ' + names[0] +
                    ', or set ' + variable + ')');
}

// `engine` started headless in a fresh profile of its own, which puppeteer makes and removes.
// Without the background connections this machine's closed network refuses; Chromium without
// its sandbox only as root, who cannot start it otherwise. With `withoutFaces`, a pattern of
// font files' paths, the browser sees none of those installed faces, as on a machine without
// them.
async function launchBrowser(engine, {withoutFaces} = {}) {
    if (!engines.includes(engine)) {
        throw new Error('no engine ' + engine + ' (one of ' + engines.join(', ') + ')');
    }
    const env = Object.assign({}, process.env);
    let faces = null;
    if (withoutFaces) {
        faces = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-faces-'));
        const config = path.join(faces, 'fonts.conf');
        fs.writeFileSync(config, '<?xml version="1.0"?>\n<fontconfig>\n' +
                         '  <include>/etc/fonts/fonts.conf</include>\n' +
                         '  <selectfont><rejectfont><glob>' + withoutFaces +
                         '</glob></rejectfont></selectfont>\n</fontconfig>\n');
        env.FONTCONFIG_FILE = config;
    }
    const options = {
        executablePath: findOnPath(engine), headless: true, env,
        pipe: engine === 'chromium',
        // A slow machine's first start takes its time.
        timeout: 90000, protocolTimeout: 120000,
    };
    if (engine === 'chromium') {
        options.browser = 'chrome';
        options.args = ['--headless', '--disable-gpu', '--no-first-run',
                        '--disable-background-networking', '--disable-component-update',
                        '--disable-sync', '--disable-quic',
                        // The screenshots are compared with the canvas pixel for pixel: colours
                        // untouched by a display profile, and no scroll bar over the view.
                        '--force-color-profile=srgb', '--hide-scrollbars'];
        if (process.getuid?.() === 0) {
            options.args.push('--no-sandbox');
        }
    } else {
        options.browser = 'firefox';
        options.protocol = 'webDriverBiDi';
        env.MOZ_HEADLESS = '1';
        options.extraPrefsFirefox = {
            // Nothing fetched behind the page's back: no updates, no remote settings, no
            // captive portal or connectivity probes, no safe-browsing lists.
            'app.update.enabled': false,
            'browser.safebrowsing.downloads.enabled': false,
            'browser.safebrowsing.malware.enabled': false,
            'browser.safebrowsing.phishing.enabled': false,
            'network.captive-portal-service.enabled': false,
            'network.connectivity-service.enabled': false,
            'browser.region.network.url': '',
            'extensions.getAddons.cache.enabled': false,
            // A page's scroll bar would cover the view that the screenshots compare.
            'ui.useOverlayScrollbars': 1,
            // The benchmark's times to the microsecond, as Chromium gives them, not rounded to
            // the millisecond against fingerprinting.
            'privacy.reduceTimerPrecision': false,
        };
    }
    const browser = await puppeteer.launch(options);
    if (faces) {
        browser.once('disconnected', () => fs.rmSync(faces, {recursive: true, force: true}));
    }
    return browser;
}

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.woff2': 'font/woff2',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` as it is, uncompressed, on a free port of 127.0.0.1; resolves to
// {url, close()}. `delays` holds back the files it names by so many milliseconds, as a slow
// network would. close() also ends the connections kept alive, as the network going away would.
function serve(root, delays = {}) {
    root = path.resolve(root);
    const server = http.createServer(function (request, response) {
        let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (file.endsWith(path.sep)) {
            file = path.join(file, 'index.html');
        }
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        const delay = delays[path.basename(file)] || 0;
        fs.readFile(file, function (error, data) {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            setTimeout(function () {
                response.writeHead(200, {
                    'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
                    'Cache-Control': 'no-store',
                });
                response.end(data);
            }, delay);
        });
    });
    return new Promise(function (resolve) {
        server.listen(0, '127.0.0.1', function () {
            let closed = null;
            resolve({
                url: 'http://127.0.0.1:' + server.address().port + '/',
                close() {
                    if (!closed) {
                        closed = new Promise((done) => server.close(done));
                        server.closeAllConnections();
                    }
                    return closed;
                },
            });
        });
    });
}

// Said in the page for each violation of its Content-Security-Policy, where the watch below
// hears it. Injected before any of the page's own scripts: a violation as the page starts
// counts too.
const violationPrefix = 'Content-Security-Policy violation: ';
function reportViolations(prefix) {
    addEventListener('securitypolicyviolation', function (event) {
        console.error(prefix + event.effectiveDirective + ' refused ' +
                      (event.blockedURI || 'inline') + ' in ' + event.sourceFile + ':' +
                      event.lineNumber);
    });
}

// Resolves to a list that fills with what goes wrong in `page` from then on: uncaught errors,
// errors said on the console (a file that failed to load among them) and each violation of
// the page's Content-Security-Policy. Call it before the page is opened.
async function watchProblems(page) {
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            problems.push(message.text());
        }
    });
    await page.evaluateOnNewDocument(reportViolations, violationPrefix);
    return problems;
}

// Lighthouse's report (its "lhr") on `url` in a new tab of `browser`, a Chromium, with the
// `preset` 'mobile' (Lighthouse's default: a phone's screen, a slow network and processor
// simulated) or 'desktop'. Lighthouse is an ES module, so it is loaded as one.
async function lighthouseReport(browser, url, preset) {
    const {default: lighthouse} = await import('lighthouse');
    const presets = {
        mobile: undefined,
        desktop: (await import('lighthouse/core/config/desktop-config.js')).default,
    };
    if (!(preset in presets)) {
        throw new Error('no Lighthouse preset ' + preset + ' (mobile or desktop)');
    }
    const page = await browser.newPage();
    try {
        const {lhr} = await lighthouse(url, {logLevel: 'error'}, presets[preset], page);
        if (lhr.runtimeError) {
            throw new Error('Lighthouse on ' + url + ': ' + lhr.runtimeError.message);
        }
        return lhr;
    } finally {
        await page.close();
    }
}

module.exports = {engines, launchBrowser, serve, watchProblems, violationPrefix, lighthouseReport};
