'use strict';
// Operator faults on a cluster: each case is a fault and what must hold through it. They run
// on the fault pair of scripts/with-services.sh, which they restart and stop, so the tests of
// the shared pair are not disturbed.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');
const { FAULTS, NO_FAULTS, SERVICES, NO_SERVICES, pgDatabase, startTestServer } = require('./helpers');
const { startProcess, register, post, player, joinRoom } = require('./processes');

const ctl = (action) => promisify(execFile)(FAULTS.ctl, [action]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Many players from one address; claims checked by the answers thrown (tickets.test.js checks
// them by ticket).
const CLUSTER_ENV = { HOUSIE_TIME_SCALE: '0.02', HOUSIE_REQUIRE_TICKET: '0', HOUSIE_RATE_REGISTRATIONS: '0,0', HOUSIE_CONNECTIONS_PER_ADDRESS: '0' };
const lastOf = (p, event, key) => Math.max(0, ...p.events.filter(([e]) => e === event).map(([, d]) => Number(d[key])));

test('PostgreSQL restarted during a claim burst: no worker exits, every claim is decided, the grants are exact, the game goes on', { skip: NO_FAULTS }, async (t) => {
  const databaseUrl = await pgDatabase(t, FAULTS.databaseUrl);
  const server = startProcess(t, { ...CLUSTER_ENV, HOUSIE_DATABASE_URL: databaseUrl, HOUSIE_REDIS_URL: FAULTS.redisUrl, HOUSIE_WORKERS: '2' });
  const { api, socketUrl } = await server.ready();
  const players = await Promise.all(Array.from({ length: 150 }, (_, i) => register(api, `Player ${i}`, String(9600000000 + i))));
  const watcher = player(t, socketUrl, await register(api, 'Watcher', '9600009999'));
  await watcher.connected();
  const room = await joinRoom(watcher, api);
  await watcher.waitFor('thrown_answer', (d) => d.a_no === '6');
  const q6 = watcher.events.find(([e, d]) => e === 'thrown_question' && d.q_no === '6')[1].q_id;

  // Claims of a rule with three winners go out in waves; the database restarts after the first.
  const claim = (p) => post(api, 'claim', { user_id: p.user_id, rule_id: '2', q_id: q6, room_id: room.room_id }, p.secret).catch((err) => ({ failed: err.message }));
  const replies = [];
  let restarted = null;
  for (let wave = 0; wave < 10; wave++) {
    replies.push(...players.slice(wave * 15, wave * 15 + 15).map(claim));
    if (wave === 1) restarted = ctl('pg-restart');
    await sleep(100);
  }
  await restarted;
  const answers = await Promise.all(replies);
  const granted = answers.filter((r) => r.error === 'false');
  const undecided = answers.filter((r) => r.error !== 'false' && !/no prize left/.test(r.msg || ''));
  assert.deepEqual(undecided.map((r) => r.msg || r.message || r.failed).slice(0, 5), [], 'every claim got its decision');
  assert.equal(granted.length, 3);
  const { Client } = require('pg');
  const c = new Client({ connectionString: databaseUrl });
  await c.connect();
  const stored = (await c.query('SELECT COUNT(*)::int AS n, (SELECT SUM(user_points)::int FROM players) AS points FROM claims WHERE master_rule_id = 2')).rows[0];
  await c.end();
  assert.deepEqual(stored, { n: 3, points: 300 }, 'grants told = grants stored');

  // A granted claim sent again is answered as granted, the points added once.
  const winner = players[answers.findIndex((r) => r.error === 'false')];
  assert.deepEqual((await claim(winner)).body, { master_rule_id: '2', user_points: '100' });
  assert.doesNotMatch(server.output(), /worker \d+ ended/, 'no worker exited');
  // The game clock carried on.
  const before = lastOf(watcher, 'thrown_question', 'q_no');
  await watcher.waitFor('thrown_question', (d) => Number(d.q_no) > before, 10000);
});

test('Redis stopped for a while: REST keeps serving, and when it is back every player has the current question and answer', { skip: NO_FAULTS }, async (t) => {
  let stopped = false;
  t.after(() => (stopped ? ctl('redis-start').catch(() => {}) : undefined));
  const env = { ...CLUSTER_ENV, HOUSIE_DATABASE_URL: await pgDatabase(t, FAULTS.databaseUrl), HOUSIE_REDIS_URL: FAULTS.redisUrl };
  const a = startProcess(t, env);
  const atA = await a.ready();
  const b = startProcess(t, env);
  const atB = await b.ready();
  assert.ok(a.leads());
  const pa = player(t, atA.socketUrl, await register(atA.api, 'Asha', '9700000001'));
  const pb = player(t, atB.socketUrl, await register(atB.api, 'Bala', '9700000002'));
  await Promise.all([pa.connected(), pb.connected()]);
  await joinRoom(pa, atA.api);
  await joinRoom(pb, atB.api);
  await pb.waitFor('thrown_answer', (d) => d.a_no === '2');

  await ctl('redis-stop');
  stopped = true;
  const stoppedAt = lastOf(pa, 'thrown_question', 'q_no');
  // While it is away: both processes answer REST, and the clock's players still get the game.
  for (let i = 0; i < 6; i++) {
    await sleep(500);
    for (const api of [atA.api, atB.api]) assert.equal((await (await fetch(`${api}roominfo`)).json()).error, 'false');
  }
  await register(atB.api, 'Chetan', '9700000003');
  assert.ok(lastOf(pa, 'thrown_question', 'q_no') > stoppedAt + 2, 'the clock went on');
  const missedByB = lastOf(pb, 'thrown_question', 'q_no');
  assert.ok(missedByB < lastOf(pa, 'thrown_question', 'q_no'), 'the other process heard nothing');

  await ctl('redis-start');
  stopped = false;
  const back = Date.now();
  // Within two seconds the player on the other process has what the clock's players have.
  for (;;) {
    const q = lastOf(pa, 'thrown_question', 'q_no');
    if (lastOf(pb, 'thrown_question', 'q_no') >= q && lastOf(pb, 'thrown_answer', 'a_no') >= lastOf(pa, 'thrown_answer', 'a_no')) break;
    assert.ok(Date.now() - back < 2000 + 500, `player B still at question ${lastOf(pb, 'thrown_question', 'q_no')}, A at ${q}`);
    await sleep(50);
  }
  // What B missed came as the current state, not as a replay of every step.
  const afterGap = pb.events.filter(([e, d]) => e === 'thrown_question' && Number(d.q_no) > missedByB);
  assert.ok(afterGap.length >= 1);
  assert.equal(new Set(afterGap.map(([, d]) => d.q_no)).size, afterGap.length, 'no question sent twice');
  for (const p of [a, b]) assert.equal(p.child.exitCode, null, 'no process exited');
  assert.match(b.output(), /Redis is back/);
});

test('a clock process whose steps keep failing gives the clock up, and another carries on with the room', { skip: NO_SERVICES }, async (t) => {
  const databaseUrl = await pgDatabase(t);
  const options = { stepped: false, timeScale: 0.02, databaseUrl, redisUrl: SERVICES.redisUrl };
  const a = await startTestServer(t, options);
  const b = await startTestServer(t, options);
  for (let i = 0; i < 200 && !(a.runner.room && a.runner.room.phase === 'answer'); i++) await sleep(20);
  assert.ok(a.runner.leading && !b.runner.leading);
  const at = a.runner.room.qNo;
  // The clock's process can no longer write a question (its disk is full, say).
  a.runner.rooms.throwQuestion = async () => {
    throw new Error('disk full');
  };
  for (let i = 0; i < 200 && !(b.runner.leading && b.runner.room.qNo > at); i++) await sleep(20);
  assert.ok(b.runner.leading, 'the other process took the clock over');
  assert.equal(a.runner.leading, false);
  assert.ok(b.runner.room.qNo > at, 'and threw the next question');
  assert.ok(a.warnings.some((w) => /giving the game clock up: 5 game steps in a row failed \(disk full\)/.test(w)), a.warnings.join('\n'));
});

test('a timer of the game clock that runs seconds late is reported, so the process can give the clock up', async () => {
  const { realClock } = require('../src/clock');
  const late = [];
  const clock = realClock(1, { lateMs: 50, onLate: (ms) => late.push(ms) });
  const ran = new Promise((resolve) => clock.after(0.01, resolve));
  // The process is busy for a while: the timer runs when it can.
  for (const until = Date.now() + 120; Date.now() < until; );
  await ran;
  assert.equal(late.length, 1);
  assert.ok(late[0] >= 50);
});
