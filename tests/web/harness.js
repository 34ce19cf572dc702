// What the page's tests and benchmarks share: the page driver, one interface for a page in
// each of the three engines (launch, below: Debian's Chromium and Firefox ESR started headless
// through puppeteer-core, over the DevTools protocol and WebDriver BiDi, and WebKitGTK through
// WebKitWebDriver), a static server for the site on 127.0.0.1, and a watch on what goes wrong in
// a page.
//
//   const {engines, launch, serve} = require('./harness.js');
//   for (const engine of engines) {                  // 'chromium', 'firefox', 'webkit'
//       const browser = await launch(engine);        // a clean profile of its own
//       const server = await serve(directory);       // server.url: 'http://127.0.0.1:PORT/'
//       const page = await browser.newPage();        // watched for problems from the start
//       await page.setView({width: 700, height: 500, ratio: 2});
//       await page.goto(server.url);
//       await page.press('Enter');
//       ...
//       assert.deepEqual(await page.problems(), []);
//       await browser.close();
//       await server.close();
//   }
//   const report = await lighthouseReport(await launchBrowser('chromium'), url, 'mobile');
//   await withBrowser(engine, directory, async (browser, server) => {   // both closed after
//       const page = await openPage(browser, server.url, {width, height, ratio});   // its button there
//   });
//
// The npm packages (puppeteer-core, axe-core, lighthouse) are pinned by package.json and
// package-lock.json beside this file and installed into tests/web/node_modules by
// `./build-web.sh --tests` (or by hand: `cd tests/web && npm ci`). A script in tests/web
// requires them by name; one elsewhere in the tree gets them through this file. So
// `node tests/web/x.js ...` and `node bench/y.js ...` run as they are. No browser is downloaded:
// the browsers are Debian's, found on PATH or named by CHROMIUM and FIREFOX, and WebKitGTK's
// library with its driver (webkit2gtk-driver, and the GObject bindings its browser here is
// written with).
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

// The engines of the page driver (launch, below); puppeteer-core drives the first two
// (launchBrowser), WebDriver the third.
const engines = ['chromium', 'firefox', 'webkit'];
const puppeteerEngines = ['chromium', 'firefox'];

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

// A font configuration in which none of the installed faces whose files' paths match `pattern`
// is seen, as on a machine without them: {config, remove()}.
function facesHidden(pattern) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-faces-'));
    const config = path.join(folder, 'fonts.conf');
    fs.writeFileSync(config, '<?xml version="1.0"?>\n<fontconfig>\n' +
                     '  <include>/etc/fonts/fonts.conf</include>\n' +
                     '  <selectfont><rejectfont><glob>' + pattern +
                     '</glob></rejectfont></selectfont>\n</fontconfig>\n');
    return {config, remove: () => fs.rmSync(folder, {recursive: true, force: true})};
}

// `engine`, Chromium or Firefox, started headless by puppeteer in a fresh profile of its own,
// which puppeteer makes and removes, with the environment `env`. Without the background
// connections this machine's closed network refuses; Chromium without its sandbox only as root,
// who cannot start it otherwise.
async function launchBrowser(engine, {env = process.env} = {}) {
    if (!puppeteerEngines.includes(engine)) {
        throw new Error('no engine ' + engine + ' for puppeteer (one of ' +
                        puppeteerEngines.join(', ') + ')');
    }
    env = Object.assign({}, env);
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
    return puppeteer.launch(options);
}

// WebKit, as Debian ships it for automation: WebKitGTK driven by WebKitWebDriver
// (webkit2gtk-driver) over W3C WebDriver, on an Xvfb of its own (a GTK window draws on a display
// even when nothing looks). puppeteer-core speaks only the DevTools protocol and WebDriver BiDi,
// which this driver does not, so this is the few WebDriver commands the page driver below needs,
// on node's http. The browser is WebKitGTK's web view in a window of its own
// (webkit-browser.py, beside this file), not MiniBrowser: MiniBrowser's automation mode keeps
// its data ephemeral, and WebKit writes a page's console nowhere for such a session; it also has
// a toolbar above the view and no way to change the screen's scale as it runs. Resolves to
// {command(method, route, body), scale(ratio), heard, close()}: `heard` fills with the console's
// lines as the browser writes them ('URL:LINE:COLUMN: CONSOLE [SOURCE] LEVEL MESSAGE').
const webKitBrowser = path.join(__dirname, 'webkit-browser.py');

// Whether a process of the process group `group` still runs (a zombie, which writes nothing and
// waits only for its reaping, does not count).
function liveInGroup(group) {
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^[0-9]+$/.test(entry)) {
            continue;
        }
        let stat;
        try {
            stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
        } catch {
            continue;   // ended while looked at
        }
        // "PID (COMMAND) STATE PPID PGRP ...": the command may hold spaces and parentheses.
        const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (Number(pgrp) === group && state !== 'Z' && state !== 'X') {
            return true;
        }
    }
    return false;
}
async function launchWebKit({env}) {
    const {execFileSync} = require('child_process');
    // Each ends with this process, however it ends (killed by CTest at a timeout, say): the
    // driver takes its browser with it.
    const spawn = (program, args, options) => require('child_process').spawn(
        'setpriv', ['--pdeathsig', 'KILL', '--', program, ...args], options);
    const children = [];
    let driverGroup = null;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-webkit-'));
    const stop = async () => {
        await Promise.all(children.map((child) => new Promise((resolve) => {
            if (child.exitCode !== null || child.signalCode !== null) {
                resolve();
            } else {
                child.once('exit', resolve);
                child.kill();
            }
        })));
        // The browser and WebKit's network and web processes outlive the driver for a moment,
        // the network process still writing the cache into the folder: removed before they end,
        // the folder is refilled under the removal (ENOTEMPTY). They are the driver's process
        // group, which they keep; the folder goes once none of them runs, or after a kill.
        if (driverGroup !== null) {
            for (const signal of [null, 'SIGKILL']) {
                if (signal) {
                    try {
                        process.kill(-driverGroup, signal);
                    } catch (error) {
                        if (error.code !== 'ESRCH') {
                            throw error;
                        }
                    }
                }
                for (const deadline = Date.now() + 10000;
                     liveInGroup(driverGroup) && Date.now() < deadline;) {
                    await new Promise((resolve) => setTimeout(resolve, 20));
                }
                if (!liveInGroup(driverGroup)) {
                    break;
                }
            }
        }
        fs.rmSync(folder, {recursive: true, force: true});
    };
    try {
        // -displayfd writes the display's number once the server is ready: a real wait. The
        // screen is large enough for a phone's view at three device pixels to the CSS pixel.
        const xvfb = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '2400x2400x24'],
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
        const control = path.join(folder, 'control');
        execFileSync('mkfifo', [control]);
        // The browser's standard output is the driver's.
        // A process group of its own, which the browser it starts and WebKit's processes join.
        const driver = spawn('WebKitWebDriver', ['--host=127.0.0.1', '--port=' + port], {
            detached: true,
            stdio: ['ignore', 'pipe', 'pipe'],
            env: Object.assign({}, env, {DISPLAY: display, WEBKIT_TEST_CONTROL: control,
                                         // Nothing of the user's own GTK settings or theme.
                                         GTK_THEME: 'Adwaita'}),
        });
        children.push(driver);
        driverGroup = driver.pid;
        // WebKit writes a page's console on standard error, the browser's being the driver's.
        const heard = [];
        const listeners = [];
        for (const stream of [driver.stdout, driver.stderr]) {
            let partial = '';
            stream.setEncoding('utf8');
            stream.on('data', (data) => {
                const lines = (partial + data).split('\n');
                partial = lines.pop();
                for (const line of lines) {
                    heard.push(line);
                    listeners.forEach((listener) => listener(line));
                }
            });
        }
        const ended = new Promise((resolve, reject) => driver.on('exit', (status) =>
            reject(new Error('WebKitWebDriver ended with ' + status + ': ' + heard.join('\n')))));
        ended.catch(() => {});
        const request = (method, route, body) => new Promise((resolve, reject) => {
            // Made here, where the stack says which of the test's steps asked.
            const failed = new Error();
            const data = body === undefined ? '' : JSON.stringify(body);
            const sent = http.request({host: '127.0.0.1', port, method, path: route,
                                       headers: {'Content-Type': 'application/json',
                                                 'Content-Length': Buffer.byteLength(data)}},
                                      (response) => {
                let text = '';
                response.setEncoding('utf8');
                response.on('data', (chunk) => text += chunk);
                response.on('end', () => {
                    const {value} = JSON.parse(text);
                    if (response.statusCode !== 200) {
                        failed.message = 'WebDriver ' + method + ' ' + route + ': ' +
                                         (value && value.message);
                        if (value && value.error === 'invalid session id') {
                            // The browser went: what it said last says why.
                            failed.message += '\n' + heard.slice(-20).join('\n');
                        }
                        reject(Object.assign(failed, {webDriverError: value && value.error}));
                    } else {
                        resolve(value);
                    }
                });
            });
            sent.on('error', reject);
            sent.end(data);
        });
        // The driver answers once it listens: until then the connection is refused.
        for (const deadline = Date.now() + 30000; ;) {
            try {
                await Promise.race([request('GET', '/status'), ended]);
                break;
            } catch (error) {
                if (error.code !== 'ECONNREFUSED' || Date.now() > deadline) {
                    throw error;
                }
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        }
        const {sessionId} = await request('POST', '/session', {capabilities: {alwaysMatch: {
            // Back from a navigation at once: the page driver waits for the new document itself.
            // WebKit's own waits hold a script back until every load of the page has ended
            // ('normal'), when a page's face held back by the server has long been shown; or,
            // asked while a page's face still loads, for ever ('eager').
            pageLoadStrategy: 'none',
            'webkitgtk:browserOptions': {binary: '/usr/bin/python3',
                                         args: [webKitBrowser, '--automation', folder]}}}});
        const session = '/session/' + sessionId;
        let ratio = 1;
        return {
            command: (method, route, body) => request(method, session + route, body),
            heard,
            // Every line the browser writes from now on, to `listener`, until the function this
            // returns is called.
            listen(listener) {
                listeners.push(listener);
                return () => listeners.splice(listeners.indexOf(listener), 1);
            },
            // The screen's scale for every window, whole numbers only (GTK 3's), as on a move
            // to another screen.
            async scale(wanted) {
                if (!Number.isInteger(wanted)) {
                    throw new Error('WebKitGTK on GTK 3 scales by whole numbers only, not ' + wanted);
                }
                if (wanted !== ratio) {
                    fs.appendFileSync(control, 'scale ' + wanted + '\n');
                    ratio = wanted;
                }
            },
            async close() {
                await request('DELETE', session).catch(() => {});
                await stop();
            },
        };
    } catch (error) {
        await stop();
        throw error;
    }
}

// The page driver: what the page's tests do with a page, written once for the three engines,
// over a puppeteer page (Chromium, Firefox) or a WebDriver window (WebKit).
//   const browser = await launch(engine, {withoutFaces});   // as launchBrowser's
//   const page = await browser.newPage();
//   await page.setView({width, height, ratio, mobile});   // mobile: a phone's touch, where
//                                                          // the engine emulates it (Chromium)
//   await page.goto(url, {waitUntil: 'load' | 'domcontentloaded'});   page.reload()
//   await page.waitForSelector('#client button');   page.waitForFunction(fn, {timeout}, ...args)
//   await page.evaluate(fn, ...args);   // or an expression's text
//   await page.addScript(source);       // a script's text, as the browser's own
//   await page.press('Enter');   page.press('F8', {shift: true});
//   await page.click(selector);   page.tap(selector) (Chromium's touch);   page.title();
//   await page.screenshot({path, fullPage});   // a Buffer of PNG, also written to `path`
//   assert.deepEqual(await page.problems(), []);   // everything heard so far
//   const opened = await browser.waitForPage(url);   // a tab the page opened
// The keys (Enter, ' ', F1, F8) are named as both protocols name them: the space bar is ' ', not
// 'Space'. `page.puppeteer` is the puppeteer page, in Chromium and Firefox;
// `page.accessible(selector)`, in WebKit, what WebKit's accessibility tree says of each element
// the selector finds.
async function launch(engine, {withoutFaces} = {}) {
    if (!engines.includes(engine)) {
        throw new Error('no engine ' + engine + ' (one of ' + engines.join(', ') + ')');
    }
    const faces = withoutFaces ? facesHidden(withoutFaces) : null;
    const env = Object.assign({}, process.env, faces ? {FONTCONFIG_FILE: faces.config} : {});
    try {
        const browser = engine === 'webkit' ? webKitDriver(await launchWebKit({env}))
                                            : puppeteerDriver(await launchBrowser(engine, {env}), engine);
        const closeEngine = browser.close;
        return Object.assign(browser, {
            engine,
            async close() {
                try {
                    await closeEngine();
                } finally {
                    faces?.remove();
                }
            },
        });
    } catch (error) {
        faces?.remove();
        throw error;
    }
}

const puppeteerKeys = {Enter: 'Enter', ' ': ' ', F1: 'F1', F8: 'F8', Shift: 'Shift'};

function puppeteerPage(page, engine, problems) {
    return {
        puppeteer: page,
        setView: ({width, height, ratio = 1, mobile = false}) => page.setViewport({
            width, height, deviceScaleFactor: ratio, isMobile: mobile,
            hasTouch: mobile && engine === 'chromium'}),
        goto: (url, {waitUntil = 'load'} = {}) => page.goto(url, {waitUntil}),
        reload: () => page.reload(),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        addScript: (source) => page.evaluate(source),
        waitForFunction: (fn, options, ...args) => page.waitForFunction(
            fn, Object.assign({timeout: 30000, polling: 100}, options), ...args),
        waitForSelector: (selector) => page.waitForSelector(selector, {timeout: 30000}),
        async press(key, {shift = false} = {}) {
            if (shift) {
                await page.keyboard.down(puppeteerKeys.Shift);
            }
            await page.keyboard.press(puppeteerKeys[key]);
            if (shift) {
                await page.keyboard.up(puppeteerKeys.Shift);
            }
        },
        click: (selector) => page.click(selector),
        tap: (selector) => page.tap(selector),
        title: () => page.title(),
        screenshot: ({path: file, fullPage = false} = {}) => page.screenshot({path: file, fullPage}),
        problems: async () => problems,
        close: () => page.close(),
    };
}

function puppeteerDriver(browser, engine) {
    return {
        async newPage() {
            const page = await browser.newPage();
            return puppeteerPage(page, engine, await watchProblems(page));
        },
        async waitForPage(url, {timeout = 20000} = {}) {
            const target = await browser.waitForTarget((found) => found.url() === url, {timeout})
                .catch(() => {
                    throw new Error('no tab at ' + url + '; tabs: ' +
                                    browser.targets().map((found) => found.url()).join(', '));
                });
            return puppeteerPage(await target.page(), engine, null);
        },
        close: () => browser.close(),
    };
}

// A script that ended with its document, or was sent to one that went meanwhile.
const unloaded = (error) => error.webDriverError === 'no such frame' ||
    /before the unload event/.test(error.message);

// WebDriver's names for the keys the tests press.
const webDriverKeys = {Enter: '\uE007', ' ': ' ', F1: '\uE031', F8: '\uE038', Shift: '\uE008'};
// What WebKit says on its console that is something gone wrong: an error of any source (a
// script's, the network's, the Content-Security-Policy's), not a log or a warning; after where,
// when it says where.
const webKitProblem = /^(?:(.*): )?CONSOLE (?:[A-Z-]+ )?ERROR (.*)$/;
// Save one: WebKit knows no manifest-src, which the page's policy names for the browsers that do
// (without it they refuse the manifest under default-src 'none'), and says so as an error on
// every load, while it refuses nothing for it. The page can do nothing about that short of
// leaving the others without its manifest.
const webKitUnknownDirective = 'Unrecognized Content-Security-Policy directive \'manifest-src\'.';

function webKitDriver(webKit) {
    const {command} = webKit;
    let current = null;
    // Windows no page holds, to be used again: closing the last window would end the session.
    const spare = [];
    const open = new Set();
    let marks = 0;
    webKit.listen((line) => {
        const [problem, where, message] = line.match(webKitProblem) || [];
        if (problem && message !== webKitUnknownDirective) {
            const said = message + (where && where !== 'undefined' ? ' (' + where + ')' : '');
            open.forEach((page) => page.heard.push(said));
        }
    });
    const page = (handle) => {
        const select = async () => {
            if (current !== handle) {
                await command('POST', '/window', {handle});
                current = handle;
            }
        };
        const evaluate = async (fn, ...args) => {
            await select();
            const body = typeof fn === 'function' ?
                '(' + fn.toString() + ').apply(null, arguments[0])' : '(' + fn + '\n)';
            const result = await command('POST', '/execute/async', {
                script: 'const done = arguments[arguments.length - 1];' +
                        'Promise.resolve().then(() => ' + body + ')' +
                        '.then((value) => done({value}), (error) => done({error: String(error)}));',
                args: [args]});
            if ('error' in result) {
                throw new Error(result.error);
            }
            return result.value;
        };
        // As puppeteer's, across a navigation: a script sent as the document goes is sent again
        // to the next one.
        const waitForFunction = async (fn, {timeout = 30000, polling = 100} = {}, ...args) => {
            for (const deadline = Date.now() + timeout; ;) {
                const value = await evaluate(fn, ...args).catch((error) => {
                    if (!unloaded(error)) {
                        throw error;
                    }
                    return false;
                });
                if (value) {
                    return value;
                }
                if (Date.now() > deadline) {
                    throw new Error('Waiting failed: ' + timeout + ' ms exceeded');
                }
                await new Promise((resolve) => setTimeout(resolve, polling));
            }
        };
        // Navigates by `go`, then waits for the document that replaces this one (each has a time
        // origin of its own) to be parsed ('domcontentloaded') or loaded ('load'). A script sent
        // just as the documents change may end with the one it was sent to, or never: asked
        // again, after a while.
        const navigate = async (go, waitUntil) => {
            const origin = () => performance.timeOrigin;
            const before = await evaluate(origin);
            await go();
            const states = waitUntil === 'load' ? ['complete'] : ['interactive', 'complete'];
            for (const deadline = Date.now() + 30000; ;) {
                let timer;
                const state = await Promise.race([
                    evaluate((before) => performance.timeOrigin !== before && document.readyState,
                             before),
                    new Promise((resolve) => {
                        timer = setTimeout(resolve, 2000);
                    }),
                ]).catch(() => undefined).finally(() => clearTimeout(timer));
                if (states.includes(state)) {
                    return;
                }
                if (Date.now() > deadline) {
                    throw new Error('Waiting failed: no new document in 30000 ms');
                }
                await new Promise((resolve) => setTimeout(resolve, 20));
            }
        };
        const element = async (selector) => {
            await select();
            const found = await command('POST', '/element', {using: 'css selector', value: selector});
            return Object.values(found)[0];
        };
        const driven = {
            heard: [],
            async setView({width, height, ratio = 1}) {
                await select();
                await webKit.scale(ratio);
                await command('POST', '/window/rect', {width, height});
                await waitForFunction((width, height, ratio) => innerWidth === width &&
                    innerHeight === height && devicePixelRatio === ratio, {}, width, height, ratio);
            },
            goto: (url, {waitUntil = 'load'} = {}) =>
                navigate(() => command('POST', '/url', {url}), waitUntil),
            reload: () => navigate(() => command('POST', '/refresh', {}), 'load'),
            evaluate,
            async addScript(source) {
                await select();
                await command('POST', '/execute/sync', {script: source, args: []});
            },
            waitForFunction,
            waitForSelector: (selector) => waitForFunction(
                (selector) => document.querySelector(selector) !== null, {}, selector),
            async press(key, {shift = false} = {}) {
                await select();
                const value = webDriverKeys[key];
                const held = shift ? [webDriverKeys.Shift] : [];
                await command('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions: [
                    ...held.map((down) => ({type: 'keyDown', value: down})),
                    {type: 'keyDown', value}, {type: 'keyUp', value},
                    ...held.map((up) => ({type: 'keyUp', value: up}))]}]});
                await command('DELETE', '/actions');
            },
            // WebKit answers a click once it has sent the mouse's events on, which may be before
            // the page has had the click: a read of the page straight after could find it as it
            // was (a press, then the words of the press before it). So the click is waited for
            // in the page itself, as puppeteer's is: its click event, or the next document.
            async click(selector) {
                const target = await element(selector);
                const before = await evaluate(() => {
                    if (window.clicksSeenByTheDriver === undefined) {
                        window.clicksSeenByTheDriver = 0;
                        addEventListener('click', () => ++window.clicksSeenByTheDriver, true);
                    }
                    return [performance.timeOrigin, window.clicksSeenByTheDriver];
                });
                await command('POST', '/element/' + target + '/click', {});
                await waitForFunction(([origin, clicks]) => performance.timeOrigin !== origin ||
                                          window.clicksSeenByTheDriver > clicks,
                                      {polling: 10}, before);
            },
            async title() {
                await select();
                return command('GET', '/title');
            },
            // The view as the screen shows it, or the whole page: WebDriver's screenshot is of
            // the view, even an element's, so for the whole page the view is made as tall as the
            // page while it is taken.
            async screenshot({path: file, fullPage = false} = {}) {
                await select();
                let picture;
                if (fullPage) {
                    const [width, height, ratio, tall] = await evaluate(() => [innerWidth,
                        innerHeight, devicePixelRatio, document.documentElement.scrollHeight]);
                    await driven.setView({width, height: Math.max(height, tall), ratio});
                    picture = await command('GET', '/screenshot');
                    await driven.setView({width, height, ratio});
                } else {
                    picture = await command('GET', '/screenshot');
                }
                picture = Buffer.from(picture, 'base64');
                if (file) {
                    fs.writeFileSync(file, picture);
                }
                return picture;
            },
            // What goes wrong in the page is heard on the browser's console, which says nothing
            // of the tab: a page hears all that the browser says while it is open. A line it
            // writes itself is heard after all that came before it.
            async problems() {
                const mark = 'heard up to mark ' + ++marks;
                let timer;
                let unlisten;
                const seen = new Promise((resolve, reject) => {
                    unlisten = webKit.listen((line) => line.endsWith(mark) && resolve());
                    timer = setTimeout(() => reject(new Error(
                        'WebKit wrote nothing of the page\'s console in 30 s')), 30000);
                });
                await evaluate((mark) => console.info(mark), mark);
                await seen.finally(() => {
                    clearTimeout(timer);
                    unlisten();
                });
                return driven.heard;
            },
            async accessible(selector) {
                await select();
                const found = await command('POST', '/elements', {using: 'css selector', value: selector});
                const active = await command('GET', '/element/active').catch(() => null);
                const activeId = active && Object.values(active)[0];
                // One at a time: the driver answers a few hundred at once in its own time.
                const given = [];
                for (const reference of found) {
                    const id = Object.values(reference)[0];
                    const asked = (what) => command('GET', '/element/' + id + '/' + what);
                    // WebKit has no accessible object for an element hidden from the tree.
                    const ignored = (error) => {
                        if (error.webDriverError !== 'unknown error') {
                            throw error;
                        }
                        return null;
                    };
                    given.push({role: await asked('computedrole').catch(ignored),
                                name: await asked('computedlabel').catch(ignored),
                                focused: id === activeId});
                }
                return given;
            },
            async close() {
                open.delete(driven);
                const handles = await command('GET', '/window/handles');
                if (handles.length - spare.length > 1) {
                    await select();
                    await command('DELETE', '/window');
                    current = null;
                } else {
                    await driven.goto('about:blank');
                    spare.push(handle);
                }
            },
        };
        open.add(driven);
        return driven;
    };
    let first = true;
    return {
        async newPage() {
            if (first) {
                first = false;
                current = await command('GET', '/window');
                return page(current);
            }
            if (spare.length > 0) {
                return page(spare.pop());
            }
            const {handle} = await command('POST', '/window/new', {type: 'tab'});
            return page(handle);
        },
        async waitForPage(url, {timeout = 20000} = {}) {
            for (const deadline = Date.now() + timeout; ;) {
                for (const handle of await command('GET', '/window/handles')) {
                    await command('POST', '/window', {handle});
                    current = handle;
                    // Asked of the document itself: a new tab's address is the one it goes to
                    // while it still holds the blank one it starts with.
                    const there = await command('POST', '/execute/sync', {
                        script: 'return location.href', args: []}).catch((error) => {
                        if (!unloaded(error)) {
                            throw error;
                        }
                        return null;
                    });
                    if (there === url) {
                        const opened = page(handle);
                        open.delete(opened);
                        return opened;
                    }
                }
                if (Date.now() > deadline) {
                    throw new Error('no tab at ' + url);
                }
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
        },
        close: () => webKit.close(),
    };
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
// milliseconds, as a slow network would, or until a promise given in their place settles. close() also ends the connections kept alive, as the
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
            const held = typeof delay === 'number' ?
                new Promise((resolve) => setTimeout(resolve, delay)) : delay;
            held.then(function () {
                response.writeHead(200, headers);
                response.end(data);
            });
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

// Once the service worker of `page` (the page driver's) has the site, takes the network away:
// offline mode where the engine has it, and the server closed, every connection with it.
// Firefox ESR 140 cannot be told to go offline, nor can WebKit through WebDriver; there the
// server's going away is the network gone.
async function goOfflineOnceKept(page, server) {
    await page.waitForFunction(() => navigator.serviceWorker.controller ||
                                      navigator.serviceWorker.ready.then(() => true),
                               {timeout: 10000});
    await page.puppeteer?.setOfflineMode(true).catch((error) => {
        if (!/unknown command/.test(error.message)) {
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

// `body(browser, server)` with a fresh browser of `engine` and, for a site folder, its server;
// both closed after, however it ends. `delays` and `withoutFaces` are serve's and launch's.
async function withBrowser(engine, site, body, {delays, withoutFaces} = {}) {
    const server = site ? await serve(site, delays) : null;
    const browser = await launch(engine, {withoutFaces});
    try {
        await body(browser, server);
    } finally {
        await browser.close();
        await server?.close();
    }
}

// A new page of `browser` at `url` in this view, once its button is there. Where it never comes,
// what went wrong in the page says why better than the wait's end.
async function openPage(browser, url, view) {
    const page = await browser.newPage();
    await page.setView(view);
    await page.goto(url);
    try {
        await page.waitForSelector('#client button');
    } catch (error) {
        const problems = await page.problems();
        throw problems.length > 0 ? new Error(problems.join('\n'), {cause: error}) : error;
    }
    return page;
}

module.exports = {engines, puppeteerEngines, launch, launchBrowser, serve, watchProblems,
                  violationPrefix, goOfflineOnceKept, lighthouseReport, withBrowser, openPage};
