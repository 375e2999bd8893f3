'use strict';
// Wires the database, the content, the REST backend, the live channel and the game runner,
// and starts both listeners.
const http = require('node:http');
const { openDatabase } = require('./db');
const { loadContent, seedDatabase } = require('./seed');
const { buildMedia } = require('./media');
const { playerStore } = require('./players');
const { roomStore } = require('./rooms');
const { claimStore } = require('./claims');
const { authStore } = require('./auth');
const { GameRunner } = require('./game-runner');
const { createGameSocket } = require('./game-socket');
const { createApp, API_PATH } = require('./http/app');
const { realClock } = require('./clock');

const WILDCARD_HOSTS = new Set(['0.0.0.0', '::', '']);
const HOST_HEADER = /^[A-Za-z0-9.-]+(:\d{1,5})?$|^\[[0-9A-Fa-f:.]+\](:\d{1,5})?$/;

const urlHost = (host) => (host.includes(':') ? `[${host}]` : host);

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// settings: as from settingsFromEnv. options: clock (default: real, scaled by the time scale),
// timing (seconds per game step), log and warn (line loggers), now (epoch ms, for one-time
// codes).
async function startServer(settings, options = {}) {
  const log = options.log || (() => {});
  const warn = options.warn || (() => {});
  const content = loadContent(settings.contentFile);
  const media = buildMedia(content);
  const db = openDatabase(settings.dataDir);
  if (seedDatabase(db, content)) log(`seeded ${content.rooms.length} rooms from ${settings.contentFile}`);

  const players = playerStore(db);
  const rooms = roomStore(db);
  const claims = claimStore(db);
  // Secrets are required unless the settings say otherwise in so many words.
  const auth = authStore(db, { required: settings.requireAuth !== false, log, now: options.now });
  const allowedOrigins = settings.allowedOrigins || [];
  const clock = options.clock || realClock(settings.timeScale);

  let socket = null;
  const runner = new GameRunner({
    rooms,
    claims,
    clock,
    timing: options.timing,
    log,
    broadcast: (roomId, event, payload) => socket.broadcast(roomId, event, payload),
  });

  const httpServer = http.createServer();
  const socketServer = http.createServer();
  let httpPort = settings.httpPort;

  // Media addresses name the host the client can reach: the listening address, or, when
  // listening on every interface, the host the client used for this request.
  const mediaUrl = (req, name) => {
    let host = `${urlHost(settings.host)}:${httpPort}`;
    if (WILDCARD_HOSTS.has(settings.host)) host = HOST_HEADER.test(req.headers.host || '') ? req.headers.host : `127.0.0.1:${httpPort}`;
    return `http://${host}/media/${name}`;
  };

  httpServer.on('request', createApp({ players, rooms, claims, runner, content, media, mediaUrl, auth, allowedOrigins, warn }));
  socket = createGameSocket({ httpServer: socketServer, runner, players, auth, allowedOrigins, log, warn });

  let socketPort;
  try {
    httpPort = await listen(httpServer, settings.httpPort, settings.host);
    socketPort = await listen(socketServer, settings.socketPort, settings.host);
  } catch (err) {
    httpServer.close();
    socket.io.close();
    db.close();
    throw err;
  }
  runner.start();

  let closed = false;
  async function close() {
    if (closed) return;
    closed = true;
    runner.stop();
    await new Promise((resolve) => socket.io.close(() => resolve()));
    httpServer.closeAllConnections();
    await new Promise((resolve) => httpServer.close(() => resolve()));
    db.close();
  }

  return {
    httpPort,
    socketPort,
    apiBase: `http://${urlHost(settings.host)}:${httpPort}${API_PATH}/`,
    socketUrl: `http://${urlHost(settings.host)}:${socketPort}`,
    runner,
    clock,
    db,
    auth,
    close,
  };
}

module.exports = { startServer };
