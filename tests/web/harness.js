// What the page's tests and benchmarks share: Debian's browsers started headless through
// puppeteer-core (Chromium over the DevTools protocol, Firefox ESR over WebDriver BiDi), and
// WebKitGTK through WebKitWebDriver (launchWebKit, below), a static server for the site on
// 127.0.0.1, and a watch on what goes wrong in a page.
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

// WebKit, as Debian ships it for automation: WebKitGTK's MiniBrowser driven by WebKitWebDriver
// (webkit2gtk-driver) over W3C WebDriver, on an Xvfb of its own (MiniBrowser draws on a display
// even when nothing looks). puppeteer-core speaks only the DevTools protocol and WebDriver BiDi,
// so this is WebDriver's few commands the tests use, on node's http: a session, tabs, going to an
// address, and scripts run in the page. Resolves to {newTab(), close()}; a tab has goto(url),
// evaluate(fn, ...args) (fn may return a promise) and waitForFunction(fn, options, ...args).
// MiniBrowser sits with the WebKitGTK library the driver was built for: the 4.1 API's, or the
// GTK 4 one's (webkitgtk-6.0).
function findWebKitBrowser() {
    const triplet = (process.arch === 'arm64' ? 'aarch64' : 'x86_64') + '-linux-gnu';
    const candidates = ['webkit2gtk-4.1', 'webkitgtk-6.0'].map(
        (folder) => path.join('/usr/lib', triplet, folder, 'MiniBrowser'));
    const found = candidates.find((candidate) => fs.existsSync(candidate));
    if (!found) {
        throw new Error('no MiniBrowser (' + candidates.join(' or ') + '): install webkit2gtk-driver');
    }
    return found;
}
async function launchWebKit() {
    const {spawn} = require('child_process');
    const children = [];
    const stop = () => children.forEach((child) => child.kill());
    try {
        // -displayfd writes the display's number once the server is ready: a real wait.
        const xvfb = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1024x768x24'],
                           {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
        children.push(xvfb);
        const display = await new Promise((resolve, reject) => {
            let said = '';
            xvfb.stdio[3].on('data', (data) => {
                said += data;
                if (said.includes('\n')) {
                    resolve(':' + said.trim());
                }
            });
            xvfb.on('exit', (status) => reject(new Error('Xvfb ended with ' + status)));
        });
        // A free port, asked of the system.
        const port = await new Promise((resolve) => {
            const probe = require('net').createServer().listen(0, '127.0.0.1', () => {
                const free = probe.address().port;
                probe.close(() => resolve(free));
            });
        });
        const driver = spawn('WebKitWebDriver', ['--host=127.0.0.1', '--port=' + port],
                             {stdio: 'ignore', env: Object.assign({}, process.env, {DISPLAY: display})});
        children.push(driver);
        const command = (method, route, body) => new Promise((resolve, reject) => {
            const data = body === undefined ? '' : JSON.stringify(body);
            const request = http.request({host: '127.0.0.1', port, method, path: route,
                                          headers: {'Content-Type': 'application/json',
                                                    'Content-Length': Buffer.byteLength(data)}},
                                         (response) => {
                let text = '';
                response.setEncoding('utf8');
                response.on('data', (chunk) => text += chunk);
                response.on('end', () => {
                    const {value} = JSON.parse(text);
                    if (response.statusCode !== 200) {
                        reject(new Error('WebDriver ' + route + ': ' + (value && value.message)));
                    } else {
                        resolve(value);
                    }
                });
            });
            request.on('error', reject);
            request.end(data);
        });
        // The driver answers once it listens: until then the connection is refused.
        for (const deadline = Date.now() + 30000; ;) {
            try {
                await command('GET', '/status');
                break;
            } catch (error) {
                if (error.code !== 'ECONNREFUSED' || Date.now() > deadline) {
                    throw error;
                }
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        }
        const {sessionId} = await command('POST', '/session', {capabilities: {alwaysMatch: {
            'webkitgtk:browserOptions': {binary: findWebKitBrowser(), args: ['--automation']}}}});
        const session = '/session/' + sessionId;
        let current = await command('GET', session + '/window');
        const tab = (handle) => {
            const select = async () => {
                if (current !== handle) {
                    await command('POST', session + '/window', {handle});
                    current = handle;
                }
            };
            const evaluate = async (fn, ...args) => {
                await select();
                const result = await command('POST', session + '/execute/async', {
                    script: 'const done = arguments[arguments.length - 1];' +
                            'Promise.resolve((' + fn.toString() + ').apply(null, arguments[0]))' +
                            '.then((value) => done({value}), (error) => done({error: String(error)}));',
                    args: [args]});
                if ('error' in result) {
                    throw new Error(result.error);
                }
                return result.value;
            };
            return {
                async goto(url) {
                    await select();
                    await command('POST', session + '/url', {url});
                },
                evaluate,
                async waitForFunction(fn, {timeout = 30000, polling = 100} = {}, ...args) {
                    for (const deadline = Date.now() + timeout; ;) {
                        const value = await evaluate(fn, ...args);
                        if (value) {
                            return value;
                        }
                        if (Date.now() > deadline) {
                            throw new Error('Waiting failed: ' + timeout + ' ms exceeded');
                        }
                        await new Promise((resolve) => setTimeout(resolve, polling));
                    }
                },
            };
        };
        return {
            newTab: (() => {
                let first = true;
                return async () => {
                    if (first) {
                        first = false;
                        return tab(current);
                    }
                    const {handle} = await command('POST', session + '/window/new', {type: 'tab'});
                    return tab(handle);
                };
            })(),
            async close() {
                await command('DELETE', session).catch(() => {});
                stop();
            },
        };
    } catch (error) {
        stop();
        throw error;
    }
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
// {url, close(), serveFrom(folder)}. `delays` holds back the files it names by so many
// milliseconds, as a slow network would. close() also ends the connections kept alive, as the
// network going away would. It sends no-store, unless `cacheable`: then what an ordinary static
// server sends, Last-Modified and max-age=600, and "not modified" to a request that has the
// file's time. serveFrom() serves another folder from then on, as a site deployed anew.
function serve(root, delays = {}, {cacheable = false} = {}) {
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
            const headers = {'Cache-Control': 'no-store'};
            if (cacheable) {
                // HTTP's times are whole seconds.
                const modified = Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000;
                const since = Date.parse(request.headers['if-modified-since'] || '');
                headers['Cache-Control'] = 'max-age=600';
                headers['Last-Modified'] = new Date(modified).toUTCString();
                if (since >= modified) {
                    response.writeHead(304, headers).end();
                    return;
                }
            }
            headers['Content-Type'] = contentTypes[path.extname(file)] || 'application/octet-stream';
            setTimeout(function () {
                response.writeHead(200, headers);
                response.end(data);
            }, delay);
        });
    });
    return new Promise(function (resolve) {
        server.listen(0, '127.0.0.1', function () {
            let closed = null;
            resolve({
                url: 'http://127.0.0.1:' + server.address().port + '/',
                serveFrom(folder) {
                    root = path.resolve(folder);
                },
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

// Once `page`'s service worker has the site, takes the network away: offline mode where the
// engine has it, and the server closed, every connection with it. Firefox ESR 140 cannot be told
// to go offline; there the server's going away is the network gone.
async function goOfflineOnceKept(page, engine, server) {
    await page.waitForFunction(() => navigator.serviceWorker.controller ||
                                      navigator.serviceWorker.ready.then(() => true),
                               {timeout: 10000});
    await page.setOfflineMode(true).catch((error) => {
        if (engine !== 'firefox' || !/unknown command/.test(error.message)) {
            throw error;
        }
    });
    await server.close();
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

module.exports = {engines, launchBrowser, launchWebKit, serve, watchProblems, violationPrefix,
                  goOfflineOnceKept, lighthouseReport};
