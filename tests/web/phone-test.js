// The page on a phone's narrow view: node phone-test.js ENGINE SITE
// At 360 × 740 and 320 × 568 CSS pixels, device pixel ratios 2 and 3, with touch where the
// engine emulates it: the page does not scroll sideways, the whole client area is in view, drawn
// smaller to fit and no smaller than that, with a backing store of a pixel for every device
// pixel, shown on the screen pixel for pixel; the button a finger's target of at least 24 × 24 CSS pixels; two presses each draw their six lines, the pixels exactly those of the lines the
// page says in words drawn at that scale. Then the phone is turned: all is drawn again at the
// new scale, and holds again. Where the engine emulates a coarse pointer (Chromium), the view
// turned on its side also has the whole client area in its height, and pinched in, the canvas
// is drawn again with as many more pixels. And on a desktop's view and
// a phone's, the client area's box keeps its size as the program starts.
'use strict';

const assert = require('assert/strict');
const path = require('path');
const {launch, serve} = require('./harness.js');

const form = {width: 553, height: 350};
const margin = 16;
const views = [{width: 360, height: 740}, {width: 320, height: 568}];
const ratios = [2, 3];

// Runs in the page: where the window is and how it is drawn.
function layout() {
    const canvas = document.getElementById('paper');
    const client = document.getElementById('client').getBoundingClientRect();
    const paper = canvas.getBoundingClientRect();
    const button = document.querySelector('#client button').getBoundingClientRect();
    const scrolled = {x: window.scrollX, y: window.scrollY};
    // A finger anywhere in the 24 × 24 CSS pixels around the button's middle presses it (with
    // the button in view: a point out of it hits nothing).
    document.querySelector('#client button').scrollIntoView({block: 'center'});
    const target = document.querySelector('#client button').getBoundingClientRect();
    const middle = {x: (target.left + target.right) / 2, y: (target.top + target.bottom) / 2};
    const reach = 11.99;
    const missed = [];
    for (const dx of [-reach, 0, reach]) {
        for (const dy of [-reach, 0, reach]) {
            const hit = document.elementFromPoint(middle.x + dx, middle.y + dy);
            if (hit === null || hit.closest('button') === null) {
                missed.push([dx, dy]);
            }
        }
    }
    window.scrollTo(scrolled.x, scrolled.y);
    return {
        scrollWidth: document.documentElement.scrollWidth,
        viewWidth: document.documentElement.clientWidth,
        viewHeight: window.innerHeight,
        scrollX: scrolled.x,
        ratio: window.devicePixelRatio,
        coarse: matchMedia('(pointer: coarse)').matches,
        client: {left: client.left, top: client.top, right: client.right, width: client.width},
        paper: {width: paper.width, height: paper.height},
        backing: {width: canvas.width, height: canvas.height},
        button: {width: button.width, height: button.height},
        missed,
    };
}

// Runs in the page: the canvas's pixels against each block's lines, as the page said them in
// words, drawn at the canvas's scale on white; the count of pixels that differ.
function differenceFromSaid(saidBlocks, scale) {
    const canvas = document.getElementById('paper');
    const ratio = window.devicePixelRatio * scale;
    const expected = document.createElement('canvas');
    expected.width = canvas.width;
    expected.height = canvas.height;
    const drawing = expected.getContext('2d', {alpha: false, willReadFrequently: true});
    drawing.fillStyle = '#ffffff';
    drawing.fillRect(0, 0, expected.width, expected.height);
    drawing.setTransform(ratio, 0, 0, ratio, 0, 0);
    drawing.font = arrayPage.font(true, 14);
    const metrics = arrayPage.metrics(true, 14);
    const colour = (number) => (number % 2 === 0 ? '#0000ff' : '#ff00ff');
    let line = 0;
    const drawLine = function (runs) {
        let pen = 0;
        for (const [text, rgb] of runs) {
            drawing.fillStyle = rgb;
            drawing.fillText(text, pen, line * metrics.lineHeight + metrics.ascent);
            pen += drawing.measureText(text).width;
        }
        ++line;
    };
    for (const said of saidBlocks) {
        // «Элементы массива: 3, -5. Чётные элементы: … Сумма всех элементов = 75. …»
        const sentences = said.split(/\.(?: |$)/).filter((sentence) => sentence !== '');
        const numbers = sentences[0].split(': ')[1].split(', ').map(Number);
        drawLine(numbers.map((number) => [' ' + number, '#ff0000']));
        drawLine(numbers.map((number) => [' ' + number, colour(number)]));
        for (const result of sentences.slice(3)) {
            const [label, value] = result.split(' = ');
            drawLine([[label + ' =', '#000000'], [' ' + value, '#000000']]);
        }
    }
    const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const wanted = drawing.getImageData(0, 0, expected.width, expected.height).data;
    let differing = 0;
    for (let at = 0; at < drawn.length; at += 4) {
        if (drawn[at] !== wanted[at] || drawn[at + 1] !== wanted[at + 1] ||
            drawn[at + 2] !== wanted[at + 2]) {
            ++differing;
        }
    }
    return {differing, lines: line};
}

// The screen shows the canvas's backing store pixel for pixel (not a bitmap stretched), as far
// as the client area and the view show it, away from the button over it: the count of pixels
// that differ, and how much of the canvas was on the screen.
async function screenAgainstCanvas(page) {
    const shot = (await page.screenshot()).toString('base64');
    return page.evaluate(async (data) => {
        const bytes = Uint8Array.from(atob(data), (character) => character.charCodeAt(0));
        const picture = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const copy = document.createElement('canvas');
        copy.width = picture.width;
        copy.height = picture.height;
        const context = copy.getContext('2d', {willReadFrequently: true});
        context.drawImage(picture, 0, 0);
        const shown = context.getImageData(0, 0, copy.width, copy.height).data;
        const canvas = document.getElementById('paper');
        const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const ratio = window.devicePixelRatio;
        const paper = canvas.getBoundingClientRect();
        const client = document.getElementById('client').getBoundingClientRect();
        const left = Math.round(paper.left * ratio);
        const top = Math.round(paper.top * ratio);
        const x0 = Math.max(0, -left);
        const y0 = Math.max(0, -top);
        const x1 = Math.min(canvas.width, Math.floor(client.right * ratio) - left,
                            picture.width - left);
        const y1 = Math.min(canvas.height, Math.floor(client.bottom * ratio) - top,
                            picture.height - top);
        const button = document.querySelector('#client button').getBoundingClientRect();
        const covered = (x, y) => x >= button.left * ratio - 2 - left &&
            x < button.right * ratio + 2 - left &&
            y >= button.top * ratio - 2 - top && y < button.bottom * ratio + 2 - top;
        let differing = 0;
        for (let y = y0; y < y1; ++y) {
            for (let x = x0; x < x1; ++x) {
                const at = (y * canvas.width + x) * 4;
                const there = ((top + y) * picture.width + left + x) * 4;
                if (!covered(x, y) && (drawn[at] !== shown[there] ||
                                       drawn[at + 1] !== shown[there + 1] ||
                                       drawn[at + 2] !== shown[there + 2])) {
                    ++differing;
                }
            }
        }
        return {differing, across: x1 - x0 >= canvas.width - 1, down: y1 - y0 > 0};
    }, shot);
}

// Everything that must hold in one view, with the blocks said so far.
async function checkView(page, engine, view, said) {
    const seen = await page.evaluate(layout);
    const where = view.width + '×' + view.height + ' at ' + view.ratio + ': ';
    const scale = seen.client.width / form.width;
    assert.equal(seen.ratio, view.ratio, where + 'the ratio');
    assert.equal(seen.coarse, engine === 'chromium', where + 'a coarse pointer emulated');
    assert.ok(seen.scrollWidth <= seen.viewWidth, where + 'no sideways scrolling: ' +
              seen.scrollWidth + ' in ' + seen.viewWidth);
    assert.equal(seen.scrollX, 0, where + 'not scrolled sideways');
    // In view: across always, and down when upright or where a phone's pointer is known.
    assert.ok(scale <= 1, where + 'never above 1:1');
    assert.ok(seen.client.left >= 0 && seen.client.right <= seen.viewWidth,
              where + 'the client area across the view');
    const bottom = seen.client.top + form.height * scale;
    const upright = view.height > view.width;
    if (upright || seen.coarse) {
        assert.ok(bottom <= seen.viewHeight, where + 'the client area down to ' + bottom);
    }
    // As large as fits: as wide as the view, or as tall, less the margins.
    const fillsWidth = seen.client.width + 2 * margin >= seen.viewWidth - 0.5;
    const fillsHeight = seen.coarse && bottom + margin >= seen.viewHeight - 0.5;
    assert.ok(scale === 1 || fillsWidth || fillsHeight, where + 'no smaller than fits: ' + scale);
    assert.deepEqual(seen.backing, {width: Math.round(seen.paper.width * view.ratio),
                                    height: Math.round(seen.paper.height * view.ratio)},
                     where + 'a pixel of the backing store for every device pixel');
    assert.ok(Math.abs(seen.button.width - 121 * scale) < 0.01 &&
              Math.abs(seen.button.height - 33 * scale) < 0.01,
              where + 'the button drawn at the window\'s scale');
    assert.deepEqual(seen.missed, [], where + 'a target of 24 × 24 CSS pixels');
    const read = await page.evaluate(differenceFromSaid, said, scale);
    assert.deepEqual(read, {differing: 0, lines: 6 * said.length},
                     where + 'the blocks drawn as said, pixel for pixel');
    // From the top of the page, where a view too short for it (a turned phone's, where the
    // engine knows no finger) was scrolled to show the focused button.
    await page.evaluate(() => new Promise((resolve) => {
        window.scrollTo(0, 0);
        requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
    assert.deepEqual(await screenAgainstCanvas(page), {differing: 0, across: true, down: true},
                     where + 'the screen shows the canvas pixel for pixel');
    return seen;
}

// Pinched to twice the size (Chromium's page scale, which its device pixel ratio leaves out):
// the backing store has twice the pixels each way, and the blocks are drawn again in them.
async function pinched(page, seen, said) {
    const session = await page.puppeteer.createCDPSession();
    await session.send('Emulation.setPageScaleFactor', {pageScaleFactor: 2});
    await page.waitForFunction((before) => document.getElementById('paper').width !== before,
                               {}, seen.backing.width);
    const scale = seen.client.width / form.width;
    const backing = await page.evaluate(() => {
        const canvas = document.getElementById('paper');
        return {width: canvas.width, height: canvas.height, pinch: visualViewport.scale};
    });
    assert.deepEqual(backing, {width: Math.ceil(form.width * scale * seen.ratio * 2 - 1e-9),
                               height: backing.height, pinch: 2}, 'pinched: the backing store');
    assert.ok(Math.abs(backing.height - 2 * seen.backing.height) <= 1, 'pinched: its height');
    const read = await page.evaluate(differenceFromSaid, said, scale * 2);
    assert.deepEqual(read, {differing: 0, lines: 6 * said.length},
                     'pinched: the blocks drawn again, pixel for pixel');
    await session.send('Emulation.setPageScaleFactor', {pageScaleFactor: 1});
}

async function phone(browser, url, engine, view) {
    const page = await browser.newPage();
    const emulate = (width, height) => page.setView({width, height, ratio: view.ratio,
                                                     mobile: true});
    await emulate(view.width, view.height);
    await page.goto(url);
    await page.waitForSelector('#client button');
    const said = [];
    for (let press = 0; press < 2; ++press) {
        if (engine === 'chromium') {
            await page.tap('#client button');
        } else {
            await page.click('#client button');
        }
        said.push(await page.evaluate(() => document.getElementById('spoken').textContent));
    }
    assert.notEqual(said[0], said[1], 'two presses, two blocks');
    const upright = await checkView(page, engine, view, said);

    // Turned on its side.
    await emulate(view.height, view.width);
    await page.waitForFunction((before) => document.getElementById('paper').width !== before,
                               {}, upright.backing.width);
    const turned = await checkView(page, engine,
                                   {width: view.height, height: view.width, ratio: view.ratio},
                                   said);
    if (engine === 'chromium') {
        await pinched(page, turned, said);
    }
    assert.deepEqual(await page.problems(), []);
    await page.close();
}

// The client area's box is as large before the program starts (its wasm held back by the server)
// as after: nothing on the page moves when it does. The site from a server of its own, an
// origin where no service worker of an earlier visit serves the wasm.
async function reservedBox(browser, site, view) {
    let release;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    const server = await serve(site, {'array-elements.wasm': held});
    try {
        const page = await browser.newPage();
        await page.setView(view);
        await page.goto(server.url, {waitUntil: 'domcontentloaded'});
        const box = () => page.evaluate(() => {
            const client = document.getElementById('client').getBoundingClientRect();
            return {left: client.left, top: client.top, width: client.width, height: client.height,
                    started: document.querySelector('#client button') !== null};
        });
        const before = await box();
        release();
        await page.waitForSelector('#client button');
        const after = await box();
        assert.deepEqual({...before, started: true}, after,
                         view.width + '×' + view.height + ': the box before the start');
        assert.equal(before.started, false, 'measured before the start');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    } finally {
        release();
        await server.close();
    }
}

async function main() {
    const [engine, site] = process.argv.slice(2);
    if (!site) {
        throw new Error('usage: phone-test.js ENGINE SITE');
    }
    const server = await serve(path.resolve(site));
    const browser = await launch(engine);
    try {
        await reservedBox(browser, path.resolve(site), {width: 1280, height: 800, ratio: 1});
        await reservedBox(browser, path.resolve(site), {width: 360, height: 740, ratio: 3,
                                                        mobile: true});
        for (const view of views) {
            for (const ratio of ratios) {
                await phone(browser, server.url, engine, {...view, ratio});
            }
        }
    } finally {
        await browser.close();
        await server.close();
    }
    console.log('phone ' + engine + ': ' + views.length * ratios.length + ' views passed');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
