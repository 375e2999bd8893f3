'use strict';
// Which process runs the game clock: the one whose database session holds an advisory lock.
// The lock goes with the session, so when that process dies (or loses the database) another
// one gets it on its next try, a second later at most; when its whole machine goes away, once
// the database has given up on the session.
const { Client } = require('pg');
const { LOCKS } = require('../store/pg/locks');

const TRY_MS = 1000;

function pgLeadership(url, { onElected, onLost, warn, tryMs = TRY_MS }) {
  let client = null;
  let leading = false;
  let stopped = false;
  let timer = null;
  let running = null;
  // A process that gave the lock up because it could not keep time waits before it tries again.
  let pausedUntil = 0;

  function drop(err) {
    if (client) client.end().catch(() => {});
    client = null;
    if (leading) {
      leading = false;
      warn(`lost the game clock: ${err.message}`);
      onLost();
    }
  }

  async function attempt() {
    try {
      if (!client) {
        const c = new Client({ connectionString: url, keepAlive: true, keepAliveInitialDelayMillis: 5000 });
        c.on('error', (err) => (client === c ? drop(err) : undefined));
        await c.connect();
        // A process killed with its machine closes no connection: the database then notices the
        // lost session (and frees the lock) after about 11 s of unanswered keepalives.
        await c.query('SET tcp_keepalives_idle = 5; SET tcp_keepalives_interval = 2; SET tcp_keepalives_count = 3');
        client = c;
      }
      if (!leading) {
        if (Date.now() < pausedUntil) return;
        const { rows } = await client.query('SELECT pg_try_advisory_lock($1) AS ok', [LOCKS.clock]);
        if (rows[0].ok && !stopped) {
          leading = true;
          onElected();
        }
      } else {
        // The session holding the lock must still be there.
        await client.query('SELECT 1');
      }
    } catch (err) {
      drop(err);
    }
  }

  function loop() {
    if (stopped) return Promise.resolve();
    running = attempt().finally(() => {
      running = null;
      if (!stopped) timer = setTimeout(loop, tryMs);
    });
    return running;
  }

  return {
    // Resolves after the first try.
    start: loop,
    get leading() {
      return leading;
    },
    // Gives the lock up (the session ends, so the lock is free for another process at once) and
    // tries for it again only after `pauseMs`. The runner has stopped already.
    async release(pauseMs) {
      if (!leading || !client) return;
      leading = false;
      pausedUntil = Date.now() + pauseMs;
      const c = client;
      client = null;
      await c.end().catch(() => {});
    },
    // Gives the lock back at once, so another process takes over without waiting.
    async stop() {
      stopped = true;
      clearTimeout(timer);
      if (running) await running;
      if (client) {
        const c = client;
        client = null;
        leading = false;
        await c.end().catch(() => {});
      }
    },
  };
}

module.exports = { pgLeadership };
