// The handbook as readers meet it, in Chromium, Firefox and WebKit (the harness's page driver):
//   node handbook-test.js help ENGINE SITE [SHOT]   the page's «Справка» link and F1 (a
//                                                   screenshot of the tab F1 opened into SHOT)
//   node handbook-test.js offline ENGINE SITE       the handbook's pages once the site was
//                                                   visited and the network is gone
//   node handbook-test.js pages ENGINE SITE SHOTS   each handbook page, wide, at 200 % and on a
//                                                   320 px phone: axe-core, nothing wider than
//                                                   the view, every link and picture there;
//                                                   screenshots into SHOTS to look at
//   node handbook-test.js pictures chromium SITE OUT  the handbook's phone picture, made from the
//                                                   page itself (handbook/pictures/update.sh)
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {goOfflineOnceKept, withBrowser} = require('./harness');

const pages = ['index.html', 'press.html', 'steps.html', 'keys.html', 'teachers.html', 'admin.html',
               'errors.html'];

async function axeViolations(page) {
    await page.addScript(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
    return page.evaluate(async () => {
        const results = await axe.run(document, {resultTypes: ['violations']});
        return results.violations.map((violation) => violation.id + ': ' + violation.help + ' (' +
            violation.nodes.map((node) => node.target.join(' ')).join(', ') + ')');
    });
}

// F1, wherever the focus is in the page, opens what the link opens: in the site the handbook's
// page on a press, in a tab of its own so that what was printed stays; in the one-file page its
// short handbook below the window. The link lies outside the window's box, and the page has a
// main landmark and a level-one heading for a screen reader's navigation.
async function help(engine, site, shot) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await browser.newPage();
        await page.setView({width: 700, height: 500});
        await page.goto(server.url);
        await page.waitForSelector('#client button');
        const layout = await page.evaluate(() => {
            const link = document.getElementById('help').getBoundingClientRect();
            const box = document.getElementById('client').getBoundingClientRect();
            return {
                outside: link.bottom <= box.top || link.top >= box.bottom ||
                         link.right <= box.left || link.left >= box.right,
                heading: [...document.querySelectorAll('h1')].map((h) => h.textContent),
                inMain: document.querySelector('main #client button') !== null &&
                        document.querySelector('main #help') !== null,
                href: document.getElementById('help').href,
            };
        });
        assert.deepEqual(layout, {outside: true, heading: ['Работа с элементами массива'],
                                  inMain: true, href: server.url + 'handbook/press.html'});
        // The tab that F1 opens, once it holds the handbook's page (a new tab starts blank).
        await page.press('F1');
        const handbook = await browser.waitForPage(server.url + 'handbook/press.html');
        await handbook.waitForFunction(() => document.readyState === 'complete');
        assert.equal(await handbook.evaluate(() => document.querySelector('h1').textContent),
                     'Что делает нажатие');
        if (shot) {
            await handbook.screenshot({path: shot});
        }
        // The page's own focus, and what it printed, stay as they were.
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'МАССИВ');
        assert.deepEqual(await page.problems(), []);

        const single = await browser.newPage();
        await single.goto('file://' + path.resolve(site, 'array-elements.html'));
        await single.waitForSelector('#client button');
        const shown = () => single.evaluate(
            () => getComputedStyle(document.getElementById('short-handbook')).display);
        assert.equal(await shown(), 'none', 'the short handbook is hidden until asked for');
        await single.press('F1');
        await single.waitForFunction(() => location.hash === '#short-handbook');
        assert.notEqual(await shown(), 'none', 'F1 shows the one-file page\'s short handbook');
        assert.deepEqual(await axeViolations(single), [], 'axe-core with the short handbook shown');
        assert.deepEqual(await single.problems(), []);
    });
}

// The site's worker keeps the handbook with the page: visited once, it opens offline.
async function offline(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await browser.newPage();
        await page.goto(server.url);
        await page.waitForSelector('#client button');
        await goOfflineOnceKept(page, server);
        for (const name of pages) {
            await page.goto(server.url + 'handbook/' + name, {waitUntil: 'load'});
            const seen = await page.evaluate(() => ({
                heading: document.querySelectorAll('main h1').length,
                styled: getComputedStyle(document.body).maxWidth !== 'none',
                pictures: [...document.images].every((i) => i.complete && i.naturalWidth > 0),
            }));
            assert.deepEqual(seen, {heading: 1, styled: true, pictures: true}, name + ' offline');
        }
        assert.deepEqual(await page.problems(), []);
    });
}

const views = [
    {name: 'wide', width: 1280, height: 800, ratio: 1},
    // 200 % of a 1280 px window: the view is half as many CSS pixels, each two device pixels.
    {name: 'zoom200', width: 640, height: 400, ratio: 2},
    {name: 'phone320', width: 320, height: 568, ratio: 2, mobile: true},
];

async function handbookPages(engine, site, shots) {
    fs.mkdirSync(shots, {recursive: true});
    await withBrowser(engine, site, async (browser, server) => {
        const page = await browser.newPage();
        for (const view of views) {
            await page.setView(view);
            for (const name of pages) {
                const where = name + ' ' + view.name;
                await page.goto(server.url + 'handbook/' + name, {waitUntil: 'load'});
                const seen = await page.evaluate(() => ({
                    wider: document.documentElement.scrollWidth > window.innerWidth,
                    h1: document.querySelectorAll('main h1').length,
                    unloaded: [...document.images]
                        .filter((i) => !i.complete || i.naturalWidth === 0)
                        .map((i) => i.getAttribute('src')),
                    unnamed: [...document.images].filter((i) => !i.alt.trim())
                        .map((i) => i.getAttribute('src')),
                    styled: getComputedStyle(document.body).maxWidth !== 'none',
                }));
                assert.deepEqual(seen, {wider: false, h1: 1, unloaded: [], unnamed: [],
                                        styled: true}, where);
                assert.deepEqual(await axeViolations(page), [], 'axe-core on ' + where);
                await page.screenshot({path: path.join(shots, view.name + '-' + name + '.png'),
                                       fullPage: view.name !== 'wide'});
            }
        }
        assert.deepEqual(await page.problems(), []);
    });
}

// The page on a 360 px phone after one press: its top, down to a little below the button (the
// box reaches on to the view's bottom, white).
async function pictures(site, out) {
    await withBrowser('chromium', site, async (browser, server) => {
        const page = await browser.newPage();
        await page.setView({width: 360, height: 640, ratio: 2, mobile: true});
        await page.goto(server.url);
        await page.waitForSelector('#client button');
        await page.press('Enter');
        await page.waitForFunction(() => document.getElementById('spoken').textContent !== '');
        const box = await page.evaluate(() => {
            const rect = document.querySelector('#client button').getBoundingClientRect();
            return {x: 0, y: 0, width: 360, height: Math.ceil(rect.bottom + 24)};
        });
        await page.puppeteer.screenshot({path: path.join(out, 'phone.png'), clip: box});
    });
}

async function main() {
    const [which, engine, site, output] = process.argv.slice(2);
    const cases = {
        help: () => help(engine, path.resolve(site), output && path.resolve(output)),
        offline: () => offline(engine, path.resolve(site)),
        pages: () => handbookPages(engine, path.resolve(site),
                                   path.resolve(output || 'handbook-shots')),
        pictures: () => pictures(path.resolve(site), path.resolve(output)),
    };
    if (!cases[which] || !site) {
        throw new Error('usage: handbook-test.js help|offline|pages|pictures ' +
                        'chromium|firefox|webkit SITE [DIR]');
    }
    await cases[which]();
    console.log(which + ' in ' + engine + ': 1 passed, 0 failed');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
