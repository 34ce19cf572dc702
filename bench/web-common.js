// What the web page's benchmarks share: quantiles of their samples, and the floor they set the
// page beside, a page of one static button (no script, no face of its own) served the same way.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../tests/web/harness');

function quantile(values, q) {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (sorted.length - 1) * q;
    const low = Math.floor(at);
    return sorted[low] + (sorted[Math.ceil(at)] - sorted[low]) * (at - low);
}

const floorPage = '<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8">' +
    '<title>floor</title></head><body><button type="button">МАССИВ</button></body></html>';

// The floor on a server of its own, like serve()'s: {url, close()}.
async function serveFloor() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-floor-'));
    fs.writeFileSync(path.join(folder, 'index.html'), floorPage);
    const server = await serve(folder);
    return {
        url: server.url,
        async close() {
            await server.close();
            fs.rmSync(folder, {recursive: true, force: true});
        },
    };
}

module.exports = {quantile, serveFloor};
