'use strict';
// What a browser may do with the REST backend, and the bearer token of each request.
//
// Our own client sends no Origin header. A browser always names the page's origin on a
// cross-origin request, so a request from an origin outside HOUSIE_ALLOWED_ORIGINS is
// refused before any route runs, "simple" text/plain POSTs that skip the CORS preflight
// included; a page on an allowed origin is answered with CORS headers.
const { BadRequest, envelope } = require('./records');
const { bearerOf } = require('../auth');

// Whether a request with this Origin header (undefined when absent) may be served;
// allowedOrigins is a list of origins or a function of the origin.
function originAllowed(origin, allowedOrigins) {
  if (origin === undefined) return true;
  return typeof allowedOrigins === 'function' ? allowedOrigins(origin) : allowedOrigins.includes(origin);
}

function originGuard(allowedOrigins, warn = () => {}) {
  return (req, res, next) => {
    const origin = req.headers.origin;
    // A browser that sends no Origin still says where the request came from.
    const site = req.headers['sec-fetch-site'];
    const crossSite = origin === undefined && site !== undefined && site !== 'same-origin' && site !== 'none';
    if (!originAllowed(origin, allowedOrigins) || crossSite) {
      warn(`refused ${req.method} ${req.path}: origin ${JSON.stringify(origin ?? site)} is not allowed`);
      return res.status(403).json(envelope(true, 'message', 'Requests from this web origin are not allowed.'));
    }
    if (origin !== undefined) {
      res.set('Access-Control-Allow-Origin', origin);
      res.set('Vary', 'Origin');
      if (req.method === 'OPTIONS') {
        res.set('Access-Control-Allow-Methods', 'GET, POST');
        res.set('Access-Control-Allow-Headers', 'Content-Type, Authorization');
        res.set('Access-Control-Max-Age', '600');
        return res.status(204).end();
      }
    }
    next();
  };
}

// POST bodies are JSON: a form or text/plain body, which a page may send anywhere without
// asking, is refused (with the route's own envelope, so this runs inside the route).
function jsonPostsOnly() {
  return (req, res, next) => {
    if (req.method !== 'POST') return next();
    const type = (req.headers['content-type'] || '').split(';')[0].trim().toLowerCase();
    if (type === 'application/json') return next();
    return next(new BadRequest('The request body must be sent as application/json.', 415));
  };
}

// req.bearer: the token of the Authorization header, or "". res.locals.warn: the log of
// refusals.
function readBearer(warn) {
  return (req, res, next) => {
    req.bearer = bearerOf(req.headers.authorization);
    res.locals.warn = warn;
    next();
  };
}

// The answer to a request made for player `playerId` without that player's secret; the
// refusal is logged (never what was presented).
function notSignedIn(res, playerId, messageKey, message, body) {
  const { req } = res;
  (res.locals.warn || (() => {}))(`refused ${req.method} ${req.path}: no secret of player ${playerId}`);
  res.status(401).set('WWW-Authenticate', 'Bearer realm="housie"');
  return envelope(true, messageKey, message, body);
}

const NOT_SIGNED_IN = 'This device is not signed in as that player. Register again on this device to sign in.';

module.exports = { originAllowed, originGuard, jsonPostsOnly, readBearer, notSignedIn, NOT_SIGNED_IN };
