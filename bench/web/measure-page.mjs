#!/usr/bin/env node
// Measures the web page in Debian's headless Chromium as a phone against the reference server,
// on loopback and on a throttled phone profile (DevTools protocol: 150 ms round trip,
// 1.6 Mbit/s down, 750 kbit/s up, CPU 4x slower). Prints `name: value` lines:
//
//   page_brotli_bytes        what the first visit's files weigh as served (brotli siblings)
//   loopback_menu_ms         first visit from loopback: the menu scene loaded
//   splash_ms                throttled first visit: the page's own splash painted (first paint)
//   menu_ms, menu_answered_ms  throttled first visit: the menu scene loaded; the version answered
//   first_visit_bytes        throttled first visit: bytes the page received over the network
//   second_visit_menu_ms     throttled second visit, from the service worker's cache
//   second_visit_bytes       what that visit still took from the network (the service
//                            worker's own fetches are not throttled: the page's DevTools
//                            session does not reach the worker)
//   second_visit_files_from_cache  files the worker answered from its cache
//   frame_ms_p50, frame_ms_p99, frame_ms_max, frames   the client's frame work in a game,
//                            throttled (each main-loop iteration, from its start to its end)
//   wasm_memory_mb           the WebAssembly memory at the end of the game
//   console_errors           in all of the above
//
// Not a test: the figures depend on the machine.
/* global window */ // in functions the page runs
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { launchPhone, repoRoot, startDevserver } from '../../tests/browser/phone.mjs';

const HELP = `usage: node bench/web/measure-page.mjs [options]
  --page DIR          the staged web page (default: build/web/page)
  --chromium PATH     the browser (default: $HOUSIE_CHROMIUM, else chromium on PATH)
  --game-seconds S    how long frames are measured in the game (default: 40)
  --rtt MS            round trip of the throttled profile (default: 150)
  --kbps N            download rate of the throttled profile, kbit/s (default: 1600)
  --cpu N             CPU slow-down of the throttled profile (default: 4)
  -h, --help          this text`;

const MENU = 'Scene loaded: MainMenuScene';
const ANSWERED = '#### GET VERSION : ';
const GAME = 'Scene loaded: MainGameScene';

// Runs in the page before its own script: notes when the lines of interest are first logged,
// and wraps the client's main loop (Module is assigned by index.html) to time each frame.
function pageProbe(lines) {
  const marks = {};
  const frames = [];
  window.housieProbe = { marks, frames, module: null };
  const log = console.log.bind(console);
  console.log = (...args) => {
    const text = String(args[0]);
    for (const line of lines) if (marks[line] === undefined && text.startsWith(line)) marks[line] = performance.now();
    log(...args);
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      window.housieProbe.module = value;
      let begun = 0;
      value.preMainLoop = () => {
        begun = performance.now();
      };
      value.postMainLoop = () => {
        if (frames.length < 200000) frames.push(performance.now() - begun);
      };
    },
  });
}

function options() {
  const { values } = parseArgs({
    options: {
      page: { type: 'string' },
      chromium: { type: 'string' },
      'game-seconds': { type: 'string', default: '40' },
      rtt: { type: 'string', default: '150' },
      kbps: { type: 'string', default: '1600' },
      cpu: { type: 'string', default: '4' },
      help: { type: 'boolean', short: 'h', default: false },
    },
  });
  if (values.help) {
    console.log(HELP);
    process.exit(0);
  }
  for (const name of ['game-seconds', 'rtt', 'kbps', 'cpu']) {
    if (!/^\d+(\.\d+)?$/.test(values[name])) {
      console.error(`measure-page: --${name} must be a number, not "${values[name]}"\n${HELP}`);
      process.exit(2);
    }
  }
  return values;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const percentile = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN);
const round = (x, digits = 1) => (Number.isFinite(x) ? Number(x.toFixed(digits)) : 'n/a');

// What the first visit's files weigh as the server sends them to a browser taking brotli.
function pageBrotliBytes(dir) {
  const html = readFileSync(join(dir, 'index.html'), 'utf8');
  const build = JSON.parse(/<script id="housie-build" type="application\/json">([^<]*)<\/script>/.exec(html)[1]);
  const icons = [...html.matchAll(/"(icons\/[^"]+)"/g)].map((m) => m[1]);
  const files = ['index.html', build.js, build.wasm, build.data, 'manifest.webmanifest', ...new Set(icons)].filter(Boolean);
  return files.reduce((sum, name) => {
    const br = join(dir, `${name}.br`);
    return sum + statSync(existsSync(br) ? br : join(dir, name)).size;
  }, 0);
}

// A page of a fresh phone browser with the probe installed, its console counted, and a
// DevTools session that counts the bytes received and can throttle.
async function phonePage(args, errors) {
  const phone = await launchPhone({ chromiumPath: args.chromium });
  await phone.context.addInitScript(pageProbe, [MENU, ANSWERED, GAME]);
  const page = phone.context.pages()[0] || (await phone.context.newPage());
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await phone.context.newCDPSession(page);
  // Everything received over the network, the service worker's own fetches included; what
  // the worker answers from its cache is not.
  let bytes = 0;
  let fromWorker = 0;
  phone.context.on('requestfinished', async (request) => {
    const response = await request.response().catch(() => null);
    if (response && response.fromServiceWorker()) {
      fromWorker += 1;
      return;
    }
    const sizes = await request.sizes().catch(() => null);
    if (sizes) bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  });
  return {
    phone,
    page,
    bytes: () => bytes,
    fromWorker: () => fromWorker,
    resetBytes: () => {
      bytes = 0;
      fromWorker = 0;
    },
    async throttle() {
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: Number(args.rtt),
        downloadThroughput: (Number(args.kbps) * 1000) / 8,
        uploadThroughput: (750 * 1000) / 8,
      });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(args.cpu) });
    },
  };
}

// Opens `url` and waits for `line`; resolves with the probe's marks and the first paint.
async function visit(page, url, line, ms = 60000) {
  await page.goto(url);
  await page.waitForFunction((l) => window.housieProbe.marks[l] !== undefined, line, { timeout: ms, polling: 50 });
  return page.evaluate(() => ({
    marks: window.housieProbe.marks,
    paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,
  }));
}

async function main() {
  const args = options();
  const root = repoRoot();
  const dir = resolve(args.page || join(root, 'build', 'web', 'page'));
  if (!existsSync(join(dir, 'index.html'))) {
    console.error(`measure-page: no web page in ${dir}: build it with cmake --preset web && cmake --build --preset web`);
    process.exit(2);
  }
  const scale = 0.25;
  const dataDir = mkdtempSync(join(tmpdir(), 'housie-bench-web-'));
  const server = await startDevserver({
    root,
    webDir: dir,
    env: {
      HOUSIE_DATA_DIR: dataDir,
      HOUSIE_TIME_SCALE: String(scale),
      HOUSIE_COUNTDOWN: String(Math.round(60 / scale)),
    },
  });
  const errors = [];
  const out = (name, value) => console.log(`${name}: ${value}`);
  try {
    out('page_brotli_bytes', pageBrotliBytes(dir));

    const loopback = await phonePage(args, errors);
    const fast = await visit(loopback.page, server.pageUrl, MENU);
    out('loopback_menu_ms', round(fast.marks[MENU]));
    await loopback.phone.close();

    const phone = await phonePage(args, errors);
    await phone.throttle();
    const first = await visit(phone.page, server.pageUrl, MENU, 120000);
    out('splash_ms', round(first.paint));
    out('menu_ms', round(first.marks[MENU]));
    await phone.page
      .waitForFunction((l) => window.housieProbe.marks[l] !== undefined, ANSWERED, { timeout: 30000 })
      .then(async () => out('menu_answered_ms', round(await phone.page.evaluate((l) => window.housieProbe.marks[l], ANSWERED))))
      .catch(() => out('menu_answered_ms', 'n/a'));
    out('first_visit_bytes', phone.bytes());
    // The service worker keeps the files once the client is in.
    await phone.page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(1000);

    phone.resetBytes();
    const second = await visit(phone.page, server.pageUrl, MENU);
    out('second_visit_menu_ms', round(second.marks[MENU]));
    out('second_visit_bytes', phone.bytes());
    out('second_visit_files_from_cache', phone.fromWorker());

    // A game, autoplayed, on the throttled profile.
    await visit(phone.page, `${server.pageUrl}?autoplay=1`, GAME, 180000);
    await sleep(Number(args['game-seconds']) * 1000);
    const game = await phone.page.evaluate(() => {
      const { frames, module } = window.housieProbe;
      const memory = module && module.HEAP8 ? module.HEAP8.buffer.byteLength : NaN;
      return { frames: [...frames], memory };
    });
    const sorted = game.frames.slice().sort((a, b) => a - b);
    out('frames', sorted.length);
    out('frame_ms_p50', round(percentile(sorted, 0.5), 2));
    out('frame_ms_p99', round(percentile(sorted, 0.99), 2));
    out('frame_ms_max', round(sorted.at(-1), 2));
    out('wasm_memory_mb', round(game.memory / (1024 * 1024)));
    await phone.phone.close();
  } finally {
    out('console_errors', errors.length);
    for (const e of errors.slice(0, 5)) console.error(`console error: ${e}`);
    await server.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(`measure-page: ${err.stack || err}`);
  process.exit(1);
});
