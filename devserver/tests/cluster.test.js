'use strict';
// Two server processes on one PostgreSQL database and one Redis, serving one room.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { SERVICES, NO_SERVICES, pgDatabase } = require('./helpers');
const { startProcess, register, post, player, joinRoom } = require('./processes');

// Messages the cluster of the database sends on Redis while fn runs.
async function redisMessages(t, databaseUrl, fn) {
  const Redis = require('ioredis');
  const watcher = new Redis(SERVICES.redisUrl);
  t.after(() => watcher.disconnect());
  let count = 0;
  watcher.on('pmessageBuffer', () => count++);
  await watcher.psubscribe(`housie:${new URL(databaseUrl).pathname.slice(1)}*`);
  await fn();
  return count;
}

const thrown = (p, event, key) => p.events.filter(([e]) => e === event).map(([, d]) => Number(d[key]));

test('two processes serve one room through Redis, and the clock moves on when its process is killed', { skip: NO_SERVICES }, async (t) => {
  // Claims here are checked by the answers thrown (tests/tickets.test.js checks them by ticket).
  const env = { HOUSIE_DATABASE_URL: await pgDatabase(t), HOUSIE_REDIS_URL: SERVICES.redisUrl, HOUSIE_TIME_SCALE: '0.05', HOUSIE_REQUIRE_TICKET: '0' };
  const a = startProcess(t, env);
  const atA = await a.ready();
  const b = startProcess(t, env);
  const atB = await b.ready();
  assert.ok(a.leads() && !b.leads(), 'the first process runs the clock');

  const c = startProcess(t, env);
  await c.ready();

  // Each signs in on one process and plays on the other: the secrets are in the shared database.
  const pa = player(t, atA.socketUrl, await register(atB.api, 'Asha', '9400000001'));
  const pb = player(t, atB.socketUrl, await register(atA.api, 'Bala', '9400000002'));
  await Promise.all([pa.connected(), pb.connected()]);
  const room = await joinRoom(pa, atA.api);
  assert.equal((await joinRoom(pb, atB.api)).room_id, room.room_id, 'both processes name the same open room');

  // A connection presenting one player's secret joins as nobody else, on whichever process.
  const impostor = player(t, atA.socketUrl, { user_id: pb.socket.who.user_id, secret: pa.socket.who.secret });
  await impostor.connected();
  impostor.socket.emit('joinuser', JSON.stringify({ user_id: pb.socket.who.user_id, room_id: room.room_id, room_no: room.room_no }));

  // Each process counts its own player and adds the other's.
  await pa.waitFor('show_online_counter', (d) => d.user_counter === '2');
  await pb.waitFor('show_online_counter', (d) => d.user_counter === '2');
  // One broadcast of the clock's process reaches the players of both.
  const [qa, qb] = await Promise.all([pa.waitFor('thrown_question', (d) => d.q_no === '2'), pb.waitFor('thrown_question', (d) => d.q_no === '2')]);
  assert.deepEqual(qa, qb);

  // A claim granted on a process that does not run the clock is passed to the one that does,
  // once: the processes' exchange on Redis stays a few messages a second.
  await pb.waitFor('thrown_answer', (d) => d.a_no === '3');
  const q3 = pb.events.find(([e, d]) => e === 'thrown_question' && d.q_no === '3')[1].q_id;
  const kiran = await register(atB.api, 'Kiran', '9400000000');
  const messages = await redisMessages(t, env.HOUSIE_DATABASE_URL, async () => {
    const claim = await post(atB.api, 'claim', { user_id: kiran.user_id, rule_id: '3', q_id: q3, room_id: room.room_id }, kiran.secret);
    assert.equal(claim.error, 'false', claim.msg);
    await new Promise((r) => setTimeout(r, 1000));
  });
  assert.ok(messages < 40, `${messages} messages on Redis in a second`);

  assert.ok(!impostor.events.some(([e]) => e === 'online'), 'the impostor was not let in');
  assert.match(a.output(), /not signed in as player/);

  a.child.kill('SIGKILL');
  await a.exited;
  await pb.waitFor('thrown_answer', (d) => d.a_no === '10');
  assert.ok(b.leads() !== c.leads(), 'one of the other processes took the clock over');

  const questions = thrown(pb, 'thrown_question', 'q_no');
  const answers = thrown(pb, 'thrown_answer', 'a_no');
  const upTo = (n) => Array.from({ length: n }, (_, i) => i + 1);
  assert.deepEqual(questions.slice(0, 10), upTo(10), 'no question lost or thrown twice');
  assert.deepEqual(answers.slice(0, 10), upTo(10), 'no answer lost or thrown twice');
  const ids = pb.events.filter(([e]) => e === 'thrown_question').map(([, d]) => d.q_id);
  assert.equal(new Set(ids).size, ids.length, 'every question is a different one');

  // The room's data lives on in the database: the winner list is still there.
  assert.equal((await (await fetch(`${atB.api}winnerlist?room_id=${room.room_id}`)).json()).error, 'false');
});

test('HOUSIE_WORKERS starts that many processes behind the two ports, with one ready line', { skip: NO_SERVICES }, async (t) => {
  const server = startProcess(t, { HOUSIE_DATABASE_URL: await pgDatabase(t), HOUSIE_REDIS_URL: SERVICES.redisUrl, HOUSIE_WORKERS: '3' });
  const { api, socketUrl } = await server.ready();
  assert.equal((await (await fetch(`${api}roominfo`)).json()).error, 'false');
  // Every connection, on whichever process, gets the count of the whole room.
  const players = [];
  for (let i = 0; i < 6; i++) players.push(player(t, socketUrl, await register(api, `Player ${i}`, String(9410000000 + i))));
  await Promise.all(players.map((p) => p.connected()));
  for (const p of players) await joinRoom(p, api);
  await Promise.all(players.map((p) => p.waitFor('show_online_counter', (d) => d.user_counter === '6')));
  assert.equal(server.output().match(/runs the game clock/g).length, 1);

  server.child.kill('SIGTERM');
  assert.equal(await server.exited, 0);
});
