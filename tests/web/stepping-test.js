// Stepping through a press in the page, end to end in a browser, through the harness's page
// driver:
//   node stepping-test.js CASE chromium|firefox|webkit SITE [RATIO | SHOTS-FOLDER]
// SITE is the test build whose runs draw fixed numbers (SteppedHandlers.cpp), except for `site`,
// which takes the program's own site, and the faulty test build's (FaultyHandlers.cpp).
//   steps        a whole run stepped by F8 and «Шаг» prints what a press prints, pixel for pixel;
//                the region opens at the first step, with the window's box where it was, and
//                after each step shows the run's own sentence, variables, array and line of the
//                exercise; the live region says each step once; the steps so far are listed
//   interrupted  Shift+F8, «До конца», and a press of МАССИВ by a click and by Enter, mid-run,
//                each leave whole blocks, as presses would, and say what was done
//   showing      «Показывать» steps by itself at the pace «Быстрее» and «Медленнее» set, until the
//                run ends; F8 and «Показывать» again stop it
//   fault        a step that meets a run-time error reports it as a press does, and stops all
//   layout       the region beside the box on a wide view, and on phones below it with the step
//                under way in view with the form's own area (or scrolled to, on a short view);
//                axe-core on each, the accessibility tree, F1 from the region to the handbook's
//                page on stepping, and screenshots in SHOTS-FOLDER
//   site         the program's own site and one-file page: F8 steps there too, and Shift+F8
//                prints the block whose elements the region showed, and F1 from the region
//                shows the one-file page's short handbook; a build whose procedure cannot be
//                watched offers no stepping
// In every case, an error in the page, one on its console or a violation of its
// Content-Security-Policy fails the test.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {openPage: openSite, withBrowser} = require('./harness');

const stepsInARun = 102;
// What the test build draws on every run but the third (SteppedHandlers.cpp).
const fixedElements = [10, 7, 0, -6, -7, 20, 19, 17, 15, 13, 11, 9, -5, 3, 1];
const fixedResultsSaid = 'Сумма всех элементов = 107. Сумма четных элементов = 24. ' +
    'Произведение всех элементов = 0. Произведение нечетных элементов = 4.583103E+09.';
const variableNames = ['i', 'r', 'SumAll', 'SumEven', 'ProductAll', 'ProductOdd', 'Цвет'];
const none = '—';

// After step `step` (from 1) of a fixed run: what the region shows, as far as the row says.
// Element n's second-pass steps start at 21 + 5 (n - 1).
const stepRows = [
    {name: 'reseed', step: 1, sentence: 'Генератор случайных чисел запущен заново, от часов.',
     line: '1. Запустить генератор', elements: null,
     variables: [none, none, none, none, none, none, 'чёрный']},
    {name: 'firstDraw', step: 4, sentence: 'Элемент 1 = ⌊0.625 × 28⌋ − 7 = 10.',
     said: 'Элемент 1 = целая часть от 0.625 × 28, − 7 = 10.', line: 'r — следующее',
     elements: {values: [10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], current: 0},
     variables: ['1', '0.625', none, none, none, none, 'красный']},
    {name: 'negativeAddedInBrackets', step: 39,
     sentence: '-6 — чётное: сумма чётных = 10 + (-6) = 4.', line: 'если v чётное',
     elements: {values: fixedElements, current: 3},
     variables: ['4', '0.3035714', '11', '4', '0', '7', 'синий']},
    {name: 'productRoundedInSinglePrecision', step: 90,
     sentence: 'Произведение нечётных = 3 × 1.527701E+09 = 4.583103E+09.',
     line: 'если v нечётное', elements: {values: fixedElements, current: 13},
     variables: ['14', '0.3035714', '106', '24', '0', '4.583103E+09', 'пурпурный']},
    {name: 'black', step: 97, sentence: 'Цвет — чёрный.', line: '9. Цвет',
     elements: {values: fixedElements, current: null},
     variables: [none, '0.3035714', '107', '24', '0', '4.583103E+09', 'чёрный']},
    {name: 'release', step: 102, sentence: 'Массив Elements освобождён: выполнение закончено.',
     line: '11. Освободить', elements: null,
     variables: [none, '0.3035714', '107', '24', '0', '4.583103E+09', 'чёрный']},
];

async function openPage(browser, url, view = {width: 1280, height: 800, ratio: 1}) {
    const page = await openSite(browser, url, view);
    // Every text the live region is given, from now on, each time it is given one.
    await page.evaluate(() => {
        window.saidTexts = [];
        new MutationObserver((records) => {
            for (const record of records) {
                for (const node of record.addedNodes) {
                    window.saidTexts.push(node.textContent);
                }
            }
        }).observe(document.getElementById('spoken'), {childList: true, subtree: true});
    });
    return page;
}

const countText = (done, count = stepsInARun) => 'Шаг ' + done + ' из ' + count;

async function waitForCount(page, text) {
    try {
        await page.waitForFunction((wanted) =>
            document.getElementById('step-count')?.textContent === wanted, {timeout: 10000}, text);
    } catch (error) {
        const shown = await page.evaluate(() => document.getElementById('step-count')?.textContent);
        throw new Error('waited for «' + text + '», the region shows «' + shown + '»',
                        {cause: error});
    }
}

const pressKey = (page, key, options) => page.press(key, options);

// One step by F8 or by «Шаг», waited for until the region shows it done.
async function step(page, done, how = 'F8', count = stepsInARun) {
    if (how === 'F8') {
        await pressKey(page, 'F8');
    } else {
        await page.click('#step-next');
    }
    await waitForCount(page, countText(done, count));
}

// Runs in the page: all that the region shows, as a pupil reads it.
function regionShows() {
    const region = document.getElementById('stepping');
    if (!region) {
        return null;
    }
    const elements = document.getElementById('step-elements');
    const cells = [...elements.tBodies[0].rows[0].cells];
    const numbers = [...elements.tHead.rows[0].cells];
    const lines = [...document.querySelectorAll('#step-algorithm li')];
    const marked = (element) => {
        const style = getComputedStyle(element);
        return {outline: style.outlineStyle + ' ' + style.outlineWidth,
                bold: Number(style.fontWeight) >= 700};
    };
    return {
        sentence: document.getElementById('step-sentence').textContent,
        count: document.getElementById('step-count').textContent,
        variables: [...document.querySelectorAll('#step-variables tbody tr')].map((row) =>
            [row.cells[0].tagName + ' ' + row.cells[0].getAttribute('scope'),
             row.cells[0].textContent, row.cells[1].textContent]),
        elements: elements.hidden ? null : {
            values: cells.map((cell) => Number(cell.textContent)),
            numbers: numbers.map((cell) => cell.textContent),
            current: cells.findIndex((cell) => cell.getAttribute('aria-current') === 'true'),
            currentCount: cells.filter((cell) => cell.hasAttribute('aria-current')).length,
            marks: cells.map(marked),
            numberMarked: numbers.map((cell) => cell.classList.contains('current')),
        },
        noArray: !document.getElementById('step-no-array').hidden,
        lines: lines.map((line) => line.textContent),
        currentLines: lines.filter((line) => line.getAttribute('aria-current') === 'step')
            .map((line) => line.textContent.trim()),
        lineMarks: lines.map(marked),
        history: [...document.querySelectorAll('#step-history li')].map((item) => item.textContent),
        showing: document.getElementById('step-show').getAttribute('aria-pressed'),
        finishOff: document.getElementById('step-finish').getAttribute('aria-disabled'),
        pace: document.getElementById('step-pace').textContent,
        timer: arrayPage.stepTimer !== null,
    };
}

// Runs in the page: the canvas's size and a digest of its pixels.
async function canvasDigest() {
    const canvas = document.getElementById('paper');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', data));
    let inked = 0;
    for (let at = 0; at < data.length; at += 4) {
        inked += data[at] !== 255 || data[at + 1] !== 255 || data[at + 2] !== 255 ? 1 : 0;
    }
    return {size: canvas.width + '×' + canvas.height, inked,
            digest: Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('')};
}

// The canvas of a page that pressed `presses` times, in a page of its own at the same view.
async function pressedCanvas(browser, url, viewport, presses) {
    const page = await openPage(browser, url, viewport);
    for (let press = 0; press < presses; ++press) {
        await page.click('#client button');
        await page.waitForFunction((count) => window.saidTexts.length === count, {}, press + 1);
    }
    const canvas = await page.evaluate(canvasDigest);
    assert.deepEqual(await page.problems(), []);
    await page.close();
    return canvas;
}

function checkRow(shown, row) {
    const where = 'step ' + row.step + ' (' + row.name + '): ';
    assert.equal(shown.sentence, row.sentence, where + 'the sentence');
    assert.equal(shown.count, countText(row.step), where + 'the count');
    assert.deepEqual(shown.variables, variableNames.map((name, index) =>
        ['TH row', name, row.variables[index]]), where + 'the variables');
    assert.equal(shown.lines.length, 16, where + 'the exercise\'s lines');
    assert.equal(shown.currentLines.length, 1, where + 'one current line');
    assert.ok(shown.currentLines[0].startsWith(row.line),
              where + 'the current line «' + shown.currentLines[0] + '»');
    const current = shown.lines.findIndex((line) => line.trim() === shown.currentLines[0]);
    assert.deepEqual(shown.lineMarks.map((mark, index) => index === current ? mark : null),
                     shown.lineMarks.map((mark, index) => index === current ?
                         {outline: 'solid 2px', bold: true} : null),
                     where + 'the current line framed and bold');
    assert.ok(shown.lineMarks.every((mark, index) => index === current ||
                                    (mark.outline.startsWith('none') && !mark.bold)),
              where + 'no other line marked');
    if (row.elements === null) {
        assert.equal(shown.elements, null, where + 'no array shown');
        assert.equal(shown.noArray, true, where + 'no array, said so');
        return;
    }
    assert.equal(shown.noArray, false, where + 'the array, not its absence');
    const expectedCurrent = row.elements.current ?? -1;
    assert.deepEqual(shown.elements.values, row.elements.values, where + 'the elements');
    assert.deepEqual(shown.elements.numbers, fixedElements.map((_, index) => String(index + 1)),
                     where + 'the elements\' numbers');
    assert.equal(shown.elements.current, expectedCurrent, where + 'the current element');
    assert.equal(shown.elements.currentCount, row.elements.current === null ? 0 : 1,
                 where + 'one current element at most');
    assert.deepEqual(shown.elements.marks, shown.elements.values.map((_, index) =>
        index === expectedCurrent ? {outline: 'solid 2px', bold: true}
                                  : shown.elements.marks[index]), where + 'its frame');
    assert.ok(shown.elements.marks.every((mark, index) => index === expectedCurrent ||
                                         (mark.outline.startsWith('none') && !mark.bold)),
              where + 'no other element marked');
    assert.deepEqual(shown.elements.numberMarked,
                     shown.elements.values.map((_, index) => index === expectedCurrent),
                     where + 'its number marked');
}

async function boxPlace(page) {
    return page.evaluate(() => {
        const box = document.getElementById('client').getBoundingClientRect();
        return {left: box.left + scrollX, top: box.top + scrollY, width: box.width,
                height: box.height, canvas: document.getElementById('paper').width};
    });
}

async function steps(engine, site, ratio) {
    await withBrowser(engine, site, async (browser, server) => {
        const viewport = {width: 1280, height: 800, ratio};
        const page = await openPage(browser, server.url, viewport);
        const before = await page.evaluate(() => ({
            region: document.getElementById('stepping') !== null,
            start: document.getElementById('step-start').checkVisibility(),
            startText: document.getElementById('step-start').textContent,
        }));
        assert.deepEqual(before, {region: false, start: true, startText: 'По шагам'},
                         'before any step: «По шагам», and no region');
        const box = await boxPlace(page);

        const sentences = [];
        const rows = new Map(stepRows.map((row) => [row.step, row]));
        for (let done = 1; done <= stepsInARun; ++done) {
            await step(page, done, done % 7 === 3 ? 'Шаг' : 'F8');
            const shown = await page.evaluate(regionShows);
            sentences.push(shown.sentence);
            if (rows.has(done)) {
                checkRow(shown, rows.get(done));
            }
            if (done === 1) {
                assert.deepEqual(await boxPlace(page), box, 'the window\'s box where it was');
            }
        }
        const shown = await page.evaluate(regionShows);
        assert.deepEqual(shown.history, sentences, 'the steps so far, each listed as shown');
        assert.equal(shown.finishOff, 'true', '«До конца» has nothing left to do');
        // Said once a step, each its own sentence, in the words a synthesiser reads.
        const said = await page.evaluate(() => window.saidTexts);
        assert.equal(said.length, stepsInARun, 'the live region given one text a step');
        for (const row of stepRows) {
            assert.equal(said[row.step - 1], row.said ?? row.sentence, 'said at step ' + row.step);
        }
        assert.deepEqual(said, sentences.map((text) =>
            text.replace('⌊', 'целая часть от ').replace('⌋', ',')),
                         'each step said as shown, a draw\'s ⌊ ⌋ in words');

        const stepped = await page.evaluate(canvasDigest);
        const pressed = await pressedCanvas(browser, server.url, viewport, 1);
        assert.ok(stepped.inked > 1000, 'the stepped run printed');
        assert.deepEqual(stepped, pressed, 'a run stepped prints what a press prints');

        // The next F8 starts a new run below, with a fresh list of steps.
        await step(page, 1);
        const again = await page.evaluate(regionShows);
        assert.deepEqual(again.history, [stepRows[0].sentence], 'a new run\'s steps');
        assert.deepEqual(await page.problems(), []);
    });
}

// How a run is broken off: what the window then shows, in presses' blocks, and what the rest of
// the run is said as: its results among what it printed, nothing but that it is done (the last
// step prints nothing), or nothing at all, with no run under way.
const interruptions = [
    {name: 'shiftF8MidLineOne', steps: 9, how: 'Shift+F8', blocks: 1, rest: 'results'},
    {name: 'finishButtonMidLineTwo', steps: 33, how: 'До конца', blocks: 1, rest: 'results'},
    {name: 'shiftF8AtTheLastStep', steps: 101, how: 'Shift+F8', blocks: 1, rest: 'done'},
    {name: 'shiftF8WithNoRunUnderWay', steps: 102, how: 'Shift+F8', blocks: 1, rest: null},
    {name: 'pressByClickMidLineOne', steps: 7, how: 'click', blocks: 2, rest: 'results'},
    {name: 'pressByEnterMidLineTwo', steps: 40, how: 'Enter', blocks: 2, rest: 'results'},
    {name: 'pressAfterAWholeRun', steps: 102, how: 'click', blocks: 2, rest: null},
];

async function interrupted(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const viewport = {width: 1280, height: 800, ratio: 1};
        const blocks = {1: await pressedCanvas(browser, server.url, viewport, 1),
                        2: await pressedCanvas(browser, server.url, viewport, 2)};
        const pressSaid = await (async () => {
            const page = await openPage(browser, server.url, viewport);
            await page.click('#client button');
            const text = await page.evaluate(() => document.getElementById('spoken').textContent);
            await page.close();
            return text;
        })();
        for (const row of interruptions) {
            const where = row.name + ': ';
            const page = await openPage(browser, server.url, viewport);
            for (let done = 1; done <= row.steps; ++done) {
                await step(page, done);
            }
            const saidBefore = await page.evaluate(() => window.saidTexts.length);
            switch (row.how) {
            case 'Shift+F8':
                await pressKey(page, 'F8', {shift: true});
                break;
            case 'До конца':
                await page.click('#step-finish');
                break;
            case 'click':
                await page.click('#client button');
                break;
            case 'Enter':
                // The focus stayed on the button through the keys.
                assert.equal(await page.evaluate(() => document.activeElement.textContent),
                             'МАССИВ', where + 'the focus on the button');
                await page.press('Enter');
                break;
            }
            if (row.rest !== null || row.blocks === 2) {
                await page.waitForFunction((count) => window.saidTexts.length > count, {},
                                           saidBefore);
                await waitForCount(page, countText(stepsInARun));
            } else {
                // Nothing to finish: the key is heard, and nothing is said or drawn for it.
                await page.evaluate(() => new Promise((resolve) =>
                    requestAnimationFrame(() => setTimeout(resolve, 0))));
            }
            assert.deepEqual(await page.evaluate(canvasDigest), blocks[row.blocks],
                             where + row.blocks + ' whole blocks, as pressed');
            const said = (await page.evaluate(() => window.saidTexts)).slice(saidBefore);
            if (row.rest === null && row.blocks === 1) {
                assert.deepEqual(said, [], where + 'nothing said');
            } else {
                assert.equal(said.length, 1, where + 'said once: ' + said.join(' | '));
                let rest = said[0];
                if (row.blocks === 2) {
                    assert.ok(rest.endsWith(pressSaid), where + 'the press\'s own block said last');
                    rest = rest.slice(0, rest.length - pressSaid.length).trim();
                }
                // Finished at once, the run says its whole block as a press would, however
                // little of it was left.
                const wholeBlock = (text) =>
                    text.startsWith('Выполнено до конца. Элементы массива: ') &&
                    text.endsWith(' ' + fixedResultsSaid);
                const restSaid = {results: wholeBlock, done: wholeBlock,
                                  null: (text) => text === ''};
                assert.ok(restSaid[row.rest](rest), where + 'the rest said as «' + rest + '»');
            }
            const shown = await page.evaluate(regionShows);
            assert.equal(shown.finishOff, 'true', where + 'no run under way');
            assert.equal(shown.history.length, stepsInARun, where + 'every step listed');
            assert.deepEqual(await page.problems(), []);
            await page.close();
        }
    });
}

async function showing(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const viewport = {width: 1280, height: 800, ratio: 1};
        const page = await openPage(browser, server.url, viewport);
        await step(page, 1);
        let shown = await page.evaluate(regionShows);
        assert.deepEqual([shown.showing, shown.pace, shown.timer], ['false', 'шаг в 1 с', false]);
        // The pace, each way to its end, said and shown.
        const paced = async (button) => {
            await page.click(button);
            return page.evaluate(() => [window.saidTexts.at(-1),
                                        document.getElementById('step-pace').textContent]);
        };
        assert.deepEqual(await paced('#step-slower'), ['Темп: шаг в 1.5 с.', 'шаг в 1.5 с']);
        for (const pace of ['1', '0.7', '0.4', '0.2']) {
            assert.deepEqual(await paced('#step-faster'),
                             ['Темп: шаг в ' + pace + ' с.', 'шаг в ' + pace + ' с']);
        }
        assert.deepEqual(await paced('#step-faster'), ['Быстрее нельзя: шаг в 0.2 с.',
                                                       'шаг в 0.2 с']);
        for (let done = 2; done <= 95; ++done) {
            await step(page, done);
        }
        // Shown on to the end by itself, a step at a time, and then off.
        await page.click('#step-show');
        assert.equal((await page.evaluate(regionShows)).showing, 'true', 'showing');
        await waitForCount(page, countText(96));
        await page.waitForFunction(() =>
            document.getElementById('step-show').getAttribute('aria-pressed') === 'false',
                                   {timeout: 20000});
        shown = await page.evaluate(regionShows);
        assert.deepEqual([shown.count, shown.timer, shown.history.length],
                         [countText(stepsInARun), false, stepsInARun], 'shown to the end');
        assert.deepEqual(await page.evaluate(canvasDigest),
                         await pressedCanvas(browser, server.url, viewport, 1),
                         'a run shown prints what a press prints');
        // Started again, a new run; stopped by the toggle, and by F8, which then steps.
        await page.click('#step-show');
        await waitForCount(page, countText(2));
        await page.click('#step-show');
        shown = await page.evaluate(regionShows);
        assert.deepEqual([shown.showing, shown.timer], ['false', false], 'stopped by the toggle');
        await page.click('#step-show');
        const at = await page.evaluate(() =>
            Number(document.getElementById('step-count').textContent.split(' ')[1]));
        await waitForCount(page, countText(at + 1));
        await pressKey(page, 'F8');
        await page.waitForFunction(() =>
            document.getElementById('step-show').getAttribute('aria-pressed') === 'false');
        shown = await page.evaluate(regionShows);
        assert.equal(shown.timer, false, 'stopped by F8');
        const stopped = Number(shown.count.split(' ')[1]);
        await step(page, stopped + 1);
        assert.deepEqual(await page.problems(), []);
    });
}

async function fault(engine, site) {
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url);
        // The test build's third run fails at the addition of its second element to SumAll, its
        // 26th step: after the draws (3 + 15), the line's end, the totals and the first element's
        // five steps.
        for (let press = 1; press <= 2; ++press) {
            await page.click('#client button');
            await page.waitForFunction((count) => window.saidTexts.length === count, {}, press);
        }
        // The run is known to its end as it starts: 25 steps, the 26th failing.
        const failingStep = 26;
        for (let done = 1; done < failingStep; ++done) {
            await step(page, done, 'F8', failingStep - 1);
        }
        await pressKey(page, 'F8');
        await page.waitForFunction(() => !document.getElementById('error').hidden);
        const report = await page.evaluate(() => ({
            text: document.getElementById('error').textContent,
            role: document.getElementById('error').getAttribute('role'),
            stopped: [...document.querySelectorAll('button')].filter((button) => !button.disabled)
                .map((button) => button.textContent),
        }));
        assert.match(report.text, /^Ошибка выполнения \d+: Переполнение\. Программа остановлена: /);
        assert.deepEqual({role: report.role, stopped: report.stopped}, {role: 'alert', stopped: []},
                         'reported, and every button stopped');
        const shown = await page.evaluate(regionShows);
        assert.equal(shown.history.at(-1), 'Произведение всех = 20000 × 1 = 20000.',
                     'the steps before the failing one listed');
        assert.equal(shown.timer, false);
        // Nothing more is done.
        const canvas = await page.evaluate(canvasDigest);
        await pressKey(page, 'F8');
        await pressKey(page, 'F8', {shift: true});
        await page.evaluate(() => new Promise((resolve) =>
            requestAnimationFrame(() => setTimeout(resolve, 0))));
        assert.deepEqual(await page.evaluate(canvasDigest), canvas, 'nothing printed after it');
        assert.equal((await page.evaluate(regionShows)).count, shown.count);
        assert.deepEqual(await page.problems(), []);
    });
}

function axeSource() {
    return fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

async function axeViolations(page) {
    await page.addScript(axeSource());
    return page.evaluate(async () => {
        const results = await axe.run(document, {resultTypes: ['violations']});
        return results.violations.map((violation) => violation.id + ': ' + violation.help + ' (' +
            violation.nodes.map((node) => node.target.join(' ')).join(', ') + ')');
    });
}

// Runs in the page: where the region and its step under way are against the box and the view;
// a line within `slack` CSS pixels of its list's box is shown in it.
function regionPlace(slack) {
    const rect = (element) => {
        const area = element.getBoundingClientRect();
        return {left: area.left, top: area.top, right: area.right, bottom: area.bottom};
    };
    const box = rect(document.getElementById('client'));
    const scale = Number(getComputedStyle(document.getElementById('client'))
        .getPropertyValue('--scale'));
    const button = rect(document.querySelector('#client button'));
    // The form's own area, as tall as its description; what is at its corners and the button.
    const formBottom = box.top + 350 * scale;
    const at = (x, y) => {
        const found = document.elementFromPoint(x, y);
        return found === null ? null : found.id || found.tagName;
    };
    const inView = (area) => area.top >= 0 && area.bottom <= innerHeight && area.left >= 0 &&
                             area.right <= document.documentElement.clientWidth;
    // Within the box it scrolls in, if it scrolls in one.
    const shownIn = (element, list) => {
        const area = rect(element);
        const box = rect(list);
        return list.scrollHeight <= list.clientHeight ||
               (area.top >= box.top - slack && area.bottom <= box.bottom + slack);
    };
    const algorithm = document.getElementById('step-algorithm');
    const history = document.getElementById('step-history');
    return {
        box, region: rect(document.getElementById('stepping')),
        sentence: rect(document.getElementById('step-sentence')),
        sentenceInView: inView(rect(document.getElementById('step-sentence'))),
        nextInView: inView(rect(document.getElementById('step-next'))),
        listsScroll: [algorithm, history].map((list) => list.scrollHeight > list.clientHeight),
        listsShow: [shownIn(algorithm.querySelector('[aria-current]'), algorithm),
                    shownIn(history.lastElementChild, history)],
        formInView: box.top >= 0 && formBottom <= innerHeight,
        formUncovered: [at(box.left + 2, box.top + 2), at(box.right - 2, formBottom - 2),
                        at(box.left + 2, formBottom - 2),
                        at((button.left + button.right) / 2, (button.top + button.bottom) / 2)],
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        scrolled: scrollY,
        viewHeight: innerHeight,
        focused: document.activeElement.id,
        startShown: !document.getElementById('step-start').hidden,
    };
}

const views = [
    {name: 'wide', width: 1280, height: 800, ratio: 1, place: 'beside'},
    {name: 'phone-360', width: 360, height: 640, ratio: 2, place: 'below, in view', phone: true},
    {name: 'phone-320', width: 320, height: 568, ratio: 2, place: 'below, in view', phone: true},
    {name: 'phone-turned', width: 640, height: 360, ratio: 2, place: 'below, scrolled to',
     phone: true},
];

async function layout(engine, site, shots) {
    fs.mkdirSync(shots, {recursive: true});
    await withBrowser(engine, site, async (browser, server) => {
        for (const view of views) {
            const where = view.name + ': ';
            const page = await openPage(browser, server.url, {
                width: view.width, height: view.height, ratio: view.ratio,
                mobile: Boolean(view.phone)});
            assert.deepEqual(await axeViolations(page), [], where + 'axe-core before any step');
            const start = await page.evaluate(() => {
                const button = document.getElementById('step-start').getBoundingClientRect();
                const box = document.getElementById('client').getBoundingClientRect();
                return {outside: button.bottom <= box.top, inView: button.top >= 0};
            });
            assert.deepEqual(start, {outside: true, inView: true},
                             where + '«По шагам» above the box, in view');
            const box = await boxPlace(page);
            if (view.phone && engine === 'chromium') {
                await page.tap('#step-start');
            } else {
                await page.click('#step-start');
            }
            await waitForCount(page, countText(1));
            assert.deepEqual(await boxPlace(page), box, where + 'the window\'s box where it was');
            for (let done = 2; done <= 89; ++done) {
                await step(page, done);
            }
            // The lists are scrolled as the frame is laid out.
            await page.evaluate(() => new Promise((resolve) =>
                requestAnimationFrame(() => requestAnimationFrame(resolve))));
            // A list scrolls by whole CSS pixels; Chromium and Firefox lay its lines out within
            // half a pixel of whole ones, WebKit anywhere between, so that a scroll there may
            // leave a line's edge up to a pixel past its box.
            const seen = await page.evaluate(regionPlace, engine === 'webkit' ? 1 : 0.5);
            assert.equal(seen.focused, 'step-next', where + '«Шаг» took the focus of «По шагам»');
            assert.equal(seen.startShown, false, where + '«По шагам» gone into the region');
            assert.equal(seen.sideways, false, where + 'no sideways scrolling');
            assert.equal(seen.sentenceInView && seen.nextInView, true,
                         where + 'the sentence and «Шаг» in view: ' + JSON.stringify(seen));
            assert.deepEqual(seen.listsShow, [true, true],
                             where + 'the current line and the newest step shown in their boxes');
            if (view.place === 'beside') {
                assert.deepEqual(seen.listsScroll, [true, true],
                                 where + 'the lists scroll in boxes of their own');
                assert.ok(seen.region.left >= seen.box.right + 8 && seen.region.top === seen.box.top &&
                          seen.region.bottom <= seen.viewHeight,
                          where + 'beside the box, in view: ' + JSON.stringify(seen));
                assert.equal(seen.scrolled, 0, where + 'nothing scrolled');
            } else {
                assert.ok(seen.region.top >= seen.box.bottom,
                          where + 'below the box: ' + JSON.stringify(seen));
            }
            if (view.place !== 'below, scrolled to') {
                assert.equal(seen.formInView, true, where + 'the form\'s own area in view');
                assert.deepEqual(seen.formUncovered, ['paper', 'paper', 'paper', 'BUTTON'],
                                 where + 'nothing over the form\'s own area');
            }
            assert.deepEqual(await axeViolations(page), [], where + 'axe-core with the region');
            await page.screenshot({path: path.join(shots, engine + '-' + view.name + '.png')});
            if (view.name === 'wide') {
                await checkAccessible(engine, page);
                await helpFromTheRegion(browser, page, server.url + 'handbook/steps.html');
            }
            assert.deepEqual(await page.problems(), []);
            await page.close();
        }
    });
}

// F1 with the focus in the region opens the handbook's page on stepping, as its link does, in a
// tab of its own; the page keeps its focus.
async function helpFromTheRegion(browser, page, wanted) {
    assert.equal(await page.evaluate(() => document.getElementById('step-help').href), wanted,
                 'the region\'s link');
    await page.press('F1');
    const handbook = await browser.waitForPage(wanted);
    await handbook.waitForFunction(() => document.readyState === 'complete');
    assert.equal(await handbook.evaluate(() => document.querySelector('h1').textContent),
                 'По шагам');
    await handbook.close();
    assert.equal(await page.evaluate(() => document.activeElement.id), 'step-next');
}

// What a screen reader gets of the region.
async function checkAccessible(engine, page) {
    if (engine === 'chromium') {
        const {nodes} = await (await page.puppeteer.createCDPSession())
            .send('Accessibility.getFullAXTree');
        const property = (node, name) => (node.properties || [])
            .filter((found) => found.name === name).map((found) => found.value.value)[0];
        const seen = nodes.filter((node) => !node.ignored);
        const named = (role) => seen.filter((node) => node.role.value === role)
            .map((node) => node.name ? node.name.value : '');
        assert.ok(named('region').includes('Ход выполнения'), 'the region by its title');
        // The tree lists what came later, the region, in an order of its own.
        assert.deepEqual(named('button').sort(), ['Быстрее', 'До конца', 'МАССИВ', 'Медленнее',
                                                  'Показывать', 'Шаг'], 'the buttons');
        const show = seen.find((node) => node.role.value === 'button' &&
                                         node.name.value === 'Показывать');
        assert.equal(property(show, 'pressed'), 'false', '«Показывать» a toggle');
        assert.deepEqual(named('columnheader'),
                         fixedElements.map((_, index) => String(index + 1)), 'the array\'s numbers');
        assert.deepEqual(named('rowheader'), variableNames, 'the variables by name');
        assert.ok(seen.some((node) => node.role.value === 'cell' && node.name &&
                                      node.name.value === '11'), 'the variables\' values');
        assert.ok(seen.some((node) => node.role.value === 'listitem'), 'the lists');
        return;
    }
    // Firefox: its tree searched by role and name, as WebDriver BiDi allows; WebKit: each
    // element's role and name as WebDriver asks them of WebKit's tree.
    const given = engine === 'webkit' ? await page.accessible('body *') : null;
    const found = async (role, name) => (given ?
        given.filter((element) => element.role === role &&
                                  (name === undefined || element.name === name)) :
        await page.puppeteer.$$('aria/' + (name ?? '') + '[role="' + role + '"]')).length;
    for (const [role, name, count] of [['region', 'Ход выполнения', 1], ['button', 'Шаг', 1],
                                       ['button', 'Показывать', 1],
                                       ['columnheader', undefined, 15],
                                       ['rowheader', undefined, 7], ['table', undefined, 2]]) {
        assert.equal(await found(role, name), count,
                     role + ' ' + (name ?? '') + ' in the accessibility tree');
    }
}

async function programSite(engine, site, faultySite) {
    // A build whose procedure cannot be watched offers no stepping: no «По шагам», and F8 does
    // nothing.
    await withBrowser(engine, faultySite, async (browser, server) => {
        const page = await openPage(browser, server.url);
        await pressKey(page, 'F8');
        await page.evaluate(() => new Promise((resolve) =>
            requestAnimationFrame(() => setTimeout(resolve, 0))));
        assert.deepEqual(await page.evaluate(() => ({
            start: document.getElementById('step-start').checkVisibility(),
            region: document.getElementById('stepping') !== null,
            said: window.saidTexts})), {start: false, region: false, said: []},
                         'no stepping where the procedure cannot be watched');
        assert.deepEqual(await page.problems(), []);
    });
    await withBrowser(engine, site, async (browser, server) => {
        const page = await openPage(browser, server.url);
        for (let done = 1; done <= 18; ++done) {
            await step(page, done);
        }
        // All drawn: the whole block is said, the elements shown first.
        const drawn = (await page.evaluate(regionShows)).elements.values;
        await pressKey(page, 'F8', {shift: true});
        await waitForCount(page, countText(stepsInARun));
        const said = await page.evaluate(() => window.saidTexts.at(-1));
        const even = drawn.filter((element) => element % 2 === 0);
        const odd = drawn.filter((element) => element % 2 !== 0);
        const sum = (numbers) => numbers.reduce((total, number) => total + number, 0);
        const rest = 'Выполнено до конца. Элементы массива: ' + drawn.join(', ') + '. ' +
            (even.length > 0 ? 'Чётные элементы: ' + even.join(', ') + '.' : 'Чётных элементов нет.') +
            ' ' + (odd.length > 0 ? 'Нечётные элементы: ' + odd.join(', ') + '.'
                                  : 'Нечётных элементов нет.') +
            ' Сумма всех элементов = ' + sum(drawn) + '. Сумма четных элементов = ' + sum(even) + '.';
        assert.ok(said.startsWith(rest), 'the whole block said: ' + said);
        assert.deepEqual(await page.problems(), []);

        const single = await openPage(browser, 'file://' + path.join(site, 'array-elements.html'));
        await step(single, 1);
        await pressKey(single, 'F8', {shift: true});
        await waitForCount(single, countText(stepsInARun));
        assert.match(await single.evaluate(() => window.saidTexts.at(-1)),
                     /^Выполнено до конца\. Элементы массива: /, 'the one-file page steps too');
        await single.evaluate(() => document.getElementById('step-next').focus());
        await single.press('F1');
        await single.waitForFunction(() => location.hash === '#short-handbook');
        assert.match(await single.evaluate(
            () => document.getElementById('short-handbook').textContent),
                     /«По шагам»/, 'the one-file page\'s short handbook on stepping');
        assert.deepEqual(await single.problems(), []);
    });
}

// Exit status of a case the engine cannot be put to (CTest's SKIP_RETURN_CODE).
const skipped = 77;

async function main() {
    const [which, engine, site, extra] = process.argv.slice(2);
    if (engine === 'webkit' && which === 'steps' && !Number.isInteger(Number(extra || 1))) {
        // WebKitGTK's device pixel ratio is GTK 3's scale, a whole number (see page-test.js).
        console.log('SKIPPED: WebKitGTK has no device pixel ratio ' + extra);
        process.exit(skipped);
    }
    const cases = {
        steps: () => steps(engine, path.resolve(site), Number(extra || 1)),
        interrupted: () => interrupted(engine, path.resolve(site)),
        showing: () => showing(engine, path.resolve(site)),
        fault: () => fault(engine, path.resolve(site)),
        layout: () => layout(engine, path.resolve(site), path.resolve(extra || 'stepping-shots')),
        site: () => programSite(engine, path.resolve(site), path.resolve(extra)),
    };
    if (!cases[which] || !site) {
        throw new Error('usage: stepping-test.js ' + Object.keys(cases).join('|') +
                        ' chromium|firefox|webkit SITE [RATIO|SHOTS|FAULTY-SITE]');
    }
    await cases[which]();
    console.log('stepping ' + which + ' in ' + engine + ': passed');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
