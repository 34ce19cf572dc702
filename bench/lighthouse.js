// Lighthouse's performance figures for the site, in Debian's headless Chromium with the site
// served uncompressed from 127.0.0.1, beside the floor (a static page of one button) in the same
// run, with the mobile and the desktop presets:
//   node bench/lighthouse.js build-web/site [--runs 5]
// It prints, for each preset and page, the medians over the runs of the performance score, the
// largest contentful paint, the cumulative layout shift and the total blocking time (and the
// first contentful paint). Lighthouse's mobile preset simulates a slow phone and network from
// what it measured, so its times are those of the simulation, not of this machine. The runs of
// the site and the floor take turns, so that a busier moment weighs on both.
'use strict';

const path = require('path');
const {launchBrowser, serve, lighthouseReport} = require('../tests/web/harness');
const {quantile, serveFloor} = require('./web-common');

const figures = [
    ['performance', (report) => report.categories.performance.score * 100,
     (value) => value.toFixed(0)],
    ['LCP', (report) => report.audits['largest-contentful-paint'].numericValue,
     (value) => value.toFixed(0) + ' ms'],
    ['CLS', (report) => report.audits['cumulative-layout-shift'].numericValue,
     (value) => value.toFixed(3)],
    ['TBT', (report) => report.audits['total-blocking-time'].numericValue,
     (value) => value.toFixed(0) + ' ms'],
    ['FCP', (report) => report.audits['first-contentful-paint'].numericValue,
     (value) => value.toFixed(0) + ' ms'],
];

function option(name, fallback) {
    const at = process.argv.indexOf(name);
    return at < 0 ? fallback : process.argv[at + 1];
}

async function main() {
    const site = path.resolve(process.argv[2] || 'build-web/site');
    const runs = Number(option('--runs', 5));
    const server = await serve(site);
    const floor = await serveFloor();
    const browser = await launchBrowser('chromium');
    try {
        const version = await browser.version();
        for (const preset of ['mobile', 'desktop']) {
            const pages = {site: {url: server.url, reports: []},
                           floor: {url: floor.url, reports: []}};
            for (let run = 0; run < runs; ++run) {
                for (const page of Object.values(pages)) {
                    page.reports.push(await lighthouseReport(browser, page.url, preset));
                }
            }
            if (preset === 'mobile') {
                console.log('Lighthouse ' + pages.site.reports[0].lighthouseVersion + ', ' +
                            version + ', medians of ' + runs + ' runs:');
            }
            for (const [name, page] of Object.entries(pages)) {
                console.log(preset.padEnd(8) + name.padEnd(6) + figures.map(([label, read, show]) =>
                    label + ' ' + show(quantile(page.reports.map(read), 0.5))).join(', '));
            }
        }
    } finally {
        await browser.close();
        await server.close();
        await floor.close();
    }
}

main().catch(function (error) {
    console.error(error);
    process.exit(1);
});
