'use strict';
// A server process among others. With PostgreSQL the processes agree on one of them to run
// the game clock (the leader); with Redis their Socket.IO servers share broadcasts, and the
// leader tells the others its state after every step so that they can answer joins and room
// requests. Returns null for a process on its own (SQLite, no Redis).
const { pgLeadership } = require('./leader');
const { redisAdapter } = require('./redis');

// The processes of one cluster share a database; its name keeps their channels apart from
// other clusters on the same Redis.
function channelKey(settings) {
  if (!settings.databaseUrl) return 'housie';
  return `housie:${decodeURIComponent(new URL(settings.databaseUrl).pathname.slice(1)) || 'default'}`;
}

// How long a process that gave the clock up waits before it tries for it again.
const HAND_OVER_PAUSE_MS = 10000;

async function joinCluster(settings, { runner, log, warn }) {
  if (!settings.databaseUrl && !settings.redisUrl) return null;
  let redis = null;
  if (settings.redisUrl) {
    try {
      redis = await redisAdapter(settings.redisUrl, channelKey(settings), warn, log);
    } catch (err) {
      throw new Error(`Redis at HOUSIE_REDIS_URL: ${err.message}`, { cause: err });
    }
  }
  let io = null;
  const leadership = settings.databaseUrl
    ? pgLeadership(settings.databaseUrl, {
        warn,
        onElected: () => {
          log(`process ${process.pid} runs the game clock`);
          runner.lead();
        },
        onLost: () => runner.stop(),
      })
    : null;

  return {
    adapter: redis && redis.adapter,
    // sendMissed(roomId, since): sends this process's players of the room the current state
    // as far as it came after event number `since`.
    attach(server, { sendMissed = () => {} } = {}) {
      io = server;
      if (!redis) return;
      // The event number this process had seen when it lost Redis: its players missed what
      // the clock's process sent after it.
      let missedSince = null;
      redis.onReconnect(() => {
        if (runner.leading) {
          io.serverSideEmit('housie:state', runner.snapshot());
          // A Full House granted on another process meanwhile was not heard of.
          if (runner.openRoomId() !== null) runner.checkClaimsLeft(runner.openRoomId());
          return;
        }
        missedSince = runner.seq;
        io.serverSideEmit('housie:hello');
      });
      io.on('housie:state', (snapshot) => {
        const before = runner.seq;
        // Events missed: since Redis went away, or a gap in the numbers (the clock's process
        // lost Redis while this one kept it).
        const since = missedSince !== null ? missedSince : before > 0 && snapshot.seq > before + 1 ? before : null;
        missedSince = null;
        runner.follow(snapshot);
        if (since !== null && !runner.leading && runner.room && snapshot.seq > since) sendMissed(runner.room.id, since);
      });
      // Only the clock's process acts on it: a follower passing it on again would start an
      // endless exchange among the followers.
      io.on('housie:claims', (roomId) => runner.leading && runner.checkClaimsLeft(roomId));
      io.on('housie:hello', () => runner.leading && io.serverSideEmit('housie:state', runner.snapshot()));
    },
    publish(snapshot) {
      if (io && redis) io.serverSideEmit('housie:state', snapshot);
    },
    claimsChanged(roomId) {
      if (io && redis) io.serverSideEmit('housie:claims', roomId);
    },
    // Resolves once this process knows whether it leads.
    async start() {
      if (!leadership) return runner.start();
      // A process that joins a running cluster asks the leader for the state right away.
      if (io && redis) io.serverSideEmit('housie:hello');
      return leadership.start();
    },
    // The runner has stopped: the lock goes to another process, and this one tries for it again
    // only after a while.
    handOver() {
      if (leadership) leadership.release(HAND_OVER_PAUSE_MS).catch((err) => warn(`giving the game clock up failed: ${err.message}`));
    },
    async stopLeading() {
      runner.stop();
      if (leadership) await leadership.stop();
    },
    async close() {
      if (leadership) await leadership.stop();
      if (redis) await redis.close();
    },
  };
}

module.exports = { joinCluster };
