'use strict';
// Two server processes on one PostgreSQL database and one Redis, serving one room.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { io } = require('socket.io-client');
const { SERVICES, NO_SERVICES, pgDatabase } = require('./helpers');

const MAIN = path.join(__dirname, '..', 'src', 'main.js');
const READY = /housie devserver ready: REST (\S+) Socket\.IO (\S+)/;

function startProcess(t, env) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-cluster-'));
  const child = spawn(process.execPath, [MAIN], {
    env: { ...process.env, HOUSIE_HTTP_PORT: '0', HOUSIE_SOCKET_PORT: '0', HOUSIE_DATA_DIR: dataDir, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  child.stderr.on('data', (d) => (out += d));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  t.after(async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
      await exited;
    }
    fs.rmSync(dataDir, { recursive: true, force: true });
  });
  return {
    child,
    exited,
    output: () => out,
    async ready() {
      for (let i = 0; i < 400; i++) {
        const m = READY.exec(out);
        if (m) return { api: m[1], socketUrl: m[2] };
        await new Promise((r) => setTimeout(r, 25));
      }
      throw new Error(`no ready line in: ${out}`);
    },
    leads: () => out.includes(`process ${child.pid} runs the game clock`),
  };
}

// A player registered on one process, with the secret that signs it in on any of them.
async function register(api, name, mobile) {
  const form = { user_name: name, user_mobile: mobile, paytm_number: '', gender: 'Male', device_name: 'Android', user_status: '0' };
  const reply = await (await fetch(`${api}users`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(form) })).json();
  assert.equal(reply.error, 'false', reply.message);
  return { user_id: reply.body.user_id, secret: reply.user_secret };
}

const post = async (api, name, record, secret) =>
  (await fetch(`${api}${name}`, { method: 'POST', headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${secret}` }, body: JSON.stringify(record) })).json();

function player(t, url, who) {
  const socket = io(url, { transports: ['websocket'], forceNew: true, reconnection: false, auth: { token: who.secret } });
  socket.who = who;
  t.after(() => socket.disconnect());
  const events = [];
  const waiters = [];
  socket.onAny((event, payload) => {
    events.push([event, payload]);
    for (const w of [...waiters]) if (w.test(event, payload)) waiters.splice(waiters.indexOf(w), 1) && w.resolve(payload);
  });
  const waitFor = (event, pred = () => true, ms = 10000) => {
    const seen = events.find(([e, p]) => e === event && pred(p));
    if (seen) return Promise.resolve(seen[1]);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no "${event}" arrived`)), ms);
      waiters.push({ test: (e, p) => e === event && pred(p), resolve: (p) => clearTimeout(timer) || resolve(p) });
    });
  };
  return { socket, events, waitFor, connected: () => (socket.connected ? Promise.resolve() : new Promise((resolve) => socket.once('connect', resolve))) };
}

async function joinRoom(p, api) {
  const room = (await (await fetch(`${api}roominfo`)).json()).body;
  p.socket.emit('joinuser', JSON.stringify({ user_id: p.socket.who.user_id, room_id: room.room_id, room_no: room.room_no }));
  await p.waitFor('show_online_counter');
  return room;
}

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
