#!/usr/bin/env node
'use strict';
// Runs one browser test program (built with emcc from tests/web/page/PageTest.h) in Debian's
// headless Chromium and exits with its verdict.
//
//   node run-page-test.js --program DIR/NAME.js [--chromium /usr/bin/chromium]
//                          [--timeout SECONDS] [--socket-server tests/sio/node/server.js]
//
// It serves the program's page and files on a loopback port, the routes the cases talk to
// (/http/... below; /sio/start starts a Socket.IO peer), and /__report, where the page sends one
// JSON line per case and finally {"event":"done"}. The browser runs with a profile of its own,
// kept across the page's reloads and removed at the end.

const {spawn} = require('node:child_process');
const {mkdtempSync, readFileSync, rmSync, existsSync} = require('node:fs');
const {createServer} = require('node:http');
const {tmpdir} = require('node:os');
const {basename, dirname, extname, join, resolve} = require('node:path');
const {createInterface} = require('node:readline');

function option(name, fallback) {
    const i = process.argv.indexOf('--' + name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const program = option('program', '');
if (!program || !existsSync(program)) {
    console.error('run-page-test: --program FILE.js is required and must exist');
    process.exit(2);
}
const chromium = option('chromium', process.env.HOUSIE_CHROMIUM || '/usr/bin/chromium');
const timeoutSeconds = Number(option('timeout', '120'));
const socketServer = option('socket-server', '');
const programDir = dirname(resolve(program));
const programName = basename(program);

const types = {'.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html',
               '.data': 'application/octet-stream'};

function page() {
    return `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${programName}</title></head>
<body style="margin:0"><canvas id="canvas" width="360" height="640"></canvas>
<script>var Module = {canvas: document.getElementById('canvas'),
  print: function(t) { console.log(t); }, printErr: function(t) { console.warn(t); }};</script>
<script src="/${programName}"></script></body></html>`;
}

// ---- the routes the HTTP cases use
let counter = 0;
const aborted = new Map();  // id -> 'aborted' | 'answered'

function httpRoute(request, response, url, body) {
    const path = url.pathname;
    if (path === '/http/hello') {
        return response.end('hello');
    }
    if (path === '/http/count') {
        counter += 1;
        return response.end(String(counter));
    }
    if (path === '/http/echo') {
        const text = `${request.headers['content-type'] || ''}|` +
                     `${request.headers.authorization || ''}|${body.toString('utf8')}`;
        return response.end(text);
    }
    if (path === '/http/status') {
        response.statusCode = Number(url.searchParams.get('code') || 500);
        return response.end('not here');
    }
    if (path === '/http/big') {
        const bytes = Number(url.searchParams.get('bytes'));
        if (url.searchParams.get('declare') === '1') {
            response.setHeader('Content-Length', String(bytes));
        }
        const chunk = Buffer.alloc(64 * 1024, 'b');
        let sent = 0;
        const pump = () => {
            while (sent < bytes) {
                const n = Math.min(chunk.length, bytes - sent);
                sent += n;
                if (!response.write(chunk.subarray(0, n))) {
                    return response.once('drain', pump);
                }
            }
            response.end();
        };
        return pump();
    }
    if (path === '/http/slow') {
        const id = url.searchParams.get('id') || '';
        const timer = setTimeout(() => {
            aborted.set(id, 'answered');
            response.end('late');
        }, Number(url.searchParams.get('ms') || 1000));
        response.on('close', () => {
            if (!response.writableFinished) {
                clearTimeout(timer);
                aborted.set(id, 'aborted');
            }
        });
        return undefined;
    }
    if (path === '/http/aborted') {
        return response.end(aborted.get(url.searchParams.get('id') || '') || 'unknown');
    }
    response.statusCode = 404;
    return response.end();
}

// ---- Socket.IO peers started for the page: /sio/start?args=... answers the port.
const peers = [];

function startPeer(args) {
    return new Promise((resolveStart, rejectStart) => {
        const child = spawn(process.execPath, [socketServer, ...args],
                            {stdio: ['pipe', 'pipe', 'inherit']});
        peers.push(child);
        const lines = createInterface({input: child.stdout});
        lines.on('line', (line) => {
            let message;
            try {
                message = JSON.parse(line);
            } catch {
                return;
            }
            if (message.ev === 'listening') {
                resolveStart({child, port: message.port});
            }
            child.events.push(message);
        });
        child.events = [];
        child.on('exit', (code) => rejectStart(new Error(`peer exited with ${code}`)));
    });
}

async function sioRoute(url, body, response) {
    if (url.pathname === '/sio/start') {
        const args = JSON.parse(url.searchParams.get('args') || '[]');
        const {port} = await startPeer(args);
        return response.end(String(port));
    }
    const peer = peers[Number(url.searchParams.get('peer') || peers.length - 1)];
    if (!peer) {
        response.statusCode = 404;
        return response.end('no peer');
    }
    if (url.pathname === '/sio/command') {
        peer.stdin.write(body.toString('utf8').trim() + '\n');
        return response.end('sent');
    }
    if (url.pathname === '/sio/events') {
        response.setHeader('Content-Type', 'application/json');
        return response.end(JSON.stringify(peer.events));
    }
    if (url.pathname === '/sio/stop') {
        peer.kill();
        return response.end('stopped');
    }
    response.statusCode = 404;
    return response.end();
}

// ---- the run
let failed = 0;
let cases = 0;
let finish;
const finished = new Promise((r) => { finish = r; });

function report(line) {
    let message;
    try {
        message = JSON.parse(line);
    } catch {
        console.log(`unreadable report: ${line}`);
        return;
    }
    if (message.event === 'case') {
        cases += 1;
        if (!message.ok) {
            failed += 1;
        }
        console.log(`[${message.ok ? '  OK  ' : ' FAIL '}] phase ${message.phase}: ${message.name}`);
        for (const failure of message.failures) {
            console.log(`    ${failure}`);
        }
    } else if (message.event === 'note') {
        console.log(`    note: ${message.name}`);
    } else if (message.event === 'phase') {
        console.log(`phase ${message.phase} done; reloading the page`);
    } else if (message.event === 'done') {
        finish(message.ok && failed === 0 && cases > 0);
    }
}

const server = createServer((request, response) => {
    const chunks = [];
    request.on('data', (c) => chunks.push(c));
    request.on('end', () => {
        const body = Buffer.concat(chunks);
        const url = new URL(request.url, 'http://localhost');
        if (url.pathname === '/__report') {
            report(body.toString('utf8'));
            return response.end();
        }
        if (url.pathname === '/' || url.pathname === '/index.html') {
            response.setHeader('Content-Type', 'text/html');
            return response.end(page());
        }
        if (url.pathname.startsWith('/http/')) {
            return httpRoute(request, response, url, body);
        }
        if (url.pathname.startsWith('/sio/')) {
            return sioRoute(url, body, response).catch((e) => {
                response.statusCode = 500;
                response.end(String(e));
            });
        }
        const file = join(programDir, basename(url.pathname));
        if (!existsSync(file)) {
            response.statusCode = 404;
            return response.end();
        }
        response.setHeader('Content-Type', types[extname(file)] || 'application/octet-stream');
        response.setHeader('Cache-Control', 'no-store');
        return response.end(readFileSync(file));
    });
});

function freePort() {
    return new Promise((r) => {
        const probe = createServer();
        probe.listen(0, '127.0.0.1', () => {
            const {port} = probe.address();
            probe.close(() => r(port));
        });
    });
}

async function main() {
    const refused = await freePort();
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const address = `http://127.0.0.1:${server.address().port}/?refused=${refused}`;
    const profile = mkdtempSync(join(tmpdir(), 'housie-page-test-'));
    const browser = spawn(chromium, [
        '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
        '--no-default-browser-check', '--disable-extensions', '--mute-audio',
        '--disable-background-networking', '--enable-logging=stderr', '--v=0',
        `--user-data-dir=${profile}`, address,
    ], {stdio: ['ignore', 'ignore', 'pipe']});
    const console_ = createInterface({input: browser.stderr});
    console_.on('line', (line) => {
        const m = line.match(/:CONSOLE\(?\d*\)?\]? "(.*)", source: /) ||
                  line.match(/INFO:CONSOLE[^\]]*\] "(.*)"/);
        if (m) {
            console.log(`  console: ${m[1]}`);
        } else if (/ERROR|FATAL/.test(line) && !/dbus|gpu|viz|Fontconfig|GLES/i.test(line)) {
            console.log(`  browser: ${line}`);
        }
    });
    const timer = setTimeout(() => {
        console.log(`run-page-test: no verdict within ${timeoutSeconds} s`);
        finish(false);
    }, timeoutSeconds * 1000);
    browser.on('exit', (code) => finish(false, `the browser exited (${code})`));

    const ok = await finished;
    clearTimeout(timer);
    browser.kill('SIGKILL');
    for (const peer of peers) {
        peer.kill();
    }
    server.close();
    server.closeAllConnections();
    await new Promise((r) => setTimeout(r, 200));
    rmSync(profile, {recursive: true, force: true});
    console.log(ok ? `${cases} cases passed` : `FAILED: ${failed} of ${cases} cases`);
    process.exit(ok ? 0 : 1);
}

main().catch((e) => {
    console.error(`run-page-test: ${e.stack || e}`);
    process.exit(2);
});
