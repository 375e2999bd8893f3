'use strict';
// The reference server as `npm start` runs it, with one more setting for demos and tests:
// HOUSIE_COUNTDOWN, the length of each room's countdown in game seconds (scaled by
// HOUSIE_TIME_SCALE like every other delay), so that a client started together with the
// server is in the room before the first question even when the game itself runs fast.
const path = require('node:path');

const devserver = path.join(__dirname, '..', 'devserver', 'src');
const { settingsFromEnv } = require(path.join(devserver, 'settings'));
const { startServer } = require(path.join(devserver, 'server'));
const { lineLoggers } = require(path.join(devserver, 'log-lines'));

async function main() {
  let settings;
  let log;
  let warn;
  const timing = {};
  try {
    settings = settingsFromEnv();
    const countdown = process.env.HOUSIE_COUNTDOWN;
    if (countdown !== undefined && countdown !== '') {
      if (!/^\d{1,5}$/.test(countdown)) throw new Error(`HOUSIE_COUNTDOWN must be whole seconds, not "${countdown}"`);
      timing.countdown = Number(countdown);
    }
    ({ log, warn } = lineLoggers(settings.logFile));
  } catch (err) {
    console.error(`housie devserver: ${err.message}`);
    process.exit(2);
  }
  let server;
  try {
    server = await startServer(settings, { log, warn, timing });
  } catch (err) {
    console.error(`housie devserver could not start: ${err.message}`);
    warn(`could not start: ${err.message}`);
    process.exit(1);
  }
  const ready = `housie devserver ready: REST ${server.apiBase} Socket.IO ${server.socketUrl}`;
  console.log(ready);
  if (settings.logFile) log(ready);
  let stopping = false;
  const stop = async (signal) => {
    if (stopping) return;
    stopping = true;
    log(`${signal}: stopping`);
    try {
      await server.close();
    } catch (err) {
      warn(`stopping failed: ${err.stack || err}`);
      process.exit(1);
    }
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
}

main().catch((err) => {
  console.error(`housie devserver failed: ${err.stack || err}`);
  process.exit(1);
});
