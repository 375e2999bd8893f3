#!/usr/bin/env node
'use strict';
// Load tool: starts a server (one process on SQLite, or N processes on PostgreSQL and Redis),
// plays N bot players against it from several processes and reports the join time, the
// delivery time of each question (from the server's send time in the event to its arrival),
// the claim answer times and grants, and the server's CPU and memory.
//
//   node tools/load.js --players 10000 [--bots 8] [--questions 5] [--claims 1000]
//                      [--workers 4 --services] [--kill-at 3] [--time-scale 0.2] [--limit 300]
//                      [--linger 10] [--flood 15] [--redis-down 60 --pg-restart]
//
// --services takes PostgreSQL and Redis from scripts/with-services.sh (a fresh database per
// run); --workers above 1 needs it. --kill-at Q kills the process running the game clock when
// question Q is thrown, and reports how many bots kept playing. --linger S samples the server's
// RSS for S seconds after the players left; --prof DIR writes the server's CPU profile there.
// Loopback only: the bots connect from 127.0.0.2, 127.0.0.3, ... (--addresses, one per 5,000
// players by default), since one source address has only some 28,000 ephemeral ports and a
// run that used them all would leave none for any other program on the machine. The server's
// limits per address and its request rates are lifted for the run.
const { spawn, fork } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { io } = require('socket.io-client');

const MAIN = path.join(__dirname, '..', 'src', 'main.js');
const BOT = path.join(__dirname, 'load-bot.js');
const FLOOD = path.join(__dirname, 'load-flood.js');

const PLAYERS_PER_ADDRESS = 5000;
const defaults = () => ({ players: 1000, bots: Math.min(8, os.cpus().length), questions: 5, claims: 0, workers: 1, services: false, killAt: 0, timeScale: 0.2, limit: 300, linger: 10, prof: '', addresses: 0, flood: 0, redisDown: 0, pgRestart: false });

// The loopback source addresses the bots connect from: 127.0.0.2 onwards.
function sourceAddresses(n) {
  if (n > 250) throw new Error('--addresses: at most 250');
  return Array.from({ length: n }, (_, i) => `127.0.0.${2 + i}`);
}

function usage() {
  const d = defaults();
  return `usage: node tools/load.js [options]

Starts a server of its own (free ports, temporary data) and plays bot players against it.
  --players N      bot players (default ${d.players})
  --bots N         processes the players are spread over (default ${d.bots}: the cores, at most 8)
  --questions N    questions measured before the report (default ${d.questions})
  --claims K       simultaneous claims of a 3-winner rule after the questions (default ${d.claims}: none)
  --workers N      server processes (default ${d.workers}); above 1 needs --services
  --services       PostgreSQL and Redis from scripts/with-services.sh
  --kill-at Q      kill the process running the game clock at question Q (default ${d.killAt}: never)
  --time-scale S   the server's HOUSIE_TIME_SCALE (default ${d.timeScale})
  --limit S        give up after S seconds (default ${d.limit})
  --linger S       sample the server's RSS for S seconds after the players left (default ${d.linger})
  --flood S        after the joins, one hostile connection floods claim notices for S seconds:
                   reports the question gaps, roominfo times and log growth meanwhile
  --redis-down S   with --services and --claims: Redis is stopped as the claims go out and
                   started again S seconds later; reports when every bot had the current
                   question after it was back (the fault pair of with-services.sh)
  --pg-restart     with --services and --claims: PostgreSQL restarts during the claim burst
  --addresses N    loopback source addresses 127.0.0.2... the bots connect from (default: one per ${PLAYERS_PER_ADDRESS} players)
  --prof DIR       write the server's CPU profile to DIR
  -h, --help       show this text
`;
}

function parseArgs(argv) {
  const o = defaults();
  for (let i = 0; i < argv.length; i++) {
    const key = argv[i].replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    if (argv[i] === '-h' || argv[i] === '--help') {
      process.stdout.write(usage());
      process.exit(0);
    } else if (key === 'services') o.services = true;
    else if (key === 'pgRestart') o.pgRestart = true;
    else if (key === 'prof') o.prof = argv[++i];
    else if (key in o) {
      o[key] = Number(argv[++i]);
      if (!Number.isFinite(o[key]) || o[key] < 0) throw new Error(`${argv[i - 1]} needs a number, not "${argv[i] ?? ''}"`);
    }
    else throw new Error(`unknown option ${argv[i]}`);
  }
  if (o.workers > 1 && !o.services) throw new Error('--workers above 1 needs --services (PostgreSQL and Redis)');
  if ((o.redisDown || o.pgRestart) && !(o.services && o.claims)) throw new Error('--redis-down and --pg-restart need --services and --claims');
  return o;
}

const pct = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN);
const mb = (kb) => `${Math.round(kb / 1024)} MB`;

// The server's processes: the one started and its children (the workers).
function serverPids(pid) {
  const pids = [pid];
  try {
    for (const child of fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/)) if (child) pids.push(Number(child));
  } catch {
    // gone
  }
  return pids;
}

function sample(pids) {
  let ticks = 0;
  let rssKb = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(stat[11]) + Number(stat[12]);
      rssKb += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
    } catch {
      // gone
    }
  }
  return { ticks, rssKb, at: Date.now() };
}

async function freshDatabase(adminUrl) {
  const { Client } = require('pg');
  const name = `housie_load_${Date.now()}`;
  const c = new Client({ connectionString: adminUrl });
  await c.connect();
  await c.query(`CREATE DATABASE ${name}`);
  await c.end();
  const url = new URL(adminUrl);
  url.pathname = `/${name}`;
  return url.toString();
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const deadline = Date.now() + o.limit * 1000;
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'housie-load-'));
  const env = {
    ...process.env,
    HOUSIE_HTTP_PORT: '0',
    HOUSIE_SOCKET_PORT: '0',
    HOUSIE_DATA_DIR: dataDir,
    HOUSIE_STAMP_EVENTS: '1',
    HOUSIE_TIME_SCALE: String(o.timeScale),
    HOUSIE_WORKERS: String(o.workers),
    // Thousands of players from a few addresses, registering at once.
    HOUSIE_CONNECTIONS_PER_ADDRESS: '0',
    HOUSIE_RATE_REGISTRATIONS: '0,0',
    // The bots claim a rule after its answers without a ticket of their own: the claim burst
    // measures how the server decides simultaneous claims, checked by the answers thrown.
    HOUSIE_REQUIRE_TICKET: '0',
  };
  const addresses = sourceAddresses(o.addresses || Math.max(1, Math.ceil(o.players / PLAYERS_PER_ADDRESS)));
  const faults = o.redisDown || o.pgRestart;
  if (o.services) {
    // Faults are made on the pair of with-services.sh that may be stopped.
    const pair = faults ? 'HOUSIE_TEST_FAULT_' : 'HOUSIE_TEST_';
    if (!process.env[`${pair}DATABASE_URL`] || !process.env[`${pair}REDIS_URL`]) throw new Error('--services: run under scripts/with-services.sh');
    env.HOUSIE_DATABASE_URL = await freshDatabase(process.env[`${pair}DATABASE_URL`]);
    env.HOUSIE_REDIS_URL = process.env[`${pair}REDIS_URL`];
  }
  const server = spawn(process.execPath, [...(o.prof ? ['--cpu-prof', `--cpu-prof-dir=${o.prof}`] : []), MAIN], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  server.stdout.on('data', (d) => (out += d));
  server.stderr.on('data', (d) => (out += d));
  const children = [server];
  const stopAll = () => {
    for (const pid of serverPids(server.pid).slice(1)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // gone
      }
    }
    for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
    fs.rmSync(dataDir, { recursive: true, force: true });
  };
  process.on('exit', stopAll);
  process.on('SIGINT', () => process.exit(130));

  let ready;
  for (let i = 0; i < 600 && !(ready = /ready: REST (\S+) Socket\.IO (\S+)/.exec(out)); i++) await new Promise((r) => setTimeout(r, 50));
  if (!ready) throw new Error(`the server did not start:\n${out}`);
  const [, api, socketUrl] = ready;
  await new Promise((r) => setTimeout(r, 500));
  const pids = serverPids(server.pid);
  const idle = sample(pids);
  console.log(`server: ${o.workers} process(es), ${o.services ? 'PostgreSQL + Redis' : 'SQLite'}, RSS ${mb(idle.rssKb)}; ${o.players} players from ${o.bots} bot processes on ${addresses.length} source address(es) ${addresses[0]}...`);

  // The tool's own observer follows the game as a player of its own: the server closes a
  // connection that neither joins nor presents a player's secret.
  const watcher = await (
    await fetch(`${api}users`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ user_name: 'Load observer', user_mobile: '7999999999', paytm_number: '', gender: 'Male', device_name: 'load', user_status: '0' }),
    })
  ).json();
  const observer = io(socketUrl, { transports: ['websocket'], auth: watcher.user_secret ? { token: watcher.user_secret } : {} });
  const watchRoom = (await (await fetch(`${api}roominfo`)).json()).body;
  observer.on('connect', () => observer.emit('joinuser', JSON.stringify({ user_id: watcher.body.user_id, room_id: watchRoom.room_id, room_no: watchRoom.room_no })));
  const questions = new Map();
  let lastQ = 0;
  let lastAnswer = 0;
  // When each question arrived, for the gaps between them.
  const questionTimes = [];
  observer.on('thrown_question', (d) => {
    questionTimes.push(Date.now());
    questions.set(Number(d.q_no), d.q_id);
    lastQ = Number(d.q_no);
  });
  observer.on('thrown_answer', (d) => (lastAnswer = Number(d.a_no)));
  let over = false;
  observer.on('showgameverscreen', () => (over = true));

  const bots = [];
  const started = Date.now();
  const per = Math.ceil(o.players / o.bots);
  for (let b = 0; b < o.bots; b++) {
    const count = Math.min(per, o.players - b * per);
    if (count <= 0) break;
    const bot = fork(BOT, [], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    children.push(bot);
    bot.stats = {};
    bot.on('message', (m) => {
      if (m.stats) bot.stats = m.stats;
      if (bot.waiting && bot.waiting.type === m.type) {
        const { resolve } = bot.waiting;
        bot.waiting = null;
        resolve(m);
      }
    });
    bot.send({ api, socketUrl, first: b * per, count, concurrency: 100, addresses });
    bots.push(bot);
  }
  const ask = (message, type) =>
    Promise.all(
      bots.map(
        (bot) =>
          new Promise((resolve) => {
            bot.waiting = { type, resolve };
            bot.send(message);
          }),
      ),
    );
  const total = (key) => bots.reduce((n, b) => n + (b.stats[key] || 0), 0);

  let prev = idle;
  let peakRss = idle.rssKb;
  const cpuLine = () => {
    const now = sample(serverPids(server.pid));
    const cpu = ((now.ticks - prev.ticks) / 100 / ((now.at - prev.at) / 1000)) * 100;
    prev = now;
    peakRss = Math.max(peakRss, now.rssKb);
    // A process that ended takes its ticks along: no figure for that second.
    return `server CPU ${cpu >= 0 ? `${cpu.toFixed(0)}%` : '-'} RSS ${mb(now.rssKb)}`;
  };
  const progress = setInterval(() => {
    const t = ((Date.now() - started) / 1000).toFixed(0);
    process.stderr.write(`[${t}s] joined ${total('joined')}/${o.players} connect errors ${total('connectErrors')} reconnects ${total('reconnects')} question ${lastQ} | ${cpuLine()}\n`);
  }, 1000);
  const until = async (pred, what) => {
    while (!pred()) {
      if (Date.now() > deadline || over) throw new Error(`gave up waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };

  const results = {};
  try {
    await until(() => total('joined') + total('failures') >= o.players, 'every player to join');
    results.joinSeconds = (Date.now() - started) / 1000;
    results.failures = total('failures');
    if (o.flood) results.flood = await flood(o, { socketUrl, api, logBytes: () => out.length, room: watchRoom, questionTimes, until });
    const firstMeasured = lastQ + 1;
    const measured = Array.from({ length: o.questions }, (_, i) => firstMeasured + i);

    let kill = null;
    if (o.killAt) {
      const target = Math.max(o.killAt, firstMeasured);
      await until(() => lastQ >= target, `question ${target}`);
      const leader = /process (\d+) runs the game clock/.exec(out);
      const pid = leader ? Number(leader[1]) : pids[pids.length - 1];
      process.kill(pid, 'SIGKILL');
      kill = { pid, at: Date.now(), question: lastQ };
      process.stderr.write(`killed server process ${pid} (the game clock) at question ${lastQ}\n`);
    }

    await until(() => lastQ >= measured[measured.length - 1] + 1 || lastAnswer >= measured[measured.length - 1], `question ${measured[measured.length - 1]}`);
    await new Promise((r) => setTimeout(r, 500));
    const replies = await ask({ type: 'delivery', questions: measured }, 'delivery');
    const all = [];
    results.perQuestion = measured.map((q) => {
      const ms = replies.flatMap((r) => r.delivery[q] || []).sort((a, b) => a - b);
      all.push(...ms);
      return { q, got: ms.length, p50: pct(ms, 50), p99: pct(ms, 99), max: ms[ms.length - 1] };
    });
    all.sort((a, b) => a - b);
    results.delivery = { p50: pct(all, 50), p99: pct(all, 99), max: all[all.length - 1], samples: all.length };

    if (kill) {
      const alive = await ask({ type: 'alive', since: kill.at + 5000 }, 'alive');
      results.afterKill = { question: kill.question, playing: alive.reduce((n, a) => n + a.alive, 0), players: o.players, reconnects: total('reconnects') };
    }

    if (o.claims) {
      await until(() => lastAnswer >= 6, 'six answers');
      const qId = questions.get(lastAnswer);
      const share = Math.ceil(o.claims / bots.length);
      const fault = faults ? await startFaults(o, env) : null;
      const claiming = ask({ type: 'claim', rule: 2, qId, count: share }, 'claimed');
      if (fault) await fault.duringBurst();
      const claimed = await claiming;
      if (fault) results.faults = await fault.recover(ask, bots);
      const answers = claimed.flatMap((c) => c.replies);
      const times = answers.map((a) => a.ms).sort((a, b) => a - b);
      results.claims = { sent: answers.length, granted: answers.filter((a) => a.granted).length, decided: answers.filter((a) => a.decided).length, failed: answers.filter((a) => a.failed).length, p50: pct(times, 50), lastMs: times[times.length - 1] };
      if (o.services) results.claims.stored = Number((await dbRows(env.HOUSIE_DATABASE_URL, 'SELECT COUNT(*) AS n FROM claims WHERE master_rule_id = 2'))[0].n);
      results.workersEnded = (out.match(/worker \d+ ended/g) || []).length;
    }
    results.peakRss = peakRss;
  } finally {
    clearInterval(progress);
    results.connectErrors = total('connectErrors');
    results.reconnects = total('reconnects');
    await ask({ type: 'leave' }, 'left');
    observer.disconnect();
    // RSS while the sessions kept for reconnecting players (two minutes) expire.
    results.rssAfterLeaveBySecond = {};
    for (let t = 10; t <= Math.max(10, o.linger); t += 10) {
      await new Promise((r) => setTimeout(r, 10000));
      results.rssAfterLeave = sample(serverPids(server.pid)).rssKb;
      results.rssAfterLeaveBySecond[t] = Math.round(results.rssAfterLeave / 1024);
    }
    results.rssIdle = idle.rssKb;
    console.log(JSON.stringify(results, null, 1));
    const d = results.delivery;
    console.log(
      `players ${o.players}: all joined in ${results.joinSeconds ? results.joinSeconds.toFixed(1) : '-'} s; delivery p50/p99/max ${d ? `${d.p50}/${d.p99}/${d.max} ms` : '-'}; ` +
        `RSS idle ${mb(results.rssIdle)} peak ${mb(peakRss)} after leave ${mb(results.rssAfterLeave)}; connect errors ${results.connectErrors}, reconnects ${results.reconnects}` +
        (results.claims ? `; claims ${results.claims.sent}: granted ${results.claims.granted}, last answer after ${results.claims.lastMs} ms` : ''),
    );
    const exited = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
  }
}

const dbRows = async (url, sql) => {
  const { Client } = require('pg');
  const c = new Client({ connectionString: url });
  await c.connect();
  try {
    return (await c.query(sql)).rows;
  } finally {
    await c.end();
  }
};

// The faults of --redis-down and --pg-restart, made with the control script of with-services.sh.
async function startFaults(o, env) {
  const { execFileSync } = require('node:child_process');
  const ctl = (action) => {
    process.stderr.write(`fault: ${action}\n`);
    execFileSync(process.env.HOUSIE_TEST_FAULT_CTL, [action]);
  };
  let stoppedAt = 0;
  if (o.redisDown) {
    ctl('redis-stop');
    stoppedAt = Date.now();
  }
  return {
    async duringBurst() {
      await new Promise((r) => setTimeout(r, 20));
      if (o.pgRestart) ctl('pg-restart');
    },
    // Redis back after its time: how long until every bot had the question thrown last.
    async recover(ask) {
      const report = { pgRestarted: o.pgRestart };
      if (!o.redisDown) return report;
      await new Promise((r) => setTimeout(r, Math.max(0, stoppedAt + o.redisDown * 1000 - Date.now())));
      const current = Number((await dbRows(env.HOUSIE_DATABASE_URL, 'SELECT MAX(q_no) AS q FROM throws WHERE question_thrown_at IS NOT NULL'))[0].q);
      ctl('redis-start');
      const backAt = Date.now();
      await new Promise((r) => setTimeout(r, 3000));
      const replies = await ask({ type: 'current', q: current, since: backAt }, 'current');
      const waits = replies.flatMap((r) => r.waits).sort((a, b) => a - b);
      Object.assign(report, { redisDownSeconds: o.redisDown, question: current, players: waits.length, hadIt: waits.filter((w) => w !== null).length });
      const got = waits.filter((w) => w !== null);
      report.afterRecoveryMs = { p50: pct(got, 50), p99: pct(got, 99), max: got[got.length - 1] };
      return report;
    },
  };
}

// A flood of claim notices from one hostile connection while the game goes on. The gaps between
// questions, a normal roominfo's time and the server's log are measured meanwhile.
async function flood(o, { socketUrl, api, logBytes, room, questionTimes, until }) {
  // During the game: from the first question on.
  await until(() => questionTimes.length >= 1, 'the first question');
  const child = fork(FLOOD, [], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  const done = new Promise((resolve) => child.once('message', resolve));
  const logBefore = logBytes();
  const firstQuestion = questionTimes.length;
  const startedAt = Date.now();
  child.send({ socketUrl, seconds: o.flood, event: 'checkallowclaimuser', payload: JSON.stringify({ room_id: room.room_id }) });
  const times = [];
  while (Date.now() - startedAt < o.flood * 1000) {
    const t0 = Date.now();
    await fetch(`${api}roominfo`).then((r) => r.json());
    times.push(Date.now() - t0);
    await new Promise((r) => setTimeout(r, 20));
  }
  const { sent, connections } = await done;
  // The gap after the flood too: a stalled clock shows there.
  const expected = questionTimes.length + 1;
  await until(() => questionTimes.length >= expected, 'a question after the flood');
  const gaps = questionTimes.slice(Math.max(1, firstQuestion)).map((t, i, a) => t - (i === 0 ? questionTimes[Math.max(1, firstQuestion) - 1] : a[i - 1]));
  times.sort((a, b) => a - b);
  const setting = (8 + 7) * o.timeScale * 1000;
  const report = { seconds: o.flood, eventsSent: sent, connections, roominfoMs: { p50: pct(times, 50), p99: pct(times, 99), max: times[times.length - 1], samples: times.length }, questionGapsMs: gaps, gapSettingMs: setting, logBytes: logBytes() - logBefore };
  process.stderr.write(`flood: ${sent} events over ${connections} connections; roominfo p50/p99 ${report.roominfoMs.p50}/${report.roominfoMs.p99} ms; question gaps ${gaps.join(', ')} ms (setting ${setting}); log +${report.logBytes} bytes\n`);
  return report;
}

main().then(
  () => process.exit(0),
  (err) => {
    console.error(`load: ${err.message}`);
    process.exit(1);
  },
);
