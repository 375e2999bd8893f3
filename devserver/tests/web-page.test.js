'use strict';
// The web page under /play/: content types, precompressed and on-the-fly compression, cache
// headers, and the page's own origin let through the origin guard and the live channel.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { startServer } = require('../src/server');
const { steppedClock } = require('../src/clock');
const { ownPageOrigin } = require('../src/http/web-page');

const SEED = path.join(__dirname, '..', 'content', 'seed.json');
const WASM = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(64 * 1024, 7)]);
const DATA = Buffer.alloc(4096, 1);
const SCRIPT = `var Module = {};\n${'console.log("housie");\n'.repeat(200)}`;

// A staged page: the .wasm with both precompressed siblings, the .data with gzip only, the .js
// with none.
function pageFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-web-'));
  const write = (name, bytes) => {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
  };
  write('index.html', `<!doctype html><title>housie</title>${' '.repeat(2000)}`);
  write('sw.js', 'self.addEventListener("fetch", () => {});');
  write('manifest.webmanifest', '{"name":"housie"}');
  write('icons/icon-192.png', Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  write('housie.0123abcd.wasm', WASM);
  write('housie.0123abcd.wasm.br', zlib.brotliCompressSync(WASM));
  write('housie.0123abcd.wasm.gz', zlib.gzipSync(WASM));
  write('housie.0123abcd.js', SCRIPT);
  write('housie.89abcdef.data', DATA);
  write('housie.89abcdef.data.gz', zlib.gzipSync(DATA));
  return dir;
}

async function start(t, { webDir = pageFolder(), host = '127.0.0.1', allowedOrigins = [] } = {}) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-test-'));
  const warnings = [];
  const server = await startServer(
    { host, httpPort: 0, socketPort: 0, dataDir, timeScale: 1, contentFile: SEED, requireAuth: false, allowedOrigins, webDir },
    { clock: steppedClock(), countClock: steppedClock(), warn: (line) => warnings.push(line) },
  );
  t.after(async () => {
    await server.close();
    fs.rmSync(dataDir, { recursive: true, force: true });
    fs.rmSync(webDir, { recursive: true, force: true });
  });
  return { ...server, webDir, warnings };
}

// One request with the headers as given (fetch would add and undo its own Accept-Encoding).
function get(port, target, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: target, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('each file of the page has its type and cache policy', async (t) => {
  const server = await start(t);
  const immutable = 'public, max-age=31536000, immutable';
  const cases = [
    ['/play/', 'text/html; charset=utf-8', 'no-cache'],
    ['/play/index.html', 'text/html; charset=utf-8', 'no-cache'],
    ['/play/sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
    ['/play/manifest.webmanifest', 'application/manifest+json; charset=utf-8', 'no-cache'],
    ['/play/icons/icon-192.png', 'image/png', 'no-cache'],
    ['/play/housie.0123abcd.wasm', 'application/wasm', immutable],
    ['/play/housie.0123abcd.js', 'text/javascript; charset=utf-8', immutable],
    ['/play/housie.89abcdef.data', 'application/octet-stream', immutable],
  ];
  for (const [target, type, cache] of cases) {
    for (const encoding of ['identity', 'br, gzip']) {
      const res = await get(server.httpPort, target, { 'Accept-Encoding': encoding });
      assert.equal(res.status, 200, `${target} (${encoding})`);
      assert.equal(res.headers['content-type'], type, `${target} (${encoding})`);
      assert.equal(res.headers['cache-control'], cache, `${target} (${encoding})`);
      assert.equal(res.headers['x-content-type-options'], 'nosniff', target);
    }
  }
  const plain = await get(server.httpPort, '/play/housie.0123abcd.wasm', { 'Accept-Encoding': 'identity' });
  assert.deepEqual(plain.body, WASM);
  assert.equal(plain.headers['content-encoding'], undefined);
});

test('compression: precompressed siblings by preference, others on the fly, never twice', async (t) => {
  const server = await start(t);
  const wasm = '/play/housie.0123abcd.wasm';
  const cases = [
    [wasm, 'gzip, deflate, br', 'br', zlib.brotliDecompressSync],
    [wasm, 'gzip', 'gzip', zlib.gunzipSync],
    [wasm, 'br;q=0, gzip', 'gzip', zlib.gunzipSync],
    ['/play/housie.89abcdef.data', 'gzip, deflate, br', 'gzip', zlib.gunzipSync],
    ['/play/housie.0123abcd.js', 'gzip', 'gzip', zlib.gunzipSync],
    ['/play/housie.0123abcd.js', 'br', 'br', zlib.brotliDecompressSync],
    ['/play/', 'gzip', 'gzip', zlib.gunzipSync],
  ];
  for (const [target, accept, encoding, decode] of cases) {
    const res = await get(server.httpPort, target, { 'Accept-Encoding': accept });
    assert.equal(res.status, 200, target);
    assert.equal(res.headers['content-encoding'], encoding, `${target} for ${accept}`);
    assert.match(res.headers.vary || '', /Accept-Encoding/i, target);
    const body = decode(res.body);
    if (target === wasm) assert.deepEqual(body, WASM);
    if (target.endsWith('.js')) assert.equal(body.toString(), SCRIPT);
    if (target.endsWith('.data')) assert.deepEqual(body, DATA);
  }
  // The precompressed file is sent as it is stored, with its own length and validators.
  const br = await get(server.httpPort, wasm, { 'Accept-Encoding': 'br' });
  assert.deepEqual(br.body, fs.readFileSync(path.join(server.webDir, 'housie.0123abcd.wasm.br')));
  assert.equal(Number(br.headers['content-length']), br.body.length);
  const again = await get(server.httpPort, wasm, { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag });
  assert.equal(again.status, 304);
  const head = await get(server.httpPort, wasm, { 'Accept-Encoding': 'gzip' }, 'HEAD');
  assert.equal(head.headers['content-encoding'], 'gzip');
  assert.equal(head.body.length, 0);
});

test('the page folder: a bare /play is redirected, missing and outside files are 404, the config names the socket port', async (t) => {
  const server = await start(t);
  fs.writeFileSync(path.join(path.dirname(server.webDir), 'outside.txt'), 'secret');
  t.after(() => fs.rmSync(path.join(path.dirname(server.webDir), 'outside.txt'), { force: true }));
  const bare = await get(server.httpPort, '/play');
  assert.equal(bare.status, 301);
  assert.equal(bare.headers.location, '/play/');
  for (const target of ['/play/nothing.wasm', '/play/..%2foutside.txt', '/play/%2e%2e/outside.txt', '/play/../outside.txt', '/play/icons/..%2f..%2foutside.txt']) {
    for (const accept of ['identity', 'br']) {
      const res = await get(server.httpPort, target, { 'Accept-Encoding': accept });
      assert.ok(res.status === 404 || res.status === 403 || res.status === 400, `${target}: ${res.status}`);
      assert.ok(!res.body.toString().includes('secret'), target);
    }
  }
  const missing = await get(server.httpPort, '/play/nothing.wasm');
  assert.equal(JSON.parse(missing.body).error, 'true');
  const unreadable = await get(server.httpPort, '/play/%E0%A4%A');
  assert.equal(unreadable.status, 400);
  const config = await get(server.httpPort, '/play/config.json');
  assert.deepEqual(JSON.parse(config.body), { socket_port: String(server.socketPort) });
  assert.equal(config.headers['cache-control'], 'no-store');
  assert.equal(server.webUrl, `http://127.0.0.1:${server.httpPort}/play/`);
});

test('the page is served to a navigation from any site; a server without a page folder has none', async (t) => {
  const server = await start(t);
  const res = await get(server.httpPort, '/play/', { 'Sec-Fetch-Site': 'cross-site', 'Sec-Fetch-Mode': 'navigate' });
  assert.equal(res.status, 200);
  const api = await get(server.httpPort, '/housie-api/public/updateapp', { 'Sec-Fetch-Site': 'cross-site' });
  assert.equal(api.status, 403);

  const none = await start(t, { webDir: '' });
  assert.equal((await get(none.httpPort, '/play/')).status, 404);
  assert.equal(none.webUrl, null);
});

test("the page's own origin may call the REST backend and open the live channel; others may not", async (t) => {
  const server = await start(t, { allowedOrigins: ['https://housie.example.in'] });
  const page = `http://127.0.0.1:${server.httpPort}`;
  const cases = [
    [page, true],
    [`http://localhost:${server.httpPort}`, true],
    ['https://housie.example.in', true],
    [`http://127.0.0.1:${server.socketPort}`, false],
    [`https://127.0.0.1:${server.httpPort}`, false],
    [`http://127.0.0.2:${server.httpPort}`, false],
    [`http://evil.example:${server.httpPort}`, false],
    ['null', false],
  ];
  for (const [origin, allowed] of cases) {
    const rest = await fetch(`${server.apiBase}users`, {
      method: 'POST',
      headers: { Origin: origin, 'Content-Type': 'application/json' },
      body: '{}',
    });
    assert.equal(rest.status === 403, !allowed, `REST from ${origin}: ${rest.status}`);
    assert.equal(rest.headers.get('access-control-allow-origin'), allowed ? origin : null, `REST from ${origin}`);
    const handshake = await fetch(`${server.socketUrl}/socket.io/?EIO=4&transport=polling`, { headers: { Origin: origin } });
    assert.equal(handshake.ok, allowed, `Socket.IO from ${origin}: ${handshake.status}`);
    assert.equal(handshake.headers.get('access-control-allow-origin'), allowed ? origin : null, `Socket.IO from ${origin}`);
  }
});

test("ownPageOrigin: on every interface the machine's addresses and localhost, never a DNS name", () => {
  const interfaces = () => ({
    lo: [{ address: '127.0.0.1' }, { address: '::1' }],
    wlan0: [{ address: '192.168.1.5' }, { address: 'fe80::1234' }],
  });
  const cases = [
    ['0.0.0.0', 'http://192.168.1.5:8080', true],
    ['0.0.0.0', 'http://127.0.0.1:8080', true],
    ['::', 'http://[fe80::1234]:8080', true],
    ['::', 'http://[::1]:8080', true],
    ['0.0.0.0', 'http://localhost:8080', true],
    ['0.0.0.0', 'http://192.168.1.6:8080', false],
    ['0.0.0.0', 'http://192.168.1.5:3000', false],
    ['0.0.0.0', 'http://192.168.1.5', false],
    ['0.0.0.0', 'http://my-laptop.local:8080', false],
    ['0.0.0.0', 'http://192.168.1.5:8080/play/', false],
    ['0.0.0.0', 'file://', false],
    ['0.0.0.0', undefined, false],
    ['192.168.1.5', 'http://192.168.1.5:8080', true],
    ['192.168.1.5', 'http://127.0.0.1:8080', false],
    ['192.168.1.5', 'http://localhost:8080', false],
    ['127.0.0.1', 'http://localhost:8080', true],
  ];
  for (const [host, origin, allowed] of cases) {
    assert.equal(ownPageOrigin(origin, { host, httpPort: 8080, interfaces }), allowed, `${origin} on ${host}`);
  }
  const port80 = ownPageOrigin('http://192.168.1.5', { host: '0.0.0.0', httpPort: 80, interfaces });
  assert.equal(port80, true);
});
