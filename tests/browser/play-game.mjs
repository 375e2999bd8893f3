#!/usr/bin/env node
// Plays the web page in Debian's headless Chromium as a phone against the reference server
// (player secrets required), and checks the run. The first visit registers by typing into the
// on-screen input as a player would (a tap on each field, the keys, the terms, "Go"); a reload
// must find the profile kept; the second visit plays one whole game by itself (?autoplay=1),
// and its live channel is cut for 10 s mid-game (every connection reset, new ones refused,
// the browser offline). Then the transcript (the console) is checked against the server's log
// and database by tests/e2e/e2e.py, besides the browser's own checks: no console error, the
// secret kept, nothing the room threw lost across the cut. Leaves the transcript, the
// server's log, screenshots and a contact sheet of the key screens in the work folder.
//
// Exits 0 when every check holds, 1 otherwise, 77 (a skip for CTest) when the page is not built.
/* global document */ // in functions the page runs
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { launchPhone, repoRoot, startDevserver } from './phone.mjs';
import { startCutProxy } from './cut-proxy.mjs';
import { contactSheet, dumpPrefs, shootScreens, summarise } from './run-record.mjs';

const PLAYER = 'Autoplay Bot';
const SKIP = 77;
const HELP = `usage: node tests/browser/play-game.mjs [options]
  --page DIR          the staged web page (default: build/web/page)
  --work DIR          keep the run's files here (default: a temporary folder, removed after a pass)
  --chromium PATH     the browser (default: $HOUSIE_CHROMIUM, else chromium on PATH)
  --python PATH       the Python that runs tests/e2e/e2e.py (default: /usr/bin/python3)
  --scale S           the server's HOUSIE_TIME_SCALE (default: 0.1)
  --cut-seconds N     how long the network is cut mid-game; 0: no cut (default: 10)
  --cut-at Q          cut after the Q-th question arrived (default: 3)
  --mobile NUMBER     the mobile number typed in (default: a random one)
  --timeout S         give up after S seconds (default: 400)
  --headed            show the browser (needs a display)
  --server URL        play the page of this running server (make run-web) instead: one game,
                      autoplayed from the first visit, no cut and no checks against the server
  -h, --help          this text`;

function options() {
  const { values } = parseArgs({
    options: {
      page: { type: 'string' },
      work: { type: 'string' },
      chromium: { type: 'string' },
      python: { type: 'string', default: '/usr/bin/python3' },
      scale: { type: 'string', default: '0.1' },
      'cut-seconds': { type: 'string', default: '10' },
      'cut-at': { type: 'string', default: '3' },
      mobile: { type: 'string', default: `9${String(Math.floor(Math.random() * 1e9)).padStart(9, '0')}` },
      timeout: { type: 'string', default: '400' },
      headed: { type: 'boolean', default: false },
      server: { type: 'string' },
      help: { type: 'boolean', short: 'h', default: false },
    },
  });
  if (values.help) {
    console.log(HELP);
    process.exit(0);
  }
  for (const name of ['scale', 'cut-seconds', 'cut-at', 'timeout']) {
    if (!/^\d+(\.\d+)?$/.test(values[name])) {
      console.error(`play-game: --${name} must be a number, not "${values[name]}"\n${HELP}`);
      process.exit(2);
    }
  }
  return values;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The console as a transcript: one line per logged line, in order, with waits on it.
function transcriber(page, started) {
  const lines = [];
  const errors = [];
  const waiters = [];
  const wake = () => {
    for (const w of [...waiters]) if (w.test()) w.resolve();
  };
  page.on('console', (message) => {
    const at = Date.now() - started;
    for (const text of message.text().split('\n')) lines.push({ text, at });
    if (message.type() === 'error') errors.push({ text: message.text(), at });
    wake();
  });
  page.on('pageerror', (error) => {
    errors.push({ text: `uncaught: ${error.message}`, at: Date.now() - started });
    wake();
  });
  return {
    lines,
    errors,
    // Resolves when a line from index `from` on starts with `prefix`; rejects after `ms`.
    waitFor(prefix, { from = 0, ms = 60000 } = {}) {
      const test = () => lines.slice(from).some((l) => l.text.startsWith(prefix));
      if (test()) return Promise.resolve();
      return new Promise((resolve, reject) => {
        const w = { test, resolve: () => (clearTimeout(w.timer), waiters.splice(waiters.indexOf(w), 1), resolve()) };
        w.timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error(`no line "${prefix}..." within ${ms / 1000} s`));
        }, ms);
        waiters.push(w);
      });
    },
    count: (prefix, from = 0) => lines.slice(from).filter((l) => l.text.startsWith(prefix)).length,
  };
}

// Where a widget laid out at (fx, fy) of the screen is on the page: the client's root fills
// the canvas.
async function at(page, fx, fy) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + fx * box.width, y: box.y + fy * box.height };
}

// A tap on the field, which must focus the page's text input (so a phone's keyboard opens),
// then the keys.
async function typeInto(page, fy, text) {
  const { x, y } = await at(page, 0.5, fy);
  await page.touchscreen.tap(x, y);
  await page.waitForFunction(() => ['INPUT', 'TEXTAREA'].includes(document.activeElement && document.activeElement.tagName), null, { timeout: 5000 });
  await page.keyboard.type(text, { delay: 30 });
}

async function tap(page, fx, fy) {
  const { x, y } = await at(page, fx, fy);
  await page.touchscreen.tap(x, y);
}

// The registration form as src/scenes/MenuLayout.cpp lays it out on this phone's screen
// (390 x 844 points; the native client draws the same with --window-size 390x844): the
// centres of the name and mobile fields, the terms row and "Go", as shares of the screen.
const FORM = { name: 0.231, mobile: 0.362, terms: 0.594, go: 0.7 };

async function register(page, mobile) {
  await typeInto(page, FORM.name, PLAYER);
  await typeInto(page, FORM.mobile, mobile);
  await tap(page, 0.5, FORM.terms);
  await sleep(300);
  await tap(page, 0.5, FORM.go);
}

function oneLanguageContent(root, file) {
  const content = JSON.parse(readFileSync(join(root, 'devserver', 'content', 'seed.json'), 'utf8'));
  content.rooms = content.rooms.filter((room) => room.language === 'en');
  writeFileSync(file, JSON.stringify(content));
}

async function play(args, root, work) {
  const problems = [];
  const expect = (ok, what) => ok || problems.push(what);
  mkdirSync(join(work, 'screenshots'), { recursive: true });
  mkdirSync(join(work, 'client-data'), { recursive: true });
  oneLanguageContent(root, join(work, 'content.json'));
  const scale = Number(args.scale);
  const serverLog = [];
  const server = await startDevserver({
    root,
    webDir: args.page,
    log: { write: (chunk) => serverLog.push(chunk) },
    env: {
      HOUSIE_DATA_DIR: join(work, 'server-data'),
      HOUSIE_CONTENT: join(work, 'content.json'),
      HOUSIE_TIME_SCALE: args.scale,
      HOUSIE_REQUIRE_AUTH: '1',
      // About 50 s of wall time: the browser starts, registers, reloads and is in the room
      // before the first question.
      HOUSIE_COUNTDOWN: String(Math.max(30, Math.round(50 / scale))),
    },
  });
  const proxy = await startCutProxy(Number(new URL(server.socketUrl).port));
  const phone = await launchPhone({ chromiumPath: args.chromium, headless: !args.headed });
  const started = Date.now();
  const page = phone.context.pages()[0] || (await phone.context.newPage());
  const log = transcriber(page, started);
  let shots = [];
  let stopShots = async () => {};
  let cut = null;
  try {
    const socket = `http://127.0.0.1:${proxy.port}`;
    const first = `${server.pageUrl}?socket=${encodeURIComponent(socket)}`;
    console.log(`page: ${first}`);
    await page.goto(first);
    await log.waitFor('#### GET VERSION : ');
    await sleep(1500);
    await register(page, args.mobile);
    await log.waitFor('#### PROFILE Response: ', { ms: 30000 });
    await sleep(2000);

    const reloadedAt = log.lines.length;
    await page.goto(`${first}&autoplay=1&games=1`);
    await log.waitFor('#### GET USER DETAILS REQUEST : ', { from: reloadedAt, ms: 30000 });
    const screens = shootScreens(page, log, reloadedAt, join(work, 'screenshots'));
    shots = screens.shots;
    stopShots = screens.stop;

    const cutSeconds = Number(args['cut-seconds']);
    if (cutSeconds > 0) {
      const question = '#### QUESTION RECIEVED :';
      const cutAt = Number(args['cut-at']);
      await new Promise((resolve, reject) => {
        const poll = setInterval(() => {
          if (log.count(question, reloadedAt) >= cutAt) resolve(clearInterval(poll));
        }, 50);
        setTimeout(() => reject(new Error(`fewer than ${cutAt} questions arrived`)), Number(args.timeout) * 1000).unref();
      });
      cut = { from: Date.now() - started, before: proxy.counts() };
      console.log(`network cut for ${cutSeconds} s after question ${cutAt}`);
      await phone.context.setOffline(true);
      proxy.cut();
      await sleep(cutSeconds * 1000);
      proxy.restore();
      await phone.context.setOffline(false);
      cut.to = Date.now() - started;
      console.log('network back');
    }
    await log.waitFor('Autoplay: done after games: 1', { from: reloadedAt, ms: Number(args.timeout) * 1000 });
    if (cut) cut.after = proxy.counts();
    await sleep(2500);
    await stopShots();
    writeFileSync(join(work, 'client-data', 'prefs.json'), JSON.stringify(await dumpPrefs(page), null, 1));
  } catch (err) {
    problems.push(`the run stopped: ${err.message}`);
  } finally {
    await stopShots();
    writeFileSync(join(work, 'transcript.log'), log.lines.map((l) => l.text).join('\n') + '\n');
    await server.stop();
    writeFileSync(join(work, 'server.log'), serverLog.join(''));
    await proxy.close();
  }

  const text = log.lines.map((l) => l.text);
  const summary = summarise(text);
  const sheet = join(work, 'screenshots', 'contact-sheet.png');
  try {
    await contactSheet(phone.context, shots, summary, sheet);
    writeFileSync(join(work, 'client.out'), `contact sheet: ${sheet}\n`);
  } catch (err) {
    problems.push(`no contact sheet: ${err.message}`);
  }
  await phone.close();

  // The browser's own checks.
  // Only the browser's reports of the deliberately cut network may be errors, and only
  // while it is cut and the client reconnects.
  const network = /^(Failed to load resource: net::ERR_|WebSocket connection to .* failed)/;
  const excused = (e) => cut && network.test(e.text) && e.at >= cut.from && e.at <= cut.to + 15000;
  const errors = log.errors.filter((e) => !excused(e));
  expect(errors.length === 0, `${errors.length} console error(s), first: ${JSON.stringify(errors.slice(0, 3).map((e) => e.text))}`);
  expect(log.count('#### REGISTRATION REQUEST : ') === 1, `${log.count('#### REGISTRATION REQUEST : ')} registrations, not 1: the profile was not kept across the reload`);
  expect(log.count('Autoplay: type into') === 0, 'the autoplay typed into the form: the reload showed the registration form again');
  let prefs = {};
  try {
    prefs = JSON.parse(readFileSync(join(work, 'client-data', 'prefs.json'), 'utf8'));
  } catch {
    problems.push('the preferences could not be read from the page');
  }
  expect(typeof prefs.USER_SECRET_KEY === 'string' && prefs.USER_SECRET_KEY.length >= 16, 'no player secret kept in the preferences');
  const refusedSecrets = serverLog.join('').split('\n').filter((l) => /no secret of player|not signed in as player/.test(l));
  expect(refusedSecrets.length === 0, `the server refused the player's secret: ${refusedSecrets.slice(0, 2)}`);
  if (cut) {
    expect(cut.after.accepted > cut.before.accepted, 'the live channel never connected again after the cut');
    console.log(`cut: ${(cut.to - cut.from) / 1000} s; live-channel connections before ${cut.before.accepted}, refused during ${cut.after.refused}, after ${cut.after.accepted}`);
  }
  console.log(summary.lines.join('\n'));

  // The browser has no push service; a transfer that the cut broke (up to 10 s after it) is
  // excused.
  const e2e = [join(root, 'tests', 'e2e', 'e2e.py'), '--check-only', '--work', work, '--devserver', join(root, 'devserver'), '--language', 'en', '--no-push'];
  if (cut) {
    const first = log.lines.findIndex((l) => l.at >= cut.from) + 1;
    const last = log.lines.filter((l) => l.at <= cut.to + 10000).length;
    if (first > 0 && last >= first) e2e.push('--cut', `${first}:${last}`);
  }
  const checked = spawnSync(args.python, e2e, { encoding: 'utf8' });
  process.stdout.write(checked.stdout || '');
  process.stderr.write(checked.stderr || '');
  expect(checked.status === 0, 'the transcript does not agree with the server (e2e.py, above)');
  return problems;
}

// One autoplayed game on the page of a server already running, for a person to look at:
// the transcript, screenshots and the contact sheet in `work`.
async function demo(args, work) {
  const problems = [];
  mkdirSync(join(work, 'screenshots'), { recursive: true });
  const phone = await launchPhone({ chromiumPath: args.chromium, headless: !args.headed });
  const page = phone.context.pages()[0] || (await phone.context.newPage());
  const log = transcriber(page, Date.now());
  const url = new URL(args.server);
  url.searchParams.set('autoplay', '1');
  url.searchParams.set('games', '1');
  const screens = shootScreens(page, log, 0, join(work, 'screenshots'));
  try {
    await page.goto(url.href);
    await log.waitFor('Autoplay: done after games: 1', { ms: Number(args.timeout) * 1000 });
    await sleep(2500);
  } catch (err) {
    problems.push(`the game did not end: ${err.message}`);
  } finally {
    await screens.stop();
    writeFileSync(join(work, 'transcript.log'), log.lines.map((l) => l.text).join('\n') + '\n');
  }
  const summary = summarise(log.lines.map((l) => l.text));
  const sheet = join(work, 'screenshots', 'contact-sheet.png');
  await contactSheet(phone.context, screens.shots, summary, sheet).catch((err) => problems.push(`no contact sheet: ${err.message}`));
  await phone.close();
  console.log(summary.lines.join('\n'));
  if (existsSync(sheet)) console.log(`contact sheet: ${sheet}`);
  for (const e of log.errors) problems.push(`console error: ${e.text}`);
  return problems;
}

async function main() {
  const args = options();
  const root = repoRoot();
  args.page = resolve(args.page || join(root, 'build', 'web', 'page'));
  if (!args.server && !existsSync(join(args.page, 'index.html'))) {
    console.log(`SKIPPED: no web page in ${args.page}: build it with cmake --preset web && cmake --build --preset web`);
    return SKIP;
  }
  const work = args.work ? resolve(args.work) : mkdtempSync(join(tmpdir(), 'housie-web-e2e-'));
  if (args.work && !args.server) rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  const begun = Date.now();
  const problems = args.server ? await demo(args, work) : await play(args, root, work);
  console.log(`whole run: ${((Date.now() - begun) / 1000).toFixed(1)} s; files in ${work}`);
  for (const p of problems) console.log(`FAILED: ${p}`);
  if (!problems.length && !args.work && !args.server) rmSync(work, { recursive: true, force: true });
  return problems.length ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (err) => {
    console.error(`play-game: ${err.stack || err}`);
    process.exit(1);
  },
);
