'use strict';
// The limits of one server process, built from its settings: the refusal log, the REST rates,
// the connection counts, the listeners' time-outs and the live channel's guard.
const { limitsOf } = require('./settings');
const { refusalLog } = require('./refusals');
const { rateLimits } = require('./rates');
const { restLimits } = require('./rest-limits');
const { connectionLimits, defaultMaxConnections } = require('./connections');
const { socketGuard } = require('./socket-guard');

// settings: as from settingsFromEnv. claims, auth: the stores of claims and secrets.
// actOnGrant(roomId): what a granted claim's notice does. refusalIntervalMs: for the tests.
// now: epoch ms of the REST rates (the tests' clock of one-time codes).
function createGuards(settings, { warn, log, claims, auth, actOnGrant, refusalIntervalMs, now }) {
  const limits = limitsOf(settings);
  const refusals = refusalLog({ warn, intervalMs: refusalIntervalMs });
  const rates = rateLimits(limits.rates, now ? { now } : {});
  const maxConnections = limits.maxConnections || defaultMaxConnections();
  const connections = connectionLimits({
    perAddress: limits.connectionsPerAddress,
    total: maxConnections,
    refuse: (address, reason) => refusals.note(`address ${address}`, reason),
  });
  const headersTimeout = limits.headerTimeoutSeconds * 1000;
  return {
    limits: { ...limits, maxConnections },
    refusals,
    rest: restLimits({ rates, refusals }),
    socket: socketGuard({ limits, refusals, claims, auth, actOnGrant, log, warn }),
    // Options of both listeners: a request must have sent its headers within the header
    // time-out (checked every second, or twice within a shorter time-out) and be whole within
    // twice that.
    serverOptions: { headersTimeout, requestTimeout: 2 * headersTimeout, connectionsCheckingInterval: Math.min(1000, Math.ceil(headersTimeout / 2)) },
    // Counts the connections of a listener against the limits.
    attach: (server) => connections.attach(server),
    connections,
    close() {
      rates.close();
      refusals.close();
    },
  };
}

module.exports = { createGuards };
