// The page's Content-Security-Policy holds and the page works under it:
//   node policy-test.js ENGINE SITE
// The site from 127.0.0.1 and the one-file page from file:// each start and print a press with
// nothing refused; then, in the page, what the policy is there to stop is refused and reported:
// JavaScript made from text, an inline script or style not written into the page, and an image,
// a script or a fetch from another origin.
'use strict';

const assert = require('assert/strict');
const path = require('path');
const {launch, serve} = require('./harness.js');

// Runs in the page: tries each thing the policy forbids and says which directives refused it.
async function tryForbidden() {
    const refused = [];
    addEventListener('securitypolicyviolation', (event) => refused.push(event.effectiveDirective));
    const settled = (element) => new Promise((resolve) => {
        element.addEventListener('load', () => resolve('loaded'));
        element.addEventListener('error', () => resolve('refused'));
    });
    // A timer's text is compiled by the page itself (eval here would be the driver's, which the
    // policy does not bind).
    setTimeout('window.textRan = true;', 0);
    const inline = document.createElement('script');
    inline.textContent = 'window.inlineRan = true;';
    document.body.appendChild(inline);
    const style = document.createElement('style');
    style.textContent = 'body { background: red; }';
    document.head.appendChild(style);
    const image = document.createElement('img');
    const imageLoaded = settled(image);
    image.src = 'http://127.0.0.2:9/elsewhere.png';
    const script = document.createElement('script');
    const scriptLoaded = settled(script);
    script.src = 'http://127.0.0.2:9/elsewhere.js';
    document.body.appendChild(script);
    let fetched = 'fetched';
    try {
        await fetch('http://127.0.0.2:9/elsewhere.json');
    } catch (error) {
        fetched = 'refused';
    }
    await new Promise((resolve) => setTimeout(resolve, 10));
    const results = {textRan: window.textRan === true, inlineRan: window.inlineRan === true,
                     styled: getComputedStyle(document.body).backgroundColor === 'rgb(255, 0, 0)',
                     image: await imageLoaded, script: await scriptLoaded, fetched};
    // The reports come as events, after the refusals.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return {results, refused: [...new Set(refused)].sort()};
}

async function underPolicy(browser, url) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('#client button');
    await page.press('Enter');
    const said = await page.evaluate(() => document.getElementById('spoken').textContent);
    assert.match(said, /^Элементы массива: /, url + ' prints under its policy');
    assert.deepEqual(await page.problems(), [], url + ' runs with nothing refused');
    const policy = await page.evaluate(
        () => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content);
    assert.match(policy, /default-src 'none'/);
    const {results, refused} = await page.evaluate(tryForbidden);
    assert.deepEqual(results, {textRan: false, inlineRan: false, styled: false,
                               image: 'refused', script: 'refused', fetched: 'refused'},
                     url + ': what the policy forbids');
    assert.deepEqual(refused, ['connect-src', 'img-src', 'script-src', 'script-src-elem',
                               'style-src-elem'],
                     url + ': the refusals reported');
    await page.close();
}

async function main() {
    const [engine, site] = process.argv.slice(2);
    if (!site) {
        throw new Error('usage: policy-test.js ENGINE SITE');
    }
    const server = await serve(path.resolve(site));
    const browser = await launch(engine);
    try {
        await underPolicy(browser, server.url);
        await underPolicy(browser, 'file://' + path.resolve(site, 'array-elements.html'));
    } finally {
        await browser.close();
        await server.close();
    }
    console.log('policy ' + engine + ': 2 pages passed');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
