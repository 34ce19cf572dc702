// The page's face, a part of Liberation Sans Bold, prints exactly as the whole font would:
//   node face-test.js ENGINE SITE LIBERATION-SANS-BOLD.ttf
// In one browser, every text the program prints (recorded from the page's own drawing as it is
// pressed), every number it can print and every pair of the signs numbers are made of, and the
// alphabets the face keeps, are each drawn with the page's face and with the original font, at
// device pixel ratios 1, 1.5 and 2: the pixels must be the same to the last, and so must the
// widths and the metrics the page lays text out with. A sign the face lacks must be seen to differ.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {launch, serve} = require('./harness.js');

// As the program prints numbers: a space, then the number.
const numberSigns = ' -+.0123456789E';
const pairs = [...numberSigns].flatMap((first) => [...numberSigns].map((second) => first + second));
const numbers = Array.from({length: 406}, (unused, index) => ' ' + (index - 105));
const alphabets = [
    'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ', 'абвгдеёжзийклмнопрстуфхцчшщъыьэюя',
    'ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz',
    '!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~', '«Работа» — №1 −7 – 20\u00A0000',
];

// Runs in the page: draws `texts` line by line in the page's face and in `original`, at the
// page's device pixel ratio, and says where they differ.
async function compareFaces(texts, original) {
    const ratio = window.devicePixelRatio;
    // A sign missing from a face is drawn in a serif one, which no sign of it looks like; in the
    // page's sans-serif it might be the installed Liberation Sans's own.
    const pageFont = arrayPage.font(true, 14).replace('sans-serif', 'serif');
    if (!pageFont.includes('"' + faceFamily + '", serif')) {
        throw new Error('the page names its face otherwise: ' + pageFont);
    }
    const originalFont = pageFont.replace(faceFamily, original);
    const metrics = arrayPage.metrics(true, 14);
    const lineHeight = Math.ceil(metrics.lineHeight);
    // A few hundred lines at a time: a canvas is only so tall.
    const draw = function (font, chunk, width) {
        const canvas = document.createElement('canvas');
        canvas.width = Math.ceil(width * ratio);
        canvas.height = Math.ceil(chunk.length * lineHeight * ratio);
        const context = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
        context.fillStyle = '#ffffff';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.setTransform(ratio, 0, 0, ratio, 0, 0);
        context.font = font;
        context.fillStyle = '#000000';
        chunk.forEach((text, line) => context.fillText(text, 2.25, line * lineHeight +
                                                       metrics.ascent));
        return context.getImageData(0, 0, canvas.width, canvas.height).data;
    };
    const measure = document.createElement('canvas').getContext('2d');
    const widthOf = function (font, text) {
        measure.font = font;
        return measure.measureText(text).width;
    };
    const boxOf = function (font) {
        measure.font = font;
        const measured = measure.measureText('');
        const line = document.getElementById('line-measure');
        line.style.font = font;
        line.style.lineHeight = 'normal';
        return [measured.fontBoundingBoxAscent, measured.fontBoundingBoxDescent,
                line.getBoundingClientRect().height];
    };
    const differing = [];
    const widths = [];
    let inked = 0;
    for (let start = 0; start < texts.length; start += 200) {
        const chunk = texts.slice(start, start + 200);
        const width = Math.max(...chunk.map((text) => widthOf(originalFont, text))) + 8;
        const mine = draw(pageFont, chunk, width);
        const theirs = draw(originalFont, chunk, width);
        const rowBytes = Math.ceil(width * ratio) * 4;
        chunk.forEach((text, line) => {
            const from = Math.floor(line * lineHeight * ratio) * rowBytes;
            const to = Math.floor((line + 1) * lineHeight * ratio) * rowBytes;
            for (let at = from; at < to; ++at) {
                if (mine[at] !== theirs[at]) {
                    differing.push(text);
                    break;
                }
                inked += theirs[at] !== 255 ? 1 : 0;
            }
            if (widthOf(pageFont, text) !== widthOf(originalFont, text)) {
                widths.push(text);
            }
        });
    }
    return {ratio, differing, widths, inked, metrics: [boxOf(pageFont), boxOf(originalFont)],
            // Chromium quotes a family of several words, Firefox does not.
            faces: [...document.fonts].map((face) => [face.family.replace(/"/g, ''), face.status])};
}

async function atRatio(browser, url, ratio, original) {
    const page = await browser.newPage();
    await page.setView({width: 700, height: 500, ratio});
    await page.goto(url);
    await page.waitForSelector('#client button');
    // What the program draws, as it draws it.
    await page.evaluate(() => {
        window.drawnTexts = new Set();
        const drawText = arrayPage.drawText;
        arrayPage.drawText = function (text) {
            window.drawnTexts.add(text);
            return drawText.apply(this, arguments);
        };
    });
    for (let press = 0; press < 3; ++press) {
        await page.press('Enter');
    }
    const printed = await page.evaluate(() => [...window.drawnTexts]);
    assert.ok(printed.includes('Сумма всех элементов =') && printed.length > 20,
              'the presses drew their texts: ' + printed.length);
    await page.evaluate(async (bytes) => {
        const data = Uint8Array.from(atob(bytes), (character) => character.charCodeAt(0));
        const face = new FontFace('Original Liberation Sans Bold', data.buffer, {weight: 'bold'});
        document.fonts.add(await face.load());
    }, original.toString('base64'));
    const texts = [...printed, ...numbers, ...pairs, ...alphabets];
    const found = await page.evaluate(compareFaces, texts, 'Original Liberation Sans Bold');
    assert.equal(found.ratio, ratio);
    assert.deepEqual(found.faces, [['Array Elements Sans', 'loaded'],
                                   ['Original Liberation Sans Bold', 'loaded']]);
    assert.ok(found.inked > 10000, 'the texts were drawn: ' + found.inked);
    assert.deepEqual(found.differing, [], 'texts drawn differently at ratio ' + ratio);
    assert.deepEqual(found.widths, [], 'texts of another width at ratio ' + ratio);
    assert.deepEqual(found.metrics[0], found.metrics[1], 'the face\'s metrics');
    // A sign the face does not keep falls back to another font, and that is seen.
    const missing = await page.evaluate(compareFaces, ['1 € 2'], 'Original Liberation Sans Bold');
    assert.deepEqual(missing.differing, ['1 € 2'], 'a sign missing from the face is noticed');
    assert.deepEqual(await page.problems(), []);
    await page.close();
    return texts.length;
}

async function main() {
    const [engine, site, originalPath] = process.argv.slice(2);
    if (!originalPath) {
        throw new Error('usage: face-test.js ENGINE SITE LIBERATION-SANS-BOLD.ttf');
    }
    const face = fs.readdirSync(site).filter((name) => name.endsWith('.woff2'));
    assert.equal(face.length, 1, 'one face in the site');
    const size = fs.statSync(path.join(site, face[0])).size;
    assert.ok(size <= 60 * 1024, 'the face is ' + size + ' bytes');
    const original = fs.readFileSync(originalPath);
    const server = await serve(path.resolve(site));
    const browser = await launch(engine);
    // WebKitGTK's device pixel ratio is GTK 3's scale, a whole number (see page-test.js).
    const ratios = engine === 'webkit' ? [1, 2] : [1, 1.5, 2];
    const compared = [];
    try {
        for (const ratio of ratios) {
            compared.push(await atRatio(browser, server.url, ratio, original));
        }
    } finally {
        await browser.close();
        await server.close();
    }
    console.log('face ' + engine + ': ' + compared.join(', ') + ' texts the same at ratios ' +
                ratios.join(', '));
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
