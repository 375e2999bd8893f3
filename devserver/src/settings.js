'use strict';
// Server settings from the environment, checked once at start so a typo fails loudly.
const path = require('node:path');
const { limitsFromEnv } = require('./guard/settings');

const DEVSERVER_DIR = path.join(__dirname, '..');

function parsePort(name, text) {
  if (!/^\d{1,5}$/.test(text) || Number(text) > 65535) {
    throw new Error(`${name} must be a port number from 0 to 65535, not "${text}"`);
  }
  return Number(text);
}

function parseScale(text) {
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value) || value <= 0) {
    throw new Error(`HOUSIE_TIME_SCALE must be a number above 0, not "${text}"`);
  }
  return value;
}

function parseFlag(name, text) {
  if (text !== '0' && text !== '1') throw new Error(`${name} must be 0 or 1, not "${text}"`);
  return text === '1';
}

// Web origins as a browser names them: scheme, host and port, no path.
function parseOrigins(text) {
  const origins = text.split(',').map((o) => o.trim()).filter((o) => o !== '');
  for (const origin of origins) {
    if (!/^https?:\/\/[A-Za-z0-9.-]+(:\d{1,5})?$|^https?:\/\/\[[0-9A-Fa-f:.]+\](:\d{1,5})?$/.test(origin)) {
      throw new Error(`HOUSIE_ALLOWED_ORIGINS must list origins such as https://example.in:8443, not "${origin}"`);
    }
  }
  return origins;
}

function parseCount(name, text, min, max) {
  if (!/^\d{1,6}$/.test(text) || Number(text) < min || Number(text) > max) {
    throw new Error(`${name} must be a whole number from ${min} to ${max}, not "${text}"`);
  }
  return Number(text);
}

// Only the URL schemes of the two engines; the addresses themselves are the operator's.
function parseUrl(name, text, schemes) {
  if (text === '') return null;
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`${name} is not a URL`);
  }
  if (!schemes.includes(url.protocol)) throw new Error(`${name} must start with ${schemes.map((s) => `${s}//`).join(' or ')}`);
  return text;
}

function settingsFromEnv(env = process.env) {
  const get = (name, fallback) => (env[name] === undefined || env[name] === '' ? fallback : env[name]);
  const s = {
    host: get('HOUSIE_HOST', '127.0.0.1'),
    httpPort: parsePort('HOUSIE_HTTP_PORT', get('HOUSIE_HTTP_PORT', '8080')),
    socketPort: parsePort('HOUSIE_SOCKET_PORT', get('HOUSIE_SOCKET_PORT', '3000')),
    dataDir: path.resolve(get('HOUSIE_DATA_DIR', path.join(DEVSERVER_DIR, 'data'))),
    timeScale: parseScale(get('HOUSIE_TIME_SCALE', '1')),
    contentFile: path.resolve(get('HOUSIE_CONTENT', path.join(DEVSERVER_DIR, 'content', 'seed.json'))),
    requireAuth: parseFlag('HOUSIE_REQUIRE_AUTH', get('HOUSIE_REQUIRE_AUTH', '1')),
    requireTicket: parseFlag('HOUSIE_REQUIRE_TICKET', get('HOUSIE_REQUIRE_TICKET', '1')),
    allowedOrigins: parseOrigins(get('HOUSIE_ALLOWED_ORIGINS', '')),
    listenBacklog: parseCount('HOUSIE_LISTEN_BACKLOG', get('HOUSIE_LISTEN_BACKLOG', '4096'), 1, 65535),
    databaseUrl: parseUrl('HOUSIE_DATABASE_URL', get('HOUSIE_DATABASE_URL', ''), ['postgres:', 'postgresql:']),
    redisUrl: parseUrl('HOUSIE_REDIS_URL', get('HOUSIE_REDIS_URL', ''), ['redis:']),
    workers: parseCount('HOUSIE_WORKERS', get('HOUSIE_WORKERS', '1'), 1, 256),
    stampEvents: get('HOUSIE_STAMP_EVENTS', '0') === '1',
    logFile: get('HOUSIE_LOG_FILE', '') === '' ? null : path.resolve(get('HOUSIE_LOG_FILE')),
    codeKeyFile: get('HOUSIE_CODE_KEY_FILE', '') === '' ? null : path.resolve(get('HOUSIE_CODE_KEY_FILE')),
    limits: limitsFromEnv((name) => get(name, undefined)),
    // The client's web build, served under /play/.
    webDir: path.resolve(get('HOUSIE_WEB_DIR', path.join(DEVSERVER_DIR, '..', 'build', 'web', 'page'))),
  };
  if (s.workers > 1 && (!s.databaseUrl || !s.redisUrl)) {
    throw new Error('HOUSIE_WORKERS above 1 needs HOUSIE_DATABASE_URL and HOUSIE_REDIS_URL: the processes share the data and the room');
  }
  return s;
}

module.exports = { settingsFromEnv, DEVSERVER_DIR };
