'use strict';
// Wires the database, the content, the REST backend, the live channel and the game runner,
// and starts both listeners.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { loadContent } = require('./content');
const { buildMedia } = require('./media');
const { openStores } = require('./store/open');
const { GameRunner } = require('./game-runner');
const { createGameSocket } = require('./game-socket');
const { createApp, API_PATH } = require('./http/app');
const { ownPageOrigin, WEB_PATH } = require('./http/web-page');
const { realClock } = require('./clock');
const { joinCluster } = require('./cluster/join');
const { createGuards } = require('./guard');
const { codeKey } = require('./data-files');

const WILDCARD_HOSTS = new Set(['0.0.0.0', '::', '']);
const HOST_HEADER = /^[A-Za-z0-9.-]+(:\d{1,5})?$|^\[[0-9A-Fa-f:.]+\](:\d{1,5})?$/;
const DEFAULT_BACKLOG = 4096;

const urlHost = (host) => (host.includes(':') ? `[${host}]` : host);

function listen(server, port, host, backlog) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen({ port, host, backlog }, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// settings: as from settingsFromEnv. options: clock (default: real, scaled by the time scale),
// countClock (when online counts go out; default real), timing (seconds per game step), log
// and warn (line loggers), stampEvents (a send time on every room event), now (epoch ms, for
// one-time codes), refusalIntervalMs (how often refusals are summed up in the log).
async function startServer(settings, options = {}) {
  const log = options.log || (() => {});
  const warn = options.warn || (() => {});
  const content = loadContent(settings.contentFile);
  const media = buildMedia(content);
  // The key of one-time codes: a file beside the data unless the settings name another.
  const key = codeKey(settings.codeKeyFile || path.join(settings.dataDir, 'code.key'));
  const stores = await openStores(settings, content, log, { now: options.now, codeKey: key });
  const { players, rooms, claims, auth } = stores;
  let runner = null;
  // A timer that runs seconds late tells that this process cannot keep the game's time.
  const clock = options.clock || realClock(settings.timeScale, { onLate: (ms) => runner && runner.cannotKeepTime(`its timers ran ${(ms / 1000).toFixed(1)} s late`) });
  const countClock = options.countClock || realClock(1);

  let socket = null;
  let cluster = null;
  runner = new GameRunner({
    rooms,
    claims,
    clock,
    timing: options.timing,
    timeScale: settings.timeScale,
    log,
    warn,
    broadcast: (roomId, event, payload) => socket.broadcast(roomId, event, payload),
    publish: (snapshot) => cluster && cluster.publish(snapshot),
    // A granted claim may end the game; only the process running the clock can end it.
    forwardClaims: (roomId) => cluster && cluster.claimsChanged(roomId),
    // Only a process that shares the clock's lock with others can give it to them.
    handOver: settings.databaseUrl ? (reason) => cluster && cluster.handOver(reason) : null,
  });

  const guards = createGuards(settings, {
    warn,
    log,
    claims,
    auth,
    actOnGrant: (roomId) => runner.checkClaimsLeft(roomId),
    refusalIntervalMs: options.refusalIntervalMs,
    now: options.now,
  });
  const httpServer = http.createServer(guards.serverOptions);
  const socketServer = http.createServer(guards.serverOptions);
  guards.attach(httpServer);
  guards.attach(socketServer);
  let httpPort = settings.httpPort;
  let socketPort;
  // The listed origins, and the web page's own wherever this server serves it.
  const listed = settings.allowedOrigins || [];
  const allowedOrigins = (origin) => listed.includes(origin) || (Boolean(settings.webDir) && ownPageOrigin(origin, { host: settings.host, httpPort }));

  // Media addresses name the host the client can reach: the listening address, or, when
  // listening on every interface, the host the client used for this request.
  const mediaUrl = (req, name) => {
    let host = `${urlHost(settings.host)}:${httpPort}`;
    if (WILDCARD_HOSTS.has(settings.host)) host = HOST_HEADER.test(req.headers.host || '') ? req.headers.host : `127.0.0.1:${httpPort}`;
    return `http://${host}/media/${name}`;
  };

  const webDir = settings.webDir;
  if (webDir && !fs.existsSync(path.join(webDir, 'index.html'))) log(`web page: no index.html in ${webDir} yet; ${WEB_PATH}/ answers 404 until the web build is staged there`);
  httpServer.on('request', createApp({ players, rooms, claims, runner, content, media, mediaUrl, auth, allowedOrigins, webDir, socketPort: () => socketPort, warn, limits: guards.rest }));
  try {
    cluster = await joinCluster(settings, { runner, pool: stores.pool, log, warn });
    socket = createGameSocket({
      httpServer: socketServer,
      runner,
      players,
      claims,
      auth,
      allowedOrigins,
      log,
      warn,
      countClock,
      adapter: cluster && cluster.adapter,
      stampEvents: Boolean(options.stampEvents || settings.stampEvents),
      guards: guards.socket,
    });
    if (cluster) cluster.attach(socket.io, { sendMissed: (roomId, since) => socket.sendMissed(roomId, since).catch((err) => warn(`room ${roomId}: could not send what was missed: ${err.message}`)) });
    httpPort = await listen(httpServer, settings.httpPort, settings.host, settings.listenBacklog || DEFAULT_BACKLOG);
    socketPort = await listen(socketServer, settings.socketPort, settings.host, settings.listenBacklog || DEFAULT_BACKLOG);
  } catch (err) {
    httpServer.close();
    if (socket) socket.io.close();
    if (cluster) await cluster.close();
    guards.close();
    await stores.close();
    throw err;
  }
  if (cluster) await cluster.start();
  else runner.start();
  await runner.idle();

  let closed = false;
  async function close() {
    if (closed) return;
    closed = true;
    runner.stop();
    await runner.idle();
    socket.close();
    if (cluster) await cluster.stopLeading();
    await new Promise((resolve) => socket.io.close(() => resolve()));
    httpServer.closeAllConnections();
    await new Promise((resolve) => httpServer.close(() => resolve()));
    if (cluster) await cluster.close();
    guards.close();
    await stores.close();
  }

  return {
    httpPort,
    socketPort,
    apiBase: `http://${urlHost(settings.host)}:${httpPort}${API_PATH}/`,
    socketUrl: `http://${urlHost(settings.host)}:${socketPort}`,
    webUrl: webDir ? `http://${urlHost(settings.host)}:${httpPort}${WEB_PATH}/` : null,
    runner,
    clock,
    countClock,
    db: stores.db,
    pool: stores.pool,
    players,
    auth,
    onlineCount: (roomId) => socket.onlineCount(roomId),
    limits: guards.limits,
    connectionsOpen: () => guards.connections.open,
    close,
  };
}

module.exports = { startServer };
