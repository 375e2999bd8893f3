'use strict';
// npm start: both listeners with the settings of the environment. With HOUSIE_WORKERS=N the
// first process starts N server processes that share the two ports; the machine hands each new
// connection to one of them. The client speaks WebSocket only, so a connection never needs to
// reach the same process twice.
const cluster = require('node:cluster');
const { settingsFromEnv } = require('./settings');
const { startServer } = require('./server');

const log = (line) => console.log(`${new Date().toISOString()} ${line}`);
const warn = (line) => console.error(`${new Date().toISOString()} ${line}`);

function readSettings() {
  try {
    return settingsFromEnv();
  } catch (err) {
    console.error(`housie devserver: ${err.message}`);
    process.exit(2);
  }
}

function onStop(stop) {
  let stopping = false;
  for (const signal of ['SIGTERM', 'SIGINT']) {
    process.on(signal, () => {
      if (stopping) return;
      stopping = true;
      stop(signal);
    });
  }
  return () => stopping;
}

async function serve(settings, ready) {
  let server;
  try {
    server = await startServer(settings, { log, warn });
  } catch (err) {
    console.error(`housie devserver could not start: ${err.message}`);
    process.exit(1);
  }
  ready(server);
  onStop(async (signal) => {
    log(`${signal}: stopping`);
    await server.close();
    process.exit(0);
  });
}

// A free port for the workers to share: two listeners on port 0 would look like one to the
// cluster, which shares listeners by address and port.
function freePort(host) {
  return new Promise((resolve, reject) => {
    const probe = require('node:net').createServer();
    probe.once('error', reject);
    probe.listen(0, host, () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts the workers, restarts one that dies, and prints the ready line once all are up.
async function supervise(settings) {
  const env = {
    HOUSIE_HTTP_PORT: String(settings.httpPort || (await freePort(settings.host))),
    HOUSIE_SOCKET_PORT: String(settings.socketPort || (await freePort(settings.host))),
  };
  let ready = 0;
  let addresses = null;
  const stopping = onStop(async (signal) => {
    log(`${signal}: stopping ${Object.keys(cluster.workers).length} workers`);
    const exits = Object.values(cluster.workers).map((w) => new Promise((resolve) => w.once('exit', resolve)));
    for (const w of Object.values(cluster.workers)) w.process.kill('SIGTERM');
    await Promise.all(exits);
    process.exit(0);
  });
  const fork = () => {
    const worker = cluster.fork(env);
    worker.on('message', (message) => {
      if (!message || message.type !== 'ready') return;
      addresses = message;
      ready += 1;
      if (ready === settings.workers) console.log(`housie devserver ready: REST ${addresses.apiBase} Socket.IO ${addresses.socketUrl}`);
    });
  };
  cluster.on('exit', (worker, code, signal) => {
    if (stopping()) return;
    warn(`worker ${worker.process.pid} ended (${signal || code}); starting another`);
    fork();
  });
  for (let i = 0; i < settings.workers; i++) fork();
}

const settings = readSettings();
if (settings.workers > 1 && cluster.isPrimary) {
  supervise(settings);
} else if (cluster.isWorker) {
  serve(settings, (server) => process.send({ type: 'ready', apiBase: server.apiBase, socketUrl: server.socketUrl }));
} else {
  serve(settings, (server) => console.log(`housie devserver ready: REST ${server.apiBase} Socket.IO ${server.socketUrl}`));
}
