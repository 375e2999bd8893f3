'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, NO_PG, pgDatabase } = require('./helpers');

// The secrets and codes live in the database: these run on each engine.
const ENGINES = [
  ['SQLite', false],
  ['PostgreSQL', NO_PG],
];
const databaseOf = async (t, engine) => (engine === 'PostgreSQL' ? pgDatabase(t) : null);
const count = async (s, sql, args) => Number((await s.rows(sql, args))[0].n);

const FORM = { paytm_number: '1234567890', gender: 'Male', device_name: 'Android', user_status: '0' };
const bearer = (secret) => (secret ? { Authorization: `Bearer ${secret}` } : {});

async function registerWithSecret(s, name, mobile) {
  const { json } = await s.post('users', { user_name: name, user_mobile: mobile, ...FORM });
  assert.equal(json.error, 'false', json.message);
  // A server that does not require secrets issues none; the test makes one to present.
  return { ...json.body, secret: json.user_secret ?? (await s.auth.issue(json.body.user_id)) };
}

// Waits until check() holds, for events that arrive on another connection.
async function eventually(check, ms = 2000) {
  for (let waited = 0; waited < ms; waited += 20) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 20));
  }
  return check();
}

// Each attack acts for `victim` presenting `secret` and says whether it took effect, judged by
// the server's state rather than by the answer alone. `reply` is the REST answer, if any.
const ATTACKS = [
  [
    'userdata reads the profile',
    async (s, victim, secret) => {
      const reply = await s.request('POST', 'userdata', JSON.stringify({ user_mobile: victim.user_mobile }), bearer(secret));
      return { reply, done: reply.json.body.paytm_number === victim.paytm_number, key: 'message' };
    },
  ],
  [
    'users overwrites the name and the Paytm number',
    async (s, victim, secret) => {
      const form = { user_name: 'Mallory', user_mobile: victim.user_mobile, ...FORM, paytm_number: '6666666666' };
      const reply = await s.request('POST', 'users', JSON.stringify(form), bearer(secret));
      const [row] = await s.rows('SELECT user_name, paytm_number FROM players WHERE id = $1', [Number(victim.user_id)]);
      return { reply, done: row.user_name === 'Mallory' && row.paytm_number === '6666666666', key: 'message' };
    },
  ],
  ...['user_mobile', 'user_id'].map((field) => [
    `fcm binds a device token to the player named by ${field}`,
    async (s, victim, secret) => {
      const body = { user_id: victim[field], fcm_token: `attacker-token-${field}-${victim.user_id}` };
      const reply = await s.request('POST', 'fcm', JSON.stringify(body), bearer(secret));
      const bound = await count(s, 'SELECT COUNT(*) AS n FROM device_tokens WHERE fcm_token = $1 AND player_id = $2', [body.fcm_token, Number(victim.user_id)]);
      return { reply, done: bound === 1, key: 'message' };
    },
  ]),
  [
    'claim wins Early Five',
    async (s, victim, secret) => {
      const body = { user_id: victim.user_id, rule_id: '1', q_id: s.qIdOf(5), room_id: s.room.room_id };
      const reply = await s.request('POST', 'claim', JSON.stringify(body), bearer(secret));
      const won = await count(s, 'SELECT COUNT(*) AS n FROM claims WHERE player_id = $1', [Number(victim.user_id)]);
      return { reply, done: won === 1, key: 'msg' };
    },
  ],
  [
    'joinuser counts the player in the room',
    async (s, victim, secret) => {
      const before = s.onlineCount(Number(s.room.room_id));
      const p = s.player({ auth: secret ? { token: secret } : {} });
      await p.connected();
      const warned = s.warnings.length;
      p.join(victim.user_id, s.room);
      const seen = () => p.events.some(([e, d]) => e === 'online' && d.user_id === victim.user_id);
      const refused = () => s.warnings.slice(warned).some((w) => /not signed in as player/.test(w));
      await eventually(() => seen() || refused());
      return { done: seen() && s.onlineCount(Number(s.room.room_id)) === before + 1 };
    },
  ],
];

for (const [engine, skip] of ENGINES) for (const required of [true, false]) {
  test(`each request made for a player is refused without that player's secret (${required ? 'required' : 'not required'}, ${engine})`, { skip }, async (t) => {
    const s = await startTestServer(t, { requireAuth: required, databaseUrl: await databaseOf(t, engine) });
    s.room = (await s.get('roominfo')).json.body;
    await s.advance((r) => r.phase === 'answer' && r.qNo === 5);
    const throws = await s.rows('SELECT q_no, question_id FROM throws WHERE room_id = $1', [Number(s.room.room_id)]);
    s.qIdOf = (qNo) => String(throws.find((r) => Number(r.q_no) === qNo).question_id);
    const mallory = await registerWithSecret(s, 'Mallory', '9000000000');
    const watcherPlayer = await registerWithSecret(s, 'Watcher', '9000000001');
    s.watcher = s.player({ auth: { token: watcherPlayer.secret } });
    await s.watcher.connected();
    s.watcher.join(watcherPlayer.user_id, s.room);
    await s.watcher.waitFor('show_online_counter');

    let n = 0;
    for (const [attack, run] of ATTACKS) {
      for (const credential of ['none', 'wrong', 'right']) {
        const where = `${attack}, ${credential} secret`;
        const victim = await registerWithSecret(s, `Victim ${n}`, String(9100000000 + n++));
        const secret = { none: '', wrong: mallory.secret, right: victim.secret }[credential];
        const { reply, done, key } = await run(s, victim, secret);
        const allowed = !required || credential === 'right';
        assert.equal(done, allowed, where);
        if (!reply) continue;
        assert.equal(reply.json.error, allowed ? 'false' : 'true', where);
        if (!allowed) {
          // The documented envelope, with a message for the player.
          assert.equal(reply.status, 401, where);
          assert.ok(s.warnings.some((w) => w.endsWith(`no secret of player ${victim.user_id}`)), where);
          assert.ok(reply.json[key].length > 0, where);
          assert.ok('body' in reply.json || attack.startsWith('fcm'), where);
        }
      }
    }
    // Nothing logged a secret whole.
    const secrets = [mallory.secret, watcherPlayer.secret];
    for (const line of [...s.logs, ...s.warnings]) for (const secret of secrets) assert.ok(!line.includes(secret), line);
  });
}

for (const [engine, skip] of ENGINES) {
  test(`a registration answer carries a secret only from a server that requires them, and only for a new device (${engine})`, { skip }, async (t) => {
    const form = { user_name: 'Asha', user_mobile: '9876543210', ...FORM };
    const open = await startTestServer(t, { requireAuth: false, databaseUrl: await databaseOf(t, engine) });
    assert.deepEqual(Object.keys((await open.post('users', form)).json), ['error', 'message', 'body']);

    const s = await startTestServer(t, { requireAuth: true, databaseUrl: await databaseOf(t, engine) });
    const created = (await s.post('users', form)).json;
    assert.deepEqual(Object.keys(created), ['error', 'message', 'body', 'user_secret']);
    assert.match(created.user_secret, /^[A-Za-z0-9_-]{43}$/);
    assert.ok(!JSON.stringify(created.body).includes(created.user_secret));
    // Only its hash is kept.
    const stored = await s.rows('SELECT secret_hash FROM player_secrets');
    assert.equal(stored.length, 1);
    assert.ok(!stored[0].secret_hash.includes(created.user_secret));

    const updated = await s.request('POST', 'users', JSON.stringify({ ...form, user_name: 'Asha P.' }), bearer(created.user_secret));
    assert.equal(updated.json.error, 'false');
    assert.equal(updated.json.user_secret, undefined);
    assert.equal(updated.json.body.user_name, 'Asha P.');
  });

  test(`a known number on a new device signs in only with the one-time code sent to it (${engine})`, { skip }, async (t) => {
    let now = Date.now();
    const s = await startTestServer(t, { requireAuth: true, now: () => now, databaseUrl: await databaseOf(t, engine) });
    const asha = await registerWithSecret(s, 'Asha', '9876543210');
    const form = { user_name: 'Asha', user_mobile: asha.user_mobile, ...FORM, paytm_number: '' };
    const again = (extra = {}) => s.post('users', { ...form, ...extra });
    const codes = () => s.logs.map((l) => /^one-time code for player \d+ \((.*)\): (\d{6})$/.exec(l)).filter(Boolean);

    const asked = await again();
    assert.equal(asked.status, 401);
    assert.equal(asked.json.error, 'true');
    assert.match(asked.json.message, /one-time code/);
    assert.equal(asked.json.otp_required, 'true');
    assert.equal(asked.json.user_secret, undefined);
    assert.equal(codes().length, 1);
    const [, masked, code] = codes()[0];
    assert.equal(masked, '98******10');
    // Asking again while the code is valid sends no second one.
    await again();
    assert.equal(codes().length, 1);

    const wrong = String((Number(code) + 1) % 1e6).padStart(6, '0');
    assert.match((await again({ otp: wrong })).json.message, /wrong or has expired/);
    // The same code presented twice at once signs in one device only. On PostgreSQL the
    // code's row is held meanwhile, so both registrations are inside their transactions together.
    const hold = s.pool && (await s.pool.connect());
    if (hold) await hold.query('BEGIN; SELECT * FROM login_codes FOR UPDATE');
    const racing = Promise.all([again({ otp: code }), again({ otp: code })]);
    if (hold) {
      await new Promise((r) => setTimeout(r, 100));
      await hold.query('COMMIT');
      hold.release();
    }
    const raced = await racing;
    const signedIn = raced.find((r) => r.json.error === 'false');
    assert.deepEqual(raced.map((r) => r.json.error).sort(), ['false', 'true']);
    assert.match(signedIn.json.user_secret, /^[A-Za-z0-9_-]{43}$/);
    assert.equal(signedIn.json.body.paytm_number, '');
    // Both devices act for the player; the code is spent.
    for (const secret of [asha.secret, signedIn.json.user_secret]) {
      assert.equal((await s.request('POST', 'userdata', JSON.stringify({ user_mobile: asha.user_mobile }), bearer(secret))).json.error, 'false');
    }
    assert.equal((await again({ otp: code })).json.error, 'true');

    // Five wrong tries burn a code, and a code expires after ten minutes.
    await again();
    const second = codes().at(-1)[2];
    for (let i = 0; i < 5; i++) await again({ otp: wrong === second ? code : wrong });
    assert.equal((await again({ otp: second })).json.error, 'true', 'a burnt code');
    const third = codes().at(-1)[2];
    now += 10 * 60 * 1000 + 1000;
    assert.equal((await again({ otp: third })).json.error, 'true', 'an expired code');

    // Five codes an hour at most, however often the number is registered again.
    const bala = await registerWithSecret(s, 'Bala', '9876500000');
    const codesOfBala = () => codes().filter(([, where]) => where === '98******00').length;
    for (let i = 0; i < 6; i++) {
      await s.post('users', { ...form, user_mobile: bala.user_mobile });
      now += 10 * 60 * 1000 + 1000;
    }
    assert.equal(codesOfBala(), 5);
    for (const line of s.logs) assert.ok(!line.includes(asha.secret) && !line.includes(signedIn.json.user_secret), line);

    // Two devices registering a new number at once: one gets the account, the other a code.
    const racedNew = await Promise.all(['Chetan', 'Mallory'].map((name) => s.post('users', { ...form, user_name: name, user_mobile: '9876511111' })));
    assert.deepEqual(racedNew.map((r) => Boolean(r.json.user_secret)).sort(), [false, true]);
    const winner = racedNew.find((r) => r.json.user_secret).json.body.user_name;
    assert.deepEqual(await s.rows('SELECT user_name FROM players WHERE user_mobile = $1', ['9876511111']), [{ user_name: winner }]);
  });
}

test('web pages are served only from the allowed origins, and POST bodies must be JSON', async (t) => {
  const allowed = 'http://localhost:5173';
  const s = await startTestServer(t, { requireAuth: true, allowedOrigins: [allowed] });
  const form = JSON.stringify({ user_name: 'Eve', user_mobile: '9111111111', ...FORM });
  const cases = [
    ['no Origin: our own client', { 'Content-Type': 'application/json' }, 200],
    ['an allowed origin', { 'Content-Type': 'application/json', Origin: allowed }, 200],
    ['a foreign origin', { 'Content-Type': 'application/json', Origin: 'https://evil.example' }, 403],
    ['a foreign text/plain form', { 'Content-Type': 'text/plain', Origin: 'https://evil.example' }, 403],
    ['text/plain from anywhere', { 'Content-Type': 'text/plain' }, 415],
    ['a cross-site fetch without Origin', { 'Content-Type': 'application/json', 'Sec-Fetch-Site': 'cross-site' }, 403],
    ['a page of the same origin', { 'Content-Type': 'application/json', 'Sec-Fetch-Site': 'same-origin' }, 200],
  ];
  let n = 0;
  for (const [name, headers, status] of cases) {
    const mobile = String(9111111111 + n++);
    const res = await fetch(`${s.apiBase}users`, { method: 'POST', headers, body: form.replace('9111111111', mobile) });
    assert.equal(res.status, status, name);
    const json = await res.json();
    assert.equal(json.error, status === 200 ? 'false' : 'true', name);
    const registered = s.db.prepare('SELECT COUNT(*) AS n FROM players WHERE user_mobile = ?').get(mobile).n;
    assert.equal(registered, status === 200 ? 1 : 0, name);
    assert.equal(res.headers.get('access-control-allow-origin'), headers.Origin === allowed ? allowed : null, name);
  }
  const preflight = (origin) => fetch(`${s.apiBase}claim`, { method: 'OPTIONS', headers: { Origin: origin, 'Access-Control-Request-Headers': 'authorization' } });
  const ok = await preflight(allowed);
  assert.equal(ok.status, 204);
  assert.match(ok.headers.get('access-control-allow-headers'), /Authorization/);
  assert.equal((await preflight('https://evil.example')).status, 403);

  // The live channel: a WebSocket handshake from a foreign origin is refused.
  const sockets = { none: {}, allowed: { Origin: allowed }, foreign: { Origin: 'https://evil.example' } };
  for (const [name, extraHeaders] of Object.entries(sockets)) {
    const p = s.player({ extraHeaders, reconnection: false });
    const outcome = await new Promise((resolve) => {
      p.socket.once('connect', () => resolve('connected'));
      p.socket.once('connect_error', () => resolve('refused'));
    });
    assert.equal(outcome, name === 'foreign' ? 'refused' : 'connected', name);
  }
});
