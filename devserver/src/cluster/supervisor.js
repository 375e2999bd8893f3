'use strict';
// The primary process of HOUSIE_WORKERS=N: starts N server processes that share the two ports,
// replaces one that dies, and prints the ready line once all are up.
//
// A worker that dies soon after its start (it cannot reach the database or Redis, say) would
// die again at once if it were simply forked again, and the primary would do nothing but start
// workers. Each place among the N waits before it starts a replacement: FIRST_MS the first
// time, twice as long each further time in a row, at most MAX_MS; a worker that stayed up for
// STABLE_MS starts the row again.
const cluster = require('node:cluster');
const net = require('node:net');

const FIRST_MS = 250;
const MAX_MS = 10000;
const STABLE_MS = 10000;

// The waits of one place: `next(livedMs)` is the wait before replacing a worker that lived
// that long.
function restartBackoff({ firstMs = FIRST_MS, maxMs = MAX_MS, stableMs = STABLE_MS } = {}) {
  // Replacements in a row since the last worker that stayed up, this one included.
  let inRow = 0;
  return {
    next(livedMs) {
      inRow = livedMs >= stableMs ? 1 : inRow + 1;
      return Math.min(maxMs, firstMs * 2 ** (inRow - 1));
    },
  };
}

// A free port for the workers to share: two listeners on port 0 would look like one to the
// cluster, which shares listeners by address and port.
function freePort(host) {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, host, () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// onStop(fn): calls fn(signal) once on SIGTERM or SIGINT and answers whether that happened.
// announce(line): prints the ready line.
async function supervise(settings, { log, warn, onStop, backoff = restartBackoff, announce = console.log }) {
  // Each worker accepts its connections itself from the shared listener. Node's default has
  // the primary accept them all and hand each over: at a burst of tens of thousands of players
  // its accept queue overflowed and connections were reset.
  cluster.schedulingPolicy = cluster.SCHED_NONE;
  const env = {
    HOUSIE_HTTP_PORT: String(settings.httpPort || (await freePort(settings.host))),
    HOUSIE_SOCKET_PORT: String(settings.socketPort || (await freePort(settings.host))),
  };
  let ready = 0;
  let announced = false;
  const pending = new Set();
  const stopping = onStop(async (signal) => {
    for (const timer of pending) clearTimeout(timer);
    pending.clear();
    const workers = Object.values(cluster.workers);
    log(`${signal}: stopping ${workers.length} workers`);
    const exits = workers.map((w) => new Promise((resolve) => w.once('exit', resolve)));
    for (const w of workers) w.process.kill('SIGTERM');
    await Promise.all(exits);
    process.exit(0);
  });

  function start(place) {
    const worker = cluster.fork(env);
    const startedAt = Date.now();
    let counted = false;
    worker.on('message', (message) => {
      if (!message || message.type !== 'ready' || counted) return;
      counted = true;
      ready += 1;
      if (ready === settings.workers && !announced) {
        announced = true;
        announce(`housie devserver ready: REST ${message.apiBase} Socket.IO ${message.socketUrl}`);
      }
    });
    worker.on('exit', (code, signal) => {
      if (counted) ready -= 1;
      if (stopping()) return;
      const wait = place.backoff.next(Date.now() - startedAt);
      warn(`worker ${worker.process.pid} ended (${signal || code}); starting another in ${(wait / 1000).toFixed(2)} s`);
      const timer = setTimeout(() => {
        pending.delete(timer);
        if (!stopping()) start(place);
      }, wait);
      pending.add(timer);
    });
  }

  for (let i = 0; i < settings.workers; i++) start({ backoff: backoff() });
}

module.exports = { supervise, restartBackoff, FIRST_MS, MAX_MS, STABLE_MS };
