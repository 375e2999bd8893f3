'use strict';
// The server under a hostile client: each case is an attack and what must hold after it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const net = require('node:net');
const { startTestServer, NO_PG, pgDatabase } = require('./helpers');

const ENGINES = [
  ['SQLite', false],
  ['PostgreSQL', NO_PG],
];
const databaseOf = async (t, engine) => (engine === 'PostgreSQL' ? pgDatabase(t) : null);
const FORM = { paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' };
const until = async (check, ms = 3000) => {
  for (let waited = 0; waited < ms && !check(); waited += 10) await new Promise((r) => setTimeout(r, 10));
  return check();
};

// A REST request from a given loopback source address.
function requestFrom(s, localAddress, name, record, secret = '') {
  const body = JSON.stringify(record);
  const headers = { 'Content-Type': 'application/json', ...(secret ? { Authorization: `Bearer ${secret}` } : {}) };
  return new Promise((resolve, reject) => {
    const req = http.request(`${s.apiBase}${name}`, { method: 'POST', headers, localAddress, agent: false }, (res) => {
      let text = '';
      res.on('data', (d) => (text += d));
      res.on('end', () => resolve({ status: res.status ?? res.statusCode, headers: res.headers, json: JSON.parse(text) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

async function registered(s, name, mobile) {
  const { json } = await s.post('users', { user_name: name, user_mobile: mobile, ...FORM });
  assert.equal(json.error, 'false', json.message);
  return { ...json.body, secret: json.user_secret };
}

// Counts the calls of a store function from now on.
function spy(object, name) {
  const original = object[name];
  const calls = [];
  object[name] = (...args) => {
    calls.push(args);
    return original.apply(object, args);
  };
  return calls;
}

// Live-channel floods. Each sends `events` from one connection; `expect` checks what held.
const FLOODS = [
  [
    'claim notices from a connection that never joined',
    { requireAuth: true },
    async (s, p) => {
      for (let i = 0; i < 5000; i++) p.socket.emit('checkallowclaimuser', JSON.stringify({ room_id: s.room.room_id }));
    },
  ],
  [
    'joins without a secret where secrets are required',
    { requireAuth: true },
    async (s, p) => {
      for (let i = 0; i < 5000; i++) p.join(String(1 + (i % 50)), s.room);
    },
  ],
  [
    'joins with a made-up secret',
    { requireAuth: true, token: 'x'.repeat(43) },
    async (s, p) => {
      for (let i = 0; i < 5000; i++) p.join('1', s.room);
    },
  ],
  [
    'events nobody listens to',
    { requireAuth: false },
    async (s, p) => {
      for (let i = 0; i < 5000; i++) p.socket.emit('no-such-event', 'x'.repeat(100));
    },
  ],
];

for (const [attack, { requireAuth, token }, flood] of FLOODS) {
  test(`a flood of ${attack}: nothing is looked up, a few lines are logged, the connection is closed, the game goes on`, async (t) => {
    const s = await startTestServer(t, { requireAuth, refusalIntervalMs: 100 });
    s.room = (await s.get('roominfo')).json.body;
    const asked = [spy(s.runner.claims, 'grantsOf'), spy(s.auth, 'allowsDigest'), spy(s.auth, 'playerOfDigest'), spy(s.runner, 'checkClaimsLeft')];
    const p = s.player({ auth: token ? { token } : {}, reconnection: false });
    await p.connected();
    const closed = new Promise((resolve) => p.socket.once('disconnect', resolve));
    await flood(s, p);
    assert.equal(await closed, 'io server disconnect');
    // A made-up secret is looked up once at most; the connection is then known not to be that
    // player's (a burst closes the connection before even that).
    assert.ok(asked[1].length <= (token ? 1 : 0), 'secret checks');
    for (const calls of [asked[0], asked[2], asked[3]]) assert.equal(calls.length, 0);
    // The refusals of the client's address: a line at once, and one sum when the interval ends.
    assert.ok(await until(() => s.warnings.some((l) => /kept sending events over its budget/.test(l))), s.warnings.join('\n'));
    assert.ok(s.warnings.length <= 3, s.warnings.join('\n'));
    // Another player is still served at once.
    const started = Date.now();
    assert.equal((await s.get('roominfo')).json.error, 'false');
    assert.ok(Date.now() - started < 500);
    await s.advance((r) => r.phase === 'question');
  });
}

test('a client within its event budget is never closed; its repeated joins count it once', async (t) => {
  const s = await startTestServer(t);
  const room = (await s.get('roominfo')).json.body;
  const p = s.player();
  await p.connected();
  // The id in one canonical form: 0007 is player 7.
  for (const id of ['7', '0007', '007']) p.join(id, room);
  await s.countIs(room.room_id, 1);
  assert.ok(p.socket.connected);
  // A join repeated while the first is checked is dropped unlooked at.
  for (const w of s.warnings) assert.match(w, /repeated while the first is checked|more refused/);
});

test('a claim notice is acted on once per granted claim; repeats and notices without a grant are dropped', async (t) => {
  const s = await startTestServer(t, { requireAuth: true });
  const room = (await s.get('roominfo')).json.body;
  const asha = await registered(s, 'Asha', '9876543210');
  const p = s.player({ auth: { token: asha.secret } });
  await p.connected();
  p.join(asha.user_id, room);
  await p.waitFor('show_online_counter');
  const acted = spy(s.runner, 'checkClaimsLeft');
  const notice = () => p.socket.emit('checkallowclaimuser', JSON.stringify({ room_id: room.room_id }));
  const looked = spy(s.runner.claims, 'grantsOf');
  const settled = async (n) => {
    await until(() => looked.length >= n);
    await new Promise((r) => setTimeout(r, 30));
  };

  notice();
  await settled(1);
  assert.equal(acted.length, 0, 'no grant yet');
  const current = await s.advance((r) => r.phase === 'answer' && r.qNo === 3);
  const claim = await s.request('POST', 'claim', JSON.stringify({ user_id: asha.user_id, rule_id: '3', q_id: String(current.current.question_id), room_id: room.room_id }), { Authorization: `Bearer ${asha.secret}` });
  assert.equal(claim.json.error, 'false', claim.json.msg);
  const afterClaim = acted.length;
  for (let i = 0; i < 5; i++) notice();
  await settled(2);
  await new Promise((r) => setTimeout(r, 50));
  assert.equal(acted.length, afterClaim + 1, 'one notice acted on');
  assert.ok(s.logs.some((l) => /claim notice from .* \(player \d+, grant 1\)/.test(l)));
  // A notice for a room the connection did not join is not looked up.
  const before = looked.length;
  p.socket.emit('checkallowclaimuser', JSON.stringify({ room_id: String(Number(room.room_id) + 1) }));
  await new Promise((r) => setTimeout(r, 50));
  assert.equal(looked.length, before);
});

test('a connection that neither joins nor presents a player secret within the join time-out is closed', async (t) => {
  const s = await startTestServer(t, { requireAuth: true, limits: { joinTimeoutSeconds: 0.2 } });
  const room = (await s.get('roominfo')).json.body;
  const asha = await registered(s, 'Asha', '9876543210');
  const idle = s.player({ reconnection: false });
  const fake = s.player({ reconnection: false, auth: { token: 'y'.repeat(43) } });
  const signedIn = s.player({ reconnection: false, auth: { token: asha.secret } });
  const joined = s.player({ reconnection: false, auth: { token: asha.secret } });
  await Promise.all([idle, fake, signedIn, joined].map((p) => p.connected()));
  joined.join(asha.user_id, room);
  await until(() => !idle.socket.connected && !fake.socket.connected);
  await new Promise((r) => setTimeout(r, 300));
  assert.deepEqual([idle, fake, signedIn, joined].map((p) => p.socket.connected), [false, false, true, true]);
  assert.ok(s.warnings.some((w) => /closed: it did not join within 0.2 s/.test(w)), s.warnings.join('\n'));
});

// REST rates: each row sends `n` requests from 127.0.0.1; the last must be refused with 429
// and the route's envelope, and the same request from 127.0.0.2 still served.
const RATES = [
  ['registrations of new numbers', { registrations: { perAddress: 3, total: 100 } }, 3, (i) => ({ user_name: `R${i}`, user_mobile: String(9200000000 + i), ...FORM })],
  ['code requests for a known number', { codeRequests: { perAddress: 2, total: 100 } }, 2, () => ({ user_name: 'M', user_mobile: '9876543210', ...FORM })],
  ['code guesses', { codeGuesses: { perAddress: 2, total: 100 } }, 2, (i) => ({ user_name: 'M', user_mobile: '9876543210', ...FORM, otp: String(100000 + i) })],
];

for (const [engine, skip] of ENGINES) {
  test(`request rates per address and in all refuse with 429 and the route's envelope (${engine})`, { skip }, async (t) => {
    for (const [what, rates, allowed, form] of RATES) {
      const s = await startTestServer(t, { requireAuth: true, databaseUrl: await databaseOf(t, engine), limits: { rates } });
      const owner = (await requestFrom(s, '127.0.0.9', 'users', { user_name: 'Owner', user_mobile: '9876543210', ...FORM })).json;
      Object.assign(owner, owner.body, { secret: owner.user_secret });
      const players = async () => Number((await s.rows('SELECT COUNT(*) AS n FROM players'))[0].n);
      for (let i = 0; i < allowed; i++) assert.notEqual((await requestFrom(s, '127.0.0.1', 'users', form(i))).status, 429, what);
      const count = await players();
      const refused = await requestFrom(s, '127.0.0.1', 'users', form(allowed));
      assert.equal(refused.status, 429, what);
      assert.equal(refused.headers['retry-after'], '60');
      assert.deepEqual(Object.keys(refused.json), ['error', 'message', 'body'], what);
      assert.equal(refused.json.error, 'true');
      assert.equal(await players(), count, `${what}: nothing was written`);
      assert.notEqual((await requestFrom(s, '127.0.0.2', 'users', form(allowed + 1))).status, 429, `${what} from another address`);
      // The owner's device, holding the secret, is never limited nor asked for a code.
      const own = await requestFrom(s, '127.0.0.1', 'users', { user_name: 'Owner P.', user_mobile: owner.user_mobile, ...FORM }, owner.secret);
      assert.equal(own.json.error, 'false', `${what}: ${own.json.message}`);
      assert.equal((await requestFrom(s, '127.0.0.1', 'userdata', { user_mobile: owner.user_mobile }, owner.secret)).json.error, 'false');
      assert.equal(s.warnings.filter((w) => /over their rate/.test(w)).length, 1, what);
    }
    // The limit in all holds across addresses.
    const s = await startTestServer(t, { databaseUrl: await databaseOf(t, engine), limits: { rates: { registrations: { perAddress: 10, total: 2 } } } });
    const statuses = [];
    for (const from of ['127.0.0.2', '127.0.0.3', '127.0.0.4']) statuses.push((await requestFrom(s, from, 'users', { user_name: 'X', user_mobile: `98765${from.slice(-1)}0000`, ...FORM })).status);
    assert.deepEqual(statuses, [200, 200, 429]);
  });

  test(`hostile input gets a 400 envelope and changes nothing (${engine})`, { skip }, async (t) => {
    const s = await startTestServer(t, { requireAuth: true, databaseUrl: await databaseOf(t, engine) });
    const room = (await s.get('roominfo')).json.body;
    const asha = await registered(s, 'Asha', '9876543210');
    const bearer = { Authorization: `Bearer ${asha.secret}` };
    const claim = (fields) => ({ user_id: asha.user_id, rule_id: '1', q_id: '1', room_id: room.room_id, ...fields });
    const cases = [
      ['a NUL byte in a name', 'users', { user_name: 'A\u0000sha', user_mobile: asha.user_mobile, ...FORM }, 'message'],
      ['a NUL byte in a mobile number', 'userdata', { user_mobile: '98765\u000043210' }, 'message'],
      ['a NUL byte in a device token', 'fcm', { user_id: asha.user_id, fcm_token: 'tok\u0000en' }, 'message'],
      ['an 11-digit user_id', 'claim', claim({ user_id: '98765432101' }), 'msg'],
      ['a room_id beyond 32 bits', 'claim', claim({ room_id: '2147483648' }), 'msg'],
      ['a NUL byte in q_id', 'claim', claim({ q_id: '1\u0000' }), 'msg'],
    ];
    for (const [what, route, body, key] of cases) {
      const res = await s.request('POST', route, JSON.stringify(body), bearer);
      assert.equal(res.status, 400, `${what}: ${res.text}`);
      assert.equal(res.json.error, 'true', what);
      assert.ok(res.json[key].length > 0, what);
      assert.ok(!/at .*\.js/.test(res.text), `${what}: no stack trace`);
    }
    assert.equal((await s.get('claimuserlist?room_id=99999999999')).status, 400);
    assert.deepEqual(await s.rows('SELECT user_name FROM players'), [{ user_name: 'Asha' }]);
    assert.equal(s.warnings.filter((w) => /error answering/.test(w)).length, 0, s.warnings.join('\n'));
    // Ids in one form: a zero-padded id is the same player.
    const padded = await s.request('POST', 'fcm', JSON.stringify({ user_id: `000${asha.user_id}`, fcm_token: 'device-a' }), bearer);
    assert.equal(padded.json.error, 'false', padded.json.message);
  });

  test(`userdata and fcm answer alike for an unknown number and a known one without its secret; a token stays with its player (${engine})`, { skip }, async (t) => {
    const s = await startTestServer(t, { requireAuth: true, databaseUrl: await databaseOf(t, engine) });
    const asha = await registered(s, 'Asha', '9876543210');
    const bala = await registered(s, 'Bala', '9876500000');
    for (const [route, known, unknown] of [
      ['userdata', { user_mobile: asha.user_mobile }, { user_mobile: '9999999999' }],
      ['fcm', { user_id: asha.user_mobile, fcm_token: 't1' }, { user_id: '9999999999', fcm_token: 't1' }],
      ['fcm', { user_id: asha.user_id, fcm_token: 't1' }, { user_id: '424242', fcm_token: 't1' }],
    ]) {
      const [a, b] = [await s.post(route, known), await s.post(route, unknown)];
      assert.equal(a.status, b.status, route);
      assert.equal(a.text, b.text, route);
    }
    const bind = (who, token) => s.request('POST', 'fcm', JSON.stringify({ user_id: who.user_id, fcm_token: token }), { Authorization: `Bearer ${who.secret}` });
    assert.equal((await bind(asha, 'ashas-phone')).json.error, 'false');
    const taken = await bind(bala, 'ashas-phone');
    assert.equal(taken.status, 409);
    assert.equal(taken.json.error, 'true');
    assert.deepEqual(await s.players.tokensOf(asha.user_id), ['ashas-phone']);
    assert.deepEqual(await s.players.tokensOf(bala.user_id), []);
    assert.equal((await bind(asha, 'ashas-phone')).json.error, 'false', 'the owner sends it again');
  });
}

test('connections beyond the limit per address or in all are closed at once; others are served', async (t) => {
  const s = await startTestServer(t, { limits: { connectionsPerAddress: 3, maxConnections: 5 } });
  const port = new URL(s.apiBase).port;
  const open = (localAddress) =>
    new Promise((resolve) => {
      const c = net.connect({ port, host: '127.0.0.1', localAddress });
      c.on('connect', () => resolve(c));
      c.on('error', () => {});
    });
  const closedSoon = (c) => new Promise((resolve) => (c.destroyed ? resolve(true) : c.once('close', () => resolve(true)) && setTimeout(() => resolve(false), 300)));
  const mine = [];
  for (let i = 0; i < 3; i++) mine.push(await open('127.0.0.1'));
  assert.equal(await closedSoon(await open('127.0.0.1')), true, 'a fourth from one address');
  mine.push(await open('127.0.0.2'), await open('127.0.0.3'));
  assert.equal(await closedSoon(await open('127.0.0.4')), true, 'a sixth in all');
  for (const c of mine) assert.equal(c.destroyed, false);
  mine.pop().destroy();
  await until(() => s.connectionsOpen() === 4);
  const res = await requestFrom(s, '127.0.0.5', 'userdata', { user_mobile: '9999999999' });
  assert.equal(res.json.error, 'true');
  for (const c of mine) c.destroy();
  assert.ok(s.warnings.some((w) => /over 3 connections from one address/.test(w)));
  assert.ok(s.warnings.some((w) => /over the 5 connections the server takes/.test(w)));
});

test('a request whose headers come a byte at a time is cut off at the header time-out', async (t) => {
  const s = await startTestServer(t, { limits: { headerTimeoutSeconds: 0.3 } });
  for (const url of [s.apiBase, s.socketUrl]) {
    const { port } = new URL(url);
    const c = net.connect({ port, host: '127.0.0.1' });
    c.on('error', () => {});
    const started = Date.now();
    c.write('GET / HTTP/1.1\r\nHost: x\r\n');
    const drip = setInterval(() => c.write('X'), 50);
    await new Promise((resolve) => c.once('close', resolve));
    clearInterval(drip);
    assert.ok(Date.now() - started < 1500, `${url}: ${Date.now() - started} ms`);
  }
});
