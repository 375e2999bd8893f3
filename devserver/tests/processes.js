'use strict';
// Server processes for the tests of many processes: main.js started on free ports with a data
// folder of its own, players registered over REST, and players on socket.io-client that keep
// every event they receive.
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { io } = require('socket.io-client');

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

module.exports = { startProcess, register, post, player, joinRoom, READY };
