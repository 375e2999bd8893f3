'use strict';
// The limits against abuse, as settings with safe defaults (README: "Limits").

const DEFAULT_LIMITS = Object.freeze({
  // Requests a minute, from one client address and from everyone (in one process).
  rates: Object.freeze({
    registrations: Object.freeze({ perAddress: 20, total: 3000 }),
    codeRequests: Object.freeze({ perAddress: 5, total: 300 }),
    codeGuesses: Object.freeze({ perAddress: 10, total: 300 }),
  }),
  connectionsPerAddress: 256,
  // null: the process's descriptor limit less a reserve (connections.js).
  maxConnections: null,
  headerTimeoutSeconds: 10,
  joinTimeoutSeconds: 10,
  socketEvents: Object.freeze({ perSecond: 5, burst: 20 }),
});

const RATE_VARIABLES = {
  registrations: 'HOUSIE_RATE_REGISTRATIONS',
  codeRequests: 'HOUSIE_RATE_CODE_REQUESTS',
  codeGuesses: 'HOUSIE_RATE_CODE_GUESSES',
};

function wholeNumber(name, text, min, max) {
  if (!/^\d{1,9}$/.test(text) || Number(text) < min || Number(text) > max) {
    throw new Error(`${name} must be a whole number from ${min} to ${max}, not "${text}"`);
  }
  return Number(text);
}

// "A,B": two whole numbers.
function pair(name, text, [first, second], max) {
  const parts = text.split(',').map((p) => p.trim());
  if (parts.length !== 2) throw new Error(`${name} must be two numbers, ${first} and ${second}, such as "20,3000", not "${text}"`);
  return parts.map((p) => wholeNumber(name, p, 0, max));
}

// get(name): the variable's text, or undefined when unset or empty.
function limitsFromEnv(get) {
  const rates = {};
  for (const [kind, name] of Object.entries(RATE_VARIABLES)) {
    const text = get(name);
    if (text === undefined) rates[kind] = DEFAULT_LIMITS.rates[kind];
    else {
      const [perAddress, total] = pair(name, text, ['per address', 'in all'], 1e8);
      rates[kind] = { perAddress, total };
    }
  }
  const number = (name, fallback, min, max) => (get(name) === undefined ? fallback : wholeNumber(name, get(name), min, max));
  const events = get('HOUSIE_SOCKET_EVENTS');
  const [perSecond, burst] = events === undefined ? [DEFAULT_LIMITS.socketEvents.perSecond, DEFAULT_LIMITS.socketEvents.burst] : pair('HOUSIE_SOCKET_EVENTS', events, ['a second', 'at once'], 1e6);
  if (events !== undefined && (perSecond < 1 || burst < 1)) throw new Error('HOUSIE_SOCKET_EVENTS must allow at least 1 event a second and 1 at once');
  return {
    rates,
    connectionsPerAddress: number('HOUSIE_CONNECTIONS_PER_ADDRESS', DEFAULT_LIMITS.connectionsPerAddress, 0, 1e7),
    maxConnections: number('HOUSIE_MAX_CONNECTIONS', DEFAULT_LIMITS.maxConnections, 1, 1e7),
    headerTimeoutSeconds: number('HOUSIE_HEADER_TIMEOUT', DEFAULT_LIMITS.headerTimeoutSeconds, 1, 3600),
    joinTimeoutSeconds: number('HOUSIE_JOIN_TIMEOUT', DEFAULT_LIMITS.joinTimeoutSeconds, 1, 3600),
    socketEvents: { perSecond, burst },
  };
}

// The limits of a settings record, defaults filled in for what it leaves out (the tests build
// settings records by hand).
function limitsOf(settings) {
  const given = settings.limits || {};
  return { ...DEFAULT_LIMITS, ...given, rates: { ...DEFAULT_LIMITS.rates, ...(given.rates || {}) } };
}

module.exports = { DEFAULT_LIMITS, limitsFromEnv, limitsOf };
