// The page end to end in a browser, through the harness's page driver:
//   node page-test.js CASE chromium|firefox|webkit SITE [DEVICE-PIXEL-RATIO]
//   presses     title, focus, the button's place, then a click, Space and Enter each print one
//               block, read back from the canvas's pixels; what the live region says after two;
//               the screen showing the canvas pixel for pixel; the same again once the device
//               pixel ratio has changed
//   single-file the one-file page opened from file:// prints a block on Enter
//   slow-face   on a machine without Liberation Sans, the page's face served a second late:
//               the button is there only once the face has loaded, and a press as soon as it is
//               there prints in the face
//   taller      printing past the bottom goes on out of sight; a taller view shows it
//   offline     once visited, the site opens and prints with the network gone
//   fault       a test build's press prints a block and then fails: the alert region reports
//               the error in Russian and the button stops
//   axe         axe-core finds nothing amiss in the page, neither as it opens nor after a press
// In every case, an error in the page, one on its console or a violation of its
// Content-Security-Policy fails the test.
// The printed numbers are read from the pixels by drawing each candidate text in the page's face
// beside them and keeping the one that matches; colours by parity, the sums and single-precision
// products are then recomputed from the numbers read, and the lines drawn from those compared.
'use strict';

const assert = require('assert/strict');
const path = require('path');
const {goOfflineOnceKept, openPage: openSite, withBrowser} = require('./harness');

const caption = 'Работа с элементами массива';
const labels = ['Сумма всех элементов =', 'Сумма четных элементов =',
                'Произведение всех элементов =', 'Произведение нечетных элементов ='];
const red = 0xFF0000;
const blue = 0x0000FF;
const magenta = 0xFF00FF;
const black = 0x000000;
// The button's place in the client area: the stored twips at 15 to the pixel.
const buttonPlace = {left: 416, top: 304, width: 121, height: 33};

// A single's text as the program prints it: whole numbers below 10^7 plain, any other value
// with seven significant digits (ties to even), trailing zeros dropped, a signed exponent of at
// least two digits. Products of whole numbers are whole, so the digits are exact.
function singleText(value) {
    const magnitude = Math.abs(value);
    const sign = value < 0 ? '-' : '';
    if (magnitude < 1e7) {
        return ' ' + sign + magnitude;
    }
    let digits = BigInt(magnitude).toString();
    let exponent = digits.length - 1;
    let kept = BigInt(digits.slice(0, 7));
    const rest = digits.slice(7);
    const half = '5' + '0'.repeat(rest.length - 1);
    if (rest > half || (rest === half && kept % 2n === 1n)) {
        kept += 1n;
    }
    let mantissa = kept.toString();
    if (mantissa.length > 7) {
        mantissa = mantissa.slice(0, 7);
        exponent += 1;
    }
    mantissa = (mantissa[0] + '.' + mantissa.slice(1)).replace(/\.?0+$/, '');
    return ' ' + sign + mantissa + 'E+' + String(exponent).padStart(2, '0');
}

// What one block must show, from the numbers read: its six lines as runs of text and colour.
function expectedBlock(numbers) {
    let product = 1;
    let oddProduct = 1;
    for (const number of numbers) {
        product = Math.fround(product * number);
        if (number % 2 !== 0) {
            oddProduct = Math.fround(oddProduct * number);
        }
    }
    const sum = numbers.reduce((total, number) => total + number, 0);
    const evenSum = numbers.filter((number) => number % 2 === 0)
                           .reduce((total, number) => total + number, 0);
    const results = [' ' + sum, ' ' + evenSum, singleText(product), singleText(oddProduct)];
    return results.map((result, index) => [[labels[index], black], [result, black]]);
}

function spoken(numbers, block) {
    const list = (heading, none, chosen) =>
        chosen.length === 0 ? none : heading + chosen.join(', ') + '.';
    const results = block.map((line) => line[0][0] + ' ' + line[1][0].trim() + '.');
    return ['Элементы массива: ' + numbers.join(', ') + '.',
            list('Чётные элементы: ', 'Чётных элементов нет.',
                 numbers.filter((number) => number % 2 === 0)),
            list('Нечётные элементы: ', 'Нечётных элементов нет.',
                 numbers.filter((number) => number % 2 !== 0)),
            ...results].join(' ');
}

// Runs in the page: reads block `index`, its two lines of numbers from the pixels, and compares
// its four result lines with `results` (or, with none, only says whether the block is blank).
function readBlock(index, results) {
    const canvas = document.getElementById('paper');
    const context = canvas.getContext('2d');
    // The page draws at the screen's ratio, across and down alike; the canvas's style gives it
    // back only as Firefox rounds a length, to a thousandth of a pixel (553.333px at 1.5), and
    // drawn at that hair over 1.5 a glyph whose place falls on the edge of one of the
    // rasteriser's subpixel steps would land a step right of the page's.
    const ratio = window.devicePixelRatio;
    const font = arrayPage.font(true, 14);
    const metrics = arrayPage.metrics(true, 14);
    const page = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const scratch = document.createElement('canvas');
    scratch.width = canvas.width;
    scratch.height = canvas.height;
    const drawing = scratch.getContext('2d', {alpha: false, willReadFrequently: true});
    drawing.setTransform(ratio, 0, 0, ratio, 0, 0);
    drawing.font = font;
    const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

    // How far the page's pixels in the area are from the runs drawn alone on white.
    const difference = function (runs, left, top, right) {
        const x0 = Math.max(0, Math.floor(left * ratio));
        const x1 = Math.min(canvas.width, Math.ceil(right * ratio));
        // Only the rows wholly within the line: at a fractional ratio a row on its edge is
        // shared with the next line.
        const y0 = Math.ceil(top * ratio);
        const y1 = Math.min(canvas.height, Math.floor((top + metrics.lineHeight) * ratio));
        drawing.save();
        drawing.setTransform(1, 0, 0, 1, 0, 0);
        drawing.fillStyle = '#ffffff';
        drawing.fillRect(x0 - 8, y0 - 2, x1 - x0 + 16, y1 - y0 + 4);
        drawing.restore();
        let pen = left;
        for (const [text, rgb] of runs) {
            drawing.fillStyle = colour(rgb);
            drawing.fillText(text, pen, top + metrics.ascent);
            pen += drawing.measureText(text).width;
        }
        const drawn = drawing.getImageData(x0, y0, x1 - x0, y1 - y0).data;
        let total = 0;
        for (let y = y0; y < y1; ++y) {
            for (let x = x0; x < x1; ++x) {
                const at = (y * canvas.width + x) * 4;
                const there = ((y - y0) * (x1 - x0) + (x - x0)) * 4;
                for (let channel = 0; channel < 3; ++channel) {
                    total += Math.abs(page[at + channel] - drawn[there + channel]);
                }
            }
        }
        return total;
    };
    const top = (line) => (index * 6 + line) * metrics.lineHeight;
    const width = canvas.width / ratio;
    const blank = difference([], 0, top(0), width) === 0;
    if (!results) {
        return {blank};
    }

    // Each number in turn: the candidate text and colour that match best, judged over its own
    // width and a space more, where the next number's space or nothing stands.
    const space = drawing.measureText(' ').width;
    const readLine = function (line, colours) {
        const read = [];
        let pen = 0;
        for (let count = 0; count < 15; ++count) {
            let best = null;
            for (let value = -7; value <= 20; ++value) {
                for (const rgb of colours) {
                    const text = ' ' + value;
                    const advance = drawing.measureText(text).width;
                    const off = difference([[text, rgb]], pen, top(line), pen + advance + space);
                    if (best === null || off < best.off) {
                        best = {value, rgb, off, advance};
                    }
                }
            }
            read.push(best);
            pen += best.advance;
        }
        return read;
    };
    const elements = readLine(0, [red]);
    const parity = readLine(1, [blue, magenta]);
    const resultLines = results(elements.map((element) => element.value));
    return {
        blank,
        numbers: elements.map((element) => element.value),
        parityNumbers: parity.map((element) => element.value),
        parityColours: parity.map((element) => element.rgb),
        // The two lines drawn whole from what was read: the same pixels, to the last.
        numberLineDifferences: [elements, parity].map((read, line) => difference(
            read.map((element) => [' ' + element.value, element.rgb]), 0, top(line), width)),
        resultDifferences: resultLines.map((runs, line) => difference(runs, 0, top(2 + line), width)),
        wrongResultDifference: difference([[resultLines[0][0][0], black], [' 12345', black]], 0,
                                          top(2), width),
        restBlank: difference([], 0, top(6), width) === 0,
    };
}

// The script that reads block `index` in the page, with what it needs of this file.
function reading(index, withResults) {
    return '(function () {\n' +
        'const labels = ' + JSON.stringify(labels) + ';\n' +
        [['red', red], ['blue', blue], ['magenta', magenta], ['black', black]]
            .map(([name, value]) => 'const ' + name + ' = ' + value + ';\n').join('') +
        singleText.toString() + '\n' + expectedBlock.toString() + '\n' +
        readBlock.toString() + '\n' +
        'return readBlock(' + index + (withResults ? ', expectedBlock' : '') + ');\n})()';
}

// `last`: the block is the last printed, with nothing below it.
async function checkBlock(page, index, last = true) {
    const read = await page.evaluate(reading(index, true));
    assert.equal(read.blank, false, 'block ' + index + ' is printed');
    assert.deepEqual(read.numberLineDifferences, [0, 0],
                     'the numbers of block ' + index + ' read exactly');
    assert.deepEqual(read.parityNumbers, read.numbers, 'the parity line repeats the elements');
    assert.deepEqual(read.parityColours,
                     read.numbers.map((number) => number % 2 === 0 ? blue : magenta),
                     'even numbers blue, odd magenta');
    assert.deepEqual(read.resultDifferences, [0, 0, 0, 0],
                     'the sums and products of block ' + index + ' as recomputed');
    assert.ok(read.wrongResultDifference > 1000, 'a wrong result would be seen');
    assert.equal(read.restBlank, last, 'what is below block ' + index);
    return read.numbers;
}

// Sharpness: the screen shows the canvas's backing store pixel for pixel, neither scaled nor
// shifted by a fraction of a pixel. Where the canvas's edge falls between device pixels, each
// engine snaps it its own way (Chromium and Firefox a pixel apart), so the canvas is looked for
// at each whole pixel within one of where it is laid out. Returns the least mean difference per
// pixel, 0 when shown sharp somewhere there.
async function screenAgainstCanvas(page) {
    const shot = (await page.screenshot()).toString('base64');
    return page.evaluate(async (data) => {
        // Decoded from its bytes: the page's policy loads no image from a data: address.
        const bytes = Uint8Array.from(atob(data), (character) => character.charCodeAt(0));
        const picture = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = document.getElementById('paper');
        const paper = canvas.getBoundingClientRect();
        const ratio = canvas.width / paper.width;
        const ratioDown = canvas.height / paper.height;
        if (Math.abs(picture.width - innerWidth * devicePixelRatio) > 1 ||
            Math.abs(ratio - devicePixelRatio) > 0.01 ||
            Math.abs(ratioDown - devicePixelRatio) > 0.01) {
            return 'the screen shows ' + picture.width + ' pixels across for a view of ' +
                   innerWidth + ' at ' + devicePixelRatio + ', the canvas ' + canvas.width + '×' +
                   canvas.height + ' pixels for ' + paper.width + '×' + paper.height;
        }
        const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const copy = document.createElement('canvas');
        copy.width = picture.width;
        copy.height = picture.height;
        const context = copy.getContext('2d');
        context.drawImage(picture, 0, 0);
        const shown = context.getImageData(0, 0, copy.width, copy.height).data;
        // The buttons stand over the canvas: their pixels are theirs.
        const covered = [...document.querySelectorAll('#client button')].map((button) => {
            const area = button.getBoundingClientRect();
            return [(area.left - paper.left) * ratio - 1, (area.top - paper.top) * ratio - 1,
                    (area.right - paper.left) * ratio + 1, (area.bottom - paper.top) * ratio + 1];
        });
        const difference = function (left, top) {
            let total = 0;
            let counted = 0;
            for (let y = 0; y < canvas.height; ++y) {
                for (let x = 0; x < canvas.width; ++x) {
                    if (covered.some(([x0, y0, x1, y1]) =>
                        x >= x0 && x < x1 && y >= y0 && y < y1)) {
                        continue;
                    }
                    const at = (y * canvas.width + x) * 4;
                    const there = ((y + top) * copy.width + x + left) * 4;
                    for (let channel = 0; channel < 3; ++channel) {
                        total += Math.abs(drawn[at + channel] - shown[there + channel]);
                    }
                    ++counted;
                }
            }
            return total / counted;
        };
        const around = (laidOut) => [Math.floor(laidOut) - 1, Math.floor(laidOut),
                                     Math.ceil(laidOut), Math.ceil(laidOut) + 1];
        let least = Infinity;
        for (const top of new Set(around(paper.top * ratioDown))) {
            for (const left of new Set(around(paper.left * ratio))) {
                least = Math.min(least, difference(left, top));
            }
        }
        return least;
    }, shot);
}

function openPage(browser, url, ratio) {
    return openSite(browser, url, {width: 700, height: 500, ratio});
}

// What a screen reader gets of the page after a press that said `said`.
async function checkAccessible(engine, page, said) {
    if (engine === 'chromium') {
        // As Chromium's accessibility tree holds it, level by level: the page by its caption,
        // its main landmark with the level-one heading and the handbook's link, the focused
        // button, «По шагам», the words in a polite live region, and no canvas.
        const {nodes} = await (await page.puppeteer.createCDPSession())
            .send('Accessibility.getFullAXTree');
        const seen = nodes.filter((node) => !node.ignored).map((node) => {
            const property = (name) => (node.properties || [])
                .filter((found) => found.name === name).map((found) => found.value.value)[0];
            return [node.role.value, node.name ? node.name.value : '', property('focused') || false,
                    property('live') || ''];
        }).filter(([role]) => role !== 'generic' && role !== 'InlineTextBox');
        assert.deepEqual(seen, [['RootWebArea', caption, true, ''],
                                ['main', '', false, ''],
                                ['heading', caption, false, ''],
                                ['button', 'По шагам', false, ''],
                                ['link', 'Справка', false, ''],
                                ['StaticText', said, false, ''],
                                ['StaticText', caption, false, ''],
                                ['button', 'МАССИВ', true, ''],
                                ['StaticText', 'По шагам', false, ''],
                                ['StaticText', 'Справка', false, ''],
                                ['StaticText', 'МАССИВ', false, '']]);
        assert.ok(nodes.some((node) => !node.ignored && (node.properties || []).some(
            (found) => found.name === 'live' && found.value.value === 'polite')));
        return;
    }
    if (engine === 'webkit') {
        // WebDriver asks WebKit's accessibility tree for each element's role and name: the
        // elements a screen reader is given, with their roles, in the page's order; the button
        // is the focused one, and the canvas, drawn for the eye, is none of them.
        const given = (await page.accessible('body *')).filter(
            ({role}) => role !== null && role !== '' && role !== 'generic');
        assert.deepEqual(given, [{role: 'main', name: '', focused: false},
                                 {role: 'heading', name: caption, focused: false},
                                 {role: 'button', name: 'МАССИВ', focused: true},
                                 {role: 'button', name: 'По шагам', focused: false},
                                 {role: 'link', name: 'Справка', focused: false}]);
        return;
    }
    // WebDriver BiDi shows no accessibility tree; what it has is the search of Firefox's own
    // tree by role and accessible name: the one button found so is the focused one, the other
    // button is «По шагам», nothing in the page is an image, and the page has one main landmark,
    // one level-one heading and the handbook's link.
    const found = await page.puppeteer.$$('aria/МАССИВ[role="button"]');
    assert.equal(found.length, 1, 'one button named МАССИВ in the accessibility tree');
    assert.equal(await found[0].evaluate((node) => node === document.activeElement), true,
                 'the button found in the accessibility tree has the focus');
    assert.equal((await page.puppeteer.$$('aria/' + caption + '[role="heading"]')).length, 1,
                 'the page\'s heading in the accessibility tree');
    assert.equal((await page.puppeteer.$$('aria/Справка[role="link"]')).length, 1,
                 'the handbook\'s link in the accessibility tree');
    assert.equal((await page.puppeteer.$$('aria/По шагам[role="button"]')).length, 1,
                 'the button that starts stepping in the accessibility tree');
    for (const [role, count] of [['button', 2], ['img', 0], ['main', 1]]) {
        assert.equal((await page.puppeteer.$$('aria/[role="' + role + '"]')).length, count,
                     'the ' + role + 's in the accessibility tree');
    }
}

async function presses(engine, site, ratio) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url, ratio);
        assert.equal(await page.title(), caption);
        const state = await page.evaluate(() => {
            const button = document.querySelector('#client button');
            const client = document.getElementById('client').getBoundingClientRect();
            const place = button.getBoundingClientRect();
            return {
                focused: document.activeElement === button,
                caption: button.textContent,
                place: {left: place.left - client.left, top: place.top - client.top,
                        width: place.width, height: place.height},
                canvasHidden: document.getElementById('paper').getAttribute('aria-hidden'),
                clientWidth: client.width,
                live: document.getElementById('spoken').getAttribute('aria-live'),
            };
        });
        assert.deepEqual(state, {focused: true, caption: 'МАССИВ', place: buttonPlace,
                                 canvasHidden: 'true', clientWidth: 553, live: 'polite'});
        const blankRead = await page.evaluate(reading(0, false));
        assert.equal(blankRead.blank, true, 'nothing printed before the first press');

        await page.click('#client button');
        const first = await checkBlock(page, 0);
        await page.press(' ');
        const second = await checkBlock(page, 1);
        const said = await page.evaluate(() => document.getElementById('spoken').textContent);
        assert.equal(said, spoken(second, expectedBlock(second)));
        await checkAccessible(engine, page, said);
        await page.press('Enter');
        const third = await checkBlock(page, 2);
        assert.equal(await screenAgainstCanvas(page), 0, 'the screen shows the canvas as drawn');

        // Another ratio, as on a move to another screen: the same blocks, drawn again sharp.
        // Headless Chromium's emulated ratio fires no media query's change, so the view is made
        // taller too, and the page redraws for the resize.
        await page.setView({width: 700, height: 520, ratio: ratio === 1 ? 2 : 1});
        await page.waitForFunction((expected) => {
            const canvas = document.getElementById('paper');
            return canvas.width === 553 * expected;
        }, {}, ratio === 1 ? 2 : 1);
        assert.deepEqual([await checkBlock(page, 0, false), await checkBlock(page, 1, false),
                          await checkBlock(page, 2)], [first, second, third]);
        assert.equal(await screenAgainstCanvas(page), 0, 'the screen shows the canvas as drawn');
        assert.deepEqual(await page.problems(), []);
    });
}

async function singleFile(engine, site) {
    await withBrowser(engine, null, async (browser) => {
        const url = 'file://' + path.join(site, 'array-elements.html');
        const page = await openPage(browser, url, 1);
        assert.equal(await page.title(), caption);
        await page.press('Enter');
        await checkBlock(page, 0);
        // Everything came from the one file.
        const fetched = await page.evaluate(() =>
            performance.getEntriesByType('resource').map((entry) => entry.name));
        assert.deepEqual(fetched.filter((name) => !name.startsWith('data:')), []);
        assert.deepEqual(await page.problems(), []);
    });
}

async function slowFace(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await browser.newPage();
        await page.goto(server.url, {waitUntil: 'domcontentloaded'});
        // Pressed the moment it is there: a browser may hold back painting while the face
        // loads, and with it anything that waits for a frame.
        await page.evaluate(() => new Promise(function (resolve) {
            const pressWhenThere = function () {
                const button = document.querySelector('#client button');
                if (button) {
                    button.click();
                    resolve();
                } else {
                    setTimeout(pressWhenThere, 2);
                }
            };
            pressWhenThere();
        }));
        // Read in the face, once it is there.
        await page.evaluate(() => facePromise.then(() => true));
        await checkBlock(page, 0);
        assert.deepEqual(await page.problems(), []);
    }, {delays: {'ArrayElementsSans-Bold.woff2': 1000},
        withoutFaces: '/usr/share/fonts/truetype/liberation*'});
}

async function taller(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url, 1);
        await page.setView({width: 700, height: 300});
        await page.waitForFunction(() => document.getElementById('paper').height === 350);
        for (let press = 0; press < 3; ++press) {
            await page.press('Enter');
        }
        // The third block runs past the bottom of the 350-pixel client area.
        const cut = await page.evaluate(() => (3 * 6) * arrayPage.metrics(true, 14).lineHeight);
        assert.ok(cut > 350, 'three blocks are taller than the window');
        await page.setView({width: 700, height: 700});
        await page.waitForFunction(() => document.getElementById('paper').height === 700 - 32);
        await checkBlock(page, 0, false);
        await checkBlock(page, 1, false);
        await checkBlock(page, 2);
        assert.deepEqual(await page.problems(), []);
    });
}

async function offline(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url, 1);
        await goOfflineOnceKept(page, server);
        await page.reload();
        await page.waitForSelector('#client button');
        await page.press('Enter');
        await checkBlock(page, 0);
        assert.deepEqual(await page.problems(), []);
    });
}

async function fault(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url, 1);
        await page.press('Enter');
        await checkBlock(page, 0);
        const report = await page.evaluate(() => {
            const box = document.getElementById('error');
            return {role: box.getAttribute('role'), hidden: box.hidden, text: box.textContent,
                    stopped: document.querySelector('#client button').disabled};
        });
        assert.deepEqual(report, {
            role: 'alert', hidden: false, stopped: true,
            text: 'Ошибка выполнения 2: Переполнение. Программа остановлена: чтобы начать ' +
                  'заново, обновите страницу.'});
        // A stopped button prints nothing more.
        await page.evaluate(() => document.querySelector('#client button').click());
        const after = await page.evaluate(reading(1, false));
        assert.equal(after.blank, true, 'nothing printed after the error');
        assert.deepEqual(await page.problems(), []);
    });
}

// What axe-core finds amiss in the page as it stands: each rule broken, with the elements.
async function axeViolations(page) {
    // Evaluated as the browser's own script, which the page's Content-Security-Policy does not
    // govern; a <script> added to the page would be refused.
    await page.addScript(axeSource());
    return page.evaluate(async () => {
        const results = await axe.run(document, {resultTypes: ['violations']});
        return results.violations.map((violation) => violation.id + ': ' + violation.help + ' (' +
            violation.nodes.map((node) => node.target.join(' ')).join(', ') + ')');
    });
}

function axeSource() {
    return require('fs').readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

async function accessibilityRules(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url, 1);
        assert.deepEqual(await axeViolations(page), [], 'axe-core on the page as it opens');
        await page.press('Enter');
        await checkBlock(page, 0);
        assert.deepEqual(await axeViolations(page), [], 'axe-core on the page after a press');
        assert.deepEqual(await page.problems(), []);
    });
}

// Exit status of a case the engine cannot be put to (CTest's SKIP_RETURN_CODE).
const skipped = 77;

async function main() {
    const [which, engine, site, ratio] = process.argv.slice(2);
    if (engine === 'webkit' && !Number.isInteger(Number(ratio || 1))) {
        // WebKitGTK takes its device pixel ratio from GTK 3's scale, a whole number on X11 (and
        // GTK 3 draws a fractional scale of Wayland's at the next whole one, shrunk by the
        // compositor); WebDriver has no ratio to emulate, nor WebKit's page zoom a ratio to
        // change. The ratios of Safari's screens are whole numbers too.
        console.log('SKIPPED: WebKitGTK has no device pixel ratio ' + ratio);
        process.exit(skipped);
    }
    const cases = {
        presses: () => presses(engine, path.resolve(site), Number(ratio || 1)),
        'single-file': () => singleFile(engine, path.resolve(site)),
        'slow-face': () => slowFace(engine, path.resolve(site)),
        taller: () => taller(engine, path.resolve(site)),
        offline: () => offline(engine, path.resolve(site)),
        fault: () => fault(engine, path.resolve(site)),
        axe: () => accessibilityRules(engine, path.resolve(site)),
    };
    if (!cases[which] || !site) {
        throw new Error('usage: page-test.js ' +
                        'presses|single-file|slow-face|taller|offline|fault|axe ' +
                        'chromium|firefox|webkit SITE [RATIO]');
    }
    await cases[which]();
    console.log(which + ' in ' + engine + ': 1 passed, 0 failed');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
