'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startTestServer, SEED } = require('./helpers');
const { startServer } = require('../src/server');
const { settingsFromEnv } = require('../src/settings');
const { restartBackoff, FIRST_MS, MAX_MS, STABLE_MS } = require('../src/cluster/supervisor');

const MAIN = path.join(__dirname, '..', 'src', 'main.js');

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-start-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

function run(env, command = [process.execPath, MAIN]) {
  const child = spawn(command[0], command.slice(1), {
    cwd: path.join(__dirname, '..'),
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
    // A group of its own, so a test can end whatever the command left running.
    detached: true,
  });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (err += d));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, out, err })));
  const killGroup = () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
  };
  return { child, exited, output: () => out, errors: () => err, killGroup };
}

const READY = /^housie devserver ready: REST (http:\/\/127\.0\.0\.1:\d+\/housie-api\/public\/) Socket\.IO (http:\/\/127\.0\.0\.1:\d+)$/m;

async function readyLine(server) {
  let match;
  for (let i = 0; i < 400 && !(match = READY.exec(server.output())); i++) await new Promise((r) => setTimeout(r, 25));
  assert.ok(match, `no ready line in: ${server.output()}`);
  return match;
}

test('the server logs one ready line with both addresses and stops cleanly on SIGTERM', async (t) => {
  const dataDir = tempDir(t);
  const server = run({ HOUSIE_HTTP_PORT: '0', HOUSIE_SOCKET_PORT: '0', HOUSIE_DATA_DIR: dataDir, HOUSIE_TIME_SCALE: '0.05' });
  t.after(() => server.killGroup());
  const match = await readyLine(server);
  assert.equal(server.output().split('\n').filter((l) => l.includes('ready')).length, 1);

  const version = await (await fetch(`${match[1]}updateapp`)).json();
  assert.equal(version.version_code, '40');
  const poll = await fetch(`${match[2]}/socket.io/?EIO=4&transport=polling`);
  assert.equal(poll.status, 200);

  server.child.kill('SIGTERM');
  const { code } = await server.exited;
  assert.equal(code, 0);
  assert.ok(fs.existsSync(path.join(dataDir, 'housie.sqlite')));
});

test('npm start passes SIGTERM on to the server, which stops', async (t) => {
  const server = run({ HOUSIE_HTTP_PORT: '0', HOUSIE_SOCKET_PORT: '0', HOUSIE_DATA_DIR: tempDir(t) }, ['npm', 'start', '--silent']);
  t.after(() => server.killGroup());
  const [, api] = await readyLine(server);
  server.child.kill('SIGTERM');
  await server.exited;
  let refused = false;
  for (let i = 0; i < 40 && !refused; i++) {
    refused = await fetch(`${api}updateapp`).then(() => false, () => true);
    if (!refused) await new Promise((r) => setTimeout(r, 50));
  }
  assert.ok(refused, 'the server still answers after npm was stopped');
});

test('a bad setting stops the start with a clear message', async () => {
  for (const [env, message] of [
    [{ HOUSIE_HTTP_PORT: 'eighty' }, /HOUSIE_HTTP_PORT/],
    [{ HOUSIE_SOCKET_PORT: '70000' }, /HOUSIE_SOCKET_PORT/],
    [{ HOUSIE_TIME_SCALE: '0' }, /HOUSIE_TIME_SCALE/],
    [{ HOUSIE_REQUIRE_AUTH: 'no' }, /HOUSIE_REQUIRE_AUTH/],
    [{ HOUSIE_ALLOWED_ORIGINS: 'https://example.in/app' }, /HOUSIE_ALLOWED_ORIGINS/],
    [{ HOUSIE_LISTEN_BACKLOG: '-1' }, /HOUSIE_LISTEN_BACKLOG/],
    [{ HOUSIE_DATABASE_URL: 'mysql://127.0.0.1/housie' }, /HOUSIE_DATABASE_URL must start with postgres:/],
    [{ HOUSIE_REDIS_URL: 'not a url' }, /HOUSIE_REDIS_URL is not a URL/],
    [{ HOUSIE_WORKERS: '4' }, /HOUSIE_WORKERS above 1 needs HOUSIE_DATABASE_URL and HOUSIE_REDIS_URL/],
    [{ HOUSIE_RATE_REGISTRATIONS: '20' }, /HOUSIE_RATE_REGISTRATIONS must be two numbers/],
    [{ HOUSIE_RATE_CODE_GUESSES: '10,-1' }, /HOUSIE_RATE_CODE_GUESSES must be a whole number/],
    [{ HOUSIE_SOCKET_EVENTS: '0,20' }, /HOUSIE_SOCKET_EVENTS must allow at least 1/],
    [{ HOUSIE_JOIN_TIMEOUT: '0' }, /HOUSIE_JOIN_TIMEOUT/],
    [{ HOUSIE_MAX_CONNECTIONS: 'many' }, /HOUSIE_MAX_CONNECTIONS/],
  ]) {
    assert.throws(() => settingsFromEnv(env), message);
  }
  const { code, err } = await run({ HOUSIE_TIME_SCALE: 'fast' }).exited;
  assert.equal(code, 2);
  assert.match(err, /HOUSIE_TIME_SCALE/);
  assert.deepEqual(settingsFromEnv({}).httpPort, 8080);
  assert.deepEqual(settingsFromEnv({}).socketPort, 3000);
  assert.equal(settingsFromEnv({}).requireAuth, true);
  assert.deepEqual(settingsFromEnv({}).allowedOrigins, []);
  assert.equal(settingsFromEnv({}).listenBacklog, 4096);
  const limits = settingsFromEnv({ HOUSIE_RATE_CODE_REQUESTS: '2, 50', HOUSIE_HEADER_TIMEOUT: '5' }).limits;
  assert.deepEqual(limits.rates.codeRequests, { perAddress: 2, total: 50 });
  assert.deepEqual(limits.rates.registrations, { perAddress: 20, total: 3000 });
  assert.equal(limits.headerTimeoutSeconds, 5);
});

// What the server keeps on disk is its owner's alone, whatever the umask of the shell that
// started it: the data folder, the database and its -wal and -shm files, the code key and
// the log file it was asked to write, which holds the one-time codes.
test('the data folder is 0700, every file the server writes is 0600, and codes are kept under a key not in the database', async (t) => {
  const dir = tempDir(t);
  const dataDir = path.join(dir, 'data');
  fs.mkdirSync(dataDir, { mode: 0o755 });
  fs.chmodSync(dataDir, 0o755);
  const logFile = path.join(dir, 'server.log');
  const env = { HOUSIE_HTTP_PORT: '0', HOUSIE_SOCKET_PORT: '0', HOUSIE_DATA_DIR: dataDir, HOUSIE_LOG_FILE: logFile };
  const server = run(env, ['sh', '-c', `umask 022 && exec "${process.execPath}" "${MAIN}"`]);
  t.after(() => server.killGroup());
  const [, api] = await readyLine(server);
  const form = { user_name: 'Asha', user_mobile: '9876543210', paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' };
  const register = () => fetch(`${api}users`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(form) }).then((r) => r.json());
  assert.equal((await register()).error, 'false');
  assert.equal((await register()).otp_required, 'true');
  const mode = (file) => (fs.statSync(file).mode & 0o777).toString(8);
  assert.equal(mode(dataDir), '700');
  for (const name of ['housie.sqlite', 'housie.sqlite-wal', 'housie.sqlite-shm', 'code.key']) assert.equal(mode(path.join(dataDir, name)), '600', name);
  assert.equal(mode(logFile), '600');
  // Standard output has the ready line only; the log is in the file.
  assert.deepEqual(server.output().trim().split('\n').length, 1);
  const code = /one-time code for player \d+ \(98\*{6}10\): (\d{6})$/m.exec(fs.readFileSync(logFile, 'utf8'));
  assert.ok(code, 'the code is in the log file');
  assert.match(fs.readFileSync(logFile, 'utf8'), /housie devserver ready/);
  server.child.kill('SIGTERM');
  await server.exited;

  const Database = require('better-sqlite3');
  const db = new Database(path.join(dataDir, 'housie.sqlite'), { readonly: true });
  const { code_hash: stored } = db.prepare('SELECT code_hash FROM login_codes').get();
  db.close();
  const crypto = require('node:crypto');
  const key = Buffer.from(fs.readFileSync(path.join(dataDir, 'code.key'), 'utf8').trim(), 'hex');
  assert.notEqual(stored, crypto.createHash('sha256').update(code[1]).digest('hex'));
  assert.equal(stored, crypto.createHmac('sha256', key).update(code[1]).digest('hex'));
});

test('a worker that keeps dying is replaced after a wait that doubles each time, up to a ceiling', () => {
  const place = restartBackoff();
  const quick = STABLE_MS / 10;
  const cases = [
    [quick, FIRST_MS],
    [quick, FIRST_MS * 2],
    [quick, FIRST_MS * 4],
    ...Array.from({ length: 10 }, () => [quick, null]),
    [quick, MAX_MS],
    // A worker that stayed up starts the count again.
    [STABLE_MS, FIRST_MS],
    [quick, FIRST_MS * 2],
  ];
  for (const [lived, wait] of cases) {
    const got = place.next(lived);
    assert.ok(got <= MAX_MS);
    if (wait !== null) assert.equal(got, wait, `after a worker that lived ${lived} ms`);
  }
});

test('workers that cannot start are started again with back-off, and the primary still stops on SIGTERM', async (t) => {
  const closedPort = await new Promise((resolve) => {
    const probe = require('node:net').createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
  const primary = run({
    HOUSIE_WORKERS: '2',
    HOUSIE_HTTP_PORT: '0',
    HOUSIE_SOCKET_PORT: '0',
    HOUSIE_DATA_DIR: tempDir(t),
    HOUSIE_DATABASE_URL: `postgres://housie:none@127.0.0.1:${closedPort}/housie`,
    HOUSIE_REDIS_URL: `redis://127.0.0.1:${closedPort}`,
  });
  t.after(() => primary.killGroup());
  const waits = () => [...primary.errors().matchAll(/starting another in ([\d.]+) s/g)].map((m) => Number(m[1]));
  for (let i = 0; i < 400 && waits().length < 6; i++) await new Promise((r) => setTimeout(r, 25));
  // Each of the two places waits 0.25 s, then 0.5 s, then 1 s.
  assert.deepEqual(waits().slice(0, 6).sort(), [0.25, 0.25, 0.5, 0.5, 1, 1], primary.errors());
  primary.child.kill('SIGTERM');
  const { code } = await primary.exited;
  assert.equal(code, 0);
});

test('a restart keeps the players, closes the interrupted room and opens the next quiz', async (t) => {
  const dataDir = tempDir(t);
  const first = await startServer({ host: '127.0.0.1', httpPort: 0, socketPort: 0, dataDir, timeScale: 1, contentFile: SEED, requireAuth: false });
  const room = await (await fetch(`${first.apiBase}roominfo`)).json();
  await fetch(`${first.apiBase}users`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ user_name: 'Gita', user_mobile: '9200000000', paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' }),
  });
  await first.close();

  const s = await startTestServer(t, { dataDir });
  assert.equal((await s.post('userdata', { user_mobile: '9200000000' })).json.body.user_name, 'Gita');
  const next = (await s.get('roominfo')).json.body;
  assert.equal(next.language, 'gu');
  assert.notEqual(next.room_id, room.body.room_id);
  assert.equal(s.db.prepare('SELECT status FROM rooms WHERE id = ?').get(Number(room.body.room_id)).status, 'over');
  // Seeding ran once.
  assert.equal(s.db.prepare('SELECT COUNT(*) AS n FROM quizzes').get().n, 3);
});

test('a content file the game cannot use is refused with the place of the fault', async (t) => {
  const seed = JSON.parse(fs.readFileSync(SEED, 'utf8'));
  const dir = tempDir(t);
  const cases = [
    ['too few questions', (c) => (c.rooms[1].questions = c.rooms[1].questions.slice(0, 20)), /rooms\[1\].*at least 21/],
    ['a repeated answer', (c) => (c.rooms[0].questions[5].answer = c.rooms[0].questions[4].answer), /appears twice/],
    ['an unknown language', (c) => (c.rooms[2].language = 'ta'), /language/],
    ['five rules', (c) => c.rules.pop(), /six prize rules/],
    ['a rule without its question limit', (c) => delete c.rules[0].number_of_questions, /rules\[0\].*number_of_questions/],
    ['decomposed text', (c) => (c.rooms[2].questions[0].answer = 'ऩई'.normalize('NFD')), /normal form/],
    ['a music file outside media', (c) => (c.music = ['../secret.mp3']), /music/],
  ];
  for (const [name, change, message] of cases) {
    const content = structuredClone(seed);
    change(content);
    const file = path.join(dir, 'content.json');
    fs.writeFileSync(file, JSON.stringify(content));
    const started = startServer({ host: '127.0.0.1', httpPort: 0, socketPort: 0, dataDir: path.join(dir, 'data'), timeScale: 1, contentFile: file });
    started.then((server) => server.close(), () => {});
    await assert.rejects(started, message, name);
  }
});
