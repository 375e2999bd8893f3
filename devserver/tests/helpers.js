'use strict';
// Test fixture: a real server on free ports with a temporary data directory, HTTP helpers,
// and fake players on socket.io-client that record every event they receive.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { startServer } = require('../src/server');
const { steppedClock } = require('../src/clock');

const SEED = path.join(__dirname, '..', 'content', 'seed.json');

// stepped: the game moves only when the test steps the clock. Otherwise it runs on real
// timers stretched by timeScale.
// The online count goes out on a clock of its own, stepped by flushCounts in stepped tests.
// databaseUrl / redisUrl: run on PostgreSQL / with the Redis adapter. requireAuth: whether
// requests for a player need that player's secret; the game tests play with made-up player
// ids, so it is off unless asked for (tests/auth.test.js covers both). now: epoch ms of the
// one-time codes and of the request rates. limits: the abuse limits (src/guard/settings.js);
// the tests register many players from one address, so the request rates are off unless a
// test sets them.
const NO_RATES = { registrations: { perAddress: 0, total: 0 }, codeRequests: { perAddress: 0, total: 0 }, codeGuesses: { perAddress: 0, total: 0 } };

async function startTestServer(
  t,
  { stepped = true, timeScale = 1, contentFile = SEED, dataDir, databaseUrl = null, redisUrl = null, stampEvents, requireAuth = false, requireTicket = false, allowedOrigins = [], now, limits = {}, refusalIntervalMs } = {},
) {
  const ownDir = !dataDir;
  dataDir = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'housie-test-'));
  const warnings = [];
  const logs = [];
  const server = await startServer(
    { host: '127.0.0.1', httpPort: 0, socketPort: 0, dataDir, timeScale, contentFile, databaseUrl, redisUrl, requireAuth, requireTicket, allowedOrigins, limits: { ...limits, rates: { ...NO_RATES, ...(limits.rates || {}) } } },
    {
      clock: stepped ? steppedClock() : undefined,
      countClock: stepped ? steppedClock() : undefined,
      warn: (line) => warnings.push(line),
      log: (line) => logs.push(line),
      stampEvents,
      now,
      refusalIntervalMs,
    },
  );
  const sockets = [];
  const fixture = {
    ...server,
    dataDir,
    warnings,
    logs,
    sockets,
    async request(method, name, body, headers = {}) {
      const res = await fetch(server.apiBase + name, {
        method,
        headers: { 'Content-Type': 'application/json', ...headers },
        body,
      });
      const text = await res.text();
      let json;
      try {
        json = JSON.parse(text);
      } catch {
        json = undefined;
      }
      return { status: res.status, type: res.headers.get('content-type'), text, json };
    },
    // Rows of a query on either database; $1, $2... stand for the arguments.
    async rows(sql, args = []) {
      if (server.db) return server.db.prepare(sql.replace(/\$\d+/g, '?')).all(...args);
      return (await server.pool.query(sql, args)).rows;
    },
    get: (name) => fixture.request('GET', name),
    post: (name, record) => fixture.request('POST', name, typeof record === 'string' ? record : JSON.stringify(record)),
    async register(name, mobile) {
      const { json } = await fixture.post('users', {
        user_name: name,
        user_mobile: mobile,
        paytm_number: '',
        gender: 'Male',
        device_name: 'Android',
        user_status: '0',
      });
      if (json.error !== 'false') throw new Error(`registration failed: ${json.message}`);
      return json.body;
    },
    // Steps the game clock until the runner's open room satisfies pred; each step is written
    // before the next.
    async advance(pred) {
      await server.runner.idle();
      for (let i = 0; i < 100000; i++) {
        if (server.runner.room && pred(server.runner.room)) return server.runner.room;
        if (!server.clock.step()) break;
        await server.runner.idle();
      }
      throw new Error('the game never reached the expected state');
    },
    // Sends the online counts that are due, once the server counts n players in the room.
    async countIs(roomId, n) {
      for (let i = 0; i < 400 && server.onlineCount(Number(roomId)) !== n; i++) await new Promise((r) => setTimeout(r, 5));
      assert.equal(server.onlineCount(Number(roomId)), n, 'online count on the server');
      while (server.countClock.step());
    },
    player(options = {}) {
      const p = fakePlayer(server.socketUrl, options);
      sockets.push(p.socket);
      return p;
    },
  };
  t.after(async () => {
    for (const s of sockets) s.disconnect();
    await server.close();
    if (ownDir) fs.rmSync(dataDir, { recursive: true, force: true });
  });
  return fixture;
}

function fakePlayer(url, options) {
  const socket = io(url, { transports: ['websocket'], forceNew: true, reconnectionDelay: 20, reconnectionDelayMax: 50, ...options });
  const events = [];
  const waiters = [];
  socket.onAny((event, payload) => {
    events.push([event, payload]);
    for (const w of [...waiters]) {
      if (w.test(event, payload)) {
        waiters.splice(waiters.indexOf(w), 1);
        w.resolve(payload);
      }
    }
  });
  return {
    socket,
    events,
    // The first event named event (after the first `after` events) whose payload passes test.
    waitFor(event, test = () => true, after = 0) {
      const seen = events.slice(after).find(([e, p]) => e === event && test(p));
      if (seen) return Promise.resolve(seen[1]);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no "${event}" event arrived`)), 5000);
        waiters.push({
          test: (e, p) => e === event && test(p),
          resolve: (p) => {
            clearTimeout(timer);
            resolve(p);
          },
        });
      });
    },
    join(userId, room) {
      socket.emit('joinuser', JSON.stringify({ user_id: String(userId), room_id: room.room_id, room_no: room.room_no }));
    },
    connected: () => (socket.connected ? Promise.resolve() : new Promise((resolve) => socket.once('connect', resolve))),
  };
}

// PostgreSQL and Redis come from scripts/with-services.sh, which CTest runs the suite under;
// without them the tests that need them are skipped.
const SERVICES = {
  databaseUrl: process.env.HOUSIE_TEST_DATABASE_URL || null,
  redisUrl: process.env.HOUSIE_TEST_REDIS_URL || null,
};
const NO_PG = SERVICES.databaseUrl ? false : 'needs PostgreSQL: run under scripts/with-services.sh';
const NO_SERVICES = SERVICES.databaseUrl && SERVICES.redisUrl ? false : 'needs PostgreSQL and Redis: run under scripts/with-services.sh';
// The pair the fault tests restart and stop, with the script that does it.
const FAULTS = {
  databaseUrl: process.env.HOUSIE_TEST_FAULT_DATABASE_URL || null,
  redisUrl: process.env.HOUSIE_TEST_FAULT_REDIS_URL || null,
  ctl: process.env.HOUSIE_TEST_FAULT_CTL || null,
};
const NO_FAULTS = FAULTS.databaseUrl && FAULTS.redisUrl && FAULTS.ctl ? false : 'needs the fault pair of scripts/with-services.sh';

// A fresh database for one test, dropped after it; on the server of `adminUrl` (the shared one
// unless a test names another).
async function pgDatabase(t, adminUrl = SERVICES.databaseUrl) {
  const { Client } = require('pg');
  const name = `housie_test_${process.pid}_${Math.random().toString(36).slice(2, 10)}`;
  const admin = new Client({ connectionString: adminUrl });
  await admin.connect();
  await admin.query(`CREATE DATABASE ${name}`);
  await admin.end();
  t.after(async () => {
    const c = new Client({ connectionString: adminUrl });
    await c.connect();
    await c.query(`DROP DATABASE IF EXISTS ${name} WITH (FORCE)`);
    await c.end();
  });
  const url = new URL(adminUrl);
  url.pathname = `/${name}`;
  return url.toString();
}

module.exports = { startTestServer, SEED, SERVICES, NO_PG, NO_SERVICES, FAULTS, NO_FAULTS, pgDatabase };
