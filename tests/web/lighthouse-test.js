// Lighthouse's own yardstick on the site, in Debian's headless Chromium (Lighthouse drives
// Chromium only), the site served uncompressed from 127.0.0.1:
//   node lighthouse-test.js mobile|desktop SITE [PAGE...]
// (the site's first page, or each PAGE within it in turn: the handbook's, say)
// Accessibility, best practices and SEO must each score 100; whatever audit costs a point is
// named. Performance is a matter of timings, measured by bench/lighthouse.js, never asserted.
'use strict';

const assert = require('assert/strict');
const {launchBrowser, serve, lighthouseReport} = require('./harness');

const categories = ['accessibility', 'best-practices', 'seo'];

async function main() {
    const [preset, site, ...pages] = process.argv.slice(2);
    if (!['mobile', 'desktop'].includes(preset) || !site) {
        throw new Error('usage: lighthouse-test.js mobile|desktop SITE [PAGE...]');
    }
    const server = await serve(site);
    const browser = await launchBrowser('chromium');
    try {
        for (const page of pages.length > 0 ? pages : ['']) {
            await scorePage(browser, server.url + page, preset, page);
        }
    } finally {
        await browser.close();
        await server.close();
    }
}

async function scorePage(browser, url, preset, name) {
    const report = await lighthouseReport(browser, url, preset);
    const scores = Object.fromEntries(
        categories.map((id) => [id, report.categories[id].score]));
    // The audits that weigh in a category and did not pass, each with what it says.
    const failed = categories.flatMap((id) => report.categories[id].auditRefs
        .filter((ref) => ref.weight > 0 && report.audits[ref.id].score !== null &&
                         report.audits[ref.id].score < 1)
        .map((ref) => id + ': ' + ref.id + ' ' + report.audits[ref.id].score + ' (' +
                      report.audits[ref.id].title + ')'));
    assert.deepEqual({scores, failed},
                     {scores: Object.fromEntries(categories.map((id) => [id, 1])), failed: []},
                     'Lighthouse ' + report.lighthouseVersion + ', ' + preset + ' ' + name);
    console.log((name ? name + ', ' : '') + preset + ': ' +
                categories.map((id) => id + ' ' + scores[id] * 100).join(', ') +
                ' (performance ' + Math.round(report.categories.performance.score * 100) +
                ', not asserted)');
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
