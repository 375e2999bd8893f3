// The page around the client, without the client's build: web/stage-page.mjs stages a small
// stand-in program (a script that records how the page started it and loads its .wasm and
// .data through the page's file map), the reference server serves it, and headless Chromium
// as a phone checks what the page itself promises: the splash before the program, the canvas
// at the device's pixel ratio, the addresses from its own origin or the query string, and a
// second visit that starts offline from the service worker's cache.
/* global window, document */ // in functions the page runs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { launchPhone, repoRoot, startDevserver } from './phone.mjs';

const root = repoRoot();
// The smallest valid module: the magic number and version.
const WASM = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
const DATA = Buffer.from('housie data '.repeat(400));
// Stands in for the emscripten output: it asks for its files by their plain names, as the
// real one does, and reports through the page's Module hooks.
const PROGRAM = `'use strict';
(async function () {
  const M = window.Module;
  const wasm = await fetch(M.locateFile('housie.wasm', '')).then((r) => r.arrayBuffer());
  await WebAssembly.instantiate(wasm);
  const data = await fetch(M.locateFile('housie.data', '')).then((r) => r.text());
  window.programRan = { args: M.arguments, dataBytes: data.length, splashShown: !document.getElementById('splash').classList.contains('gone') };
  M.onRuntimeInitialized();
  M.postRun.forEach((f) => f());
  M.print('program started');
})();
${'// padding so that the script is compressed\n'.repeat(60)}`;

function stage(t) {
  const work = mkdtempSync(join(tmpdir(), 'housie-page-test-'));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  writeFileSync(join(work, 'housie.js'), PROGRAM);
  writeFileSync(join(work, 'housie.wasm'), WASM);
  writeFileSync(join(work, 'housie.data'), DATA);
  const out = join(work, 'page');
  execFileSync(process.execPath, [join(root, 'web', 'stage-page.mjs'), '--client', join(work, 'housie.js'), '--out', out]);
  return { work, out };
}

test('the staged page: hashed client files, their names filled in, compressed copies that decode to them', (t) => {
  const { out } = stage(t);
  const files = readdirSync(out);
  const named = (ext) => files.find((f) => new RegExp(`^housie\\.[0-9a-f]{12}\\${ext}$`).test(f));
  for (const ext of ['.js', '.wasm', '.data']) assert.ok(named(ext), `no hashed ${ext} in ${files}`);
  const html = readFileSync(join(out, 'index.html'), 'utf8');
  const build = JSON.parse(/<script id="housie-build" type="application\/json">([^<]*)</.exec(html)[1]);
  assert.deepEqual(build.names, { 'housie.wasm': named('.wasm'), 'housie.data': named('.data') });
  assert.equal(build.js, named('.js'));
  const worker = readFileSync(join(out, 'sw.js'), 'utf8');
  const precache = JSON.parse(/^const BUILD = (.*);$/m.exec(worker)[1]).precache;
  for (const name of ['./', named('.js'), named('.wasm'), named('.data'), 'manifest.webmanifest', 'icons/icon-192.png']) assert.ok(precache.includes(name), `${name} not kept by the worker`);
  assert.ok(!precache.includes('icons/icon-512.png'), 'the launcher icons are fetched on install, not on the first visit');
  for (const name of [named('.js'), named('.data'), 'index.html', 'sw.js']) {
    const plain = readFileSync(join(out, name));
    assert.deepEqual(brotliDecompressSync(readFileSync(join(out, `${name}.br`))), plain, name);
    assert.deepEqual(gunzipSync(readFileSync(join(out, `${name}.gz`))), plain, name);
  }
  assert.ok(!files.includes(`${named('.wasm')}.br`), 'a file under 1 KB is not worth compressing');
  // Staging the same build again gives the same names.
  const again = stage(t);
  assert.deepEqual(readdirSync(again.out).sort(), files.sort());
});

test('in a phone browser: splash first, sharp canvas, addresses, a second visit offline from the cache', async (t) => {
  const { out, work } = stage(t);
  const server = await startDevserver({ root, webDir: out, env: { HOUSIE_DATA_DIR: join(work, 'server-data') } });
  t.after(() => server.stop());
  const phone = await launchPhone();
  t.after(() => phone.close());
  const page = phone.context.pages()[0] || (await phone.context.newPage());
  const errors = [];
  const warnings = [];
  page.on('console', (m) => (m.type() === 'error' ? errors : m.type() === 'warning' ? warnings : []).push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure().errorText}`));
  const ran = () => page.waitForFunction(() => window.programRan, null, { timeout: 30000 }).then(() => page.evaluate(() => window.programRan));

  await page.goto(server.pageUrl);
  const first = await ran();
  const socketPort = new URL(server.socketUrl).port;
  const origin = new URL(server.pageUrl).origin;
  assert.deepEqual(first.args, ['--base-url', `${origin}/housie-api/public/`, '--socket-url', `http://127.0.0.1:${socketPort}`]);
  assert.equal(first.dataBytes, DATA.length);
  assert.ok(first.splashShown, 'the splash was not up before the program ran');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]), [390 * 3, 844 * 3]);
  await page.waitForFunction(() => document.getElementById('splash').classList.contains('gone'), null, { timeout: 5000 });

  // The query string wins; an address that is not http(s) is refused with a warning.
  await page.goto(`${server.pageUrl}?base=${encodeURIComponent('https://api.example.in/housie/')}&socket=javascript:alert(1)&autoplay=1&games=2`);
  const asked = await ran();
  assert.deepEqual(asked.args, ['--base-url', 'https://api.example.in/housie/', '--socket-url', `http://127.0.0.1:${socketPort}`, '--autoplay', '--games', '2']);
  assert.ok(warnings.some((w) => w.includes('ignoring ?socket=')), `no warning for the bad address: ${warnings}`);

  // Once the worker is active (so it holds the files), the next visit starts with no network
  // at all: the worker answers every navigation from then on.
  await page.evaluate(() => navigator.serviceWorker.ready);
  // Without the browser's HTTP cache, which would serve the hashed files by itself.
  const cdp = await phone.context.newCDPSession(page);
  await cdp.send('Network.clearBrowserCache');
  await phone.context.setOffline(true);
  await page.goto(`${server.pageUrl}?autoplay=1`);
  const offline = await ran();
  assert.equal(offline.dataBytes, DATA.length);
  // The game server's port as the server last told it.
  assert.deepEqual(offline.args, ['--base-url', `${origin}/housie-api/public/`, '--socket-url', `http://127.0.0.1:${socketPort}`, '--autoplay']);
  await phone.context.setOffline(false);
  const network = /^Failed to load resource: net::ERR_INTERNET_DISCONNECTED/;
  assert.deepEqual(errors.filter((e) => !network.test(e)), []);
});
