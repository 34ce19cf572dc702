// What the page's tests and its benchmark share: Debian's Chromium started headless and driven
// over the DevTools protocol by the small client below, and the site served from 127.0.0.1 by a
// small static server.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on a free port of 127.0.0.1; resolves to the server, its address in `origin`.
// `delays` holds back the files it names by so many milliseconds, as a slow network would.
function serve(root, delays = {}) {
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
            server.origin = 'http://127.0.0.1:' + server.address().port;
            resolve(server);
        });
    });
}

// A small Chrome DevTools Protocol client, only as much of one as the page's tests and its
// benchmark drive: Chromium talks over the pipe pair on its descriptors 3 and 4, one JSON
// message per '\0', and each page is a flattened session whose messages carry its sessionId.
// It needs nothing from npm, which a fresh machine may have no way to reach.

// One connection to Chromium: commands by id, their answers, and events to whom listens.
class Connection {
    constructor(input, output) {
        this.m_input = input;
        this.m_nextId = 1;
        this.m_waiting = new Map();
        this.m_listeners = new Map();
        this.m_closed = null;
        let pending = '';
        output.setEncoding('utf8');
        output.on('data', (chunk) => {
            const parts = (pending + chunk).split('\0');
            pending = parts.pop();
            for (const part of parts) {
                this.dispatch(JSON.parse(part));
            }
        });
        output.on('close', () => this.close('Chromium closed its end of the pipe'));
        // Chromium going away closes the pipe; a write that races it is answered by close().
        input.on('error', () => {});
    }

    send(method, params = {}, sessionId = undefined) {
        if (this.m_closed) {
            return Promise.reject(new Error(method + ': ' + this.m_closed));
        }
        const id = this.m_nextId++;
        const message = {id, method, params};
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            this.m_waiting.set(id, {resolve, reject, method});
            this.m_input.write(JSON.stringify(message) + '\0');
        });
    }

    // `listener` gets the params of each event `method` of the session (undefined: the browser).
    on(sessionId, method, listener) {
        const key = (sessionId || '') + ' ' + method;
        if (!this.m_listeners.has(key)) {
            this.m_listeners.set(key, new Set());
        }
        this.m_listeners.get(key).add(listener);
        return () => this.m_listeners.get(key).delete(listener);
    }

    // The params of the next event `method` of the session that `accept` takes.
    once(sessionId, method, accept = () => true) {
        return new Promise((resolve) => {
            const stop = this.on(sessionId, method, (params) => {
                if (accept(params)) {
                    stop();
                    resolve(params);
                }
            });
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const waiting = this.m_waiting.get(message.id);
            if (!waiting) {
                return;
            }
            this.m_waiting.delete(message.id);
            if (message.error) {
                const {message: said, data} = message.error;
                const detail = data ? ' (' + data + ')' : '';
                waiting.reject(new Error(waiting.method + ': ' + said + detail));
            } else {
                waiting.resolve(message.result);
            }
            return;
        }
        const listeners = this.m_listeners.get((message.sessionId || '') + ' ' + message.method);
        for (const listener of listeners ? [...listeners] : []) {
            listener(message.params);
        }
    }

    close(reason) {
        if (this.m_closed) {
            return;
        }
        this.m_closed = reason;
        for (const waiting of this.m_waiting.values()) {
            waiting.reject(new Error(waiting.method + ': ' + reason));
        }
        this.m_waiting.clear();
    }
}

// Keys as a real keyboard sends them: with text where the key types some, for a button takes
// Space on its release and Enter from the keypress that the text makes.
const keys = {
    Enter: {key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r'},
    Space: {key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' '},
};

// An expression calling `fn`, given as a function or its source, with JSON-able `args`.
function call(fn, args) {
    return '(' + String(fn) + ')(' + args.map((arg) => JSON.stringify(arg)).join(', ') + ')';
}

function sleep(milliseconds) {
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// A console message as the tests read one.
class ConsoleMessage {
    constructor(type, text) {
        this.m_type = type;
        this.m_text = text;
    }
    type() {
        return this.m_type;
    }
    text() {
        return this.m_text;
    }
}

// An element the page holds for us, to be clicked as a pointer would.
class ElementHandle {
    constructor(page, objectId) {
        this.m_page = page;
        this.m_objectId = objectId;
    }

    async click() {
        const {result, exceptionDetails} = await this.m_page.send('Runtime.callFunctionOn', {
            objectId: this.m_objectId,
            functionDeclaration: 'function () { this.scrollIntoView({block: "nearest"}); ' +
                'const place = this.getBoundingClientRect(); ' +
                'return {x: place.left + place.width / 2, y: place.top + place.height / 2}; }',
            returnByValue: true,
        });
        if (exceptionDetails) {
            throw new Error('click: ' + describe(exceptionDetails));
        }
        const {x, y} = result.value;
        const mouse = (type, buttons) => this.m_page.send(
            'Input.dispatchMouseEvent', {type, x, y, button: 'left', buttons, clickCount: 1});
        await this.m_page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
        await mouse('mousePressed', 1);
        await mouse('mouseReleased', 0);
    }
}

function describe(exceptionDetails) {
    return (exceptionDetails.exception && exceptionDetails.exception.description) ||
           exceptionDetails.text;
}

// One tab, attached as a flattened session.
class Page {
    constructor(connection, targetId, sessionId) {
        this.m_connection = connection;
        this.m_targetId = targetId;
        this.m_sessionId = sessionId;
        this.m_handlers = {pageerror: [], console: []};
        // Lifecycle events can come before the answer to the navigation that causes them.
        this.m_reached = new Map();
        connection.on(sessionId, 'Page.lifecycleEvent', (event) => {
            if (!this.m_reached.has(event.loaderId)) {
                this.m_reached.set(event.loaderId, new Set());
            }
            this.m_reached.get(event.loaderId).add(event.name);
        });
        connection.on(sessionId, 'Runtime.exceptionThrown', ({exceptionDetails}) => {
            // Read as the page's own console would show it: its first line, the stack kept.
            const description = describe(exceptionDetails);
            const error = new Error(description.split('\n')[0]);
            error.stack = description;
            error.toString = () => error.message;
            this.m_handlers.pageerror.forEach((handler) => handler(error));
        });
        connection.on(sessionId, 'Runtime.consoleAPICalled', ({type, args}) => {
            const text = args.map((arg) => ('value' in arg ? String(arg.value) : arg.description))
                .join(' ');
            const message = new ConsoleMessage(type === 'warning' ? 'warn' : type, text);
            this.m_handlers.console.forEach((handler) => handler(message));
        });
        // What the browser itself logs, a file that failed to load among it, counts too.
        connection.on(sessionId, 'Log.entryAdded', ({entry}) => {
            if (entry.source !== 'worker') {
                const message = new ConsoleMessage(entry.level, entry.text);
                this.m_handlers.console.forEach((handler) => handler(message));
            }
        });
        this.keyboard = {press: (name) => this.press(name)};
    }

    static async open(connection, browserContextId) {
        const {targetId} = await connection.send('Target.createTarget',
                                                 {url: 'about:blank', browserContextId});
        const {sessionId} = await connection.send('Target.attachToTarget',
                                                  {targetId, flatten: true});
        const page = new Page(connection, targetId, sessionId);
        await Promise.all([page.send('Page.enable'), page.send('Runtime.enable'),
                           page.send('Log.enable'),
                           page.send('Page.setLifecycleEventsEnabled', {enabled: true})]);
        return page;
    }

    send(method, params = {}) {
        return this.m_connection.send(method, params, this.m_sessionId);
    }

    on(event, handler) {
        this.m_handlers[event].push(handler);
        return this;
    }

    // Resolves once the document has loaded (waitUntil 'load') or been parsed ('domcontentloaded').
    async goto(url, {waitUntil = 'load', timeout = 30000} = {}) {
        const {loaderId, errorText} = await this.send('Page.navigate', {url});
        if (errorText) {
            throw new Error('goto ' + url + ': ' + errorText);
        }
        const name = waitUntil === 'domcontentloaded' ? 'DOMContentLoaded' : 'load';
        const until = Date.now() + timeout;
        while (!(this.m_reached.get(loaderId) || new Set()).has(name)) {
            if (Date.now() > until) {
                throw new Error('goto ' + url + ': no ' + name + ' in ' + timeout + ' ms');
            }
            await sleep(10);
        }
    }

    async reload() {
        const loaded = this.m_connection.once(this.m_sessionId, 'Page.loadEventFired');
        await this.send('Page.reload');
        await loaded;
    }

    title() {
        return this.evaluate(() => document.title);
    }

    // `fn` is a function to call with `args`, or an expression's source to evaluate as it is.
    async evaluate(fn, ...args) {
        const {result, exceptionDetails} = await this.send('Runtime.evaluate', {
            expression: typeof fn === 'function' ? call(fn, args) : fn,
            returnByValue: true, awaitPromise: true, userGesture: true,
        });
        if (exceptionDetails) {
            throw new Error('evaluate: ' + describe(exceptionDetails));
        }
        return result.value;
    }

    // Asked again from here rather than from inside the page, so that a navigation under way
    // (which takes the page's context with it) costs one more try, not the wait.
    async waitForFunction(fn, {timeout = 30000, polling = 20} = {}, ...args) {
        const until = Date.now() + timeout;
        let lastError = null;
        for (;;) {
            try {
                const value = await this.evaluate(fn, ...args);
                if (value) {
                    return value;
                }
                lastError = null;
            } catch (error) {
                lastError = error;
            }
            if (Date.now() > until) {
                throw new Error('waited ' + timeout + ' ms in vain for ' + String(fn) +
                                (lastError ? ' (last: ' + lastError.message + ')' : ''));
            }
            await sleep(polling);
        }
    }

    async waitForSelector(selector, {timeout = 30000} = {}) {
        try {
            await this.waitForFunction((wanted) => document.querySelector(wanted) !== null,
                                       {timeout}, selector);
        } catch (error) {
            throw new Error('no ' + selector + ' in the page after ' + timeout + ' ms');
        }
        return this.$(selector);
    }

    async $(selector) {
        const {result, exceptionDetails} = await this.send('Runtime.evaluate', {
            expression: call((wanted) => document.querySelector(wanted), [selector]),
        });
        if (exceptionDetails) {
            throw new Error('$: ' + describe(exceptionDetails));
        }
        return result.objectId ? new ElementHandle(this, result.objectId) : null;
    }

    $eval(selector, fn, ...args) {
        const found = 'document.querySelector(' + JSON.stringify(selector) + ')';
        const missing = JSON.stringify('no ' + selector + ' in the page');
        return this.evaluate(call('function () { const element = ' + found + '; if (!element) { ' +
                                  'throw new Error(' + missing + '); } return (' + String(fn) +
                                  ')(element, ...arguments); }', args));
    }

    async press(name) {
        const key = keys[name];
        if (!key) {
            throw new Error('no key ' + name + ' known');
        }
        await this.send('Input.dispatchKeyEvent',
                        Object.assign({type: key.text ? 'keyDown' : 'rawKeyDown',
                                       unmodifiedText: key.text}, key));
        await this.send('Input.dispatchKeyEvent',
                        Object.assign({type: 'keyUp'}, key, {text: undefined}));
    }

    setViewport({width, height, deviceScaleFactor = 1}) {
        return this.send('Emulation.setDeviceMetricsOverride',
                         {width, height, deviceScaleFactor, mobile: false});
    }

    // Only the base64 form, the one the tests read back. The clip is taken to whole pixels, as
    // the page snaps what it lays out at a half; a half-pixel clip would be resampled.
    async screenshot({clip}) {
        const x = Math.round(clip.x);
        const y = Math.round(clip.y);
        const whole = {x, y, width: Math.round(clip.width + clip.x - x),
                       height: Math.round(clip.height + clip.y - y), scale: 1};
        const {data} = await this.send('Page.captureScreenshot', {format: 'png', clip: whole});
        return data;
    }

    async setOfflineMode(offline) {
        await this.send('Network.enable');
        await this.send('Network.emulateNetworkConditions',
                        {offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    }

    // The session already is one; it sends anything the page's own calls do not cover.
    async createCDPSession() {
        return {send: (method, params) => this.send(method, params)};
    }

    close() {
        return this.m_connection.send('Target.closeTarget', {targetId: this.m_targetId});
    }
}

// A browser context of its own: a profile in memory, with no cache or storage from the others.
class BrowserContext {
    constructor(connection, browserContextId) {
        this.m_connection = connection;
        this.m_browserContextId = browserContextId;
    }

    newPage() {
        return Page.open(this.m_connection, this.m_browserContextId);
    }

    close() {
        return this.m_connection.send('Target.disposeBrowserContext',
                                      {browserContextId: this.m_browserContextId});
    }
}

// The running Chromium; close() ends it and removes its profile.
class Browser {
    constructor(process, connection, profile) {
        this.m_process = process;
        this.m_connection = connection;
        this.m_profile = profile;
        this.m_exited = new Promise((resolve) => process.once('exit', resolve));
    }

    newPage() {
        return Page.open(this.m_connection, undefined);
    }

    async createBrowserContext() {
        const {browserContextId} = await this.m_connection.send('Target.createBrowserContext');
        return new BrowserContext(this.m_connection, browserContextId);
    }

    async close() {
        const running = this.m_process.pid !== undefined && this.m_process.exitCode === null &&
                        this.m_process.signalCode === null;
        if (running) {
            this.m_connection.send('Browser.close').catch(() => {});
            const killed = setTimeout(() => this.m_process.kill('SIGKILL'), 5000);
            await this.m_exited;
            clearTimeout(killed);
        }
        this.m_connection.close('the browser was closed');
        // Chromium's helpers may still be writing to the profile as the browser exits.
        await fs.promises.rm(this.m_profile, {recursive: true, force: true, maxRetries: 10});
    }
}

// Chromium as found on PATH or named by CHROMIUM; in a fresh profile, without the background
// connections this machine's closed network refuses; without its sandbox only as root, who
// cannot start it otherwise. With `withoutFaces`, a pattern of font files' paths, it sees none
// of those installed faces, as on a machine without them.
async function launch({withoutFaces} = {}) {
    const executable = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-chromium-'));
    const args = ['--headless', '--remote-debugging-pipe', '--disable-gpu', '--disable-quic',
                  '--no-first-run', '--disable-sync', '--disable-background-networking',
                  '--disable-component-update', '--user-data-dir=' + profile,
                  // The screenshots are compared with the canvas pixel for pixel: colours
                  // untouched by a display profile, and no scroll bar over the view.
                  '--force-color-profile=srgb', '--hide-scrollbars',
                  // A tab the benchmark is not looking at still runs its timers and frames.
                  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                  '--disable-backgrounding-occluded-windows'];
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    args.push('about:blank');
    const env = Object.assign({}, process.env);
    if (withoutFaces) {
        const config = path.join(profile, 'fonts.conf');
        fs.writeFileSync(config, '<?xml version="1.0"?>\n<fontconfig>\n' +
                         '  <include>/etc/fonts/fonts.conf</include>\n' +
                         '  <selectfont><rejectfont><glob>' + withoutFaces +
                         '</glob></rejectfont></selectfont>\n</fontconfig>\n');
        env.FONTCONFIG_FILE = config;
    }
    // Chromium reads commands from its descriptor 3 and answers on 4.
    const chromium = childProcess.spawn(executable, args,
                                        {env, stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    // Its own chatter is kept only to tell why it did not start.
    let said = '';
    chromium.stderr.setEncoding('utf8');
    chromium.stderr.on('data', (chunk) => {
        said = (said + chunk).slice(-4000);
    });
    const connection = new Connection(chromium.stdio[3], chromium.stdio[4]);
    const browser = new Browser(chromium, connection, profile);
    const failed = new Promise((resolve, reject) => {
        chromium.once('error', reject);
        chromium.once('exit', (code, signal) => reject(
            new Error(executable + ' exited (' + (signal || code) + ') on start:\n' + said)));
    });
    try {
        await Promise.race([connection.send('Browser.getVersion'), failed]);
    } catch (error) {
        await browser.close();
        throw error;
    }
    failed.catch(() => {});
    return browser;
}

function findOnPath(names) {
    for (const directory of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of names) {
            const candidate = path.join(directory, name);
            if (fs.existsSync(candidate)) {
                return candidate;
            }
        }
    }
    throw new Error('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

module.exports = {serve, launch};
