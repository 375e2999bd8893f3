'use strict';
// npm start: both listeners with the settings of the environment.
const { settingsFromEnv } = require('./settings');
const { startServer } = require('./server');

const log = (line) => console.log(`${new Date().toISOString()} ${line}`);
const warn = (line) => console.error(`${new Date().toISOString()} ${line}`);

async function main() {
  let settings;
  try {
    settings = settingsFromEnv();
  } catch (err) {
    console.error(`housie devserver: ${err.message}`);
    process.exit(2);
  }
  let server;
  try {
    server = await startServer(settings, { log, warn });
  } catch (err) {
    console.error(`housie devserver could not start: ${err.message}`);
    process.exit(1);
  }
  console.log(`housie devserver ready: REST ${server.apiBase} Socket.IO ${server.socketUrl}`);

  let stopping = false;
  const stop = async (signal) => {
    if (stopping) return;
    stopping = true;
    log(`${signal}: stopping`);
    await server.close();
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
}

main();
