'use strict';
// Request rates per client address and in all, for the requests an attacker would repeat:
// registrations, one-time code requests and code guesses. Each kind has a budget per minute
// for one address and one for everyone together (in this process); a request is let through
// only when both have a token left, and then takes one from each.
const { newBucket, take, refill, isFullBy } = require('./token-bucket');

const SWEEP_MS = 60 * 1000;

// limits: kind -> { perAddress, total } in requests a minute (0: no limit).
function rateLimits(limits, { now = Date.now } = {}) {
  const kinds = new Map();
  for (const [kind, { perAddress, total }] of Object.entries(limits)) {
    const shape = (perMinute) => (perMinute > 0 ? { perSecond: perMinute / 60, burst: perMinute } : null);
    const all = shape(total);
    kinds.set(kind, { one: shape(perAddress), all, total: all && newBucket(all.burst, now()), byAddress: new Map() });
  }

  // Addresses whose budget is whole again are forgotten, so the map holds only recent clients.
  const sweeper = setInterval(() => {
    const at = now();
    for (const k of kinds.values()) for (const [address, bucket] of k.byAddress) if (isFullBy(bucket, k.one, at)) k.byAddress.delete(address);
  }, SWEEP_MS);
  sweeper.unref();

  return {
    // Whether a request of `kind` from `address` (an address key) may go ahead; it is counted
    // if so. Unknown kinds are never limited.
    take(kind, address) {
      const k = kinds.get(kind);
      if (!k) return true;
      const at = now();
      let mine = null;
      if (k.one) {
        mine = k.byAddress.get(address);
        if (!mine) {
          mine = newBucket(k.one.burst, at);
          k.byAddress.set(address, mine);
        }
        refill(mine, k.one, at);
        if (mine.tokens < 1) return false;
      }
      if (k.all && !take(k.total, k.all, at)) return false;
      if (mine) mine.tokens -= 1;
      return true;
    },
    close() {
      clearInterval(sweeper);
    },
  };
}

module.exports = { rateLimits };
