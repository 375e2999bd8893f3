'use strict';
// npm start: both listeners with the settings of the environment. With HOUSIE_WORKERS=N the
// first process starts N server processes that share the two ports (cluster/supervisor.js); the
// machine hands each new connection to one of them. The client speaks WebSocket only, so a
// connection never needs to reach the same process twice.
const cluster = require('node:cluster');
const { settingsFromEnv } = require('./settings');
const { startServer } = require('./server');
const { supervise } = require('./cluster/supervisor');
const { lineLoggers } = require('./log-lines');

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
    warn(`could not start: ${err.message}`);
    process.exit(1);
  }
  ready(server);
  onStop(async (signal) => {
    log(`${signal}: stopping`);
    try {
      await server.close();
    } catch (err) {
      warn(`stopping failed: ${err.stack || err}`);
      process.exit(1);
    }
    process.exit(0);
  });
}

// What ends the process when its start fails in a way serve() does not expect.
const failed = (err) => {
  console.error(`housie devserver failed: ${err.stack || err}`);
  process.exit(1);
};

const settings = readSettings();
// Each process of a cluster appends to the log file itself.
const { log, warn } = lineLoggers(settings.logFile);
// The ready line goes to standard output, where scripts wait for it, and to the log file.
const announce = (line) => {
  console.log(line);
  if (settings.logFile) log(line);
};
if (settings.workers > 1 && cluster.isPrimary) {
  supervise(settings, { log, warn, onStop, announce }).catch(failed);
} else if (cluster.isWorker) {
  serve(settings, (server) => process.send({ type: 'ready', apiBase: server.apiBase, socketUrl: server.socketUrl })).catch(failed);
} else {
  serve(settings, (server) => announce(`housie devserver ready: REST ${server.apiBase} Socket.IO ${server.socketUrl}`)).catch(failed);
}
