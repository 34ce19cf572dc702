// The web page's figures, in Debian's headless Chromium and Firefox ESR with the site served from
// 127.0.0.1:
//   node bench/web-page.js build-web/site [--loads 15] [--presses 50] [--runs 10]
//                          [--engine chromium|firefox]
// It prints, for each engine (both unless one is named)
// - from navigation to the button painted (the first contentful paint: the button's caption is
//   the page's first text), each load in a fresh browser context, so nothing is cached; and
//   to the C++ side having shown the window (page.js's mark), for comparison;
// - the page's size gzipped: what a first visit fetches, without the face and with it, and the
//   one-file page;
// - from the press event (a real key press through the browser's input) to the new text
//   painted: the C++ part (webPress, measuring and drawing included), and the whole, to the end
//   of the frame that shows it;
// - the same for stepping, each of `runs` runs in a fresh page: from F8 to the step's pixels
//   and region shown, for the first step of a run (which records the whole run) and for later
//   ones, and from a click of «До конца» after 40 steps to the whole block shown; and, in
//   Chromium, the page's memory before the first step and with the region open.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {puppeteerEngines: engines, launchBrowser, serve} = require('../tests/web/harness');
const {quantile, serveFloor} = require('./web-common');

function option(name, fallback) {
    const at = process.argv.indexOf(name);
    return at < 0 ? fallback : process.argv[at + 1];
}

function summary(values, unit) {
    const show = (value) => value.toFixed(unit === 'ms' && value < 10 ? 2 : 1) + ' ' + unit;
    return 'median ' + show(quantile(values, 0.5)) + ', quartiles ' + show(quantile(values, 0.25)) +
           ' to ' + show(quantile(values, 0.75)) + ', 90th ' + show(quantile(values, 0.9)) +
           ' (' + values.length + ')';
}

function gzipped(files) {
    return files.reduce((total, file) =>
        total + zlib.gzipSync(fs.readFileSync(file), {level: 9}).length, 0);
}

// Records, in the page, each press's event time, the C++ part and the frame after it.
function timePresses() {
    window.pressTimes = [];
    let pending = null;
    addEventListener('click', function (event) {
        pending = {event: event.timeStamp};
    }, true);
    let press = Module._webPress;
    const timed = function (index) {
        const start = performance.now();
        press(index);
        // The loader's first call puts the wasm function itself in its place.
        press = Module._webPress === timed ? press : Module._webPress;
        Module._webPress = timed;
        const record = pending || {event: start};
        pending = null;
        record.cpp = performance.now() - start;
        // The frame that shows the new text: its callback, then the end of its task.
        requestAnimationFrame(function () {
            const channel = new MessageChannel();
            channel.port1.onmessage = function () {
                record.whole = performance.now() - record.event;
                window.pressTimes.push(record);
            };
            channel.port2.postMessage(0);
        });
    };
    Module._webPress = timed;
}

// Records, in the page, each step's event time (F8's key, «До конца»'s click), the C++ part and
// the frame after it, as timePresses does for presses.
function timeSteps() {
    window.stepTimes = [];
    let pending = null;
    const heard = function (event) {
        pending = {event: event.timeStamp};
    };
    addEventListener('keydown', heard, true);
    addEventListener('click', heard, true);
    const timed = function (name, kind) {
        let call = Module[name];
        const wrapper = function () {
            const start = performance.now();
            call();
            call = Module[name] === wrapper ? call : Module[name];
            Module[name] = wrapper;
            const record = pending || {event: start};
            pending = null;
            record.kind = kind;
            record.cpp = performance.now() - start;
            requestAnimationFrame(function () {
                const channel = new MessageChannel();
                channel.port1.onmessage = function () {
                    record.whole = performance.now() - record.event;
                    window.stepTimes.push(record);
                };
                channel.port2.postMessage(0);
            });
        };
        Module[name] = wrapper;
    };
    timed('_webStep', 'step');
    timed('_webFinishStepping', 'finish');
}

async function timeStepping(browser, siteUrl, engine, runs) {
    const times = [];
    let memory = null;
    const stepsBeforeFinishing = 40;
    for (let run = 0; run < runs; ++run) {
        const page = await browser.newPage();
        await page.setViewport({width: 1280, height: 800, deviceScaleFactor: 1});
        await page.goto(siteUrl);
        await page.waitForSelector('#client button');
        await page.evaluate(timeSteps);
        const metrics = async () => {
            const all = await page.metrics();
            return {heap: all.JSHeapUsedSize, nodes: all.Nodes,
                    wasm: await page.evaluate(() => HEAPU8.length)};
        };
        const before = engine === 'chromium' && run === 0 ? await metrics() : null;
        for (let step = 0; step < stepsBeforeFinishing; ++step) {
            await page.keyboard.press('F8');
            await page.waitForFunction((count) => window.stepTimes.length === count, {},
                                       step + 1);
        }
        await page.click('#step-finish');
        await page.waitForFunction((count) => window.stepTimes.length === count, {},
                                   stepsBeforeFinishing + 1);
        if (before) {
            memory = {before, open: await metrics()};
        }
        const recorded = await page.evaluate(() => window.stepTimes);
        times.push(recorded.map((time, index) =>
            ({...time, kind: index === 0 ? 'first' : time.kind})));
        await page.close();
    }
    const all = times.flat();
    const of = (kind, part) => all.filter((time) => time.kind === kind).map((time) => time[part]);
    console.log('first step of a run, C++ part: ' + summary(of('first', 'cpp'), 'ms'));
    console.log('first step of a run, whole:    ' + summary(of('first', 'whole'), 'ms'));
    console.log('later steps, C++ part:         ' + summary(of('step', 'cpp'), 'ms'));
    console.log('later steps, whole:            ' + summary(of('step', 'whole'), 'ms'));
    console.log('«До конца» after ' + stepsBeforeFinishing + ' steps, C++ part: ' +
                summary(of('finish', 'cpp'), 'ms'));
    console.log('«До конца» after ' + stepsBeforeFinishing + ' steps, whole:    ' +
                summary(of('finish', 'whole'), 'ms'));
    if (memory) {
        const mib = (bytes) => (bytes / 1048576).toFixed(1) + ' MiB';
        console.log('memory before the first step: JS heap ' + mib(memory.before.heap) + ', wasm ' +
                    mib(memory.before.wasm) + ', ' + memory.before.nodes + ' DOM nodes');
        console.log('memory with the region open:  JS heap ' + mib(memory.open.heap) + ', wasm ' +
                    mib(memory.open.wasm) + ', ' + memory.open.nodes + ' DOM nodes');
    }
}

// The first contentful paint of each of `loads` fresh loads of `url`, and the page's mark.
async function timeLoads(browser, url, loads) {
    const painted = [];
    const shown = [];
    for (let load = 0; load < loads; ++load) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({width: 700, height: 500, deviceScaleFactor: 1});
        await page.goto(url);
        await page.waitForSelector('button');
        const times = await page.evaluate(() => new Promise(function (resolve) {
            const report = (paint) => resolve({
                paint: paint.startTime,
                shown: (performance.getEntriesByName('window shown')[0] || {}).startTime,
            });
            const found = performance.getEntriesByName('first-contentful-paint');
            if (found.length > 0) {
                report(found[0]);
            } else {
                new PerformanceObserver(function (list) {
                    report(list.getEntriesByName('first-contentful-paint')[0]);
                }).observe({type: 'paint', buffered: true});
            }
        }));
        painted.push(times.paint);
        shown.push(times.shown);
        await context.close();
    }
    return {painted, shown};
}

function printSizes(site) {
    const firstVisit = ['index.html', 'page.js', 'array-elements.js', 'array-elements.wasm']
        .map((name) => path.join(site, name));
    const face = path.join(site, fs.readdirSync(site).find((name) => name.endsWith('.woff2')));
    console.log('page gzipped, without the face: ' + (gzipped(firstVisit) / 1024).toFixed(1) +
                ' KiB (' + firstVisit.map((file) => path.basename(file) + ' ' +
                (gzipped([file]) / 1024).toFixed(1)).join(', ') + ')');
    console.log('page gzipped, with the face:    ' +
                (gzipped(firstVisit.concat([face])) / 1024).toFixed(1) + ' KiB');
    console.log('one-file page gzipped:          ' +
                (gzipped([path.join(site, 'array-elements.html')]) / 1024).toFixed(1) +
                ' KiB');
}

async function timeEngine(engine, siteUrl, floorUrl, loads, presses, runs) {
    const browser = await launchBrowser(engine);
    try {
        console.log(engine + ' (' + await browser.version() + '):');
        const ours = await timeLoads(browser, siteUrl, loads);
        console.log('navigation to the button painted: ' + summary(ours.painted, 'ms'));
        console.log('navigation to the window shown:   ' + summary(ours.shown, 'ms'));
        const floor = await timeLoads(browser, floorUrl, loads);
        console.log('floor, a static button painted:   ' + summary(floor.painted, 'ms'));

        const page = await browser.newPage();
        await page.setViewport({width: 700, height: 500, deviceScaleFactor: 1});
        await page.goto(siteUrl);
        await page.waitForSelector('#client button');
        await page.evaluate(timePresses);
        for (let press = 0; press < presses; ++press) {
            await page.keyboard.press('Enter');
            await page.waitForFunction((count) => window.pressTimes.length === count, {},
                                       press + 1);
        }
        const times = await page.evaluate(() => window.pressTimes);
        // The first press measures every text once; later ones find their widths kept.
        console.log('first press, C++ part: ' + times[0].cpp.toFixed(2) + ' ms; whole: ' +
                    times[0].whole.toFixed(2) + ' ms');
        const later = times.slice(1);
        console.log('later presses, C++ part: ' + summary(later.map((time) => time.cpp), 'ms'));
        console.log('later presses, whole:    ' + summary(later.map((time) => time.whole), 'ms'));
        await page.close();
        await timeStepping(browser, siteUrl, engine, runs);
    } finally {
        await browser.close();
    }
}

async function main() {
    const site = path.resolve(process.argv[2] || 'build-web/site');
    const loads = Number(option('--loads', 15));
    const presses = Number(option('--presses', 50));
    const runs = Number(option('--runs', 10));
    const engine = option('--engine', null);
    printSizes(site);
    const server = await serve(site);
    const floor = await serveFloor();
    try {
        for (const name of engine ? [engine] : engines) {
            await timeEngine(name, server.url, floor.url, loads, presses, runs);
        }
    } finally {
        await server.close();
        await floor.close();
    }
}

main().catch(function (error) {
    console.error(error);
    process.exit(1);
});
