'use strict';
// The REST requests an attacker would repeat, refused with HTTP 429 beyond their rates:
// registrations of new numbers, one-time code requests (a known number registered from a
// device without its secret) and code guesses (the same with a code). An update of a known
// number by a device holding its secret is not limited.
const { addressKey } = require('./address');
const { envelope } = require('../http/records');

const LABELS = { registrations: 'registrations', codeRequests: 'one-time code requests', codeGuesses: 'one-time code guesses' };

// Which rate a "users" request counts against, or null.
async function registrationKind({ players, auth }, profile, { otp, bearer }) {
  const known = await players.findByMobile(profile.user_mobile);
  if (!known) return 'registrations';
  if (!auth.required || (await auth.allows(known.user_id, bearer))) return null;
  return otp === '' ? 'codeRequests' : 'codeGuesses';
}

// rates: rateLimits; refusals: the summary log.
function restLimits({ rates, refusals }) {
  return {
    // Null when the request may go ahead, else the 429 answer (the route's envelope).
    async limit(req, res, deps, profile, credentials, messageKey, body) {
      const kind = await registrationKind(deps, profile, credentials);
      if (kind === null) return null;
      const address = addressKey(req.socket.remoteAddress);
      if (rates.take(kind, address)) return null;
      refusals.note(`address ${address}`, `${LABELS[kind]} over their rate: HTTP 429`);
      res.status(429).set('Retry-After', '60');
      return envelope(true, messageKey, 'Too many requests from this network. Please try again in a minute.', body);
    },
  };
}

module.exports = { restLimits, registrationKind };
