'use strict';
// Failures that mean the database was out of reach rather than that the work was wrong.

// Whether an error means the database could not be reached or dropped the connection, so that
// the same work may be tried again once it is back (the server restarting, a reset socket).
function isConnectionError(err) {
  if (!err) return false;
  if (typeof err.code === 'string' && /^(57P0[123]|08...|53300)$/.test(err.code)) return true;
  if (['ECONNREFUSED', 'ECONNRESET', 'EPIPE', 'ETIMEDOUT', 'ENOTCONN'].includes(err.code)) return true;
  return /Connection terminated|connection error|not queryable|Client was closed/i.test(err.message || '');
}

// Runs work() again while it fails for want of the database, for up to `forMs`; the waits grow
// from 100 ms to 1 s. Other failures, and the last one, are thrown.
async function retryingConnection(work, { forMs = 20000 } = {}) {
  const until = Date.now() + forMs;
  for (let wait = 100; ; wait = Math.min(1000, wait * 2)) {
    try {
      return await work();
    } catch (err) {
      if (!isConnectionError(err) || Date.now() + wait > until) throw err;
      await new Promise((resolve) => setTimeout(resolve, wait));
    }
  }
}

module.exports = { isConnectionError, retryingConnection };
