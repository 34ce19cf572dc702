// What the page's tests and its benchmark share: Debian's Chromium started headless through
// puppeteer-core, and the site served from 127.0.0.1 by a small static server.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on a free port of 127.0.0.1; resolves to the server, its address in `origin`.
// `delays` holds back the files it names by so many milliseconds, as a slow network would.
function serve(root, delays = {}) {
    const server = http.createServer(function (request, response) {
        let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (file.endsWith(path.sep)) {
            file = path.join(file, 'index.html');
        }
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        const delay = delays[path.basename(file)] || 0;
        fs.readFile(file, function (error, data) {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            setTimeout(function () {
                response.writeHead(200, {
                    'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
                    'Cache-Control': 'no-store',
                });
                response.end(data);
            }, delay);
        });
    });
    return new Promise(function (resolve) {
        server.listen(0, '127.0.0.1', function () {
            server.origin = 'http://127.0.0.1:' + server.address().port;
            resolve(server);
        });
    });
}

// Chromium as found on PATH or named by CHROMIUM; in a fresh profile, without the background
// connections this machine's closed network refuses; without its sandbox only as root, who
// cannot start it otherwise. With `withoutFaces`, a pattern of font files' paths, it sees none
// of those installed faces, as on a machine without them.
async function launch({withoutFaces} = {}) {
    const executable = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'array-elements-chromium-'));
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-sync',
                  '--disable-background-networking', '--disable-component-update',
                  '--user-data-dir=' + profile];
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    const env = Object.assign({}, process.env);
    if (withoutFaces) {
        const config = path.join(profile, 'fonts.conf');
        fs.writeFileSync(config, '<?xml version="1.0"?>\n<fontconfig>\n' +
                         '  <include>/etc/fonts/fonts.conf</include>\n' +
                         '  <selectfont><rejectfont><glob>' + withoutFaces +
                         '</glob></rejectfont></selectfont>\n</fontconfig>\n');
        env.FONTCONFIG_FILE = config;
    }
    const browser = await puppeteer.launch({executablePath: executable, headless: true, args, env});
    // Chromium may still be writing to its profile as it goes.
    browser.on('disconnected', function () {
        fs.rm(profile, {recursive: true, force: true, maxRetries: 10}, function () {});
    });
    return browser;
}

function findOnPath(names) {
    for (const directory of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of names) {
            const candidate = path.join(directory, name);
            if (fs.existsSync(candidate)) {
                return candidate;
            }
        }
    }
    throw new Error('no Chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

module.exports = {serve, launch};
